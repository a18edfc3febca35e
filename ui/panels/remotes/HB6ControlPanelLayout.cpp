#include "ui/panels/remotes/HB6ControlPanel.h"

// Layout and drawing of the touch remote's panel. Controls keep the size they were made with; their
// places are design positions on an 840 x 681 grid stretched by the panel's scale, so a larger
// window spreads the editors out without resizing the lists. The header and the tabs stand above the
// views; the Panes view keeps the page list at the left and the selected pane's editor beside it.

#include "devices/remotes/HB6Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "graphics/XPImage.h"
#include "ui/panels/common/ControlPlacement.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceGainTreeviewControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/GFSeriesSourcesEnabledListControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>

namespace
{
constexpr int32_t HB6_TOP = 110; // the views' first row, below the header and the tabs
constexpr int32_t HB6_EDITOR_X = 330;
constexpr int32_t HB6_SECOND_X = 550;
constexpr int32_t HB6_ARROW_X = 485;
constexpr uint32_t HB6_TEXT_LEFT = 0x1;

const char* const s_apszHB6Weekdays[CHB6ControlPanel::WEEKDAYS] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
} // namespace

float CHB6ControlPanel::fGetScaleX() const
{
    const int32_t n = iScale(DESIGN_WIDTH);
    return n > 0 ? static_cast<float>(m_cViewSize.x) / static_cast<float>(n) : 1.0f;
}

float CHB6ControlPanel::fGetScaleY() const
{
    const int32_t n = iScale(SCALE_HEIGHT);
    return n > 0 ? static_cast<float>(m_cViewSize.y) / static_cast<float>(n) : 1.0f;
}

float CHB6ControlPanel::fGetScale()
{
    return std::min(fGetScaleX(), fGetScaleY());
}

void CHB6ControlPanel::vResize(const CXPRect& cRect)
{
    CBaseControlPanel::vResize(cRect);
    vLayout(cRect);
}

void CHB6ControlPanel::vLayout(const CXPRect& cRectIn)
{
    const CXPRect cRect = CBaseControl::cNormalised(cRectIn);
    const int32_t W = cRect.right - cRect.left;
    const int32_t H = cRect.bottom - cRect.top;
    const int32_t nDesignW = iScale(DESIGN_WIDTH), nDesignH = iScale(SCALE_HEIGHT);
    const float fX = nDesignW > 0 && W > 0 ? static_cast<float>(W) / static_cast<float>(nDesignW) : 1.0f;
    const float fY = nDesignH > 0 && H > 0 ? static_cast<float>(H) / static_cast<float>(nDesignH) : 1.0f;
    // Design position to panel position; never tighter than the design.
    const auto X = [&](int32_t x)
    { return cRect.left + static_cast<int32_t>(iScale(x) * std::max(1.0f, fX)); };
    const auto Y = [&](int32_t y)
    { return cRect.top + static_cast<int32_t>(iScale(y) * std::max(1.0f, fY)); };
    const auto at = [&](CBaseControl* pc, int32_t x, int32_t y)
    { CControlPlacement::vPlace(pc, X(x), Y(y)); };

    // Header: identity, name and logo, then the service buttons, then the tabs.
    at(m_pcFlashIDButton, 10, 10);
    at(m_pcOnlineStateText, 70, 8);
    at(m_pcDeviceNameText, 180, 8);
    if (m_pcBrandLogoImage)
        CControlPlacement::vPlace(m_pcBrandLogoImage,
                                  cRect.right - CControlPlacement::nWidth(m_pcBrandLogoImage) - iScale(10),
                                  Y(6));
    at(m_pcUpgradeFirmwareButton, 10, 45);
    at(m_pcSetDeviceTimeButton, 140, 45);
    at(m_pcSetEVEFlashFileButton, 270, 45);
    at(m_pcSendRTCFrequencyButton, 400, 45);
    at(m_pcRTCFrequencyText, 530, 48);
    at(m_pcPanesTabButton, 10, 78);
    at(m_pcTimedPresetsTabButton, 100, 78);
    at(m_pcSettingsTabButton, 190, 78);

    const int32_t T = HB6_TOP;
    // Panes: the page list and its buttons, then every editor beside it (one shows at a time).
    at(m_pcPageList, 10, T + 20);
    at(m_pcAddPaneButton, 10, T + 175);
    at(m_pcDeletePaneButton, 35, T + 175);
    for (int32_t t = HB6_PANE_PRESET_RECALL; t <= HB6_PANE_GF_SERIES_SOURCE_SELECT; ++t)
        at(pcSwatchOf(t), HB6_EDITOR_X + 110, T);

    // Two lists with the arrows between them.
    const auto fnPair = [&](CBaseControl* pcLeft, CBaseControl* pcRight, CBaseControl* pcAdd,
                            CBaseControl* pcRemove, int32_t y)
    {
        at(pcLeft, HB6_EDITOR_X, y);
        at(pcRight, HB6_SECOND_X, y);
        at(pcAdd, HB6_ARROW_X, y + 20);
        at(pcRemove, HB6_ARROW_X, y + 50);
    };
    fnPair(m_pcPresetTargetList, m_pcAvailablePresetList, m_pcAddPresetButton, m_pcRemovePresetButton,
           T + 40);
    fnPair(m_pcGainTargetList, m_pcGainTree, m_pcAddGainButton, m_pcRemoveGainButton, T + 40);
    at(m_pcGainMinText, HB6_EDITOR_X + 100, T + 160);
    at(m_pcGainMaxText, HB6_EDITOR_X + 100, T + 180);
    at(m_pcGainOffsetText, HB6_EDITOR_X + 100, T + 200);
    at(m_pcGainStepCombo, HB6_EDITOR_X + 100, T + 220);
    at(m_pcGainPercentageCheck, HB6_EDITOR_X, T + 245);
    at(m_pcGainMinMutesCheck, HB6_EDITOR_X, T + 265);
    fnPair(m_pcRoutingTargetList, m_pcMuteTree, m_pcAddRoutingButton, m_pcRemoveRoutingButton, T + 40);

    fnPair(m_pcOutputTargetList, m_pcAvailableOutputList, m_pcAddOutputButton, m_pcRemoveOutputButton,
           T + 40);
    at(m_pcSourceStateList, HB6_EDITOR_X, T + 160);
    at(m_pcAddStateButton, HB6_EDITOR_X, T + 240);
    at(m_pcRemoveStateButton, HB6_EDITOR_X + 45, T + 240);
    at(m_pcStateSourceList, HB6_EDITOR_X, T + 270);
    at(m_pcAvailableSourceList, HB6_SECOND_X, T + 160);
    at(m_pcAddStateSourceButton, HB6_ARROW_X, T + 280);
    at(m_pcRemoveStateSourceButton, HB6_ARROW_X, T + 310);

    at(m_pcGFStateList, HB6_EDITOR_X, T + 40);
    at(m_pcAddGFStateButton, HB6_EDITOR_X, T + 120);
    at(m_pcRemoveGFStateButton, HB6_EDITOR_X + 45, T + 120);
    at(m_pcGFStateSourceList, HB6_EDITOR_X, T + 150);
    at(m_pcGFChannelTree, HB6_SECOND_X, T + 40);
    at(m_pcAddGFSourceButton, HB6_ARROW_X, T + 160);
    at(m_pcRemoveGFSourceButton, HB6_ARROW_X, T + 190);
    at(m_pcGFSourceTypeCombo, HB6_SECOND_X, T + 310);
    at(m_pcGFSourceChannelCombo, HB6_SECOND_X + 60, T + 310);

    for (size_t b = 0; b < IP_BUTTONS; ++b)
    {
        const int32_t y = T + 40 + static_cast<int32_t>(b) * 80;
        at(m_pcIPButtonEnableCheck[b], HB6_EDITOR_X, y);
        at(m_pcIPButtonFormatCombo[b], HB6_EDITOR_X + 60, y + 20);
        at(m_pcIPButtonProtocolCombo[b], HB6_EDITOR_X + 180, y + 20);
        at(m_pcIPButtonAddressText[b], HB6_EDITOR_X + 60, y + 40);
        at(m_pcIPButtonPortText[b], HB6_EDITOR_X + 180, y + 40);
        at(m_pcIPButtonLabelText[b], HB6_EDITOR_X + 300, y + 20);
        at(m_pcIPButtonDataText[b], HB6_EDITOR_X + 300, y + 40);
    }

    at(m_pcKVXGainTargetList, HB6_EDITOR_X, T + 40);
    at(m_pcAddKVXGainTargetButton, HB6_EDITOR_X, T + 295);
    at(m_pcRemoveKVXGainTargetButton, HB6_EDITOR_X + 25, T + 295);
    at(m_pcKVXGainPercentageCheck, HB6_EDITOR_X, T + 325);
    at(m_pcKVXSubzoneCheck, HB6_EDITOR_X, T + 345);
    at(m_pcKVXGainMinMutesCheck, HB6_EDITOR_X, T + 365);
    at(m_pcKVXGainStepCombo, HB6_EDITOR_X + 100, T + 390);
    at(m_pcKVXGainOffsetText, HB6_EDITOR_X + 100, T + 410);

    at(m_pcKVXStateList, HB6_EDITOR_X, T + 40);
    at(m_pcAddKVXStateButton, HB6_EDITOR_X, T + 120);
    at(m_pcRemoveKVXStateButton, HB6_EDITOR_X + 45, T + 120);
    at(m_pcKVXChannelTargetList, HB6_EDITOR_X, T + 150);
    at(m_pcAddKVXChannelTargetButton, HB6_EDITOR_X, T + 405);
    at(m_pcRemoveKVXChannelTargetButton, HB6_EDITOR_X + 45, T + 405);

    // Timed presets: the ten at the left, the chosen one's presets, time and days beside them.
    at(m_pcTimedPresetList, 10, T + 20);
    fnPair(m_pcTimedPresetTargetList, m_pcTimedPresetAvailableList, m_pcAddTimedPresetTargetButton,
           m_pcRemoveTimedPresetTargetButton, T + 40);
    at(m_pcTimedPresetHourText, HB6_EDITOR_X + 60, T + 210);
    at(m_pcTimedPresetMinuteText, HB6_EDITOR_X + 95, T + 210);
    for (size_t d = 0; d < WEEKDAYS; ++d)
        at(m_pcTimedPresetDayCheck[d], HB6_EDITOR_X + static_cast<int32_t>(d) * 30, T + 255);

    // Settings.
    at(m_pcLockButton, 10, T);
    at(m_pcSetScreensaverButton, 140, T);
    at(m_pcSetLogoButton, 270, T);
    at(m_pcUserList, 10, T + 50);
    at(m_pcAddUserButton, 10, T + 125);
    at(m_pcDeleteUserButton, 35, T + 125);
    at(m_pcOrientationLeftButton, HB6_EDITOR_X + 70, T + 50);
    at(m_pcOrientationVerticalButton, HB6_EDITOR_X + 110, T + 50);
    at(m_pcOrientationRightButton, HB6_EDITOR_X + 150, T + 50);
    at(m_pcScreensaverTimeoutText, HB6_EDITOR_X + 170, T + 95);
    at(m_pcDisplayOffTimeoutText, HB6_EDITOR_X + 170, T + 115);
    at(m_pcBezelOffTimeoutText, HB6_EDITOR_X + 170, T + 135);
    at(m_pcBezelFollowsPaneCheck, HB6_EDITOR_X, T + 165);
    at(m_pcBezelColourButton, HB6_EDITOR_X + 210, T + 162);
    at(m_pcDSTEnableCheck, HB6_EDITOR_X, T + 195);
    at(m_pcDSTRegionCombo, HB6_EDITOR_X + 100, T + 215);
    at(m_pcAdvancedIPButton, HB6_EDITOR_X, T + 255);
    at(m_pcIPAddressText, HB6_EDITOR_X + 100, T + 255);
    at(m_pcDHCPCheck, HB6_EDITOR_X + 60, T + 280);
    at(m_pcSubnetPrefixText, HB6_EDITOR_X + 100, T + 278);
    at(m_pcApplyIPButton, HB6_EDITOR_X + 160, T + 278);
}

// ---------------------------------------------------------------- drawing

void CHB6ControlPanel::vPaint(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    vPaintControls(
        cContext, rDirty, [this](IGraphicsContext& c, const CXPRect& r) { vDrawPanel(c, r); }, true);
}

void CHB6ControlPanel::vDrawPanel(IGraphicsContext& cContext, const CXPRect& rDirty)
{
    const CXPRect rAll{0, 0, std::max(m_cViewSize.x, m_cRequestedSize.x),
                       std::max(m_cViewSize.y, m_cRequestedSize.y)};
    vFillRoundedRectColour(cContext, rAll, 0, CXPColour(ulGetBackgroundColour()));
    const CXPString strFont("Oxygen");
    const CXPColour cWhite(0xFFFFFFFF);
    // A label left of (or above) a control: the text right of x, in the control's rows.
    const auto fnLabel = [&](const CBaseControl* pc, int32_t nLeftOf, const char* pszText)
    {
        if (!pc || !pc->m_bVisible)
            return;
        const CXPRect& r = pc->m_cRect;
        const CXPRect rText =
            nLeftOf > 0 ? CXPRect{r.left - iScale(nLeftOf), r.top, r.left - iScale(4), r.bottom}
                        : CXPRect{r.left, r.top - iScale(16), r.left + iScale(200), r.top - iScale(1)};
        if (CBaseControl::bRectsMeet(rText, rDirty))
            vDrawText(cContext, rText, strFont, 9, CXPString(pszText), HB6_TEXT_LEFT, cWhite);
    };

    if (!m_pcDevice->bIsConnected())
    {
        const CXPRect rWarn{iScale(640), iScale(48), iScale(660), iScale(66)};
        const CXPImage* pcIcon = pcGetSharedImage(IMG_WARNING);
        if (pcIcon && pcIcon->pcGetImage() && CBaseControl::bRectsMeet(rWarn, rDirty))
            cContext.vDrawImage(*pcIcon->pcGetImage(), cGfxRect(rWarn));
    }
    if (m_pcUpgradeFirmwareButton->m_bVisible)
        fnLabel(m_pcSetDeviceTimeButton, 0, "Firmware Update Available");

    switch (nGetCurrentView())
    {
    case VIEW_PANES:
        fnLabel(m_pcPageList, 0, "Panes");
        fnLabel(m_pcPresetTargetList, 0, "Recalled Presets");
        fnLabel(m_pcAvailablePresetList, 0, "Available Presets");
        fnLabel(m_pcGainTargetList, 0, "Controlled Gains");
        fnLabel(m_pcGainTree, 0, "Available Gains");
        fnLabel(m_pcGainMinText, 100, "Minimum");
        fnLabel(m_pcGainMaxText, 100, "Maximum");
        fnLabel(m_pcGainOffsetText, 100, "Display Offset");
        fnLabel(m_pcGainStepCombo, 100, "Step");
        fnLabel(m_pcRoutingTargetList, 0, "Controlled Mutes");
        fnLabel(m_pcMuteTree, 0, "Available Mutes");
        fnLabel(m_pcOutputTargetList, 0, "Outputs");
        fnLabel(m_pcAvailableOutputList, 0, "Available Outputs");
        fnLabel(m_pcSourceStateList, 0, "States");
        fnLabel(m_pcAvailableSourceList, 0, "Available Sources");
        fnLabel(m_pcGFStateList, 0, "States");
        fnLabel(m_pcGFStateSourceList, 0, "Sources");
        fnLabel(m_pcGFChannelTree, 0, "Available Sources");
        fnLabel(m_pcKVXGainTargetList, 0, "Amplifier Gains");
        fnLabel(m_pcKVXGainStepCombo, 100, "Step");
        fnLabel(m_pcKVXStateList, 0, "States");
        fnLabel(m_pcKVXChannelTargetList, 0, "Amplifier Channels");
        for (size_t b = 0; b < IP_BUTTONS; ++b)
        {
            fnLabel(m_pcIPButtonFormatCombo[b], 60, "Format");
            fnLabel(m_pcIPButtonAddressText[b], 60, "Address");
            fnLabel(m_pcIPButtonProtocolCombo[b], 0, "Protocol");
            fnLabel(m_pcIPButtonLabelText[b], 0, "Label");
        }
        for (int32_t t = HB6_PANE_PRESET_RECALL; t <= HB6_PANE_GF_SERIES_SOURCE_SELECT; ++t)
            fnLabel(pcSwatchOf(t), 110, "Pane Colour");
        break;
    case VIEW_TIMED_PRESETS:
        fnLabel(m_pcTimedPresetList, 0, "Timed Presets");
        fnLabel(m_pcTimedPresetTargetList, 0, "Recalled Presets");
        fnLabel(m_pcTimedPresetAvailableList, 0, "Available Presets");
        fnLabel(m_pcTimedPresetHourText, 60, "Time");
        for (size_t d = 0; d < WEEKDAYS; ++d)
            fnLabel(m_pcTimedPresetDayCheck[d], 0, s_apszHB6Weekdays[d]);
        break;
    case VIEW_SETTINGS:
        fnLabel(m_pcUserList, 0, "Users");
        fnLabel(m_pcOrientationLeftButton, 70, "Orientation");
        fnLabel(m_pcScreensaverTimeoutText, 170, "Screensaver Timeout (s)");
        fnLabel(m_pcDisplayOffTimeoutText, 170, "Display Off Timeout (s)");
        fnLabel(m_pcBezelOffTimeoutText, 170, "Bezel Off Timeout (s)");
        fnLabel(m_pcDSTRegionCombo, 100, "Region");
        fnLabel(m_pcIPAddressText, 0, m_pcDevice->m_bIPEditorOpen ? "IP Address (editing)" : "IP Address");
        fnLabel(m_pcDHCPCheck, 60, "DHCP");
        break;
    default:
        break;
    }
}
