// Where the K37 family's lock bytes and link masks are for the locked preset options window: output
// k's channel objects are those of channel 4 + k, its PEQ bands sit output-major, its link mask is
// the record's byte 4 + k; a lettered model has six outputs and there is no band gain or FIR lock.

#include "K37DialogTestSupport.h"
#include "ui/dialogs/LockedPresetWindowController.h"
#include "ui/panels/k37/K37LockedPresetTarget.h"

#include <QCheckBox>
#include <QPushButton>

using namespace k37ui;

TEST_F(K37UITest, TheK37TargetNamesChannelFourPlusKAndItsLinkByte)
{
    auto pcSettings = std::make_unique<CK37ProcObjSet>();
    K37DeviceMemoryInfo sRecord;
    sRecord.ucLinks[4 + 2] = 0x24;
    CK37LockedPresetTarget t(&k37(), pcSettings.get(), &sRecord);
    EXPECT_EQ(t.ulGetNumOutputs(), 8u);
    EXPECT_EQ(t.ulGetNumPEQBands(), 8u);
    EXPECT_EQ(t.ucGetLinkMask(2), 0x24);
    EXPECT_EQ(t.pulGetFIRFlags(), nullptr);
    CK37ProcObjSet& s = *pcSettings;
    struct
    {
        ELockedObject e;
        uint32_t ulBand;
        uint8_t* pucExpected; // for output 2
    } const cases[] = {
        {ELockedObject::PEQ_BAND, 7, &s.m_cOutputPEQ[2 * K37_OUTPUT_PEQ_BANDS + 7].m_ucLockByte},
        {ELockedObject::HIGH_PASS, 0, &s.m_cOutputHighPass[2].m_ucLockByte},
        {ELockedObject::LOW_PASS, 0, &s.m_cOutputLowPass[2].m_ucLockByte},
        {ELockedObject::LIMITER, 0, &s.m_cLimiter[2].m_ucLockByte},
        {ELockedObject::DELAY, 0, &s.m_cDelay[6].m_ucLockByte},
        {ELockedObject::GAIN, 0, &s.m_cChannelGain[6].m_ucLockByte},
        {ELockedObject::BAND_GAIN, 0, nullptr},
        {ELockedObject::PEQ_BAND, 8, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.pucGetLockByte(c.e, 2, c.ulBand), c.pucExpected)
            << static_cast<int>(c.e) << "/" << c.ulBand;
}

TEST_F(K37UITest, ALetteredK37ShowsSixOutputsAndTheK37Boxes)
{
    CK37Device cLettered(m_pcCore.get(), 206, 9, CXPString("Lettered"));
    auto pcSettings = std::make_unique<CK37ProcObjSet>();
    K37DeviceMemoryInfo sRecord;
    for (uint32_t k = 0; k < 8; ++k)
        sRecord.ucLinks[4 + k] = static_cast<uint8_t>(1u << k);
    sRecord.ucLinks[4] = 0xC1; // outputs 7 and 8 do not exist on this model
    CK37LockedPresetTarget t(&cLettered, pcSettings.get(), &sRecord);
    LockedPresetWindowController w(t);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(w.channelButton(i)->isHidden(), i >= 6) << i;
    for (uint32_t b = 0; b < 16; ++b)
        EXPECT_EQ(w.peqButton(b)->isHidden(), b >= 8) << b;
    EXPECT_TRUE(w.lockBandGainButton()->isHidden());
    EXPECT_TRUE(w.lockAllFIRFilters()->isHidden());
    w.lockLimiterButton()->click();
    EXPECT_EQ(pcSettings->m_cLimiter[0].m_ucLockByte, 0x80);
    EXPECT_EQ(pcSettings->m_cLimiter[6].m_ucLockByte, 0);
    EXPECT_EQ(pcSettings->m_cLimiter[7].m_ucLockByte, 0);
    EXPECT_EQ(k37().m_cCurrentSettings.m_cLimiter[0].m_ucLockByte, 0); // the device itself is untouched
}
