/*
 * Draws a tick box with its caption and toggles an on/off parameter when the box is pressed.
 * cGetBoxRect supplies the box both to vDraw and to the hit test in vOnMouse, so the square on
 * screen is the one that reacts. The ticked state is not stored: both methods read it from the
 * core. vDrawTickBox is static and uses only its arguments, so other controls can draw the same
 * box.
 */
#include "ui/toolkit/CheckBoxControl.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <algorithm>
#include <utility>
#include <vector>

CCheckBoxControl::CCheckBoxControl(CBaseControlPanel* pPanel, const CXPString& strCaption,
                                   const ParamRef& cRef, const CXPRect& cRect, uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_strCaption(strCaption)
{
    // vDraw takes only the font name and size from this style; the ink comes from m_cColour, so a
    // later change of that colour needs no new style.
    m_cTextStyle.vSet("Oxygen", m_cColour, 10.0f);
}

CCheckBoxControl::~CCheckBoxControl() = default;

CXPRect CCheckBoxControl::cGetBoxRect() const
{
    int32_t nSide = m_cRect.bottom - m_cRect.top;
    int32_t nTop = m_cRect.top;
    if ((m_ulStyle & STYLE_CAPTION_WRAP) && m_pcPanel)
    {
        const int32_t nLine = static_cast<int32_t>(static_cast<float>(iScale(15)) * m_pcPanel->fGetScale());
        // The box shrinks only if a line is lower than the control. With a height of 40 and a line
        // of 15 the top moves down by 25 / 2 = 12 and the side becomes 15; a control 12 high keeps
        // its full-height box.
        if (nLine > 0 && nLine < nSide)
        {
            nTop += (nSide - nLine) / 2;
            nSide = nLine;
        }
    }
    if (m_ulStyle & STYLE_BOX_RIGHT)
        return cNormalised(CXPRect{m_cRect.right - nSide, nTop, m_cRect.right, nTop + nSide});
    return cNormalised(CXPRect{m_cRect.left, nTop, m_cRect.left + nSide, nTop + nSide});
}

uint32_t CCheckBoxControl::ulGetCaptionFlags() const
{
    // One horizontal and one vertical bit are chosen; left wins over right and top over bottom if
    // both are set. STYLE_CAPTION_RIGHT with STYLE_CAPTION_BOTTOM gives 0x84 | 0x40 = 0xC4.
    uint32_t ulFlags = 0x82;
    if (m_ulStyle & STYLE_CAPTION_LEFT)
        ulFlags = 0x81;
    else if (m_ulStyle & STYLE_CAPTION_RIGHT)
        ulFlags = 0x84;
    if (m_ulStyle & STYLE_CAPTION_TOP)
        ulFlags |= 0x10;
    else if (m_ulStyle & STYLE_CAPTION_BOTTOM)
        ulFlags |= 0x40;
    else
        ulFlags |= 0x20;
    // The unlimited width must be taken out for wrapping, since words can only break against a
    // limited width.
    if (m_ulStyle & STYLE_CAPTION_WRAP)
        ulFlags = (ulFlags & ~uint32_t(TEXT_UNLIMITED_WIDTH)) | TEXT_WORD_BREAK;
    return ulFlags;
}

void CCheckBoxControl::vDraw(IGraphicsContext& cContext, const CXPRect&)
{
    if (!bIsVisible())
        return;
    cContext.vSaveGState();
    const CGfxColour cWhite{1.0, 1.0, 1.0, 1.0};
    cContext.vSetFillColour(cWhite);
    cContext.vSetLineWidth(1.0);
    if (m_ulStyle & STYLE_BACKGROUND)
        vFillRoundedRectColour(cContext, m_cRect, 4, m_cBackgroundColour);
    if (m_ulStyle & STYLE_OUTLINE)
        vStrokeRoundedRectColour(cContext, m_cRect, 4, 2, m_cOutlineColour);

    const bool bEnabled = bIsEnabled(m_cParamRef);
    // While editing is barred the box and caption share a darker ink, each channel halved and the
    // alpha set to full.
    const CXPColour cInk = bEnabled ? m_cColour
                                    : CXPColour(0xFF, static_cast<uint8_t>(m_cColour.m_ucRed / 2),
                                                static_cast<uint8_t>(m_cColour.m_ucGreen / 2),
                                                static_cast<uint8_t>(m_cColour.m_ucBlue / 2));
    const CXPRect rBox = cGetBoxRect();

    const float fScale = m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
    // The division is between integers and comes before the scaling: a size of 1050 gives 10, and
    // 15 at a scale of 1.5.
    const int32_t nSize = static_cast<int32_t>(m_cTextStyle.m_iSize / 100 * fScale);
    // The caption takes what the box leaves of the control's width, less a scaled gap of 3.
    const CXPRect rCaption =
        (m_ulStyle & STYLE_BOX_RIGHT)
            ? CXPRect{m_cRect.left, m_cRect.top, rBox.left - iScale(3), m_cRect.bottom}
            : CXPRect{rBox.right + iScale(3), m_cRect.top, m_cRect.right, m_cRect.bottom};
    vDrawText(cContext, rCaption, m_cTextStyle.m_strFontName, nSize, m_strCaption, ulGetCaptionFlags(), cInk);

    // No tick while the parameter may not be edited, whatever its value.
    vDrawTickBox(cContext, rBox, bEnabled && cReadValue(m_cParamRef).ulValue == 1, cInk);
    cContext.vRestoreGState();
}

void CCheckBoxControl::vDrawTickBox(IGraphicsContext& cContext, const CXPRect& rBox, bool bTicked,
                                    const CXPColour& cInk)
{
    cContext.vSaveGState();
    // The box, on pixel centres, one pixel wide.
    const double dWidth = rBox.right - rBox.left;
    const double dHeight = rBox.bottom - rBox.top;
    cContext.vSetLineWidth(1.0);
    cContext.vSetStrokeColour(cInk.cGetDeviceRGB());
    // The half-pixel inset keeps the one-pixel line inside the box: for a box from 0 to 15 the
    // stroke runs from 0.5 to 14.5 and covers the outermost pixels exactly.
    cContext.vStrokeRect(CGfxRect{rBox.left + 0.5, rBox.top + 0.5, dWidth - 1.0, dHeight - 1.0});
    if (bTicked)
    {
        // A check mark across the box, thick enough to read at the smallest boxes (10 px).
        const double dSide = std::min(dWidth, dHeight);
        // The thickness grows with the box but has a floor: a side of 21 gives 3, while a side of
        // 10 would give 1.43 and is raised to 1.5.
        cContext.vSetLineWidth(std::max(1.5, dSide / 7.0));
        cContext.vSetLineCap(ELineCap::Round);
        cContext.vSetLineJoin(ELineJoin::Round);
        cContext.vBeginPath();
        // The points are fractions of the box, so the mark scales with it. In a 10-pixel box at
        // the origin it runs from (2.2, 5.2) down to (4.2, 7.4) and up to (7.8, 2.6).
        cContext.vMoveTo(rBox.left + dWidth * 0.22, rBox.top + dHeight * 0.52);
        cContext.vAddLineTo(rBox.left + dWidth * 0.42, rBox.top + dHeight * 0.74);
        cContext.vAddLineTo(rBox.left + dWidth * 0.78, rBox.top + dHeight * 0.26);
        cContext.vStrokePath();
    }
    cContext.vRestoreGState();
}

void CCheckBoxControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t,
                                std::vector<CXPRect>& vecDirty, int32_t)
{
    // The toggle happens on the press itself, so no pressed state has to be kept until a release.
    if (nType != MOUSE_LEFT_DOWN || !bRectContains(cGetBoxRect(), cPoint) || !bIsEnabled(m_cParamRef))
        return;
    const CParamValue cCurrent = cReadValue(m_cParamRef);
    // The undo step covers the whole group of references the panel names for this parameter, not
    // just the box's own.
    std::vector<ParamRef> vecUndoRefs =
        m_pcPanel ? m_pcPanel->vecGetChoiceGroup(m_cParamRef) : std::vector<ParamRef>{};
    // Without a panel or a group the box's own reference is used, so the undo scope is not given
    // an empty list.
    if (vecUndoRefs.empty())
        vecUndoRefs.push_back(m_cParamRef);
    {
        // The inner block ends the undo scope right after the command. The list is moved into it,
        // so vecUndoRefs must not be used afterwards.
        const CUndoStepScope cUndo(m_pcPanel, std::move(vecUndoRefs), !(m_ulStyle & STYLE_NO_UNDO));
        vExecute(cMakeValue(m_cParamRef, PVT_ONOFF, cCurrent.ulValue != 1 ? 1 : 0), vecDirty);
    }
    vecDirty.push_back(m_cRect);
}

CXPRect CCheckBoxControl::cOnParamChanged(const CParamValue&)
{
    return bIsVisible() ? cGetRect() : CXPRect{};
}

CXPRect CCheckBoxControl::cOnMouseLeave()
{
    m_bHover = 0;
    CXPRect r;
    bUnionRect(r, m_cRect, cGetRect());
    return r;
}
