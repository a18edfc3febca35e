// The K37 settings image: defaults of each model, the archive form and the four wire sections, each
// against bytes written out field by field from the object tables (not by the objects' own writers).

#include "K37TestSupport.h"

#include "foundation/XPArchive.h"

#include <functional>

using namespace k37test;

namespace
{

// ---- Object forms, written from the tables ------------------------------------------------------------

void vGainArchive(Bytes& v, const CGainObj& o)
{
    // Each archived object opens with its own version word, 1, ahead of its fields. Words take
    // four bytes and flag bytes one, with no padding, so a gain is 4 * 4 + 2 = 18 bytes.
    vI32(v, 1);
    vI32(v, o.m_lGain);
    vI32(v, o.m_lExtraLevel1);
    vI32(v, o.m_lExtraLevel2);
    vU8(v, o.m_ucFlags);
    vU8(v, o.m_ucLockByte);
}
// A delay takes 3 * 4 + 1 = 13 bytes. The lock byte closes the record, as it does for gains,
// filters and limiters; the dynamic EQ and compressor records carry no lock.
void vDelayArchive(Bytes& v, const CDelayObj& o)
{
    vI32(v, 1);
    vLE32(v, o.m_ulDelay);
    vLE32(v, o.m_ulSecondDelay);
    vU8(v, o.m_ucLockByte);
}
// Gain comes before frequency here, while vBandBlock sends frequency first, so the two forms
// cannot share a writer. The type is a whole word in the archive and a single byte on the wire.
void vFilterArchive(Bytes& v, const CFilterObj& o)
{
    vI32(v, 1);
    vI32(v, o.m_lGain);
    vLE32(v, o.m_ulFrequency);
    vLE32(v, o.m_ulQ);
    vLE32(v, o.m_ulType);
    vU8(v, o.m_ucBypass);
    vU8(v, o.m_ucLockByte);
}
// Eleven words and three flag bytes, 47 in all. The filter fields come first in the order of
// vFilterArchive, then the dynamics. The threshold is stored as the object holds it, with the
// model's offset still in it.
void vDEQArchive(Bytes& v, const CDEQObj& o)
{
    vI32(v, 1);
    vI32(v, o.m_lGain);
    vLE32(v, o.m_ulFrequency);
    vLE32(v, o.m_ulQ);
    vLE32(v, o.m_ulType);
    vI32(v, o.m_lThreshold);
    vLE32(v, o.m_ulRatio);
    vLE32(v, o.m_ulAttack);
    vLE32(v, o.m_ulRelease);
    vI32(v, o.m_lKnee);
    vLE32(v, o.m_ulModeWord);
    vU8(v, o.m_ucEnable);
    vU8(v, o.m_ucFlag2);
    vU8(v, o.m_ucFlag3);
}
// Seven words, 28 bytes. The mode is a whole signed word here; vCompressorBlock narrows it to a
// byte.
void vCompressorArchive(Bytes& v, const CCompressorObj& o)
{
    vI32(v, 1);
    vI32(v, o.m_lThreshold);
    vLE32(v, o.m_ulRatio);
    vLE32(v, o.m_ulAttack);
    vLE32(v, o.m_ulRelease);
    vI32(v, o.m_lKnee);
    vI32(v, o.m_lMode);
}
// Seven words and the lock byte make 29 bytes.
void vLimiterArchive(Bytes& v, const CLimiterObj& o)
{
    vI32(v, 1);
    vI32(v, o.m_lThreshold);
    vLE32(v, o.m_ulAttack);
    vLE32(v, o.m_ulRelease);
    vI32(v, o.m_lClipThreshold);
    vLE32(v, o.m_ulClipRelease);
    vLE32(v, o.m_ulAutomatic);
    vU8(v, o.m_ucLockByte);
}

// The wire form has no version word and is padded to a multiple of four: three levels, two flag
// bytes and two zeros make 16 bytes. The zeros are part of the comparison, so a packer has to
// write them.
void vGainBlock(Bytes& v, const CGainObj& o)
{
    vI32(v, o.m_lGain);
    vI32(v, o.m_lExtraLevel1);
    vI32(v, o.m_lExtraLevel2);
    vU8(v, o.m_ucFlags);
    vU8(v, o.m_ucLockByte);
    vZeros(v, 2);
}
// One PEQ band, 16 bytes. High-pass and low-pass filters are the same object type but use the
// shorter vXoverBlock.
void vBandBlock(Bytes& v, const CFilterObj& o)
{
    vLE32(v, o.m_ulFrequency);
    vI32(v, o.m_lGain);
    vLE32(v, o.m_ulQ);
    vU8(v, static_cast<uint8_t>(o.m_ulType));
    vU8(v, o.m_ucBypass);
    vU8(v, o.m_ucLockByte);
    vZeros(v, 1);
}
// A crossover filter sends neither gain nor Q, which leaves 8 bytes.
void vXoverBlock(Bytes& v, const CFilterObj& o)
{
    vLE32(v, o.m_ulFrequency);
    vU8(v, static_cast<uint8_t>(o.m_ulType));
    vU8(v, o.m_ucBypass);
    vU8(v, o.m_ucLockByte);
    vZeros(v, 1);
}
void vCompressorBlock(Bytes& v, const CCompressorObj& o)
{
    // The wire carries the threshold relative to the model's offset: on model 210 the offset is
    // 2200, so a threshold of 2100 goes out as -100. Attack and release also come ahead of the
    // ratio here, where the archive puts the ratio first.
    vI32(v, o.m_lThreshold - o.lGetThresholdOffset());
    vLE32(v, o.m_ulAttack);
    vLE32(v, o.m_ulRelease);
    vLE32(v, o.m_ulRatio);
    vI32(v, o.m_lKnee);
    vU8(v, static_cast<uint8_t>(o.m_lMode));
    vZeros(v, 3);
}
void vDelayBlock(Bytes& v, const CDelayObj& o)
{
    vLE32(v, o.m_ulDelay);
    vLE32(v, o.m_ulSecondDelay);
    vU8(v, o.m_ucLockByte);
    vZeros(v, 3);
}
void vDEQBlock(Bytes& v, const CDEQObj& o)
{
    // The 44 bytes are a dynamics part of 24, a filter part of 16 and the mode word. m_ucFlag3
    // travels with the dynamics, apart from the other two flags, which sit beside the filter type.
    vI32(v, o.m_lThreshold - o.lGetThresholdOffset());
    vLE32(v, o.m_ulAttack);
    vLE32(v, o.m_ulRelease);
    vLE32(v, o.m_ulRatio);
    vI32(v, o.m_lKnee);
    vU8(v, o.m_ucFlag3);
    vZeros(v, 3);
    vLE32(v, o.m_ulFrequency);
    vI32(v, o.m_lGain);
    vLE32(v, o.m_ulQ);
    vU8(v, static_cast<uint8_t>(o.m_ulType));
    vU8(v, o.m_ucEnable);
    vU8(v, o.m_ucFlag2);
    vZeros(v, 1);
    vLE32(v, o.m_ulModeWord);
}
void vLimiterBlock(Bytes& v, const CLimiterObj& o)
{
    // Only the main threshold is made relative; the clip threshold goes out as it is stored. A new
    // limiter of model 210 holds 1400 with an offset of 1400, so it sends 0.
    vI32(v, o.m_lThreshold - o.lGetThresholdOffset());
    vLE32(v, o.m_ulAttack);
    vLE32(v, o.m_ulRelease);
    vI32(v, o.m_lClipThreshold);
    vLE32(v, o.m_ulClipRelease);
    vLE32(v, o.m_ulAutomatic);
    vU8(v, o.m_ucLockByte);
    vZeros(v, 3);
}

// Valid values that differ from object to object, so that a wrong order shows.
void vSetDistinctValues(CK37ProcObjSet& s)
{
    // Gains run from -5 down to -555 and delays from 7 up to 11007. The flags repeat every four
    // channels, and the gain tells those channels apart.
    for (uint32_t c = 0; c < 12; ++c)
    {
        s.m_cChannelGain[c].m_lGain = -50 * static_cast<int32_t>(c) - 5;
        s.m_cChannelGain[c].m_ucFlags = static_cast<uint8_t>(c & 3);
        s.m_cDelay[c].m_ulDelay = 1000 * c + 7;
    }
    for (uint32_t b = 0; b < 24; ++b)
        s.m_cInputPEQ[b].m_lGain = 10 * static_cast<int32_t>(b) - 120;
    for (uint32_t b = 0; b < 64; ++b)
        s.m_cOutputPEQ[b].m_lGain = 5 * static_cast<int32_t>(b) - 150;
    for (uint32_t i = 0; i < 4; ++i)
    {
        // Thresholds are lowered from their defaults instead of being set to fixed numbers: a
        // threshold above the offset is invalid, and the offset depends on the model.
        s.m_cCompressor[i].m_lThreshold -= 100 * static_cast<int32_t>(i + 1);
        s.m_cInputHighPass[i].m_ulFrequency = 2000 + 100 * i;
    }
    for (uint32_t o = 0; o < 8; ++o)
    {
        s.m_cLimiter[o].m_lThreshold -= 100 * static_cast<int32_t>(o + 1);
        s.m_cOutputHighPass[o].m_ulFrequency = 3000 + 100 * o;
        s.m_cOutputLowPass[o].m_ulFrequency = 1500000 + 1000 * o;
    }
    for (uint32_t d = 0; d < 8; ++d)
        s.m_cInputDynEQ[d].m_lThreshold -= 10 * static_cast<int32_t>(d + 1);
    for (uint32_t d = 0; d < 16; ++d)
        s.m_cOutputDynEQ[d].m_lThreshold -= 20 * static_cast<int32_t>(d + 1);
    // Matrix gain m is input m / 8 into output m % 8. The values run from 0 to -310, so exchanging
    // rows and columns changes the bytes.
    for (uint32_t m = 0; m < 32; ++m)
        s.m_cMatrixGain[m].m_lGain = -10 * static_cast<int32_t>(m);
}

// Expected archive body of a whole image: version word, 12 channels, four inputs, eight outputs.
// With the record sizes above this is 4 + 12 * 31 + 4 * 276 + 8 * 415 = 4800 bytes. lVersion
// changes the first word only; the records after it, lock bytes included, stay the same.
Bytes vecImageArchive(const CK37ProcObjSet& s, int32_t lVersion = 2)
{
    Bytes v;
    vI32(v, lVersion);
    for (uint32_t c = 0; c < 12; ++c)
    {
        vGainArchive(v, s.m_cChannelGain[c]);
        vDelayArchive(v, s.m_cDelay[c]);
    }
    for (uint32_t i = 0; i < 4; ++i)
    {
        for (uint32_t b = 0; b < 6; ++b)
            vFilterArchive(v, s.m_cInputPEQ[i * 6 + b]);
        vFilterArchive(v, s.m_cInputHighPass[i]);
        for (uint32_t b = 0; b < 2; ++b)
            vDEQArchive(v, s.m_cInputDynEQ[i * 2 + b]);
        vCompressorArchive(v, s.m_cCompressor[i]);
    }
    for (uint32_t o = 0; o < 8; ++o)
    {
        for (uint32_t b = 0; b < 8; ++b)
            vFilterArchive(v, s.m_cOutputPEQ[o * 8 + b]);
        vFilterArchive(v, s.m_cOutputHighPass[o]);
        vFilterArchive(v, s.m_cOutputLowPass[o]);
        for (uint32_t b = 0; b < 2; ++b)
            vDEQArchive(v, s.m_cOutputDynEQ[o * 2 + b]);
        vLimiterArchive(v, s.m_cLimiter[o]);
        // The matrix is held by input (k * 8 + o) but archived by output, so each output gathers
        // its four feeds from separate rows. Output 2 (o = 1) writes gains 1, 9, 17 and 25.
        for (uint32_t k = 0; k < 4; ++k)
            vGainArchive(v, s.m_cMatrixGain[k * 8 + o]);
    }
    return v;
}

// Expected wire bytes of one section: 0 holds the four inputs, 1 and 2 the matrix gains and
// filters of outputs 1 to 4 and 5 to 8, and 3 the gain, limiter and delay of the eight outputs.
// Any other number gives empty bytes.
Bytes vecSection(const CK37ProcObjSet& s, int32_t lSection)
{
    Bytes v;
    switch (lSection)
    {
    case 0:
        for (uint32_t i = 0; i < 4; ++i)
        {
            vGainBlock(v, s.m_cChannelGain[i]);
            for (uint32_t b = 0; b < 6; ++b)
                vBandBlock(v, s.m_cInputPEQ[i * 6 + b]);
            vCompressorBlock(v, s.m_cCompressor[i]);
            vDelayBlock(v, s.m_cDelay[i]);
            vXoverBlock(v, s.m_cInputHighPass[i]);
            vDEQBlock(v, s.m_cInputDynEQ[i * 2]);
            vDEQBlock(v, s.m_cInputDynEQ[i * 2 + 1]);
        }
        break;
    case 1:
    case 2:
        // Sections 1 and 2 share one layout and differ only in the outputs they cover. Each output
        // adds 4 * 16 + 8 * 16 + 2 * 8 + 2 * 44 = 296 bytes.
        for (uint32_t o = (lSection == 1 ? 0 : 4); o < (lSection == 1 ? 4u : 8u); ++o)
        {
            for (uint32_t k = 0; k < 4; ++k)
                vGainBlock(v, s.m_cMatrixGain[k * 8 + o]);
            for (uint32_t b = 0; b < 8; ++b)
                vBandBlock(v, s.m_cOutputPEQ[o * 8 + b]);
            vXoverBlock(v, s.m_cOutputHighPass[o]);
            vXoverBlock(v, s.m_cOutputLowPass[o]);
            vDEQBlock(v, s.m_cOutputDynEQ[o * 2]);
            vDEQBlock(v, s.m_cOutputDynEQ[o * 2 + 1]);
        }
        break;
    case 3:
        for (uint32_t o = 0; o < 8; ++o)
        {
            // Channel arrays hold the four inputs first, so output o is channel 4 + o, while
            // limiters are counted by output alone.
            vGainBlock(v, s.m_cChannelGain[4 + o]);
            vLimiterBlock(v, s.m_cLimiter[o]);
            vDelayBlock(v, s.m_cDelay[4 + o]);
        }
        break;
    }
    return v;
}

// Runs the image's own vSerialize, the same call that loads: an archive made without data is
// stored into, one made with data is read from.
Bytes vecStoredImage(CK37ProcObjSet& s)
{
    CXPArchive ar;
    s.vSerialize(ar);
    int32_t n = 0;
    // The call sets n to the stream length and hands over a new array, which is freed here.
    std::unique_ptr<uint8_t[]> p(ar.pchCopyStreamData(n));
    // The first four bytes belong to the archive and not to the image, so they are dropped to
    // leave what vecImageArchive describes.
    return Bytes(p.get() + 4, p.get() + n);
}

// The reverse of vecStoredImage: puts the archive's leading word back, as 2, and lets the image
// read the body. Nothing is returned, so a refused load shows only in an image that has not
// changed.
void vLoadImage(CK37ProcObjSet& s, const Bytes& body)
{
    Bytes data;
    vLE32(data, 2);
    data.insert(data.end(), body.begin(), body.end());
    CXPArchive ar(data.data(), static_cast<int>(data.size()));
    s.vSerialize(ar);
}

std::unique_ptr<CK37Device> pcDevice(int32_t lModel)
{
    return std::make_unique<CK37Device>(nullptr, lModel, 1, CXPString("K37"));
}

} // namespace

// ---- Models and defaults ---------------------------------------------------------------------------------

TEST(K37Models, CountsFollowTheModelTable)
{
    struct Row
    {
        int32_t lModel;
        uint32_t ulOutputs;
        uint32_t ulRate;
    };
    const Row rows[] = {{201, 8, 96000}, {209, 8, 96000}, {204, 8, 96000}, {239, 8, 96000}, {202, 8, 48000},
                        {216, 8, 48000}, {224, 8, 48000}, {206, 6, 48000}, {210, 6, 48000}, {243, 6, 48000}};
    for (const Row& r : rows)
    {
        auto d = pcDevice(r.lModel);
        EXPECT_EQ(d->ulGetNumInputs(), 4u) << r.lModel;
        EXPECT_EQ(d->ulGetNumOutputs(), r.ulOutputs) << r.lModel;
        EXPECT_EQ(d->ulGetNumChannels(), 4u + r.ulOutputs) << r.lModel;
        // The maximum stays at 12 on the six-output models too, since their images keep room for
        // eight outputs.
        EXPECT_EQ(d->ulGetMaxChannels(), 12u) << r.lModel;
        EXPECT_EQ(d->m_sDeviceInfo.m_ulSampleRate, r.ulRate) << r.lModel;
        EXPECT_EQ(d->m_sCurrentMemoryInfo.ulSampleRate, r.ulRate) << r.lModel;
        EXPECT_EQ(d->ulGetDeviceFamily(), 1u);
    }
    // 203 and 212 lie between listed models, so a plain range test on the number would wrongly
    // accept them.
    for (int32_t lOther : {200, 203, 212, 244, 301})
    {
        EXPECT_FALSE(CK37Device::bIsK37Model(lOther)) << lOther;
        EXPECT_EQ(CK37Device::ulGetModelInputs(lOther), 0u);
        EXPECT_EQ(CK37Device::ulGetModelOutputs(lOther), 0u);
    }
}

TEST(K37Models, LetteredModelNamesOutputsWithLettersAndUsesItsOffsets)
{
    auto d = pcDevice(210);
    const K37DeviceMemoryInfo& r = d->m_sCurrentMemoryInfo;
    EXPECT_EQ(r.strGetName().sGetString(), "Current Settings");
    EXPECT_EQ(r.strGetChannelName(0).sGetString(), "Input A");
    EXPECT_EQ(r.strGetChannelName(3).sGetString(), "Input D");
    EXPECT_EQ(r.strGetChannelName(4).sGetString(), "Output A");
    // The model has six outputs, yet its record names eight, so channel 11 has a name as well.
    EXPECT_EQ(r.strGetChannelName(11).sGetString(), "Output H");
    // A preset's record differs from the current one only by its name.
    const K37DeviceMemoryInfo& p12 = d->m_sPresetMemoryInfo[11];
    EXPECT_EQ(p12.strGetName().sGetString(), "Preset 12");
    EXPECT_EQ(p12.strGetChannelName(4).sGetString(), "Output A");
    EXPECT_EQ(p12.ulSampleRate, 48000u);
    // Link bits start again at bit 0 for the outputs: channel 2 is the third input, 1 << 2 = 0x04,
    // and channel 9 the sixth output, 1 << 5 = 0x20.
    EXPECT_EQ(p12.ucLinks[2], 0x04);
    EXPECT_EQ(p12.ucLinks[9], 0x20);
    // Renaming a copy and comparing whole records also covers the fields that are not listed one
    // by one above.
    K37DeviceMemoryInfo cRenamed = p12;
    cRenamed.vSetName(CXPString("Current Settings"));
    EXPECT_TRUE(cRenamed == r);
    // The limiters of this model use 1400 while its compressors and dynamic EQs use 2200, so one
    // offset per model would not be enough.
    for (const CLimiterObj& l : d->m_cCurrentSettings.m_cLimiter)
    {
        EXPECT_EQ(l.lGetThresholdOffset(), 1400);
        EXPECT_EQ(l.m_lThreshold, 1400);
    }
    EXPECT_EQ(d->m_cCurrentSettings.m_cCompressor[0].lGetThresholdOffset(), 2200);
    EXPECT_EQ(d->m_cCurrentSettings.m_cOutputDynEQ[3].lGetThresholdOffset(), 2200);
    EXPECT_EQ(d->m_cCurrentSettings.m_cOutputDynEQ[3].m_lThreshold, 2200);
}

TEST(K37Models, NumberedModelsAndModel216)
{
    auto d = pcDevice(201);
    EXPECT_EQ(d->m_sCurrentMemoryInfo.strGetChannelName(4).sGetString(), "Output 1");
    EXPECT_EQ(d->m_sCurrentMemoryInfo.strGetChannelName(11).sGetString(), "Output 8");
    EXPECT_EQ(d->m_cCurrentSettings.m_cLimiter[0].lGetThresholdOffset(), 2200);
    EXPECT_EQ(d->m_sPresetMemoryInfo[0].strGetName().sGetString(), "Preset 1");
    EXPECT_EQ(d->m_sPresetMemoryInfo[29].strGetName().sGetString(), "Preset 30");

    // Model 216 uses 1000 for limiters, compressors and dynamic EQs alike. The indexes are taken
    // from the middle and end of the arrays, to show that the offset reaches past the first
    // object.
    auto d216 = pcDevice(216);
    const CK37ProcObjSet& s = d216->m_cCurrentSettings;
    EXPECT_EQ(s.m_cLimiter[5].lGetThresholdOffset(), 1000);
    EXPECT_EQ(s.m_cCompressor[2].lGetThresholdOffset(), 1000);
    EXPECT_EQ(s.m_cCompressor[2].m_lThreshold, 1000);
    EXPECT_EQ(s.m_cInputDynEQ[1].lGetThresholdOffset(), 1000);
    EXPECT_EQ(s.m_cOutputDynEQ[15].lGetThresholdOffset(), 1000);
}

TEST(K37Models, PresetImagesAreBuiltWhenFirstUsedAtTheModelDefaults)
{
    for (int32_t lModel : {201, 216, 210})
    {
        auto d = pcDevice(lModel);
        // This has to be read before a preset is indexed, because indexing builds the image.
        EXPECT_EQ(d->m_cPresetSettings.nBuilt(), 0u) << lModel;
        // A preset never used reads as a new image of the same model.
        EXPECT_EQ(vecStoredImage(d->m_cPresetSettings[29]), vecStoredImage(d->m_cCurrentSettings)) << lModel;
        // Only index 29 was touched. The current settings on the other side of the comparison are
        // not part of this count.
        EXPECT_EQ(d->m_cPresetSettings.nBuilt(), 1u) << lModel;
    }

    // The device's archive carries the used presets; the copy read back builds those alone, and a
    // preset that is not used still reads as the defaults there.
    auto source = pcDevice(201);
    // The used flag decides whether a preset is archived; changing its image alone would not put
    // it in the stream.
    source->m_ucPresetUsed[4] = 1;
    source->m_cPresetSettings[4].m_cChannelGain[1].m_lGain = -900;
    CXPArchive out;
    source->vSerialize(out);
    int32_t n = 0;
    std::unique_ptr<uint8_t[]> p(out.pchCopyStreamData(n));
    auto target = pcDevice(201);
    // The whole stream is passed on, leading word included, so nothing has to be put back as in
    // vLoadImage.
    CXPArchive in(p.get(), n);
    target->vSerialize(in);
    ASSERT_TRUE(in.bIsGood());
    // The count must be taken before index 5 is read below, as that read builds a second image.
    EXPECT_EQ(target->m_cPresetSettings.nBuilt(), 1u);
    EXPECT_EQ(target->m_cPresetSettings[4].m_cChannelGain[1].m_lGain, -900);
    // The source's current settings were never changed, so they still stand for the defaults of
    // model 201.
    EXPECT_EQ(vecStoredImage(target->m_cPresetSettings[5]), vecStoredImage(source->m_cCurrentSettings));
}

TEST(K37Models, NewImageRoutesAandCToOddOutputsAndLinksEachChannelAlone)
{
    auto d = pcDevice(201);
    const CK37ProcObjSet& s = d->m_cCurrentSettings;
    for (uint32_t k = 0; k < 4; ++k)
        for (uint32_t o = 0; o < 8; ++o)
        {
            // Outputs 1, 3, 5, 7 are o = 0, 2, 4, 6.
            const bool bFeeds = (k % 2) == (o % 2);
            // Flag bit 0 is clear where the input feeds the output and set where it does not.
            // Input C (k = 2) into output 5 (o = 4) compares 0 with 0, so the bit is clear; input
            // B (k = 1) into the same output compares 1 with 0, so it is set.
            EXPECT_EQ(s.m_cMatrixGain[k * 8 + o].m_ucFlags & 1, bFeeds ? 0 : 1)
                << "input " << k << " output " << o;
        }
    // One bit per channel within its own group: 1 to 8 for the inputs, then from 1 again up to 128
    // for the outputs. A single bit means that the channel is linked to no other.
    const uint8_t links[12] = {1, 2, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128};
    EXPECT_EQ(0, std::memcmp(d->m_sCurrentMemoryInfo.ucLinks, links, 12));
    EXPECT_EQ(s.m_cChannelMeter[7].m_lLevel, -6000);
    EXPECT_EQ(s.m_cCompressorMeter[1].m_lLevel, -6000);
    // The last band of the first input and of the first output: the two sets of bands have
    // different default frequencies.
    EXPECT_EQ(s.m_cInputPEQ[5].m_ulFrequency, 200000u);
    EXPECT_EQ(s.m_cOutputPEQ[7].m_ulFrequency, 800000u);
    EXPECT_EQ(s.m_cChannelGain[0].lGetLayout(), GAIN_LAYOUT_1);
    EXPECT_EQ(s.m_cMatrixGain[31].lGetLayout(), GAIN_LAYOUT_1);
    EXPECT_TRUE(s.bIsValid());
    EXPECT_EQ(d->nGetActivePreset(), -1);
    EXPECT_FALSE(d->bIsLocked());
}

// ---- Archive -------------------------------------------------------------------------------------------

TEST(K37SettingsImage, ArchiveIsVersion2InDeviceOrder)
{
    auto d = pcDevice(201);
    CK37ProcObjSet& s = d->m_cCurrentSettings;
    vSetDistinctValues(s);
    EXPECT_EQ(vecStoredImage(s), vecImageArchive(s));
}

TEST(K37SettingsImage, ArchiveLoadsVersion2AndVersion1ClearsLocks)
{
    auto source = pcDevice(201);
    vSetDistinctValues(source->m_cCurrentSettings);
    // The locks sit on the gain of output 2 (channel 5), on band 2 of output 2 (1 * 8 + 1 = 9) and
    // on the matrix gain of input A into output 4, so both record types and the matrix are
    // covered.
    source->m_cCurrentSettings.m_cChannelGain[5].m_ucLockByte = 0x80;
    source->m_cCurrentSettings.m_cOutputPEQ[9].m_ucLockByte = 0x01;
    source->m_cCurrentSettings.m_cMatrixGain[3].m_ucLockByte = 0x02;

    auto target = pcDevice(201);
    vLoadImage(target->m_cCurrentSettings, vecImageArchive(source->m_cCurrentSettings, 2));
    EXPECT_EQ(vecStoredImage(target->m_cCurrentSettings), vecStoredImage(source->m_cCurrentSettings));
    EXPECT_EQ(target->m_cCurrentSettings.m_cChannelGain[5].m_ucLockByte, 0x80);

    auto older = pcDevice(201);
    // The same records under version word 1. The bytes still hold the locks 0x80, 0x01 and 0x02,
    // so it is the loader that has to clear them while it keeps the other values.
    vLoadImage(older->m_cCurrentSettings, vecImageArchive(source->m_cCurrentSettings, 1));
    EXPECT_EQ(older->m_cCurrentSettings.m_cChannelGain[5].m_lGain,
              source->m_cCurrentSettings.m_cChannelGain[5].m_lGain);
    EXPECT_EQ(older->m_cCurrentSettings.m_cChannelGain[5].m_ucLockByte, 0);
    EXPECT_EQ(older->m_cCurrentSettings.m_cOutputPEQ[9].m_ucLockByte, 0);
    EXPECT_EQ(older->m_cCurrentSettings.m_cMatrixGain[3].m_ucLockByte, 0);
    EXPECT_FALSE(older->m_cCurrentSettings.bHasLockedOutputs());
}

TEST(K37SettingsImage, UnknownVersionAndCutImageKeepTheLastGoodSettings)
{
    auto source = pcDevice(201);
    vSetDistinctValues(source->m_cCurrentSettings);
    const Bytes good = vecImageArchive(source->m_cCurrentSettings);

    Bytes v3 = good;
    // Only the version word is overwritten. The rest stays readable, so the version alone must
    // cause the refusal.
    vPutAt(v3, 0, 3);
    // Half of 4800 bytes ends inside the fifth band of output 3. By then the channels, the inputs
    // and two whole outputs have been read, and none of that may reach the image.
    Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));

    for (const Bytes& body : {v3, cut})
    {
        auto d = pcDevice(201);
        // The settings to keep are the model defaults. They differ from the values in both bodies,
        // so a load applied in part would show.
        const Bytes before = vecStoredImage(d->m_cCurrentSettings);
        vLoadImage(d->m_cCurrentSettings, body);
        EXPECT_EQ(vecStoredImage(d->m_cCurrentSettings), before);
    }
}

TEST(K37SettingsImage, ValidityAndLockedOutputs)
{
    auto d = pcDevice(201);
    CK37ProcObjSet& s = d->m_cCurrentSettings;
    EXPECT_TRUE(s.bIsValid());

    CK37ProcObjSet bad = s;
    bad.m_cInputPEQ[3].m_lGain = 5000;
    EXPECT_FALSE(bad.bIsValid());
    // Copying s afresh before each change makes sure that one value alone decides each answer.
    bad = s;
    // The offset is the highest threshold allowed; this one would be +1 on the wire.
    bad.m_cLimiter[7].m_lThreshold = bad.m_cLimiter[7].lGetThresholdOffset() + 1;
    EXPECT_FALSE(bad.bIsValid());
    bad = s;
    bad.m_cMatrixGain[0].m_lGain = -1000000; // matrix gains are not checked
    EXPECT_TRUE(bad.bIsValid());

    EXPECT_FALSE(s.bHasLockedOutputs());
    struct Case
    {
        const char* pszWhat;
        std::function<void(CK37ProcObjSet&)> fn;
        bool bLocked;
    };
    // Only output objects count. Channels 4 and 11 are the first and last outputs and 63 is the
    // last output band; locks on an input or in the matrix leave the answer false. The bytes 1, 4,
    // 0x80 and 0x81 all count, so the answer does not hang on one particular bit.
    const Case cases[] = {
        {"output gain", [](CK37ProcObjSet& x) { x.m_cChannelGain[4].m_ucLockByte = 1; }, true},
        {"output delay", [](CK37ProcObjSet& x) { x.m_cDelay[11].m_ucLockByte = 0x80; }, true},
        {"output PEQ", [](CK37ProcObjSet& x) { x.m_cOutputPEQ[63].m_ucLockByte = 4; }, true},
        {"output high-pass", [](CK37ProcObjSet& x) { x.m_cOutputHighPass[2].m_ucLockByte = 1; }, true},
        {"output low-pass", [](CK37ProcObjSet& x) { x.m_cOutputLowPass[2].m_ucLockByte = 1; }, true},
        {"limiter", [](CK37ProcObjSet& x) { x.m_cLimiter[0].m_ucLockByte = 0x81; }, true},
        {"input gain", [](CK37ProcObjSet& x) { x.m_cChannelGain[0].m_ucLockByte = 1; }, false},
        {"input PEQ", [](CK37ProcObjSet& x) { x.m_cInputPEQ[0].m_ucLockByte = 1; }, false},
        {"matrix", [](CK37ProcObjSet& x) { x.m_cMatrixGain[9].m_ucLockByte = 1; }, false},
    };
    for (const Case& c : cases)
    {
        CK37ProcObjSet x = s;
        c.fn(x);
        EXPECT_EQ(x.bHasLockedOutputs(), c.bLocked) << c.pszWhat;
        x.vClearLockFlags();
        EXPECT_FALSE(x.bHasLockedOutputs()) << c.pszWhat;
    }
}

// ---- Sections ------------------------------------------------------------------------------------------

TEST(K37Sections, PackedSectionsMatchTheDeviceLayout)
{
    auto d = pcDevice(210); // a 6-output model still packs 8 outputs
    vSetDistinctValues(d->m_cCurrentSettings);
    // Section 0 has 16 + 6 * 16 + 24 + 12 + 8 + 2 * 44 = 244 bytes per input, 976 for four.
    // Sections 1 and 2 have 4 * 296 = 1184, and section 3 has 16 + 28 + 12 = 56 bytes per output,
    // 448 for eight.
    const uint32_t sizes[4] = {976, 1184, 1184, 448};
    for (int32_t lSection = 0; lSection < 4; ++lSection)
    {
        const Bytes expected = vecSection(d->m_cCurrentSettings, lSection);
        ASSERT_EQ(expected.size(), sizes[lSection]);
        // The buffer is larger than any section and filled with 0xCC, so padding left unwritten
        // differs from the expected zeros.
        Bytes out(1500, 0xCC);
        EXPECT_EQ(d->m_cCurrentSettings.ulPackSection(lSection, out.data(), out.size()), sizes[lSection]);
        out.resize(sizes[lSection]);
        EXPECT_EQ(out, expected) << "section " << lSection;
    }
    // 100 bytes cannot hold the 976 of section 0, and there is no section 4. Both calls answer 0
    // bytes.
    Bytes small(100);
    EXPECT_EQ(d->m_cCurrentSettings.ulPackSection(0, small.data(), small.size()), 0u);
    EXPECT_EQ(d->m_cCurrentSettings.ulPackSection(4, small.data(), small.size()), 0u);
}

TEST(K37Sections, UnpackRoundTripsAndRefusesShortOrOutOfRangeData)
{
    auto source = pcDevice(201);
    vSetDistinctValues(source->m_cCurrentSettings);
    // The lock byte is part of the section, so unpacking has to carry it over like the other
    // fields.
    source->m_cCurrentSettings.m_cLimiter[2].m_ucLockByte = 0x81;

    auto target = pcDevice(201);
    for (int32_t lSection = 0; lSection < 4; ++lSection)
    {
        const Bytes data = vecSection(source->m_cCurrentSettings, lSection);
        // A preset image works as a target just as the current one does. The four sections
        // together hold every value in which source and target differ.
        EXPECT_TRUE(target->m_cPresetSettings[4].bUnpackSection(lSection, data.data(), data.size()));
    }
    EXPECT_EQ(vecStoredImage(target->m_cPresetSettings[4]), vecStoredImage(source->m_cCurrentSettings));

    // One byte short, or a PEQ gain far out of range: refused, nothing changes.
    auto other = pcDevice(201);
    const Bytes before = vecStoredImage(other->m_cCurrentSettings);
    Bytes data = vecSection(source->m_cCurrentSettings, 1);
    EXPECT_FALSE(other->m_cCurrentSettings.bUnpackSection(1, data.data(), data.size() - 1));
    // The data is whole here; only the section number is unknown.
    EXPECT_FALSE(other->m_cCurrentSettings.bUnpackSection(7, data.data(), data.size()));
    // A bad value early in a section, and one in its last object, after every other object read well.
    const struct
    {
        int32_t lSection;
        // Byte offset into the section: 64 + 4 passes the four matrix gains of output 1 and the
        // frequency of its first band, and 7 * 56 passes seven whole outputs of section 3.
        size_t nOffset;
        uint32_t ulWord;
    } aBad[] = {
        {1, 64 + 4, static_cast<uint32_t>(-30000)}, // gain of output 1, band 1
        {3, 7 * 56, 0x7FFFFFFFu},                   // channel gain of output 8
    };
    for (const auto& bad : aBad)
    {
        // The bytes are built anew for each row, but both rows use the same receiving image, so a
        // value let in by the first would also show in the second.
        Bytes vecBad = vecSection(source->m_cCurrentSettings, bad.lSection);
        vPutAt(vecBad, bad.nOffset, bad.ulWord);
        EXPECT_FALSE(other->m_cCurrentSettings.bUnpackSection(bad.lSection, vecBad.data(), vecBad.size()))
            << "section " << bad.lSection << " offset " << bad.nOffset;
        EXPECT_EQ(vecStoredImage(other->m_cCurrentSettings), before)
            << "section " << bad.lSection << " offset " << bad.nOffset;
    }
}

// A unit's preset section (reply to 120) whose matrix gain no gain holds is refused whole, as a section
// with any other object out of range is: the preset keeps its values, and the unit's own recall of it
// (115) leaves the current settings in range. A matrix gain in range lands.
TEST(K37Sections, APresetSectionWithAMatrixGainOutOfRangeIsRefusedAndItsRecallStaysInRange)
{
    auto source = pcDevice(201);
    vSetDistinctValues(source->m_cCurrentSettings);
    // Section 1: per output 296 bytes, the matrix gains (16 bytes each) first: level, two extra
    // levels, flags byte.
    const struct
    {
        const char* pszWhat;
        // Offsets are output * 296 + input * 16, plus 12 for the flags byte: input A into output 4
        // has its flags at 3 * 296 + 12 = 900, and input B into output 2 has its level at 296 + 16
        // = 312.
        size_t nOffset;
        // A whole word is written, so at the flags offset it also covers the lock byte and the two
        // padding bytes.
        uint32_t ulWord;
        // The last two level cases mark the edge of the range: -10001 is refused and -10000 is
        // taken.
        bool bTaken;
    } aCases[] = {
        {"level of input A into output 1 far above the range", 0, 0x7FFFFFFFu, false},
        {"level of input D into output 1 just below the range", 3 * 16, static_cast<uint32_t>(-10001), false},
        {"flags byte of input A into output 4 past the three flags", 3 * 296 + 12, 4u, false},
        {"level of input B into output 2 at the floor", 296 + 16, static_cast<uint32_t>(-10000), true},
    };
    for (const auto& c : aCases)
    {
        auto d = pcDevice(201);
        d->m_ucPresetUsed[1] = 1;
        const Bytes before = vecStoredImage(d->m_cPresetSettings[1]);
        Bytes reply;
        // The reply opens with preset, section and data length. Presets count from zero here, so 1
        // means m_cPresetSettings[1]; messages 125 and 126 use 0 for the current settings and
        // count presets from 1.
        vI32(reply, 1); // preset 2
        vI32(reply, 1); // section 1
        vI32(reply, 1184);
        Bytes data = vecSection(source->m_cCurrentSettings, 1);
        vPutAt(data, c.nOffset, c.ulWord);
        reply.insert(reply.end(), data.begin(), data.end());
        d->vHandleDeviceMessage(120, static_cast<uint32_t>(reply.size()), reply.data());
        // A section that is taken changes the image whatever the patched gain holds, since it also
        // brings the distinct values of the source.
        EXPECT_EQ(vecStoredImage(d->m_cPresetSettings[1]) == before, !c.bTaken) << c.pszWhat;

        // The recall names the same preset, again counted from zero.
        d->vHandleDeviceMessage(115, 4, vecWord(1).data());
        // Each gain is asked on its own, because bIsValid of a whole image does not look at the
        // matrix gains.
        for (uint32_t k = 0; k < 32; ++k)
            EXPECT_TRUE(d->m_cCurrentSettings.m_cMatrixGain[k].bIsValid()) << c.pszWhat << ", gain " << k;
        if (c.bTaken)
        {
            // Finding the floor value at input B, output 2 shows that the recall really brought
            // the preset over.
            EXPECT_EQ(d->m_cCurrentSettings.m_cMatrixGain[1 * 8 + 1].m_lGain, -10000) << c.pszWhat;
        }
    }
}
