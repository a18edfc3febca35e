// The TQN29's settings-replaced contract (engine/devices/families/SettingsReplacedContract.h): a preset
// recalled, the current settings reset, a settings file and an output-channel file loaded leave nothing to
// undo.

#include "engine/devices/families/SettingsReplacedContract.h"

#include "devices/tqn29/TQN29Device.h"
#include "support/HeadlessPlatformServices.h"

#include <string>
#include <vector>

using family_contract::SSettingsReplacedCase;

namespace
{

class CTQN29SettingsReplacedContract : public ::testing::Test
{
protected:
    CDevice& dev(CCore& cCore)
    {
        auto* p = new CTQN29Device(&cCore, 502, ++m_lNextId, CXPString("TQN29"));
        cCore.vAddDevice(p, 0, false);
        return *p;
    }
    std::wstring strPath(const std::string& strName) const
    {
        return wstrFromUTF8((m_cPlatform.cGetRoot() / strName).string());
    }
    std::vector<SSettingsReplacedCase> vecSettingsReplacedCases()
    {
        const auto fam = [](CDevice& d) -> CTQN29Device& { return static_cast<CTQN29Device&>(d); };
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
                 fam(d).bSavePresetFile(strPath("current.pre"));
                 return [this, &d, fam] { fam(d).bLoadPresetFile(strPath("current.pre")); };
             }},
            {"an output-channel file loaded",
             [this, fam](CDevice& d)
             {
                 fam(d).bSaveOutputChannelFile(0, strPath("out.opc"));
                 return [this, &d, fam] { fam(d).bLoadOutputChannelFile(0, strPath("out.opc")); };
             }},
        };
    }

    CHeadlessPlatformServices m_cPlatform;
    int32_t m_lNextId = 100;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(TQN29, FamilySettingsReplaced, CTQN29SettingsReplacedContract);
