// The button remote's device: a new one, its system-file record against bytes written out by hand,
// loads refused whole, the validation of gain pages and the firmware the pages need.

#include "HB6PaneTestUtil.h"

#include "core/Core.h"
#include "devices/remotes/PXRDevice.h"
#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRPresetRecallItemData.h"
#include "devices/remotes/PXRRoutingChangeItemData.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class PXRDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CPXRDevice(m_pcCore.get(), 401, 41, CXPString("Wall"));
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }
    void TearDown() override { m_pcCore.reset(); }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CPXRDevice* m_pcDevice = nullptr;
};

// The base record (int32 1, the name "Wall", type code 401), then version 1 and the settings
// record of a remote named "Hall" with MAC 00:00:00:00:00:09.
CBytes cRecordHead()
{
    CBytes b;
    b.i32(1).str("Wall").i32(401).i32(1);
    b.i32(1);
    cField(b, "Hall", 50);
    b.u8(0).u8(0).u8(0).u8(0).u8(0).u8(9).u8(0).u8(0);           // MAC and the two bytes after it
    b.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(10).i32(10); // firmware .. display off
    return b.raw(Bytes(16, 0));                                  // static .. reserved
}

} // namespace

TEST_F(PXRDevice, ANewRemote)
{
    EXPECT_EQ(m_pcDevice->ulGetPageCount(), 0u);
    EXPECT_EQ(m_pcDevice->m_nSelectedPage, 0);
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulScreensaverTimeout, 10);
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulDisplayOffTimeout, 10);
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulLockWord, 0u);
    EXPECT_FALSE(m_pcDevice->bIsLocked());
    EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 0u);
    EXPECT_FALSE(m_pcDevice->bIsFirmwareUpdateAvailable());
    EXPECT_EQ(m_pcDevice->ulGetDeviceFamily(), 4u);
    EXPECT_TRUE(m_pcDevice->bFirmwareHeaderBitReversed());

    // Only the low half of the lock word is the PIN.
    m_pcDevice->m_cSettings.m_ulLockWord = 0x00020000;
    EXPECT_FALSE(m_pcDevice->bIsLocked());
    m_pcDevice->m_cSettings.m_ulLockWord = 0x00021234;
    EXPECT_TRUE(m_pcDevice->bIsLocked());

    std::unique_ptr<CDevice> pcMade(pcCreatePXRDevice(m_pcCore.get(), 401, 42, CXPString("B")));
    EXPECT_NE(dynamic_cast<CPXRDevice*>(pcMade.get()), nullptr);
    EXPECT_EQ(pcCreatePXRDevice(m_pcCore.get(), 405, 43, CXPString("C")), nullptr);
}

TEST_F(PXRDevice, SystemFileRecordIsTheSettingsAndThePagesInSlotOrder)
{
    m_pcDevice->m_cSettings.vSetName("Hall");
    m_pcDevice->m_cSettings.m_aucMAC[5] = 9;
    m_pcDevice->m_apcPages[0] = std::make_unique<CPXRPresetRecallItemData>("P");
    m_pcDevice->m_apcPages[1] = std::make_unique<CPXRRoutingChangeItemData>("R");
    m_pcDevice->m_apcPages[2] = std::make_unique<CPXRGFSeriesSourceSelectItemData>("F");

    CBytes b = cRecordHead();
    b.i32(3);
    b.i32(1).i32(1).str("P").i32(2).i32(0); // type, base part, body version 2, no targets
    b.i32(3).i32(1).str("R").i32(2).i32(0);
    b.i32(8).i32(1).str("F").i32(1).i32(0);
    EXPECT_EQ(vecStoredBody([&](CXPArchive& ar) { m_pcDevice->vSerialize(ar); }), b.v());

    CPXRDevice cLoaded(m_pcCore.get(), 401, 44, CXPString("Other"));
    CArchiveOverBody cLoad(b.v());
    cLoaded.vSerialize(cLoad.ar());
    CXPString strError;
    EXPECT_TRUE(cLoaded.bValidateLoadedSettings(strError));
    EXPECT_EQ(cLoaded.m_cSettings.strGetName(), "Hall");
    EXPECT_EQ(cLoaded.m_ucMAC[5], 9);
    EXPECT_EQ(cLoaded.ulGetPageCount(), 3u);
    ASSERT_TRUE(cLoaded.m_apcPages[2]);
    EXPECT_EQ(cLoaded.m_apcPages[1]->nGetType(), PXR_ITEM_ROUTING_CHANGE);
    EXPECT_EQ(cLoaded.m_apcPages[2]->m_strName, "F");
}

TEST_F(PXRDevice, LoadsThatCannotBeHeldAreRefused)
{
    struct SCase
    {
        const char* pchName;
        int32_t lCount;
        int32_t lType;
        const char* pchError;
    };
    const SCase aCases[] = {
        {"41 pages", 41, 1, "Page count out of range"},
        {"a negative count", -1, 1, "Page count out of range"},
        {"a page of type 5", 1, 5, "Page type out of range"},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pchName);
        CBytes b = cRecordHead();
        b.i32(c.lCount).i32(c.lType).i32(1).str("X").i32(2).i32(0);
        CPXRDevice cLoaded(m_pcCore.get(), 401, 45, CXPString("Other"));
        CArchiveOverBody cLoad(b.v());
        cLoaded.vSerialize(cLoad.ar());
        CXPString strError;
        EXPECT_FALSE(cLoaded.bValidateLoadedSettings(strError));
        EXPECT_NE(strError.sGetString().find(c.pchError), std::string::npos);
        EXPECT_EQ(cLoaded.ulGetPageCount(), 0u);
    }
}

TEST_F(PXRDevice, GainPagesAboveTheirCapFailValidation)
{
    struct SCase
    {
        int32_t lMax;
        int32_t lWord2;
        bool bValid;
    };
    const SCase aCases[] = {
        {1500, 3, true}, {1501, 3, false}, {1500, 12, false}, {0, 1, true}, {1, 1, false}};
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "max " << c.lMax << " word 2 " << c.lWord2);
        auto p = std::make_unique<CPXRGainChangeItemData>("G");
        p->m_lMaxGain = c.lMax;
        p->m_vecTargets.push_back(cParamTarget(1, 0, 5, 0, 0, 0, 0));
        p->m_vecTargets.push_back(cParamTarget(2, 0, c.lWord2, 0, 0, 0, 0));
        m_pcDevice->m_apcPages[3] = std::move(p);
        CXPString strError;
        EXPECT_EQ(m_pcDevice->bValidateLoadedSettings(strError), c.bValid);
        EXPECT_EQ(strError.bIsEmpty(), c.bValid);
        if (!c.bValid)
            EXPECT_EQ(strError.sGetString(),
                      "Error Loading HB5 Max Gain Value above the max possible value \n");
    }
}

TEST_F(PXRDevice, FirmwareCompatibilityFollowsTheGFPages)
{
    EXPECT_TRUE(m_pcDevice->bSettingsCompatibleWithFirmware(100108));
    m_pcDevice->m_apcPages[0] = std::make_unique<CPXRGainChangeItemData>("G");
    m_pcDevice->m_apcPages[1] = std::make_unique<CPXRGFSeriesSourceSelectItemData>("F");
    EXPECT_FALSE(m_pcDevice->bSettingsCompatibleWithFirmware(100108));
    EXPECT_FALSE(m_pcDevice->bSettingsCompatibleWithFirmware(0));
    EXPECT_TRUE(m_pcDevice->bSettingsCompatibleWithFirmware(100109));

    // A remote behind the newest image found has an update; one reporting no version has none.
    m_pcCore->m_cLatestFirmware[7].ulVersion = 100200;
    m_pcDevice->m_cSettings.m_ulFirmwareVersion = 100109;
    EXPECT_TRUE(m_pcDevice->bIsFirmwareUpdateAvailable());
    m_pcDevice->vSetFirmwareUpdated();
    EXPECT_EQ(m_pcDevice->ulGetFirmwareVersion(), 100200u);
    EXPECT_FALSE(m_pcDevice->bIsFirmwareUpdateAvailable());
    m_pcDevice->m_cSettings.m_ulFirmwareVersion = 0;
    EXPECT_FALSE(m_pcDevice->bIsFirmwareUpdateAvailable());
}
