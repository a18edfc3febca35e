#pragma once
// The controls a family panel is made of, made one way: a family gives its look (accent, text
// flags, bypass images) and its numbers (sizes, ranges, methods), the kit makes the control and adds
// it to the panel's views. Sizes are in design units (scaled by iScale) unless said otherwise.
//
// Two kinds of maker:
// - pc... makes a control and adds it to the panel (owned by the panel from then on);
// - row... / fn... give a channel-strip row (CChannelStripBuilder::SRow or its build function):
//   the control is made per strip and stored in the family's array at the strip's slot; the
//   builder adds it.
//
//   CPanelControlKit k(*this, lDev, {ulAccent, TEXT_FLAGS, pcImage(IMG_BYPASS_OFF), pcImage(IMG_BYPASS_ON)});
//   cBuilder.vBuild({{B::BOTH, V0, false, k.fnText(m_pcGainText, K::BY_CHANNEL, 0, 0, 52, -3000, 1500)}});

#include "core/ParamValue.h"
#include "foundation/XPRect.h"
#include "ui/panels/common/ChannelStripBuilder.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

class CBaseControl;
class CButtonControl;
class CComboBoxControl;
class CCompGraphControl;
class CEQButtonControl;
class CEQTypeButtonControl;
class CFaderControl;
class CFamilyControlPanel;
class CGRMeterControl;
class CKnobControl;
class CMeterControl;
class CPEQControl;
class CTextControl;
class CXoverTypeButtonControl;
class CXPImage;

class CPanelControlKit
{
public:
    using SStrip = CChannelStripBuilder::SStrip;
    using SRow = CChannelStripBuilder::SRow;
    using FBuild = decltype(SRow::fnBuild);

    // Which element of the family's array a strip's control goes to.
    enum ESlot : uint32_t
    {
        BY_STRIP,   // position among all strips, inputs first
        BY_CHANNEL, // the device's channel index
        BY_INDEX,   // the input or output number
    };

    // What every control of the family shares.
    struct SLook
    {
        uint32_t ulAccent = 0;
        uint32_t ulTextFlags = 0;
        CXPImage* pcBypassOff = nullptr;
        CXPImage* pcBypassOn = nullptr;
    };

    // An image button's size and pictures.
    struct SImageButton
    {
        int32_t w;
        int32_t h;
        CXPImage* pcOff;
        CXPImage* pcOn;
    };

    // The arrays, by band, of one channel's parametric bands.
    struct SPEQBands
    {
        CEQTypeButtonControl** ppcType;
        CTextControl** ppcGain;
        CTextControl** ppcFreq;
        CTextControl** ppcQ;
        CButtonControl** ppcBypass;
    };

    // The numbers of one channel's parametric bands.
    struct SPEQLook
    {
        uint32_t ulTypeStyle;
        uint32_t aulTextFlags[3]; // gain, frequency, Q
        SImageButton sBypass;
    };

    // One dynamic-EQ band's eleven controls, in creation order.
    struct SDEQBand
    {
        CEQTypeButtonControl* pcType = nullptr;
        CTextControl* pcGain = nullptr;
        CTextControl* pcFreq = nullptr;
        CTextControl* pcQ = nullptr;
        CButtonControl* pcBypass = nullptr;
        CTextControl* pcThreshold = nullptr;
        CTextControl* pcAttack = nullptr;
        CTextControl* pcRelease = nullptr;
        CTextControl* pcRatio = nullptr;
        CCompGraphControl* pcCompGraph = nullptr;
        CComboBoxControl* pcMode = nullptr;
    };

    // The numbers of a dynamic-EQ band that differ between families.
    struct SDEQLook
    {
        uint32_t ulTypeStyle;
        int32_t lThresholdMin;
        int32_t lThresholdMax;
        int32_t lAttackMax;
        int32_t lReleaseMax;
        uint32_t ulCompFirst;
        uint32_t ulCompSecond;
    };

    // An input strip's compressor: the arrays (by input) and the numbers.
    struct SCompressor
    {
        CCompGraphControl** ppcGraph;
        CTextControl** ppcThreshold;
        CTextControl** ppcAttack;
        CTextControl** ppcRelease;
        CTextControl** ppcRatio;
        CTextControl** ppcKnee;
        int32_t lThresholdMin;
        int32_t lThresholdMax;
        uint32_t ulGraphFirst;
        uint32_t ulGraphSecond;
    };

    // An output strip's limiter and clip limiter: the arrays (by output) and the numbers.
    struct SLimiter
    {
        CButtonControl** ppcAuto;
        CTextControl** ppcThreshold;
        CTextControl** ppcAttack;
        CTextControl** ppcRelease;
        CTextControl** ppcClipThreshold;
        CTextControl** ppcClipRelease;
        SImageButton sAuto;
        int32_t lThresholdMax;
        uint64_t ulThresholdViews; // the threshold may stand in more views than the rest
    };

    CPanelControlKit(CFamilyControlPanel& rcPanel, int32_t lDevice, const SLook& sLook);

    // A control's rectangle at the origin, w x h design units scaled.
    static CXPRect cSize(int32_t w, int32_t h);
    // A device-level reference: {device, -1, object, method, extra 1, extra 2}.
    ParamRef cDeviceRef(int32_t lObj, int32_t lMthd, int32_t lEx1 = 0, int32_t lEx2 = 0) const;
    static ParamRef cRefOnDevice(int32_t lDevice, int32_t lObj, int32_t lMthd, int32_t lEx1 = 0,
                                 int32_t lEx2 = 0);
    static uint32_t ulSlot(const SStrip& s, ESlot eSlot);
    const SLook& sGetLook() const { return m_sLook; }

    // ---- Made, not added
    // A text control 15 high; flags 0 take the family's.
    CTextControl* pcNewText(const ParamRef& r, int32_t w, int32_t lMin, int32_t lMax,
                            uint32_t ulFlags = 0) const;

    // ---- Made and added to the views
    CTextControl* pcText(const ParamRef& r, int32_t w, int32_t lMin, int32_t lMax, uint64_t ulViews,
                         uint32_t ulFlags = 0) const;
    // A device-level text (height h) with a style and, when non-zero, a text size.
    CTextControl* pcDeviceText(int32_t lMthd, int32_t w, int32_t h, uint32_t ulStyle, uint64_t ulViews,
                               int32_t iTextSize = 0) const;
    // A captioned device-level button in the accent colour.
    CButtonControl* pcCaptioned(int32_t lMthd, const char* pszCaption, int32_t w, int32_t h,
                                int32_t nFontSize, uint64_t ulViews, uint32_t ulStyle = 0,
                                CXPImage* pcOn = nullptr) const;
    // A device-level button showing one image, 30 x 30.
    CButtonControl* pcIcon(int32_t lMthd, CXPImage* pcImage, uint64_t ulViews) const;
    CButtonControl* pcImageButton(const ParamRef& r, const SImageButton& s, uint32_t ulColour,
                                  uint32_t ulStyle, uint64_t ulViews) const;
    // The family's bypass button, 50 x 20.
    CButtonControl* pcBypass(const ParamRef& r, uint64_t ulViews) const;
    // A "Force Flat" button, 50 x 20.
    CButtonControl* pcForceFlat(const ParamRef& r, CXPImage* pcOn, uint64_t ulViews) const;
    CXoverTypeButtonControl* pcXover(int32_t lChannel, int32_t lFilter, uint32_t ulStyle,
                                     uint64_t ulViews) const;
    // A channel's EQ graph: background, phase and selected-area colours, the sum in light grey.
    CPEQControl* pcPEQGraph(int32_t lChannel, uint64_t ulViews, uint32_t ulBackground, uint32_t ulPhase,
                            uint32_t ulSelectedArea) const;
    // The channel's bands 0..ulBands-1, each type, gain, frequency, Q and bypass, into the arrays.
    void vBuildPEQBands(int32_t lChannel, uint32_t ulBands, const SPEQLook& sLook, const SPEQBands& sBands,
                        uint64_t ulViews) const;
    // Each of the graphs shows the others' curves beneath its own.
    static void vOverlayEachOther(CPEQControl* const* ppcGraphs, uint32_t ulCount);
    // Dynamic-EQ band b (object 6 of the device's first channel).
    SDEQBand sBuildDEQBand(int32_t lBand, const SDEQLook& sLook, uint64_t ulViews) const;

    // ---- Channel-strip rows
    FBuild fnText(CTextControl** ppc, ESlot e, int32_t lObj, int32_t lMthd, int32_t w, int32_t lMin,
                  int32_t lMax, uint32_t ulFlags = 0) const;
    FBuild fnImageButton(CButtonControl** ppc, ESlot e, int32_t lObj, int32_t lMthd, const SImageButton& s,
                         uint32_t ulColour, uint32_t ulStyle) const;
    // The strip's select button: inputs lettered from A, outputs numbered from 1 (or lettered); a view
    // switch of the panel (no undo step).
    FBuild fnSelectButton(CButtonControl** ppc, ESlot e, int32_t lMthd, CXPImage* pcOn,
                          bool bLetteredOutputs = false) const;
    // The strip's title over the EQ views: 250 x 25, size 11.
    FBuild fnTitleText(CTextControl** ppc, ESlot e, int32_t lMthd) const;
    // The gain fader 24 x 200 (unscaled when bScaled is false), blue on inputs, red on outputs.
    FBuild fnFader(CFaderControl** ppc, ESlot e, CXPImage* pcInput, CXPImage* pcOutput,
                   bool bScaled = true) const;
    // A level meter (object 7) or gain-reduction meter (object 8).
    FBuild fnMeter(CMeterControl** ppc, ESlot e, int32_t w, int32_t lStyle) const;
    FBuild fnGRMeter(CGRMeterControl** ppc, ESlot e, int32_t w, int32_t h, int32_t lStyle) const;
    // The EQ thumbnail that opens the EQ view on its channel: {device, -1, 0, lMthd, 1, channel}.
    FBuild fnEQThumbnail(CEQButtonControl** ppc, ESlot e, int32_t lMthd = 1) const;
    std::vector<SRow> vecCompressorRows(const SCompressor& s, uint64_t ulViews) const;
    std::vector<SRow> vecLimiterRows(const SLimiter& s, uint64_t ulViews) const;
    // An input's row of the matrix: for each output a knob, a gain text and, when a route button look
    // is given, a route button (object 1 of the output channel lFirstOutput + o, the input in ExData2).
    template <size_t NI, size_t NO>
    SRow rowMatrix(CKnobControl* (&apcKnob)[NI][NO], CTextControl* (&apcText)[NI][NO],
                   std::type_identity_t<CButtonControl* (*)[NO]> papcRoute, int32_t lFirstOutput,
                   uint32_t ulOutputs, uint64_t ulViews, const SImageButton* psRoute = nullptr) const
    {
        return rowMatrix(&apcKnob[0][0], &apcText[0][0], papcRoute ? &papcRoute[0][0] : nullptr, NO,
                         lFirstOutput, ulOutputs, ulViews, psRoute);
    }
    SRow rowMatrix(CKnobControl** ppcKnob, CTextControl** ppcText, CButtonControl** ppcRoute, size_t ulStride,
                   int32_t lFirstOutput, uint32_t ulOutputs, uint64_t ulViews,
                   const SImageButton* psRoute) const;

private:
    CFamilyControlPanel& m_rcPanel;
    int32_t m_lDevice;
    SLook m_sLook;
};
