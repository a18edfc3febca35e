// The RZ7 device object: which type codes make one, its channel counts, the defaults of its
// information record, current settings and presets, and the family's registration with the core.

#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceTypeTable.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz7/RZ7Family.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Builds devices without a core and compares what construction gives with literal tables, so a
// changed default or count fails with the model's number beside it. Direct construction reaches
// type codes that the factory refuses, which is why counts are tested one way and creation the
// other. Two things outlive a single device here: the creator registered for the family, which its
// test swaps out and puts back, and the icons shared by the devices, which go with the last one. A
// device must therefore not outlive the test that makes it.
std::unique_ptr<CRZ7Device> pcMakeRZ7(int32_t lModel)
{
    return std::make_unique<CRZ7Device>(nullptr, lModel, 7, CXPString("Zone Matrix"));
}
} // namespace

TEST(RZ7Model, CountsFollowTheModelTable)
{
    struct Row
    {
        int32_t lModel;
        uint32_t ulInputs, ulOutputs, ulNetwork;
    };
    // Model 508 has the full eight inputs and outputs but no network channels. The codes with
    // zeros can still be constructed directly; such a device just has no channels.
    const Row rows[] = {
        {501, 8, 8, 8}, {506, 8, 8, 8}, {508, 8, 8, 0}, {511, 4, 8, 8}, {514, 4, 8, 8}, {521, 4, 8, 8},
        {524, 4, 8, 8}, {525, 4, 8, 8}, {526, 4, 8, 8}, {502, 0, 0, 0}, {505, 0, 0, 0}, {507, 0, 0, 0},
        {509, 0, 0, 0}, {510, 0, 0, 0}, {515, 0, 0, 0}, {520, 0, 0, 0}, {500, 0, 0, 0}, {527, 0, 0, 0},
    };
    for (const Row& r : rows)
    {
        auto d = pcMakeRZ7(r.lModel);
        EXPECT_EQ(d->ulGetNumInputs(), r.ulInputs) << r.lModel;
        EXPECT_EQ(d->ulGetNumOutputs(), r.ulOutputs) << r.lModel;
        EXPECT_EQ(d->ulGetNumNetworkInputs(), r.ulNetwork) << r.lModel;
        EXPECT_EQ(d->ulGetNumNetworkOutputs(), r.ulNetwork) << r.lModel;
        // Network channels are not part of this sum: a 511 gives 4 + 8 = 12, although it also has
        // eight network inputs.
        EXPECT_EQ(d->ulGetNumChannels(), r.ulInputs + r.ulOutputs) << r.lModel;
        // The numbering does not shrink with the model. A four-input unit still has eight input
        // slots, so its outputs start at channel 8 and channels 4-7 are a gap that loops over
        // channels must allow for.
        EXPECT_EQ(d->ulGetMaxChannels(), 16u) << r.lModel;
        EXPECT_EQ(d->ulGetNumInputSlots(), 8u) << r.lModel;
        EXPECT_EQ(d->ulGetDeviceFamily(), 5u) << r.lModel;
    }
}

TEST(RZ7Model, FactoryMakesEveryUnitOfTheTableAndNoCodeWithoutChannels)
{
    const std::vector<int32_t> models = CDeviceTypeTable::vecModelsOfFamily(DEVICE_FAMILY_RZ7);
    EXPECT_EQ(models.size(), 13u);
    // The sweep runs well past the family's codes on both sides, so a code that belongs to another
    // family, or to none, must come back as null too.
    for (int32_t lModel = 400; lModel < 600; ++lModel)
    {
        const CDeviceTypeInfo* p = CDeviceTypeTable::pcFind(lModel);
        // An unknown code has no row, so the pointer is tested before the family is read from it.
        const bool bRow = p && p->eFamily == DEVICE_FAMILY_RZ7;
        std::unique_ptr<CDevice> d(pcCreateRZ7Device(nullptr, lModel, 3, CXPString("x")));
        EXPECT_EQ(d != nullptr, bRow && CRZ7Device::bIsRZ7Model(lModel)) << lModel;
        // Every row of the type table is a unit with channels: no panel of nothing is ever built.
        if (bRow)
        {
            ASSERT_TRUE(d) << lModel;
            EXPECT_GT(d->ulGetNumChannels(), 0u) << lModel;
        }
    }
}

TEST(RZ7Model, RegisteredCreatorIsTheFamilys)
{
    // Putting an empty creator in place first means that the device made below can come only from
    // vRegisterRZ7Family. The call returns the creator it replaces, which is registered again at
    // the end for the tests that follow.
    const DeviceCreator fnPrevious = vRegisterDeviceFamily(DEVICE_FAMILY_RZ7, DeviceCreator());
    vRegisterRZ7Family();
    std::unique_ptr<CDevice> d(CDeviceFamilyRegistry::pcCreate(nullptr, 522, 4, CXPString("Dev")));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->m_ulDeviceId, 4);
    EXPECT_NE(dynamic_cast<CRZ7Device*>(d.get()), nullptr);
    EXPECT_EQ(CDeviceFamilyRegistry::pcCreate(nullptr, 515, 5, CXPString("x")), nullptr);
    // Outputs are channels 8-15 on the four-input models too: what the link manager offers.
    EXPECT_EQ(d->ulGetNumInputs(), 4u);
    EXPECT_EQ(ulFirstOutputChannel(*d), 8u);
    vRegisterDeviceFamily(DEVICE_FAMILY_RZ7, fnPrevious);
}

TEST(RZ7Model, NewDeviceHoldsTheFamilyDefaults)
{
    auto d = pcMakeRZ7(501);
    // Minus one is the answer for no active preset; real presets are answered as indexes from 0.
    EXPECT_EQ(d->nGetActivePreset(), -1);
    EXPECT_FALSE(d->bIsLocked());
    EXPECT_FALSE(d->bIsFirmwareUpdateAvailable());
    const RZ7DeviceInfo& i = d->m_cDeviceInfo;
    EXPECT_EQ(i.ulSampleRate, 96000u);
    EXPECT_EQ(i.ulSampleRate2, 96000u);
    EXPECT_EQ(i.ucInfo86, 0x40);
    for (uint32_t k = 0; k < 8; ++k)
        EXPECT_EQ(i.aulNetworkOutConfig[k], 65536u + k) << k;
    EXPECT_TRUE(d->m_cNetworkEditInfo == i);
    EXPECT_EQ(d->m_astrNetworkInputNames[0].sGetString(), "Dante In 1");
    EXPECT_EQ(d->m_astrNetworkOutputNames[15].sGetString(), "Dante Out 16");
    for (uint8_t b : d->m_abPresetUsed)
        EXPECT_EQ(b, 0);

    const RZ7DeviceMemoryInfo& r = d->m_cCurrentMemInfo;
    EXPECT_EQ(r.strGetName().sGetString(), "Current Settings");
    EXPECT_EQ(r.ulSampleRate, 96000u);
    EXPECT_EQ(r.ucRoutingMode, 0);
    // Each mask starts with the channel's own bit alone, so nothing is linked. Bits count within a
    // side: input 2 and output 2 (channel 10) both hold 1 << 2 = 4.
    for (uint32_t c = 0; c < 16; ++c)
    {
        EXPECT_EQ(r.aucLinkMask[c], 1u << (c % 8)) << c;
        EXPECT_EQ(r.aucLinkMask2[c], 1u << (c % 8)) << c;
        EXPECT_EQ(r.aucLinkMask3[c], 1u << (c % 8)) << c;
    }
    EXPECT_EQ(d->m_acPresetMemInfo[0].strGetName().sGetString(), "Preset 1");
    EXPECT_EQ(d->m_acPresetMemInfo[99].strGetName().sGetString(), "Preset 100");
    // The hundred presets end at number 100. Number 101 is answered with null instead of a set, so
    // a caller has to test the pointer.
    EXPECT_EQ(d->pcGetSettings(101), nullptr);
    EXPECT_EQ(d->pcGetMemoryInfo(101), nullptr);

    const CRZ7ProcObjSet& s = d->m_cCurrentProcObjs;
    EXPECT_EQ(s.m_cChannelMeter[15].m_lLevel, -6000);
    EXPECT_EQ(s.m_cCompressorMeter[7].m_lLevel, -6000);
    // The last channel is checked because it shows that the defaults reach the end of each array.
    // Inputs have 8 bands each and outputs 16, hence the two strides.
    EXPECT_EQ(s.m_cInputPEQ[8 * 7].m_ulFrequency, 3175u);
    EXPECT_EQ(s.m_cInputPEQ[8 * 7 + 7].m_ulFrequency, 400000u);
    EXPECT_EQ(s.m_cOutputPEQ[16 * 7 + 1].m_ulFrequency, 4375u);
    EXPECT_EQ(s.m_cOutputPEQ[16 * 7 + 15].m_ulFrequency, 560000u);
    EXPECT_EQ(s.m_cCompressor[7].lGetThresholdOffset(), 2200);
    EXPECT_EQ(s.m_cInputDEQ[15].lGetThresholdOffset(), 2200);
    // Input i feeds output i in both matrices; every other crossing is muted.
    for (uint32_t in = 0; in < 8; ++in)
        for (uint32_t o = 0; o < 8; ++o)
        {
            // Bit 0 of the flags is the mute, and the index is input * 8 + output: input 2 to
            // output 5 is entry 21 and starts muted, while entry 18 is input 2 to output 2 and
            // starts open.
            EXPECT_EQ(s.m_cMatrixGain[in * 8 + o].m_ucFlags & 1, in == o ? 0 : 1) << in << "," << o;
            EXPECT_EQ(s.m_cNetworkMatrixGain[in * 8 + o].m_ucFlags & 1, in == o ? 0 : 1) << in << "," << o;
        }
    EXPECT_TRUE(s.bIsValid());

    // A preset's set is built at the same defaults when first used.
    EXPECT_EQ(d->m_acPresetProcObjs.nBuilt(), 0u);
    // Subscripting is what builds a preset's set, so the count of zero has to be read before this
    // line. Entry 1 of the network matrix is input 0 to output 1, a crossing, and so it is muted.
    EXPECT_EQ(d->m_acPresetProcObjs[63].m_cOutputPEQ[5].m_ulFrequency, 17500u);
    EXPECT_EQ(d->m_acPresetProcObjs[63].m_cNetworkMatrixGain[1].m_ucFlags & 1, 1);
}

TEST(RZ7Model, LetteredModelsNameChannelsWithLettersAndLowerTheFirstLimiters)
{
    struct Row
    {
        int32_t lModel;
        const char *pszInput0, *pszInput7, *pszOutput0, *pszOutput7;
        int32_t lOffsetFirstFour, lOffsetLastFour;
    };
    // Names fill all eight slots of a side whatever the model has: a 512 has four inputs, yet slot
    // 7 is still called Input H. The offsets are in hundredths of a dB, so 1400 is a ceiling of 14
    // dB.
    const Row rows[] = {
        {501, "Input 1", "Input 8", "Output 1", "Output 8", 2200, 2200},
        {508, "Input 1", "Input 8", "Output 1", "Output 8", 2200, 2200},
        {512, "Input A", "Input H", "Output A", "Output H", 1400, 2200},
        {526, "Input A", "Input H", "Output A", "Output H", 1400, 2200},
    };
    for (const Row& r : rows)
    {
        auto d = pcMakeRZ7(r.lModel);
        EXPECT_EQ(d->strGetChannelName(0).sGetString(), r.pszInput0) << r.lModel;
        EXPECT_EQ(d->strGetChannelName(7).sGetString(), r.pszInput7) << r.lModel;
        EXPECT_EQ(d->strGetChannelName(8).sGetString(), r.pszOutput0) << r.lModel;
        EXPECT_EQ(d->strGetChannelName(15).sGetString(), r.pszOutput7) << r.lModel;
        EXPECT_TRUE(d->strGetChannelName(16).bIsEmpty());
        for (uint32_t o = 0; o < 8; ++o)
            EXPECT_EQ(d->m_cCurrentProcObjs.m_cLimiter[o].lGetThresholdOffset(),
                      o < 4 ? r.lOffsetFirstFour : r.lOffsetLastFour)
                << r.lModel << " output " << o;
    }
}

TEST(RZ7Model, SharedIconsLiveWhileAnyDeviceDoes)
{
    auto a = pcMakeRZ7(501);
    auto b = pcMakeRZ7(525);
    ASSERT_NE(CRZ7Device::pcGetWarningIcon(), nullptr);
    ASSERT_NE(CRZ7Device::pcGetLockIcon(), nullptr);
    a.reset();
    EXPECT_NE(CRZ7Device::pcGetWarningIcon(), nullptr);
    b.reset();
    // Null is reached only when no device is left in the whole process, so a device leaked by
    // another test would show up here.
    EXPECT_EQ(CRZ7Device::pcGetWarningIcon(), nullptr);
    EXPECT_EQ(CRZ7Device::pcGetLockIcon(), nullptr);
}

TEST(RZ7Model, SimpleAnswersComeFromTheInformationRecord)
{
    auto d = pcMakeRZ7(506);
    // The top bit is masked off and the rest counts from one: 0x80 | 42 leaves 42, which is preset
    // index 41. A stored 0 gives -1, no preset.
    d->m_cDeviceInfo.ucActivePreset = 0x80 | 42;
    EXPECT_EQ(d->nGetActivePreset(), 41);
    d->m_cDeviceInfo.usLockCode = 1234;
    EXPECT_TRUE(d->bIsLocked());
    d->m_cDeviceInfo.ucPrefixLength = 24;
    EXPECT_EQ(d->ulGetPrefixLength(), 24u);
    d->m_cDeviceInfo.ulFirmwareVersion = 20015400;
    EXPECT_EQ(d->ulGetFirmwareVersion(), 20015400u);
    // No core: no newer image is known.
    EXPECT_FALSE(d->bIsFirmwareUpdateAvailable());
    d->m_bDialogOpen = true;
    d->vClearDialogOpenFlag();
    EXPECT_FALSE(d->m_bDialogOpen);
}

TEST(RZ7Model, ValidationNamesTheFirstBadSet)
{
    auto d = pcMakeRZ7(501);
    CXPString strError;
    EXPECT_TRUE(d->bValidateLoadedSettings(strError));
    d->m_acPresetProcObjs[6].m_cInputDEQ[0].m_ulRatio = 99;
    EXPECT_TRUE(d->bValidateLoadedSettings(strError)) << "an unused preset is not looked at";
    // The used byte alone brings the bad ratio into the check. The message counts presets from
    // one, so index 6 is reported as preset 7.
    d->m_abPresetUsed[6] = 1;
    EXPECT_FALSE(d->bValidateLoadedSettings(strError));
    EXPECT_EQ(strError.sGetString(), "Error Loading RZ7 Device Preset Settings. Preset: 7\n");
    strError = CXPString();
    // Preset 7 is still bad at this point. The current settings are checked first and the check
    // stops at the first bad set, so the message names them and not the preset.
    d->m_cCurrentProcObjs.m_cNetworkMatrixGain[63].m_lGain = 100000;
    EXPECT_FALSE(d->bValidateLoadedSettings(strError));
    EXPECT_EQ(strError.sGetString(), "Error Loading RZ7 Device Current Settings. \n");
}
