/*
 * Draws the shared parts of a device's tile and its row in the system monitor. On a tile the
 * background goes first, since its gradient covers the whole rectangle; the logo's returned right
 * edge is then where the names start, and the names return where the model text ends. The status
 * marks are drawn from a small struct filled from the device beforehand. For the monitor, one
 * function works out the row's width, clips to the row, lets the device draw its channels and lays
 * the labels over them.
 */
#include "devices/common/DeviceTileHeader.h"

#include "foundation/XPString.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/TextEngine.h"
#include "graphics/XPImage.h"
#include "core/Device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Draws the logo scaled to the tile's height and returns the x where the text may begin. Without a
// usable image that is the inset alone, so the names still get a sensible start.
int32_t lDrawDeviceTileLogo(IGraphicsContext& cContext, const CXPImage* pcLogo, const CXPRect& rcTile,
                            int32_t lRightInset, double dDivisor, int32_t lLeft, int32_t lTop)
{
    const int32_t L = rcTile.left, T = rcTile.top, H = rcTile.bottom - rcTile.top;
    // A missing image, or a band of no height, takes no room.
    if (!pcLogo || pcLogo->nGetHeight() <= 0 || H <= 0)
        return L + iScale(lRightInset);
    // The drawn height comes to H / dDivisor whatever the image's size: a 200 by 40 image in a
    // tile 60 high with divisor 2 gives k = 0.75, so 150 by 30. The right edge is counted from
    // lRightInset and the left from lLeft, so the two insets also affect the drawn width.
    const double k = double(H) / (pcLogo->nGetHeight() * dDivisor);
    const CXPRect rcLogo{L + iScale(lLeft), T + iScale(lTop),
                         L + iScale(lRightInset) + static_cast<int32_t>(pcLogo->nGetWidth() * k),
                         T + iScale(lTop) + static_cast<int32_t>(pcLogo->nGetHeight() * k)};
    pcLogo->vDraw(cContext, CXPRect::cFromCorners(rcLogo.left, rcLogo.top, rcLogo.right, rcLogo.bottom));
    return rcLogo.right;
}

// Width of the widest line as vDrawText would draw it, without wrapping; text that lays out to no
// lines gives 0.
double dDeviceTileTextAdvance(int32_t iSize, const CXPString& strText)
{
    // vDrawText draws its text one point larger than the size it is given.
    double dWidth = 0.0;
    for (const CTextLine& cLine : cGetTextEngine()
                                      .cLayoutText(CFontSpec{"Oxygen", iSize + 1.0}, strText.m_strString,
                                                   ITextEngine::UNLIMITED_WIDTH, ELineBreak::Characters)
                                      .vecLines)
        dWidth = std::max(dWidth, cLine.dWidth);
    return dWidth;
}

// Puts the name in the upper half of the tile, standing on that half's bottom edge, and the model
// below it. Returns the x just after the model text, for a caller that places something beside it.
int32_t vDrawDeviceTileNames(IGraphicsContext& cContext, const CXPRect& rcTile, int32_t lLogoRight,
                             const CXPString& strName, CXPColour cNameColour, const CXPString& strModel,
                             CXPColour cModelColour)
{
    const int32_t T = rcTile.top, R = rcTile.right, H = rcTile.bottom - rcTile.top;
    // One line each: a name or model wider than the band ends in an ellipsis at its edge. Wrapped,
    // a long name would climb out of the band's top and push the model out of its bottom.
    const uint32_t ulNameFlags =
        TEXT_ALIGN_LEFT | TEXT_ALIGN_BOTTOM | TEXT_UNLIMITED_WIDTH | TEXT_END_ELLIPSIS;
    const uint32_t ulModelFlags = TEXT_ALIGN_LEFT | TEXT_ALIGN_TOP | TEXT_UNLIMITED_WIDTH | TEXT_END_ELLIPSIS;
    const CXPRect rcName = CXPRect::cFromCorners(lLogoRight + iScale(5), T, R - iScale(5), T + H / 2);
    vDrawText(cContext, rcName, CXPString("Oxygen"), 12, strName, ulNameFlags, cNameColour);
    const int32_t lNameHeight = rcName.bottom - rcName.top;
    // The name's rectangle moved down by its own height plus a gap of 4, and one pixel to the
    // right.
    CXPRect rcModel{rcName.left + 1, rcName.top + lNameHeight + iScale(4), rcName.right + 1,
                    rcName.bottom + lNameHeight + iScale(4)};
    // Both lines stand on their ink: a name without descenders sits lower and its line would reach
    // into the model's. The model line then moves down until the two lines meet edge to edge.
    const CGfxRect cName = cGetDrawnTextLines(rcName, CXPString("Oxygen"), 12, strName, ulNameFlags);
    const CGfxRect cModel = cGetDrawnTextLines(rcModel, CXPString("Oxygen"), 10, strModel, ulModelFlags);
    // Compared only when both texts have ink, as an empty one cannot collide.
    if (cName.height > 0.0 && cModel.height > 0.0 && cModel.y < cName.y + cName.height)
    {
        // Rounded up so that no fraction of a pixel still overlaps: a name ending at 34.4 over a
        // model starting at 32 moves the model down by 3.
        const int32_t lDown = static_cast<int32_t>(std::ceil(cName.y + cName.height - cModel.y));
        rcModel.top += lDown;
        rcModel.bottom += lDown;
    }
    vDrawText(cContext, rcModel, CXPString("Oxygen"), 10, strModel, ulModelFlags, cModelColour);
    const double dAdvance = dDeviceTileTextAdvance(10, strModel);
    // cModel was measured before the move down, which leaves x as it was. The advance is that of
    // the whole model text, even where the drawn line ends in an ellipsis. An empty model returns
    // its rectangle's left edge.
    return dAdvance > 0.0 ? static_cast<int32_t>(std::ceil(cModel.x + dAdvance)) : rcModel.left;
}

namespace
{
const CGfxColour TILE_OUTLINE{0.8, 0.8, 0.8, 1.0};
const CXPColour SYSMON_TEXT(255, 221, 221, 221);
} // namespace

void vDrawDeviceTileBackground(IGraphicsContext& c, const CXPRect& rcTile, double dEdge, double dMiddle)
{
    // Grey shades: the same value for red, green and blue.
    vDrawDeviceTileBackground(c, rcTile, SDeviceTileShade{dEdge, dEdge, dEdge},
                              SDeviceTileShade{dMiddle, dMiddle, dMiddle});
}

void vDrawDeviceTileBackground(IGraphicsContext& c, const CXPRect& rcTile, SDeviceTileShade e,
                               SDeviceTileShade m)
{
    const int32_t L = rcTile.left, T = rcTile.top, B = rcTile.bottom;
    c.vSaveGState();
    c.vBeginPath();
    c.vAddRect(cGfxRect(rcTile));
    c.vClip(EFillRule::NonZero);
    // The edge shade stands at top and bottom and the middle shade halfway. The two points give
    // just a vertical axis; the clip gives the fill its width.
    c.vDrawLinearGradient({{0.0, {e.dRed, e.dGreen, e.dBlue, 1.0}},
                           {0.5, {m.dRed, m.dGreen, m.dBlue, 1.0}},
                           {1.0, {e.dRed, e.dGreen, e.dBlue, 1.0}}},
                          CGfxPoint{double(L), double(T)}, CGfxPoint{double(L), double(B)}, 0);
    // The clip has to go before the outline is stroked: the right and bottom sides are centred on
    // the tile's edge, and half their width would be cut away.
    c.vRestoreGState();
    c.vSetStrokeColour(TILE_OUTLINE);
    c.vSetLineWidth(1.0);
    c.vStrokeRect({L + 0.5, T + 0.5, double(rcTile.right - L) - 0.5, double(B - T) - 0.5});
}

void vDrawDeviceTileMarks(IGraphicsContext& c, const CXPRect& rcTile, const SDeviceTileMarks& m)
{
    const int32_t T = rcTile.top, R = rcTile.right, B = rcTile.bottom;
    const CXPRect rcLight{R - iScale(20), B - iScale(15), R - iScale(10), B - iScale(5)};
    // 0 is not connected, 1 connected, 2 connected with a firmware update available; an offline
    // device shows 0 even if an update is known.
    vDrawStatusLED(&c, rcLight, !m.bConnected ? 0u : (m.bUpdateAvailable ? 2u : 1u));
    if (m.bConnected && (m.bUpdateAvailable || m.bWarning) && m.pcWarningIcon)
        m.pcWarningIcon->vDraw(
            c, {rcLight.left - iScale(24), B - iScale(22), rcLight.left - iScale(2), B - iScale(1)});
    // The lock does not depend on the connection, so an offline device can show it too.
    if (!m.bLocked)
        return;
    if (m.pcLockIcon)
        m.pcLockIcon->vDraw(c, CXPRect::cFromCorners(rcLight.left - 1, T + iScale(10), rcLight.right + 1,
                                                     rcLight.top - iScale(2)));
}

SDeviceTileMarks sDeviceTileMarks(CDevice& d, CXPImage* pcWarningIcon, CXPImage* pcLockIcon)
{
    // bWarning is not filled in here; a caller that wants the warning icon for a reason other than
    // an update sets it on the result.
    SDeviceTileMarks m;
    m.bConnected = d.m_bConnected;
    m.bUpdateAvailable = d.bIsFirmwareUpdateAvailable();
    m.bLocked = d.bIsLocked();
    m.pcWarningIcon = pcWarningIcon;
    m.pcLockIcon = pcLockIcon;
    return m;
}

// Labels one monitor row: the dB scale to the right of the meters, the lock, the name and two
// frames. A null pcLockIcon means no lock is drawn, which is how the caller reports an unlocked
// device.
void vDrawSysMonRowLabels(IGraphicsContext& c, const CXPRect& rcRow, int32_t W, uint32_t n,
                          const CXPString& strName, CXPImage* pcLockIcon, bool bConnected, int32_t lAround)
{
    const int32_t L = rcRow.left, T = rcRow.top;
    // The scale moves right by 12 units for each channel: 8 channels put it at 120 units from the
    // row's left.
    const int32_t lTickX = L + iScale(24 + 12 * static_cast<int32_t>(n));
    c.vSetStrokeColour(TILE_OUTLINE);
    c.vSetLineWidth(1.0);
    for (int k = 0; k < 4; ++k)
    {
        // Four ticks on a 40 dB scale 84 units high: 0, -10, -20 and -30 stand 0, 21, 42 and 63
        // units down, before scaling.
        const int32_t y = T + iScale(18) + static_cast<int32_t>((10.0 * k / 40.0) * iScale(84));
        c.vBeginPath();
        c.vMoveTo(lTickX, y);
        c.vAddLineTo(lTickX + iScale(3), y);
        c.vStrokePath();
        char ach[8];
        std::snprintf(ach, sizeof ach, "%d", k * -10);
        vDrawText(c, {lTickX + iScale(4), y - iScale(5), lTickX + iScale(23), y + iScale(5)},
                  CXPString("Oxygen"), 7, CXPString(ach), TEXT_ALIGN_LEFT | 0x20, SYSMON_TEXT);
    }
    if (pcLockIcon)
        pcLockIcon->vDraw(c, {L + W - iScale(28), T + iScale(114), L + W - iScale(16), T + iScale(127)});
    const CXPRect rcName =
        CXPRect::cFromCorners(L + iScale(20), T + iScale(112), L + W - iScale(32), T + iScale(124));
    c.vSaveGState();
    c.vBeginPath();
    c.vAddRect(cGfxRect(rcName));
    // Keeps a long name out of the lock icon, which starts 4 units to the right of this rectangle.
    c.vClip(EFillRule::NonZero);
    vDrawText(c, rcName, CXPString("Oxygen"), 9, strName, TEXT_ALIGN_LEFT | 0x20, SYSMON_TEXT);
    c.vRestoreGState();
    const CXPRect rcOuter =
        CXPRect::cFromCorners(L + iScale(5), T + iScale(5), L + W - iScale(10), T + iScale(130));
    vStrokeRoundedRectColour(c, rcOuter, 6, 4,
                             bConnected ? CXPColour(255, 0, 160, 0) : CXPColour(255, 160, 0, 0));
    const int32_t a = iScale(lAround);
    // Widened on each side by lAround. The inner frame starts 5 units in, so a larger lAround
    // reaches past the row's left and top, where nDrawSysMonRow's clip cuts it.
    const CXPRect rcAround{rcOuter.left - a, rcOuter.top - a, rcOuter.right + a, rcOuter.bottom + a};
    vStrokeRoundedRectColour(c, rcAround, 10, 1, SYSMON_TEXT);
}

// The rectangle of the meters within a row, in plain pixels without iScale. Its right edge is 12n
// + 24 from the row's left: 8 channels give 20 to 120. It starts 10 below the top and leaves 30 at
// the bottom; a row under 40 high gives a height of 0.
CXPRect cSysMonMeterBlock(const CXPRect& rcRow, uint32_t n)
{
    const int32_t lTop = rcRow.top + 10;
    const int32_t lLeft = rcRow.left + 20;
    const int32_t lRight = rcRow.left + static_cast<int32_t>((n * 1.5 + 3) * 8);
    return CXPRect{std::min(lLeft, lRight), lTop, std::max(lLeft, lRight),
                   lTop + std::max(0, rcRow.bottom - rcRow.top - 40)};
}

int32_t nDrawSysMonRow(CDevice& d, IGraphicsContext* pContext, const CXPRect& rcRow, bool bMetersOnly,
                       bool bBarsOnRowWidth, CXPImage* pcLockIcon, int32_t lAround)
{
    const uint32_t n = d.ulGetNumInputs() + d.ulGetNumOutputs();
    // The channel part is cut to a whole number before it is multiplied: 3 channels give 10.5,
    // taken as 10, so 90 units; 8 channels give 154.
    const int32_t W = iScale(static_cast<int32_t>(n * 1.5 + 6) * 8 + 10);
    // Without a context the width is still returned, so a caller can measure a row before drawing
    // it.
    if (!pContext)
        return W;
    IGraphicsContext& c = *pContext;
    const int32_t L = rcRow.left, T = rcRow.top, H = iScale(140);
    c.vSaveGState();
    c.vBeginPath();
    // The clip uses the computed width and the fixed height of 140 units, not the right and bottom
    // of rcRow.
    c.vAddRect({double(L), double(T), double(W), double(H)});
    c.vClip(EFillRule::NonZero);
    // The returned rectangle is dropped; the call is made for the drawing, and with bMetersOnly it
    // is the sole content of the row. bBarsOnRowWidth hands over the computed row in place of the
    // caller's rectangle.
    d.cGetTileChannelRect(&c, bBarsOnRowWidth ? CXPRect{L, T, L + W, T + H} : rcRow);
    if (!bMetersOnly)
        vDrawSysMonRowLabels(c, rcRow, W, n, d.m_strName, d.bIsLocked() ? pcLockIcon : nullptr,
                             d.bIsConnected(), lAround);
    c.vRestoreGState();
    return W;
}
