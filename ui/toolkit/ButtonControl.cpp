/*
 * Draws a button from the value the core holds and turns mouse events into commands on that value.
 * The button keeps no on/off state of its own: vDraw reads the parameter afresh on each pass, and
 * vOnClick reads it again to work out the opposite value. A press sets m_bPressed, and the release
 * runs vOnClick only while that flag still stands; cOnMouseLeave clears it. Rectangles to redraw
 * go back through vecDirty, except in vCommitCaption, which posts them itself. The caption editor
 * works through a delegate that calls back into vCommitCaption.
 */
#include "ui/toolkit/ButtonControl.h"

#include "core/Core.h"
#include "core/Device.h"
#include "foundation/PlatformServices.h"
#include "foundation/PointerWord.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/ButtonControlDelegate.h"

namespace
{
// The reference object whose changes a method-1 button follows as a whole.
constexpr int32_t OBJECT_WIDE_MATCH = 1;

// Halves each channel, dropping the fraction, and forces full opacity whatever the alpha of the
// input: a red of 255 becomes 127.
CXPColour cHalf(const CXPColour& c)
{
    return CXPColour(0xFF, static_cast<uint8_t>(c.m_ucRed * 0.5), static_cast<uint8_t>(c.m_ucGreen * 0.5),
                     static_cast<uint8_t>(c.m_ucBlue * 0.5));
}
} // namespace

// The image pointers are stored as given and dereferenced on each draw, so the images must outlive
// the button. No edit delegate is made here; vBeginEdit makes one on the first edit.
CButtonControl::CButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                               CXPImage* pOffImage, CXPImage* pOnImage, uint32_t ulColour, uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_bToggle((ulStyle & STYLE_TOGGLE) ? 1 : 0),
      m_cColour(ulColour), m_pOffImage(pOffImage), m_pOnImage(pOnImage)
{
}

CButtonControl::CButtonControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                               CXPImage* pOffImage, CXPImage* pOnImage, uint32_t ulColour, uint32_t ulStyle,
                               const ParamRef& cRef2)
    : CButtonControl(pPanel, cRect, cRef, pOffImage, pOnImage, ulColour, ulStyle)
{
    m_cParamRef2 = cRef2;
    vInitEditor();
}

CButtonControl::~CButtonControl()
{
    // The delegate keeps a plain pointer to this button, so the button gives it up before its own
    // members go.
    vReleaseEditDelegate(m_pEditDelegateHolder);
}

void CButtonControl::vInitEditor()
{
    m_pEditDelegateHolder.reset();
    m_bEditing = 0;
    vCreateEditDelegate();
}

void CButtonControl::vCreateEditDelegate()
{
    m_pEditDelegateHolder = std::make_shared<ButtonControlDelegate>(this);
}

// An inset counts only when its style bit is set. With left 10, right 110, both side insets 20 and
// only STYLE_INSET_RIGHT, the result runs from 10 to 90. The result is not normalised, so insets
// wider than the control give a right edge left of the left one.
CXPRect CButtonControl::cGetImageRect() const
{
    CXPRect r = m_cRect;
    if (m_ulStyle & STYLE_INSET_LEFT)
        r.left += m_iImageInsetLeft;
    if (m_ulStyle & STYLE_INSET_RIGHT)
        r.right -= m_iImageInsetRight;
    if (m_ulStyle & STYLE_INSET_TOP)
        r.top += m_iImageInsetTop;
    if (m_ulStyle & STYLE_INSET_BOTTOM)
        r.bottom -= m_iImageInsetBottom;
    return r;
}

// ---------------------------------------------------------------- drawing

void CButtonControl::vDraw(IGraphicsContext& cContext, const CXPRect&)
{
    if (!bIsVisible())
        return;
    cContext.vSaveGState();

    const CParamValue cValue = cReadValue(m_cParamRef);
    // Only the value 1 counts as on; 2 or more draws the off look, in step with vOnClick, which
    // turns such values into 1.
    const bool bOn = cValue.ulValue == 1 && !(m_ulStyle & STYLE_NEVER_ON);
    const bool bInverted = (m_ulStyle & STYLE_INVERTED) != 0;
    // The two flags combine as an exclusive or: value 1 with STYLE_INVERTED gives the off look,
    // value 0 the on look. STYLE_NEVER_ON acts before the inversion, so both bits together always
    // give the on look.
    const bool bOnLook = bOn != bInverted;
    const uint32_t ulRadius = static_cast<uint32_t>(iScale(m_iRadius));
    const CXPColour cFull = m_cColour;
    const CXPColour cHalfColour = cHalf(m_cColour);
    const bool bEnabled = bIsEnabled(m_cParamRef);
    // One image is enough to choose the image branch; the state whose image is null is then drawn
    // as a plain fill.
    const bool bImages = m_pOffImage || m_pOnImage;
    const CXPRect rImage = cGetImageRect();

    if (bImages)
    {
        const float fOpacity = bEnabled ? 1.0f : 0.3f;
        if (bOnLook)
        {
            if (!m_pOnImage)
                vFillRoundedRectColour(cContext, m_cRect, ulRadius, cFull);
            else
            {
                if (m_ulStyle & STYLE_FILL_BEHIND_IMAGE)
                    vFillRoundedRectColour(cContext, m_cRect, ulRadius, cFull);
                // An inverted button shows its on image for the off value, so it is left untinted
                // there. Without a core the constant colour stands in for the highlight.
                if ((m_ulStyle & STYLE_TINT_ON_IMAGE) && !bInverted)
                    m_pOnImage->vDrawTinted(
                        cContext, rImage,
                        CXPColour(g_pCore ? g_pCore->ulGetHighlightColour() : CORE_HIGHLIGHT_COLOUR),
                        fOpacity);
                else
                    m_pOnImage->vDrawAlpha(cContext, rImage, fOpacity);
            }
        }
        else
        {
            if (!m_pOffImage)
                vFillRoundedRectColour(cContext, m_cRect, ulRadius, cHalfColour);
            else
            {
                if (m_ulStyle & STYLE_FILL_BEHIND_IMAGE)
                    vFillRoundedRectColour(cContext, m_cRect, ulRadius, cHalfColour);
                m_pOffImage->vDrawAlpha(cContext, rImage, fOpacity);
            }
        }
    }
    else
    {
        if (bOnLook)
            vFillRoundedRectColour(cContext, m_cRect, ulRadius, cFull);
        else if ((m_ulStyle & STYLE_OUTLINE_OFF) && !bInverted)
            vStrokeRoundedRectColour(
                cContext, CXPRect{m_cRect.left + 1, m_cRect.top + 1, m_cRect.right - 1, m_cRect.bottom - 1},
                ulRadius, static_cast<uint32_t>(iScale(4)), cFull);
        else
            vFillRoundedRectColour(cContext, m_cRect, ulRadius, cHalfColour);
        // Without images there is no opacity to lower, so a half-transparent grey is laid over
        // whichever look was drawn.
        if (!bEnabled)
            vFillRoundedRectColour(cContext, m_cRect, ulRadius, CXPColour(0x80808080));
    }

    if (!(m_ulStyle & STYLE_NO_HOVER))
    {
        vDrawHoverShade(cContext);
        if (m_pcPanel && m_pcPanel->m_pcFocusControl == this)
        {
            const CXPColour cRing =
                m_bPressed ? CXPColour(0xFFD0D0D0) : CXPColour(m_pcPanel->ulGetHighlightColour());
            // The focus ring is two strokes, the second one pixel further in with a smaller
            // radius, so that they nest at the corners.
            vStrokeRoundedRectColour(cContext, m_cRect, static_cast<uint32_t>(iScale(4)),
                                     static_cast<uint32_t>(iScale(1)), cRing);
            vStrokeRoundedRectColour(
                cContext, CXPRect{m_cRect.left + 1, m_cRect.top + 1, m_cRect.right - 1, m_cRect.bottom - 1},
                static_cast<uint32_t>(iScale(3)), static_cast<uint32_t>(iScale(1)), cRing);
        }
    }

    if (!m_strCaption.bIsEmpty())
    {
        const float fScale = m_pcPanel ? m_pcPanel->fGetScale() : 1.0f;
        // Beside an inset image the caption starts at the image's right edge, so its room is the
        // right inset. A control from 0 to 100 with a right inset of 70 has its image in 0 to 30
        // and its caption in 30 to 100.
        CXPRect rText = m_cRect;
        // A caption beside an inset icon.
        if (bImages && !(rImage == m_cRect))
            rText = cNormalised(CXPRect{rImage.right, m_cRect.top, m_cRect.right, m_cRect.bottom});
        vDrawText(cContext, rText, CXPString("Oxygen"), static_cast<int32_t>(m_iFontSize * fScale),
                  m_strCaption, 0xA2, m_cTextColour);
    }

    cContext.vRestoreGState();
}

void CButtonControl::vDrawHoverShade(IGraphicsContext& cContext)
{
    if (!m_bHover || !bIsEnabled(m_cParamRef))
        return;
    cContext.vSaveGState();
    // A negative radius cast to unsigned would become huge, hence the floor of 0. The path then
    // serves as a clip, which gives the plain rectangle fill below its rounded corners; the
    // restore at the end lifts the clip again.
    vAddRoundedRectPath(cContext, m_cRect, static_cast<uint32_t>(std::max(0, m_iRadius)));
    cContext.vClip(EFillRule::NonZero);
    // The veil is white while hovering and darker grey while pressed, at the same 0.3 opacity.
    const double dGrey = m_bPressed ? 0.4 : 1.0;
    cContext.vSetFillColour(CGfxColour{dGrey, dGrey, dGrey, 0.3});
    cContext.vFillRect(cGfxRect(m_cRect));
    cContext.vRestoreGState();
}

// ---------------------------------------------------------------- events

void CButtonControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t, std::vector<CXPRect>& vecDirty,
                              int32_t)
{
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
        // A press only arms the button and redraws it; nothing is sent to the core until the
        // release.
        if (bIsEnabled(m_cParamRef) && !(m_ulStyle & STYLE_IGNORE_CLICKS))
        {
            m_bPressed = 1;
            vecDirty.push_back(m_cRect);
        }
        break;
    case MOUSE_LEFT_UP:
        // The enabled state is tested again because it may have changed since the press. The
        // position is not tested: leaving the control has already cleared m_bPressed.
        if (m_bPressed && bIsEnabled(m_cParamRef) && !(m_ulStyle & STYLE_IGNORE_CLICKS))
        {
            vOnClick(vecDirty, false);
            vecDirty.push_back(m_cRect);
        }
        // Cleared even when no click ran, so that a press cannot carry over to a later release.
        m_bPressed = 0;
        break;
    case MOUSE_DOUBLE_CLICK:
        // STYLE_IGNORE_CLICKS is not tested here, so a button that ignores single clicks can still
        // have a double-click action.
        if ((m_ulStyle & STYLE_DOUBLE_CLICK) && bRectContains(m_cRect, cPoint) && bIsVisible() &&
            bIsEnabled(m_cParamRef))
        {
            // An editable caption takes the double click for itself; the second reference then
            // receives the edited text instead of an on/off value.
            if (m_bCaptionEditable)
                vBeginEdit();
            else
            {
                vOnClick(vecDirty, true);
                vecDirty.push_back(m_cRect);
            }
        }
        break;
    default:
        break;
    }
}

void CButtonControl::vOnClick(std::vector<CXPRect>& vecDirty, bool bSecond)
{
    // The reference chosen here serves the whole function: undo test, read and write must all
    // concern the same parameter.
    const ParamRef cRef = bSecond ? m_cParamRef2 : m_cParamRef;
    const bool bUndo = !(m_ulStyle & STYLE_NO_UNDO) && !(m_pcPanel && m_pcPanel->bRecordsNoUndoStep(cRef));

    // Panel commands that their panel records with an undo step of its own.
    bool bPanelCommand = false;
    if (bUndo && g_pCore && m_pcPanel)
    {
        // The core must know the target before the panel is asked about it: the system group is
        // looked up by ulChIdx, a device by its id.
        if (cRef.ulDeviceId == PARAMREF_SYSTEM_GROUP)
            bPanelCommand = g_pCore->pcGetSystemGroup(cRef.ulChIdx) && m_pcPanel->bIsOwnUndoCommand(cRef);
        else if (g_pCore->pcGetDevice(cRef.ulDeviceId))
            bPanelCommand = m_pcPanel->bIsOwnUndoCommand(cRef);
    }
    if (bPanelCommand)
    {
        // The undo object is made before the command runs. The command is sent as a fixed 1, a
        // trigger rather than a toggle, so the current value is not read on this path.
        vAddUndoRedoObject(m_pcPanel->pcCreateUndoObject(cRef));
        vExecute(cMakeValue(cRef, PVT_ONOFF, 1), vecDirty);
        return;
    }

    const CParamValue cCurrent = cReadValue(cRef);
    // A press that leaves the value as it was (a command whose question or menu was cancelled, a change
    // the device refused, a command button that keeps no state) leaves no undo step.
    const CUndoStepScope cUndo(m_pcPanel, {cRef}, bUndo);
    // Anything but 1 becomes 1, and 1 becomes 0: 0 gives 1, 1 gives 0, 2 gives 1. The undo scope
    // is opened before this call and closes when the function returns, so it spans the change.
    vExecute(cMakeValue(cRef, PVT_ONOFF, cCurrent.ulValue != 1 ? 1 : 0), vecDirty);
}

CXPRect CButtonControl::cOnParamChanged(const CParamValue&)
{
    // A hidden button answers with an empty rectangle, as it has nothing to redraw.
    return bIsVisible() ? cGetRect() : CXPRect{};
}

CXPString CButtonControl::strGetClassName()
{
    return CXPString("CButtonControl");
}

CXPRect CButtonControl::cOnMouseLeave()
{
    // This is what cancels a click: once the pointer has left, a later release finds m_bPressed at
    // 0 and does nothing.
    m_bPressed = 0;
    m_bHover = 0;
    CXPRect r;
    bUnionRect(r, m_cRect, cGetRect());
    return r;
}

// For an object 1, method 1 button the method of the change is not compared. On device 3, channel
// 2 it accepts a change of object 1, method 7 there if ulExData2 agrees, but not the same change
// on channel 4.
bool CButtonControl::bIsParamRef(const CParamValue& cValue)
{
    const ParamRef& q = cValue.m_cParamRef;
    // Object-1 buttons on method 1 follow the whole object of their channel. Other object-1 buttons
    // compare all six words like every other button, so that they are redrawn at all.
    if (m_cParamRef.ulObj == OBJECT_WIDE_MATCH && m_cParamRef.ulMthd == 1)
        return q.ulDeviceId == m_cParamRef.ulDeviceId && q.ulChIdx == m_cParamRef.ulChIdx &&
               q.ulObj == OBJECT_WIDE_MATCH && q.ulExData2 == m_cParamRef.ulExData2;
    return bIsSameParamRef(q, m_cParamRef);
}

// ---------------------------------------------------------------- caption editing

void CButtonControl::vBeginEdit()
{
    m_bEditing = 1;
    // Buttons built without a second reference reach this point with no delegate.
    if (!m_pEditDelegateHolder)
        vCreateEditDelegate();
    // The arrow matters: this resets the delegate's own state for a new edit. A reset of the
    // holder itself would drop the delegate and hand an empty holder to the editor below.
    m_pEditDelegateHolder->reset();
    CEditDelegate::pcOpenEditor(m_pcPanel, m_cRect, CXPString(sMakeValidUTF8(m_strCaption.sGetString())),
                                m_cTextStyle.m_iSize / 100, m_iValueType, m_pEditDelegateHolder);
}

void CButtonControl::vCommitCaption(const CXPString& strText)
{
    std::vector<CXPRect> vecDirty;
    vExecute(cMakeTextValue(m_cParamRef2, strText), vecDirty);
    // Read back after the command, so the caption shows what the core now holds, which may differ
    // from the typed text.
    m_strCaption = cReadValue(m_cParamRef2).strValue;
    // The commit runs outside any event: the rectangles of the panel (the button's own among them,
    // for its new caption) are posted, as every other commit does.
    vecDirty.push_back(m_cRect);
    // vExecute may already have reported the button's own rectangle, so duplicates are dropped
    // before each one becomes a message.
    vRemoveDuplicateRects(&vecDirty);
    for (const CXPRect& r : vecDirty)
    {
        // vecDirty ends with this function, so each message carries its own heap copy of the
        // rectangle, which is not deleted here.
        if (!r.bIsEmpty())
            PostUIMessage(g_pCore, UIMSG_REDRAW_PANEL_RECT, ullPointer(m_pcPanel),
                          ullPointer(new CXPRect(r)));
    }
}
