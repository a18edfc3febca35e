/*
 * Draws and runs a panel for a measurement client: connection button and status, server text,
 * refresh button, banding choice and a scrolling list of measurements with a display toggle and a
 * gain box. A visible draw and every mouse event start with vTakeSnapshot, and the geometry,
 * painting and hit tests that follow work from that snapshot's rows. vOnMouse offers events to the
 * banding choice first while connected; then vPress starts an action or a drag, vMove carries the
 * drag on and the release ends it. Connect and refresh requests leave as core values, while
 * toggles and gain changes go straight to the client.
 */
#include "ui/toolkit/SmaartInterfaceControl.h"

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "measurement/SmaartClient.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/ComboBoxControl.h"

#include <algorithm>
#include <cstdio>

namespace
{
const CXPString s_strSmaartFont("Oxygen");
// The scroll arrows' step, in pixels.
constexpr int32_t SCROLL_ARROW_STEP = 14;

// Drops the fraction towards zero, so 37.5 gives 37 and -37.5 gives -37.
int32_t nSmaartTrunc(float f)
{
    return static_cast<int32_t>(f);
}

CGfxColour cSmaartGrey(double d, double dAlpha = 1.0)
{
    return CGfxColour{d, d, d, dAlpha};
}
} // namespace

// The two button states are made in the initialiser list because vSetRect, called below, uses them
// without a null test.
CSmaartInterfaceControl::CSmaartInterfaceControl(CBaseControlPanel* pPanel, const CXPRect& cRect,
                                                 const ParamRef& cRef, uint32_t ulStyle)
    : CScrollableListControl(pPanel, cRect, cRef, ulStyle),
      m_pConnectButton(std::make_unique<SmaartButtonState>()),
      m_pRefreshButton(std::make_unique<SmaartButtonState>())
{
    // Plain pointers for the loops over both buttons; the unique_ptr members keep the ownership.
    // The order is also the order of the hover test in vMove.
    m_vecButtons = {m_pConnectButton.get(), m_pRefreshButton.get()};
    // The rectangle given here is only a placeholder: vSetRect below moves the box beside the
    // refresh button.
    m_pBandingCombo = std::make_unique<CComboBoxControl>(
        pPanel, CXPRect{0, 0, 50, 15}, ParamRef{PARAMREF_CORE, 0, 0, CORE_METHOD_SMAART_SETTING, 0, 0},
        0xFFFFFFFF, CComboBoxControl::STYLE_OPEN_BY_ROOM);
    static const char* const s_apszBanding[] = {"No Banding", "1/48 Oct", "1/24 Oct", "1/12 Oct",
                                                "1/6 Oct",    "1/3 Oct",  "Octave"};
    // The item's value is its index in the table, so "1/12 Oct" sends 3. The bound must follow the
    // table's length when an entry is added or removed.
    for (int32_t i = 0; i < 7; ++i)
        m_pBandingCombo->vAddItem(CXPString(s_apszBanding[i]), i);
    // Runs after the combo box exists, so that the first layout places it along with the buttons.
    vSetRect(cRect);
    // Opened over a view's controls: its buttons and rows take the presses inside it.
    if (pPanel)
        pPanel->vAddPopupControl(this);
}

CSmaartInterfaceControl::~CSmaartInterfaceControl()
{
    // The combo box is destroyed with this object's members, after this body. A capture still
    // pointing at it would dangle, so it is cleared while the pointer can still be compared.
    if (m_pcPanel && m_pcPanel->m_pcCaptureControl == m_pBandingCombo.get())
        m_pcPanel->m_pcCaptureControl = nullptr;
    if (m_pcPanel)
        m_pcPanel->vRemovePopupControl(this);
}

// Null when there is no panel, when the panel has no core, or when the core returns no client.
// Callers test the result each time instead of keeping it.
CSmaartClient* CSmaartInterfaceControl::pcClient() const
{
    return m_pcPanel && m_pcPanel->m_pcCore ? m_pcPanel->m_pcCore->pcGetSmaartClient() : nullptr;
}

// Refreshes the connection state, server text and rows together. Row count, scroll range and row
// width all come from m_vecSnapshot, so one draw or one mouse event works with one row count even
// if the client's list changes meanwhile.
void CSmaartInterfaceControl::vTakeSnapshot()
{
    CSmaartClient* p = pcClient();
    m_bConnected = p && p->bIsConnected();
    // The description is read whether or not the client is connected, whereas the rows are dropped
    // as soon as the connection is gone.
    m_strDescription = p ? p->strGetServerDescription() : std::string();
    if (m_bConnected)
        m_vecSnapshot = p->vecGetMeasurements();
    else
        m_vecSnapshot.clear();
}

// Applies iScale first, then the panel's drawing scale, and truncates. The layout methods build
// their distances with it so that drawing and hit testing agree: if iScale leaves 25 as it is, a
// panel scale of 1.5 gives 37.
int32_t CSmaartInterfaceControl::nScaled(int32_t n)
{
    return nSmaartTrunc(static_cast<float>(iScale(n)) * fScale());
}

// ---------------------------------------------------------------- geometry

CXPRect CSmaartInterfaceControl::cGetHeaderRect()
{
    const CXPRect& r = m_cRect;
    return CXPRect{r.left, r.top, r.right, r.top + nScaled(80)};
}

// Starts where the header ends and includes the column titles; the rows themselves begin 20 units
// lower.
CXPRect CSmaartInterfaceControl::cGetListRect()
{
    const CXPRect& r = m_cRect;
    return CXPRect{r.left, r.top + nScaled(80), r.right, r.bottom};
}

CXPRect CSmaartInterfaceControl::cGetConnectButtonRect()
{
    const CXPRect& r = m_cRect;
    return CXPRect{r.right - nScaled(75), r.top + nScaled(5), r.right - nScaled(5), r.top + nScaled(25)};
}

CXPRect CSmaartInterfaceControl::cGetStatusRect()
{
    const CXPRect& r = m_cRect;
    return CXPRect{r.left + nScaled(5), r.top + nScaled(5), r.right - nScaled(80), r.top + nScaled(25)};
}

CXPRect CSmaartInterfaceControl::cGetServerRect()
{
    const CXPRect& r = m_cRect;
    return CXPRect{r.left + nScaled(5), r.top + nScaled(30), r.right - nScaled(5), r.top + nScaled(50)};
}

CXPRect CSmaartInterfaceControl::cGetRefreshButtonRect()
{
    const CXPRect& r = m_cRect;
    return CXPRect{r.left + nScaled(5), r.top + nScaled(55), r.left + nScaled(65), r.top + nScaled(75)};
}

// Hangs off the refresh button's right edge, so moving or widening that button moves this box too.
CXPRect CSmaartInterfaceControl::cGetBandingRect()
{
    const CXPRect f = cGetRefreshButtonRect();
    return CXPRect{f.right + nScaled(10), f.top, f.right + nScaled(100), f.bottom};
}

// Gives up the bar's width while the bar is shown, which keeps the right-aligned gain title above
// the gain boxes.
CXPRect CSmaartInterfaceControl::cGetColumnHeaderRect()
{
    const CXPRect& r = m_cRect;
    const int32_t nBar = bNeedsScrollBar() ? nScaled(BAR_WIDTH) : 0;
    return CXPRect{r.left + nScaled(4), r.top + nScaled(80), r.right - nScaled(4) - nBar,
                   r.top + nScaled(100)};
}

// Moved by the scroll offset and not clipped, so the rectangle of a scrolled row can lie over the
// header: at scale 1 with an offset of 50, row 0 spans 50 to 75 below the control's top, across
// the refresh button. Drawing relies on the clip in vDraw and hit testing on bInRows to keep such
// rows out.
CXPRect CSmaartInterfaceControl::cGetMeasurementRowRect(uint32_t n)
{
    const CXPRect& r = m_cRect;
    const int32_t nBar = bNeedsScrollBar() ? nScaled(BAR_WIDTH) : 0;
    const int32_t nTop = r.top + nScaled(100) - m_nScrollOffset;
    // The row number is multiplied in before scaling, so the bottom of row n and the top of row n
    // + 1 come from the same expression and meet without a gap at fractional scales.
    return CXPRect{r.left, nTop + nScaled(25 * static_cast<int32_t>(n)), r.right - nBar,
                   nTop + nScaled(25 * (static_cast<int32_t>(n) + 1))};
}

// The row's parts are laid out from the right: gain box from the row, toggle from the gain box,
// name up to the toggle. At scale 1, a row from 0 to 300 has its gain box at 240 to 295, its
// toggle at 215 to 235 and its name at 25 to 215.
CXPRect CSmaartInterfaceControl::cGetGainBoxRect(uint32_t n)
{
    const CXPRect w = cGetMeasurementRowRect(n);
    return CXPRect{w.right - nScaled(60), w.top + nScaled(2), w.right - nScaled(5), w.bottom - nScaled(2)};
}

CXPRect CSmaartInterfaceControl::cGetDisplayToggleRect(uint32_t n)
{
    const CXPRect g = cGetGainBoxRect(n);
    return CXPRect{g.left - nScaled(25), g.top, g.left - nScaled(5), g.bottom};
}

// Only the name's area, between the colour dot and the toggle. The full row is
// cGetMeasurementRowRect, which is what presses are tested against.
CXPRect CSmaartInterfaceControl::cGetRowRect(uint32_t n)
{
    const CXPRect w = cGetMeasurementRowRect(n);
    return CXPRect{w.left + nScaled(25), w.top, cGetDisplayToggleRect(n).left, w.bottom};
}

// Begins below the header, level with the column titles, so the bar is taller than the area the
// rows scroll in.
CXPRect CSmaartInterfaceControl::cGetScrollBarRect()
{
    const CXPRect& r = m_cRect;
    return CXPRect{r.right - nScaled(BAR_WIDTH), r.top + nScaled(80), r.right, r.bottom};
}

CXPRect CSmaartInterfaceControl::cGetScrollUpRect()
{
    const CXPRect b = cGetScrollBarRect();
    return CXPRect{b.left, b.top, b.right, b.top + nScaled(BAR_WIDTH)};
}

CXPRect CSmaartInterfaceControl::cGetScrollDownRect()
{
    const CXPRect b = cGetScrollBarRect();
    return CXPRect{b.left, b.bottom - nScaled(BAR_WIDTH), b.right, b.bottom};
}

// The height the rows can scroll in: the list without its column titles. The scroll limits and the
// thumb's length both depend on it.
int32_t CSmaartInterfaceControl::nGetVisibleHeight()
{
    const CXPRect l = cGetListRect();
    return (l.bottom - l.top) - nScaled(20);
}

uint32_t CSmaartInterfaceControl::ulGetContentHeight()
{
    return static_cast<uint32_t>(m_vecSnapshot.size()) * static_cast<uint32_t>(nScaled(25));
}

// Must not use the row or column rectangles, since those call this method to find their width. The
// comparison is made in 64 bits so that a negative visible height, in a very small control, is not
// turned into a large unsigned number.
bool CSmaartInterfaceControl::bNeedsScrollBar()
{
    return static_cast<int64_t>(ulGetContentHeight()) > nGetVisibleHeight();
}

CXPRect CSmaartInterfaceControl::cGetThumbRect()
{
    const CXPRect b = cGetScrollBarRect();
    const float fContent = static_cast<float>(ulGetContentHeight());
    // No rows means no thumb, and the return avoids dividing by zero below.
    if (fContent <= 0.0f)
        return CXPRect{};
    const float fTrack = static_cast<float>((b.bottom - b.top) - 2 * nScaled(BAR_WIDTH));
    // Offset and visible height are taken as shares of the content and applied to the track
    // between the arrows. At scale 1 with a 300 pixel bar the track is 270 and the visible height
    // 280; 20 rows make 500, so the thumb is 151 long, and an offset of 100 puts it 54 below the
    // up arrow.
    const int32_t nTop =
        b.top + nScaled(BAR_WIDTH) + nSmaartTrunc(static_cast<float>(m_nScrollOffset) / fContent * fTrack);
    const int32_t nLength = nSmaartTrunc(static_cast<float>(nGetVisibleHeight()) / fContent * fTrack);
    return cNormalised(CXPRect{b.left + 1, nTop, b.right - 1, nTop + nLength});
}

// Brings the offset back into 0 to content minus visible height, for instance 0 to 70 for 250
// pixels of rows in 180. It is needed after any step that may overshoot and after a snapshot with
// fewer rows.
void CSmaartInterfaceControl::vClampScroll()
{
    const int32_t nContent = static_cast<int32_t>(ulGetContentHeight());
    const int32_t nVisible = nGetVisibleHeight();
    if (nContent < nVisible || m_nScrollOffset < 0)
        m_nScrollOffset = 0;
    else
        m_nScrollOffset = std::min(m_nScrollOffset, nContent - nVisible);
}

uint32_t CSmaartInterfaceControl::ulGetRowCount()
{
    return static_cast<uint32_t>(m_vecSnapshot.size());
}

// Empty for every row, because vDrawRow here paints the name from the snapshot itself.
std::string CSmaartInterfaceControl::strGetRowText(uint32_t)
{
    return {};
}

// The buttons and the combo box store their rectangles, whereas row rectangles are computed at
// each use. m_cRect has to be set first because the layout methods read it.
void CSmaartInterfaceControl::vSetRect(const CXPRect& cRect)
{
    m_cRect = cRect;
    m_pConnectButton->vSetRect(cGetConnectButtonRect());
    m_pRefreshButton->vSetRect(cGetRefreshButtonRect());
    if (m_pBandingCombo)
        m_pBandingCombo->vSetRect(cGetBandingRect());
}

CXPString CSmaartInterfaceControl::strGetClassName()
{
    return CXPString("CSmaartInterfaceControl");
}

// Whatever value arrives, the whole control is repainted and vDraw reads the new state from the
// client; a hidden control asks for no repaint.
CXPRect CSmaartInterfaceControl::cOnParamChanged(const CParamValue&)
{
    return bIsVisible() ? m_cRect : CXPRect{};
}

// Clearing m_bMouseDown stops a gain drag, as vMove changes the gain only while it is set.
CXPRect CSmaartInterfaceControl::cOnLoseFocus()
{
    m_bMouseDown = false;
    for (SmaartButtonState* b : m_vecButtons)
        b->bPressed = b->bHover = 0;
    return m_cRect;
}

// Offsets are kept in hundredths of a decibel, so 250 becomes "2.5 dB". The buffer has room for
// any int32_t value.
std::string CSmaartInterfaceControl::strFormatGainOffset(int32_t nOffset)
{
    char ach[32];
    std::snprintf(ach, sizeof ach, "%.1f dB", static_cast<double>(static_cast<float>(nOffset) / 100.0f));
    return ach;
}

// ---------------------------------------------------------------- drawing

void CSmaartInterfaceControl::vDrawButton(IGraphicsContext& c, const SmaartButtonState& b,
                                          const char* pszText)
{
    if (b.bPressed)
        vFillRoundedRectColour(c, b.cRect, 2, CXPColour(0x50, 0x70, 0x70, 0x70));
    else
        vFillRoundedRectColour(c, b.cRect, 2, CXPColour(0x50FFFFFF));
    // Laid over the base fill rather than replacing it, so a button that is pressed and hovered
    // shows both.
    if (b.bHover)
        vFillRoundedRectRGBA(c, b.cRect, 2, 0.8f, 0.8f, 0.8f, 0.5f);
    vDrawText(c, b.cRect, s_strSmaartFont, nSmaartTrunc(11 * fScale()), CXPString(pszText), 0x22,
              m_cTextColour);
}

void CSmaartInterfaceControl::vDrawDisplayToggle(IGraphicsContext& c, const CXPRect& r, bool bShown)
{
    const CGfxColour cColour = bShown ? cSmaartGrey(1.0) : cSmaartGrey(0.5);
    const double w = r.right - r.left;
    const double h = r.bottom - r.top;
    const double cx = r.left + w / 2.0;
    const double cy = r.top + h / 2.0;
    // The ring is sized by the width and the dot by the height: a toggle 20 wide and 21 high gets
    // a ring of radius 8 and a dot of radius about 2.5.
    const double dRadius = 0.4 * w;
    c.vSetStrokeColour(cColour);
    c.vSetFillColour(cColour);
    c.vSetLineWidth(1.2);
    c.vBeginPath();
    c.vAddEllipseInRect(CGfxRect{cx - dRadius, cy - dRadius, 2 * dRadius, 2 * dRadius});
    c.vStrokePath();
    const double dDot = 0.12 * h;
    c.vBeginPath();
    c.vAddEllipseInRect(CGfxRect{cx - dDot, cy - dDot, 2 * dDot, 2 * dDot});
    c.vFillPath(EFillRule::NonZero);
    // A measurement that is not shown is grey and also struck through from corner to corner.
    if (!bShown)
    {
        c.vSetLineWidth(1.5);
        c.vStrokeLine(r.left, r.top, r.right, r.bottom);
    }
}

void CSmaartInterfaceControl::vDrawRow(IGraphicsContext& c, uint32_t n)
{
    // Guards the index, since the snapshot may hold fewer rows than a caller expects.
    if (n >= m_vecSnapshot.size())
        return;
    const CSmaartMeasurement& m = m_vecSnapshot[n];
    const CXPRect w = cGetMeasurementRowRect(n);
    const double dDiameter = nScaled(17);
    c.vSetFillColour(m.m_cColour.cGetOpaqueDeviceRGB());
    c.vBeginPath();
    c.vAddEllipseInRect(
        CGfxRect{double(w.left + nScaled(4)), double(w.top + nScaled(4)), dDiameter, dDiameter});
    c.vFillPath(EFillRule::NonZero);
    const int32_t nSize = nSmaartTrunc(11 * fScale());
    vDrawText(c, cGetRowRect(n), s_strSmaartFont, nSize, CXPString(m.m_strMeasurementName), 0x21,
              m_cTextColour);
    const CXPRect g = cGetGainBoxRect(n);
    vStrokeRoundedRectColour(c, g, 2, 1, m_cFrameColour);
    vDrawText(c, g, s_strSmaartFont, nSize, CXPString(strFormatGainOffset(m.m_nGainOffset)), 0x22,
              m_cTextColour);
    CSmaartClient* p = pcClient();
    // The shown state is not part of the snapshot: the client is asked by name, and -1 means the
    // measurement has no stream slot. Without a client the toggle is drawn as not shown.
    vDrawDisplayToggle(c, cGetDisplayToggleRect(n), p && p->nFindStreamSlot(m.m_strMeasurementName) != -1);
}

void CSmaartInterfaceControl::vDraw(IGraphicsContext& c, const CXPRect& rDirty)
{
    if (!bIsVisible())
        return;
    // Comes before any geometry, because whether the bar is needed depends on the row count. The
    // clamp follows at once so that a list that has become shorter is not drawn scrolled past its
    // end.
    vTakeSnapshot();
    vClampScroll();
    c.vSaveGState();
    const CGfxColour cBackground = m_cBackgroundColour.cGetOpaqueDeviceRGB();
    for (const CXPRect& r : {cGetHeaderRect(), cGetListRect()})
    {
        c.vSetFillColour(cBackground);
        c.vFillRect(cGfxRect(r));
        c.vSetStrokeColour(m_cFrameColour.cGetDeviceRGB());
        c.vSetLineWidth(4.0);
        c.vStrokeRect(CGfxRect{r.left + 0.5, r.top + 0.5, double(r.right - r.left) - 1.0,
                               double(r.bottom - r.top) - 1.0});
    }
    const int32_t nSize = nSmaartTrunc(11 * fScale());
    vDrawButton(c, *m_pConnectButton, m_bConnected ? "Disconnect" : "Connect");

    const CXPRect rStatus = cGetStatusRect();
    vFillRoundedRectRGBA(c, rStatus, 2, 0.5f, 0.5f, 0.5f, 1.0f);
    vDrawText(c, rStatus, s_strSmaartFont, nSize, CXPString(m_bConnected ? "Connected" : "Disconnected"),
              0x21, m_cTextColour);
    const double dDot = nScaled(10);
    c.vSetFillColour(m_bConnected ? CGfxColour{0, 1, 0, 1} : CGfxColour{1, 0, 0, 1});
    c.vBeginPath();
    c.vAddEllipseInRect(
        CGfxRect{double(rStatus.right - nScaled(20)), double(rStatus.top + nScaled(5)), dDot, dDot});
    c.vFillPath(EFillRule::NonZero);

    const CXPRect rServer = cGetServerRect();
    vFillRoundedRectRGBA(c, rServer, 2, 0.5f, 0.5f, 0.5f, 1.0f);
    vDrawText(c, rServer, s_strSmaartFont, nSize, CXPString(m_strDescription), 0x21, m_cTextColour);

    // The refresh button and column titles appear only while connected, matching vPress and vMove,
    // which ignore that button otherwise.
    if (m_bConnected)
    {
        vDrawButton(c, *m_pRefreshButton, "Refresh");
        const CXPRect rColumns = cGetColumnHeaderRect();
        vDrawText(c, rColumns, s_strSmaartFont, nSize, CXPString("Measurement"), 0x21, m_cTextColour);
        vDrawText(c, rColumns, s_strSmaartFont, nSize, CXPString("Gain offset"), 0x24, m_cTextColour);
    }
    if (bNeedsScrollBar())
        vDrawVerticalScrollBar(c, rDirty, cGetScrollBarRect(), cGetScrollUpRect(), cGetScrollDownRect(),
                               cGetThumbRect(), m_cAccentColour, m_cFrameColour, m_bDragging != 0);
    if (m_bConnected)
    {
        const CXPRect l = cGetListRect();
        const CXPRect h = cGetColumnHeaderRect();
        // Set after the header, titles and bar are painted, so it limits the rows alone. It starts
        // under the column titles and stays inside the frame line; all rows are drawn and the clip
        // removes the parts scrolled out of sight.
        c.vClipToRect(CGfxRect{double(l.left + 2), double(h.bottom), double(l.right - l.left - 4),
                               double(nGetVisibleHeight() - 4)});
        for (uint32_t n = 0; n < m_vecSnapshot.size(); ++n)
            vDrawRow(c, n);
    }
    c.vRestoreGState();
    // Drawn after the state is restored and last of all, so the rows' clip does not cut the box
    // off and nothing here paints over it.
    if (m_bConnected)
        m_pBandingCombo->vDraw(c, rDirty);
}

// ---------------------------------------------------------------- mouse

void CSmaartInterfaceControl::vExecuteCoreRequest(int32_t nRequest, std::vector<CXPRect>& vecDirty)
{
    // The request number becomes the method of a core reference and the value is simply 1, a
    // trigger rather than a state.
    vExecute(cMakeValue(ParamRef{PARAMREF_CORE, 0, 0, nRequest, 0, 0}, PVT_ONOFF, 1), vecDirty);
}

// Limits presses and the wheel to the area where rows can be seen, leaving out the column titles
// and the scroll bar. The edges count as inside.
bool CSmaartInterfaceControl::bInRows(const CXPPoint& p)
{
    const CXPRect l = cGetListRect();
    const int32_t nRight = bNeedsScrollBar() ? cGetScrollBarRect().left : l.right;
    return p.x >= l.left && p.x <= nRight && p.y >= cGetColumnHeaderRect().bottom && p.y <= m_cRect.bottom;
}

void CSmaartInterfaceControl::vPress(const CXPPoint& p, std::vector<CXPRect>& vecDirty)
{
    const int32_t nStep = SCROLL_ARROW_STEP;
    const int32_t nPage = m_cRect.bottom - m_cRect.top;
    // Arrow steps and page jumps change the offset at once, while a press on the thumb only
    // records the starting point for vMove. No repaint is requested here because vOnMouse adds the
    // whole control after each press.
    if (bNeedsScrollBar())
    {
        if (bRectContains(cGetScrollUpRect(), p))
            m_nScrollOffset = std::max(0, m_nScrollOffset - nStep);
        else if (bRectContains(cGetScrollDownRect(), p))
        {
            m_nScrollOffset += nStep;
            vClampScroll();
        }
        else if (bRectContains(cGetThumbRect(), p))
        {
            m_bDragging = 1;
            m_nDragStartScroll = m_nScrollOffset;
            m_cDragStart = p;
        }
        else if (bRectContains(cGetPageDownRect(), p))
        {
            m_nScrollOffset += nPage;
            vClampScroll();
        }
        else if (bRectContains(cGetPageUpRect(), p))
        {
            m_nScrollOffset -= nPage;
            vClampScroll();
        }
    }
    // Taken before the early returns below, so that whatever was pressed, later moves and the
    // release come back to this control.
    if (m_pcPanel)
        m_pcPanel->m_pcCaptureControl = this;
    if (bRectContains(m_pConnectButton->cRect, p))
    {
        m_pConnectButton->bPressed = m_pConnectButton->bHover = 1;
        // The same request is sent whether connected or not; only the button's label differs.
        vExecuteCoreRequest(CORE_METHOD_SMAART_CONNECT, vecDirty);
        return;
    }
    if (!m_bConnected)
        return;
    if (bRectContains(m_pRefreshButton->cRect, p))
    {
        m_pRefreshButton->bPressed = m_pRefreshButton->bHover = 1;
        vExecuteCoreRequest(CORE_METHOD_SMAART_POLL, vecDirty);
        return;
    }
    // Needed before the row loop because scrolled rows keep rectangles above the visible area,
    // where a press would otherwise hit a row that cannot be seen.
    if (!bInRows(p))
        return;
    for (uint32_t n = 0; n < m_vecSnapshot.size(); ++n)
    {
        if (!bRectContains(cGetMeasurementRowRect(n), p))
            continue;
        if (bRectContains(cGetDisplayToggleRect(n), p))
        {
            // Acts on the press itself. The new state is not stored here; vDrawRow asks the client
            // for it at the next paint.
            if (CSmaartClient* c = pcClient())
                c->vToggleMeasurement(n);
            return;
        }
        if (bRectContains(cGetGainBoxRect(n), p))
        {
            m_nDragRow = static_cast<int32_t>(n);
            m_cPressPoint = p;
            const float fSpan = static_cast<float>(m_nGainMax - m_nGainMin);
            // The current gain as a share of its range, 0 at the minimum and 1 at the maximum; an
            // empty range counts as 0 instead of dividing by zero.
            float q = fSpan != 0.0f ? static_cast<float>(m_vecSnapshot[n].m_nGainOffset - m_nGainMin) / fSpan
                                    : 0.0f;
            q = std::clamp(q, 0.0f, 1.0f);
            // A preferences file may hold any fader size: too small a travel would make the drag
            // jump, none at all would divide by zero.
            const int32_t nPref = g_pCore ? static_cast<int32_t>(std::min<uint32_t>(
                                                g_pCore->m_cAppPrefs.m_ulTextBoxFaderSize, 100000))
                                          : 100;
            const float F = static_cast<float>(std::max(nPref, MIN_FADER_SIZE));
            // Places an imaginary fader of length F so that the pointer already stands at the
            // current value. With q = 0.25 and F = 100 the top is 75 pixels above the press and
            // the bottom 25 below, so the gain does not jump when the drag starts.
            m_nDragTop = p.y - nSmaartTrunc((1.0f - q) * F);
            m_nDragBottom = p.y + nSmaartTrunc(q * F);
            return;
        }
    }
}

void CSmaartInterfaceControl::vMove(const CXPPoint& p, std::vector<CXPRect>& vecDirty)
{
    // A thumb drag takes the move entirely: the return below keeps buttons and gain from reacting
    // while the list scrolls.
    if (m_bDragging && bNeedsScrollBar())
    {
        const CXPRect l = cGetListRect();
        const float fTrack = static_cast<float>(l.bottom - l.top) - 30.0f * fScale();
        if (fTrack > 0.0f)
        {
            const int32_t nContent = static_cast<int32_t>(ulGetContentHeight());
            // Measured from the offset and point saved at the press, not from the previous move,
            // so rounding does not add up. With 500 pixels of rows and a track of 270, moving 27
            // pixels scrolls by 50.
            int32_t n = m_nDragStartScroll + nSmaartTrunc(static_cast<float>(p.y - m_cDragStart.y) *
                                                          static_cast<float>(nContent) / fTrack);
            n = std::min(n, nContent - nGetVisibleHeight());
            m_nScrollOffset = std::max(n, 0);
            vecDirty.push_back(m_cRect);
        }
        return;
    }
    SmaartButtonState* pHover = nullptr;
    // The refresh button counts only while connected, as it is not drawn otherwise.
    for (SmaartButtonState* b : m_vecButtons)
        if ((b == m_pConnectButton.get() || m_bConnected) && bRectContains(b->cRect, p))
        {
            pHover = b;
            break;
        }
    if (pHover != m_pHoverButton)
    {
        // Leaving a button also drops its pressed look, even if the mouse button is still down.
        if (m_pHoverButton)
            m_pHoverButton->bPressed = m_pHoverButton->bHover = 0;
        m_pHoverButton = pHover;
        vecDirty.push_back(m_cRect);
    }
    if (m_pHoverButton)
        m_pHoverButton->bHover = 1;
    // A move that reports the press point itself is ignored, so a plain click in a gain box leaves
    // the value as it was.
    if (m_bMouseDown && m_nDragRow >= 0 && !(p.x == m_cPressPoint.x && p.y == m_cPressPoint.y))
    {
        const int32_t nSpan = m_nDragBottom - m_nDragTop;
        // The snapshot was renewed for this event and may now have fewer rows than at the press,
        // so the saved row is checked before it is used as an index.
        if (nSpan <= 0 || static_cast<size_t>(m_nDragRow) >= m_vecSnapshot.size())
            return;
        // Measured from the bottom, so moving up raises the gain. Past either end of the travel
        // the share stays at 0 or 1 and the gain at its limit. With a travel of 100 pixels and a
        // range of 4000, one pixel is worth 40, or 0.4 dB.
        const float fRatio =
            std::clamp(static_cast<float>(m_nDragBottom - p.y) / static_cast<float>(nSpan), 0.0f, 1.0f);
        const int32_t nOffset =
            m_nGainMin + nSmaartTrunc(static_cast<float>(m_nGainMax - m_nGainMin) * fRatio);
        // The list may have changed since the press: only the measurement pressed takes the value.
        CSmaartClient* c = pcClient();
        const uint32_t ulRow = static_cast<uint32_t>(m_nDragRow);
        if (c && c->strGetMeasurementName(ulRow) == m_vecSnapshot[ulRow].m_strMeasurementName)
            c->vSetGainOffset(ulRow, nOffset);
        m_vecSnapshot[ulRow].m_nGainOffset = nOffset;
        vecDirty.push_back(m_cRect);
    }
}

void CSmaartInterfaceControl::vOnMouse(int32_t nType, const CXPPoint& p, int32_t nReserved,
                                       std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // Hit tests below must see the current rows and connection state, not those of the last paint.
    vTakeSnapshot();
    if (m_bConnected)
    {
        // The banding choice sees every event first; one it takes (its box or open list) ends here.
        const bool bOnCombo = bRectContains(m_pBandingCombo->cGetRect(), p);
        // Remembered before the combo box handles the event, so that a capture it gives up can be
        // told from one this control never had.
        CBaseControl* pcCapture = m_pcPanel ? m_pcPanel->m_pcCaptureControl : nullptr;
        m_pBandingCombo->vOnMouse(nType, p, nReserved, vecDirty, nWheel);
        // The panel should send captured events here, not to the combo box, which then gets them
        // by the forwarding above. If the combo box took the capture it is moved to this control;
        // if it dropped one this control held, it is put back, except on a release, where the
        // capture is due to end.
        if (m_pcPanel && m_pcPanel->m_pcCaptureControl == m_pBandingCombo.get())
            m_pcPanel->m_pcCaptureControl = this;
        else if (m_pcPanel && pcCapture == this && nType != MOUSE_LEFT_UP)
            m_pcPanel->m_pcCaptureControl = this;
        // Only presses stop here, so they do not also hit a row or button. Moves and releases go
        // on to the switch, which keeps the hover state right and lets a release end any drag.
        if (bOnCombo && (nType == MOUSE_LEFT_DOWN || nType == MOUSE_DOUBLE_CLICK))
        {
            vecDirty.push_back(m_cRect);
            return;
        }
    }
    switch (nType)
    {
    case MOUSE_LEFT_DOWN:
        m_bMouseDown = true;
        vPress(p, vecDirty);
        vecDirty.push_back(m_cRect);
        break;
    case MOUSE_MOVE:
        vMove(p, vecDirty);
        break;
    case MOUSE_LEFT_UP:
        // Ends every kind of press together: thumb drag, gain drag and button look. The capture is
        // given back only if this control holds it, so another control's capture is left alone.
        m_bDragging = 0;
        m_bMouseDown = false;
        for (SmaartButtonState* b : m_vecButtons)
            b->bPressed = 0;
        m_nDragRow = -1;
        if (m_pcPanel && m_pcPanel->m_pcCaptureControl == this)
            m_pcPanel->m_pcCaptureControl = nullptr;
        vecDirty.push_back(m_cRect);
        break;
    case MOUSE_WHEEL:
        if (bNeedsScrollBar() && bInRows(p))
        {
            const int32_t nMax = static_cast<int32_t>(ulGetContentHeight()) - nGetVisibleHeight();
            // Added in 64 bits and limited before narrowing, so a large wheel value cannot
            // overflow the offset. The upper limit is positive here because the bar is needed.
            const int64_t llTo = m_nScrollOffset + llWheelScroll(nWheel, SCROLL_ARROW_STEP);
            m_nScrollOffset = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(llTo, nMax)));
            vecDirty.push_back(m_cRect);
        }
        break;
    // The second of two quick clicks arrives as this event instead of a press, so the arrows are
    // handled again to let fast clicking keep scrolling. Buttons, toggles and gain boxes do not
    // react to it.
    case MOUSE_DOUBLE_CLICK:
        m_bMouseDown = true;
        if (bNeedsScrollBar())
        {
            if (bRectContains(cGetScrollUpRect(), p))
                m_nScrollOffset = std::max(0, m_nScrollOffset - SCROLL_ARROW_STEP);
            else if (bRectContains(cGetScrollDownRect(), p))
            {
                m_nScrollOffset += SCROLL_ARROW_STEP;
                vClampScroll();
            }
            vecDirty.push_back(m_cRect);
        }
        break;
    default:
        break;
    }
}
