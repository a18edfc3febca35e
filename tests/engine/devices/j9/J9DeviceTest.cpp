// The J9 device: its models and counts, the defaults of a new device, firmware lines, the shared
// icon, registration, and its part of the system file.

#include "J9TestSupport.h"

#include "core/DeviceFamilyRegistry.h"
#include "core/DeviceTypeTable.h"
#include "devices/j9/J9Family.h"
#include "graphics/XPImage.h"

using namespace j9test;

TEST(J9Models, CountsAndLimitsByTypeCode)
{
    // One model's expected figures: its type code, its outputs, and the highest limiter and
    // compressor thresholds. Inputs have no column because all the listed models have two.
    struct Row
    {
        int32_t lModel;
        uint32_t ulOutputs;
        int32_t nLimiter, nCompressor;
    };
    // Outputs and ceilings vary separately: 223 and 229 have four outputs like 226 but lower
    // ceilings, while 226 shares its ceilings with the two-output 219. One cannot be worked out
    // from the other.
    const Row rows[] = {{203, 2, 1400, 2200}, {205, 2, 1400, 2200}, {208, 2, 1400, 2200},
                        {219, 2, 1400, 2200}, {223, 4, 1200, 1200}, {229, 4, 1200, 1200},
                        {226, 4, 1400, 2200}, {227, 4, 1400, 2200}, {234, 4, 1400, 2200},
                        {238, 4, 1400, 2200}};
    for (const Row& r : rows)
    {
        CJ9Device d(nullptr, r.lModel, 1, CXPString("d"));
        EXPECT_EQ(d.ulGetNumInputs(), 2u) << r.lModel;
        EXPECT_EQ(d.ulGetNumOutputs(), r.ulOutputs) << r.lModel;
        // Channels in use are inputs plus outputs, so 219 gives 2 + 2 = 4 and 226 gives 2 + 4 = 6.
        // The maximum below stays 8 whatever the model.
        EXPECT_EQ(d.ulGetNumChannels(), 2 + r.ulOutputs) << r.lModel;
        EXPECT_EQ(d.ulGetMaxChannels(), 8u);
        EXPECT_EQ(d.nGetMaxLimiterThreshold(), r.nLimiter) << r.lModel;
        EXPECT_EQ(d.nGetMaxCompressorThreshold(), r.nCompressor) << r.lModel;
        EXPECT_EQ(d.ulGetDeviceFamily(), 3u);
    }
    // A type code outside the family still constructs, but with no channels and a zero limiter
    // ceiling instead of some model's defaults.
    CJ9Device other(nullptr, 201, 1, CXPString("d"));
    EXPECT_EQ(other.ulGetNumChannels(), 0u);
    EXPECT_EQ(other.nGetMaxLimiterThreshold(), 0);
}

TEST(J9Models, TableRowsAndTheClassAgree)
{
    // The sweep takes in codes the table lacks, where the lookup gives null and the class must say
    // no too. A model added to only one of the two places fails here with its code.
    for (int32_t lModel = 0; lModel < 1000; ++lModel)
    {
        const CDeviceTypeInfo* p = CDeviceTypeTable::pcFind(lModel);
        EXPECT_EQ(CJ9Device::bIsJ9Model(lModel), p && p->eFamily == DEVICE_FAMILY_J9) << lModel;
    }
}

TEST(J9Models, RegisteredCreatorMakesJ9Devices)
{
    // The registry outlives this test, so the family is registered here and taken out again at the
    // end; otherwise later tests in the same process would find it.
    vRegisterJ9Family();
    std::unique_ptr<CDevice> d(CDeviceFamilyRegistry::pcCreate(nullptr, 226, 12, CXPString("Sub")));
    ASSERT_TRUE(d);
    EXPECT_NE(dynamic_cast<CJ9Device*>(d.get()), nullptr);
    EXPECT_EQ(d->ulGetNumOutputs(), 4u);
    // Called directly, the creator refuses a code that is no J9 model with null, unlike the
    // constructor, which accepts one and reports zero counts.
    EXPECT_EQ(pcCreateJ9Device(nullptr, 214, 13, CXPString("x")), nullptr);
    vUnregisterDeviceFamily(DEVICE_FAMILY_J9);
}

TEST(J9NewDevice, NamesLinksAndPresets)
{
    CJ9Device d(nullptr, 219, 1, CXPString("d"));
    // Slots 0 to 3 are the input side and 4 to 7 the output side. Names from slot 2 on are the
    // slot number less 3, so slot 2 reads "Output -1" and the first real output, slot 4, reads
    // "Output 1".
    const char* apszNames[8] = {"Input A",  "Input B",  "Output -1", "Output 0",
                                "Output 1", "Output 2", "Output 3",  "Output 4"};
    for (uint32_t s = 0; s < 8; ++s)
    {
        EXPECT_EQ(d.m_sCurrentMemoryInfo.strGetChannelName(s).sGetString(), apszNames[s]) << s;
        // Each slot starts linked only to itself, with masks counted within its group of four:
        // slot 1 and slot 5 both hold 0x02.
        EXPECT_EQ(d.m_sCurrentMemoryInfo.ucGetLink(s), 1u << (s % 4)) << s;
    }
    // There are eight named slots, so asking for slot 9 yields an empty name.
    EXPECT_EQ(d.m_sCurrentMemoryInfo.strGetChannelName(9).sGetString(), "");
    EXPECT_EQ(d.m_sCurrentMemoryInfo.strGetName().sGetString(), "Current Settings");
    EXPECT_EQ(d.m_sCurrentMemoryInfo.ulGetSampleRate(), 96000u);
    // 0xFF stands for no active preset, while the selection in the list starts at the first one.
    EXPECT_EQ(d.m_sDeviceInfo.ucGetActivePreset(), 0xFF);
    EXPECT_EQ(d.m_nSelectedPreset, 0);
    EXPECT_FALSE(d.bIsPresetUsed(25));
    // Preset records go on past the 25 the unit has; index 25 has a default name, numbered from
    // one.
    EXPECT_EQ(d.m_sPresetMemoryInfo[25].strGetName().sGetString(), "Preset 26");
    EXPECT_EQ(d.m_sPresetMemoryInfo[0].strGetChannelName(4).sGetString(), "Output 1");
    EXPECT_TRUE(d.m_cCurrentSettings.bIsValid());
    EXPECT_TRUE(d.m_cPresetSettings[24].bIsValid());
    EXPECT_EQ(d.m_cCurrentSettings.m_cChannelMeter[7].m_lLevel, -6000);
    EXPECT_EQ(d.m_cCurrentSettings.m_cInputPEQ[0][5].m_ulFrequency, 200000u);
    EXPECT_EQ(d.m_cCurrentSettings.m_cOutputPEQ[3][7].m_ulFrequency, 800000u);
}

TEST_F(J9CoreFixture, FirmwareUpdateByTheModelsLine)
{
    // Entry 5 of the core's firmware lines serves model 219; the device looks up both version and
    // path there by its model.
    m_pcCore->m_cLatestFirmware[5].ulVersion = 1000200;
    m_pcCore->m_cLatestFirmware[5].strPath = L"/fw/J9-219.bin";
    auto d = pcMake(219);
    EXPECT_EQ(d->ulGetLatestFirmwareVersion(), 1000200u);
    EXPECT_EQ(d->strGetLatestFirmwarePath(), L"/fw/J9-219.bin");
    EXPECT_FALSE(d->bIsFirmwareUpdateAvailable()); // version 0: not reported yet
    d->m_sDeviceInfo.vSetFirmwareVersion(1000100);
    EXPECT_TRUE(d->bIsFirmwareUpdateAvailable());
    // Marks the unit as current by taking over the line's version, 1000200, which ends the offer
    // without a new information reply.
    d->vSetFirmwareUpdated();
    EXPECT_EQ(d->ulGetFirmwareVersion(), 1000200u);
    EXPECT_FALSE(d->bIsFirmwareUpdateAvailable());

    auto e = pcMake(223); // line 6, empty
    e->m_sDeviceInfo.vSetFirmwareVersion(1000100);
    EXPECT_FALSE(e->bIsFirmwareUpdateAvailable());
}

TEST(J9NewDevice, SharedIconLivesWhileAnyDeviceDoes)
{
    // The icon is shared by all J9 devices, so this holds only if no device from another test is
    // still alive.
    EXPECT_EQ(CJ9Device::pcGetWarningIcon(), nullptr);
    auto a = std::make_unique<CJ9Device>(nullptr, 205, 1, CXPString("a"));
    ASSERT_NE(CJ9Device::pcGetWarningIcon(), nullptr);
    EXPECT_EQ(CJ9Device::pcGetWarningIcon()->m_strName, "WarningIconSVG");
    EXPECT_EQ(a->m_pcLogo->m_strName, "BraskNineLogoRackSVG");
    auto b = std::make_unique<CJ9Device>(nullptr, 208, 2, CXPString("b"));
    EXPECT_EQ(b->m_pcLogo->m_strName, "QVLLogoRackSVG");
    // The device that brought the icon into being goes first; the icon must stay for the one still
    // using it.
    a.reset();
    EXPECT_NE(CJ9Device::pcGetWarningIcon(), nullptr);
    b.reset();
    EXPECT_EQ(CJ9Device::pcGetWarningIcon(), nullptr);
}

// ---- System file ------------------------------------------------------------------------------------

namespace
{

// Offset of the J9 part in a stored device: the base record (int32 1, name, int32 model).
size_t nBaseRecordSize(const CJ9Device& d)
{
    // The name is stored as a four-byte length and then its characters, so "Main" gives 4 + 4 + 4
    // + 4 = 16.
    return 4 + 4 + d.m_strName.m_strString.size() + 4;
}

} // namespace

TEST(J9SystemFile, UsedPresetsAreCountedAndNamedBySlot)
{
    CJ9Device d(nullptr, 226, 1, CXPString("Main"));
    // These are slot indexes from zero: 1 and 6 are presets 2 and 7.
    d.m_ucPresetUsed[1] = 1;
    d.m_ucPresetUsed[6] = 1;
    d.m_ucPresetUsed[30] = 1; // beyond the unit's 25: never stored
    d.m_sPresetMemoryInfo[6].vSetName(CXPString("Evening"));
    d.m_cPresetSettings[6].m_cChannelGain[4].m_lGain = -700;
    const Bytes stored = vecStored(d);

    // int32 1, device information (4 + 50 + 32), image, memory record (4 + 168), count.
    const size_t nImage = nImageArchiveSize();
    size_t n = nBaseRecordSize(d);
    EXPECT_EQ(ulAt(stored.data(), n), 1u);
    // For "Main" the count lies at 16 + 4 + 86 + 172 = 278 plus the image size.
    n += 4 + 86 + nImage + 172;
    ASSERT_LT(n + 4, stored.size());
    // Two, although three flags are set: the count must leave out slot 30, or a reader would
    // expect an entry that is not there.
    EXPECT_EQ(ulAt(stored.data(), n), 2u);
    EXPECT_EQ(ulAt(stored.data(), n + 4), 1u);
    // An entry is its slot index, record and image. The second begins 4 + 172 + image size after
    // the first, which follows the count.
    EXPECT_EQ(ulAt(stored.data(), n + 8 + 172 + nImage), 6u);
    EXPECT_EQ(stored.size(), n + 4 + 2 * (4 + 172 + nImage));

    CJ9Device e(nullptr, 226, 2, CXPString(""));
    CLoadArchive load(stored);
    e.vSerialize(load.ar());
    ASSERT_TRUE(load.ar().bIsGood());
    // Entries go back to the slots they name, not to the first free ones, so slot 2 stays unused.
    EXPECT_TRUE(e.bIsPresetUsed(1));
    EXPECT_TRUE(e.bIsPresetUsed(6));
    EXPECT_FALSE(e.bIsPresetUsed(2));
    EXPECT_EQ(e.m_sPresetMemoryInfo[6].strGetName().sGetString(), "Evening");
    EXPECT_EQ(e.m_cPresetSettings[6].m_cChannelGain[4].m_lGain, -700);
    CXPString strError;
    EXPECT_TRUE(e.bValidateLoadedSettings(strError));
}

TEST(J9SystemFile, PresetSlotOutsideTheUnitsStopsTheLoad)
{
    // A slot index of 30 (or a negative one, or a count above 25) in a file would index past the
    // unit's presets: the device's load stops and says so.
    CJ9Device d(nullptr, 219, 1, CXPString("Main"));
    d.m_ucPresetUsed[3] = 1;
    const Bytes stored = vecStored(d);
    const size_t nCount = nBaseRecordSize(d) + 4 + 86 + nImageArchiveSize() + 172;
    struct Case
    {
        size_t nOffset;
        uint32_t ulValue;
    };
    // The first slot index directly follows the count. 0xFFFFFFFF is -1 when read as signed, which
    // a check of the upper bound alone would let through; 26 is the first count too large.
    for (const Case& c : {Case{nCount + 4, 30u}, Case{nCount + 4, 0xFFFFFFFFu}, Case{nCount, 26u}})
    {
        Bytes bad = stored;
        vPutAt(bad, c.nOffset, c.ulValue);
        CJ9Device e(nullptr, 219, 2, CXPString(""));
        CLoadArchive load(bad);
        e.vSerialize(load.ar());
        EXPECT_FALSE(load.ar().bIsGood());
        CXPString strError;
        // A stopped load must also fail validation, with a message naming the device's family.
        EXPECT_FALSE(e.bValidateLoadedSettings(strError));
        EXPECT_NE(strError.sGetString().find("J9"), std::string::npos);
    }
}

TEST(J9SystemFile, InvalidPresetNamesItsNumber)
{
    CJ9Device d(nullptr, 219, 1, CXPString("d"));
    d.m_ucPresetUsed[2] = 1;
    // One filter value out of range in a used preset is enough to refuse the settings.
    d.m_cPresetSettings[2].m_cOutputPEQ[1][3].m_ulQ = 0xFFFFFF;
    CXPString strError;
    EXPECT_FALSE(d.bValidateLoadedSettings(strError));
    // The message counts presets from one, so slot 2 is reported as 3.
    EXPECT_EQ(strError.sGetString(), "Error Loading J9 Device Preset Settings. Preset: 3\n");

    CJ9Device e(nullptr, 219, 1, CXPString("d"));
    // A second device with no preset changed, so the error can only come from its current
    // settings, whose message carries no number.
    e.m_cCurrentSettings.m_cInputHighPass[3].m_ulFrequency = 1;
    CXPString strCurrent;
    EXPECT_FALSE(e.bValidateLoadedSettings(strCurrent));
    EXPECT_EQ(strCurrent.sGetString(), "Error Loading J9 Device Current Settings. \n");
}
