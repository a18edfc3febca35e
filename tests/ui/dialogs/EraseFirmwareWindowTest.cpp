// The erase-firmware window: what its labels show for versions not stored and for version words of
// 2^31 or more, and that a unit no longer in the system receives no erase request.

#include "DialogTestSupport.h"
#include "core/Core.h"
#include "core/DSPDevice.h"
#include "support/HeadlessPlatformServices.h"
#include "support/GalleryDir.h"
#include "ui/dialogs/EraseFirmwareWindowController.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace
{

// Checks the erase-firmware window from both ends: the texts it builds from three version words,
// and the messages it hands to a device when OK is clicked. The device class stands in for the
// hardware by recording each message's method number in arrival order. The label test needs no
// device and passes null. The removal test puts one device in a core's list, then takes it out
// while a second window is open and compares what was recorded. The windows are driven directly,
// without the dialog runner.
class CErasableDevice : public CDSPDevice
{
public:
    CErasableDevice() : CDSPDevice(nullptr, 201, 7, CXPString("Erasable"), nullptr) {}
    bool bValidateLoadedSettings(CXPString&) override { return true; }
    int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 0; }
    int32_t nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&) override { return 0; }
    CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
    uint32_t ulGetLatestFirmwareVersion() override { return 0; }
    std::wstring strGetLatestFirmwarePath() override { return std::wstring(); }
    // The device owns the message it is given, so the method number is copied out before the
    // delete.
    void vAddCommsMessage(CCommsMessage* p) override
    {
        m_vecMethods.push_back(p->m_ulMethod);
        delete p;
    }
    std::vector<int32_t> m_vecMethods;
};

class EraseFirmwareWindowTest : public CDialogWindowTest
{
protected:
    CHeadlessPlatformServices m_cPlatform;
};

} // namespace

TEST_F(EraseFirmwareWindowTest, LabelsShowEachStoredImageAndNeverASign)
{
    struct Case
    {
        uint32_t aulVersion[3];
        const char* pszFactory;
        const char* pszImage1;
        const char* pszImage2;
    };
    const Case acCases[] = {
        // Nothing reported: the factory label keeps its own text, the others are empty.
        {{0, 0, 0}, "Factory Firmware Version: not reported", "", ""},
        {{10203004, 20104007, 0}, "Factory Firmware Version: 1.2.3.4", "Version: 2.1.4.7", ""},
        // Words of 2^31 and more are unsigned versions, not negative numbers.
        {{0x80000000u, 0xFFFFFFFFu, 1},
         "Factory Firmware Version: 214.74.83.648",
         "Version: 429.49.67.295",
         "Version: 0.0.0.1"},
    };
    for (const Case& c : acCases)
    {
        SCOPED_TRACE(c.pszFactory);
        EraseFirmwareWindowController w(nullptr, c.aulVersion[0], c.aulVersion[1], c.aulVersion[2]);
        EXPECT_EQ(w.labelFirmwareFactoryVersion()->text().toStdString(), c.pszFactory);
        EXPECT_EQ(w.labelFirmwareUpgImg1Version()->text().toStdString(), c.pszImage1);
        EXPECT_EQ(w.labelFirmwareUpgImg2Version()->text().toStdString(), c.pszImage2);
        // A zero word means no stored image, so there is nothing to tick for erasing.
        EXPECT_EQ(w.deleteFirmwareUpgImg1Check()->isEnabled(), c.aulVersion[1] != 0);
        EXPECT_EQ(w.deleteFirmwareUpgImg2Check()->isEnabled(), c.aulVersion[2] != 0);
        EXPECT_FALSE(w.deleteFirmwareUpgImg1Check()->isChecked());
        if (c.aulVersion[1] == 20104007)
            w.grab().toImage().save(cGalleryDir().filePath(QStringLiteral("erase_firmware_window.png")));
    }
}

TEST_F(EraseFirmwareWindowTest, AUnitRemovedWhileTheWindowIsOpenReceivesNothing)
{
    CCore cCore;
    auto* pcDevice = new CErasableDevice;
    pcDevice->m_pCore = &cCore;
    cCore.m_vecDevices.push_back(pcDevice);
    // The present case has to come first: the removed case empties the core's list and nothing
    // refills it.
    for (const bool bRemoved : {false, true})
    {
        SCOPED_TRACE(bRemoved ? "removed" : "present");
        pcDevice->m_vecMethods.clear();
        EraseFirmwareWindowController w(pcDevice, 10203004, 10203005, 10203006);
        w.deleteFirmwareUpgImg1Check()->setChecked(true);
        w.deleteFirmwareUpgImg2Check()->setChecked(true);
        // Only the list entry goes; the device object stays alive, so its record can still be read
        // after the click.
        if (bRemoved)
            cCore.m_vecDevices.clear();
        w.okButton()->click();
        // The result is 0 in both cases, so only the recorded methods tell whether requests went
        // out: 238 then 239 when present, none when removed.
        EXPECT_EQ(w.result(), 0u);
        EXPECT_EQ(pcDevice->m_vecMethods,
                  bRemoved ? std::vector<int32_t>{} : (std::vector<int32_t>{238, 239}));
    }
    delete pcDevice;
}
