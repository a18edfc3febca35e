#pragma once
// A named, ordered list of devices as the user arranges them in the side bar. The rack draws its
// header and asks each device to draw its own row; the side bar stacks the racks by passing one
// rectangle to each in turn, and every operation that takes that rectangle moves its top edge down
// past the header and the rows it passes.

#include "foundation/XPPoint.h"
#include "foundation/XPRect.h"
#include "foundation/XPString.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCore;
class CDevice;
class CXPArchive;
class IGraphicsContext;

inline constexpr int32_t RACK_HEADER_HEIGHT = 20;
inline constexpr int32_t RACK_ARCHIVE_VERSION = 1;

class CRack
{
public:
    // Resolves a stored device id on load; null skips the id.
    using DeviceLookup = std::function<CDevice*(int32_t)>;

    explicit CRack(CCore* pCore);
    // Frees the name and the list, never the devices.
    ~CRack() = default;
    CRack(const CRack&) = delete;
    CRack& operator=(const CRack&) = delete;

    // Store: version 1, name, collapsed, reserved, count, device ids. Load: another version reads
    // nothing more; ids are resolved through the owner core (CCore::pcGetDevice), ids naming no
    // device are skipped. A record cut short leaves the rack as it was.
    void vSerialize(CXPArchive& ar);
    // The same, resolving ids through fnLookup (a system file being loaded into new objects).
    void vSerialize(CXPArchive& ar, const DeviceLookup& fnLookup);

    void vAddDevice(CDevice* pDevice);
    // Before position iIndex, or appended when iIndex is not below the count (or negative).
    bool vInsertDevice(CDevice* pDevice, int32_t iIndex);
    bool bRemoveDevice(CDevice* pDevice);
    bool bContainsDevice(CDevice* pDevice) const;
    bool bMoveDeviceUp(CDevice* pDevice);
    bool bMoveDeviceDown(CDevice* pDevice);

    // Draws the header and the rows into rect (nothing with a null context or an all-zero rect)
    // and returns the height; bHeaderOnly returns the header height without drawing.
    int32_t lDraw(IGraphicsContext* pContext, const CXPRect& rect, bool bHeaderOnly);
    int32_t lGetHeight();
    // Hit tests and geometry: see the class comment about the shared rectangle.
    CXPRect cGetDeviceRect(CDevice* pDevice, CXPRect& rect);
    CDevice* pcDeviceAtPoint(const CXPPoint& pt, CXPRect& rect);
    CRack* pcHeaderAtPoint(const CXPPoint& pt, const CXPRect& rect);
    // Kind 1 (mouse down) inside the collapse indicator toggles the collapsed flag.
    void vOnMouseDown(int32_t iKind, const CXPPoint& pt, const CXPRect& rcHeader);
    // Where the side bar places the in-place editor of the name.
    static CXPRect cGetHeaderTextRect(const CXPRect& rcHeader);
    // The collapse indicator's box in a header rectangle.
    static CXPRect cGetIndicatorRect(const CXPRect& rcHeader);
    // The rack header as the system monitor draws it.
    void vDrawHeader(IGraphicsContext* pContext, const CXPRect& rect);

    // Members, in order.
    CCore* m_pCore = nullptr;
    std::vector<CDevice*> m_vecDevices; // display order; not owned
    CXPString m_strName;
    uint8_t m_ucCollapsed = 0;
    uint8_t m_ucReserved = 0;
    // Tells this rack from every other made in this run (not stored): what is kept across the
    // user's other steps (an open rename) finds its rack by it, never by an index that a deleted
    // rack shifts or an address that a rack made after it may take.
    uint64_t m_ullKey = 0;

private:
    void vDrawSidebarHeader(IGraphicsContext& cContext, const CXPRect& rcHeader);
    static int32_t lRowHeight(CDevice* pDevice);
};
