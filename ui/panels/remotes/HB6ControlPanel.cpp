/*
 * Creates the controls of a remote's editing panel once, each tagged with the views it shows in,
 * and supplies the panel's colours, title and mouse handling. The constructor sets the sizes, runs
 * the vBuild methods in turn and then selects the first view. Small factory helpers scale the
 * design sizes, tie a control to a parameter of the device through cRef and register it with
 * pcAddControl. A chosen colour comes back through vSetColour, which uses two pending flags kept
 * in the device to tell where it belongs.
 */
#include "ui/panels/remotes/HB6ControlPanel.h"

// Construction, colours, title, mouse and the colour panel's answer of the touch remote's panel.
// Controls are made in a fixed order (the base list's order is painting and hit-test order), each
// at its size only: the layout places them.

#include "core/Core.h"
#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6ParameterTable.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/XPImage.h"
#include "ui/panels/common/PanelHeader.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceGainTreeviewControl.h"
#include "ui/toolkit/DeviceMuteListControl.h"
#include "ui/toolkit/DeviceMuteTreeviewControl.h"
#include "ui/toolkit/DevicePresetListControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/GFSeriesSourcesEnabledListControl.h"
#include "ui/toolkit/HB6PageListControl.h"
#include "ui/toolkit/HB6TimedPresetListControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/UserListControl.h"
#include "ui/panels/remotes/KVXChannelSourceDataListControl.h"
#include "ui/panels/remotes/KVXGainInfoListControl.h"
#include "ui/panels/remotes/KVXSourceSelectListControl.h"

#include <algorithm>
#include <string>

namespace
{
// Looked up by EImage value, so the order must match that enum. The array has IMG_COUNT places,
// and a name left out at the end would leave a null pointer in the last one.
constexpr const char* s_apszHB6ImageNames[CHB6ControlPanel::IMG_COUNT] = {
    "QVLLogosOriginforDarkBkgdRGB",
    "KVXLogoSVG",
    "OKTLogoNoBackgroundSVG",
    "OKT_ButtonOnSVG",
    "WarningIconSVG",
    "PXRButtonsAddSVG",
    "PXRButtonsRemoveSVG",
    "HB6OrientationVerticalOff",
    "HB6OrientationVerticalOn",
    "HB6OrientationLeftOff",
    "HB6OrientationLeftOn",
    "HB6OrientationRightOff",
    "HB6OrientationRightOn",
};

// Main thread only, as panels are built and deleted there.
CSharedImageCache s_cHB6Images(s_apszHB6ImageNames, CHB6ControlPanel::IMG_COUNT);

// Takes design units and applies iScale itself, so callers pass unscaled numbers; scaling them
// beforehand would enlarge the control twice.
CXPRect cHB6Size(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

// The daylight-saving regions of the remote's clock, in the order offered (value 2 is none).
struct SHB6Region
{
    const char* pszText;
    // The value given to the combo item, independent of the row's position: Moldova is the second
    // region but has value 3.
    int32_t lValue;
};
constexpr SHB6Region s_asHB6Regions[] = {
    {"UK & Europe", 1},
    {"Moldova", 3},
    {"USA & Canada", 4},
    {"Mexico", 5},
    {"Brazil", 6},
    {"Paraguay", 7},
    {"Iran", 8},
    {"Israel", 9},
    {"Jordan", 10},
    {"Lebanon", 11},
    {"Palestine", 12},
    {"Syria", 13},
    {"Australia", 14},
    {"Australia - Lord Howe", 15},
    {"New Zealand - Auckland", 16},
    {"New Zealand - Chatham", 17},
};

constexpr SHB6Region s_asHB6GainSteps[] = {{"0.1dB", 10}, {"0.2dB", 20}, {"0.5dB", 50}, {"1.0dB", 100}};

// The title's model name by type code; a code without one shows the device's name alone.
constexpr CPanelHeader::STitlePrefix s_asHB6Titles[] = {
    {405, "QVL HB6 - "},
    {406, "KVX Touch Remote - "},
    {407, "OKT HB6 - "},
};
} // namespace

// ---------------------------------------------------------------- construction

CHB6ControlPanel::CHB6ControlPanel(CHB6Device* pcDevice, CCore* pcCore)
    : CFamilyDevicePanel(pcCore, {VIEW_PANES, VIEW_TIMED_PRESETS, VIEW_SETTINGS}, VIEW_PANES),
      m_pcDevice(pcDevice), m_vecPanesViewControls(m_vecViewControls[0]),
      m_vecTimedPresetsViewControls(m_vecViewControls[1]), m_vecSettingsViewControls(m_vecViewControls[2]),
      m_cImageShare(s_cHB6Images)
{
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 8.0f);
    // The minimum, design, view and requested sizes all start from the same scaled value, so the
    // panel begins at its smallest size.
    m_cMinSize = CXPPoint{iScale(DESIGN_WIDTH), iScale(DESIGN_HEIGHT)};
    m_cDesignSize = m_cMinSize;
    m_cViewSize = m_cMinSize;
    m_cRequestedSize = m_cMinSize;

    // Besides painting order, the sequence has a dependency: vBuildSettingsSecond registers the
    // firmware button that vBuildHeader creates, so the header has to come first.
    vBuildHeader();
    vBuildSettingsFirst();
    vBuildPaneListAndTabs();
    vBuildSettingsSecond();
    vBuildPresetEditor();
    vBuildGainEditor();
    vBuildRoutingEditor();
    vBuildSourceEditor();
    vBuildGFEditor();
    vBuildIPEditor();
    vBuildKVXGainEditor();
    vBuildKVXSourceEditor();
    vBuildTimedPresetView();

    // Comes last so that the view switch finds the controls already registered with their masks.
    vSetView(VIEW_PANES);
}

// Members are destroyed after this body and before the base class destructor runs. Leaving the
// controls to the base would therefore delete them only after m_cImageShare had gone.
CHB6ControlPanel::~CHB6ControlPanel()
{
    // The controls go before the image share they show is given back.
    vDeleteControls();
}

int32_t CHB6ControlPanel::nGetSharedImageUsers()
{
    // The count covers the open panels of this class together, because they share one static
    // cache.
    return s_cHB6Images.nGetUserCount();
}

CXPImage* CHB6ControlPanel::pcGetSharedImage(EImage e)
{
    // pcArrow and vBuildHeader check the result for null before they read its width and height.
    return s_cHB6Images.pcImage(e);
}

ParamRef CHB6ControlPanel::cRef(int32_t lMthd, int32_t lEx1) const
{
    // Ties a control to one parameter of this panel's device. lMthd says which parameter, and lEx1
    // carries an extra value, such as the button index in vBuildIPEditor.
    return ParamRef{m_pcDevice->m_ulDeviceId, -1, 0, lMthd, lEx1, 0};
}

// Makes a button without images, which is why the two image arguments are null; picture buttons
// are built by pcArrow or by the lambda in vBuildSettingsSecond. The caption and font size are set
// on the object after it has been registered.
CButtonControl* CHB6ControlPanel::pcButton(int32_t lMthd, const char* pszCaption, int32_t w, int32_t h,
                                           int32_t nFont, uint64_t ulViews, uint32_t ulStyle, int32_t lEx1)
{
    auto* pc = pcAddControl(new CButtonControl(this, cHB6Size(w, h), cRef(lMthd, lEx1), nullptr, nullptr,
                                               ulGetAccentColour(), ulStyle),
                            ulViews);
    pc->m_strCaption = CXPString(pszCaption);
    pc->m_iFontSize = nFont;
    return pc;
}

CButtonControl* CHB6ControlPanel::pcSwatch(uint64_t ulViews)
{
    // The swatches of the pane editors all share this one parameter, as they stand for the colour
    // of the selected pane. The bezel colour button has a parameter of its own and does not come
    // through here.
    return pcButton(HB6_PARAM_PANE_COLOUR, "", 30, 20, 10, ulViews);
}

CButtonControl* CHB6ControlPanel::pcArrow(int32_t lMthd, bool bAdd, uint64_t ulViews)
{
    CXPImage* pcImage = pcGetSharedImage(bAdd ? IMG_ADD : IMG_REMOVE);
    // An arrow takes the pixel size of its image, without scaling. If the image is missing it
    // falls back to a scaled 30 by 20, so the button still has an area to click.
    const CXPRect cSize =
        pcImage ? CXPRect{0, 0, pcImage->nGetWidth(), pcImage->nGetHeight()} : cHB6Size(30, 20);
    // The same image is passed twice, so the arrow looks alike in both button states.
    return pcAddControl(
        new CButtonControl(this, cSize, cRef(lMthd), pcImage, pcImage, ulGetAccentColour(), 0), ulViews);
}

// lMin and lMax bound a numeric entry, as 0 to 23 does for the hour. Fields of free text, such as
// the device name or an address, pass 0 for both.
CTextControl* CHB6ControlPanel::pcText(int32_t lMthd, int32_t w, int32_t h, uint32_t ulStyle, int32_t lMin,
                                       int32_t lMax, uint64_t ulViews, int32_t lEx1)
{
    return pcAddControl(
        new CTextControl(this, cHB6Size(w, h), cRef(lMthd, lEx1), lMin, lMax, nullptr, ulStyle), ulViews);
}

CCheckBoxControl* CHB6ControlPanel::pcCheck(int32_t lMthd, const char* pszCaption, int32_t w, int32_t h,
                                            uint32_t ulStyle, uint64_t ulViews, int32_t lEx1)
{
    return pcAddControl(
        new CCheckBoxControl(this, CXPString(pszCaption), cRef(lMthd, lEx1), cHB6Size(w, h), ulStyle),
        ulViews);
}

// The combo starts empty. The caller adds the items, or leaves that to a later fill as the GF
// source combos do.
CComboBoxControl* CHB6ControlPanel::pcCombo(int32_t lMthd, int32_t w, int32_t h, uint64_t ulViews,
                                            int32_t lEx1)
{
    return pcAddControl(new CComboBoxControl(this, cHB6Size(w, h), cRef(lMthd, lEx1), ulGetAccentColour(), 4),
                        ulViews);
}

// Serves list classes whose constructor takes exactly a panel, a size, a parameter and a style,
// and which have vSetSelectionColour. Lists with an additional constructor argument, such as
// CDeviceMuteListControl, are created by hand and must set the selection colour themselves. The
// template is defined in this source file, so it can be instantiated for new list types only from
// here.
template <class T>
T* CHB6ControlPanel::pcList(int32_t lMthd, int32_t w, int32_t h, uint32_t ulStyle, uint64_t ulViews)
{
    auto* pc = pcAddControl(new T(this, cHB6Size(w, h), cRef(lMthd), ulStyle), ulViews);
    pc->vSetSelectionColour(ulGetAccentColour());
    return pc;
}

void CHB6ControlPanel::vBuildHeader()
{
    // Header controls carry the mask of all three views, so they stay visible when the tab
    // changes.
    const uint64_t ALL = ulViewMask({VIEW_PANES, VIEW_TIMED_PRESETS, VIEW_SETTINGS});
    m_pcFlashIDButton = pcButton(HB6_PARAM_FLASH_ID, "ID", 50, 23, 9, ALL, 2);
    m_pcOnlineStateText = pcText(HB6_PARAM_ONLINE_STATE, 100, 25, 0x80004, 0, 0, ALL);
    m_pcOnlineStateText->m_cTextStyle.m_iSize = 1800;

    // Every logo takes the size of a quarter of the OKT logo, whichever it shows.
    CXPImage* pcLogo = pcGetSharedImage(IMG_MAKER_LOGO);
    // The OKT test comes before the model code, so an OKT device gets its logo whatever its code
    // is. Other codes than 406 keep the maker logo chosen above.
    if (m_pcDevice->bIsOKTDevice())
        pcLogo = pcGetSharedImage(IMG_OKT_LOGO);
    else if (m_pcDevice->m_ulModelId == 406)
        pcLogo = pcGetSharedImage(IMG_KVX_LOGO);
    const CXPImage* pcOKT = pcGetSharedImage(IMG_OKT_LOGO);
    // An OKT image of 400 by 202 would give a box of 100 by 50, as the integer division drops the
    // remainder. If that image is missing, the box is 0 by 0 for every model.
    const CXPRect cLogo{0, 0, pcOKT ? pcOKT->nGetWidth() / 4 : 0, pcOKT ? pcOKT->nGetHeight() / 4 : 0};
    m_pcBrandLogoImage = pcAddControl(
        new CImageControl(this, cLogo, ParamRef{m_pcDevice->m_ulDeviceId, 0, 500, 0, 0, 0}, pcLogo, 0), ALL);

    m_pcDeviceNameText = pcText(HB6_PARAM_DEVICE_NAME, 500, 25, 0x440000, 0, 0, ALL);
    m_pcDeviceNameText->m_cTextStyle.m_iSize = 1400;
    m_pcUpgradeFirmwareButton = pcButton(HB6_PARAM_UPGRADE_FIRMWARE, "Upgrade Firmware", 120, 20, 8, ALL);
    m_pcSetDeviceTimeButton = pcButton(HB6_PARAM_SET_DEVICE_TIME, "Set Device Time", 120, 20, 8, ALL);
    m_pcSetEVEFlashFileButton = pcButton(HB6_PARAM_SET_EVE_FLASH_FILE, "Set EVE EDF File", 120, 20, 8, ALL);
    m_pcSendRTCFrequencyButton = pcButton(HB6_PARAM_SEND_RTC_FREQUENCY, "Set RTC Freq", 120, 20, 8, ALL);
    m_pcRTCFrequencyText = pcText(HB6_PARAM_RTC_FREQUENCY, 50, 15, 0x440000, 3275889, 3277696, ALL);
}

// The settings view is built in two parts, with the pane list and the tabs between them. Merging
// the parts would change the order of the base list.
void CHB6ControlPanel::vBuildSettingsFirst()
{
    const uint64_t SET = ulViewMask({VIEW_SETTINGS});
    m_pcLockButton = pcButton(HB6_PARAM_LOCK, "Lock Device", 120, 20, 8, SET);
    m_pcSetScreensaverButton = pcButton(HB6_PARAM_SET_SCREENSAVER, "Set Screensaver", 120, 20, 8, SET);
    m_pcSetLogoButton = pcButton(HB6_PARAM_SET_LOGO, "Set Logo", 120, 20, 8, SET);
    m_pcAddUserButton = pcButton(HB6_PARAM_ADD_USER, "+", 20, 20, 10, SET);
    m_pcDeleteUserButton = pcButton(HB6_PARAM_DELETE_USER, "-", 20, 20, 10, SET);
}

void CHB6ControlPanel::vBuildPaneListAndTabs()
{
    const uint64_t PAN = ulViewMask({VIEW_PANES});
    const uint64_t ALL = ulViewMask({VIEW_PANES, VIEW_TIMED_PRESETS, VIEW_SETTINGS});
    m_pcAddPaneButton = pcButton(HB6_PARAM_ADD_PANE, "+", 20, 20, 10, PAN);
    m_pcDeletePaneButton = pcButton(HB6_PARAM_DELETE_PANE, "-", 20, 20, 10, PAN);
    // The tabs belong to all three views; a tab missing from one view could not be used to leave
    // it.
    m_pcPanesTabButton = pcButton(HB6_PARAM_VIEW_PANES, "Panes", 80, 20, 8, ALL);
    m_pcTimedPresetsTabButton = pcButton(HB6_PARAM_VIEW_TIMED_PRESETS, "Timed Presets", 80, 20, 8, ALL);
    m_pcSettingsTabButton = pcButton(HB6_PARAM_VIEW_SETTINGS, "Settings", 80, 20, 8, ALL);
    vAddViewSwitches({m_pcPanesTabButton, m_pcTimedPresetsTabButton, m_pcSettingsTabButton});
    // pcButton gives the tabs no images, so only on OKT models do they get one for the on state.
    if (m_pcDevice->bIsOKTDevice())
        for (CButtonControl* pc : {m_pcPanesTabButton, m_pcTimedPresetsTabButton, m_pcSettingsTabButton})
            pc->m_pOnImage = pcGetSharedImage(IMG_OKT_BUTTON_ON);
    m_pcPageList = pcList<CHB6PageListControl>(HB6_PARAM_SELECTED_PANE, 300, 150, 0, PAN);
    // Made next to the pane list but shown in the settings view, where its add and delete buttons
    // already are.
    m_pcUserList = pcList<CUserListControl>(HB6_PARAM_SELECTED_USER, 300, 70, 0, ulViewMask({VIEW_SETTINGS}));
}

void CHB6ControlPanel::vBuildSettingsSecond()
{
    const uint64_t SET = ulViewMask({VIEW_SETTINGS});
    // Builds a picture button with separate off and on images. Its size is a fixed scaled 30 by
    // 30, unlike pcArrow, which follows the image.
    const auto fnOrientation = [&](int32_t lMthd, EImage eOff, EImage eOn, uint32_t ulStyle)
    {
        return pcAddControl(new CButtonControl(this, cHB6Size(30, 30), cRef(lMthd), pcGetSharedImage(eOff),
                                               pcGetSharedImage(eOn), ulGetAccentColour(), ulStyle),
                            SET);
    };
    m_pcOrientationLeftButton = fnOrientation(HB6_PARAM_ORIENTATION_LEFT, IMG_LEFT_OFF, IMG_LEFT_ON, 0xC00);
    m_pcOrientationVerticalButton =
        fnOrientation(HB6_PARAM_ORIENTATION_VERTICAL, IMG_VERTICAL_OFF, IMG_VERTICAL_ON, 0x300);
    m_pcOrientationRightButton =
        fnOrientation(HB6_PARAM_ORIENTATION_RIGHT, IMG_RIGHT_OFF, IMG_RIGHT_ON, 0xC00);
    m_pcScreensaverTimeoutText = pcText(HB6_PARAM_SCREENSAVER_TIMEOUT, 50, 15, 0x441000, 0, 120, SET);
    // The lower limit is 1 here, while the screensaver and bezel timeouts on either side accept 0.
    m_pcDisplayOffTimeoutText = pcText(HB6_PARAM_DISPLAY_OFF_TIMEOUT, 50, 15, 0x441000, 1, 120, SET);
    m_pcBezelOffTimeoutText = pcText(HB6_PARAM_BEZEL_OFF_TIMEOUT, 50, 15, 0x441000, 0, 120, SET);
    m_pcBezelFollowsPaneCheck =
        pcCheck(HB6_PARAM_BEZEL_FOLLOWS_PANE, "Bezel Colour Follows Pane", 195, 15, 0x40001, SET);
    m_pcBezelColourButton = pcButton(HB6_PARAM_BEZEL_COLOUR, "", 30, 20, 10, SET);
    m_pcDSTEnableCheck = pcCheck(HB6_PARAM_DST_ENABLE, "Enable Daylight Savings", 195, 15, 0x40001, SET);
    m_pcAdvancedIPButton = pcButton(HB6_PARAM_ADVANCED_IP, "Advanced", 50, 15, 8, SET);
    // The firmware button was created in vBuildHeader and is shown in every view; it is only
    // registered here, together with the button for the advanced IP settings.
    vAddCommandButtons({m_pcAdvancedIPButton, m_pcUpgradeFirmwareButton});
    m_pcDHCPCheck = pcCheck(HB6_PARAM_DHCP, "", 10, 10, 0x40001, SET);
    m_pcIPAddressText = pcText(HB6_PARAM_IP_ADDRESS, 100, 15, 0x440000, 0, 0, SET);
    // The subnet is entered as a prefix length from 0 to 24, not as a dotted mask.
    m_pcSubnetPrefixText = pcText(HB6_PARAM_SUBNET_PREFIX, 50, 15, 0x440000, 0, 24, SET);
    m_pcApplyIPButton = pcButton(HB6_PARAM_APPLY_IP_SETTINGS, "Apply", 80, 15, 8, SET, 2);
    m_pcDSTRegionCombo = pcCombo(HB6_PARAM_DST_REGION, 150, 15, SET);
    // The item carries the region's own value, so rows of the table can be reordered without
    // changing what a choice means. No row has value 2, and switching daylight saving on or off
    // has its own check box.
    for (const SHB6Region& s : s_asHB6Regions)
        m_pcDSTRegionCombo->vAddItem(CXPString(s.pszText), s.lValue);
    for (CCheckBoxControl* pc : {m_pcBezelFollowsPaneCheck, m_pcDSTEnableCheck, m_pcDHCPCheck})
        pc->m_cTextStyle.m_iSize = 1000;
}

// This and the other pane editors, down to vBuildKVXSourceEditor, all use the same panes mask. The
// mask therefore cannot tell one editor's controls from another's, and none of these builders
// decides which editor is on show.
void CHB6ControlPanel::vBuildPresetEditor()
{
    const uint64_t PAN = ulViewMask({VIEW_PANES});
    m_pcPresetColourButton = pcSwatch(PAN);
    // The bare 12 and 13 stand in the lMthd place, so they are parameter numbers like the
    // HB6_PARAM names and not sizes. The same holds for the bare numbers given to the lists of the
    // other editors.
    m_pcPresetTargetList = pcList<CDevicePresetListControl>(12, 150, 150, 0, PAN);
    m_pcAvailablePresetList = pcList<CDevicePresetListControl>(13, 150, 350, 0, PAN);
    m_pcAddPresetButton = pcArrow(HB6_PARAM_ADD_PRESET_TARGET, true, PAN);
    m_pcRemovePresetButton = pcArrow(HB6_PARAM_REMOVE_PRESET_TARGET, false, PAN);
}

void CHB6ControlPanel::vBuildGainEditor()
{
    const uint64_t PAN = ulViewMask({VIEW_PANES});
    m_pcGainTargetList = pcList<CDeviceGainListControl>(16, 150, 100, 1, PAN);
    m_pcGainTree = pcList<CDeviceGainTreeviewControl>(17, 150, 290, 14, PAN);
    m_pcAddGainButton = pcArrow(HB6_PARAM_ADD_GAIN_TARGET, true, PAN);
    m_pcRemoveGainButton = pcArrow(HB6_PARAM_REMOVE_GAIN_TARGET, false, PAN);
    m_pcGainColourButton = pcSwatch(PAN);
    m_pcGainMinText = pcText(HB6_PARAM_GAIN_MIN, 50, 15, 0x441401, -3000, 1500, PAN);
    m_pcGainMaxText = pcText(HB6_PARAM_GAIN_MAX, 50, 15, 0x441401, -3000, 1500, PAN);
    m_pcGainStepCombo = pcCombo(HB6_PARAM_GAIN_STEP, 50, 15, PAN);
    // The item value is the step itself and not its row, so picking "0.2dB" yields 20.
    for (const SHB6Region& s : s_asHB6GainSteps)
        m_pcGainStepCombo->vAddItem(CXPString(s.pszText), s.lValue);
    m_pcGainOffsetText = pcText(HB6_PARAM_GAIN_DISPLAY_OFFSET, 50, 15, 0x441401, -3000, 3000, PAN);
    m_pcGainPercentageCheck =
        pcCheck(HB6_PARAM_GAIN_AS_PERCENTAGE, "Display As Percentage", 200, 15, 0x440000, PAN);
    m_pcGainMinMutesCheck = pcCheck(HB6_PARAM_GAIN_MIN_MUTES, "Minimum Value Mutes", 200, 15, 0x440000, PAN);
}

void CHB6ControlPanel::vBuildRoutingEditor()
{
    const uint64_t PAN = ulViewMask({VIEW_PANES});
    m_pcRoutingColourButton = pcSwatch(PAN);
    // Built by hand because this constructor takes one argument more than pcList passes; the
    // selection colour has to follow separately.
    m_pcRoutingTargetList =
        pcAddControl(new CDeviceMuteListControl(this, cHB6Size(150, 100), cRef(22), 1, 0), PAN);
    m_pcRoutingTargetList->vSetSelectionColour(ulGetAccentColour());
    m_pcMuteTree = pcList<CDeviceMuteTreeviewControl>(23, 150, 350, 0, PAN);
    m_pcAddRoutingButton = pcArrow(HB6_PARAM_ADD_ROUTING_TARGET, true, PAN);
    m_pcRemoveRoutingButton = pcArrow(HB6_PARAM_REMOVE_ROUTING_TARGET, false, PAN);
}

void CHB6ControlPanel::vBuildSourceEditor()
{
    const uint64_t PAN = ulViewMask({VIEW_PANES});
    m_pcSourceColourButton = pcSwatch(PAN);
    m_pcOutputTargetList = pcList<CDeviceGainListControl>(36, 150, 100, 0, PAN);
    m_pcAvailableOutputList = pcList<CDeviceGainListControl>(37, 150, 100, 0, PAN);
    // The output lists use text arrows, with "<<" for adding and ">>" for removing. The state
    // sources further down use the picture arrows of pcArrow.
    m_pcAddOutputButton = pcButton(HB6_PARAM_ADD_SOURCE_OUTPUT, "<<", 40, 20, 10, PAN);
    m_pcRemoveOutputButton = pcButton(HB6_PARAM_REMOVE_SOURCE_OUTPUT, ">>", 40, 20, 10, PAN);
    m_pcSourceStateList = pcList<CSourceSelectListControl>(HB6_PARAM_SELECTED_SOURCE_STATE, 150, 75, 0, PAN);
    m_pcAddStateButton = pcButton(HB6_PARAM_ADD_SOURCE_STATE, "+", 40, 20, 10, PAN);
    m_pcRemoveStateButton = pcButton(HB6_PARAM_REMOVE_SOURCE_STATE, "-", 40, 20, 10, PAN);
    m_pcStateSourceList = pcList<CDeviceGainListControl>(40, 150, 80, 0, PAN);
    m_pcAvailableSourceList = pcList<CDeviceGainListControl>(41, 150, 250, 0, PAN);
    m_pcAddStateSourceButton = pcArrow(HB6_PARAM_ADD_STATE_SOURCE, true, PAN);
    m_pcRemoveStateSourceButton = pcArrow(HB6_PARAM_REMOVE_STATE_SOURCE, false, PAN);
}

void CHB6ControlPanel::vBuildGFEditor()
{
    const uint64_t PAN = ulViewMask({VIEW_PANES});
    m_pcGFColourButton = pcSwatch(PAN);
    m_pcGFStateList = pcList<CGFSeriesSourceSelectListControl>(HB6_PARAM_SELECTED_GF_STATE, 150, 75, 0, PAN);
    m_pcAddGFStateButton = pcButton(HB6_PARAM_ADD_GF_STATE, "+", 40, 20, 10, PAN);
    m_pcRemoveGFStateButton = pcButton(HB6_PARAM_REMOVE_GF_STATE, "-", 40, 20, 10, PAN);
    m_pcGFStateSourceList = pcList<CGFSeriesSourcesEnabledListControl>(134, 150, 80, 0, PAN);
    m_pcGFChannelTree = pcList<CGFSeriesDSPChannelListControl>(HB6_PARAM_GF_CHANNEL_TREE, 150, 250, 0, PAN);
    m_pcAddGFSourceButton = pcArrow(HB6_PARAM_ADD_GF_STATE_SOURCE, true, PAN);
    m_pcRemoveGFSourceButton = pcArrow(HB6_PARAM_REMOVE_GF_STATE_SOURCE, false, PAN);
    // Neither combo gets items here, because what they offer depends on the selected tree row.
    // m_cGFChooser fills them later.
    m_pcGFSourceTypeCombo = pcCombo(HB6_PARAM_GF_SOURCE_TYPE, 50, 15, PAN);
    m_pcGFSourceChannelCombo = pcCombo(HB6_PARAM_GF_SOURCE_CHANNEL, 50, 15, PAN);
    m_pcGFSourceTypeCombo->m_nFontSize = 8;
    m_pcGFSourceChannelCombo->m_nFontSize = 8;
    // Must follow the creation of all three controls. The chooser keeps the pointers it is given,
    // and with a null one its fill methods would return without filling anything.
    m_cGFChooser.vAttach(m_pcGFChannelTree, m_pcGFSourceTypeCombo, m_pcGFSourceChannelCombo);
}

void CHB6ControlPanel::vBuildIPEditor()
{
    const uint64_t PAN = ulViewMask({VIEW_PANES});
    m_pcIPCommandColourButton = pcSwatch(PAN);
    // Every button has the same set of parameters, told apart only by lEx1, which is the loop
    // index. The third button's port is HB6_PARAM_IP_BUTTON_PORT with lEx1 2.
    for (int32_t b = 0; b < IP_BUTTONS; ++b)
    {
        const size_t i = static_cast<size_t>(b);
        m_pcIPButtonDataText[i] = pcText(HB6_PARAM_IP_BUTTON_DATA, 50, 15, 0x460000, 0, 0, PAN, b);
        m_pcIPButtonEnableCheck[i] =
            pcCheck(HB6_PARAM_IP_BUTTON_ENABLED, "Enable", 150, 15, 0x440000, PAN, b);
        m_pcIPButtonFormatCombo[i] = pcCombo(HB6_PARAM_IP_BUTTON_FORMAT, 50, 15, PAN, b);
        // The second argument is the item's value, 0 for Hex and 1 for ASCII. The protocol combo
        // below works alike, with 0 for UDP and 1 for TCP.
        m_pcIPButtonFormatCombo[i]->vAddItem(CXPString("Hex"), 0);
        m_pcIPButtonFormatCombo[i]->vAddItem(CXPString("ASCII"), 1);
        m_pcIPButtonProtocolCombo[i] = pcCombo(HB6_PARAM_IP_BUTTON_PROTOCOL, 50, 15, PAN, b);
        m_pcIPButtonProtocolCombo[i]->vAddItem(CXPString("UDP"), 0);
        m_pcIPButtonProtocolCombo[i]->vAddItem(CXPString("TCP"), 1);
        m_pcIPButtonAddressText[i] = pcText(HB6_PARAM_IP_BUTTON_ADDRESS, 80, 15, 0x460000, 0, 0, PAN, b);
        // Covers the 16-bit port range without 0, which is reserved in both UDP and TCP.
        m_pcIPButtonPortText[i] = pcText(HB6_PARAM_IP_BUTTON_PORT, 50, 15, 0x460000, 1, 65535, PAN, b);
        m_pcIPButtonLabelText[i] = pcText(HB6_PARAM_IP_BUTTON_LABEL, 50, 15, 0x460000, 0, 0, PAN, b);
    }
}

// Differs from vBuildGainEditor in having no entries for a minimum and maximum and no tree to pick
// targets from. Its one target list is therefore worked with "+" and "-" buttons in place of
// arrows.
void CHB6ControlPanel::vBuildKVXGainEditor()
{
    const uint64_t PAN = ulViewMask({VIEW_PANES});
    m_pcKVXGainColourButton = pcSwatch(PAN);
    m_pcKVXGainOffsetText = pcText(HB6_PARAM_KVX_GAIN_DISPLAY_OFFSET, 50, 15, 0x441401, -3000, 3000, PAN);
    m_pcKVXGainPercentageCheck =
        pcCheck(HB6_PARAM_KVX_GAIN_AS_PERCENTAGE, "Display As Percentage", 200, 15, 0x440000, PAN);
    m_pcKVXGainMinMutesCheck =
        pcCheck(HB6_PARAM_KVX_GAIN_MIN_MUTES, "Minimum Value Mutes", 200, 15, 0x440000, PAN);
    m_pcKVXSubzoneCheck = pcCheck(HB6_PARAM_KVX_GAIN_SUBZONE, "Subzone", 200, 15, 0x440000, PAN);
    m_pcKVXGainStepCombo = pcCombo(HB6_PARAM_KVX_GAIN_STEP, 50, 15, PAN);
    for (const SHB6Region& s : s_asHB6GainSteps)
        m_pcKVXGainStepCombo->vAddItem(CXPString(s.pszText), s.lValue);
    // Four channel boxes a row, one per amplifier channel.
    m_pcKVXGainTargetList = pcAddControl(
        new CKVXGainInfoListControl(this, cHB6Size(300, 250), cRef(HB6_PARAM_KVX_GAIN_TARGET_TEXT), 4, 0),
        PAN);
    m_pcKVXGainTargetList->vSetSelectionColour(ulGetAccentColour());
    m_pcAddKVXGainTargetButton = pcButton(HB6_PARAM_ADD_KVX_GAIN_TARGET, "+", 20, 20, 10, PAN);
    m_pcRemoveKVXGainTargetButton = pcButton(HB6_PARAM_REMOVE_KVX_GAIN_TARGET, "-", 20, 20, 10, PAN);
}

void CHB6ControlPanel::vBuildKVXSourceEditor()
{
    const uint64_t PAN = ulViewMask({VIEW_PANES});
    m_pcKVXSourceColourButton = pcSwatch(PAN);
    m_pcKVXStateList = pcAddControl(
        new CKVXSourceSelectListControl(this, cHB6Size(150, 75), cRef(HB6_PARAM_SELECTED_KVX_STATE), 0), PAN);
    // Set by hand because this list does not come from pcList; without it the selection would not
    // get the model's accent colour here.
    m_pcKVXStateList->vSetSelectionColour(ulGetAccentColour());
    m_pcAddKVXStateButton = pcButton(HB6_PARAM_ADD_KVX_STATE, "+", 40, 20, 10, PAN);
    m_pcRemoveKVXStateButton = pcButton(HB6_PARAM_REMOVE_KVX_STATE, "-", 40, 20, 10, PAN);
    m_pcKVXChannelTargetList =
        pcAddControl(new CKVXChannelSourceDataListControl(this, cHB6Size(300, 250),
                                                          cRef(HB6_PARAM_KVX_SOURCE_TARGET_TEXT), 4, 0),
                     PAN);
    m_pcKVXChannelTargetList->vSetSelectionColour(ulGetAccentColour());
    m_pcAddKVXChannelTargetButton = pcButton(HB6_PARAM_ADD_KVX_CHANNEL_TARGET, "+", 40, 20, 10, PAN);
    m_pcRemoveKVXChannelTargetButton = pcButton(HB6_PARAM_REMOVE_KVX_CHANNEL_TARGET, "-", 40, 20, 10, PAN);
}

// These lists are separate objects from those of the preset editor, with parameters 78 and 79
// against 12 and 13, and they show only in the timed presets view.
void CHB6ControlPanel::vBuildTimedPresetView()
{
    const uint64_t TIM = ulViewMask({VIEW_TIMED_PRESETS});
    m_pcTimedPresetList =
        pcList<CHB6TimedPresetListControl>(HB6_PARAM_SELECTED_TIMED_PRESET, 300, 150, 0, TIM);
    m_pcTimedPresetTargetList = pcList<CDevicePresetListControl>(78, 150, 150, 0, TIM);
    m_pcTimedPresetAvailableList = pcList<CDevicePresetListControl>(79, 150, 350, 0, TIM);
    m_pcAddTimedPresetTargetButton = pcArrow(HB6_PARAM_ADD_TIMED_PRESET_TARGET, true, TIM);
    m_pcRemoveTimedPresetTargetButton = pcArrow(HB6_PARAM_REMOVE_TIMED_PRESET_TARGET, false, TIM);
    // The limits of 23 and 59 make this a time on the 24-hour clock.
    m_pcTimedPresetHourText = pcText(HB6_PARAM_TIMED_PRESET_HOUR, 25, 15, 0x460000, 0, 23, TIM);
    m_pcTimedPresetMinuteText = pcText(HB6_PARAM_TIMED_PRESET_MINUTE, 25, 15, 0x460000, 0, 59, TIM);
    // Here each weekday has a parameter number of its own, unlike the IP buttons, which share one
    // and differ in lEx1. Day index 3 uses HB6_PARAM_TIMED_PRESET_DAY + 3, so WEEKDAYS consecutive
    // numbers must stay reserved from that constant on.
    for (int32_t d = 0; d < WEEKDAYS; ++d)
        m_pcTimedPresetDayCheck[static_cast<size_t>(d)] =
            pcCheck(HB6_PARAM_TIMED_PRESET_DAY + d, "", 15, 15, 0x440000, TIM);
}

// ---------------------------------------------------------------- colours, title, mouse

uint32_t CHB6ControlPanel::ulGetAccentColour()
{
    // The factory helpers call this while the constructor is still running, so it may rely on
    // m_pcDevice but not on any control. The OKT test comes first and wins over the model code.
    if (m_pcDevice->bIsOKTDevice())
        return 0xFF811B50;
    if (m_pcDevice->m_ulModelId == 406)
        return 0xFF93ADB2;
    return 0xFF009CBE;
}

uint32_t CHB6ControlPanel::ulGetBackgroundColour()
{
    // On OKT devices this is the same value as the accent colour, so a change to one of them
    // separates the two.
    if (m_pcDevice->bIsOKTDevice())
        return 0xFF811B50;
    if (m_pcDevice->m_ulModelId == 406)
        return 0xFF202020;
    return 0xFF606060;
}

uint32_t CHB6ControlPanel::ulGetHighlightColour()
{
    // The KVX remote (of no brand of the shared rule) has its own.
    if (m_pcDevice->m_ulModelId == 406)
        return 0xFF93ADB2;
    // Every model code but 406 gets here, OKT devices included.
    return CPanelHeader::ulBrandHighlightColour(*m_pcDevice);
}

CXPString CHB6ControlPanel::strGetTitle()
{
    // For code 406 and a device named Bar, the title is "KVX Touch Remote - Bar".
    return CPanelHeader::strTitle(CPanelHeader::pszTitlePrefix(s_asHB6Titles, m_pcDevice->m_ulModelId),
                                  *m_pcDevice);
}

// The device hears of a right press anywhere the panel receives it, whether or not a control has
// also handled it. Other mouse events go to the base class alone.
void CHB6ControlPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    CBaseControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    // After any control under the pointer has had the press.
    if (nType == MOUSE_RIGHT_DOWN)
        m_pcDevice->vOnPanelRightClick();
}

void CHB6ControlPanel::vSetColour(uint32_t ulColour)
{
    // The pane is asked first, so if both flags were set only the pane would take the colour. With
    // neither set, the colour is dropped.
    if (m_pcDevice->m_bPaneColourPending)
        m_pcDevice->vSetSelectedPaneColour(ulColour);
    else if (m_pcDevice->m_bBezelColourPending)
        m_pcDevice->vSetBezelColour(ulColour);
    // Both flags are cleared whichever branch ran, so one request is answered once and a later
    // colour without a new request changes nothing.
    m_pcDevice->m_bPaneColourPending = false;
    m_pcDevice->m_bBezelColourPending = false;
}

CXPPoint CHB6ControlPanel::cGetAddPaneMenuPoint() const
{
    if (!m_pcAddPaneButton)
        return CXPPoint{};
    // The lower left corner of the add button, so a menu opened at this point hangs below it. The
    // rectangle gets its place from the layout, so the point is meaningful only after that has
    // run.
    return CXPPoint{m_pcAddPaneButton->m_cRect.left, m_pcAddPaneButton->m_cRect.bottom};
}
