// The button remote's item records against bytes written out by hand: each type as written, the
// older versions the readers take, records of unknown versions, and the target walks (every item but
// the preset recall learns the model type of the devices it targets).

#include "HB6PaneTestUtil.h"

#include "devices/remotes/PXRGFSeriesSourceSelectItemData.h"
#include "devices/remotes/PXRGainChangeItemData.h"
#include "devices/remotes/PXRPresetRecallItemData.h"
#include "devices/remotes/PXRRoutingChangeItemData.h"
#include "devices/remotes/PXRSourceSelectItemData.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

CBytes& cPXRTarget(CBytes& b, uint8_t ucMACLast, std::initializer_list<int32_t> words)
{
    cMacRecord(b, ucMACLast);
    for (int32_t w : words)
        b.i32(w);
    return b;
}

// An item of the type read from the bytes (header included); null when the read failed.
std::unique_ptr<CPXRItemData> pcLoadPXR(int32_t lType, const Bytes& b)
{
    std::unique_ptr<CPXRItemData> p = pcCreatePXRItem(lType);
    CXPArchive ar(b.data(), int(b.size()));
    return p->bSerialize(ar) ? std::move(p) : nullptr;
}

} // namespace

TEST(PXRItemArchive, EachTypeAsWrittenAndReadBack)
{
    const struct
    {
        const char* pszCase;
        std::function<std::unique_ptr<CPXRItemData>()> fnMake;
        std::function<void(CBytes&)> fnBytes;
    } aCases[] = {
        {"preset recall (version 2, with device ids)",
         []
         {
             auto p = std::make_unique<CPXRPresetRecallItemData>("Scenes");
             p->m_vecTargets.push_back(cPresetTarget(3, 4, 77));
             return p;
         },
         [](CBytes& b)
         {
             b.i32(1).str("Scenes").i32(2).i32(1);
             cMacRecord(b, 3).i32(4).i32(77);
         }},
        {"gain change (version 3, words 2, 3, 4, 5, 1, 6)",
         []
         {
             auto p = std::make_unique<CPXRGainChangeItemData>("Level");
             p->m_lMaxGain = 600;
             p->m_lMinGain = -600;
             p->m_lIncrement = 20;
             p->m_lDisplayOffset = 100;
             p->m_lFlags = 2;
             p->m_vecTargets.push_back(cParamTarget(1, 1, 2, 3, 4, 5, 6));
             return p;
         },
         [](CBytes& b)
         {
             b.i32(1).str("Level").i32(3).i32(600).i32(-600).i32(20).i32(100).i32(2).i32(1);
             cPXRTarget(b, 1, {2, 3, 4, 5, 1, 6});
         }},
        {"routing change (version 2)",
         []
         {
             auto p = std::make_unique<CPXRRoutingChangeItemData>("Mutes");
             p->m_vecTargets.push_back(cParamTarget(2, 1, 2, 3, 4, 5, 6));
             return p;
         },
         [](CBytes& b)
         {
             b.i32(1).str("Mutes").i32(2).i32(1);
             cPXRTarget(b, 2, {2, 3, 4, 5, 1, 6});
         }},
        {"source select (version 2, words 2, 3, 4, 1, 5, 6)",
         []
         {
             auto p = std::make_unique<CPXRSourceSelectItemData>("Inputs");
             p->m_vecOutputs.push_back(cParamTarget(3, 1, 2, 3, 4, 5, 6));
             p->m_vecStates.push_back(CRemoteSourceState{"Mic", {cParamTarget(4, 11, 12, 13, 14, 15, 16)}});
             return p;
         },
         [](CBytes& b)
         {
             b.i32(1).str("Inputs").i32(2).i32(1);
             cPXRTarget(b, 3, {2, 3, 4, 1, 5, 6}).i32(1).str("Mic").i32(1);
             cPXRTarget(b, 4, {12, 13, 14, 11, 15, 16});
         }},
        {"GF-series source select (version 1, words 2, 3, 4, 5, 1, 6)",
         []
         {
             auto p = std::make_unique<CPXRGFSeriesSourceSelectItemData>("GF");
             p->m_vecStates.push_back(CRemoteSourceState{"Zone", {cParamTarget(9, 1, 2, 3, 4, 5, 6)}});
             return p;
         },
         [](CBytes& b)
         {
             b.i32(1).str("GF").i32(1).i32(1).str("Zone").i32(1);
             cPXRTarget(b, 9, {2, 3, 4, 5, 1, 6});
         }},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        std::unique_ptr<CPXRItemData> p = c.fnMake();
        CBytes want = cHeader();
        c.fnBytes(want);
        const Bytes got = vecStore([&](CXPArchive& ar) { EXPECT_TRUE(p->bSerialize(ar)); });
        EXPECT_EQ(got, want.v());
        // Read into an item made by its type word, it stores the same bytes again.
        std::unique_ptr<CPXRItemData> pLoaded = pcLoadPXR(p->nGetType(), got);
        ASSERT_TRUE(pLoaded);
        EXPECT_EQ(pLoaded->m_strName, p->m_strName);
        EXPECT_EQ(vecStore([&](CXPArchive& ar) { pLoaded->bSerialize(ar); }), got);
    }
    for (int32_t lType : {0, 5, 6, 7, 9})
        EXPECT_EQ(pcCreatePXRItem(lType), nullptr) << lType;
}

TEST(PXRItemArchive, OlderVersionsKeepTheirDefaultsAndMissingWords)
{
    // Gain change version 1: max, min, increment only; targets of words 2 to 5.
    CBytes g1 = cHeader();
    g1.i32(1).str("G").i32(1).i32(600).i32(-600).i32(20).i32(1);
    cPXRTarget(g1, 5, {12, 13, 14, 15});
    auto pGain = pcLoadPXR(PXR_ITEM_GAIN_CHANGE, g1.v());
    ASSERT_TRUE(pGain);
    const auto& g = static_cast<CPXRGainChangeItemData&>(*pGain);
    EXPECT_EQ(g.m_lMaxGain, 600);
    EXPECT_EQ(g.m_lMinGain, -600);
    EXPECT_EQ(g.m_lIncrement, 20);
    EXPECT_EQ(g.m_lDisplayOffset, 0);
    EXPECT_EQ(g.m_lFlags, 0);
    ASSERT_EQ(g.m_vecTargets.size(), 1u);
    EXPECT_EQ(g.m_vecTargets[0], cParamTarget(5, 0, 12, 13, 14, 15, 0));

    // Gain change version 2: offset and flags, targets still of words 2 to 5.
    CBytes g2 = cHeader();
    g2.i32(1).str("G").i32(2).i32(600).i32(-600).i32(20).i32(50).i32(1).i32(1);
    cPXRTarget(g2, 5, {12, 13, 14, 15});
    auto pGain2 = pcLoadPXR(PXR_ITEM_GAIN_CHANGE, g2.v());
    ASSERT_TRUE(pGain2);
    EXPECT_EQ(static_cast<CPXRGainChangeItemData&>(*pGain2).m_lDisplayOffset, 50);
    EXPECT_EQ(static_cast<CPXRGainChangeItemData&>(*pGain2).m_vecTargets.at(0),
              cParamTarget(5, 0, 12, 13, 14, 15, 0));

    // Routing change version 1: words 2 to 5.
    CBytes r1 = cHeader();
    r1.i32(1).str("R").i32(1).i32(1);
    cPXRTarget(r1, 6, {22, 23, 24, 25});
    auto pRouting = pcLoadPXR(PXR_ITEM_ROUTING_CHANGE, r1.v());
    ASSERT_TRUE(pRouting);
    EXPECT_EQ(static_cast<CPXRRoutingChangeItemData&>(*pRouting).m_vecTargets.at(0),
              cParamTarget(6, 0, 22, 23, 24, 25, 0));

    // Source select version 1: words 2, 3, 4, 1, 5 (word 1 from the fourth; no device id).
    CBytes s1 = cHeader();
    s1.i32(1).str("S").i32(1).i32(1);
    cPXRTarget(s1, 7, {32, 33, 34, 31, 35}).i32(1).str("A").i32(1);
    cPXRTarget(s1, 8, {42, 43, 44, 41, 45});
    auto pSource = pcLoadPXR(PXR_ITEM_SOURCE_SELECT, s1.v());
    ASSERT_TRUE(pSource);
    const auto& s = static_cast<CPXRSourceSelectItemData&>(*pSource);
    EXPECT_EQ(s.m_vecOutputs.at(0), cParamTarget(7, 31, 32, 33, 34, 35, 0));
    EXPECT_EQ(s.m_vecStates.at(0).m_vecTargets.at(0), cParamTarget(8, 41, 42, 43, 44, 45, 0));

    // Preset recall version 1: no device ids.
    CBytes p1 = cHeader();
    p1.i32(1).str("P").i32(1).i32(1);
    cMacRecord(p1, 3).i32(9);
    auto pPreset = pcLoadPXR(PXR_ITEM_PRESET_RECALL, p1.v());
    ASSERT_TRUE(pPreset);
    EXPECT_EQ(static_cast<CPXRPresetRecallItemData&>(*pPreset).m_vecTargets.at(0).m_lPresetIndex, 9);
}

TEST(PXRItemArchive, UnknownVersions)
{
    // A body of an unknown version reads nothing more of it: the defaults stay.
    CBytes g9 = cHeader();
    g9.i32(1).str("G").i32(9).i32(700);
    auto pGain = pcLoadPXR(PXR_ITEM_GAIN_CHANGE, g9.v());
    ASSERT_TRUE(pGain);
    EXPECT_EQ(pGain->m_strName, "G");
    EXPECT_EQ(static_cast<CPXRGainChangeItemData&>(*pGain).m_lMaxGain, 1000);
    // A base part of another version fails the read: nothing after it is in step.
    CBytes b2 = cHeader();
    b2.i32(2).str("G").i32(3);
    EXPECT_FALSE(pcLoadPXR(PXR_ITEM_GAIN_CHANGE, b2.v()));
    // A count the data cannot hold fails the read (targets of four words are 20 bytes at least).
    CBytes cut = cHeader();
    cut.i32(1).str("R").i32(1).i32(2);
    cPXRTarget(cut, 6, {22, 23, 24, 25});
    EXPECT_FALSE(pcLoadPXR(PXR_ITEM_ROUTING_CHANGE, cut.v()));
}

TEST(PXRItemTargets, ModelTypesResolvingAndReplacing)
{
    const uint8_t aucMAC[6] = {0, 0, 0, 0, 0, 1};
    const uint8_t aucNew[6] = {0, 0, 0, 0, 0, 2};
    const uint8_t aucZero[6] = {};
    CPXRGainChangeItemData cGain("G");
    cGain.m_vecTargets = {cParamTarget(1, 0, 2, 3, 4, 5, 6), cParamTarget(0, 0, 2, 3, 4, 5, 6)};
    CPXRSourceSelectItemData cSource("S");
    cSource.m_vecOutputs = {cParamTarget(1, 0, 0, 0, 0, 0, 0)};
    cSource.m_vecStates = {CRemoteSourceState{"A", {cParamTarget(1, 0, 0, 0, 0, 0, 0)}}};
    CPXRGFSeriesSourceSelectItemData cGF("F");
    cGF.m_vecStates = {CRemoteSourceState{"A", {cParamTarget(1, 0, 0, 0, 0, 0, 0)}}};
    CPXRPresetRecallItemData cPreset("P");
    cPreset.m_vecTargets = {cPresetTarget(1, 0, 0)};
    for (CPXRItemData* p : std::initializer_list<CPXRItemData*>{&cGain, &cSource, &cGF, &cPreset})
    {
        p->vSetTargetDeviceType(5, aucMAC, 240);
        p->vSetTargetDeviceType(5, aucZero, 241); // an all-zero MAC names no device
    }
    EXPECT_EQ(cGain.m_vecTargets[0].m_alWords[0], 240);
    EXPECT_EQ(cGain.m_vecTargets[1].m_alWords[0], 0);
    EXPECT_EQ(cSource.m_vecOutputs[0].m_alWords[0], 240);
    EXPECT_EQ(cSource.m_vecStates[0].m_vecTargets[0].m_alWords[0], 240);
    EXPECT_EQ(cGF.m_vecStates[0].m_vecTargets[0].m_alWords[0], 240);

    // Resolved: a source select looks at its outputs only; the GF series at every state.
    EXPECT_FALSE(cGain.bIsResolved());
    cSource.m_vecStates[0].m_vecTargets.push_back(cParamTarget(0, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(cSource.bIsResolved());
    cGF.m_vecStates[0].m_vecTargets.push_back(cParamTarget(0, 0, 0, 0, 0, 0, 6));
    EXPECT_FALSE(cGF.bIsResolved());
    cGF.vResolveDeviceMAC(6, aucNew);
    EXPECT_TRUE(cGF.bIsResolved());

    EXPECT_TRUE(cSource.bReplaceMAC(aucMAC, aucNew));
    EXPECT_EQ(cSource.m_vecStates[0].m_vecTargets[0].m_ucMAC[5], 2);
    EXPECT_FALSE(cPreset.bReplaceMAC(aucNew, aucMAC));
}
