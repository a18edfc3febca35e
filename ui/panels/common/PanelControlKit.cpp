/*
 * Builds toolkit controls from a parameter address, a size and a range for one panel and one
 * device. Makers that add do so at once, passing the new control to pcAddControl with its views.
 * Strip makers return functions, or rows holding them; the control comes into being later, when
 * the strip builder runs the function, and ulSlot then picks the array element that keeps it. Both
 * ways share cSize, and pcNewText for most texts, so a change there reaches single controls and
 * strips alike.
 */
#include "ui/panels/common/PanelControlKit.h"

#include "graphics/DrawPrimitives.h"
#include "ui/panels/common/FamilyControlPanel.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

CPanelControlKit::CPanelControlKit(CFamilyControlPanel& rcPanel, int32_t lDevice, const SLook& sLook)
    : m_rcPanel(rcPanel), m_lDevice(lDevice), m_sLook(sLook)
{
}

// The corner stays at 0, 0: the kit never places a control. Strip makers call this inside their
// build function, so the scale in force at build time counts.
CXPRect CPanelControlKit::cSize(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

ParamRef CPanelControlKit::cDeviceRef(int32_t lObj, int32_t lMthd, int32_t lEx1, int32_t lEx2) const
{
    return cRefOnDevice(m_lDevice, lObj, lMthd, lEx1, lEx2);
}

ParamRef CPanelControlKit::cRefOnDevice(int32_t lDevice, int32_t lObj, int32_t lMthd, int32_t lEx1,
                                        int32_t lEx2)
{
    return ParamRef{lDevice, -1, lObj, lMthd, lEx1, lEx2};
}

// BY_INDEX counts inputs and outputs separately, so an array filled that way from both kinds would
// have output 0 overwrite input 0. With four inputs, the second output has index 1 but strip
// position 5. Nothing checks the result against the array's length.
uint32_t CPanelControlKit::ulSlot(const SStrip& s, ESlot eSlot)
{
    switch (eSlot)
    {
    case BY_CHANNEL:
        return static_cast<uint32_t>(s.lChannel);
    case BY_INDEX:
        return s.ulIndex;
    case BY_STRIP:
    default:
        return s.ulStrip;
    }
}

// ---------------------------------------------------------------- single controls

CTextControl* CPanelControlKit::pcNewText(const ParamRef& r, int32_t w, int32_t lMin, int32_t lMax,
                                          uint32_t ulFlags) const
{
    // Zero means the family's flags, so zero itself cannot be forced here; pcDeviceText passes its
    // style on as given, zero included.
    return new CTextControl(&m_rcPanel, cSize(w, 15), r, lMin, lMax, nullptr,
                            ulFlags ? ulFlags : m_sLook.ulTextFlags);
}

CTextControl* CPanelControlKit::pcText(const ParamRef& r, int32_t w, int32_t lMin, int32_t lMax,
                                       uint64_t ulViews, uint32_t ulFlags) const
{
    return m_rcPanel.pcAddControl(pcNewText(r, w, lMin, lMax, ulFlags), ulViews);
}

CTextControl* CPanelControlKit::pcDeviceText(int32_t lMthd, int32_t w, int32_t h, uint32_t ulStyle,
                                             uint64_t ulViews, int32_t iTextSize) const
{
    auto* pc = m_rcPanel.pcAddControl(
        new CTextControl(&m_rcPanel, cSize(w, h), cDeviceRef(0, lMthd), 0, 0, nullptr, ulStyle), ulViews);
    // Zero keeps the size the control was constructed with. The style counts in hundredths:
    // fnTitleText sets 1100 for size 11.
    if (iTextSize)
        pc->m_cTextStyle.m_iSize = iTextSize;
    return pc;
}

CButtonControl* CPanelControlKit::pcCaptioned(int32_t lMthd, const char* pszCaption, int32_t w, int32_t h,
                                              int32_t nFontSize, uint64_t ulViews, uint32_t ulStyle,
                                              CXPImage* pcOn) const
{
    auto* pc = m_rcPanel.pcAddControl(new CButtonControl(&m_rcPanel, cSize(w, h), cDeviceRef(0, lMthd),
                                                         nullptr, pcOn, m_sLook.ulAccent, ulStyle),
                                      ulViews);
    pc->m_strCaption = CXPString(pszCaption);
    pc->m_iFontSize = nFontSize;
    return pc;
}

CButtonControl* CPanelControlKit::pcIcon(int32_t lMthd, CXPImage* pcImage, uint64_t ulViews) const
{
    return m_rcPanel.pcAddControl(new CButtonControl(&m_rcPanel, cSize(30, 30), cDeviceRef(0, lMthd), pcImage,
                                                     pcImage, m_sLook.ulAccent, 0x40),
                                  ulViews);
}

CButtonControl* CPanelControlKit::pcImageButton(const ParamRef& r, const SImageButton& s, uint32_t ulColour,
                                                uint32_t ulStyle, uint64_t ulViews) const
{
    return m_rcPanel.pcAddControl(
        new CButtonControl(&m_rcPanel, cSize(s.w, s.h), r, s.pcOff, s.pcOn, ulColour, ulStyle), ulViews);
}

CButtonControl* CPanelControlKit::pcBypass(const ParamRef& r, uint64_t ulViews) const
{
    return pcImageButton(r, {50, 20, m_sLook.pcBypassOff, m_sLook.pcBypassOn}, 0, 0, ulViews);
}

CButtonControl* CPanelControlKit::pcForceFlat(const ParamRef& r, CXPImage* pcOn, uint64_t ulViews) const
{
    auto* pc = m_rcPanel.pcAddControl(new CButtonControl(&m_rcPanel, cSize(50, 20), r, nullptr, pcOn, 0, 0),
                                      ulViews);
    pc->m_strCaption = CXPString("Force Flat");
    pc->m_iFontSize = 7;
    return pc;
}

CXoverTypeButtonControl* CPanelControlKit::pcXover(int32_t lChannel, int32_t lFilter, uint32_t ulStyle,
                                                   uint64_t ulViews) const
{
    // Object 3, method 4 with the filter number as first extra is the same address vBuildPEQBands
    // gives a band's type button. Filter n and band n of a channel are therefore one parameter and
    // cannot be numbered independently.
    return m_rcPanel.pcAddControl(new CXoverTypeButtonControl(&m_rcPanel, cSize(30, 30),
                                                              ParamRef{m_lDevice, lChannel, 3, 4, lFilter, 0},
                                                              nullptr, nullptr, m_sLook.ulAccent, ulStyle),
                                  ulViews);
}

CPEQControl* CPanelControlKit::pcPEQGraph(int32_t lChannel, uint64_t ulViews, uint32_t ulBackground,
                                          uint32_t ulPhase, uint32_t ulSelectedArea) const
{
    auto* pc = m_rcPanel.pcAddControl(
        new CPEQControl(&m_rcPanel, cSize(15, 15), ParamRef{m_lDevice, lChannel, 3, 99, 0, 0}, 0), ulViews);
    pc->m_cBackgroundColour = CXPColour(ulBackground);
    pc->m_cSumColour = CXPColour(0xFFD0D0D0);
    pc->m_cPhaseColour = CXPColour(ulPhase);
    pc->m_cSelectedAreaColour = CXPColour(ulSelectedArea);
    return pc;
}

void CPanelControlKit::vBuildPEQBands(int32_t c, uint32_t ulBands, const SPEQLook& sLook,
                                      const SPEQBands& sBands, uint64_t ulViews) const
{
    // Every array in sBands needs room for ulBands pointers. A band's controls share object 3 and
    // carry the band number as first extra; only the method tells them apart: 1 gain, 2 frequency,
    // 3 Q, 4 type, 5 bypass.
    for (uint32_t b = 0; b < ulBands; ++b)
    {
        const int32_t lb = static_cast<int32_t>(b);
        sBands.ppcType[b] = m_rcPanel.pcAddControl(
            new CEQTypeButtonControl(&m_rcPanel, cSize(30, 30), ParamRef{m_lDevice, c, 3, 4, lb, 0}, nullptr,
                                     nullptr, m_sLook.ulAccent, sLook.ulTypeStyle),
            ulViews);
        sBands.ppcGain[b] =
            pcText(ParamRef{m_lDevice, c, 3, 1, lb, 0}, 70, -3000, 1500, ulViews, sLook.aulTextFlags[0]);
        sBands.ppcFreq[b] =
            pcText(ParamRef{m_lDevice, c, 3, 2, lb, 0}, 70, 2000, 2000000, ulViews, sLook.aulTextFlags[1]);
        sBands.ppcQ[b] =
            pcText(ParamRef{m_lDevice, c, 3, 3, lb, 0}, 70, 40, 12800, ulViews, sLook.aulTextFlags[2]);
        sBands.ppcBypass[b] =
            pcImageButton(ParamRef{m_lDevice, c, 3, 5, lb, 0}, sLook.sBypass, 0, 0, ulViews);
    }
}

void CPanelControlKit::vOverlayEachOther(CPEQControl* const* ppcGraphs, uint32_t ulCount)
{
    // With three graphs, graph 0 gets 1 and 2, graph 1 gets 0 and 2, graph 2 gets 0 and 1. The
    // pointers are appended, so a second call would list each twice, and the graphs must already
    // exist.
    for (uint32_t i = 0; i < ulCount; ++i)
        for (uint32_t j = 0; j < ulCount; ++j)
            if (j != i)
                ppcGraphs[i]->m_vecOverlayGraphs.push_back(ppcGraphs[j]);
}

CPanelControlKit::SDEQBand CPanelControlKit::sBuildDEQBand(int32_t lb, const SDEQLook& sLook,
                                                           uint64_t ulViews) const
{
    // Fixes everything but the method: for band 2, method 5 becomes {device, 0, 6, 5, 2, 0}.
    // Capturing by reference works because the lambda is not used after this function returns.
    const auto cRef = [&](int32_t lMthd) { return ParamRef{m_lDevice, 0, 6, lMthd, lb, 0}; };
    SDEQBand s;
    s.pcType = m_rcPanel.pcAddControl(new CEQTypeButtonControl(&m_rcPanel, cSize(30, 30), cRef(4), nullptr,
                                                               nullptr, m_sLook.ulAccent, sLook.ulTypeStyle),
                                      ulViews);
    // The range has no negative side, unlike a parametric band's -3000 to 1500; boost or cut is
    // among the choices of the mode box.
    s.pcGain = pcText(cRef(1), 70, 600, 1800, ulViews);
    s.pcFreq = pcText(cRef(2), 70, 2000, 2000000, ulViews);
    s.pcQ = pcText(cRef(3), 70, 40, 12800, ulViews);
    s.pcBypass = pcBypass(cRef(11), ulViews);
    s.pcThreshold = pcText(cRef(5), 70, sLook.lThresholdMin, sLook.lThresholdMax, ulViews);
    s.pcAttack = pcText(cRef(7), 70, 100, sLook.lAttackMax, ulViews);
    s.pcRelease = pcText(cRef(8), 70, 200, sLook.lReleaseMax, ulViews);
    s.pcRatio = pcText(cRef(6), 70, 2, 16, ulViews);
    // The graph takes the upper threshold before the lower one, the reverse of the threshold text;
    // both are integers, so a swap would still compile.
    s.pcCompGraph = m_rcPanel.pcAddControl(new CCompGraphControl(&m_rcPanel, cSize(52, 52), cRef(0), 1,
                                                                 sLook.lThresholdMax, sLook.lThresholdMin,
                                                                 sLook.ulCompFirst, sLook.ulCompSecond),
                                           ulViews);
    s.pcMode = m_rcPanel.pcAddControl(
        new CComboBoxControl(&m_rcPanel, cSize(70, 15), cRef(10), m_sLook.ulAccent, 4), ulViews);
    // Each entry is paired with a power of two, not with its position 0 to 3, so text and number
    // must move together if the order changes.
    s.pcMode->vAddItem(CXPString("Boost Above"), 1);
    s.pcMode->vAddItem(CXPString("Cut Above"), 2);
    s.pcMode->vAddItem(CXPString("Boost Below"), 4);
    s.pcMode->vAddItem(CXPString("Cut Below"), 8);
    return s;
}

// ---------------------------------------------------------------- channel-strip rows

CPanelControlKit::FBuild CPanelControlKit::fnText(CTextControl** ppc, ESlot e, int32_t lObj, int32_t lMthd,
                                                  int32_t w, int32_t lMin, int32_t lMax,
                                                  uint32_t ulFlags) const
{
    // The capture copies the arguments but only the pointer to the kit, so the kit and the array
    // behind ppc must still exist when the function runs. It uses pcNewText, not pcText, because
    // the builder adds the returned control, which would otherwise be added twice.
    return [=, this](const SStrip& s)
    { return ppc[ulSlot(s, e)] = pcNewText(s.cRef(lObj, lMthd), w, lMin, lMax, ulFlags); };
}

CPanelControlKit::FBuild CPanelControlKit::fnImageButton(CButtonControl** ppc, ESlot e, int32_t lObj,
                                                         int32_t lMthd, const SImageButton& sLook,
                                                         uint32_t ulColour, uint32_t ulStyle) const
{
    return [=, this](const SStrip& s)
    {
        return ppc[ulSlot(s, e)] =
                   new CButtonControl(&m_rcPanel, cSize(sLook.w, sLook.h), s.cRef(lObj, lMthd), sLook.pcOff,
                                      sLook.pcOn, ulColour, ulStyle);
    };
}

CPanelControlKit::FBuild CPanelControlKit::fnSelectButton(CButtonControl** ppc, ESlot e, int32_t lMthd,
                                                          CXPImage* pcOn, bool bLetteredOutputs) const
{
    return [=, this](const SStrip& s)
    {
        auto* pc = ppc[ulSlot(s, e)] = new CButtonControl(
            &m_rcPanel, cSize(30, 20), cDeviceRef(s.lChannel, lMthd), nullptr, pcOn, m_sLook.ulAccent, 0);
        const bool bLetter = s.bInput || bLetteredOutputs;
        // Counts up from the first character: index 2 becomes C or 3. There is room for one
        // character, so numbers reach nine outputs (index 8 gives 9) and letters 26 strips of a
        // kind.
        const char chCaption[2] = {static_cast<char>(bLetter ? 'A' + s.ulIndex : '1' + s.ulIndex), 0};
        pc->m_strCaption = CXPString(chCaption);
        // It only chooses the channel a view shows: no undo step (an Undo would otherwise spend itself
        // on choosing the same channel again).
        m_rcPanel.vAddViewSwitches({pc});
        return pc;
    };
}

CPanelControlKit::FBuild CPanelControlKit::fnTitleText(CTextControl** ppc, ESlot e, int32_t lMthd) const
{
    return [=, this](const SStrip& s)
    {
        auto* pc = ppc[ulSlot(s, e)] = new CTextControl(
            &m_rcPanel, cSize(250, 25), cDeviceRef(s.lChannel, lMthd), 0, 0, nullptr, 0x840004);
        pc->m_cTextStyle.m_iSize = 1100;
        return pc;
    };
}

CPanelControlKit::FBuild CPanelControlKit::fnFader(CFaderControl** ppc, ESlot e, CXPImage* pcInput,
                                                   CXPImage* pcOutput, bool bScaled) const
{
    return [=, this](const SStrip& s)
    {
        const CXPRect r = bScaled ? cSize(24, 200) : CXPRect{0, 0, 24, 200};
        // Upper limit first, then lower, the reverse of the text makers. The limits match the gain
        // text in the header's example, which has the same object and method.
        return ppc[ulSlot(s, e)] = new CFaderControl(&m_rcPanel, r, s.bInput ? pcInput : pcOutput,
                                                     s.cRef(0, 0), 0, 1500, -3000);
    };
}

CPanelControlKit::FBuild CPanelControlKit::fnMeter(CMeterControl** ppc, ESlot e, int32_t w,
                                                   int32_t lStyle) const
{
    return [=, this](const SStrip& s)
    { return ppc[ulSlot(s, e)] = new CMeterControl(&m_rcPanel, cSize(w, 200), s.cRef(7, 0), lStyle, 3000); };
}

CPanelControlKit::FBuild CPanelControlKit::fnGRMeter(CGRMeterControl** ppc, ESlot e, int32_t w, int32_t h,
                                                     int32_t lStyle) const
{
    return [=, this](const SStrip& s)
    { return ppc[ulSlot(s, e)] = new CGRMeterControl(&m_rcPanel, cSize(w, h), s.cRef(8, 0), lStyle, 1000); };
}

CPanelControlKit::FBuild CPanelControlKit::fnEQThumbnail(CEQButtonControl** ppc, ESlot e, int32_t lMthd) const
{
    return [=, this](const SStrip& s)
    {
        // The channel is the second extra here, while the select button and title carry it in the
        // object field: channel 3 with the default method gives {device, -1, 0, 1, 1, 3}.
        auto* pc = ppc[ulSlot(s, e)] =
            new CEQButtonControl(&m_rcPanel, cSize(50, 30), cDeviceRef(0, lMthd, 1, s.lChannel), nullptr,
                                 nullptr, 0xFF008000, 0x10001);
        pc->m_cCurveColour = CXPColour(0xFFD0D0D0);
        return pc;
    };
}

// Each array needs an element per input. Row order is not method order: attack and release
// (methods 2 and 3) come before ratio (1), so never derive a method from a row's position.
std::vector<CPanelControlKit::SRow> CPanelControlKit::vecCompressorRows(const SCompressor& c,
                                                                        uint64_t ulViews) const
{
    using B = CChannelStripBuilder;
    return {
        {B::INPUTS, ulViews, true,
         [=, this](const SStrip& s)
         {
             // The lambda holds its own copy of c, so the struct may be gone by build time, but
             // the arrays it points to may not. The graph is bound to method 0, like the threshold
             // text.
             return c.ppcGraph[s.ulIndex] =
                        new CCompGraphControl(&m_rcPanel, cSize(52, 52), s.cRef(5, 0), 1, c.lThresholdMax,
                                              c.lThresholdMin, c.ulGraphFirst, c.ulGraphSecond);
         }},
        {B::INPUTS, ulViews, false,
         fnText(c.ppcThreshold, BY_INDEX, 5, 0, 52, c.lThresholdMin, c.lThresholdMax)},
        {B::INPUTS, ulViews, false, fnText(c.ppcAttack, BY_INDEX, 5, 2, 52, 100, 100000)},
        {B::INPUTS, ulViews, false, fnText(c.ppcRelease, BY_INDEX, 5, 3, 52, 200, 720000)},
        {B::INPUTS, ulViews, false, fnText(c.ppcRatio, BY_INDEX, 5, 1, 52, 1, 16)},
        {B::INPUTS, ulViews, false, fnText(c.ppcKnee, BY_INDEX, 5, 4, 52, 0, 1200, 0x14A3101)},
    };
}

std::vector<CPanelControlKit::SRow> CPanelControlKit::vecLimiterRows(const SLimiter& l,
                                                                     uint64_t ulViews) const
{
    using B = CChannelStripBuilder;
    // Only the threshold's upper limit comes from the family; the lower is fixed at -3000. The
    // clip limiter is no separate object: it is methods 3 and 4 of object 4.
    return {
        {B::OUTPUTS, ulViews, false, fnImageButton(l.ppcAuto, BY_INDEX, 4, 5, l.sAuto, 0, 0x40)},
        {B::OUTPUTS, l.ulThresholdViews, false,
         fnText(l.ppcThreshold, BY_INDEX, 4, 0, 52, -3000, l.lThresholdMax)},
        {B::OUTPUTS, ulViews, false, fnText(l.ppcAttack, BY_INDEX, 4, 1, 52, 100, 100000)},
        {B::OUTPUTS, ulViews, false, fnText(l.ppcRelease, BY_INDEX, 4, 2, 52, 2, 32)},
        {B::OUTPUTS, ulViews, false, fnText(l.ppcClipThreshold, BY_INDEX, 4, 3, 52, 200, 1200)},
        {B::OUTPUTS, ulViews, false, fnText(l.ppcClipRelease, BY_INDEX, 4, 4, 52, 2, 32)},
    };
}

// A build function returns a single control, while a matrix row needs two or three per output. So
// this one adds them to the panel itself and returns null.
CPanelControlKit::SRow CPanelControlKit::rowMatrix(CKnobControl** ppcKnob, CTextControl** ppcText,
                                                   CButtonControl** ppcRoute, size_t ulStride,
                                                   int32_t lFirstOutput, uint32_t ulOutputs, uint64_t ulViews,
                                                   const SImageButton* psRoute) const
{
    // Both the array and the look are needed: an array alone makes no buttons. The button is
    // method 1 of the cross-point whose gain is method 0.
    const bool bRoute = ppcRoute && psRoute;
    // Copied because the build function may run after the caller's object has ended.
    const SImageButton sRoute = psRoute ? *psRoute : SImageButton{};
    return {CChannelStripBuilder::INPUTS, ulViews, false,
            [=, this](const SStrip& s) -> CBaseControl*
            {
                // The arrays are two-dimensional ones laid flat: with a stride of 8, input 2 and
                // output 3 land in element 2 * 8 + 3 = 19.
                const size_t ulRow = s.ulIndex * ulStride;
                // The stride also limits the loop: ten outputs asked for with a stride of 8 stop
                // after output 7 instead of running on into the next input's row.
                for (uint32_t o = 0; o < ulOutputs && o < ulStride; ++o)
                {
                    // A cross-point names the output channel, the device once more and the input.
                    const ParamRef r{m_lDevice, lFirstOutput + static_cast<int32_t>(o), 1, 0, m_lDevice,
                                     s.lChannel};
                    // The knob and the text below share r, so both are bound to the same gain.
                    auto* pcKnob = m_rcPanel.pcAddControl(
                        new CKnobControl(&m_rcPanel, cSize(34, 34), nullptr, r, 0, -4500, 0), ulViews);
                    pcKnob->m_iArcWidth = 6;
                    ppcKnob[ulRow + o] = pcKnob;
                    ppcText[ulRow + o] = pcText(r, 52, -4500, 0, ulViews);
                    if (bRoute)
                        ppcRoute[ulRow + o] =
                            pcImageButton(ParamRef{m_lDevice, r.ulChIdx, 1, 1, m_lDevice, s.lChannel}, sRoute,
                                          0, 0xC, ulViews);
                }
                return nullptr; // added above
            }};
}
