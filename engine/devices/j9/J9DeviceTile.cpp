// A J9 device outside its panel: its 40-unit row in the side bar's rack list (the brand's gradient,
// logo, name and model, status light and firmware mark) and its System Monitor tile (input and
// output meter bars, a dB scale, the name and the connection frame). Main thread, inside the callers'
// drawing; nothing of the device changes.

#include "devices/j9/J9Device.h"

#include "core/Core.h"
#include "devices/common/DeviceMeterBar.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "model/GainObj.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// Unscaled, like the other sizes here; iScale turns it into pixels where it is used.
constexpr int32_t J9_ROW_HEIGHT = 40;
constexpr int32_t J9_TILE_HEIGHT = 140;
constexpr CXPColour J9_ROW_TEXT(255, 200, 200, 200);
constexpr CXPColour J9_TILE_TEXT(255, 221, 221, 221);

// One brand's row: its gradient's top (and bottom) and middle, and how its logo is placed.
struct SJ9RowBrand
{
    CGfxColour cEdge;
    CGfxColour cMiddle;
    // Set only for model 203: the gradient then stops one pixel short of the row's right edge.
    bool bNarrowClip = false;
};

// The partners' own designations of their models; a model without one shows the device's name.
const char* pszJ9PartnerModel(int32_t lModel)
{
    switch (lModel)
    {
    case 227:
        return "NX4";
    case 229:
        return "CX4";
    case 238:
        return "GX4";
    default:
        // Null means no partner name, so the caller tests the result before it builds a string
        // from it.
        return nullptr;
    }
}

// One meter bar of the tile, 8 wide.
CXPRect cDrawTileMeter(IGraphicsContext* pContext, const CXPRect& r, bool bFull, bool bRedLight, float fLevel,
                       float fTop, float fBottom)
{
    SDeviceMeterBar cBar;
    cBar.bOver = bFull;
    // Callers pass "full or muted" here, so a bar that is full but not muted sets both flags.
    cBar.bMuted = bRedLight;
    cBar.fLevel = fLevel;
    cBar.fTop = fTop;
    cBar.fBottom = fBottom;
    // The same scaled 8 as the width of the rectangles the caller passes in.
    cBar.lUnit = iScale(8);
    return vDrawDeviceMeterBar(pContext, r, cBar);
}

// An empty first rectangle yields the second unchanged, so a union can start from a default one
// without being stretched to the origin. From there {20,10,28,110} and {32,10,40,110} give
// {20,10,40,110}. Only the first argument is tested for emptiness.
CXPRect cJ9Union(const CXPRect& a, const CXPRect& b)
{
    if (a.right <= a.left || a.bottom <= a.top)
        return b;
    return CXPRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
}
} // namespace

// Chooses the brand's look, draws it, then adds the status light, which a model without a brand
// gets too. With no context nothing is drawn and the call only reports the row's height.
int32_t CJ9Device::vDrawDeviceTile(IGraphicsContext* pContext, const CXPRect& rcTile)
{
    const int32_t lHeight = iScale(J9_ROW_HEIGHT);
    if (!pContext)
        return lHeight;
    IGraphicsContext& c = *pContext;
    const int32_t L = rcTile.left, T = rcTile.top, R = rcTile.right, B = rcTile.bottom;
    const int32_t pad = iScale(5);
    // A missing logo counts as 0 by 0; the text is still placed relative to its rectangle.
    const int32_t w = m_pcLogo ? m_pcLogo->nGetWidth() : 0, h = m_pcLogo ? m_pcLogo->nGetHeight() : 0;
    const CGfxColour cDark{0.08, 0.08, 0.08, 1}, cGrey{0.16, 0.16, 0.16, 1};
    // The brand's row, first matching line wins; a logo that did not load is not scaled (no division by 0).
    bool bBrand = true, bBraskNine = false;
    // Dark edges and a grey middle stay in force for each branch below that sets no colours of its
    // own.
    SJ9RowBrand cBrand{cDark, cGrey};
    CXPRect rLogo{};
    CXPString strModel;
    // Scales the logo to the row height divided by dDivisor and keeps its proportions. With a
    // 40-high row, divisor 1.0 and a 160 by 80 logo, s is 0.5 and the result 80 by 40. The left
    // and right offsets are separate, so they can trim the width slightly, as 6 and 5 do further
    // down.
    const auto fnScaled = [&](double dDivisor, int32_t dl, int32_t dt, int32_t dr)
    {
        const double s = h > 0 ? (B - T) / (dDivisor * h) : 0.0;
        return CXPRect{L + dl, T + dt, L + dr + static_cast<int32_t>(w * s),
                       T + dt + static_cast<int32_t>(h * s)};
    };
    if (m_ulModelId == 203)
    {
        cBrand = {{0.39, 0.08, 0.24, 1}, {0.51, 0.11, 0.31, 1}, true};
        rLogo = fnScaled(1.9, iScale(8), iScale(10), iScale(8));
        strModel = CXPString("J9");
    }
    else if (bIsBraskNineDevice())
    {
        // This brand leaves strModel empty and shows its logo unscaled; the flag selects a text
        // layout of its own below.
        bBraskNine = true;
        cBrand = {{0.39, 0, 0.39, 1}, {0.51, 0, 0.51, 1}};
        rLogo = CXPRect{L + pad, T + pad, L + pad + w, T + pad + h};
    }
    else if (bIsTarpoDevice())
    {
        rLogo = CXPRect{L + pad, T + iScale(8), L + pad + w / 2, T + iScale(8) + h / 2};
        strModel = CXPString("UK15");
    }
    else if (m_ulModelId == 229)
        rLogo = CXPRect{L + pad, T + iScale(8), L + pad + w, T + iScale(8) + h};
    else if (bIsGrindleDevice())
        rLogo = fnScaled(1.0, 0, 0, 0);
    else if (m_ulModelId == 208 || m_ulModelId == 219 || m_ulModelId == 223 || m_ulModelId == 226)
    {
        rLogo = fnScaled(1.7, iScale(6), iScale(10), iScale(5));
        strModel = CXPString(m_ulModelId == 208   ? "ZT3"
                             : m_ulModelId == 219 ? "LC4"
                             : m_ulModelId == 223 ? "M62"
                                                  : "W62");
    }
    else
        bBrand = false;
    // Branches that set no model text end up here: model 229 gets "CX4", and a model without a
    // partner name shows the device's name on both lines.
    if (bBrand && strModel.m_strString.empty())
        strModel = pszJ9PartnerModel(m_ulModelId) ? CXPString(pszJ9PartnerModel(m_ulModelId)) : m_strName;

    if (bBrand)
    {
        // The clip is meant for the gradient alone; restoring the state before the frame lets the
        // outline and logo use the full row.
        c.vSaveGState();
        c.vClipToRect(cGfxRect(CXPRect{L, T, cBrand.bNarrowClip ? R - 1 : R, B}));
        c.vDrawLinearGradient({{0.0, cBrand.cEdge}, {0.5, cBrand.cMiddle}, {1.0, cBrand.cEdge}},
                              CGfxPoint{double(L), double(T)}, CGfxPoint{double(L), double(B)}, 0);
        c.vRestoreGState();
        c.vSetLineWidth(1.0);
        c.vSetStrokeColour(CGfxColour{0.8, 0.8, 0.8, 1});
        c.vStrokeRect(CGfxRect{L + 0.5, T + 0.5, (R - L) - 0.5, (B - T) - 0.5});
        if (m_pcLogo)
            m_pcLogo->vDraw(c, rLogo);
        const CXPString strFont("Oxygen");
        if (bBraskNine)
        {
            vDrawText(c, CXPRect{L + 2, T + h, R - pad, B}, strFont, 12, m_strName, 0x1, J9_ROW_TEXT);
            vDrawText(c, CXPRect{L + pad + w, T + pad, R, T + pad + h}, strFont, 10, strModel, 0x11,
                      J9_ROW_TEXT);
        }
        else
        {
            // The name takes the upper half of the row, right of the logo. The model line reuses
            // that rectangle, moved down by its own height plus 4 units: in a 40-high row at scale
            // 1 the name starts at 0 and the model at 24.
            const CXPRect N{rLogo.right + pad, T, R - pad, T + (B - T) / 2};
            const int32_t hN = N.bottom - N.top;
            vDrawText(c, N, strFont, 12, m_strName, 0x41, J9_ROW_TEXT);
            vDrawText(c, CXPRect{N.left + 1, N.top + hN + iScale(4), N.right + 1, N.bottom + hN + iScale(4)},
                      strFont, 10, strModel, 0x11, J9_ROW_TEXT);
        }
    }
    const bool bUpdate = bIsFirmwareUpdateAvailable();
    // A lost connection takes precedence: 0 when disconnected, whatever the firmware state, 2 when
    // connected with an update waiting, otherwise 1.
    vDrawStatusLED(&c, CXPRect{R - iScale(20), B - iScale(15), R - iScale(10), B - iScale(5)},
                   !m_bConnected ? 0
                   : bUpdate     ? 2
                                 : 1);
    // The icon may be null; the status light then remains the only sign of the update.
    if (m_bConnected && bUpdate)
        if (CXPImage* pcIcon = pcGetWarningIcon())
            pcIcon->vDraw(c, CXPRect{R - iScale(44), B - iScale(22), R - iScale(22), B - 1});
    return lHeight;
}

// Returns the tile's width, and without a context does nothing else, so a caller can lay out tiles
// before drawing them. With bMetersOnly just the bars are drawn, and the scale, name and frame are
// left alone.
int32_t CJ9Device::nDrawTileChannels(IGraphicsContext* pContext, bool bMetersOnly, const CXPRect& rcArea)
{
    const uint32_t n = ulGetNumInputs() + ulGetNumOutputs();
    // Each channel takes 1.5 times 8, the 12-unit step of the bars; the rest is margin and scale.
    // Twelve channels at scale 1 give (18 + 6) * 8 + 10 = 202.
    const int32_t W = static_cast<int32_t>(n * 1.5 + 6) * iScale(8) + iScale(10);
    if (!pContext)
        return W;
    IGraphicsContext& c = *pContext;
    const int32_t L = rcArea.left, T = rcArea.top;
    const int32_t lN = static_cast<int32_t>(n);
    c.vSaveGState();
    c.vClipToRect(cGfxRect(CXPRect{L, T, L + W, T + iScale(J9_TILE_HEIGHT)}));
    // This call draws the bars; the rectangle it returns is not needed here.
    cGetTileChannelRect(&c, CXPRect{L, T, L + W, T + iScale(J9_TILE_HEIGHT)});
    if (bMetersOnly)
    {
        // The early exit must restore the state too, or the clip would stay on the caller's
        // context.
        c.vRestoreGState();
        return W;
    }
    const CXPString strFont("Oxygen");
    // The dB scale right of the bars, 0 to -40 across the bars' travel.
    c.vSetLineWidth(1.0);
    c.vSetStrokeColour(CGfxColour{0.8, 0.8, 0.8, 1});
    for (int32_t k = 0; k < 5; ++k)
    {
        // Ticks run from 18 to 102 units below the top, while the bar rectangles run from 10 to
        // 110, which leaves 8 at each end. For k = 2 the offset is 42, so "-20" sits at 60.
        const int32_t y = T + iScale(10) + iScale(8) + static_cast<int32_t>((10.0 * k / 40.0) * iScale(84));
        c.vBeginPath();
        // The last output bar ends at 24 + 12 * n units, exactly where the ticks begin.
        c.vMoveTo(L + iScale(24) + iScale(12) * lN, y);
        c.vAddLineTo(L + iScale(27) + iScale(12) * lN, y);
        c.vStrokePath();
        vDrawText(c,
                  CXPRect{L + iScale(28) + iScale(12) * lN, y - iScale(5), L + iScale(47) + iScale(12) * lN,
                          y + iScale(5)},
                  strFont, 7, CXPString(std::to_string(-10 * k)), 0x1, J9_TILE_TEXT);
    }
    // A nested state confines a long name to its own strip; it is dropped again before the frame,
    // which lies outside that strip.
    c.vSaveGState();
    c.vClipToRect(cGfxRect(CXPRect{L + iScale(20), T + 112, L + W - iScale(32), T + 124}));
    vDrawText(c, CXPRect{L + iScale(20), T + 112, L + W - iScale(32), T + 124}, strFont, 9, m_strName, 0x1,
              J9_TILE_TEXT);
    c.vRestoreGState();
    const CXPRect rFrame{L + iScale(5), T + iScale(5), L + W - iScale(10), T + iScale(130)};
    // Green while connected, red otherwise; the thin outline after it runs 4 pixels further out.
    vStrokeRoundedRectColour(c, rFrame, iScale(6), iScale(4),
                             m_bConnected ? CXPColour(255, 0, 160, 0) : CXPColour(255, 160, 0, 0));
    vStrokeRoundedRectColour(c, CXPRect{rFrame.left - 4, rFrame.top - 4, rFrame.right + 4, rFrame.bottom + 4},
                             iScale(10), 1, J9_TILE_TEXT);
    c.vRestoreGState();
    return W;
}

// Draws the input bars, then the output bars, and returns the union of the rectangles the bar
// drawing reports.
CXPRect CJ9Device::cGetTileChannelRect(IGraphicsContext* pContext, const CXPRect& rcArea)
{
    const int32_t L = rcArea.left, T = rcArea.top;
    const int32_t lTop = T + iScale(10);
    // A 140-unit tile gives bars 100 units high; the max keeps the bottom from rising above the
    // top in a very short area.
    const int32_t lBottom = lTop + std::max(rcArea.bottom - T - iScale(40), 0);
    const uint32_t nIn = ulGetNumInputs(), nOut = ulGetNumOutputs();
    CXPRect rUnion{};
    // The index is tested before the array is read; bit 0 of the gain's flags is the mute.
    const auto bMuted = [this](uint32_t ch)
    { return ch < J9_ENTRIES && (m_cCurrentSettings.m_cChannelGain[ch].m_ucFlags & 1u) != 0; };
    for (uint32_t i = 0; i < nIn; ++i)
    {
        const int32_t x = L + iScale(20) + iScale(12) * static_cast<int32_t>(i);
        // -60 lies below the scale's -40 end, so a disconnected or muted input shows no level. As
        // the mute is applied before the full test, a muted input never counts as full.
        float fLevel = m_bConnected ? fGetMeterLevel(i) : -60.0f;
        const bool bMute = bMuted(i);
        if (bMute)
            fLevel = -60.0f;
        const bool bFull = fLevel >= -1.0f;
        rUnion = cJ9Union(rUnion, cDrawTileMeter(pContext, CXPRect{x, lTop, x + iScale(8), lBottom}, bFull,
                                                 bFull || bMute, fLevel, 0.0f, -40.0f));
    }
    CCore* pcCore = pcGetCore();
    for (uint32_t j = 0; j < nOut; ++j)
    {
        const uint32_t ch = nIn + j;
        // Outputs start 8 units further right than the input step alone would put them. With 4
        // inputs the last input bar covers 56 to 64 and the first output starts at 76.
        const int32_t x = L + iScale(8) + iScale(12) * static_cast<int32_t>(nIn) + iScale(20) +
                          iScale(12) * static_cast<int32_t>(j);
        // The output's limiter line tops its scale.
        float fCeiling = 0.0f;
        // The parameter holds hundredths: -600 gives a ceiling of -6, and the bar then spans -6 to
        // -46. Without a core the ceiling stays 0.
        if (pcCore)
            fCeiling = static_cast<float>(
                           pcCore->cGetParameter(ParamRef{m_ulDeviceId, static_cast<int32_t>(ch), 7, 1, 0, 0})
                               .lValue) /
                       100.0f;
        const float fLevel = std::min(fCeiling, fGetMeterLevel(ch));
        // For outputs "full" comes from the limiter's reading, not from the level: -51 sets it,
        // -50 does not. The bound on j has to precede the array access.
        const bool bFull =
            m_bConnected && j < J9_MAX_OUTPUTS && m_cCurrentSettings.m_cLimiterMeter[j].lGetReading(0) < -50;
        // A muted output turns its light red but keeps the level as read, unlike a muted input.
        rUnion = cJ9Union(rUnion, cDrawTileMeter(pContext, CXPRect{x, lTop, x + iScale(8), lBottom}, bFull,
                                                 bFull || bMuted(ch), fLevel, fCeiling, fCeiling - 40.0f));
    }
    return rUnion;
}
