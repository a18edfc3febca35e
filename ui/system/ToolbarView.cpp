/*
 * Builds the toolbar's buttons from one static table, lays them out by hand and paints the strip
 * behind them. The table, EButton and m_apcButtons share one order, and lookups by button number
 * rest on that. The constructor creates images and controls without a position; vResize gives them
 * their places in a left-to-right chain, each computed from the right edge of an earlier one.
 * vUpdateButtonStates applies preferences and the main view to visibility, and runs vResize again
 * when a button that others are placed against appears or disappears.
 */
#include "ui/system/ToolbarView.h"

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/toolkit/ButtonControl.h"

#include <algorithm>

namespace
{

// One row describes one button; the constructor turns it into a control, and vResize reads the
// size again for every layout.
struct CButtonSpec
{
    // Null leaves the button without a tooltip.
    const char* pchTooltip;
    // Becomes ulMthd of a reference addressed to the core, not to a device.
    int32_t lRequest;
    const char* pchOff;
    const char* pchOn; // null: the off image serves for both
    // Unscaled size; iScale is applied at each use.
    int32_t w, h;
    uint32_t ulStyle;
};

// In the order of EButton; this is also the control list's order.
const CButtonSpec s_aButtons[] = {
    {nullptr, CORE_METHOD_ONLINE, "OfflineOxygenSVG", "OnlineOxygenSVG", 40, 35, 0x02},
    {"Application Preferences", CORE_METHOD_PREFERENCES, "AppSettingsIconSVG", nullptr, 30, 30, 0x02},
    {"Open File", CORE_METHOD_FILE_OPEN, "OpenFileIconSVG", nullptr, 30, 30, 0x02},
    {"Save File", CORE_METHOD_FILE_SAVE, "SaveIconSVG", nullptr, 30, 30, 0x02},
    {"Add Device", CORE_METHOD_DEVICE_MENU, "AddDeviceIconSVG", nullptr, 30, 30, 0x02},
    {"Delete Device", CORE_METHOD_DELETE_DEVICE, "DeleteDeviceIconSVG", nullptr, 30, 30, 0x02},
    {"Add Rack", CORE_METHOD_ADD_RACK, "AddRackButtonSVG", nullptr, 30, 30, 0x02},
    {"Delete Rack", CORE_METHOD_DELETE_RACK, "DeleteRackButtonSVG", nullptr, 30, 30, 0x02},
    {nullptr, CORE_METHOD_GLOBAL_MUTE, "GlobalMuteOffSVGOxygen", "GlobalMuteOnSVGOxygen", 55, 35, 0x02},
    {"Undo", CORE_METHOD_UNDO, "UndoIconSVG", nullptr, 30, 30, 0x02},
    {"Redo", CORE_METHOD_REDO, "RedoIconSVG", nullptr, 30, 30, 0x02},
    {"Show System Monitor", CORE_METHOD_SHOW_SYSMON_PANEL, "MonitorPanelIconSVG", nullptr, 30, 30, 0x22},
    {"Show Link Manager", CORE_METHOD_SHOW_LINKING_PANEL, "LinkingPanelIconSVG", nullptr, 30, 30, 0x22},
    {"Show System Snapshot Manager", CORE_METHOD_SHOW_SNAPSHOT_PANEL, "SnapshotPanelIconOffSVG", nullptr, 30,
     30, 0x22},
    {"Show HB-Remote File Config Panel", CORE_METHOD_SHOW_REMOTE_FILE_PANEL, "RemoteFileButton", nullptr, 30,
     30, 0x22},
    {"Show System View", CORE_METHOD_SHOW_SYSTEM_VIEW, "SystemViewIcon", nullptr, 30, 30, 0x22},
    {"Toggle Grid", CORE_METHOD_SYSVIEW_FLAG1, "GridIconSVG", nullptr, 30, 30, 0x62},
    {"Zoom To Fit", CORE_METHOD_SYSVIEW_COMMAND, "SnapToFitSVG", nullptr, 30, 30, 0x42},
    {"Align To Grid", CORE_METHOD_SYSVIEW_FLAG2, "GridAlignIconSVG", nullptr, 30, 30, 0x62},
};
// Catches a missing or extra row, but not two rows swapped: those would compile and give buttons
// each other's image and request.
static_assert(std::size(s_aButtons) == CToolbarView::BTN_COUNT);

// (A, R, G, B) = (128, 0, 0, 128).
constexpr uint32_t BUTTON_COLOUR = 0x80000080u;

} // namespace

CToolbarView::CToolbarView(CCore* pCore) : CBaseControlPanel(pCore)
{
    m_pcLogo = std::make_unique<CXPImage>("QVLLogosOriginforDarkBkgdRGB");
    for (size_t i = 0; i < std::size(s_aButtons); ++i)
    {
        const CButtonSpec& s = s_aButtons[i];
        // The buttons hold plain pointers to these images. They stay valid while the vector grows,
        // because only the unique_ptrs move, not the images.
        m_vecImages.push_back(std::make_unique<CXPImage>(s.pchOff));
        CXPImage* pOff = m_vecImages.back().get();
        CXPImage* pOn = pOff;
        if (s.pchOn)
        {
            m_vecImages.push_back(std::make_unique<CXPImage>(s.pchOn));
            pOn = m_vecImages.back().get();
        }
        ParamRef cRef;
        cRef.ulDeviceId = PARAMREF_CORE;
        cRef.ulMthd = s.lRequest;
        auto* pButton = new CButtonControl(this, {0, 0, iScale(s.w), iScale(s.h)}, cRef, pOff, pOn,
                                           BUTTON_COLOUR, s.ulStyle);
        if (s.pchTooltip)
            pButton->vSetToolTip(CXPString(s.pchTooltip));
        // Two views of the same button: this array finds it by number, m_vecControls serves the
        // loops over controls.
        m_apcButtons[i] = pButton;
        m_vecControls.push_back(pButton);
    }
    // Hidden until the preferences are read, so that a preference that shows one counts as a
    // change in vUpdateButtonStates and triggers a layout.
    pcButton(BTN_LINKING)->vSetVisible(false);
    pcButton(BTN_SNAPSHOT)->vSetVisible(false);
}

CToolbarView::~CToolbarView()
{
    // Runs in the destructor body, before the members go, so the buttons are dealt with while the
    // images they point to still exist.
    vDeleteControls();
}

bool CToolbarView::bSystemViewIsMain() const
{
    // The test of m_pMainPanel keeps two null pointers from comparing equal when there is neither
    // a main panel nor a system view panel.
    return m_pcCore && m_pcCore->m_pMainPanel &&
           m_pcCore->m_pMainPanel == m_pcCore->pcGetSidePanel(SIDE_PANEL_SYSTEM_VIEW);
}

void CToolbarView::vUpdateButtonStates()
{
    if (!m_pcCore)
        return;
    const CAppPreferences& p = m_pcCore->m_cAppPrefs;
    // Needs no layout of its own: no other button's place depends on whether this one shows.
    pcButton(BTN_GLOBAL_MUTE)->vSetVisible(p.m_bShowGlobalMuteButton);
    // The old states must be read before the setters below overwrite them, or no change would be
    // noticed.
    const bool bLinkingWas = pcButton(BTN_LINKING)->bIsVisible();
    const bool bSnapshotWas = pcButton(BTN_SNAPSHOT)->bIsVisible();
    pcButton(BTN_LINKING)->vSetVisible(p.m_bShowLinkingManagerButton);
    pcButton(BTN_SNAPSHOT)->vSetVisible(p.m_bShowSnapshotManagerButton);
    const bool bSystemView = bSystemViewIsMain();
    // The grid button stands for all three system view tools, which are shown and hidden together.
    const bool bSystemViewWas = pcButton(BTN_GRID)->bIsVisible();
    for (int b : {BTN_GRID, BTN_ZOOM_TO_FIT, BTN_ALIGN})
        pcButton(b)->vSetVisible(bSystemView);
    // The global-mute button stands right of the grid buttons only while they show, so a change of
    // the main view moves it as well; without the layout the grid buttons would cover it.
    if (bLinkingWas != p.m_bShowLinkingManagerButton || bSnapshotWas != p.m_bShowSnapshotManagerButton ||
        bSystemViewWas != bSystemView)
        vResize(m_cBounds);
}

void CToolbarView::vResize(const CXPRect& cRect)
{
    m_cBounds = cRect;
    const CAppPreferences& p = m_pcCore->m_cAppPrefs;
    pcButton(BTN_LINKING)->vSetVisible(p.m_bShowLinkingManagerButton);
    pcButton(BTN_SNAPSHOT)->vSetVisible(p.m_bShowSnapshotManagerButton);
    // (The layout below runs after the states, without re-entering through a visibility change.)
    pcButton(BTN_GLOBAL_MUTE)->vSetVisible(p.m_bShowGlobalMuteButton);
    const bool bSystemView = bSystemViewIsMain();
    for (int b : {BTN_GRID, BTN_ZOOM_TO_FIT, BTN_ALIGN})
        pcButton(b)->vSetVisible(bSystemView);

    // Places are relative to the strip's own top-left, so only the height and width of cRect
    // matter. With a height of 50, cy is 25.
    const int32_t cy = (cRect.bottom - cRect.top) / 2;
    auto right = [this](int b) { return pcButton(b)->cGetControlRect().right; };
    auto place = [&](int b, int32_t left)
    {
        const CButtonSpec& s = s_aButtons[static_cast<size_t>(b - 1)];
        // Halving rounds down, so an odd height loses a pixel: 35 gives h2 = 17 and a button 34
        // high.
        const int32_t w = iScale(s.w), h2 = iScale(s.h) / 2;
        pcButton(b)->vSetRect({left, cy - h2, left + w, cy + h2});
    };
    const int32_t g6 = iScale(6), g20 = iScale(20);
    // The calls must keep this order, since each reads the right edge set by an earlier one. At a
    // scale of 1, preferences spans 80 to 110, save 116 to 146 and open 152 to 182.
    place(BTN_PREFERENCES, iScale(80));
    place(BTN_SAVE, right(BTN_PREFERENCES) + g6);
    place(BTN_OPEN, right(BTN_SAVE) + g6);
    place(BTN_UNDO, right(BTN_OPEN) + g20);
    place(BTN_REDO, right(BTN_UNDO) + g6);
    place(BTN_ADD_DEVICE, right(BTN_REDO) + g20);
    place(BTN_DELETE_DEVICE, right(BTN_ADD_DEVICE) + g6);
    place(BTN_ADD_RACK, right(BTN_DELETE_DEVICE) + g20);
    place(BTN_DELETE_RACK, right(BTN_ADD_RACK) + g6);
    place(BTN_SYSMON, right(BTN_DELETE_RACK) + iScale(40));
    place(BTN_REMOTE_FILE, right(BTN_SYSMON) + g6);
    place(BTN_SYSTEM_VIEW, right(BTN_REMOTE_FILE) + g6);
    place(BTN_LINKING, right(BTN_SYSTEM_VIEW) + g6);
    const bool bLinking = pcButton(BTN_LINKING)->bIsVisible();
    const bool bSnapshot = pcButton(BTN_SNAPSHOT)->bIsVisible();
    // A hidden linking button still has a rectangle but leaves no gap: at a scale of 1, snapshot
    // starts at 624 when linking shows and at 588 when it does not.
    place(BTN_SNAPSHOT, (bLinking ? right(BTN_LINKING) : right(BTN_SYSTEM_VIEW)) + g6);

    const int32_t wOnline = iScale(s_aButtons[BTN_ONLINE - 1].w);
    const int32_t lOnlineMin = ((bSnapshot || bLinking) ? right(BTN_SNAPSHOT) : right(BTN_SYSTEM_VIEW)) + g20;
    // Centred in the strip unless that would run into the buttons on the left. At a scale of 1
    // with linking and snapshot hidden, the minimum is 602: a width of 1600 gives 780, a width of
    // 1000 gives 602 instead of 480.
    place(BTN_ONLINE, std::max((cRect.right - cRect.left) / 2 - wOnline / 2, lOnlineMin));
    place(BTN_GRID, right(BTN_ONLINE) + iScale(36));
    place(BTN_ZOOM_TO_FIT, right(BTN_GRID) + g6);
    place(BTN_ALIGN, right(BTN_ZOOM_TO_FIT) + g6);
    const int32_t wMute = iScale(s_aButtons[BTN_GLOBAL_MUTE - 1].w);
    const int32_t lMuteMin = (bSystemView ? right(BTN_ALIGN) : right(BTN_ONLINE)) + g20;
    // Aims at three button widths from the right edge, which leaves room for the logo. At a scale
    // of 1 and a width of 1600 it spans 1435 to 1490, and the logo starts at 1510.
    place(BTN_GLOBAL_MUTE, std::max((cRect.right - cRect.left) - 3 * wMute, lMuteMin));

    CBaseControlPanel::vResize(cRect);
}

CXPRect CToolbarView::cGetLogoRect() const
{
    // The rectangle is used even while the mute button is hidden, so the logo does not move with
    // that preference.
    const CXPRect& m = pcButton(BTN_GLOBAL_MUTE)->cGetControlRect();
    int32_t w = 0;
    // Keeps the image's proportions at the button's height: a 400 x 100 image beside a button 34
    // high becomes 136 wide. An image without height leaves w at 0, and vPaint then skips the
    // logo.
    if (m_pcLogo && m_pcLogo->nGetHeight() > 0)
        w = static_cast<int32_t>(m_pcLogo->nGetWidth() * (double(m.bottom - m.top) / m_pcLogo->nGetHeight()));
    return {m.right + iScale(20), m.top, m.right + iScale(20) + w, m.bottom};
}

void CToolbarView::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    cContext.vSaveGState();
    const bool bMute = m_pcCore && m_pcCore->m_bGlobalMute;
    cContext.vSetFillColour(bMute ? CGfxColour{0.5, 0.0, 0.0, 1.0} : CGfxColour{0.08, 0.08, 0.08, 1.0});
    // The background goes first, since the logo and the buttons are drawn over it.
    cContext.vFillRect(cGfxRect(rDirty));
    const CXPRect rLogo = cGetLogoRect();
    if (m_pcLogo && rLogo.right > rLogo.left)
        m_pcLogo->vDrawAlpha(cContext, rLogo, 0.5f);
    CBaseControlPanel::vPaint(cContext, rDirty);
    cContext.vRestoreGState();
}

bool CToolbarView::bIsDragArea(const CXPPoint& cPoint)
{
    // Hidden buttons do not block dragging, and the logo counts as drag area because it is not a
    // control.
    for (CBaseControl* p : m_vecControls)
        if (p->bIsVisible() && CBaseControl::bRectContains(p->cGetControlRect(), cPoint))
            return false;
    return true;
}
