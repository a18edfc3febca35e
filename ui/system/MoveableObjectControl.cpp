/*
 * Supplies what the system view's objects share: placing, press and key handling, drawing,
 * renaming and value boxes. World coordinates are the master: vUpdateScreenRect derives the view
 * rectangle from them through the view's zoom and scroll, and vSetRect passes it on. A press
 * records the start position, which vCommitPosition compares with the present one to decide
 * whether to send. A rename goes from vOpenNameEditor through the delegate to vCommitName. Images
 * are shared through a counted map, so each acquire must be matched by one release.
 */
#include "ui/system/MoveableObjectControl.h"

#include "core/Core.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/system/SystemView.h"
#include "core/Device.h"
#include "ui/toolkit/EditDelegate.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace
{
// Text flags: centred both ways without a width limit; left aligned (names of the kinds).
constexpr uint32_t TEXT_CENTRED = 162;
} // namespace

// m_pcSystemView becomes null when the panel is not a CSystemView, so code that places or sends
// tests it first.
CMoveableObjectControl::CMoveableObjectControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                               const ParamRef& cRef, CXPImage* pIcon, uint32_t ulColour,
                                               uint32_t ulStyle)
    : CBaseControl(pPanel, cRect, cRef, ulStyle), m_cColour(ulColour),
      m_cTextStyle("Oxygen", CXPColour(0xFFFFFFFF), 11.0f), m_pcIcon(pIcon),
      m_pcSystemView(dynamic_cast<CSystemView*>(pPanel))
{
}

CMoveableObjectControl::~CMoveableObjectControl()
{
    vReleaseEditDelegate(m_pEditDelegateHolder);
    // Derived classes keep typed pointers to these same children, such as m_pcMuteIcon, and must
    // not delete them again.
    for (CBaseControl* p : m_vecChildren)
        delete p;
    m_vecChildren.clear();
}

// ---------------------------------------------------------------- position

void CMoveableObjectControl::vSetWorldPosition(uint64_t ullPosition)
{
    // A value of 0x000000C800000064 gives x 100 and y 200. The view rectangle stays as it was
    // until vUpdateScreenRect runs.
    m_ulWorldX = static_cast<uint32_t>(ullPosition & 0xFFFFFFFFu);
    m_ulWorldY = static_cast<uint32_t>(ullPosition >> 32);
}

uint64_t CMoveableObjectControl::ullGetWorldPosition() const
{
    return ullPackPosition(m_ulWorldX, m_ulWorldY);
}

// Scales each edge from its own world coordinate, truncates it and then subtracts the scroll
// origin. Scaling edges rather than the width lets two objects that touch in the world share a
// pixel edge. If dScaled halves its input, x 101 with width 100 gives left 50 and right 100 before
// scrolling.
CXPRect CMoveableObjectControl::cViewRectAt(uint32_t ulX, uint32_t ulY) const
{
    if (!m_pcSystemView)
        return m_cRect;
    const CSystemView& v = *m_pcSystemView;
    const CXPPoint o = v.cGetScrollOrigin();
    auto n = [](double d) { return static_cast<int32_t>(static_cast<int64_t>(d)); };
    // The sums are made in double, so a position near the top of the 32-bit range cannot wrap when
    // the width is added.
    return cNormalised(CXPRect{n(v.dScaled(ulX)) - o.x, n(v.dScaled(ulY)) - o.y,
                               n(v.dScaled(static_cast<double>(ulX) + m_ulWidth)) - o.x,
                               n(v.dScaled(static_cast<double>(ulY) + OBJECT_HEIGHT)) - o.y});
}

void CMoveableObjectControl::vUpdateScreenRect()
{
    // Without a system view there is no zoom to place by.
    if (m_pcSystemView)
        vSetRect(cViewRectAt(m_ulWorldX, m_ulWorldY));
}

bool CMoveableObjectControl::bIsEditable() const
{
    // A missing panel or core counts as not editable, which also turns off presses, arrow keys,
    // hover shade and selection.
    CCore* pCore = m_pcPanel ? m_pcPanel->m_pcCore : nullptr;
    return pCore && pCore->bIsParameterEnabled(m_cParamRef);
}

// ---------------------------------------------------------------- drawing

void CMoveableObjectControl::vDraw(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    if (!bIsVisible())
        return;
    const int32_t nEdge = 2 * m_ulCornerRadius;
    // Both edges are tested, so an object that is only partly in the margin is still drawn: left
    // -20 with right 5 is skipped, left -20 with right 80 is not. The return comes before
    // vSaveGState, which keeps saves and restores paired.
    if ((m_cRect.left < nEdge && m_cRect.right < nEdge) || (m_cRect.top < nEdge && m_cRect.bottom < nEdge))
        return;
    cContext.vSaveGState();
    if (m_pcIcon)
        m_pcIcon->vDrawAlpha(cContext, m_cRect, bIsEditable() ? 1.0f : 0.3f);
    else
        vFillRoundedRectColour(
            cContext, CXPRect{m_cRect.left + 1, m_cRect.top + 1, m_cRect.right - 1, m_cRect.bottom - 1},
            static_cast<uint32_t>(m_ulCornerRadius), m_cColour);
    vDrawHoverShade(cContext);
    if (!m_strName.bIsEmpty())
        vDrawText(cContext, m_cRect, "Oxygen", m_ulFontSize, m_strName, TEXT_CENTRED, m_cTextColour);
    for (CBaseControl* p : m_vecChildren)
        p->vDraw(cContext, rDirty);
    cContext.vRestoreGState();
}

void CMoveableObjectControl::vDrawHoverShade(IGraphicsContext& cContext)
{
    if (!m_bHover || !bIsEditable())
        return;
    // The clip to the rounded outline must not outlast this call, or it would cut off the name and
    // children drawn next; the restore below removes it.
    cContext.vSaveGState();
    vAddRoundedRectPath(cContext, m_cRect, static_cast<uint32_t>(m_ulCornerRadius));
    cContext.vClip(EFillRule::NonZero);
    if (m_bPressed)
        vFillRoundedRectRGBA(cContext, m_cRect, static_cast<uint32_t>(m_ulCornerRadius), 0.4f, 0.4f, 0.4f,
                             0.3f);
    else
        vFillRoundedRectRGBA(cContext, m_cRect, static_cast<uint32_t>(m_ulCornerRadius), 1.0f, 1.0f, 1.0f,
                             0.3f);
    cContext.vRestoreGState();
}

void CMoveableObjectControl::vDrawSelection(IGraphicsContext& cContext)
{
    if (!m_bSelected || !bIsEditable())
        return;
    cContext.vSaveGState();
    vAddRoundedRectPath(cContext, m_cRect, static_cast<uint32_t>(m_ulCornerRadius));
    cContext.vClip(EFillRule::NonZero);
    // A box 50 high gets a stroke of 10. The floor of 0 matters because a negative height would
    // turn into a huge unsigned width.
    const uint32_t ulWidth = static_cast<uint32_t>(std::max(0, (m_cRect.bottom - m_cRect.top) / 5));
    vStrokeRoundedRectColour(cContext, m_cRect, static_cast<uint32_t>(m_ulCornerRadius), ulWidth,
                             CXPColour(CORE_HIGHLIGHT_COLOUR));
    cContext.vRestoreGState();
}

void CMoveableObjectControl::vDrawNameIn(IGraphicsContext& cContext, const CXPRect& rName,
                                         const CXPString& strName, uint32_t ulFlags)
{
    const int32_t h = m_cRect.bottom - m_cRect.top;
    vDrawText(cContext, rName, "Oxygen", h / 5, strName, ulFlags | TEXT_END_ELLIPSIS, CXPColour(0xFF000000));
}

// ---------------------------------------------------------------- mouse and keys

void CMoveableObjectControl::vOnMouse(int32_t nType, const CXPPoint&, int32_t, std::vector<CXPRect>& vecDirty,
                                      int32_t)
{
    // Only an editable press gets past this point; other mouse events are left to derived classes,
    // which call this first and then handle the release themselves.
    if (nType != MOUSE_LEFT_DOWN || !bIsEditable())
        return;
    m_bPressed = true;
    m_bHover = 1;
    if (m_pcPanel)
        m_pcPanel->m_pcCaptureControl = this;
    vecDirty.push_back(m_cRect);
    m_ulDragStartX = m_ulWorldX;
    m_ulDragStartY = m_ulWorldY;
}

CXPRect CMoveableObjectControl::cOnMouseLeave()
{
    // Ending the press also stops the arrow keys, since vOnKey moves only a pressed object.
    m_bPressed = false;
    m_bHover = 0;
    CXPRect r;
    bUnionRect(r, m_cRect, CBaseControl::cGetRect());
    return r;
}

void CMoveableObjectControl::vOnKey(int32_t nKey, bool bControl, std::vector<CXPRect>& vecDirty)
{
    if (nKey == 'S' || nKey == 's')
    {
        // The rectangle is marked dirty before and after the move, so the old place is repainted
        // as well as the new one. This key needs neither a press nor edit rights, as the world
        // position does not change.
        vecDirty.push_back(m_cRect);
        vUpdateScreenRect();
        vecDirty.push_back(m_cRect);
        return;
    }
    // The range test needs the four arrow codes to be contiguous from KEY_LEFT to KEY_DOWN; the
    // last else below takes the remaining code as down.
    if (nKey < KEY_LEFT || nKey > KEY_DOWN || !m_bPressed || !bIsEditable())
        return;
    const int64_t nStep = (m_bSnap || bControl) ? 10 : 1;
    // Signed 64-bit values let a step left from 0 become -10, which the clamp brings back to 0,
    // where an unsigned value would wrap.
    int64_t x = m_ulWorldX;
    int64_t y = m_ulWorldY;
    if (nKey == KEY_LEFT)
        x -= nStep;
    else if (nKey == KEY_RIGHT)
        x += nStep;
    else if (nKey == KEY_UP)
        y -= nStep;
    else
        y += nStep;
    if (m_bSnap)
    {
        // Snapping rounds down after the step: from 37, right gives 47 and then 40, left gives 27
        // and then 20. Negative values are left for the clamp.
        x = x >= 0 ? x / 10 * 10 : x;
        y = y >= 0 ? y / 10 * 10 : y;
    }
    // The same limits as a drag: never below 0, never past the world's right or bottom edge.
    const int64_t nMaxX = static_cast<int64_t>(CSystemView::WORLD_LIMIT) - m_ulWidth;
    const int64_t nMaxY = static_cast<int64_t>(CSystemView::WORLD_LIMIT) - OBJECT_HEIGHT;
    // An object wider than the world would make the upper limit negative, and std::clamp requires
    // the lower bound not to exceed the upper one.
    x = std::clamp<int64_t>(x, 0, std::max<int64_t>(nMaxX, 0));
    y = std::clamp<int64_t>(y, 0, nMaxY);
    vecDirty.push_back(m_cRect);
    m_ulWorldX = static_cast<uint32_t>(x);
    m_ulWorldY = static_cast<uint32_t>(y);
    vUpdateScreenRect();
    vecDirty.push_back(m_cRect);
}

// ---------------------------------------------------------------- parameters

CXPRect CMoveableObjectControl::cOnParamChanged(const CParamValue& cValue)
{
    if (!bIsVisible())
        return CXPRect{};
    // The rectangles the children return are dropped, because the whole object is reported for
    // repainting.
    for (CBaseControl* p : m_vecChildren)
        if (p->bIsParamRef(cValue))
            p->cOnParamChanged(cValue);
    return m_cRect;
}

CXPString CMoveableObjectControl::strGetClassName()
{
    return CXPString("CMoveableObjectControl");
}

bool CMoveableObjectControl::bIsParamRef(const CParamValue& cValue)
{
    // Children are asked too, so that a change of gain or delay finds its way to this object,
    // whose cOnParamChanged then passes it on.
    for (CBaseControl* p : m_vecChildren)
        if (p->bIsParamRef(cValue))
            return true;
    return bIsSameParamRef(cValue.m_cParamRef, m_cParamRef);
}

void CMoveableObjectControl::vRefresh() {}

void CMoveableObjectControl::vBeginRename() {}

void CMoveableObjectControl::vCommitName(const CXPString&) {}

// ---------------------------------------------------------------- shared by the kinds

CXPString CMoveableObjectControl::strLimitName(const CXPString& strText, size_t nMaxCharacters)
{
    const std::string s = strText.sGetString();
    size_t nChars = 0;
    for (size_t i = 0; i < s.size(); ++i)
    {
        // A character starts at every byte that is not a continuation byte (10xxxxxx).
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
        {
            // The cut is made at the start of the first character too many, so a multi-byte
            // character is never split. With a limit of 2, "aéb" stops at byte 3 and keeps "aé",
            // which is 3 bytes.
            if (nChars == nMaxCharacters)
                return CXPString(s.substr(0, i));
            ++nChars;
        }
    }
    return strText;
}

void CMoveableObjectControl::vSendName(const ParamRef& cNameRef, const CXPString& strText,
                                       const CXPRect& rName)
{
    m_strName = strText;
    std::vector<CXPRect> vecDirty{rName};
    // Built before the send and alive until the function returns, so the step takes in the old
    // name and the send falls inside its scope.
    const CUndoStepScope cUndo(m_pcPanel, {cNameRef}); // none for the name it already had
    if (m_pcSystemView)
        m_pcSystemView->vSend(cMakeTextValue(cNameRef, strText), &vecDirty, nullptr);
}

EditDelegateHolder CMoveableObjectControl::pcCreateNameDelegate()
{
    return std::make_shared<CEditDelegate>(cGetLifeToken(), [this](const CXPString& s) { vCommitName(s); });
}

void CMoveableObjectControl::vOpenNameEditor(const CXPRect& rName)
{
    const CXPRect rFrame{rName.left - 1, rName.top - 1, rName.right + 1, rName.bottom + 1};
    // A new rename lets go of the earlier editor's delegate first.
    vReleaseEditDelegate(m_pEditDelegateHolder);
    // The call is virtual, so a derived kind supplies its own delegate. The member keeps hold of
    // it until the next rename or the destructor.
    m_pEditDelegateHolder = pcCreateNameDelegate();
    CEditDelegate::pcOpenEditor(m_pcPanel, rFrame, m_strName, 0, 0, m_pEditDelegateHolder);
}

void CMoveableObjectControl::vCommitPosition(const ParamRef& cPositionRef, std::vector<CXPRect>& vecDirty)
{
    // Cleared before the comparison, so a click that did not move the object ends the press too.
    m_bPressed = false;
    if (m_ulWorldX == m_ulDragStartX && m_ulWorldY == m_ulDragStartY)
        return;
    CParamValue cValue(cPositionRef);
    cValue.vSetInt64(static_cast<int64_t>(ullGetWorldPosition()));
    if (m_pcSystemView)
        m_pcSystemView->vSend(cValue, &vecDirty, nullptr);
}

namespace
{
// One map entry per image name: the image and the number of acquires not yet released.
struct CSharedImage
{
    std::unique_ptr<CXPImage> pcImage;
    int32_t nUsers = 0;
};
std::map<std::string, CSharedImage>& mapSharedImages()
{
    static std::map<std::string, CSharedImage> s_map;
    return s_map;
}
} // namespace

CXPImage* CMoveableObjectControl::pcAcquireImage(const char* pchName)
{
    CSharedImage& c = mapSharedImages()[pchName];
    // The count goes up on each call, even when the image is already loaded. The returned pointer
    // stays owned by the map.
    if (c.nUsers++ == 0 || !c.pcImage)
        c.pcImage = std::make_unique<CXPImage>(pchName);
    return c.pcImage.get();
}

void CMoveableObjectControl::vReleaseImage(const char* pchName)
{
    auto it = mapSharedImages().find(pchName);
    if (it == mapSharedImages().end())
        return;
    // Erasing the entry destroys the image, so pointers from pcAcquireImage are invalid after the
    // last release. A later acquire loads it again.
    if (--it->second.nUsers <= 0)
        mapSharedImages().erase(it);
}

// For a box 100 wide and 50 high at the origin, q is 12 and t is 33: the mute icon covers 2 to 14
// both ways, the gain box x 0 to 34 and the delay box x 35 to 70, both from y 36 to 48. Null
// children are skipped.
void CMoveableObjectControl::vLayoutValueChildren(const CXPRect& r, CBaseControl* pMute, CTextControl* pGain,
                                                  CTextControl* pDelay)
{
    const int32_t H = r.bottom - r.top;
    const int32_t W = r.right - r.left;
    const int32_t q = H / 4;
    const int32_t t = W / 3;
    if (pMute)
        pMute->vSetRect(cNormalised(CXPRect{r.left + 2, r.top + 2, r.left + q + 2, r.top + q + 2}));
    if (pGain)
        pGain->vSetRect(cNormalised(CXPRect{r.left, r.bottom - 2 - q, r.left + t + 1, r.bottom - 2}));
    if (pDelay)
        pDelay->vSetRect(
            cNormalised(CXPRect{r.left + t + 2, r.bottom - 2 - q, r.left + 2 * t + 4, r.bottom - 2}));
    // Hundredths of a point, truncated.
    const int32_t nSize = static_cast<int32_t>(static_cast<float>(H) / 50.0f * 7.0f * 100.0f);
    // A height of 50 gives 700 and a height of 75 gives 1050, so the text grows with the zoom.
    for (CTextControl* p : {pGain, pDelay})
        if (p)
            p->m_cTextStyle.m_iSize = nSize;
}

void CMoveableObjectControl::vCreateValueChildren(const ParamRef& cGainRef, const ParamRef& cDelayRef,
                                                  CImageControl*& pMute, CTextControl*& pGain,
                                                  CTextControl*& pDelay)
{
    // The mute icon names no parameter; the object asks the mute reference itself when it draws.
    CXPImage* pMuteImage = pcAcquireImage("Mute_Icon");
    // This size and the 5 by 5 boxes below are only starting values, which vLayoutValueChildren
    // replaces.
    const int32_t w = pMuteImage ? pMuteImage->nGetWidth() / 6 : 0;
    const int32_t h = pMuteImage ? pMuteImage->nGetHeight() / 6 : 0;
    pMute = new CImageControl(m_pcPanel, CXPRect{0, 0, w, h}, ParamRef{-3, 0, 500, 0, 0, 0}, pMuteImage, 0);
    auto pcText = [this](const ParamRef& r)
    {
        auto* p = new CTextControl(m_pcPanel, CXPRect{0, 0, 5, 5}, r, -3000, 1500, nullptr, 0x483100);
        p->m_cTextColour = CXPColour(0xFF000000);
        return p;
    };
    pGain = pcText(cGainRef);
    pDelay = pcText(cDelayRef);
    // Takes ownership and replaces the list without deleting what it held, so call this once per
    // object. The order is also the drawing order.
    m_vecChildren = {pMute, pGain, pDelay};
}

void CMoveableObjectControl::vDrawValueObject(IGraphicsContext& cContext, const CXPRect& rDirty,
                                              const ParamRef& cNameRef, const CXPRect& rName,
                                              const ParamRef& cMuteRef, CBaseControl* pMute)
{
    if (!bIsVisible())
        return;
    cContext.vSaveGState();
    vFillRoundedRectColour(cContext,
                           CXPRect{m_cRect.left + 1, m_cRect.top + 1, m_cRect.right - 1, m_cRect.bottom - 1},
                           static_cast<uint32_t>(m_ulCornerRadius), m_cColour);
    // Order matters here: selection and hover shade lie over the fill but under the name and
    // children, which stay readable.
    vDrawSelection(cContext);
    vDrawHoverShade(cContext);
    if (!m_strName.bIsEmpty())
    {
        // Read again at each draw, so a name changed in the core appears without a refresh;
        // vOpenNameEditor starts from this same member.
        m_strName = strReadName(cNameRef);
        vDrawNameIn(cContext, rName, m_strName, 161);
    }
    for (CBaseControl* p : m_vecChildren)
    {
        // Only the mute icon depends on this reading; the gain and delay boxes are drawn either
        // way.
        if (p == pMute && cReadValue(cMuteRef).ulValue == 0)
            continue;
        p->vDraw(cContext, rDirty);
    }
    cContext.vRestoreGState();
}

CXPString CMoveableObjectControl::strReadName(const ParamRef& cNameRef)
{
    const std::string s = cReadValue(cNameRef).strValue.sGetString();
    // A field holding "Hall" and then zero bytes gives "Hall". Without a zero byte, find returns
    // npos and the whole text is kept.
    return CXPString(s.substr(0, s.find('\0')));
}

void CMoveableObjectControl::vOpenDevicePanel(int32_t nDeviceId, const std::vector<ParamRef>& vecPages)
{
    CCore* pCore = m_pcPanel ? m_pcPanel->m_pcCore : nullptr;
    CDevice* pDevice = pCore ? pCore->pcGetDevice(nDeviceId) : nullptr;
    if (!pDevice)
        return;
    pDevice->pcGetControlPanel();
    if (pDevice->bIsLocked())
        return;
    pDevice->vOpenControlPanel();
    // Each page reference gets an on/off value of 1, sent once the panel has been opened.
    for (const ParamRef& r : vecPages)
        if (m_pcSystemView)
            m_pcSystemView->vSend(cMakeValue(r, PVT_ONOFF, 1), nullptr, nullptr, false);
}
