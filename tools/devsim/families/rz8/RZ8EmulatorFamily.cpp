/*
 * Registers the handler for family 8 and a start-up option that makes its units refuse one
 * firmware block. The option's first function only checks the text, and its second parses it again
 * to build a handler with that block number.
 */
#include "families/rz8/RZ8EmulatorFamily.h"

#include "EmulatorFamilyProgram.h"
#include "FamilyHandlerRegistry.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include <string>

namespace
{

// A block number: decimal digits only, 0 to 2^31 - 1.
bool bParseRZ8RefusedBlock(const std::string& s, int32_t& lBlock)
{
    // Nineteen digits are at most 10^19 - 1, which is below 2^64, so v cannot wrap before the
    // range check. 2147483648 gets through the loop and is turned down there.
    if (s.empty() || s.size() > 19)
        return false;
    uint64_t v = 0;
    for (char c : s)
    {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0x7FFFFFFFull)
        return false;
    lBlock = static_cast<int32_t>(v);
    return true;
}

} // namespace

void vRegisterRZ8EmulatorFamily()
{
    CFamilyHandlerRegistry::vRegister(8, [] { return std::make_shared<CRZ8FamilyHandler>(); });

    CEmulatorFamilyProgram p;
    p.m_vecOptions.push_back(
        {"--refuse-firmware-block",
         "  --refuse-firmware-block <n>  RZ8 units: refuse firmware block n of the first transfer once\n",
         "--refuse-firmware-block is for RZ8 units only",
         [](const std::string& strValue, std::string&)
         {
             int32_t lBlock = 0;
             return bParseRZ8RefusedBlock(strValue, lBlock);
         },
         [](const std::string& strValue) -> std::shared_ptr<CFamilyHandler>
         {
             int32_t lBlock = 0;
             bParseRZ8RefusedBlock(strValue, lBlock);
             return std::make_shared<CRZ8FamilyHandler>(lBlock);
         }});
    CFamilyHandlerRegistry::vRegisterProgram(8, std::move(p));
}
