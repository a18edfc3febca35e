/*
 * Lays the devices out as tiles in rows, rack after rack, and paints them over a faint logo with a
 * header strip under each rack's run. Painting, content size, meter rectangles and double clicks
 * all take their positions from a fresh layout, so nothing has to be kept in step when devices or
 * racks change. Meters can be redrawn without the rest of their tile: a rectangle that exactly
 * equals a tile's meter area is recognised as a request for the meters alone.
 */
#include "ui/system/SysMonPanel.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/DeviceModelLock.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "model/Rack.h"

#include <algorithm>

namespace
{

// Rectangles that only touch do not meet: 0 to 10 and 10 to 20 share no area.
bool bMeets(const CXPRect& a, const CXPRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Right and bottom edges are outside, so a point on the border of two adjoining tiles belongs to
// just one: x = 50 falls in 50 to 90, not in 0 to 50.
bool bHolds(const CXPRect& r, const CXPPoint& p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The clip lasts until the graphics state is restored, so callers save the state first.
void vClipTo(IGraphicsContext& c, const CXPRect& r)
{
    c.vBeginPath();
    c.vAddRect(cGfxRect(r));
    c.vClip(EFillRule::NonZero);
}

} // namespace

CSysMonPanel::CSysMonPanel(CCore* pCore)
    : CScrollableBaseControlPanel(pCore), m_pcLogo(std::make_unique<CXPImage>("QVLLogosOriginforDarkBkgdRGB"))
{
}

CSysMonPanel::~CSysMonPanel() = default;

std::vector<CSysMonPanel::CTile> CSysMonPanel::vecLayout(bool bSkipEmptyBreak)
{
    std::vector<CTile> vec;
    if (!m_pcCore)
        return vec;
    const int32_t nPitch = iScale(ROW_PITCH), nHeight = iScale(TILE_HEIGHT);
    int32_t x = 0, y = 0;
    for (CRack* pRack : m_pcCore->m_vecRacks)
        for (CDevice* pDevice : pRack->m_vecDevices)
        {
            // Called without a context, just to learn the tile's width.
            const int32_t w = pDevice->nDrawTileChannels(nullptr, false, CXPRect{});
            // A tile that would cross the right edge starts a new row: in a view 300 wide, three
            // tiles of 120 end at 120, 240 and 360, so the third moves down. With bSkipEmptyBreak
            // a tile of no width never starts a row.
            if (x + w > m_cViewSize.x && !(bSkipEmptyBreak && w == 0))
            {
                y += nPitch;
                x = 0;
            }
            // The rectangle is scrolled but the row top is not, so rows can be compared and
            // counted whatever the scroll position.
            vec.push_back({pDevice, pRack, {x, y - m_iScrollV, x + w, y - m_iScrollV + nHeight}, y});
            x += w;
        }
    return vec;
}

CXPPoint CSysMonPanel::cGetContentSize()
{
    const std::vector<CTile> vec = vecLayout();
    if (vec.empty())
        return {m_cViewSize.x, iScale(TILE_HEIGHT)};
    // The last row's header strip (under its tiles) belongs to the content: without it, the name
    // of the rack the last row belongs to could never be scrolled into view.
    const int32_t nRows = vec.back().nRowTop / iScale(ROW_PITCH);
    // Row tops are multiples of the pitch, so a last row top of twice the pitch means three rows.
    return {m_cViewSize.x, iScale(ROW_PITCH) * (nRows + 1)};
}

// A device that stands in no rack has no tile and gives an empty rectangle.
CXPRect CSysMonPanel::cGetMeterRect(CDevice* pDevice, bool bWholeTile)
{
    for (const CTile& t : vecLayout())
        if (t.pDevice == pDevice)
            return bWholeTile ? t.rcTile : pDevice->cGetSysMonItemRect(t.rcTile);
    return {};
}

// The index counts in the core's device list, which need not follow the order of the tiles.
CXPRect CSysMonPanel::cGetTileRect(int32_t nDevice)
{
    if (!m_pcCore || nDevice < 0 || static_cast<size_t>(nDevice) >= m_pcCore->m_vecDevices.size())
        return {};
    return cGetMeterRect(m_pcCore->m_vecDevices[static_cast<size_t>(nDevice)], true);
}

// Appends to the caller's list without clearing it; devices with an empty meter area are left out.
void CSysMonPanel::vGetSysMonMeterLayerRects(std::vector<CXPRect>& vecRects)
{
    for (const CTile& t : vecLayout())
    {
        const CXPRect r = t.pDevice->cGetSysMonItemRect(t.rcTile);
        if (!r.bIsEmpty())
            vecRects.push_back(r);
    }
}

void CSysMonPanel::vDrawMeterLayer(IGraphicsContext& cContext, const CXPRect& rLayer)
{
    for (const CTile& t : vecLayout())
        if (t.pDevice->cGetSysMonItemRect(t.rcTile) == rLayer)
        {
            // The background comes first, so that the previous meter levels are erased before the
            // new ones are drawn.
            vDrawBackground(cContext, rLayer);
            cContext.vSaveGState();
            vClipTo(cContext, rLayer);
            t.pDevice->cGetTileChannelRect(&cContext, t.rcTile);
            cContext.vRestoreGState();
            return;
        }
}

void CSysMonPanel::vDrawBackground(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    vUpdateScrollBars();
    cContext.vSaveGState();
    vClipTo(cContext, rDirty);
    CBaseControlPanel::vDrawBackground(cContext, rDirty);
    if (m_bShowV && bMeets(cGetVScrollBarRect(), rDirty))
        vDrawVerticalScrollBar(cContext, rDirty, cGetVScrollBarRect(), cGetVScrollUpRect(),
                               cGetVScrollDownRect(), cGetVThumbRect(), m_cBarActiveColour, m_cBarLineColour,
                               m_bDragV != 0);
    // The width check also keeps the scale below from dividing by zero.
    if (m_pcLogo && m_pcLogo->nGetWidth() > 0)
    {
        // The logo is scaled to a third of the view's width and centred: in a view 900 wide, a
        // logo of 600 is halved to 300 and runs from 300 to 600.
        const double s = double(m_cViewSize.x / 3) / m_pcLogo->nGetWidth();
        const int32_t w = static_cast<int32_t>(m_pcLogo->nGetWidth() * s);
        const int32_t h = static_cast<int32_t>(m_pcLogo->nGetHeight() * s);
        const int32_t cx = m_cViewSize.x / 2, cy = m_cViewSize.y / 2;
        const CXPRect r{cx - w / 2, cy - h / 2, cx - w / 2 + w, cy - h / 2 + h};
        if (bMeets(r, rDirty))
            m_pcLogo->vDrawAlpha(cContext, r, 0.3f);
    }
    cContext.vRestoreGState();
}

void CSysMonPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    vDrawBackground(cContext, rDirty);
    cContext.vSaveGState();
    vClipTo(cContext, rDirty);
    const std::vector<CTile> vec = vecLayout();
    const int32_t nPitch = iScale(ROW_PITCH), nHeight = iScale(TILE_HEIGHT);

    // The header strip under each rack's run of tiles in a row.
    auto strip = [&](CRack* pRack, int32_t left, int32_t right, int32_t nRowTop)
    {
        const CXPRect r{left, nRowTop + nHeight - m_iScrollV, right, nRowTop + nPitch - m_iScrollV};
        if (bMeets(r, rDirty))
            pRack->vDrawHeader(&cContext, r);
    };
    size_t iRunStart = 0;
    for (size_t i = 0; i < vec.size(); ++i)
    {
        const CTile& t = vec[i];
        const CXPRect rMeters = t.pDevice->cGetSysMonItemRect(t.rcTile);
        // Exact equality marks a redraw of the meters alone; any other overlap redraws the whole
        // tile.
        if (rMeters == rDirty)
            t.pDevice->nDrawTileChannels(&cContext, true, t.rcTile);
        else if (bMeets(t.rcTile, rDirty))
        {
            // The whole tile reads the name and state the device's replies set on a comms thread.
            // The meters alone, redrawn many times a second, read only the unit's levels and take
            // no lock, so that no reply waits for them.
            const CDeviceModelLock cLock = cLockDeviceModel(*t.pDevice);
            t.pDevice->nDrawTileChannels(&cContext, false, t.rcTile);
        }

        // A strip ends where the rack changes or the row breaks. If a rack has two tiles in one
        // row and a third in the next, it gets one strip under the first two and another under the
        // third. bLast is tested first, so the next tile is never read past the end.
        const bool bLast = i + 1 == vec.size() || vec[i + 1].pRack != t.pRack;
        const bool bBreak = !bLast && vec[i + 1].nRowTop != t.nRowTop;
        if (bLast || bBreak)
        {
            strip(t.pRack, vec[iRunStart].rcTile.left, t.rcTile.right, t.nRowTop);
            // The next run starts with the following tile, whose left edge becomes the left edge
            // of the next strip.
            iRunStart = i + 1;
        }
    }
    cContext.vRestoreGState();
    // (The meters are layers of the view, painted with this pass; no further refresh is asked for
    // here, since a full redraw asked from inside a paint would never settle.)
}

void CSysMonPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                            std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // Brought up to date before the base class handles the event against the bars.
    vUpdateScrollBars();
    CScrollableBaseControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    switch (nType)
    {
    case 1:
        // Remembered so that type 5 refreshes the meters only between a press and its release.
        m_bPressed = true;
        SendUIMessage(m_pcCore, UIMSG_UPDATE_SYSMON_METERS, 0, 0);
        break;
    case 6:
        SendUIMessage(m_pcCore, UIMSG_UPDATE_SYSMON_METERS, 0, 0);
        break;
    case 5:
        if (m_bPressed)
            SendUIMessage(m_pcCore, UIMSG_UPDATE_SYSMON_METERS, 0, 0);
        break;
    case 2:
        m_bPressed = false;
        break;
    case 7:
    {
        // Uses the layout in which tiles of no width open no row.
        const std::vector<CTile> vec = vecLayout(true);
        for (CDevice* pDevice : m_pcCore->m_vecDevices)
        {
            const auto it =
                std::find_if(vec.begin(), vec.end(), [&](const CTile& t) { return t.pDevice == pDevice; });
            // The half-open test means a tile of no width can never be hit.
            if (it != vec.end() && bHolds(it->rcTile, cPoint))
            {
                pDevice->vOpenControlPanel();
                // Leaves the loop over the devices, so one double click opens at most one panel.
                break;
            }
        }
        break;
    }
    default:
        break;
    }
}
