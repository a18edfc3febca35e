/*
 * Keeps an ordered list of device pointers, stores and reloads it by device id, and lays it out as
 * a header with one row per device below. Drawing, height, row lookup and hit tests walk the list
 * in the same order with the same row heights, so they agree on where a row lies. The collapsed
 * flag ends each of these walks after the header. Callers stack racks by handing one rectangle
 * from rack to rack, its top edge moving down on the way.
 */
#include "model/Rack.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/DeviceModelLock.h"
#include "foundation/XPArchive.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace
{

bool bIsAllZero(const CXPRect& r)
{
    // Tests the four edges, not the area: a rectangle of zero width at a non-zero position still
    // counts as a place to paint.
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// Edges included, either order of the edges.
bool bPointInRect(const CXPPoint& pt, const CXPRect& r)
{
    return pt.x >= std::min(r.left, r.right) && pt.x <= std::max(r.left, r.right) &&
           pt.y >= std::min(r.top, r.bottom) && pt.y <= std::max(r.top, r.bottom);
}

} // namespace

CRack::CRack(CCore* pCore) : m_pCore(pCore), m_strName("Rack")
{
    // Keys start at 1, so the member's initial 0 never matches a constructed rack. The atomic
    // increment keeps keys distinct even when racks are made on different threads.
    static std::atomic<uint64_t> s_ullNextKey{1};
    m_ullKey = s_ullNextKey++;
}

// ---- Archive ------------------------------------------------------------------------------------

void CRack::vSerialize(CXPArchive& ar)
{
    CCore* pCore = m_pCore;
    // With a null core every id resolves to null, so a load gives an empty list. Storing never
    // calls the lookup.
    vSerialize(ar, [pCore](int32_t lId) { return pCore ? pCore->pcGetDevice(lId) : nullptr; });
}

void CRack::vSerialize(CXPArchive& ar, const DeviceLookup& fnLookup)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(RACK_ARCHIVE_VERSION);
        m_strName.vSerialize(ar);
        ar.vWriteUInt8(m_ucCollapsed);
        ar.vWriteUInt8(m_ucReserved);
        ar.vWriteInt32(static_cast<int32_t>(m_vecDevices.size()));
        // Ids go out in display order, which is the only record of the arrangement; loading
        // appends in the same order.
        for (CDevice* pDevice : m_vecDevices)
            ar.vWriteInt32(pDevice->m_ulDeviceId);
        return;
    }

    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || lVersion != RACK_ARCHIVE_VERSION)
        return;
    // Into temporaries: a record cut short changes nothing.
    CXPString strName = m_strName;
    strName.vSerialize(ar);
    uint8_t ucCollapsed = m_ucCollapsed;
    uint8_t ucReserved = m_ucReserved;
    ar.bReadUInt8(ucCollapsed);
    ar.bReadUInt8(ucReserved);
    int32_t lCount = 0;
    // The check below widens the count to 64 bits before multiplying: 0x40000000 * 4 is 2^32,
    // which would wrap to 0 in 32 bits and pass.
    ar.bReadInt32(lCount);
    // Four bytes per id: a count the data cannot hold is corrupt.
    if (lCount < 0 || static_cast<uint64_t>(lCount) * 4 > ar.ullGetRemaining())
        ar.vSetFailed();
    if (!ar.bIsGood())
        return;
    std::vector<CDevice*> vecDevices;
    for (int32_t i = 0; i < lCount; ++i)
    {
        int32_t lId = 0;
        // Returning here drops vecDevices, so the rack keeps its old name, flags and list.
        if (!ar.bReadInt32(lId))
            return;
        // An empty std::function throws when called, so it is tested first and treated as finding
        // no device. Skipped ids close up: stored 5, 6, 7 with 6 unknown gives 5, 7.
        if (CDevice* pDevice = fnLookup ? fnLookup(lId) : nullptr)
            vecDevices.push_back(pDevice);
    }
    // The members change only from here on, once every id has been read.
    m_strName = strName;
    m_ucCollapsed = ucCollapsed;
    m_ucReserved = ucReserved;
    m_vecDevices = std::move(vecDevices);
}

// ---- Device list ------------------------------------------------------------------------------------

void CRack::vAddDevice(CDevice* pDevice)
{
    m_vecDevices.push_back(pDevice);
}

bool CRack::vInsertDevice(CDevice* pDevice, int32_t iIndex)
{
    // With three devices, index 1 makes the new one second, while 3 and -1 both append it. The
    // range check also keeps begin() + iIndex inside the list.
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= m_vecDevices.size())
        m_vecDevices.push_back(pDevice);
    else
        m_vecDevices.insert(m_vecDevices.begin() + iIndex, pDevice);
    return true;
}

bool CRack::bRemoveDevice(CDevice* pDevice)
{
    auto it = std::find(m_vecDevices.begin(), m_vecDevices.end(), pDevice);
    if (it == m_vecDevices.end())
        return false;
    // Only the pointer leaves the list; the device itself lives on.
    m_vecDevices.erase(it);
    return true;
}

bool CRack::bContainsDevice(CDevice* pDevice) const
{
    return std::find(m_vecDevices.begin(), m_vecDevices.end(), pDevice) != m_vecDevices.end();
}

bool CRack::bMoveDeviceUp(CDevice* pDevice)
{
    auto it = std::find(m_vecDevices.begin(), m_vecDevices.end(), pDevice);
    if (it == m_vecDevices.end() || it == m_vecDevices.begin())
        return false;
    std::iter_swap(it, it - 1);
    return true;
}

bool CRack::bMoveDeviceDown(CDevice* pDevice)
{
    auto it = std::find(m_vecDevices.begin(), m_vecDevices.end(), pDevice);
    // The end test must come first, because it + 1 may not be formed from the end iterator.
    if (it == m_vecDevices.end() || it + 1 == m_vecDevices.end())
        return false;
    std::iter_swap(it, it + 1);
    return true;
}

// ---- Geometry and hit tests ---------------------------------------------------------------------------

int32_t CRack::lRowHeight(CDevice* pDevice)
{
    // A null context makes the tile report its height without painting. All row heights in the
    // class come from this call, which keeps hit tests in step with what is drawn.
    return pDevice->vDrawDeviceTile(nullptr, CXPRect{});
}

int32_t CRack::lDraw(IGraphicsContext* pContext, const CXPRect& rect, bool bHeaderOnly)
{
    const int32_t lHeader = iScale(RACK_HEADER_HEIGHT);
    if (bHeaderOnly)
        return lHeader;
    // Without a target the walk below still runs and measures, so the returned height is the same
    // either way.
    const bool bPaint = pContext && !bIsAllZero(rect);
    if (bPaint)
        vDrawSidebarHeader(*pContext, CXPRect{rect.left, rect.top, rect.right, rect.top + lHeader});
    if (m_ucCollapsed)
        return lHeader;
    int32_t y = rect.top + lHeader;
    for (CDevice* pDevice : m_vecDevices)
    {
        const int32_t lHeight = lRowHeight(pDevice);
        if (bPaint)
        {
            // The row reads the name, state and settings the device's replies set on a comms thread.
            const CDeviceModelLock cLock = cLockDeviceModel(*pDevice);
            // The lock covers one row's painting and is released before the next device is
            // reached, so no two rows' locks are held together by this loop.
            pDevice->vDrawDeviceTile(pContext, CXPRect{rect.left, y, rect.right, y + lHeight});
        }
        y += lHeight;
    }
    // With a header of 20, two rows of 30 and a top of 100, y ends at 180 and the result is 80.
    return y - rect.top;
}

int32_t CRack::lGetHeight()
{
    int32_t lHeight = iScale(RACK_HEADER_HEIGHT);
    if (m_ucCollapsed)
        return lHeight;
    for (CDevice* pDevice : m_vecDevices)
        lHeight += lRowHeight(pDevice);
    return lHeight;
}

// Moves rect.top as it searches. With a header of 20, rows of 30 and 40 and a top of 0, the second
// device yields 50 to 90 and rect.top stays at 50. When the device is absent, rect.top ends at 90,
// where the next rack begins, and the all-zero result says it was not found.
CXPRect CRack::cGetDeviceRect(CDevice* pDevice, CXPRect& rect)
{
    rect.top += iScale(RACK_HEADER_HEIGHT);
    if (m_ucCollapsed)
        return CXPRect{};
    for (CDevice* p : m_vecDevices)
    {
        const int32_t lHeight = lRowHeight(p);
        if (p == pDevice)
            return CXPRect{rect.left, rect.top, rect.right, rect.top + lHeight};
        rect.top += lHeight;
    }
    return CXPRect{};
}

CDevice* CRack::pcDeviceAtPoint(const CXPPoint& pt, CXPRect& rect)
{
    rect.top += iScale(RACK_HEADER_HEIGHT);
    if (m_ucCollapsed)
        return nullptr;
    for (CDevice* p : m_vecDevices)
    {
        const int32_t lHeight = lRowHeight(p);
        // Edges count as inside, so a point on the line shared by two rows belongs to the upper
        // one, which is tested first.
        if (bPointInRect(pt, CXPRect{rect.left, rect.top, rect.right, rect.top + lHeight}))
            return p;
        rect.top += lHeight;
    }
    return nullptr;
}

// Leaves the rectangle as it is, unlike the row searches. The header's bottom edge is also the
// first row's top edge, so a point on it matches both tests and the caller's order decides.
CRack* CRack::pcHeaderAtPoint(const CXPPoint& pt, const CXPRect& rect)
{
    if (pt.x >= rect.left && pt.x <= rect.right && pt.y >= rect.top &&
        pt.y <= rect.top + iScale(RACK_HEADER_HEIGHT))
        return this;
    return nullptr;
}

CXPRect CRack::cGetIndicatorRect(const CXPRect& rcHeader)
{
    // At a scale of 1, a header spanning 0 to 200 by 0 to 20 gives a box of 176 to 188 by 5 to 15.
    return CXPRect::cFromCorners(rcHeader.right - iScale(24), rcHeader.top + iScale(5),
                                 rcHeader.right - iScale(12), rcHeader.bottom - iScale(5));
}

void CRack::vOnMouseDown(int32_t iKind, const CXPPoint& pt, const CXPRect& rcHeader)
{
    if (iKind == 1 && bPointInRect(pt, cGetIndicatorRect(rcHeader)))
        m_ucCollapsed = m_ucCollapsed ? 0 : 1;
}

CXPRect CRack::cGetHeaderTextRect(const CXPRect& rcHeader)
{
    // The text stops 48 units short of the right edge, well before the indicator, which starts at
    // 24.
    return CXPRect::cFromCorners(rcHeader.left + iScale(6), rcHeader.top + iScale(2),
                                 rcHeader.right - iScale(48), rcHeader.bottom - iScale(2));
}

// ---- Drawing ---------------------------------------------------------------------------------------------

void CRack::vDrawSidebarHeader(IGraphicsContext& cContext, const CXPRect& rcHeader)
{
    cContext.vSaveGState();
    const CXPRect rcBox = CXPRect::cFromCorners(rcHeader.left, rcHeader.top + iScale(1),
                                                rcHeader.right - iScale(1), rcHeader.bottom - iScale(2));
    const CGfxRect cBox = cGfxRect(rcBox);

    // A vertical dark-light-dark gradient, clipped to the box.
    cContext.vSaveGState();
    cContext.vBeginPath();
    cContext.vAddRect(cBox);
    cContext.vClip(EFillRule::NonZero);
    const CGfxColour cDark{0.2, 0.2, 0.2, 1.0};
    const CGfxColour cLight{0.4, 0.4, 0.4, 1.0};
    cContext.vDrawLinearGradient({{0.0, cDark}, {0.5, cLight}, {1.0, cDark}}, CGfxPoint{cBox.x, cBox.y},
                                 CGfxPoint{cBox.x, cBox.dGetBottom()}, 0);
    // Drops the clip before the outline is stroked; otherwise the half of the line lying outside
    // the box would be cut off.
    cContext.vRestoreGState();

    cContext.vSetStrokeColour(CGfxColour{0.0, 0.0, 0.0, 1.0});
    cContext.vBeginPath();
    cContext.vAddRect(cBox);
    cContext.vStrokePath();

    // The name ends where the rename field ends, clear of the lamp and the collapse indicator; a
    // longer one ends in an ellipsis there.
    const CXPRect rcName{rcBox.left, rcBox.top, std::max(rcBox.left, cGetHeaderTextRect(rcHeader).right),
                         rcBox.bottom};
    // The std::max above keeps rcName's right edge from falling left of its left edge on a very
    // narrow header.
    vDrawText(cContext, rcName, CXPString("Oxygen"), 9, m_strName, 161 | TEXT_END_ELLIPSIS,
              CXPColour(255, 221, 221, 221));

    // Collapse indicator: points down when collapsed, up when open.
    const CXPRect rcInd = cGetIndicatorRect(rcHeader);
    const double dMid = rcInd.left + (rcInd.right - rcInd.left) / 2;
    const double dBase = m_ucCollapsed ? rcInd.top : rcInd.bottom;
    const double dApex = m_ucCollapsed ? rcInd.bottom : rcInd.top;
    cContext.vSetStrokeColour(CGfxColour{0.8, 0.8, 0.8, 1.0});
    cContext.vBeginPath();
    cContext.vMoveTo(rcInd.left, dBase);
    cContext.vAddLineTo(rcInd.right, dBase);
    cContext.vAddLineTo(dMid, dApex);
    cContext.vClosePath();
    cContext.vStrokePath();
    cContext.vRestoreGState();
}

void CRack::vDrawHeader(IGraphicsContext* pContext, const CXPRect& rect)
{
    // Width and height are tested separately here, so a rectangle lacking either one draws
    // nothing.
    if (!pContext || rect.left == rect.right || rect.top == rect.bottom)
        return;
    vFillRoundedRectColour(
        *pContext, CXPRect{rect.left + iScale(2), rect.top, rect.right - iScale(2), rect.bottom - iScale(4)},
        5, CXPColour(100, 200, 200, 200));
    vDrawText(*pContext,
              CXPRect{rect.left + iScale(4), rect.top, rect.right - iScale(4), rect.bottom - iScale(4)},
              CXPString("Oxygen"), 10, m_strName, 161 | TEXT_END_ELLIPSIS, CXPColour(255, 255, 255, 255));
}
