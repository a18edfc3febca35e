// A device replaced by another emulated unit, end to end inside a private network namespace: two
// GF73 units in the system, the first one's device menu asks whether to replace it, the replacement
// window offers the other unit by name, and Replace copies the first unit's settings and name into
// the other, which the other unit then holds.

#include "AppNetRig.h"
#include "NetworkGuard.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8EmulatedImage.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include "devices/common/DeviceReplacement.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Family.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/ReplaceDeviceWindowController.h"
#include "ui/panels/rz8/RZ8PanelFamily.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include <memory>
#include <string>

using namespace std::chrono_literals;

namespace
{

const std::array<uint8_t, 6> kReplaceMacBase = {0x00, 0x1D, 0xC1, 0x6F, 0x20, 0x01};
// The device menu's "Replace Device" entry.
constexpr uint32_t kMenuReplaceDevice = 12;

struct SReplaceFamilies
{
    SReplaceFamilies()
    {
        vRegisterRZ8PanelFamily();
        vRegisterRZ8Family();
    }
    ~SReplaceFamilies()
    {
        vUnregisterRZ8Family();
        vUnregisterRZ8PanelFamily();
    }
};

int32_t lUnitInputGain(CDeviceEmulator& emu, uint32_t ulUnit)
{
    int32_t l = 0;
    emu.vInspectDevice(ulUnit,
                       [&](const CEmulatedDevice& d)
                       {
                           const CRZ8EmulatedImage& img = CRZ8FamilyHandler::pcGetState(d)->cGetImage(0);
                           l = CRZ8EmulatedImage::lGet(img.m_avecChannels[0], CRZ8EmulatedImage::REC_GAIN);
                       });
    return l;
}

std::string strUnitName(CDeviceEmulator& emu, uint32_t ulUnit)
{
    std::string s;
    emu.vInspectDevice(ulUnit, [&](const CEmulatedDevice& d) { s = d.m_strName; });
    return s;
}

} // namespace

TEST(ReplaceDeviceEndToEnd, TheChosenUnitTakesTheReplacedUnitsSettingsAndName)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            ASSERT_TRUE(bInPrivateNetwork());
            CAppNetRig rig(false);
            SReplaceFamilies cFamilies;

            CEmulatorConfig c = cNamespaceUnits(RZ8_MODEL_GF73, 2, kReplaceMacBase, 73,
                                                std::make_shared<CRZ8FamilyHandler>());
            CDeviceEmulator emu(c);
            emu.vModifyDevice(0,
                              [](CEmulatedDevice& d)
                              {
                                  d.vSetName("Stage Left");
                                  CRZ8EmulatedImage& img = CRZ8FamilyHandler::pcGetState(d)->cEditImage(0);
                                  CRZ8EmulatedImage::vSet(img.m_avecChannels[0], CRZ8EmulatedImage::REC_GAIN,
                                                          -1250);
                              });
            emu.vModifyDevice(1,
                              [](CEmulatedDevice& d)
                              {
                                  d.vSetName("Spare");
                                  CRZ8EmulatedImage& img = CRZ8FamilyHandler::pcGetState(d)->cEditImage(0);
                                  CRZ8EmulatedImage::vSet(img.m_avecChannels[0], CRZ8EmulatedImage::REC_GAIN,
                                                          300);
                              });
            std::string strError;
            ASSERT_TRUE(emu.bStart(strError)) << strError;
            SEmulatorStop cStop{emu};
            ASSERT_TRUE(rig.bStartApplication()) << "no adapter with " << CNetNamespace::ENGINE_ADDRESS;
            rig.core().vSetOnline(true);

            CRZ8Device* apUnit[2] = {nullptr, nullptr};
            ASSERT_TRUE(bPumpUntil(
                [&]
                {
                    int nRead = 0;
                    for (CDevice* d : rig.core().m_vecDevices)
                        if (auto* p = dynamic_cast<CRZ8Device*>(d); p && p->bIsConnected())
                        {
                            std::lock_guard<std::recursive_mutex> lock(p->m_cCommsMutex);
                            if (p->m_bBulkLoad)
                                continue;
                            const int n = CAppNetRig::nUnitAt(p->m_strIPAddress.sGetString(), 2);
                            if (n >= 0)
                            {
                                apUnit[n] = p;
                                ++nRead;
                            }
                        }
                    return nRead == 2;
                },
                30s))
                << "the two units did not come online and get read";
            ASSERT_EQ(apUnit[0]->m_strName.sGetString(), "Stage Left");

            // The question answered with OK; the window offers the spare unit, and Replace takes it.
            const std::shared_ptr<CSeenBox> pcQuestion = pcAnswerNextBox(QStringLiteral("OK"));
            QStringList vecRows;
            const CDialogRunner::DialogDriver fnPrevious = CDialogRunner::fnSetDialogDriver(
                [&](QDialog& cShown)
                {
                    auto* w = dynamic_cast<ReplaceDeviceWindowController*>(&cShown);
                    ASSERT_NE(w, nullptr);
                    for (int i = 0; i < w->deviceList()->count(); ++i)
                        vecRows << w->deviceList()->item(i)->text();
                    w->replaceButton()->click();
                });
            apUnit[0]->vHandleDeviceMenuCommand(kMenuReplaceDevice, 0);
            CDialogRunner::fnSetDialogDriver(fnPrevious);
            ASSERT_TRUE(pcQuestion->bSeen);
            EXPECT_EQ(pcQuestion->strInformativeText, QStringLiteral("Do you want to replace this device?"));
            EXPECT_EQ(vecRows, QStringList{QStringLiteral("Spare")});

            // The spare unit holds the replaced unit's settings and its name.
            // The program names the unit anew at once, but an information reply the unit sent before
            // it took the name may still bring the old one back until the next one comes: wait for both.
            const std::string strName = strReplacementName(CXPString("Stage Left")).sGetString();
            const auto strProgramName = [&]
            {
                std::lock_guard<std::recursive_mutex> lock(rig.core().m_cMutex);
                std::lock_guard<std::recursive_mutex> lockComms(apUnit[1]->m_cCommsMutex);
                return apUnit[1]->m_strName.sGetString();
            };
            EXPECT_TRUE(bPumpUntil(
                [&] {
                    return lUnitInputGain(emu, 1) == -1250 && strUnitName(emu, 1) == strName &&
                           strProgramName() == strName;
                },
                20s))
                << "unit 2 holds gain " << lUnitInputGain(emu, 1) << " and name \"" << strUnitName(emu, 1)
                << "\"; the program names it \"" << strProgramName() << "\"";
            EXPECT_EQ(lUnitInputGain(emu, 0), -1250) << "the replaced unit keeps what it held";
        });
}
