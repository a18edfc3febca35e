// The K37's settings-replaced contract (engine/devices/families/SettingsReplacedContract.h): recalls,
// here and on the unit's front panel, the reset and the file loads leave nothing to undo.

#include "K37TestSupport.h"

#include "engine/devices/families/SettingsReplacedContract.h"
#include "support/HeadlessPlatformServices.h"

#include <string>
#include <vector>

using namespace k37test;
using family_contract::SSettingsReplacedCase;

namespace
{

class CK37SettingsReplacedContract : public ::testing::Test
{
protected:
    CDevice& dev(CCore& cCore)
    {
        auto* p = new CK37Device(&cCore, 201, ++m_lNextId, CXPString("K37"));
        cCore.vAddDevice(p, 0, false);
        return *p;
    }
    std::wstring strPath(const std::string& strName) const
    {
        return wstrFromUTF8((m_cPlatform.cGetRoot() / strName).string());
    }
    std::vector<SSettingsReplacedCase> vecSettingsReplacedCases()
    {
        const auto k37 = [](CDevice& d) -> CK37Device& { return static_cast<CK37Device&>(d); };
        return {
            {"a preset recalled",
             [k37](CDevice& d)
             {
                 k37(d).m_ucPresetUsed[0] = 1;
                 return [&d, k37] { k37(d).vRecallPreset(0); };
             }},
            {"a preset recalled on the unit",
             [k37](CDevice& d)
             {
                 k37(d).m_ucPresetUsed[2] = 1;
                 return [&d]
                 {
                     const uint8_t aucPreset[4] = {2, 0, 0, 0};
                     d.vHandleDeviceMessage(K37_RECALL_PRESET, sizeof aucPreset, aucPreset);
                 };
             }},
            {"the current settings reset", [](CDevice& d) { return [&d] { d.vResetCurrentSettings(); }; }},
            {"a settings file loaded",
             [this, k37](CDevice& d)
             {
                 k37(d).vSavePresetFile(strPath("current.k37pre"));
                 return [this, &d, k37] { k37(d).vLoadPresetFile(strPath("current.k37pre")); };
             }},
            {"an output-channel file loaded",
             [this, k37](CDevice& d)
             {
                 k37(d).vSaveOutputChannelFile(K37_NUM_INPUTS, strPath("out.k37opc"));
                 return [this, &d, k37]
                 { k37(d).vLoadOutputChannelFile(K37_NUM_INPUTS, strPath("out.k37opc")); };
             }},
        };
    }

    CHeadlessPlatformServices m_cPlatform;
    CFakeK37UIServices m_cUI;
    int32_t m_lNextId = 100;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(K37, FamilySettingsReplaced, CK37SettingsReplacedContract);
