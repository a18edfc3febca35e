#pragma once
// The header band of a device tile, the parts every family draws alike: the logo scaled to the band
// and the device's name with its model under it, right of the logo.

#include "foundation/XPRect.h"
#include "graphics/XPColour.h"

#include <cstdint>

class CDevice;
class CXPImage;
class CXPString;
class IGraphicsContext;

// The logo (null or empty: none) scaled to k = band height / (logo height x dDivisor), from lLeft
// units in and lTop down to lRightInset units in plus its scaled width (the families and brands
// differ by a unit there). Returns the logo's right edge, or the band's left plus lRightInset
// without a logo.
int32_t lDrawDeviceTileLogo(IGraphicsContext& cContext, const CXPImage* pcLogo, const CXPRect& rcTile,
                            int32_t lRightInset, double dDivisor = 1.7, int32_t lLeft = 6, int32_t lTop = 10);

// The advance of a one-line text in the band's font at iSize points, as vDrawText draws it.
double dDeviceTileTextAdvance(int32_t iSize, const CXPString& strText);
// The name (12 points, at the bottom of the band's upper half) and the model under it (10 points),
// from 5 units right of lLogoRight to 5 units before the band's right. Returns where the model
// line's ink ends on the right (its left edge when it has none).
int32_t vDrawDeviceTileNames(IGraphicsContext& cContext, const CXPRect& rcTile, int32_t lLogoRight,
                             const CXPString& strName, CXPColour cNameColour, const CXPString& strModel,
                             CXPColour cModelColour);

// The band's background: a vertical gradient edge - middle - edge (grey levels, opaque) clipped to
// the band, and a 1-pixel light outline inset by half a pixel.
void vDrawDeviceTileBackground(IGraphicsContext& cContext, const CXPRect& rcTile, double dEdge,
                               double dMiddle);
// The same in colour: red, green and blue of the edges and of the middle, 0..1.
struct SDeviceTileShade
{
    double dRed, dGreen, dBlue;
};
void vDrawDeviceTileBackground(IGraphicsContext& cContext, const CXPRect& rcTile, SDeviceTileShade cEdge,
                               SDeviceTileShade cMiddle);

// What the band shows of the unit's state, at its right: the status light (0 offline, 1 online,
// 2 online with a firmware update waiting), the warning icon left of it while an update waits (or
// the family has another warning), and
// for a locked unit the lock icon above the light. Never the unit's PIN: it is the code that the
// program asks before it opens the panel of a locked unit, and anyone at the side bar would read it.
// Icons may be null.
struct SDeviceTileMarks
{
    bool bConnected = false;
    bool bUpdateAvailable = false;
    // Something the unit's settings name is missing: the warning icon shows too (not the light).
    bool bWarning = false;
    bool bLocked = false;
    CXPImage* pcWarningIcon = nullptr;
    CXPImage* pcLockIcon = nullptr;
};
void vDrawDeviceTileMarks(IGraphicsContext& cContext, const CXPRect& rcTile, const SDeviceTileMarks& cMarks);
// The marks as the device knows them (linked, an update waiting, locked) with the family's icons; no
// other warning. A family with one sets bWarning on the answer.
SDeviceTileMarks sDeviceTileMarks(CDevice& cDevice, CXPImage* pcWarningIcon, CXPImage* pcLockIcon);

// The labels of a system-monitor row W wide whose meters are n bars 12 apart: a dB scale right of
// the bars (0, -10, -20, -30), the lock icon of a locked unit, the name, and the connection frame
// (green online, red offline) with a thin line lAround units outside it (negative: inside).
void vDrawSysMonRowLabels(IGraphicsContext& cContext, const CXPRect& rcRow, int32_t lWidth, uint32_t n,
                          const CXPString& strName, CXPImage* pcLockIcon, bool bConnected, int32_t lAround);

// The meter block of a system-monitor row holding n bars: from 20 in to (n x 1.5 + 3) x 8, from 10
// down with the row's height less 40 (none when lower); edges put in order when a row is too narrow.
CXPRect cSysMonMeterBlock(const CXPRect& rcRow, uint32_t n);

// A device's whole system-monitor row: its width ((inputs + outputs) x 1.5 + 6, truncated, x 8 + 10),
// returned also without a context; with one, the meter bars (the device's cGetTileChannelRect) drawn
// clipped to the row, on the row rectangle or, with bBarsOnRowWidth, on the row's width and 140 high,
// and unless bMetersOnly the labels above.
int32_t nDrawSysMonRow(CDevice& cDevice, IGraphicsContext* pContext, const CXPRect& rcRow, bool bMetersOnly,
                       bool bBarsOnRowWidth, CXPImage* pcLockIcon, int32_t lAround);
