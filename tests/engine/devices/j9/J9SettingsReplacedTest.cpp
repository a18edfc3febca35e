// The J9's settings-replaced contract (engine/devices/families/SettingsReplacedContract.h): a preset
// recalled, a settings file and an output-channel file loaded leave nothing to undo.

#include "engine/devices/families/SettingsReplacedContract.h"

#include "devices/j9/J9Device.h"
#include "support/HeadlessPlatformServices.h"

#include <string>
#include <vector>

using family_contract::SSettingsReplacedCase;

namespace
{

class CJ9SettingsReplacedContract : public ::testing::Test
{
protected:
    CDevice& dev(CCore& cCore)
    {
        auto* p = new CJ9Device(&cCore, 226, ++m_lNextId, CXPString("J9"));
        cCore.vAddDevice(p, 0, false);
        return *p;
    }
    std::wstring strPath(const std::string& strName) const
    {
        return wstrFromUTF8((m_cPlatform.cGetRoot() / strName).string());
    }
    std::vector<SSettingsReplacedCase> vecSettingsReplacedCases()
    {
        const auto fam = [](CDevice& d) -> CJ9Device& { return static_cast<CJ9Device&>(d); };
        return {
            {"a preset recalled",
             [fam](CDevice& d)
             {
                 fam(d).m_ucPresetUsed[1] = 1;
                 return [&d, fam]
                 {
                     fam(d).m_nSelectedPreset = 1;
                     fam(d).vRecallSelectedPreset();
                 };
             }},
            {"a settings file loaded",
             [this, fam](CDevice& d)
             {
                 fam(d).bSavePresetFile(strPath("current.pre"));
                 return [this, &d, fam] { fam(d).bLoadPresetFile(strPath("current.pre")); };
             }},
            {"an output-channel file loaded",
             [this, fam](CDevice& d)
             {
                 fam(d).bSaveOutputChannelFile(fam(d).ulGetNumInputs(), strPath("out.opc"));
                 return [this, &d, fam]
                 { fam(d).bLoadOutputChannelFile(fam(d).ulGetNumInputs(), strPath("out.opc")); };
             }},
        };
    }

    CHeadlessPlatformServices m_cPlatform;
    int32_t m_lNextId = 100;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(J9, FamilySettingsReplaced, CJ9SettingsReplacedContract);
