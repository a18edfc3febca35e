// The RZ8 device object: the counts of each type code, the factory registration, the defaults a
// new device starts from, the shared icons, and the fixed-size records against bytes written out
// by hand from their tables.

#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceTypeTable.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Family.h"

#include "RZ8TestBytes.h"

#include <memory>

namespace
{

// The device is made without a parent, with device number 5 and a plain label. The caller owns it,
// so a test controls when it is destroyed, which the icon test depends on.
std::unique_ptr<CRZ8Device> pcNewRZ8(int32_t lModel)
{
    return std::make_unique<CRZ8Device>(nullptr, lModel, 5, CXPString("Unit"));
}

// The names are stored in fixed-size character arrays padded with zeros. The text ends at the
// first zero, or at the end of the array when there is none, so a full entry is never read past
// its end.
std::string strIOName(const CRZ8Device& d, size_t n)
{
    const auto& a = d.m_szIONames[n];
    return std::string(a.begin(), std::find(a.begin(), a.end(), '\0'));
}

TEST(RZ8Device, CountsOfEachTypeCode)
{
    struct Row
    {
        int32_t lModel;
        uint32_t aul[15]; // slots 12-16, 18-25, then 127 and ulGetIOKindCount(4)
    };
    // 12 channels, 13 max, 14 inputs, 15 input slots, 16 outputs, 18 modules, 19-20 analogue in/out,
    // 21-22 AES in/out, 23-24 network in/out, 25 failover, 127 input kinds, kind 4.
    const Row aRows[] = {
        {319, {16, 16, 8, 8, 8, 8, 8, 8, 8, 8, 16, 16, 8, 3, 8}},
        {600, {16, 16, 8, 8, 8, 8, 8, 8, 8, 8, 16, 16, 8, 3, 8}},
        {601, {12, 16, 4, 8, 8, 8, 4, 8, 4, 8, 8, 8, 0, 3, 0}},
        {602, {12, 16, 4, 8, 8, 8, 4, 8, 0, 0, 0, 0, 0, 1, 0}},
        {611, {4, 16, 0, 8, 4, 4, 4, 4, 4, 0, 8, 8, 8, 3, 8}},
        {612, {4, 16, 0, 8, 4, 4, 4, 4, 4, 0, 8, 8, 8, 3, 8}},
        {999, {0, 16, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // Model 999 is no RZ8 unit and shows what is left without a matching type: 16 channels at most
    // and 8 input slots do not depend on the model, while the other counts fall to 0. For the
    // known models the channel count is inputs plus outputs, for example 4 + 8 = 12 for 601.
    for (const Row& r : aRows)
    {
        auto d = pcNewRZ8(r.lModel);
        // The calls must stand in the order of the table's columns, as the loop below compares
        // them by index alone.
        const uint32_t aulGot[15] = {
            d->ulGetNumChannels(),        d->ulGetMaxChannels(),        d->ulGetNumInputs(),
            d->ulGetNumInputSlots(),      d->ulGetNumOutputs(),         d->ulGetNumModuleChannels(),
            d->ulGetNumAnalogueInputs(),  d->ulGetNumAnalogueOutputs(), d->ulGetNumAESInputs(),
            d->ulGetNumAESOutputs(),      d->ulGetNumDanteInputs(),     d->ulGetNumDanteOutputs(),
            d->ulGetNumFailoverSources(), d->ulGetNumInputKinds(),      d->ulGetIOKindCount(4)};
        for (size_t i = 0; i < 15; ++i)
            EXPECT_EQ(aulGot[i], r.aul[i]) << "model " << r.lModel << " column " << i;
        EXPECT_EQ(d->ulGetRZ8Count26(), 0u);
        EXPECT_EQ(d->ulGetRZ8Count27(), 0u);
        // Kinds 0 and 9 must give 0 on each model.
        EXPECT_EQ(d->ulGetIOKindCount(0), 0u) << r.lModel;
        EXPECT_EQ(d->ulGetIOKindCount(9), 0u) << r.lModel;
        EXPECT_EQ(d->ulGetIOKindCount(5), d->ulGetNumInputs());
        EXPECT_EQ(d->ulGetIOKindCount(6), d->ulGetNumOutputs());
        EXPECT_EQ(d->ulGetDeviceFamily(), uint32_t(DEVICE_FAMILY_RZ8));
    }
}

// Each predicate is checked with a model it accepts and one it turns down. 319 counts as a GF73
// just like 600, and 602 belongs to the GF models while 611 does not.
TEST(RZ8Device, ModelPredicates)
{
    EXPECT_TRUE(pcNewRZ8(319)->bIsGF73());
    EXPECT_TRUE(pcNewRZ8(600)->bIsGF73());
    EXPECT_FALSE(pcNewRZ8(601)->bIsGF73());
    EXPECT_TRUE(pcNewRZ8(602)->bIsGFModel());
    EXPECT_TRUE(pcNewRZ8(602)->bIsUGF35());
    EXPECT_FALSE(pcNewRZ8(611)->bIsGFModel());
    EXPECT_TRUE(pcNewRZ8(612)->bIsOEMVariant());
    EXPECT_FALSE(pcNewRZ8(600)->bIsOEMVariant());
}

TEST(RZ8Device, TableRowsAndTheClassAgree)
{
    const std::vector<int32_t> models = CDeviceTypeTable::vecModelsOfFamily(DEVICE_FAMILY_RZ8);
    EXPECT_EQ(models.size(), 6u);
    // Going through all codes below 1000 catches a difference in both directions: a table row the
    // class does not know, and a model the class accepts without a row. A code with no row gives a
    // null pointer, which the comparison counts as not RZ8.
    for (int32_t lModel = 0; lModel < 1000; ++lModel)
    {
        const CDeviceTypeInfo* p = CDeviceTypeTable::pcFind(lModel);
        EXPECT_EQ(CRZ8Device::bIsRZ8Model(lModel), p && p->eFamily == DEVICE_FAMILY_RZ8) << lModel;
    }
}

TEST(RZ8Device, RegisteredCreatorMakesRZ8Devices)
{
    // Registering an empty creator hands back the one in place before. It is kept for the last
    // line, so that later tests in the same process find the registry as it was.
    const DeviceCreator fnPrevious = vRegisterDeviceFamily(DEVICE_FAMILY_RZ8, DeviceCreator());
    vRegisterRZ8Family();
    for (int32_t lModel : {319, 600, 601, 602, 611, 612})
    {
        // The registry returns a plain pointer and the caller has to delete it, hence the smart
        // pointer around the call.
        std::unique_ptr<CDevice> d(CDeviceFamilyRegistry::pcCreate(nullptr, lModel, 12, CXPString("GF")));
        ASSERT_TRUE(d) << lModel;
        // The device must be reachable both as the concrete class and through the services
        // interface, so both casts are tried on the object the registry returned.
        EXPECT_NE(dynamic_cast<CRZ8Device*>(d.get()), nullptr);
        EXPECT_NE(dynamic_cast<IRZ8DeviceServices*>(d.get()), nullptr);
        EXPECT_EQ(d->m_ulModelId, lModel);
        EXPECT_EQ(d->m_ulDeviceId, 12);
    }
    // Called directly with a model outside the family, the creator gives null and builds nothing.
    EXPECT_EQ(pcCreateRZ8Device(nullptr, 214, 1, CXPString("K37")), nullptr);
    // The family is removed and the removal checked before the earlier creator goes back in; in
    // the other order the check would see that creator.
    vUnregisterRZ8Family();
    EXPECT_FALSE(bIsDeviceFamilyRegistered(DEVICE_FAMILY_RZ8));
    vRegisterDeviceFamily(DEVICE_FAMILY_RZ8, fnPrevious);
}

TEST(RZ8Device, NewDeviceRecords)
{
    auto d = pcNewRZ8(600);
    EXPECT_EQ(d->m_sCurrentPresetInfo.strGetName(), "Current Settings");
    EXPECT_EQ(d->m_sPresetInfo[0].strGetName(), "Preset 1");
    EXPECT_EQ(d->m_sPresetInfo[63].strGetName(), "Preset 64");
    // The loop includes the upper bound, because the records cover the current settings as well as
    // the numbered presets. Index 65 is past the end and gives null.
    for (uint32_t i = 0; i <= RZ8_PRESET_SLOTS; ++i)
    {
        const RZ8PresetInfo& r = *d->pcGetPresetInfo(i);
        EXPECT_EQ(r.ulMemVersion, 1) << i;
        EXPECT_EQ(r.ulRecallFlags, 0u);
        // Modules start in their natural order, each position holding its own index.
        EXPECT_EQ(r.ulStoreFlags, 0u);
        for (uint8_t m = 0; m < 8; ++m)
            EXPECT_EQ(r.ucModuleOrder[m], m);
    }
    EXPECT_EQ(d->pcGetPresetInfo(65), nullptr);
    for (uint8_t b : d->m_ucPresetInUse)
        EXPECT_EQ(b, 0);

    // Profiles start with an empty name and a PIN of all ones. Joining the four permission words
    // with OR lets one comparison with 0 cover them all.
    for (const SecurityUserProfile& s : d->m_cSecuritySettings.m_sUserProfile)
    {
        EXPECT_EQ(s.chUsername[0], '\0');
        EXPECT_EQ(s.ulPIN, 0xFFFFFFFFu);
        EXPECT_EQ(s.ulPermissionsDeviceCanView | s.ulPermissionsDeviceCanEdit | s.ulPermissionsSystemCanView |
                      s.ulPermissionsSystemCanEdit,
                  0u);
    }

    EXPECT_EQ(d->m_cDeviceInfo.m_ulSampleRate, 96000u);
    EXPECT_EQ(d->m_cDeviceInfo.m_ulFlags, 8u);
    EXPECT_EQ(d->m_cDeviceInfo.m_lDeviceValue80, 10);
    EXPECT_EQ(d->m_cDeviceInfo.m_aucDeviceValues84, (std::array<uint8_t, 3>{0, 1, 64}));
    // The working copy does not start as a duplicate of the record: its flags are 0 where the
    // record has 8, though the sample rate is the same.
    EXPECT_EQ(d->m_cDeviceInfoCopy.m_ulFlags, 0u);
    EXPECT_EQ(d->m_cDeviceInfoCopy.m_ulSampleRate, 96000u);
    // With no firmware version known yet there is nothing to compare, so no update may be offered
    // either.
    EXPECT_TRUE(d->bHasNoFirmwareVersion());
    EXPECT_FALSE(d->bIsFirmwareUpdateAvailable());

    // The labels count from 1 and the arrays from 0, so entry 15 reads 16.
    EXPECT_EQ(d->m_astrNetworkInLabels[0], "Dante In 1");
    EXPECT_EQ(d->m_astrNetworkOutLabels[15], "Dante Out 16");
    EXPECT_EQ(d->m_acAVL[3].strGetName(), "AVL 4");
    for (uint8_t uc : d->m_ucActiveFailoverSource)
        EXPECT_EQ(uc, 255);
    EXPECT_EQ(d->m_nActiveSecurityUser, -1);
    EXPECT_EQ(d->m_ulMethod122Value, 3276800u);
    // The temperature list starts with a single reading of 0, while the fan list starts empty, so
    // code that indexes the fans has to check the size first.
    EXPECT_EQ(d->m_alTemperatures, std::vector<int32_t>{0});
    EXPECT_TRUE(d->m_alFanSpeeds.empty());
    for (uint8_t uc : d->m_abModuleFlags)
        EXPECT_EQ(uc, 1);
    // The presets' images are built when first used, not with the device.
    EXPECT_EQ(d->m_cImages.nBuiltPresets(), 0u);
}

TEST(RZ8Device, IONamesOfTheModels)
{
    // The names form one list, inputs before outputs and analogue before AES in each half. With 8
    // of each kind on model 600 the groups start at 0, 8, 16 and 24, so the last name is entry 31.
    auto d600 = pcNewRZ8(600);
    EXPECT_EQ(strIOName(*d600, 0), "Analogue In 1");
    EXPECT_EQ(strIOName(*d600, 8), "AES In 1");
    EXPECT_EQ(strIOName(*d600, 16), "Analogue Out 1");
    EXPECT_EQ(strIOName(*d600, 31), "AES Out 8");

    // 4 analogue and 4 AES inputs, 8 and 8 outputs: 24 names; the 8 entries behind are all zero.
    auto d601 = pcNewRZ8(601);
    // With only 4 inputs of each kind the groups move up: AES inputs start at 4 and outputs at 8,
    // where model 600 still has inputs. An index into the names therefore means something only
    // together with the model.
    EXPECT_EQ(strIOName(*d601, 4), "AES In 1");
    EXPECT_EQ(strIOName(*d601, 8), "Analogue Out 1");
    EXPECT_EQ(strIOName(*d601, 23), "AES Out 8");
    for (size_t n = 24; n < 32; ++n)
        for (char ch : d601->m_szIONames[n])
            EXPECT_EQ(ch, '\0') << n;

    // The second argument picks the list. With false the index runs over the physical inputs, so 9
    // is the second AES input. With true, indices 0 to 7 are input channels named by letter and 8
    // to 15 are modules. In both lists 16 is past the end and gives an empty text.
    EXPECT_EQ(d600->strGetInputName(9, false).sGetString(), "AES In 2");
    EXPECT_EQ(d600->strGetInputName(16, false).sGetString(), "");
    EXPECT_EQ(d600->strGetInputName(2, true).sGetString(), "Input C");
    EXPECT_EQ(d600->strGetInputName(8, true).sGetString(), "Module 1");
    EXPECT_EQ(d600->strGetInputName(16, true).sGetString(), "");
}

TEST(RZ8Device, DefaultModulesAndChannels)
{
    auto d = pcNewRZ8(600);
    for (uint32_t i = 0; i < 8; ++i)
    {
        const CModuleInfo& m = d->m_cCurrentModules[i];
        EXPECT_EQ(m.m_strLabel, "Module " + std::to_string(i + 1));
        EXPECT_EQ(m.m_strName, "Default 1-Way Module");
        EXPECT_EQ(m.m_strWayNames[0], "Output " + std::to_string(i + 1));
        EXPECT_EQ(m.m_strNotes, "Default module. All EQ flat; no crossovers or limiters in place.");
        // Module i sends its single way to output i; 255 fills the five ways that are not in use.
        EXPECT_EQ(m.m_ucWayOutputs, (std::array<uint8_t, 6>{uint8_t(i), 255, 255, 255, 255, 255}));
        EXPECT_EQ(m.m_ulNumWays, 1);
        EXPECT_EQ(m.m_ulProperty108, 1);
        EXPECT_EQ(strGuidToString(m.m_cGUID), "00000000-0000-0000-0000-000000000001");
        EXPECT_EQ(d->m_acModuleCopies[i].m_strLabel, m.m_strLabel);
        EXPECT_TRUE(d->bIsModuleSlotUsed(int32_t(i)));
    }
    EXPECT_FALSE(d->bIsModuleSlotUsed(8));
    EXPECT_EQ(d->ulCountUsedModules(), 8u);
    // Only the GUID changes between the two checks, so it alone decides whether a slot counts as
    // used. The label and name are still there, yet the count drops from 8 to 7.
    d->m_cCurrentModules[3].m_cGUID = CGUID(1);
    EXPECT_FALSE(d->bIsModuleSlotUsed(3));
    EXPECT_EQ(d->ulCountUsedModules(), 7u);

    const CRZ8InputChannel& in = d->m_cCurrentChannels.m_acInputs[2];
    EXPECT_EQ(in.m_cInputInfo.strGetName(), "Input C");
    // Input n starts on analogue source n, both counted from 0, so Input C at index 2 takes source
    // 2.
    EXPECT_EQ(in.m_acSourceSelects[0].m_ulSource, 2u);
    EXPECT_EQ(in.m_acSourceSelects[0].ucGetType(), RZ8_SOURCE_ANALOGUE);
    EXPECT_EQ(in.m_cCompressor.lGetThresholdOffset(), 2200);
    EXPECT_EQ(in.m_acDynEQ[1].lGetThresholdOffset(), 2200);
    // The expected value is built from a freshly made object plus the offset of 2200, which shows
    // that the offset has been added to the stored threshold and not just recorded beside it.
    EXPECT_EQ(in.m_acDynEQ[1].m_lThreshold, CDEQObj().m_lThreshold + 2200);
    EXPECT_EQ(in.m_cMeter.m_lLevel, -6000);
    EXPECT_EQ(in.m_acCompressorMeters[0].m_lLevel, -6000);

    const CRZ8OutputChannel& out = d->m_cCurrentChannels.m_acOutputs[5];
    EXPECT_EQ(out.m_acSourceSelects[0].m_ulSource, 5u);
    EXPECT_EQ(out.m_acSourceSelects[0].ucGetType(), RZ8_SOURCE_INPUT_CHANNEL);
    EXPECT_EQ(out.m_cLimiter.lGetThresholdOffset(), 2200);
    EXPECT_EQ(out.m_cFIR.m_ulSampleRate, 96000u);
    // Limits attached to the current image's records.
    EXPECT_EQ(out.m_cGain.pcGetLimits(), &d->m_cCurrentLimits[5].m_cGainLimit);

    // Current routing: output n of the first three groups carries output channel n; a preset none.
    EXPECT_EQ(d->m_cCurrentOutputRouting.m_acEntries[9].m_ulSource, 1u);
    // The entries come in groups of 8, so entry 9 is the second of the second group and carries
    // output channel 9 - 8 = 1.
    EXPECT_EQ(d->m_cCurrentOutputRouting.m_acEntries[9].ucGetType(), RZ8_SOURCE_OUTPUT_CHANNEL);
    // Entry 28 lies in the fourth group, from 24 on, which has no source by default.
    EXPECT_EQ(d->m_cCurrentOutputRouting.m_acEntries[28].ucGetType(), RZ8_SOURCE_NONE);
    EXPECT_EQ(d->pcGetRouting(7)->m_acEntries[9].ucGetType(), RZ8_SOURCE_NONE);

    // A preset built on first use takes the same channel and module defaults.
    CRZ8SettingsImage* pcPreset = d->pcGetImage(12);
    // The limits check below compares addresses, not values. A preset's channels must point to the
    // limits of their own image; pointing to those of the current one would tie the preset to
    // settings that change independently of it.
    ASSERT_TRUE(pcPreset);
    EXPECT_EQ(pcPreset->m_cChannels.m_acInputs[2].m_cInputInfo.strGetName(), "Input C");
    EXPECT_EQ(pcPreset->m_acModules[4].m_strLabel, "Module 5");
    EXPECT_EQ(pcPreset->m_cChannels.m_acOutputs[1].m_cGain.pcGetLimits(),
              &pcPreset->m_acLimits[1].m_cGainLimit);
    EXPECT_EQ(d->pcGetImage(65), nullptr);
}

TEST(RZ8Device, OutputSourcesOfTheSmallModels)
{
    // The UGF35's outputs take inputs 1-4; the pairs of odd parity start muted.
    auto d602 = pcNewRZ8(602);
    for (uint32_t o = 0; o < 8; ++o)
        for (uint32_t k = 0; k < 4; ++k)
        {
            const CRZ8OutputChannel& c = d602->m_cCurrentChannels.m_acOutputs[o];
            EXPECT_EQ(c.m_acSourceSelects[k].m_ulSource, k);
            EXPECT_EQ(c.m_acSourceSelects[k].ucGetType(), RZ8_SOURCE_INPUT_CHANNEL);
            // Bit 0 of the flags is the mute. Output 0 hears inputs 0 and 2 with 1 and 3 muted,
            // and output 1 has it the other way round.
            EXPECT_EQ(c.m_acSourceGains[k].m_ucFlags & 1, ((k ^ o) & 1)) << o << " " << k;
        }
    // Without input channels an output takes the analogue input of its number.
    auto d611 = pcNewRZ8(611);
    // Model 611 counts 0 inputs, so there is no input channel for an output to take and the source
    // type changes to analogue. The number stays that of the output, here 3.
    EXPECT_EQ(d611->m_cCurrentChannels.m_acOutputs[3].m_acSourceSelects[0].ucGetType(), RZ8_SOURCE_ANALOGUE);
    EXPECT_EQ(d611->m_cCurrentChannels.m_acOutputs[3].m_acSourceSelects[0].m_ulSource, 3u);
}

TEST(RZ8Device, SharedIconsLiveWithTheLastDevice)
{
    // The count is shared by all devices in the process, so the test needs a start at 0. A device
    // left alive elsewhere would keep the icons and upset the checks for null.
    const uint32_t ulBefore = CRZ8Device::ulGetInstanceCount();
    ASSERT_EQ(ulBefore, 0u);
    auto a = pcNewRZ8(600);
    auto b = pcNewRZ8(601);
    EXPECT_EQ(CRZ8Device::ulGetInstanceCount(), 2u);
    EXPECT_NE(CRZ8Device::pcGetWarningIcon(), nullptr);
    a.reset();
    // One device is still alive after the first is gone, so the icons must remain.
    EXPECT_NE(CRZ8Device::pcGetLockIcon(), nullptr);
    b.reset();
    EXPECT_EQ(CRZ8Device::pcGetWarningIcon(), nullptr);
    EXPECT_EQ(CRZ8Device::pcGetLockIcon(), nullptr);
    // After the icons were released with the last device, the next one has to create them again.
    auto c = pcNewRZ8(612);
    EXPECT_NE(CRZ8Device::pcGetWarningIcon(), nullptr);
}

TEST(RZ8Records, PresetNameRecordBytes)
{
    RZ8PresetInfo r;
    r.vSetName(std::string(70, 'n')); // cut to 63 characters and a zero
    r.ulRecallFlags = 0x1C3;
    r.ulMemVersion = 1;
    r.ucModuleOrder = {0, 1, 2, 3, 4, 5, 6, 7};
    // Single entries away from the start of their arrays are set, here and in the group flags, so
    // that an array packed at a wrong offset or in a wrong order shows up as a byte out of place.
    r.ucInputMask[2] = 9;
    r.ulFailoverMask = 0x11;
    r.ulRoutingMask = 0x80000001u;
    r.ucSystemGroupInUse[19] = 1;
    r.ucLinkGroupInUse[0] = 1;
    r.szStoreText[0] = 'x';
    r.ulStoreFlags = 0x100;
    const Bytes expected = CLe()
                               .fill(63, 'n')
                               .u8(0)
                               .u32(0x1C3)
                               .i32(1)
                               .u8(0)
                               .u8(1)
                               .u8(2)
                               .u8(3)
                               .u8(4)
                               .u8(5)
                               .u8(6)
                               .u8(7)
                               .zeros(8)
                               .zeros(2)
                               .u8(9)
                               .zeros(5)
                               .zeros(16)
                               .u32(0x11)
                               .u32(0)
                               .u32(0x80000001u)
                               .zeros(19)
                               .u8(1)
                               .u8(1)
                               .zeros(15)
                               .u8('x')
                               .zeros(255)
                               .u32(0x100);
    ASSERT_EQ(expected.size(), 420u);
    // The buffer starts full of 0xEE, so a byte the packing leaves unwritten differs from the
    // expected zeros.
    Bytes got(420, 0xEE);
    r.vPack(got.data());
    EXPECT_EQ(got, expected);

    RZ8PresetInfo back;
    // Unpacking starts from the handwritten bytes and not from the packed result, so an error made
    // alike in both directions cannot cancel itself out.
    back.vUnpack(expected.data());
    EXPECT_EQ(back, r);
    EXPECT_TRUE(back.bIsSystemGroupInUse(19));
    // There are 20 system groups, so 20 is out of range and must give false. In the packed record
    // the very next byte is link group 0, which is 1 here, so a check that ran on past the end
    // would give itself away.
    EXPECT_FALSE(back.bIsSystemGroupInUse(20));
    EXPECT_TRUE(back.bIsLinkGroupInUse(0));
}

TEST(RZ8Records, DeviceInfoBytes)
{
    // The unnamed bytes carry distinct values such as 0xA1, 0xB2 and 0xD3 and not zeros, so that
    // losing or swapping one of them is seen when the block is packed again.
    Bytes block = CLe()
                      .str("GF73 Rack")
                      .zeros(41)
                      .u8(0xA1)
                      .u8(0xA2)
                      .u8(0x00)
                      .u8(0x1C)
                      .u8(0x5A)
                      .u8(1)
                      .u8(2)
                      .u8(3)
                      .u8(0xB1)
                      .u8(0xB2)
                      .u32(3001000)
                      .u32(48000)
                      .u32(0x81)
                      .u8(4)
                      .u8(0x85)
                      .u8(1)
                      .u8(192)
                      .u8(168)
                      .u8(1)
                      .u8(20)
                      .u8(24)
                      .i32(10)
                      .u8(0)
                      .u8(1)
                      .u8(64)
                      .u8(0xC7)
                      .i32(-1)
                      .i32(2)
                      .i32(3)
                      .i32(4)
                      .u8(0x5E)
                      .u8(0xD1)
                      .u8(0xD2)
                      .u8(0xD3);
    ASSERT_EQ(block.size(), 108u);
    CRZ8DeviceInfo c;
    c.vUnpack(block.data());
    EXPECT_EQ(c.strGetName(), "GF73 Rack");
    EXPECT_EQ(c.m_aucMAC, (std::array<uint8_t, 6>{0x00, 0x1C, 0x5A, 1, 2, 3}));
    EXPECT_EQ(c.m_ulFirmwareVersion, 3001000u);
    EXPECT_EQ(c.m_ulSampleRate, 48000u);
    EXPECT_EQ(c.m_ulFlags, 0x81u);
    // The top bit is removed for the preset number, so 0x85 gives 5.
    EXPECT_EQ(c.ulGetActivePreset(), 5u);
    EXPECT_EQ(c.m_aucIPAddress, (std::array<uint8_t, 4>{192, 168, 1, 20}));
    EXPECT_EQ(c.m_ucPrefixLength, 24);
    EXPECT_EQ(c.m_alDeviceValues88[0], -1);
    EXPECT_EQ(c.m_ucDeviceValue104, 0x5E);
    Bytes again(108, 0);
    c.vPack(again.data());
    EXPECT_EQ(again, block); // every byte, padding included, as the unit sent it

    // A new block carries no stray bytes: all zero but the defaults.
    CRZ8DeviceInfo fresh;
    // The 0xEE filling would show through wherever packing skipped a byte, padding included.
    Bytes packed(108, 0xEE);
    fresh.vPack(packed.data());
    const Bytes expectFresh =
        CLe().zeros(64).u32(96000).u32(8).zeros(8).i32(10).u8(0).u8(1).u8(64).u8(0).zeros(16).zeros(4);
    EXPECT_EQ(packed, expectFresh);
}

TEST(RZ8Records, SecuritySettingsBytes)
{
    CSecuritySettings c;
    c.vSetDefaults();
    // Only the five letters are copied. The defaults set before have filled the field with zeros,
    // and these end the name.
    std::memcpy(c.m_sUserProfile[1].chUsername.data(), "admin", 5);
    c.m_sUserProfile[1].ulPIN = 1234;
    c.m_sUserProfile[1].ulPermissionsSystemCanEdit = 0xF0;
    CLe e;
    // Each profile takes 36 bytes: 16 for the name, 4 for the PIN and four permission words. Six
    // of them make 216. In the filled profile the permission to edit the system is the last word,
    // after three zeros.
    for (int i = 0; i < 6; ++i)
    {
        if (i == 1)
            e.str("admin").zeros(11).u32(1234).u32(0).u32(0).u32(0).u32(0xF0);
        else
            e.zeros(16).u32(0xFFFFFFFFu).zeros(16);
    }
    const Bytes expected = e;
    Bytes got(216, 0xEE);
    c.vPack(got.data());
    EXPECT_EQ(got, expected);
    CSecuritySettings back;
    back.vUnpack(expected.data());
    EXPECT_EQ(back, c);
}

} // namespace
