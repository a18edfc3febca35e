#include "ui/panels/rz8/RZ8ControlPanel.h"

// The drawing of the modules view under its controls: a box per module (outlined, lit while the
// pointer is over it, shaded while it is dragged, with grips at both sides), the "Delay" caption
// of each module and a frame behind each output strip.

#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>

namespace
{
void vRZ8ModuleGrips(IGraphicsContext& cContext, const CXPRect& M, float s)
{
    const float a = float(static_cast<int32_t>(12 * s));
    const float b = 4 * s;
    const float c = 3 * s;
    const float e = float(static_cast<int32_t>(20 * s));
    const float d1 = (a - b) / 2, d2 = (e - 2 * c) / 3;
    const float d = std::isnan(d1) ? d2 : std::min(d1, d2);
    const float y0 = float(M.top) + float(M.bottom - int32_t(e) - M.top) / 2;
    cContext.vSaveGState();
    cContext.vSetFillColour(pcCreateCGColour(1, 1, 1, 0.3));
    for (const float x : {float(M.left + 3), float(M.right) - (a + 3)})
        for (int32_t i = 0; i < 2; ++i)
            for (int32_t j = 0; j < 3; ++j)
            {
                cContext.vBeginPath();
                cContext.vAddEllipseInRect(CGfxRect{double(x + float(i) * (b + d)),
                                                    double(y0 + float(j) * (c + d)), double(d), double(d)});
                cContext.vFillPath(EFillRule::NonZero);
            }
    cContext.vRestoreGState();
}
} // namespace

void CRZ8ControlPanel::vDrawModules(IGraphicsContext& cContext, const CXPRect& rDirty, float s)
{
    if (nGetCurrentView() != VIEW_MODULES)
        return;
    CRZ8Device& d = *m_pcDevice;
    const CXPRect rcView{0, 0, m_cViewSize.x, m_cViewSize.y};
    // The captions line up with the delay of slot 0; without a module there, with the module's own.
    const CTextControl* pcDelay0 = bIsModulePlaced(0) ? m_pcModuleDelayText[0] : nullptr;
    for (const SModulePlace& c : vecModulePlaces())
    {
        const int32_t p = c.nPosition, m = c.nSlot;
        const CXPRect M = cGetModuleRect(m, rcView);
        if (M.left == M.right || !CBaseControl::bRectsMeet(M, rDirty))
            continue;
        vFillRoundedRectRGBA(cContext, M, 5, 0.1f, 0.1f, 0.1f, 0.5f);
        if (p == m_nHoverModulePosition)
        {
            vFillRoundedRectRGBA(cContext, M, 5, 1, 1, 1, 0.1f);
            if (m_bDraggingModule)
                vFillRoundedRectRGBA(cContext, M, 5, 0.1f, 0.1f, 0.1f, 0.75f);
            vRZ8ModuleGrips(cContext, M, s);
        }
        vStrokeRoundedRectColour(cContext, M, 5, 1, CXPColour(0xFFFFFFFF));
        const CTextControl* pcDelay = m_pcModuleDelayText[size_t(m)];
        if (!pcDelay)
            continue;
        const CXPRect& dm = pcDelay->m_cRect;
        const int32_t t0 = (pcDelay0 ? pcDelay0 : pcDelay)->m_cRect.top;
        const CXPRect rcCaption = CBaseControl::cNormalised(CXPRect{dm.left, t0 - 20, dm.right, t0});
        if (CBaseControl::bRectsMeet(rcCaption, rDirty))
        {
            m_cTextStyle.vSetFont(m_cTextStyle.m_strFontName, m_cTextStyle.m_cColour, 9 * s);
            vDrawText(cContext, rcCaption, m_cTextStyle.m_strFontName, m_cTextStyle.m_iSize / 100,
                      CXPString("Delay"), 0x22, m_cTextStyle.m_cColour);
        }
    }
    // A frame behind each output strip the page shows, from its "Edit" down to its polarity.
    for (uint32_t o = 0; o < ulNumOutputs(); ++o)
    {
        CButtonControl* t = m_pcOutputEditButton[o];
        CButtonControl* bo = m_pcOutputPagePolarityButton[o];
        if (!t || !bo || !t->bIsVisible())
            continue;
        const CXPRect r = CBaseControl::cNormalised(
            CXPRect{t->m_cRect.left - 2, t->m_cRect.top - 2, t->m_cRect.right + 2, bo->m_cRect.bottom + 2});
        if (CBaseControl::bRectsMeet(r, rDirty))
            vFillRoundedRectRGBA(cContext, r, 5, 0.1f, 0.1f, 0.1f, 0.5f);
    }
}
