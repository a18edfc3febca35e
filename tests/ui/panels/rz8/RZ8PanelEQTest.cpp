// The RZ8 panel's parametric-EQ editors: references of the band boxes, crossovers and band
// buttons, the graphs' curves and overlay lists, the styles by brand, the band boxes following the
// active band, and the band editor's place at the design size.

#include "RZ8PanelTestSupport.h"

#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/EQAddBandButtonControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeIndicatorControl.h"
#include "ui/panels/rz8/RZ8PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

using namespace rz8panel;

namespace
{
// One expected address: a label for the failure message, the control, and the full reference it
// must hold. The braces in the tables below fill cRef in the order device, channel, object,
// method, extra data 1, extra data 2.
struct SEQRefRow
{
    const char* pchName;
    CBaseControl* pc;
    ParamRef cRef;
};

// Compares all six fields of each control's reference with its row. A null control ends this
// helper at once, since ASSERT_NE returns from the function it stands in, so the rows after it go
// unchecked; a wrong reference is reported and the loop goes on.
void vExpectRefs(const SEQRefRow* pRows, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const SEQRefRow& r = pRows[i];
        ASSERT_NE(r.pc, nullptr) << r.pchName;
        const ParamRef& a = r.pc->cGetParamRef();
        // The message prints the five fields after the device id. If those all match the row, the
        // mismatch lies in the device id.
        EXPECT_TRUE(a.ulDeviceId == r.cRef.ulDeviceId && a.ulChIdx == r.cRef.ulChIdx &&
                    a.ulObj == r.cRef.ulObj && a.ulMthd == r.cRef.ulMthd && a.ulExData1 == r.cRef.ulExData1 &&
                    a.ulExData2 == r.cRef.ulExData2)
            << r.pchName << " has {" << a.ulChIdx << ", " << a.ulObj << ", " << a.ulMthd << ", "
            << a.ulExData1 << ", " << a.ulExData2 << "}";
    }
}
} // namespace

// Two address shapes occur here. Values of the channel's equaliser name the channel in the channel
// field and use object 3; the other controls hold -1 there and carry the channel in the object
// field (next, previous, band number) or in the extra data (add, remove, thumbnail).
TEST_F(RZ8PanelTest, InputEQEditorAddressesItsInput)
{
    CRZ8ControlPanel& p = panel();
    const int32_t d = id(), c = 3;
    // The high-pass rows use the same methods as the band rows (4 type, 2 frequency, 5 bypass) and
    // differ only in extra data 1, which is 0 for the high-pass. The band's type, gain, frequency
    // and Q start at -1, the value they also take when no band is selected; the band bypass starts
    // at 0.
    const SEQRefRow aRows[] = {
        {"graph", p.m_pcPEQGraph[3], {d, c, 3, 99, 0, 0}},
        {"remove band", p.m_pcInputRemoveBandButton[3], {d, -1, 0, 1004, c, 0}},
        {"add band", p.m_pcInputAddBandButton[3], {d, -1, 0, 1003, c, -1}},
        {"band type", p.m_pcInputBandTypeIndicator[3], {d, c, 3, 4, -1, 0}},
        {"band gain", p.m_pcInputBandGainText[3], {d, c, 3, 1, -1, 0}},
        {"band frequency", p.m_pcInputBandFreqText[3], {d, c, 3, 2, -1, 0}},
        {"band Q", p.m_pcInputBandQText[3], {d, c, 3, 3, -1, 0}},
        {"band bypass", p.m_pcInputBandBypassButton[3], {d, c, 3, 5, 0, 0}},
        {"thumbnail", p.m_pcEQThumbButton[3], {d, -1, 0, 145, 1, c}},
        {"high-pass type", p.m_pcInputHPFTypeButton[3], {d, c, 3, 4, 0, 0}},
        {"high-pass frequency", p.m_pcInputHPFFreqText[3], {d, c, 3, 2, 0, 0}},
        {"high-pass bypass", p.m_pcInputHPFBypassButton[3], {d, c, 3, 5, 0, 0}},
        {"next band", p.m_pcInputNextBandButton[3], {d, -1, c, 62, 0, 0}},
        {"previous band", p.m_pcInputPrevBandButton[3], {d, -1, c, 63, 0, 0}},
        {"band number", p.m_pcInputBandNumberText[3], {d, -1, c, 64, 0, 0}},
    };
    vExpectRefs(aRows, std::size(aRows));
}

// The same addresses as for an input, plus the low-pass, which takes index 1 in extra data 1 where
// the high-pass takes 0.
TEST_F(RZ8PanelTest, OutputEQEditorAddressesItsOutput)
{
    CRZ8ControlPanel& p = panel();
    // Channel 10 differs from object 3, so a reference with channel and object swapped shows up in
    // this table.
    const int32_t d = id(), c = 10;
    // Graphs and thumbnails are indexed by channel, the other output controls by output number:
    // channel 10 is output 10 - 8 = 2, hence index 10 in some rows and 2 in the rest.
    const SEQRefRow aRows[] = {
        {"graph", p.m_pcPEQGraph[10], {d, c, 3, 99, 0, 0}},
        {"remove band", p.m_pcOutputRemoveBandButton[2], {d, -1, 0, 1004, c, 0}},
        {"add band", p.m_pcOutputAddBandButton[2], {d, -1, 0, 1003, c, -1}},
        {"band type", p.m_pcOutputBandTypeIndicator[2], {d, c, 3, 4, -1, 0}},
        {"band gain", p.m_pcOutputBandGainText[2], {d, c, 3, 1, -1, 0}},
        {"band Q", p.m_pcOutputBandQText[2], {d, c, 3, 3, -1, 0}},
        {"band frequency", p.m_pcOutputBandFreqText[2], {d, c, 3, 2, -1, 0}},
        {"band bypass", p.m_pcOutputBandBypassButton[2], {d, c, 3, 5, 0, 0}},
        {"thumbnail", p.m_pcEQThumbButton[10], {d, -1, 0, 145, 1, c}},
        {"high-pass type", p.m_pcOutputHPFTypeButton[2], {d, c, 3, 4, 0, 0}},
        {"low-pass type", p.m_pcOutputLPFTypeButton[2], {d, c, 3, 4, 1, 0}},
        {"high-pass frequency", p.m_pcOutputHPFFreqText[2], {d, c, 3, 2, 0, 0}},
        {"low-pass frequency", p.m_pcOutputLPFFreqText[2], {d, c, 3, 2, 1, 0}},
        {"low-pass bypass", p.m_pcOutputLPFBypassButton[2], {d, c, 3, 5, 1, 0}},
        {"next band", p.m_pcOutputNextBandButton[2], {d, -1, c, 62, 0, 0}},
        {"previous band", p.m_pcOutputPrevBandButton[2], {d, -1, c, 63, 0, 0}},
        {"band number", p.m_pcOutputBandNumberText[2], {d, -1, c, 64, 0, 0}},
    };
    vExpectRefs(aRows, std::size(aRows));
}

// Inputs and outputs build their overlay lists differently: an input's list leaves out the input
// itself, while an output's list holds all eight output graphs, itself included, so that a
// position equals an output number.
TEST_F(RZ8PanelTest, GraphsHoldTheirCrossoversAndOverlayTheirNeighbours)
{
    CRZ8ControlPanel& p = panel();
    EXPECT_EQ(p.m_pcPEQGraph[3]->nGetCurveCount(), 1u) << "the input's high-pass";
    EXPECT_EQ(p.m_pcEQThumbButton[3]->nGetCurveCount(), 1u);
    EXPECT_EQ(p.m_pcPEQGraph[10]->nGetCurveCount(), 2u) << "high-pass then low-pass";
    EXPECT_EQ(p.m_pcEQThumbButton[10]->nGetCurveCount(), 2u);
    // Graph 3 is left out, so the later entries move up by one: position 3 holds graph 4 and the
    // list has seven entries.
    const std::vector<CPEQControl*> vecInput3 = {p.m_pcPEQGraph[0], p.m_pcPEQGraph[1], p.m_pcPEQGraph[2],
                                                 p.m_pcPEQGraph[4], p.m_pcPEQGraph[5], p.m_pcPEQGraph[6],
                                                 p.m_pcPEQGraph[7]};
    EXPECT_EQ(p.m_pcPEQGraph[3]->m_vecOverlayGraphs, vecInput3);
    // The size must be right before the loop indexes the list, hence an assertion that ends the
    // test.
    ASSERT_EQ(p.m_pcPEQGraph[10]->m_vecOverlayGraphs.size(), 8u) << "indexed by output number";
    for (size_t o = 0; o < 8; ++o)
        EXPECT_EQ(p.m_pcPEQGraph[10]->m_vecOverlayGraphs[o], p.m_pcPEQGraph[8 + o]) << o;
    // Each output graph draws the FIR of its own output's record; an input graph has none.
    CRZ8ChannelSet* pcSet = m_pcDevice->pcGetChannelSet(0);
    ASSERT_NE(pcSet, nullptr);
    // The comparison is by address: the graph must point at the record inside the channel set, not
    // at a copy. Channel 10 maps to record 10 - 8 = 2, and channel 15 to the last one, 7.
    EXPECT_EQ(p.m_pcPEQGraph[10]->m_pcFIRObj, &pcSet->m_acOutputs[2].m_cFIR);
    EXPECT_EQ(p.m_pcPEQGraph[15]->m_pcFIRObj, &pcSet->m_acOutputs[7].m_cFIR);
    EXPECT_EQ(p.m_pcPEQGraph[3]->m_pcFIRObj, nullptr);
    // Only channels 8-15 have an output record.
    for (int32_t c : {-1, 0, 7, 16, 255})
        EXPECT_EQ(CRZ8Device::pcGetOutputRecord(pcSet, c), nullptr) << c;
    // A null channel set gives a null record even for a valid output channel, and channel 8, the
    // lowest valid one, gives record 0.
    EXPECT_EQ(CRZ8Device::pcGetOutputRecord(nullptr, 8), nullptr);
    EXPECT_EQ(CRZ8Device::pcGetOutputRecord(pcSet, 8), &pcSet->m_acOutputs[0]);
}

// Selecting a band rewrites the references of that channel's band boxes: the second argument lands
// in extra data 1 and the third in extra data 2. The boxes are thus shared by all bands of a
// channel and address whichever is active.
TEST_F(RZ8PanelTest, BandBoxesFollowTheActiveBand)
{
    CRZ8ControlPanel& p = panel();
    p.vSelectPEQBand(10, 4, -2);
    EXPECT_EQ(p.nGetSelectedBand(), 4);
    for (CBaseControl* pc : {static_cast<CBaseControl*>(p.m_pcOutputBandGainText[2]),
                             static_cast<CBaseControl*>(p.m_pcOutputBandQText[2]),
                             static_cast<CBaseControl*>(p.m_pcOutputBandBypassButton[2])})
    {
        EXPECT_EQ(pc->cGetParamRef().ulExData1, 4);
        EXPECT_EQ(pc->cGetParamRef().ulExData2, -2);
    }
    // Output 3 is channel 11, so selecting a band on channel 10 must leave its reference at the
    // initial -1.
    EXPECT_EQ(p.m_pcOutputBandGainText[3]->cGetParamRef().ulExData1, -1) << "other outputs keep theirs";
    // Band -1 deselects: extra data 1 returns to -1, while extra data 2 still takes the third
    // argument.
    p.vSelectPEQBand(10, -1, -2);
    EXPECT_EQ(p.m_pcOutputBandGainText[2]->cGetParamRef().ulExData1, -1);
    EXPECT_EQ(p.m_pcOutputBandGainText[2]->cGetParamRef().ulExData2, -2);
    // Band 2 is not taken over from a channel outside 0 to 15; the selection stays at the -1 left
    // by the call before.
    p.vSelectPEQBand(99, 2, -2); // not a channel
    EXPECT_EQ(p.nGetSelectedBand(), -1);
}

// Adds one device per model and reads the styles straight from its new panel, with no layout in
// between. Input and output high-pass buttons share one style, and the low-pass has its own.
TEST_F(RZ8PanelTest, TypeControlsTakeTheirBrandsStyle)
{
    struct SRow
    {
        int32_t lModel;
        uint32_t ulIndicator, ulHighPass, ulLowPass;
    };
    const SRow aRows[] = {{RZ8_MODEL_GF73, 0x2000, 0xA000, 0xC000},
                          {RZ8_MODEL_OEM_A, 0x1000, 0x3000, 0x5000}};
    for (const SRow& r : aRows)
    {
        auto& q = *static_cast<CRZ8ControlPanel*>(pcAdd(r.lModel)->pcGetControlPanel());
        EXPECT_EQ(q.m_pcInputBandTypeIndicator[0]->ulGetStyle(), r.ulIndicator) << r.lModel;
        EXPECT_EQ(q.m_pcInputHPFTypeButton[0]->ulGetStyle(), r.ulHighPass) << r.lModel;
        EXPECT_EQ(q.m_pcOutputHPFTypeButton[0]->ulGetStyle(), r.ulHighPass) << r.lModel;
        EXPECT_EQ(q.m_pcOutputLPFTypeButton[0]->ulGetStyle(), r.ulLowPass) << r.lModel;
    }
}

// At 840 x 681 the scale s is 1, so the rectangles are the design's own numbers. Boxes on the
// editor's axis lie evenly about cx: the gain box runs from 685 - 50 to 685 + 50.
TEST_F(RZ8PanelTest, EqualiserStandsAtItsDesignPlaces)
{
    CRZ8ControlPanel& p = panel();
    vResize(840, 681);
    // The graph from 6 to 610 and 110 to 459; the band editor on cx = 685 with u = 1, v = 355 / 335.
    EXPECT_TRUE(bRectIs(p.m_pcPEQGraph[0]->m_cRect, 6, 110, 610, 459));
    EXPECT_TRUE(bRectIs(p.m_pcInputAddBandButton[0]->m_cRect, 620, 120, 682, 144));
    EXPECT_TRUE(bRectIs(p.m_pcInputRemoveBandButton[0]->m_cRect, 690, 120, 750, 144));
    EXPECT_TRUE(bRectIs(p.m_pcInputPrevBandButton[0]->m_cRect, 630, 154, 650, 174));
    EXPECT_TRUE(bRectIs(p.m_pcInputNextBandButton[0]->m_cRect, 720, 154, 740, 174));
    EXPECT_TRUE(bRectIs(p.m_pcInputBandNumberText[0]->m_cRect, 660, 154, 710, 174));
    EXPECT_TRUE(bRectIs(p.m_pcInputBandTypeIndicator[0]->m_cRect, 670, 181, 700, 211));
    EXPECT_TRUE(bRectIs(p.m_pcInputBandGainText[0]->m_cRect, 635, 232, 735, 252));
    EXPECT_TRUE(bRectIs(p.m_pcInputBandQText[0]->m_cRect, 635, 274, 735, 294));
    EXPECT_TRUE(bRectIs(p.m_pcInputBandFreqText[0]->m_cRect, 635, 316, 735, 336));
    EXPECT_TRUE(bRectIs(p.m_pcInputBandBypassButton[0]->m_cRect, 660, 343, 710, 363));
    EXPECT_TRUE(bRectIs(p.m_pcInputHPFTypeButton[0]->m_cRect, 655, 536, 715, 596));
    EXPECT_TRUE(bRectIs(p.m_pcInputHPFFreqText[0]->m_cRect, 655, 626, 715, 641));
    EXPECT_TRUE(bRectIs(p.m_pcInputHPFBypassButton[0]->m_cRect, 660, 646, 710, 666));
    // Output crossovers: 40-wide type buttons centred on 652 and 718.
    EXPECT_TRUE(bRectIs(p.m_pcOutputHPFTypeButton[0]->m_cRect, 632, 531, 672, 571));
    EXPECT_TRUE(bRectIs(p.m_pcOutputLPFTypeButton[0]->m_cRect, 698, 531, 738, 571));
    EXPECT_TRUE(bRectIs(p.m_pcOutputLPFFreqText[0]->m_cRect, 693, 601, 743, 616));
    EXPECT_TRUE(bRectIs(p.m_pcOutputLPFBypassButton[0]->m_cRect, 693, 636, 743, 656));
    // A tall window (s = 1, v about 3.1): the editor's lines spread apart, its boxes keep their size.
    vResize(840, 1362);
    // Both references are taken after the second layout and read the rectangles it set.
    const CXPRect& rGain = p.m_pcInputBandGainText[0]->m_cRect;
    const CXPRect& rQ = p.m_pcInputBandQText[0]->m_cRect;
    EXPECT_EQ(rGain.right - rGain.left, 100);
    EXPECT_EQ(rGain.bottom - rGain.top, 20);
    // Gain and Q stand 42 apart at v = 355 / 335, which is about 40 for each unit of v; v near 3.1
    // therefore gives roughly 124, a little over the bound.
    EXPECT_GT(rQ.top - rGain.top, 120);
}

TEST_F(RZ8PanelTest, BandEditorShrinksToFitUnderAShortGraph)
{
    // 840 x 100: s = 100 / 681; graph top 16, t0 = 17, room to 64, so v = 47 / 335 falls below s and
    // the editor's size unit follows it: u = v (every edge truncated toward zero).
    CRZ8ControlPanel& p = panel();
    vResize(840, 100);
    // One rectangle serves for both the input's and the output's control. For the gain box u = 47
    // / 335 = 0.14, so half its width is 50 x 0.14 = 7.01 and its edges 677.99 and 692.01 truncate
    // to 677 and 692. The band number keeps about its full width, 658 to 709, and loses only
    // height.
    const struct
    {
        const char* pchName;
        CBaseControl* pcInput;
        CBaseControl* pcOutput;
        CXPRect r;
    } aRows[] = {
        {"add band", p.m_pcInputAddBandButton[0], p.m_pcOutputAddBandButton[0], {645, 17, 656, 20}},
        {"remove band", p.m_pcInputRemoveBandButton[0], p.m_pcOutputRemoveBandButton[0], {715, 17, 724, 20}},
        {"<", p.m_pcInputPrevBandButton[0], p.m_pcOutputPrevBandButton[0], {655, 21, 657, 24}},
        {">", p.m_pcInputNextBandButton[0], p.m_pcOutputNextBandButton[0], {711, 21, 714, 24}},
        {"band number", p.m_pcInputBandNumberText[0], p.m_pcOutputBandNumberText[0], {658, 21, 709, 24}},
        {"type", p.m_pcInputBandTypeIndicator[0], p.m_pcOutputBandTypeIndicator[0], {682, 24, 687, 29}},
        {"gain", p.m_pcInputBandGainText[0], p.m_pcOutputBandGainText[0], {677, 31, 692, 33}},
        {"Q", p.m_pcInputBandQText[0], p.m_pcOutputBandQText[0], {677, 36, 692, 39}},
        {"frequency", p.m_pcInputBandFreqText[0], p.m_pcOutputBandFreqText[0], {677, 41, 692, 44}},
        {"bypass", p.m_pcInputBandBypassButton[0], p.m_pcOutputBandBypassButton[0], {682, 44, 688, 47}},
    };
    // The left edge 6 x 100 / 681 = 0.88 and the top 110 x 100 / 681 = 16.15 truncate to 0 and 16.
    // The right edge stays at 610, as the window has its design width.
    EXPECT_TRUE(bRectIs(p.m_pcPEQGraph[0]->m_cRect, 0, 16, 610, 62));
    for (const auto& row : aRows)
    {
        const CXPRect& r = row.r;
        EXPECT_TRUE(bRectIs(row.pcInput->m_cRect, r.left, r.top, r.right, r.bottom)) << row.pchName;
        // An output's editor follows the same rules from its own graph, which stands in the same place.
        EXPECT_TRUE(bRectIs(row.pcOutput->m_cRect, r.left, r.top, r.right, r.bottom)) << row.pchName;
    }
}

// One call on the panel must reach all 16 graphs, inputs and outputs alike, and both crossover
// type buttons of each output, whose m_bAllow48dB is 1 at 48000.
TEST_F(RZ8PanelTest, SampleRateReachesEveryGraphAndCrossover)
{
    CRZ8ControlPanel& p = panel();
    p.vSetSampleRate(48000);
    for (uint32_t c = 0; c < 16; ++c)
        EXPECT_EQ(p.m_pcPEQGraph[c]->m_ulSampleRate, 48000u) << c;
    for (uint32_t o = 0; o < 8; ++o)
    {
        EXPECT_EQ(p.m_pcOutputHPFTypeButton[o]->m_bAllow48dB, 1) << o;
        EXPECT_EQ(p.m_pcOutputLPFTypeButton[o]->m_bAllow48dB, 1) << o;
    }
}
