// The RZ8 settings image: defaults, the archive forms of its records against bytes written out by
// hand, bad archives refused whole, copies with their limits, and presets built on first use.

#include "devices/rz8/RZ8ChannelSet.h"
#include "devices/rz8/RZ8SettingsImage.h"

#include "RZ8TestBytes.h"

#include <memory>

namespace
{
using namespace rz8bytes;

// Loads a record; returns whether the archive stayed good.
template <class T> bool bLoadRecord(T& c, const Bytes& record)
{
    // The word 2 goes ahead of the record, as it does in the hand-built blob of the limits test
    // below. The blob is declared before the archive that reads from it, so it outlives it.
    Bytes blob = CLe().i32(2).raw(record);
    CXPArchive ar(blob.data(), int(blob.size()));
    c.vSerialize(ar);
    // vSerialize reports a refused record only through the archive's state, so callers must look
    // at this result before they trust any loaded value.
    return ar.bIsGood();
}

// Takes a non-const reference because the same vSerialize both loads and stores. The result is
// compared directly with record bytes, without the leading word that bLoadRecord adds.
template <class T> Bytes vecStored(T& c)
{
    return vecArchive([&](CXPArchive& ar) { c.vSerialize(ar); });
}

Bytes defaultLimitsRecord()
{
    return limitsRecord();
}

TEST(RZ8ChannelSet, DefaultsAfterConstruction)
{
    auto pcSet = std::make_unique<CRZ8ChannelSet>();
    for (const CRZ8InputChannel& c : pcSet->m_acInputs)
    {
        EXPECT_EQ(c.m_cGain.lGetLayout(), GAIN_LAYOUT_2);
        // The layout belongs to each gain object by itself, so the source gains are checked as
        // well as the channel's own gain.
        for (const CGainObj& g : c.m_acSourceGains)
            EXPECT_EQ(g.lGetLayout(), GAIN_LAYOUT_2);
        EXPECT_EQ(c.m_cCompressor.m_lKnee, 400);
        EXPECT_EQ(c.m_acDynEQ[2].m_lGain, 1200);
        // Band 49 is the last of the pool of 50, so this also shows that construction reaches the
        // end. A free band carries index 255, where a used one has its real position.
        EXPECT_TRUE(c.m_acBands[49].bIsFree());
        EXPECT_EQ(c.m_acBands[49].ucGetBandIndex(), 255);
    }
    for (const CRZ8OutputChannel& c : pcSet->m_acOutputs)
    {
        EXPECT_EQ(c.m_cGain.lGetLayout(), GAIN_LAYOUT_2);
        EXPECT_EQ(c.m_acSourceGains[3].lGetLayout(), GAIN_LAYOUT_2);
        EXPECT_EQ(c.m_cLimiter.m_ulCrossover, 200000u);
        EXPECT_EQ(c.m_cFIR.m_ulSampleRate, 96000u);
    }
    // The layout-2 gain message has its 5-byte form behind the selector word.
    auto m = pcSet->m_acOutputs[0].m_cGain.pcSetParameter(cLevel(cRef(8, 0, 0), -600), true);
    // The message is dereferenced below, so the test has to stop here when none was made.
    ASSERT_TRUE(m);
    // The remainder leaves out any leading part that is a multiple of 8 bytes: a payload of 5 and
    // one of 8 + 5 = 13 both give 5.
    EXPECT_EQ(vecPayload(*m).size() % 8, 5u);

    CRZ8ChannelLimits l;
    EXPECT_EQ(vecStored(l), defaultLimitsRecord());
    EXPECT_EQ(l.m_cLimiterLimit.lBand1ThresholdMin, -3000);
}

TEST(RZ8ChannelSet, OutputDefaultsRoutingAndFailoverSources)
{
    CRZ8OutputChannel o;
    // Giving a band a group takes it out of the free state. This and the next three values are
    // dirtied first, so the checks below show that vSetDefaults resets them and does not merely
    // leave fresh values alone.
    o.m_acBands[4].vSetGroupId(FILTER_GROUP_CHANNEL);
    o.m_cFIR.m_lTaps = 9;
    o.m_cGain.m_ucLockByte = 0x80;
    o.m_cDelay.m_ulDelay = 500;
    o.vSetDefaults();
    EXPECT_TRUE(o.m_acBands[4].bIsFree());
    EXPECT_EQ(o.m_cHighPass.m_ulType, 108u);
    // Frequencies are in hundredths of a hertz: 1000 is 10 Hz, and the low pass's 2000000 is 20
    // kHz. The high pass starts active and the low pass bypassed.
    EXPECT_EQ(o.m_cHighPass.m_ulFrequency, 1000u);
    EXPECT_EQ(o.m_cHighPass.m_ucBypass, 0);
    EXPECT_EQ(o.m_cLowPass.m_ulType, 208u);
    EXPECT_EQ(o.m_cLowPass.m_ulFrequency, 2000000u);
    EXPECT_EQ(o.m_cLowPass.m_ucBypass, 1);
    EXPECT_EQ(o.m_cFIR.m_lTaps, 0);
    EXPECT_EQ(o.m_cGain.m_ucLockByte, 0);
    EXPECT_EQ(o.m_cGain.lGetLayout(), GAIN_LAYOUT_2);
    EXPECT_EQ(o.m_cDelay.m_ulDelay, 0u);
    EXPECT_EQ(o.m_cMeter.m_lLevel, -6000);

    CRZ8OutputRouting r;
    // Entry 30 is 16 + 14, in the second half of the network block, whose default is source 0 of
    // type 0. Old values there must be wiped, not skipped.
    r.m_acEntries[30].m_ulSource = 4;
    r.m_acEntries[30].m_ucEnable = 3;
    r.vSetDefaults();
    CLe expect;
    expect.i32(1);
    for (uint32_t n = 0; n < 8; ++n) // analogue
        expect.raw(source(n, 6));
    for (uint32_t n = 0; n < 8; ++n) // AES
        expect.raw(source(n, 6));
    for (uint32_t n = 0; n < 16; ++n) // network: the second eight carry nothing
        expect.raw(n < 8 ? source(n, 6) : source(0, 0));
    EXPECT_EQ(vecStored(r), Bytes(expect));
    CRZ8OutputRouting back;
    EXPECT_TRUE(bLoadRecord(back, expect));
    // The network block starts at entry 16, so 16 + 7 is the last network entry that has a default
    // source.
    EXPECT_EQ(back.m_acEntries[16 + 7].m_ulSource, 7u);
    EXPECT_EQ(back.m_acEntries[16 + 7].ucGetType(), 6);

    CRZ8FailoverChannel f;
    // The state is set before the defaults and must come through them: the middle source is stored
    // with 12 in the low word of its 8-byte state. The three sources share number 5, and their
    // type bytes run 3, 2, 1.
    f.m_acSources[1].m_llState = 12;
    f.vSetDefaultSources(5);
    EXPECT_EQ(vecStored(f), Bytes(CLe()
                                      .i32(1)
                                      .raw(CLe().i32(1).i32(5).u8(3).u32(0).u32(0))
                                      .raw(CLe().i32(1).i32(5).u8(2).u32(12).u32(0))
                                      .raw(CLe().i32(1).i32(5).u8(1).u32(0).u32(0))));
    // The stored form above has no byte for this flag, so clearing it can be checked only on the
    // object.
    f.m_acSources[0].m_ucFlag = 1;
    f.vClear();
    EXPECT_EQ(f.m_acSources[0].m_ucFlag, 0);
    EXPECT_EQ(f.m_acSources[0].m_lSource, 0);
    EXPECT_EQ(f.m_acSources[2].m_ucSourceType, 0);
    EXPECT_EQ(f.m_acSources[1].m_llState, 12); // the state stays
}

TEST(RZ8ChannelSet, InputArchiveListsOnlyUsedBands)
{
    CRZ8InputChannel c;
    // Pool slot and band index are separate: slot 7 holds band 0 of the channel group and slot 30
    // holds band 2 of group 4. The record lists the slot first and keeps group and index inside
    // the band.
    c.m_acBands[7].vSetGroupId(FILTER_GROUP_CHANNEL);
    c.m_acBands[7].vSetBandIndex(0);
    // Only this band is switched on. The band in slot 30 keeps its initial bypass, so the two band
    // records differ in that byte.
    c.m_acBands[7].m_ucBypass = 0;
    c.m_acBands[30].vSetGroupId(4);
    c.m_acBands[30].vSetBandIndex(2);
    c.m_cGain.m_lGain = -450;
    c.m_cInputInfo.m_lFlags = 1;
    c.m_cInputInfo.vSetName("Choir");
    // Version 3, then the count of used bands, then a slot number ahead of each band. The other 48
    // slots leave no trace in the record.
    const Bytes record = CLe()
                             .i32(3)
                             .i32(2)
                             .i32(7)
                             .raw(band(0, 100000, 300, 0, 0, -2, 0))
                             .i32(30)
                             .raw(band(0, 100000, 300, 0, 1, 4, 2))
                             .raw(inputTail(-450))
                             .raw(inputInfo(0, 0, 1, "Choir"));
    EXPECT_EQ(vecStored(c), record);

    CRZ8InputChannel back;
    // Loading lays the listed bands over the object instead of clearing the pool first, so a band
    // in use before the load is still in use after it.
    back.m_acBands[9].vSetGroupId(FILTER_GROUP_CHANNEL); // not listed: keeps its values
    ASSERT_TRUE(bLoadRecord(back, record));
    EXPECT_EQ(back.m_acBands[7].lGetGroupId(), FILTER_GROUP_CHANNEL);
    EXPECT_EQ(back.m_acBands[30].lGetGroupId(), 4);
    EXPECT_EQ(back.m_acBands[9].lGetGroupId(), FILTER_GROUP_CHANNEL);
    EXPECT_EQ(back.m_cGain.m_lGain, -450);
    EXPECT_EQ(back.m_cInputInfo.strGetName(), "Choir");

    // Count 0 leaves every band as it was; version 2 leaves the input information as it was.
    CRZ8InputChannel v2;
    v2.m_acBands[3].vSetGroupId(FILTER_GROUP_CHANNEL);
    v2.m_cInputInfo.vSetName("Keep");
    v2.m_cInputInfo.m_lX = 9;
    // A version 2 record ends after the tail. Trying to read input information from it would run
    // past the end and fail the archive.
    ASSERT_TRUE(bLoadRecord(v2, CLe().i32(2).i32(0).raw(inputTail(-100))));
    EXPECT_EQ(v2.m_acBands[3].lGetGroupId(), FILTER_GROUP_CHANNEL);
    EXPECT_EQ(v2.m_cGain.m_lGain, -100);
    EXPECT_EQ(v2.m_cInputInfo.strGetName(), "Keep");
    EXPECT_EQ(v2.m_cInputInfo.m_lX, 9);

    // Version 1: all 50 bands first, no count and no input information.
    CLe v1;
    // In version 1 a band's place in the sequence is its slot, so the free bands have to be
    // written too, or every later band would shift.
    v1.i32(1);
    for (int b = 0; b < 50; ++b)
        v1.raw(b == 2 ? band(300, 5000, 200, 1, 0, -2, 0) : freeBand());
    v1.raw(inputTail(250));
    CRZ8InputChannel old;
    ASSERT_TRUE(bLoadRecord(old, v1));
    EXPECT_EQ(old.m_acBands[2].m_lGain, 300);
    EXPECT_EQ(old.m_cGain.m_lGain, 250);
}

TEST(RZ8ChannelSet, OlderOutputArchiveStoresAgainAsVersion2)
{
    // The only used band is the twelfth in the sequence, which is slot 11. Stored again, that
    // position becomes the explicit slot number behind a count of 1.
    CLe v1;
    v1.i32(1);
    for (int b = 0; b < 50; ++b)
        v1.raw(b == 11 ? band(-200, 80000, 400, 0, 0, -2, 0) : freeBand());
    v1.raw(outputTail(-300));
    CRZ8OutputChannel o;
    // Output records end at version 2, because they have no input information to add; an input's
    // newest version is 3.
    ASSERT_TRUE(bLoadRecord(o, v1));
    EXPECT_EQ(o.m_acBands[11].m_lGain, -200);
    EXPECT_EQ(
        vecStored(o),
        Bytes(CLe().i32(2).i32(1).i32(11).raw(band(-200, 80000, 400, 0, 0, -2, 0)).raw(outputTail(-300))));
}

TEST(RZ8ChannelSet, WholeSetArchiveAndBadRecordsChangeNothing)
{
    auto pcSet = std::make_unique<CRZ8ChannelSet>();
    pcSet->m_acOutputs[5].m_cGain.m_lGain = -700;
    pcSet->m_acAnalogueInputMeters[0].m_lLevel = -10; // meters are not kept
    CLe whole;
    // The set has its own version word, followed by 8 inputs, 8 outputs and 8 failover channels.
    // The patch offsets below depend on this order and on every band count being 0.
    whole.i32(1);
    for (int i = 0; i < 8; ++i)
        whole.i32(3).i32(0).raw(inputTail()).raw(inputInfo(0, 0, 0, ""));
    for (int o = 0; o < 8; ++o)
        whole.i32(2).i32(0).raw(outputTail(o == 5 ? -700 : 0));
    for (int f = 0; f < 8; ++f)
    {
        whole.i32(1);
        for (int k = 0; k < 3; ++k)
            whole.i32(1).i32(0).u8(0).u32(0).u32(0);
    }
    const Bytes good = whole;
    EXPECT_EQ(vecStored(*pcSet), good);

    // A band count above the pool, an index outside it, another version anywhere inside, or a
    // record cut short: the set stays as it was and the archive fails.
    const size_t nInput = 8 + inputTail().size() + 28; // one whole input record
    const size_t nOut0 = 4 + 8 * nInput;               // where output 0 begins
    struct Row
    {
        const char* pszWhy;
        Bytes record;
    };
    // Overwrites bytes in a fresh copy of the good record without changing its length, so each row
    // has one fault. The offset plus the patch must stay inside the record, as std::copy does not
    // check it.
    auto patch = [&](size_t at, const Bytes& b)
    {
        Bytes r = good;
        std::copy(b.begin(), b.end(), r.begin() + long(at));
        return r;
    };
    // Offset 4 is input 0's version, just behind the set's, and 4 + 4 its band count. The gain row
    // counts 36 + 72 + 13 + 18 = 139 bytes back from the end of input 0's tail, so a size change
    // in that stretch moves it. The last failover channel starts 3 * 17 + 4 = 55 bytes before the
    // end.
    const Row rows[] = {
        {"set version 2", patch(0, CLe().i32(2))},
        {"input version 4", patch(4, CLe().i32(4))},
        {"output band count 51", patch(nOut0 + 4, CLe().i32(51))},
        {"negative band count", patch(4 + 4, CLe().i32(-1))},
        {"pool index 50", patch(4, CLe().i32(3).i32(1).i32(50))},
        {"gain record of version 2",
         patch(4 + 8 + inputTail().size() - 4 * 9 - 4 * 18 - 13 - 18, CLe().i32(2))},
        {"failover version 2", patch(good.size() - 3 * 17 - 4, CLe().i32(2))},
        {"cut short", Bytes(good.begin(), good.end() - 1)},
    };
    for (const Row& r : rows)
    {
        // Each row gets a fresh set with marker values. The good record holds 0 and -700 in their
        // places, so a record applied in part would show. The one cut by its last byte fails only
        // at the very end, which means nothing may be taken over until all of it has been read.
        auto pcLoaded = std::make_unique<CRZ8ChannelSet>();
        pcLoaded->m_acInputs[0].m_cGain.m_lGain = 111;
        pcLoaded->m_acOutputs[5].m_cGain.m_lGain = 222;
        EXPECT_FALSE(bLoadRecord(*pcLoaded, r.record)) << r.pszWhy;
        EXPECT_EQ(pcLoaded->m_acInputs[0].m_cGain.m_lGain, 111) << r.pszWhy;
        EXPECT_EQ(pcLoaded->m_acOutputs[5].m_cGain.m_lGain, 222) << r.pszWhy;
    }
    auto pcLoaded = std::make_unique<CRZ8ChannelSet>();
    // The unpatched record has to load, otherwise the refusals above could come from the record
    // itself and not from the patches.
    ASSERT_TRUE(bLoadRecord(*pcLoaded, good));
    EXPECT_EQ(pcLoaded->m_acOutputs[5].m_cGain.m_lGain, -700);
}

TEST(RZ8ChannelSet, LimitsArchiveAndBandModified)
{
    CRZ8ChannelLimitsSet acLimits;
    acLimits[2].m_acBandLimits[0].ulLockMask = 0x8;
    Bytes record = CLe().i32(1);
    for (int i = 0; i < 8; ++i)
    {
        // Band 0's entry starts at 4 + 16 + 16 = 36. Its version and six words take 28 bytes more,
        // which puts the mask at offset 64.
        Bytes one = defaultLimitsRecord();
        if (i == 2) // band 0's mask: after the record's version, gain and delay entries, 7 words in
            std::copy_n(CLe().u32(0x8).v().begin(), 4, one.begin() + 4 + 16 + 16 + 4 + 24);
        record.insert(record.end(), one.begin(), one.end());
    }
    EXPECT_EQ(vecArchive([&](CXPArchive& ar) { vSerializeChannelLimits(acLimits, ar); }), record);
    // A lock mask alone is enough to make a band count as modified, with its ranges still at their
    // defaults. Band 1 of the same output stays unmodified.
    EXPECT_TRUE(CRZ8ChannelLimits::bIsBandModified(acLimits[2].m_acBandLimits[0]));
    EXPECT_FALSE(CRZ8ChannelLimits::bIsBandModified(acLimits[2].m_acBandLimits[1]));

    CRZ8ChannelLimitsSet acBack;
    vLoad(record, [&](CXPArchive& ar) { vSerializeChannelLimits(acBack, ar); });
    EXPECT_EQ(acBack[2].m_acBandLimits[0].ulLockMask, 0x8u);
    // An entry of another version deep inside: none of the 8 records changes.
    Bytes bad = record;
    // One byte is enough, because words are stored lowest byte first.
    bad[bad.size() - 24] = 2; // the last record's limiter entry
    // The marker sits in the first record and the fault in the last. If records were applied as
    // they were read, the first would already have replaced -100 when the fault was found.
    acBack[0].m_cGainLimit.lMinimum = -100;
    Bytes blob = CLe().i32(2).raw(bad);
    CXPArchive ar(blob.data(), int(blob.size()));
    // The archive is built by hand here because its state is asked for after the failed load.
    vSerializeChannelLimits(acBack, ar);
    EXPECT_FALSE(ar.bIsGood());
    EXPECT_EQ(acBack[0].m_cGainLimit.lMinimum, -100);
}

TEST(RZ8ChannelSet, LocksOfOutputsOnlyAndClearingThem)
{
    auto pcSet = std::make_unique<CRZ8ChannelSet>();
    pcSet->m_acInputs[1].m_cGain.m_ucLockByte = 0x80;
    pcSet->m_acInputs[1].m_acBands[3].m_ucLockByte = 0x8;
    // Both locks set so far are on an input, and bHasLockedObjects does not count those.
    EXPECT_FALSE(pcSet->bHasLockedObjects());
    // The last band of the last output, so the search has to run to the end of both ranges.
    pcSet->m_acOutputs[7].m_acBands[49].m_ucLockByte = 0x1;
    EXPECT_TRUE(pcSet->bHasLockedObjects());

    pcSet->m_acInputs[0].m_cCompressor.m_lMode = 3;
    pcSet->m_acInputs[0].m_acDynEQ[1].m_ucFlag3 = 1;
    pcSet->m_acInputs[0].m_acSourceGains[0].m_ucLockByte = 1; // kept
    pcSet->m_acOutputs[0].m_acSourceGains[0].m_ucLockByte = 1;
    pcSet->m_acOutputs[0].m_cLowPass.m_ucLockByte = 1;
    pcSet->vClearLockFlags();
    // Input 0's source gain still has its lock byte, but it is an input's and so does not count.
    EXPECT_FALSE(pcSet->bHasLockedObjects());
    EXPECT_EQ(pcSet->m_acInputs[1].m_cGain.m_ucLockByte, 0);
    // Clearing goes beyond lock bytes: the compressor's mode and the dynamic EQ's flag return to 0
    // as well.
    EXPECT_EQ(pcSet->m_acInputs[0].m_cCompressor.m_lMode, 0);
    EXPECT_EQ(pcSet->m_acInputs[0].m_acDynEQ[1].m_ucFlag3, 0);
    EXPECT_EQ(pcSet->m_acInputs[0].m_acSourceGains[0].m_ucLockByte, 1);
    EXPECT_EQ(pcSet->m_acOutputs[0].m_acSourceGains[0].m_ucLockByte, 0);
}

TEST(RZ8SettingsImage, CopiesPointAtTheirOwnLimits)
{
    auto pcA = std::make_unique<CRZ8SettingsImage>();
    pcA->m_acLimits[3].m_cGainLimit.lMaximum = 600;
    pcA->m_cChannels.m_acOutputs[3].m_cGain.m_lGain = 200;
    const CRZ8OutputChannel& oa = pcA->m_cChannels.m_acOutputs[3];
    // Addresses are compared, not values: each object must point at the limits of its own image
    // and its own output. Equal default values elsewhere would hide a wrong link.
    EXPECT_EQ(oa.m_cGain.pcGetLimits(), &pcA->m_acLimits[3].m_cGainLimit);
    EXPECT_EQ(oa.m_acBands[20].pcGetBandLimits(), &pcA->m_acLimits[3].m_acBandLimits[20]);
    EXPECT_EQ(oa.m_cLimiter.pcGetLimits(), &pcA->m_acLimits[3].m_cLimiterLimit);

    // An output record copied alone keeps its original's limits (a module export reads them).
    CRZ8OutputChannel cExport(oa);
    // The copied record points into the first image, so that image has to outlive it.
    EXPECT_EQ(cExport.m_cLowPass.pcGetLimits(), &pcA->m_acLimits[3].m_cLowPassLimit);
    EXPECT_EQ(cExport.m_acBands[0].pcGetBandLimits(), &pcA->m_acLimits[3].m_acBandLimits[0]);
    EXPECT_EQ(cExport.m_cGain.m_lGain, 200);

    // A whole image copied has its own.
    auto pcB = std::make_unique<CRZ8SettingsImage>();
    *pcB = *pcA;
    const CRZ8OutputChannel& ob = pcB->m_cChannels.m_acOutputs[3];
    // Copying the pointers as they are would leave the second image reading the first one's
    // limits, and dangling once that was destroyed. Assignment has to link the objects again.
    EXPECT_EQ(ob.m_cGain.pcGetLimits(), &pcB->m_acLimits[3].m_cGainLimit);
    EXPECT_EQ(ob.m_cHighPass.pcGetLimits(), &pcB->m_acLimits[3].m_cHighPassLimit);
    EXPECT_EQ(ob.m_acBands[49].pcGetBandLimits(), &pcB->m_acLimits[3].m_acBandLimits[49]);
    EXPECT_EQ(ob.m_cGain.m_lGain, 200);
    // The limit values are copied too; only the links are made anew.
    EXPECT_EQ(pcB->m_acLimits[3].m_cGainLimit.lMaximum, 600);
    auto pcC = std::make_unique<CRZ8SettingsImage>(*pcA);
    // Copy construction is a separate path from assignment and needs the same relinking.
    EXPECT_EQ(pcC->m_cChannels.m_acOutputs[0].m_cDelay.pcGetLimits(), &pcC->m_acLimits[0].m_cDelayLimit);
}

TEST(RZ8SettingsImage, PresetsAreBuiltOnFirstUseWithTheirNumber)
{
    // Declared before the images because their callback holds a reference to it, and the callback
    // runs again whenever a preset is built.
    std::vector<uint32_t> vecInits;
    CRZ8SettingsImages cImages(
        [&](CRZ8SettingsImage& c, uint32_t ulImage)
        {
            vecInits.push_back(ulImage);
            if (ulImage == 0)
                c.m_cOutputRouting.vSetDefaults();
            // The cast comes before the minus sign, so image 5 gives -5 and not a wrapped unsigned
            // number. It marks which image number the callback was given.
            c.m_acLimits[0].m_cGainLimit.lMinimum = -int32_t(ulImage);
        });
    // The current settings are image 0 and are built by the constructor. They are not counted as a
    // built preset.
    EXPECT_EQ(vecInits, std::vector<uint32_t>{0});
    EXPECT_EQ(cImages.nBuiltPresets(), 0u);
    // pcFindPreset only looks: it returns null for a preset not yet built and does not build it.
    EXPECT_EQ(cImages.pcFindPreset(4), nullptr);
    EXPECT_EQ(cImages.pcGetImage(0), &cImages.cGetCurrent());
    EXPECT_EQ(cImages.cGetCurrent().m_cOutputRouting.m_acEntries[0].ucGetType(), 6);

    // Image numbers are one above preset numbers, since image 0 is the current settings.
    CRZ8SettingsImage* pcPreset = cImages.pcGetImage(5); // preset 4
    ASSERT_NE(pcPreset, nullptr);
    EXPECT_EQ(pcPreset, cImages.pcGetPreset(4));
    EXPECT_EQ(cImages.pcFindPreset(4), pcPreset);
    // The preset was asked for by image number, by preset number and by pcFindPreset, yet the
    // callback ran for it only once.
    EXPECT_EQ(vecInits, (std::vector<uint32_t>{0, 5}));
    EXPECT_EQ(pcPreset->m_acLimits[0].m_cGainLimit.lMinimum, -5);
    EXPECT_EQ(pcPreset->m_cOutputRouting.m_acEntries[0].ucGetType(), 0); // presets keep no routing
    // The limits changed by the callback must be the ones this preset's own outputs point at.
    EXPECT_EQ(pcPreset->m_cChannels.m_acOutputs[0].m_cGain.pcGetLimits(),
              &pcPreset->m_acLimits[0].m_cGainLimit);
    EXPECT_EQ(cImages.nBuiltPresets(), 1u);
    // There are 64 presets, so images run from 0 to 64 and presets from 0 to 63. The first number
    // past either range gives null and builds nothing.
    EXPECT_EQ(cImages.pcGetImage(65), nullptr);
    EXPECT_EQ(cImages.pcGetPreset(64), nullptr);
    // Delays are in microseconds, so the default maximum is 1.3 s. The edit limits are filled by
    // the constructor, without the callback.
    EXPECT_EQ(cImages.m_cEditLimits[7].m_cDelayLimit.lMaximum, 1300000);
    EXPECT_EQ(cImages.m_aulEditFIRFlags[0], 0u);
}
} // namespace
