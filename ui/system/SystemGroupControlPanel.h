#pragma once
// The control panel of one system group: a group gain fader with mute and polarity, a group delay,
// and the group's parametric EQ as a graph of up to fifty bands with a band editor, a band
// navigator, "Bypass All EQ" and "Reset". Every control addresses the group ({-3, group id, ...});
// the core routes the values to the group, which applies them and sends them to its member devices.
// The group owns its panel and tells it when its bands change (the display operations below).
//
// Main thread only, except vOnRTAData (the measurement stream's thread), which only hands the trace
// to the graph and posts a redraw.

#include "graphics/XPTextStyle.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <memory>
#include <mutex>
#include <vector>

class CButtonControl;
class CEQAddBandButtonControl;
class CEQTypeIndicatorControl;
class CFaderControl;
class CFilterDynObj;
class CImageControl;
class CPEQControl;
class CSmaartInterfaceControl;
class CSystemGroup;
class CTextControl;

class CSystemGroupControlPanel : public CBaseControlPanel
{
public:
    static constexpr int32_t DESIGN_WIDTH = 840;
    static constexpr int32_t DESIGN_HEIGHT = 481;

    CSystemGroupControlPanel(CCore* pCore, CSystemGroup* pGroup);
    ~CSystemGroupControlPanel() override;

    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    float fGetScale() override;
    void vResize(const CXPRect& cRect) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    void vOnRTAData(const MeasurementTrace& vecPoints, uint32_t ulSlot, int32_t lGainOffset) override;
    uint32_t ulGetAccentColour() override { return 0xFF009CBE; }
    uint32_t ulGetBackgroundColour() override { return 0xFF606060; }
    uint32_t ulGetHighlightColour() override { return 0xFF009CBE; }
    CXPString strGetTitle() override;
    bool bIsOwnUndoCommand(const ParamRef& cRef) override;
    CUndoRedoObject* pcCreateUndoObject(const ParamRef& cRef) override;

    // Background, global-mute frame, boxes and labels (not for a redraw of exactly the graph).
    void vDrawPanel(IGraphicsContext& cContext, const CXPRect& rDirty);

    // ---- What the group calls when its EQ changes
    void vSelectEQBand(int32_t lBand);
    void vSetEQGraphSelectedBand(int32_t lBand);
    void vInvalidateEQCurves();
    void vAddBandCurve(int32_t lBand);
    void vRemoveBandCurve(int32_t lIndex);
    void vRemoveBandCurves();
    void vClearEQCurves();
    void vRebuildEQCurves();
    // The measurement pop-up (group action 10 toggles it; a press elsewhere closes it) and its
    // redraw on a measurement update (action 1008).
    void vShowSmaartInterface(bool bShow);
    bool bIsSmaartInterfaceShown() const { return m_bSmaartInterfaceShown; }
    void vRedrawSmaartInterface();

    // Add or remove band: the button records this panel's undo step instead of its own.
    static bool bIsEQBandCommand(const ParamRef& cRef);
    int32_t lGetGroupId() const;

    // ---- Members, in order
    CSystemGroup* m_pcGroup; // owns the panel
    int32_t m_lSelectedBand = -1;
    CXPTextStyle m_cLabelStyle;
    bool m_bSmaartInterfaceShown = false;
    CTextControl* m_pcTitleText;
    CButtonControl* m_pcSmaartButton;
    CSmaartInterfaceControl* m_pcSmaartInterface;
    CTextControl* m_pcGainText;
    CFaderControl* m_pcFader;
    CButtonControl* m_pcMuteButton;
    CTextControl* m_pcDelayText;
    CButtonControl* m_pcPolarityButton;
    CPEQControl* m_pcEQGraph;
    CButtonControl* m_pcBypassAllButton;
    CButtonControl* m_pcResetButton;
    CEQAddBandButtonControl* m_pcAddBandButton;
    CButtonControl* m_pcRemoveBandButton;
    CEQTypeIndicatorControl* m_pcBandType;
    CTextControl* m_pcBandGainText;
    CTextControl* m_pcBandFrequencyText;
    CTextControl* m_pcBandQText;
    CButtonControl* m_pcBandBypassButton;
    CButtonControl* m_pcNextBandButton;
    CButtonControl* m_pcPreviousBandButton;
    CTextControl* m_pcBandNumberText;
    CImageControl* m_pcLogo;
    // Where the measurement pop-up lies (Smaart button bottom + 5 down to + 350f, right-aligned).
    CXPRect m_cSmaartRect{};
    // Every control, the measurement pop-up last (drawn over the graph).
    std::vector<CBaseControl*> m_vecActiveControls;

private:
    // The scale factors of a view size: fx, fy and f = min(fx, fy) (fy when fx is not a number).
    static void vGetFactors(int32_t W, int32_t H, float& fx, float& fy, float& f);

    // The bands the graph draws and hit-tests are the panel's own copies, one per curve in curve
    // order, each beside the band of the group's pool it copies. A recall rewrites the group's
    // bands on the comms thread under the core's lock; the copies are taken under it, when a curve
    // is added and again before each paint and gesture, and a curve whose band changed is computed
    // again.
    struct SBandCopy
    {
        const CFilterDynObj* pcSource;
        std::unique_ptr<CFilterDynObj> pcCopy;
    };
    std::vector<SBandCopy> m_vecBandCopies;
    // Band b of the group as a curve's copy, with the band it copies; none without that band. Under
    // the core's lock.
    bool bCopyBand(int32_t lBand, SBandCopy& cCopy);
    void vAddBandCopy(SBandCopy&& cCopy);
    // The copies brought up to date from the group's bands, under the core's lock.
    void vRefreshBandCopies();
    std::unique_lock<std::recursive_mutex> cLockCore() const;
};
