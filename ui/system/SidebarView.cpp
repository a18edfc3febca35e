/*
 * Shows the racks as one scrolled column and turns mouse events into selection, reordering,
 * collapsing and renaming. Rectangles are worked out from the current rack heights on each call
 * and not stored, so painting, hit tests and drags agree after a rack collapses or a device moves.
 * The mouse handler hit tests first: a device hit feeds the selection and the drag, a header hit
 * the collapse or the rename. A rename lives in a delegate that remembers its rack by key and
 * looks up the index only when the text field ends, just before the name is committed.
 */
#include "ui/system/SidebarView.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/DeviceModelLock.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "model/Rack.h"
#include "platform/InPlaceTextField.h"
#include "platform/PanelHostView.h"

#include <QPointer>

#include <algorithm>

namespace
{

// Width left to the vertical scroll bar, before iScale is applied.
constexpr int32_t BAR = 15;
// In the pinned rack only devices with this model id count as hits, and a device with it is never
// picked up for a drag.
constexpr int32_t PEER_MODEL = 999;

// All four edges count as inside: for a rectangle from 0 to 10, a point at x = 10 is still in.
bool bIn(const CXPRect& r, const CXPPoint& p)
{
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

// Hands the typed name to the side bar when editing ends; Escape drops it.
class SidebarViewDelegate final : public IInPlaceTextFieldDelegate
{
public:
    explicit SidebarViewDelegate(CSidebarView* pView) : m_pcView(pView) {}
    bool bDoCommand(CInPlaceTextField& cField, ECommand eCommand, int, Qt::KeyboardModifiers) override
    {
        if (eCommand == ECommand::CancelOperation)
        {
            // Set before the field is ended, because vTextDidEndEditing reads the flag to decide
            // whether the text is committed.
            m_bCancelled = true;
            cField.vEndEditing();
            return true;
        }
        return false;
    }
    void vTextDidChange(CInPlaceTextField&) override {}
    void vTextDidEndEditing(CInPlaceTextField& cField) override
    {
        if (m_pcView)
        {
            // The name goes to the rack whose rename began, wherever it stands now: racks deleted or
            // added meanwhile (the toolbar leaves the field open) move the indexes, and a rack
            // deleted since is renamed no more.
            if (!m_bCancelled)
            {
                // A rack that is gone gives -1, on which vCommitRackName returns without touching
                // anything.
                m_pcView->m_nEditedRack = m_pcView->nGetRackIndex(m_ullRackKey);
                m_pcView->vCommitRackName(CXPString(cField.strGetText()));
            }
            // Reset after a cancel as well as after a commit, so that vEndRackRename finds no open
            // editor in either case.
            m_pcView->m_nEditedRack = -1;
            m_pcView->m_bEditing = false;
        }
        // Done even when the view has let go of this delegate, so an abandoned field still removes
        // itself.
        cField.vRemoveFromSuperview();
    }
    // Not owned. Null once vReleaseEditDelegate has run, after which the end of editing no longer
    // reaches the view.
    CSidebarView* m_pcView;
    bool m_bCancelled = false;
    // The rack being renamed (CRack::m_ullKey).
    uint64_t m_ullRackKey = 0;
    // The field this delegate ends (gone once it has removed itself).
    QPointer<CInPlaceTextField> m_pcField;
};

CSidebarView::CSidebarView(CCore* pCore) : CScrollableBaseControlPanel(pCore)
{
    vAttachTo(this);
    vInitEditor();
}

CSidebarView::~CSidebarView()
{
    vReleaseEditDelegate();
}

// Unlike vReleaseEditDelegate this does not clear the delegate's pointer to the view, so it
// belongs where no editor can be open, as in the constructor.
void CSidebarView::vInitEditor()
{
    m_pcEditDelegateHolder.reset();
    m_bEditing = false;
}

// The new delegate has neither a rack key nor a field yet; vBeginRackRename fills in both.
void CSidebarView::vCreateEditDelegate()
{
    m_pcEditDelegateHolder = std::make_shared<SidebarViewDelegate>(this);
}

// Leaves m_bEditing as it is, which lets vBeginRackRename raise the flag before it calls this.
void CSidebarView::vReleaseEditDelegate()
{
    // An editor still open must not call back into a freed view or for a later rename.
    if (m_pcEditDelegateHolder)
        m_pcEditDelegateHolder->m_pcView = nullptr;
    m_pcEditDelegateHolder.reset();
}

// ---- Selection

int32_t CSidebarView::nGetSelectedIndex()
{
    // Without a core the count is 0, so callers that get an index of 0 or more may use the core
    // and its device list without checking again.
    const int32_t nCount = m_pcCore ? static_cast<int32_t>(m_pcCore->m_vecDevices.size()) : 0;
    // The clamped value is stored, not just returned. With 3 devices a stored 4 becomes 2 and a
    // stored -1 becomes 0; with no devices the upper limit is itself -1 and the second test leaves
    // it there.
    if (m_ulSelectedDevice > nCount - 1)
        m_ulSelectedDevice = nCount - 1;
    if (m_ulSelectedDevice < 0 && nCount > 0)
        m_ulSelectedDevice = 0;
    return m_ulSelectedDevice;
}

CRack* CSidebarView::pcGetSelectedRack()
{
    const int32_t n = nGetSelectedIndex();
    if (n < 0)
        return nullptr;
    return pcRackOf(m_pcCore->m_vecDevices[static_cast<size_t>(n)]);
}

void CSidebarView::vSelectLastDevice()
{
    // An empty device list gives -1 here too, the same value that nGetSelectedIndex uses for no
    // selection.
    m_ulSelectedDevice = m_pcCore ? static_cast<int32_t>(m_pcCore->m_vecDevices.size()) - 1 : -1;
    PostUIMessage(m_pcCore, UIMSG_UPDATE_SYSMON_METER_LAYERS, 0, 0);
}

void CSidebarView::vClampSelection()
{
    // Called for its side effect: it writes the clamped index back to m_ulSelectedDevice.
    nGetSelectedIndex();
    PostUIMessage(m_pcCore, UIMSG_UPDATE_SYSMON_METER_LAYERS, 0, 0);
}

// Works on the rack at m_nEditedRack, which the delegate sets from the key immediately before the
// call. A negative or outdated index changes nothing.
void CSidebarView::vCommitRackName(const CXPString& strText)
{
    if (m_nEditedRack < 0 || !m_pcCore || static_cast<size_t>(m_nEditedRack) >= m_pcCore->m_vecRacks.size())
        return;
    CRack* pRack = m_pcCore->m_vecRacks[static_cast<size_t>(m_nEditedRack)];
    // An unchanged name stops here, so opening the editor and leaving it does not mark the system
    // as modified.
    if (pRack->m_strName.sGetString() == strText.sGetString())
        return;
    pRack->m_strName = strText;
    // The name is the system file's: Save is offered and closing asks, so that it is not lost.
    m_pcCore->vSetModified();
    PostUIMessage(m_pcCore, UIMSG_REDRAW_RACK, 0, 0);
    PostUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

int32_t CSidebarView::nGetRackIndex(uint64_t ullKey) const
{
    // Key 0 stands for no rack: it is what a delegate holds until vBeginRackRename gives it a real
    // one.
    if (!m_pcCore || ullKey == 0)
        return -1;
    const auto& v = m_pcCore->m_vecRacks;
    const auto it =
        std::find_if(v.begin(), v.end(), [ullKey](const CRack* p) { return p->m_ullKey == ullKey; });
    return it == v.end() ? -1 : static_cast<int32_t>(it - v.begin());
}

// Compares pointers. A device that is not in the core's list gives -1, which the next
// nGetSelectedIndex turns into 0 as long as there are devices.
int32_t CSidebarView::nIndexOf(CDevice* pDevice)
{
    const auto& v = m_pcCore->m_vecDevices;
    const auto it = std::find(v.begin(), v.end(), pDevice);
    return it == v.end() ? -1 : static_cast<int32_t>(it - v.begin());
}

// The "Connections" rack is searched last, and also while it is not shown. Callers compare the
// result with that rack to tell its rows from the scrolled ones, and must expect null for a device
// in no rack.
CRack* CSidebarView::pcRackOf(CDevice* pDevice)
{
    for (CRack* pRack : m_pcCore->m_vecRacks)
        if (pRack->bContainsDevice(pDevice))
            return pRack;
    if (m_pcCore->m_pConnectionsRack && m_pcCore->m_pConnectionsRack->bContainsDevice(pDevice))
        return m_pcCore->m_pConnectionsRack;
    return nullptr;
}

// ---- Geometry

bool CSidebarView::bShowsConnections()
{
    // With no peers the rack takes no height, gets no hits and is not painted, since the total
    // height, the hit test and the painting all ask here.
    return m_pcCore && m_pcCore->m_pConnectionsRack && !m_pcCore->m_vecPeers.empty();
}

bool CSidebarView::bConnectionsLampGreen()
{
    if (!m_pcCore || !m_pcCore->m_bOnline)
        return false;
    // all_of is true for an empty list, but vPaint asks for the colour only while the rack is
    // shown, which needs at least one peer.
    return std::all_of(m_pcCore->m_vecPeers.begin(), m_pcCore->m_vecPeers.end(),
                       [](CDevice* p) { return p->bIsConnected(); });
}

// The pinned rack counts towards the content so that the last scrolled rack can be brought clear
// of it. With racks of 100 and 60 and a pinned one of 40 the total is 200; in a view 150 high, a
// scroll of 50 puts the last rack's bottom at 110, just where the pinned rack starts.
int32_t CSidebarView::nTotalRackHeight()
{
    int32_t n = 0;
    if (!m_pcCore)
        return 0;
    for (CRack* pRack : m_pcCore->m_vecRacks)
        n += pRack->lGetHeight();
    if (bShowsConnections())
        n += m_pcCore->m_pConnectionsRack->lGetHeight();
    return n;
}

int32_t CSidebarView::nVisibleWidth() const
{
    return m_cViewSize.x - (m_bShowV ? iScale(BAR) : 0);
}

CXPPoint CSidebarView::cGetContentSize()
{
    return {nVisibleWidth(), nTotalRackHeight()};
}

CXPPoint CSidebarView::cSetRequestedSize(const CXPPoint& cSize)
{
    m_cRequestedSize = cSize;
    // The height is raised to hold every rack, never lowered; the width is taken as requested.
    m_cRequestedSize.y = std::max(m_cRequestedSize.y, nTotalRackHeight());
    return m_cRequestedSize;
}

CXPRect CSidebarView::vUpdateScrolling(const CXPRect& r)
{
    vClampScrollPositions();
    vUpdateScrollBars();
    return r;
}

CXPRect CSidebarView::cGetRackRect(size_t i)
{
    // Heights of the racks above are summed from the scrolled origin: with heights 100 and 60 and
    // a scroll of 30, rack 1 runs from 70 to 130. An index past the end gives a rectangle of no
    // height below the last rack.
    int32_t y = -m_iScrollV;
    for (size_t k = 0; k < i && k < m_pcCore->m_vecRacks.size(); ++k)
        y += m_pcCore->m_vecRacks[k]->lGetHeight();
    const int32_t h = i < m_pcCore->m_vecRacks.size() ? m_pcCore->m_vecRacks[i]->lGetHeight() : 0;
    return {-m_iScrollH, y, nVisibleWidth(), y + h};
}

CXPRect CSidebarView::cGetConnectionsRect()
{
    if (!bShowsConnections())
        return {};
    const int32_t h = m_pcCore->m_pConnectionsRack->lGetHeight();
    // The vertical scroll offset is left out on purpose: the rack hangs from the bottom edge, so a
    // height of 80 in a view of 500 starts at 420 wherever the racks above are scrolled.
    return {-m_iScrollH, m_cViewSize.y - h, nVisibleWidth(), m_cViewSize.y};
}

CXPRect CSidebarView::cGetDeviceRowRect(CDevice* pDevice)
{
    if (!pDevice || !m_pcCore)
        return {};
    for (size_t i = 0; i < m_pcCore->m_vecRacks.size(); ++i)
    {
        CXPRect r = cGetRackRect(i);
        // An empty rectangle means that this rack shows no row for the device, and the search goes
        // on to the next.
        const CXPRect row = m_pcCore->m_vecRacks[i]->cGetDeviceRect(pDevice, r);
        if (!row.bIsEmpty())
            return row;
    }
    if (bShowsConnections())
    {
        CXPRect r = cGetConnectionsRect();
        const CXPRect row = m_pcCore->m_pConnectionsRack->cGetDeviceRect(pDevice, r);
        if (!row.bIsEmpty())
            return row;
    }
    return {};
}

// Sets either the device or the rack, never both, and neither when nothing is hit. The pinned rack
// is asked first because it is painted over the scrolled racks.
CSidebarView::CHit CSidebarView::cHitTest(const CXPPoint& cPoint)
{
    CHit hit;
    if (!m_pcCore)
        return hit;
    if (bShowsConnections())
    {
        const CXPRect rc = cGetConnectionsRect();
        CRack* pRack = m_pcCore->m_pConnectionsRack;
        if (pRack->pcHeaderAtPoint(cPoint, rc))
        {
            hit.pRack = pRack;
            hit.rcRack = rc;
            return hit;
        }
        CXPRect r = rc;
        if (CDevice* p = pRack->pcDeviceAtPoint(cPoint, r))
        {
            // Another kind of device in this rack returns an empty hit at once, so the click does
            // not fall through to a scrolled rack underneath.
            if (p->m_ulModelId == PEER_MODEL)
                hit.pDevice = p;
            return hit;
        }
    }
    // The racks in content coordinates, the point shifted by the scroll offsets.
    const CXPPoint pt{cPoint.x + m_iScrollH, cPoint.y + m_iScrollV};
    int32_t y = 0;
    for (CRack* pRack : m_pcCore->m_vecRacks)
    {
        const int32_t h = pRack->lGetHeight();
        const CXPRect rc{0, y, nVisibleWidth(), y + h};
        if (pRack->pcHeaderAtPoint(pt, rc))
        {
            hit.pRack = pRack;
            // Back to view coordinates, because vOnMouse compares this rectangle with the
            // unshifted pointer. At a scroll of 30, a rack at 100 to 160 in the content is
            // returned as 70 to 130.
            hit.rcRack = {rc.left - m_iScrollH, rc.top - m_iScrollV, rc.right - m_iScrollH,
                          rc.bottom - m_iScrollV};
            return hit;
        }
        CXPRect r = rc;
        if (CDevice* p = pRack->pcDeviceAtPoint(pt, r))
        {
            hit.pDevice = p;
            return hit;
        }
        y += h;
    }
    return hit;
}

// ---- Painting

void CSidebarView::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    vUpdateScrollBars();
    cContext.vSaveGState();
    cContext.vSetFillColour({0.08, 0.08, 0.08, 1.0});
    cContext.vFillRect(cGfxRect(rDirty));

    CDevice* pSelected = nullptr;
    const int32_t nSel = nGetSelectedIndex();
    if (nSel >= 0)
        pSelected = m_pcCore->m_vecDevices[static_cast<size_t>(nSel)];

    // The scrolled racks are painted before the pinned one, which then covers whatever has
    // scrolled beneath it.
    for (size_t i = 0; i < m_pcCore->m_vecRacks.size(); ++i)
        m_pcCore->m_vecRacks[i]->lDraw(&cContext, cGetRackRect(i), false);

    // The selected row is framed, not washed over: a white veil over the tile would take the
    // contrast out of its texts (the cyan model name all but vanished on the grey).
    auto highlight = [&](const CXPRect& row)
    {
        if (row.bIsEmpty())
            return;
        cContext.vSetStrokeColour({1.0, 1.0, 1.0, 1.0});
        cContext.vSetLineWidth(2.0);
        // The line is 2 wide and centred on its path, so the path lies 1 inside the row and the
        // frame stays within it. A row of 100 by 20 gets a path of 98 by 18.
        cContext.vStrokeRect(
            CGfxRect{row.left + 1.0, row.top + 1.0, row.right - row.left - 2.0, row.bottom - row.top - 2.0});
    };
    // A row in a scrolled rack is framed now, before the pinned rack is painted, so that its frame
    // is covered along with it. A row in the pinned rack has to wait until that rack is drawn, or
    // the frame would be painted over.
    if (pSelected && pcRackOf(pSelected) != m_pcCore->m_pConnectionsRack)
        highlight(cGetDeviceRowRect(pSelected));

    if (bShowsConnections())
    {
        const CXPRect rc = cGetConnectionsRect();
        m_pcCore->m_pConnectionsRack->lDraw(&cContext, rc, false);
        if (pSelected && pcRackOf(pSelected) == m_pcCore->m_pConnectionsRack)
            highlight(cGetDeviceRowRect(pSelected));
        const bool bGreen = bConnectionsLampGreen();
        const CGfxColour cFull{bGreen ? 0.0 : 1.0, bGreen ? 1.0 : 0.0, 0.0, 1.0};
        CGfxColour cFaint = cFull;
        // The lamp fades from the full colour at its centre to this faint one at the radius of 5.
        cFaint.dAlpha = 0.1;
        const CGfxPoint cCentre{static_cast<double>(rc.right - 39), static_cast<double>(rc.top + 10)};
        // A state of its own for the lamp, so that its clip is gone again before anything else is
        // drawn.
        cContext.vSaveGState();
        cContext.vBeginPath();
        cContext.vAddEllipseInRect({cCentre.x - 5, cCentre.y - 5, 10, 10});
        cContext.vClip(EFillRule::NonZero);
        cContext.vDrawRadialGradient({{0.0, cFull}, {1.0, cFaint}}, cCentre, 0.0, cCentre, 5.0, 0);
        cContext.vRestoreGState();
    }
    cContext.vRestoreGState();
    // Drawn last, so that the bars lie on top of the racks.
    vDrawScrollBars(cContext, rDirty);
}

CXPString CSidebarView::strGetTooltip(const CXPPoint& cPoint)
{
    // Searches in content coordinates as cHitTest does. A header or an empty spot gives an empty
    // string.
    const CXPPoint pt{cPoint.x + m_iScrollH, cPoint.y + m_iScrollV};
    int32_t y = 0;
    for (CRack* pRack : m_pcCore->m_vecRacks)
    {
        const int32_t h = pRack->lGetHeight();
        CXPRect r{0, y, nVisibleWidth(), y + h};
        if (CDevice* p = pRack->pcDeviceAtPoint(pt, r))
        {
            // The firmware version is set by the device-information reply on a comms thread.
            const CDeviceModelLock cLock = cLockDeviceModel(*p);
            // The returned string is built before the lock is released at the end of the scope.
            return p->strGetFirmwareStatus();
        }
        y += h;
    }
    return CXPString();
}

// ---- Mouse

void CSidebarView::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                            std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The base class goes first, so the hit test below uses the scroll offsets as it leaves them.
    CScrollableBaseControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    const bool bOnBar =
        (m_bShowV && bIn(cGetVScrollBarRect(), cPoint)) || (m_bShowH && bIn(cGetHScrollBarRect(), cPoint));
    // A point on a visible scroll bar hits nothing, so using the bar neither selects nor collapses
    // what lies there. A drag in progress still gets its events through m_pcDraggedDevice.
    const CHit hit = bOnBar ? CHit{} : cHitTest(cPoint);

    if (hit.pDevice || m_pcDraggedDevice)
    {
        // Types 1 and 3 select, but only 1 picks the device up; 5 moves it, 2 lets it go, and 7 is
        // the double click.
        switch (nType)
        {
        case 1:
        case 3:
            if (hit.pDevice)
            {
                const int32_t nOld = nGetSelectedIndex();
                // Both the row losing the selection and the one gaining it are marked, so the old
                // frame is erased. This must precede the change of index below.
                if (nOld >= 0)
                    vecDirty.push_back(cGetDeviceRowRect(m_pcCore->m_vecDevices[static_cast<size_t>(nOld)]));
                vecDirty.push_back(cGetDeviceRowRect(hit.pDevice));
                // While a device is being dragged, type 1 leaves the selection alone.
                if (!m_pcDraggedDevice || nType == 3)
                {
                    m_ulSelectedDevice = nIndexOf(hit.pDevice);
                    PostUIMessage(m_pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
                }
                if (nType == 1 && hit.pDevice->m_ulModelId != PEER_MODEL)
                {
                    m_pcDraggedDevice = hit.pDevice;
                    // Each drag starts with its undo step still to be recorded; the first
                    // successful move in vDragTo records it.
                    m_bDragMoveRecorded = false;
                }
            }
            break;
        case 2:
            m_pcDraggedDevice = nullptr;
            break;
        case 7:
            if (hit.pDevice)
            {
                // The first press of the double click may have picked the device up; let it go
                // before the panel opens, or later moves would go on dragging it.
                m_pcDraggedDevice = nullptr;
                hit.pDevice->vOpenControlPanel();
            }
            break;
        case 5:
            if (m_pcDraggedDevice)
                vDragTo(cPoint, vecDirty);
            break;
        default:
            break;
        }
    }
    else if (hit.pRack)
    {
        if (nType == 1)
        {
            // The collapse indicator lies in the header.
            hit.pRack->vOnMouseDown(1, cPoint,
                                    {hit.rcRack.left, hit.rcRack.top, hit.rcRack.right,
                                     hit.rcRack.top + iScale(RACK_HEADER_HEIGHT)});
            // A collapse shortens the content, which can leave the scroll position past its end,
            // so it is clamped at once.
            vUpdateScrolling(hit.rcRack);
            // Every rack below the one that changed height shifts, hence the whole view.
            vecDirty.push_back({0, 0, m_cViewSize.x, m_cViewSize.y});
        }
        else if (nType == 7 && hit.pRack != m_pcCore->m_pConnectionsRack)
        {
            const CXPRect rcHeader{hit.rcRack.left, hit.rcRack.top, hit.rcRack.right,
                                   hit.rcRack.top + iScale(RACK_HEADER_HEIGHT)};
            const CXPRect rcText = CRack::cGetHeaderTextRect(rcHeader);
            if (bIn(rcText, cPoint))
            {
                // A rename still open (a click in the side bar leaves it so) keeps what was typed
                // for its own rack before this one begins.
                vEndRackRename();
                const auto& v = m_pcCore->m_vecRacks;
                // Set only after the previous rename has ended, because the delegate resets
                // m_nEditedRack to -1 when its field ends.
                m_nEditedRack = static_cast<int32_t>(std::find(v.begin(), v.end(), hit.pRack) - v.begin());
                vBeginRackRename();
            }
        }
    }
    PostUIMessage(m_pcCore, UIMSG_REDRAW_RACK, 0, 0);
}

void CSidebarView::vCancelMouse(std::vector<CXPRect>& vecDirty)
{
    CScrollableBaseControlPanel::vCancelMouse(vecDirty);
    m_pcDraggedDevice = nullptr;
}

void CSidebarView::vDragTo(const CXPPoint& cPoint, std::vector<CXPRect>& vecDirty)
{
    // A drag reorders the racks only while the pointer is over the side bar: one heading for the
    // canvas beside it (a device cannot be dropped there) would otherwise walk the device down
    // through every rack, a change of order the user never asked for.
    if (cPoint.x < 0 || cPoint.x >= m_cViewSize.x)
        return;
    CDevice* pDevice = m_pcDraggedDevice;
    CRack* pRack = pcRackOf(pDevice);
    if (!pRack || pRack == m_pcCore->m_pConnectionsRack)
        return;
    auto& racks = m_pcCore->m_vecRacks;
    const size_t iRack = static_cast<size_t>(std::find(racks.begin(), racks.end(), pRack) - racks.begin());
    // Guards the indexing below: only a rack in the core's list can be reordered.
    if (iRack >= racks.size())
        return;
    // The row in content coordinates.
    CXPRect rc = cGetDeviceRowRect(pDevice);
    if (rc.bIsEmpty())
        return;
    // Only the vertical edges are shifted, since the drag compares heights alone.
    rc.top += m_iScrollV;
    rc.bottom += m_iScrollV;
    const int32_t y = m_iScrollV + cPoint.y;

    // Every move goes through the core's rack-place command; the drag's first move records the one
    // undo step of the whole drag (undo puts the device back where the drag took it from).
    size_t iFromRack = 0;
    size_t iPosition = 0;
    // The core's idea of the place must match the rack found above; otherwise the steps below
    // would start from a wrong position.
    if (!m_pcCore->bGetDeviceRackPlace(pDevice, iFromRack, iPosition) || iFromRack != iRack)
        return;
    auto bPlace = [&](size_t iToRack, size_t iToPosition)
    {
        // The last argument is true until a move succeeds, so a refused first move does not use up
        // the drag's undo step.
        if (!m_pcCore->bSetDeviceRackPlace(pDevice, iToRack, iToPosition, !m_bDragMoveRecorded))
            return false;
        m_bDragMoveRecorded = true;
        return true;
    };
    bool bWithin = false;
    CRack* pTarget = nullptr;
    // Each mouse event moves the device by one place at most. For a row from 100 to 130, a pointer
    // at 95 takes it from position 2 to 1, while anything from 100 to 130 leaves it alone.
    if (y < rc.top)
    {
        if (iPosition > 0)
            bWithin = bPlace(iRack, iPosition - 1);
        else
        {
            // Already first: only over the header of a rack after the first, into the nearest
            // open rack above that header other than its own, at its end.
            const CHit hit = cHitTest(cPoint);
            // The list size means that no scrolled rack's header is under the pointer; the pinned
            // rack's header ends up here as well.
            size_t iHeader = racks.size();
            for (size_t i = 0; i < racks.size(); ++i)
                if (racks[i] == hit.pRack)
                    iHeader = i;
            // The search runs from the rack before the header back to the first. With racks A, B
            // and C and the device first in C, the pointer over C's header tries B and then A;
            // over B's header it tries only A.
            if (!hit.pDevice && iHeader > 0 && iHeader < racks.size())
                for (size_t i = iHeader; i-- > 0;)
                    if (racks[i] != pRack && !racks[i]->m_ucCollapsed)
                    {
                        // The size is the position after the last device, so the device joins that
                        // rack at its end, next to where it came from.
                        if (bPlace(i, racks[i]->m_vecDevices.size()))
                            pTarget = racks[i];
                        break;
                    }
        }
    }
    else if (y > rc.bottom)
    {
        if (iPosition + 1 < pRack->m_vecDevices.size())
            bWithin = bPlace(iRack, iPosition + 1);
        else
        {
            // Already last: it goes to the front of the next open rack, passing over collapsed
            // ones. With no open rack below it stays where it is.
            for (size_t i = iRack + 1; i < racks.size(); ++i)
                if (!racks[i]->m_ucCollapsed)
                {
                    if (bPlace(i, 0))
                        pTarget = racks[i];
                    break;
                }
        }
    }

    if (bWithin)
    {
        // The system monitor lays out its tiles in rack order, so a new order also moves the
        // meters.
        SendUIMessage(m_pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        SendUIMessage(m_pcCore, UIMSG_UPDATE_SYSMON_METER_LAYERS, 0, 0);
    }
    else if (pTarget)
    {
        // The rectangles are taken after the move, so they reflect the new heights of both racks.
        for (size_t i = 0; i < racks.size(); ++i)
            if (racks[i] == pRack || racks[i] == pTarget)
                vecDirty.push_back(cGetRackRect(i));
    }
}

// Needs m_nEditedRack set by the caller. With no host view or an index out of range it returns
// before any state changes.
void CSidebarView::vBeginRackRename()
{
    CPanelHostView* pHost = pcGetHostView();
    if (!pHost || m_nEditedRack < 0 || static_cast<size_t>(m_nEditedRack) >= m_pcCore->m_vecRacks.size())
        return;
    m_bEditing = true;
    const size_t iRack = static_cast<size_t>(m_nEditedRack);
    // The rack as it shows now: scrolled, and clear of the vertical scroll bar.
    const CXPRect rcRack = cGetRackRect(iRack);
    CXPRect rcText = CRack::cGetHeaderTextRect(
        CXPRect{rcRack.left, rcRack.top, rcRack.right, rcRack.top + iScale(RACK_HEADER_HEIGHT)});
    // The field is 2 larger above and below than the header text: text from 20 to 34 gets a field
    // from 18 to 36.
    rcText.top -= 2;
    rcText.bottom += 2;
    // Cuts off an earlier delegate first, so that a field still open cannot write into this
    // rename.
    vReleaseEditDelegate();
    vCreateEditDelegate();
    // The key is stored before the field opens, so the delegate is ready for any call from it.
    m_pcEditDelegateHolder->m_ullRackKey = m_pcCore->m_vecRacks[iRack]->m_ullKey;
    m_pcEditDelegateHolder->m_pcField = CInPlaceTextField::pcOpen(
        pHost, QRect(rcText.left, rcText.top, rcText.right - rcText.left, rcText.bottom - rcText.top),
        m_pcCore->m_vecRacks[iRack]->m_strName.sGetString(), 0.0, 0, m_pcEditDelegateHolder);
}

void CSidebarView::vEndRackRename()
{
    if (!m_bEditing || !m_pcEditDelegateHolder)
        return;
    // The QPointer is null once the field has been destroyed, and bHasEnded keeps a field from
    // being ended twice.
    if (CInPlaceTextField* pcField = m_pcEditDelegateHolder->m_pcField; pcField && !pcField->bHasEnded())
        pcField->vEndEditing();
}
