// The RZ6 device object: which type codes make one, its channel counts, the defaults of its
// current settings and presets, and the family's registration with the core.

#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceTypeTable.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6Family.h"
#include "graphics/XPImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds devices without a core and checks what they hold from the start, what the model code
// decides and what is derived from the unit's information. Most tests go through this helper;
// those on the factory and the registry create the object by those routes instead, as these may
// refuse a code that the constructor accepts. Two kinds of state outlive a single device: the
// family's registered creator, which its test saves and puts back, and the shared icons, which
// depend on how many devices are alive.
std::unique_ptr<CRZ6Device> pcMake(int32_t lModel)
{
    return std::make_unique<CRZ6Device>(nullptr, lModel, 7, CXPString("Amp Rack"));
}
} // namespace

TEST(RZ6Model, EveryTableRowIsAFourByEightModelAndNoOtherCodeIs)
{
    const std::vector<int32_t> models = CDeviceTypeTable::vecModelsOfFamily(DEVICE_FAMILY_RZ6);
    EXPECT_EQ(models.size(), 22u);
    // Scans past both ends of the valid codes, from -1 up, so that the table and the three static
    // functions have to agree on unknown codes as well. Those must report 0 channels.
    for (int32_t lModel = -1; lModel < 1000; ++lModel)
    {
        const CDeviceTypeInfo* p = CDeviceTypeTable::pcFind(lModel);
        const bool bRow = p && p->eFamily == DEVICE_FAMILY_RZ6;
        EXPECT_EQ(CRZ6Device::bIsRZ6Model(lModel), bRow) << lModel;
        EXPECT_EQ(CRZ6Device::ulGetModelInputs(lModel), bRow ? 4u : 0u) << lModel;
        EXPECT_EQ(CRZ6Device::ulGetModelOutputs(lModel), bRow ? 8u : 0u) << lModel;
    }
}

TEST(RZ6Model, CodesWithoutChannelsMakeNoDeviceButAnObjectOfThemStaysSound)
{
    // The factory returns null for a code without channels, while the constructor used below
    // accepts it.
    for (int32_t lModel : {307, 308, 309, 310, 319, 236, 300, 325})
        EXPECT_EQ(pcCreateRZ6Device(nullptr, lModel, 1, CXPString("x")), nullptr) << lModel;

    // Built directly (a system file of another program version), such an object has no channels
    // but every record, and answers for channels it lacks without reaching outside them.
    for (int32_t lModel : {307, 319})
    {
        auto d = pcMake(lModel);
        EXPECT_EQ(d->ulGetNumInputs(), 0u);
        EXPECT_EQ(d->ulGetNumOutputs(), 0u);
        EXPECT_EQ(d->ulGetNumChannels(), 0u);
        // The maximum stays 12 even with no channels in use, which is why reading per-channel
        // records remains within bounds.
        EXPECT_EQ(d->ulGetMaxChannels(), 12u);
        EXPECT_NE(d->pcGetSettings(100), nullptr);
        EXPECT_NE(d->pcGetMemoryInfo(100), nullptr);
        // Index 100 is the last one answered and 101 gives null, so callers have to check the
        // pointer.
        EXPECT_EQ(d->pcGetSettings(101), nullptr);
        EXPECT_EQ(d->pcGetMemoryInfo(101), nullptr);
        EXPECT_EQ(d->m_acPresetMemoryInfo[99].strGetName().sGetString(), "Preset 100");
    }
}

TEST(RZ6Model, FactoryMakesEveryModelWithTwelveChannels)
{
    for (int32_t lModel : CDeviceTypeTable::vecModelsOfFamily(DEVICE_FAMILY_RZ6))
    {
        // The factory hands back a raw pointer that the caller owns.
        std::unique_ptr<CDevice> d(pcCreateRZ6Device(nullptr, lModel, 3, CXPString("x")));
        ASSERT_TRUE(d) << lModel;
        EXPECT_EQ(d->ulGetDeviceFamily(), 2u);
        EXPECT_EQ(d->ulGetNumChannels(), 12u);
        EXPECT_EQ(d->ulGetNumInputs(), 4u);
        EXPECT_EQ(d->ulGetNumOutputs(), 8u);
        EXPECT_NE(dynamic_cast<CRZ6Device*>(d.get()), nullptr);
    }
}

TEST(RZ6Model, RegisteredCreatorIsTheFamilys)
{
    // Registering returns the creator it replaces. Putting an empty one in first proves that the
    // creator used below comes from vRegisterRZ6Family and not from an earlier registration.
    const DeviceCreator fnPrevious = vRegisterDeviceFamily(DEVICE_FAMILY_RZ6, DeviceCreator());
    vRegisterRZ6Family();
    std::unique_ptr<CDevice> d(CDeviceFamilyRegistry::pcCreate(nullptr, 311, 4, CXPString("Dev")));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->m_ulModelId, 311);
    EXPECT_EQ(d->m_ulDeviceId, 4);
    EXPECT_NE(dynamic_cast<CRZ6Device*>(d.get()), nullptr);
    // A code without channels is refused through the registry too, so callers must expect null.
    EXPECT_EQ(CDeviceFamilyRegistry::pcCreate(nullptr, 319, 5, CXPString("x")), nullptr);
    // 0x207C is 0x2000 + 0x40 + 0x20 + 0x10 + 0x08 + 0x04, the same six bits that drop an input
    // part in the link copy.
    EXPECT_EQ(CDeviceFamilyRegistry::cGetTraits(DEVICE_FAMILY_RZ6).ulInputLinkExclusions, 0x207Cu);
    EXPECT_EQ(CDeviceFamilyRegistry::cGetTraits(DEVICE_FAMILY_RZ6).ulOutputLinkExclusions, 0x0F00u);
    // Puts the former creator back, since the registry is shared with the other tests of the
    // process.
    vRegisterDeviceFamily(DEVICE_FAMILY_RZ6, fnPrevious);
}

TEST(RZ6Model, NewDeviceHoldsTheFamilyDefaults)
{
    auto d = pcMake(301);
    // The preset is stored counting from one, so a stored 0 comes out as -1, meaning none is
    // active.
    EXPECT_EQ(d->nGetActivePreset(), -1);
    EXPECT_EQ(d->m_cInfo.ulSampleRate, 96000u);
    EXPECT_EQ(d->m_cInfo.ucReserved, 64);
    EXPECT_EQ(d->m_cInfo.ulLockCode, 0u);
    EXPECT_FALSE(d->bIsLocked());
    for (uint8_t b : d->m_abPresetUsed)
        EXPECT_EQ(b, 0);

    const RZ6DeviceMemoryInfo& r = d->m_cCurrentMemoryInfo;
    EXPECT_EQ(r.strGetName().sGetString(), "Current Settings");
    EXPECT_EQ(r.ulSampleRate, 96000u);
    EXPECT_EQ(d->strGetChannelName(0).sGetString(), "Input A");
    EXPECT_EQ(d->strGetChannelName(3).sGetString(), "Input D");
    EXPECT_EQ(d->strGetChannelName(4).sGetString(), "Output 1");
    EXPECT_EQ(d->strGetChannelName(11).sGetString(), "Output 8");
    EXPECT_TRUE(d->strGetChannelName(12).bIsEmpty());
    // Each channel starts linked to itself alone: bit n for the n-th channel of its side. The
    // count restarts at the first output, so channel 4 has 1 again and channel 11 has 1 << 7 =
    // 128.
    const uint8_t aucLinks[12] = {1, 2, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128};
    for (uint32_t c = 0; c < 12; ++c)
        EXPECT_EQ(r.ucLinks[c], aucLinks[c]) << c;
    EXPECT_EQ(d->m_acPresetMemoryInfo[0].strGetName().sGetString(), "Preset 1");
    EXPECT_EQ(d->m_acPresetMemoryInfo[41].strGetName().sGetString(), "Preset 42");

    const CRZ6ProcObjSet& s = d->m_cCurrentProcObjs;
    EXPECT_EQ(s.m_cChannelMeter[5].m_lLevel, -6000);
    EXPECT_EQ(s.m_cCompressorMeter[2].m_lLevel, -6000);
    EXPECT_EQ(s.m_cInputPEQ[0].m_ulFrequency, 3175u);
    EXPECT_EQ(s.m_cInputPEQ[7].m_ulFrequency, 400000u);
    // Output bands lie 16 to an output, so this is band 1 of output index 3. From band 1 to band
    // 15 the frequency grows by 128, which is a doubling every two bands.
    EXPECT_EQ(s.m_cOutputPEQ[16 * 3 + 1].m_ulFrequency, 4375u);
    EXPECT_EQ(s.m_cOutputPEQ[16 * 3 + 15].m_ulFrequency, 560000u);
    EXPECT_EQ(s.m_cCompressor[1].lGetThresholdOffset(), 2200);
    EXPECT_EQ(s.m_cInputDEQ[4].lGetThresholdOffset(), 2200);
    // Inputs A and C feed outputs 1, 3, 5, 7; B and D outputs 2, 4, 6, 8.
    for (uint32_t k = 0; k < 4; ++k)
        for (uint32_t o = 0; o < 8; ++o)
            EXPECT_EQ(s.m_cMatrixGain[k * 8 + o].m_ucFlags & 1, (k + o) % 2) << k << "," << o;
    for (int32_t l : s.m_alFIRTaps)
        ASSERT_EQ(l, 0);
    EXPECT_TRUE(s.bIsValid());

    // A preset's set is built at the same defaults when first used.
    EXPECT_EQ(d->m_acPresetProcObjs.nBuilt(), 0u);
    EXPECT_EQ(d->m_acPresetProcObjs[63].m_cOutputPEQ[5].m_ulFrequency, 17500u);
    EXPECT_EQ(d->m_acPresetProcObjs[63].m_cMatrixGain[1].m_ucFlags & 1, 1);
}

TEST(RZ6Model, LetteredModelsNameTheirOutputsWithLetters)
{
    for (int32_t lModel : CDeviceTypeTable::vecModelsOfFamily(DEVICE_FAMILY_RZ6))
    {
        auto d = pcMake(lModel);
        const bool bLettered = d->bHasLetteredOutputs();
        EXPECT_EQ(d->strGetChannelName(4).sGetString(), bLettered ? "Output A" : "Output 1") << lModel;
        EXPECT_EQ(d->strGetChannelName(11).sGetString(), bLettered ? "Output H" : "Output 8") << lModel;
    }
}

TEST(RZ6Model, FirmwareUpdateNeedsAKnownVersion)
{
    auto d = pcMake(235);
    // With no version reported the firmware version is 0. That counts as unknown, not as old, so
    // no update is offered.
    EXPECT_EQ(d->ulGetFirmwareVersion(), 0u);
    EXPECT_FALSE(d->bIsFirmwareUpdateAvailable());
}

TEST(RZ6Model, ActivePresetAndLockComeFromTheInformation)
{
    auto d = pcMake(235);
    // The top bit is not part of the preset number. 0x80 | 12 gives 12 once it is dropped, and 11
    // counted from zero.
    d->m_cInfo.ucActivePreset = 0x80 | 12;
    EXPECT_EQ(d->nGetActivePreset(), 11);
    // Only the low 16 bits hold the PIN. The bits above them can be set while the unit is
    // unlocked, so 0x20000 is open and 0x21234 is locked.
    d->m_cInfo.ulLockCode = 0x20000;
    EXPECT_FALSE(d->bIsLocked());
    d->m_cInfo.ulLockCode = 0x21234;
    EXPECT_TRUE(d->bIsLocked());
    d->m_cNetworkSettings.ucPrefixLength = 22;
    EXPECT_EQ(d->ulGetPrefixLength(), 22u);
}

TEST(RZ6Model, SharedIconsLiveWhileAnyDeviceDoes)
{
    // Holds only if no other device is alive in the process at this point.
    EXPECT_EQ(CRZ6Device::pcGetWarningIcon(), nullptr);
    {
        auto a = pcMake(301);
        ASSERT_NE(CRZ6Device::pcGetWarningIcon(), nullptr);
        {
            auto b = pcMake(305);
            EXPECT_EQ(b->m_pcOEMLogo->m_strName, "OKTLogoRackSVG");
        }
        // The second device is gone by now, but the first still keeps the icons. Its logo is its
        // own and was not changed by the other model's.
        EXPECT_NE(CRZ6Device::pcGetLockIcon(), nullptr);
        EXPECT_EQ(a->m_pcOEMLogo->m_strName, "QVLLogoRackSVG");
    }
    EXPECT_EQ(CRZ6Device::pcGetWarningIcon(), nullptr);
}

TEST(RZ6Model, ValidationNamesTheFirstBadSet)
{
    auto d = pcMake(301);
    CXPString strError;
    EXPECT_TRUE(d->bValidateLoadedSettings(strError));
    EXPECT_TRUE(strError.bIsEmpty());

    // An unused preset is not looked at.
    d->m_acPresetProcObjs[4].m_cDelay[2].m_ulDelay = 0xFFFFFFFFu;
    EXPECT_TRUE(d->bValidateLoadedSettings(strError));
    // Marking the preset used is enough to have the same bad delay found. The message counts from
    // one, so index 4 is reported as 5.
    d->m_abPresetUsed[4] = 1;
    EXPECT_FALSE(d->bValidateLoadedSettings(strError));
    EXPECT_EQ(strError.sGetString(), "Error Loading RZ6 Device Preset Settings. Preset: 5\n");

    strError = CXPString();
    // Preset 5 is still bad here, so the message shows that the current settings are checked
    // before the presets.
    d->m_cCurrentProcObjs.m_cDelay[0].m_ulDelay = 0xFFFFFFFFu;
    EXPECT_FALSE(d->bValidateLoadedSettings(strError));
    EXPECT_EQ(strError.sGetString(), "Error Loading RZ6 Device Current Settings. \n");
}
