// The RZ7's settings-replaced contract (engine/devices/families/SettingsReplacedContract.h): a preset
// recalled, the current settings reset, a settings file and an output-channel file loaded leave nothing to
// undo.

#include "engine/devices/families/SettingsReplacedContract.h"

#include "devices/rz7/RZ7Device.h"
#include "support/HeadlessPlatformServices.h"

#include <string>
#include <vector>

using family_contract::SSettingsReplacedCase;

namespace
{

class CRZ7SettingsReplacedContract : public ::testing::Test
{
protected:
    CDevice& dev(CCore& cCore)
    {
        auto* p = new CRZ7Device(&cCore, 501, ++m_lNextId, CXPString("RZ7"));
        cCore.vAddDevice(p, 0, false);
        return *p;
    }
    std::wstring strPath(const std::string& strName) const
    {
        return wstrFromUTF8((m_cPlatform.cGetRoot() / strName).string());
    }
    std::vector<SSettingsReplacedCase> vecSettingsReplacedCases()
    {
        const auto fam = [](CDevice& d) -> CRZ7Device& { return static_cast<CRZ7Device&>(d); };
        return {
            {"a preset recalled",
             [fam](CDevice& d)
             {
                 fam(d).m_abPresetUsed[1] = 1;
                 return [&d, fam] { fam(d).vRecallPreset(1); };
             }},
            {"the current settings reset", [](CDevice& d) { return [&d] { d.vResetCurrentSettings(); }; }},
            {"a settings file loaded",
             [this, fam](CDevice& d)
             {
                 fam(d).vSavePresetFile(strPath("current.pre"));
                 return [this, &d, fam] { fam(d).vLoadPresetFile(strPath("current.pre")); };
             }},
            {"an output-channel file loaded",
             [this, fam](CDevice& d)
             {
                 fam(d).vSaveOutputChannelFile(RZ7_NUM_INPUTS, strPath("out.opc"));
                 return [this, &d, fam]
                 { fam(d).vLoadOutputChannelFile(RZ7_NUM_INPUTS, strPath("out.opc")); };
             }},
        };
    }

    CHeadlessPlatformServices m_cPlatform;
    int32_t m_lNextId = 100;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ7, FamilySettingsReplaced, CRZ7SettingsReplacedContract);
