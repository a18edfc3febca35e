#pragma once
// A button showing a small picture of one channel's overall EQ response: the summed magnitude of
// its parametric bands and crossover filters as a thin line at one pixel per dB, or "No EQ".
// Clicking performs the button's ordinary click. The channel followed is the device of the
// button's reference and the channel in its second extra word.

#include "graphics/GraphicsTypes.h"
#include "graphics/XPColour.h"
#include "ui/toolkit/ButtonControl.h"

#include <vector>

class CEQCurveData;
class CProcObj;

class CEQButtonControl : public CButtonControl
{
public:
    CEQButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                     CXPImage* pOffImage, CXPImage* pOnImage, uint32_t ulColour, uint32_t ulStyle);
    ~CEQButtonControl() override;

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    void vSetRect(const CXPRect& cRect) override;
    bool bIsParamRef(const CParamValue& cValue) override;
    // ---- Added operation: the button's first click action.
    virtual void vClick(std::vector<CXPRect>& vecDirty);

    // ---- Own operations
    void vAddCurve(CProcObj* pcProcObj);
    // Inserts n places before the end (a parametric band ahead of n crossover curves); an empty
    // list receives nothing.
    void vInsertCurve(CProcObj* pcProcObj, uint32_t n);
    void vRemoveCurve(uint32_t n);
    void vRemoveAllCurves();
    void vSetAllCurvesDirty();
    // Thumbnail variant of the response over the button's width.
    void vCalculateFilterCurve(uint32_t ulCurve, uint32_t ulType, uint32_t ulFrequency, uint32_t ulQ,
                               int32_t lGain, bool bBypass);

    size_t nGetCurveCount() const { return m_vecCurves.size(); }
    CEQCurveData* pcGetCurve(size_t n) const { return n < m_vecCurves.size() ? m_vecCurves[n] : nullptr; }
    const std::vector<double>& vecGetSum() const { return m_vecSum; }
    const std::vector<CGfxPoint>& vecGetPoints() const { return m_vecPoints; }
    // The 0 dB line (panel y) of the last draw's inner rectangle.
    double dGetZeroLine() const;

    // ---- Members, in order (after those of CButtonControl)
    std::vector<CEQCurveData*> m_vecCurves; // owned: parametric bands first, crossover filters last
    std::vector<double> m_vecSum;           // summed magnitude in dB, one per column
    int32_t m_lUpperGainLimit = 1800;
    int32_t m_lLowerGainLimit = -1800;
    uint32_t m_ulUpperFrequencyLimit = 2000000;
    uint32_t m_ulLowerFrequencyLimit = 1000;
    CXPColour m_cCurveColour{255, 175, 255, 205};
    std::vector<CGfxPoint> m_vecPoints;

private:
    int32_t nWidth() const { return m_cRect.right - m_cRect.left; }
    // Points of a new curve: one per column of the button.
    uint32_t ulCurvePoints() const;
    bool bFollows(const ParamRef& r) const;
};
