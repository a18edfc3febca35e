/*
 * Draws one link as a movable tile and turns its mouse, menu and rename actions into parameter
 * writes. The name and member count are read by link id at each draw, while the online and
 * kept-in-file states come from the system view's rules. A rename opens an editor over the name
 * area, and the delegate hands the typed text to vCommitName, which sends it to the same parameter
 * the name is read from.
 */
#include "ui/system/LinkObjectControl.h"

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/system/SystemView.h"
#include "ui/system/SystemViewRules.h"
#include "ui/toolkit/ImageControl.h"

#include <algorithm>
#include <string>

namespace
{
// The control is a sixth of the image in each direction, in whole numbers: a 192 by 192 image
// gives 32 by 32. A null image still yields a control, of size zero. The caller owns the result.
CImageControl* pcMakeIcon(CBaseControlPanel* pPanel, CXPImage* pImage)
{
    const int32_t w = pImage ? pImage->nGetWidth() / 6 : 0;
    const int32_t h = pImage ? pImage->nGetHeight() / 6 : 0;
    return new CImageControl(pPanel, CXPRect{0, 0, w, h}, ParamRef{-4, 0, 500, 0, 0, 0}, pImage, 0);
}
} // namespace

CLinkObjectControl::CLinkObjectControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                                       CXPImage* pIcon, uint32_t ulColour, uint32_t ulStyle)
    : CMoveableObjectControl(pPanel, cRect, cRef, pIcon, ulColour, ulStyle),
      m_pcLinkIcon(pcMakeIcon(pPanel, pcAcquireImage("LinkingPanelIconSVG"))),
      m_pcWarningIcon(pcMakeIcon(pPanel, pcAcquireImage("WarningIconSVG")))
{
    m_ulType = SYSVIEW_OBJECT_LINK;
    // This text is not what gets painted: vDraw only tests that it isn't empty, then draws the
    // name read from the core.
    m_strName = "Link Object";
}

CLinkObjectControl::~CLinkObjectControl()
{
    // The icon controls were given the acquired images, so they go before the images are released.
    // Each release matches one acquire of the same name in the constructor.
    delete m_pcLinkIcon;
    delete m_pcWarningIcon;
    vReleaseImage("LinkingPanelIconSVG");
    vReleaseImage("WarningIconSVG");
}

// The middle third of the tile's height, indented by 5 on the left. With top 100 and height 60 it
// runs from 120 to 140. The name is drawn here, and the rename editor opens over the same area.
CXPRect CLinkObjectControl::cGetNameRect() const
{
    const CXPRect& r = m_cRect;
    const int32_t H = r.bottom - r.top;
    return CXPRect{r.left + 5, r.top + H / 3, r.right, r.bottom - H / 3};
}

CXPString CLinkObjectControl::strGetLinkName()
{
    return cReadValue(ParamRef{PARAMREF_LINK_GROUP, nGetLinkId(), 100, 101, 0, 0}).strValue;
}

int32_t CLinkObjectControl::nGetMemberCount()
{
    return static_cast<int32_t>(
        cReadValue(ParamRef{PARAMREF_LINK_GROUP, nGetLinkId(), 100, 109, 0, 0}).ulValue);
}

// The member check runs only for a link that exists. Without a system view, or for a link that has
// gone, the result is false and vDraw shows the warning icon.
bool CLinkObjectControl::bAllMembersOnline()
{
    return m_pcSystemView && m_pcSystemView->cRules().bLinkExists(nGetLinkId()) &&
           m_pcSystemView->cRules().bLinkMembersOnline(nGetLinkId());
}

void CLinkObjectControl::vDraw(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    // Leaving before the state is saved keeps the save and restore calls paired.
    if (!bIsVisible())
        return;
    cContext.vSaveGState();
    const CXPRect& r = m_cRect;
    const int32_t H = r.bottom - r.top;
    if (m_pcIcon)
        m_pcIcon->vDrawAlpha(cContext, r, bIsEditable() ? 1.0f : 0.3f);
    else
        vFillRoundedRectColour(cContext, CXPRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                               static_cast<uint32_t>(m_ulCornerRadius), m_cColour);
    vDrawSelection(cContext);
    vDrawHoverShade(cContext);
    if (!m_strName.bIsEmpty())
    {
        // The name ends before the link or warning icon in the top right corner.
        CXPRect rName = cGetNameRect();
        // For a tile 120 wide and 60 high with its left edge at 0, the name ends at 120 - 30 - 3 =
        // 87. On a tile too narrow for that, the maximum stops the right edge from falling left of
        // the left one.
        rName.right = std::max(rName.left, r.right - H / 2 - 3);
        vDrawNameIn(cContext, rName, strGetLinkName(), 161);
    }
    vDrawNameIn(cContext, CXPRect{r.right - H / 2, r.bottom - H / 2, r.right, r.bottom},
                CXPString(std::to_string(nGetMemberCount())), 162);
    // The label stops at r.right - H / 2, where the box of the member count begins, so the two
    // don't overlap.
    if (m_pcSystemView && !m_pcSystemView->cRules().bIsKeptInFile(false, nGetLinkId()))
        vDrawText(cContext, CXPRect{r.left + 3, r.bottom - H / 3, r.right - H / 2, r.bottom - 3}, "Oxygen", 8,
                  TEXT_NOT_SAVED, 0x21, CXPColour(0xFFFFFFFF));
    if (bAllMembersOnline())
    {
        // Icons are placed at every draw, which makes them follow a moved tile. At height 60 the
        // link icon is 30 square and flush with the corner; the warning icon is 20 square and set
        // in by 5.
        m_pcLinkIcon->vSetRect(CXPRect{r.right - H / 2, r.top, r.right, r.top + H / 2});
        m_pcLinkIcon->vDraw(cContext, rDirty);
    }
    else
    {
        m_pcWarningIcon->vSetRect(CXPRect{r.right - H / 3 - 5, r.top + 5, r.right - 5, r.top + H / 3 + 5});
        m_pcWarningIcon->vDraw(cContext, rDirty);
    }
    cContext.vRestoreGState();
}

void CLinkObjectControl::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                  std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The base comes first, so the position committed on release is the one left after its own
    // handling.
    CMoveableObjectControl::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    if (nType == MOUSE_LEFT_UP)
        vCommitPosition(ParamRef{PARAMREF_LINK_GROUP, nGetLinkId(), 100, 102, 0, 0}, vecDirty);
}

void CLinkObjectControl::vBeginRename()
{
    vOpenNameEditor(cGetNameRect());
}

void CLinkObjectControl::vCommitName(const CXPString& strText)
{
    // An empty text leaves the old name in place, unlike the link list, whose vSetLinkName accepts
    // one.
    if (strText.bIsEmpty())
        return;
    vSendName(ParamRef{PARAMREF_LINK_GROUP, nGetLinkId(), 100, 101, 0, 0},
              strLimitName(strText, MAX_NAME_CHARACTERS), cGetNameRect());
}

void CLinkObjectControl::vHandleMenuCommand(int32_t nTag)
{
    CSystemView* pView = m_pcSystemView;
    switch (nTag)
    {
    case MENU_SHOW_MEMBERS:
        if (pView)
            pView->vMarkLinkMembers(nGetLinkId());
        // Set after the marking, so this tile ends up selected whatever the marking did to it.
        m_bSelected = true;
        PostUIMessage(m_pcPanel ? m_pcPanel->m_pcCore : nullptr, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;
    case MENU_ADD_REMOVE_ITEMS:
        m_bSelected = true;
        if (pView)
            pView->vEnterAddToLinkMode(nGetLinkId());
        SendUIMessage(m_pcPanel ? m_pcPanel->m_pcCore : nullptr, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        break;
    case MENU_DELETE_LINK:
        // The link to delete travels in the reference's second field, and the value is just 1.
        // Without a view nothing is sent.
        if (pView)
            pView->vSend(
                cMakeValue(ParamRef{PARAMREF_CORE, nGetLinkId(), 0, CORE_METHOD_DELETE_LINK_GROUP, 0, 0},
                           PVT_ONOFF, 1),
                nullptr, m_pcPanel);
        break;
    case MENU_RENAME_LINK:
        vBeginRename();
        break;
    default:
        break;
    }
}

// Only the tile is captured, so the link id is read when the name is committed.
LinkObjectControlDelegate::LinkObjectControlDelegate(CLinkObjectControl* pParent)
    : CEditDelegate(pParent->cGetLifeToken(), [pParent](const CXPString& s) { pParent->vCommitName(s); })
{
}

LinkObjectControlDelegate::~LinkObjectControlDelegate() = default;

EditDelegateHolder CLinkObjectControl::pcCreateNameDelegate()
{
    return std::make_shared<LinkObjectControlDelegate>(this);
}
