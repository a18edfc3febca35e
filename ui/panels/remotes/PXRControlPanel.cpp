/*
 * Builds the panel of a button remote and answers the small questions asked of it. The constructor
 * takes a share in the common images, sets the sizes and lets vBuildControls create the controls,
 * from the header down to the network settings. Local helpers there tie a control to a parameter
 * of the device by reference, so the controls work on the remote through those references and not
 * through copies held here. The later methods give scale, highlight colour and title, or pass a
 * request on to the page list or the device.
 */
#include "ui/panels/remotes/PXRControlPanel.h"

// Construction, the shared images, colours, title, scale, mouse and the page list's questions.

#include "core/Core.h"
#include "devices/remotes/PXRDevice.h"
#include "devices/remotes/PXRParameterTable.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/XPImage.h"
#include "ui/panels/common/PanelControlKit.h"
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
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/PXRPageListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TextControl.h"

#include <cmath>
#include <mutex>

namespace
{
// The images every button remote panel shares. Loaded by the first panel, freed by the last.
enum EPXRImage : size_t
{
    PXR_IMG_LOGO,
    PXR_IMG_WARNING,
    PXR_IMG_ADD,
    PXR_IMG_REMOVE,
    // Must stay last, as its value is the number of images and sizes the name table.
    PXR_IMG_COUNT
};

// Indexed by EPXRImage, so both must keep the same order. A name too many fails to compile, but a
// missing one would leave a null pointer at the end of the table.
constexpr const char* s_apszPXRImageNames[PXR_IMG_COUNT] = {
    "QVLLogosOriginforDarkBkgdRGB",
    "WarningIconSVG",
    "PXRButtonsAddSVG",
    "PXRButtonsRemoveSVG",
};

// Main thread only, as panels are built and deleted there.
CSharedImageCache s_cPXRImages(s_apszPXRImageNames, PXR_IMG_COUNT);

// The gain step's choices (dB x 100).
constexpr struct
{
    // The text is what the user sees and lValue what goes with it: "0.5dB" stands for 50.
    const char* pszText;
    int32_t lValue;
} s_aPXRGainSteps[] = {{"0.1dB", 10}, {"0.2dB", 20}, {"0.5dB", 50}, {"1.0dB", 100}};
} // namespace

CXPImage* CPXRControlPanel::pcGetSharedImage(size_t n)
{
    return s_cPXRImages.pcImage(n);
}

int32_t CPXRControlPanel::nGetSharedImageUsers()
{
    return s_cPXRImages.nGetUserCount();
}

CPXRControlPanel::CPXRControlPanel(CPXRDevice* pcDevice, CCore* pcCore)
    : CFamilyDevicePanel(pcCore, {0}, 0), m_pcDevice(pcDevice), m_cImageShare(s_cPXRImages)
{
    // The four sizes start out equal, so the panel opens at its design size, which is also its
    // smallest.
    m_cMinSize = CXPPoint{iScale(840), iScale(700)};
    m_cDesignSize = m_cMinSize;
    m_cViewSize = m_cMinSize;
    m_cRequestedSize = m_cMinSize;
    m_cTextStyle.vSet("Oxygen", CXPColour(0xFFFFFFFF), 8.0f);
    // Relies on the image share taken in the initialiser list, since the controls are given the
    // shared images as they are made.
    vBuildControls();
    // Has to follow vBuildControls: the list and the two combos passed here don't exist before it.
    m_cGFChooser.vAttach(m_pcGFDSPChannelList, m_pcGFSourceTypeCombo, m_pcGFSourceChannelCombo);
}

CPXRControlPanel::~CPXRControlPanel()
{
    // The controls go before the image share, so no control outlives its image.
    vDeleteControls();
}

void CPXRControlPanel::vBuildControls()
{
    const int32_t lDevice = static_cast<int32_t>(m_pcDevice->m_ulDeviceId);
    // The panel has the single view 0, and all controls built below are given its mask.
    const uint64_t V = ulViewMask({0});
    const auto cRef = [lDevice](int32_t lMthd) { return CPanelControlKit::cRefOnDevice(lDevice, 0, lMthd); };
    const auto cSize = [](int32_t w, int32_t h) { return CPanelControlKit::cSize(w, h); };
    CXPImage* pcAdd = pcGetSharedImage(PXR_IMG_ADD);
    CXPImage* pcRemove = pcGetSharedImage(PXR_IMG_REMOVE);

    // The helpers capture locals by reference, so they must not be kept beyond this method. They
    // return the control in its own type, which lets the caller store it and set more on it.
    const auto pcCaptioned =
        [&](int32_t lMthd, const char* pszCaption, int32_t w, int32_t h, int32_t nFont, uint32_t ulStyle = 0)
    {
        auto* pc = pcAddControl(
            new CButtonControl(this, cSize(w, h), cRef(lMthd), nullptr, nullptr, ACCENT_COLOUR, ulStyle), V);
        pc->m_strCaption = CXPString(pszCaption);
        pc->m_iFontSize = nFont;
        return pc;
    };
    // The arrow buttons take their image's size and show it pressed or not.
    const auto pcArrow = [&](int32_t lMthd, CXPImage* pcImage)
    {
        // An image that couldn't be had gives a null pointer; the button then gets 60 by 24
        // instead of no size, so it can still be found and pressed.
        const int32_t w = pcImage ? pcImage->nGetWidth() : 60, h = pcImage ? pcImage->nGetHeight() : 24;
        return pcAddControl(
            new CButtonControl(this, CXPRect{0, 0, w, h}, cRef(lMthd), pcImage, pcImage, ACCENT_COLOUR, 0),
            V);
    };
    const auto pcText = [&](int32_t lMthd, int32_t w, int32_t h, uint32_t ulStyle, int32_t lMin, int32_t lMax,
                            int32_t iTextSize = 0)
    {
        // A text size of 0 means that the control keeps the size it was built with. Most texts
        // below rely on this; the status and name texts pass 18 and 14.
        auto* pc =
            pcAddControl(new CTextControl(this, cSize(w, h), cRef(lMthd), lMin, lMax, nullptr, ulStyle), V);
        // The style keeps hundredths of a point; the sizes here are whole points.
        if (iTextSize)
            pc->m_cTextStyle.m_iSize = CXPTextStyle::iSizeFromPoints(static_cast<float>(iTextSize));
        return pc;
    };
    const auto pcCheck = [&](int32_t lMthd, const char* pszCaption, int32_t w, int32_t h, uint32_t ulStyle)
    {
        return pcAddControl(
            new CCheckBoxControl(this, CXPString(pszCaption), cRef(lMthd), cSize(w, h), ulStyle), V);
    };
    const auto pcCombo = [&](int32_t lMthd, int32_t nFont)
    {
        // Combos start without items: whoever creates one has to fill it or hand it to something
        // that does.
        auto* pc = pcAddControl(new CComboBoxControl(this, cSize(50, 15), cRef(lMthd), ACCENT_COLOUR, 4), V);
        pc->m_nFontSize = nFont;
        return pc;
    };
    // Takes a list fresh from new and returns it after adding it to the panel, so a single helper
    // serves all the list classes below.
    const auto pcList = [&](auto* pc)
    {
        pc->vSetSelectionColour(ACCENT_COLOUR);
        return pcAddControl(pc, V);
    };

    // 1-7: the header.
    m_pcIdentifyButton = pcCaptioned(PXR_PARAM_FLASH_ID, "ID", 50, 23, 9, 2);
    m_pcStatusText = pcText(PXR_PARAM_ONLINE_STATE, 100, 25, 0x80004, 0, 0, 18);
    m_pcLogoImage =
        pcAddControl(new CImageControl(this, CXPRect{}, CPanelControlKit::cRefOnDevice(lDevice, 500, 0),
                                       pcGetSharedImage(PXR_IMG_LOGO), 0),
                     V);
    // The logo's reference is {device, 0, 500, ...}: on no channel.
    {
        // The reference is copied, changed and set again as a whole; the channel of the copy alone
        // would not reach the control.
        ParamRef r = m_pcLogoImage->cGetParamRef();
        r.ulChIdx = 0;
        m_pcLogoImage->vSetParamRef(r);
    }
    m_pcNameText = pcText(PXR_PARAM_DEVICE_NAME, 500, 25, 0x440000, 0, 0, 14);
    m_pcUpgradeFirmwareButton = pcCaptioned(PXR_PARAM_UPGRADE_FIRMWARE, "Upgrade Firmware", 120, 20, 8);
    m_pcLockButton = pcCaptioned(PXR_PARAM_LOCK, "Lock Device", 120, 20, 8);
    m_pcSetBitmapButton = pcCaptioned(PXR_PARAM_SET_BITMAP, "Set Bitmap", 120, 20, 8);
    // 8-12: the pages and the display timeouts.
    m_pcAddPageButton = pcCaptioned(PXR_PARAM_ADD_PAGE, "+", 20, 20, 10);
    m_pcRemovePageButton = pcCaptioned(PXR_PARAM_DELETE_PAGE, "-", 20, 20, 10);
    m_pcPageList = pcList(new CPXRPageListControl(this, cSize(300, 350), cRef(PXR_PARAM_SELECTED_PAGE), 0));
    // The two timeouts differ in their lower bound: the screensaver's starts at 0, the display's
    // at 1. Both end at 120.
    m_pcScreensaverTimeoutText = pcText(PXR_PARAM_SCREENSAVER_TIMEOUT, 50, 15, 0x441000, 0, 120);
    m_pcDisplayOffTimeoutText = pcText(PXR_PARAM_DISPLAY_OFF_TIMEOUT, 50, 15, 0x441000, 1, 120);
    // 13-16: the preset-recall editor. Its two lists keep their own selection.
    m_pcPresetTargetList = pcList(new CDevicePresetListControl(this, cSize(150, 150), cRef(12), 0));
    m_pcDevicePresetList = pcList(new CDevicePresetListControl(this, cSize(150, 350), cRef(13), 0));
    m_pcAddPresetButton = pcArrow(PXR_PARAM_ADD_PRESET_TARGET, pcAdd);
    m_pcRemovePresetButton = pcArrow(PXR_PARAM_REMOVE_PRESET_TARGET, pcRemove);
    // 17-26: the gain-change editor.
    m_pcGainTargetList = pcList(new CDeviceGainListControl(this, cSize(150, 100), cRef(GAIN_TARGET_LIST),
                                                           CDeviceGainListControl::STYLE_REORDER));
    m_pcDeviceGainTree = pcList(new CDeviceGainTreeviewControl(this, cSize(150, 290), cRef(17), 14));
    m_pcAddGainButton = pcArrow(PXR_PARAM_ADD_GAIN_TARGET, pcAdd);
    m_pcRemoveGainButton = pcArrow(PXR_PARAM_REMOVE_GAIN_TARGET, pcRemove);
    // The bounds are in the unit of the gain steps, dB x 100: -3000 to 1500 is -30 dB to +15 dB.
    // The display offset below may go up to +30 dB.
    m_pcMinGainText = pcText(PXR_PARAM_GAIN_MIN, 50, 15, 0x441401, -3000, 1500);
    m_pcMaxGainText = pcText(PXR_PARAM_GAIN_MAX, 50, 15, 0x441401, -3000, 1500);
    m_pcGainIncrementCombo = pcCombo(PXR_PARAM_GAIN_STEP, 9);
    // Text and value are added together from the table, so another step needs just another table
    // row.
    for (const auto& s : s_aPXRGainSteps)
        m_pcGainIncrementCombo->vAddItem(CXPString(s.pszText), s.lValue);
    m_pcDisplayOffsetText = pcText(PXR_PARAM_GAIN_DISPLAY_OFFSET, 50, 15, 0x441401, -3000, 3000);
    m_pcDisplayAsPercentageCheck =
        pcCheck(PXR_PARAM_GAIN_AS_PERCENTAGE, "Display As Percentage", 200, 15, 0x440000);
    m_pcMinimumValueMutesCheck = pcCheck(PXR_PARAM_GAIN_MIN_MUTES, "Minimum Value Mutes", 200, 15, 0x440000);
    // 27-30: the routing-change editor. The item's mutes show their states in boxes.
    m_pcRoutingTargetList = pcList(new CDeviceMuteListControl(this, cSize(150, 100), cRef(22), 1, 0));
    m_pcDeviceMuteTree = pcList(new CDeviceMuteTreeviewControl(this, cSize(150, 350), cRef(23), 0));
    m_pcAddRoutingButton = pcArrow(PXR_PARAM_ADD_ROUTING_TARGET, pcAdd);
    m_pcRemoveRoutingButton = pcArrow(PXR_PARAM_REMOVE_ROUTING_TARGET, pcRemove);
    // 31-41: the source-select editor.
    m_pcSourceOutputList = pcList(new CDeviceGainListControl(this, cSize(150, 100), cRef(36), 0));
    m_pcDeviceOutputList = pcList(new CDeviceGainListControl(this, cSize(150, 100), cRef(37), 0));
    m_pcAddSourceOutputButton = pcCaptioned(PXR_PARAM_ADD_SOURCE_OUTPUT, "<<", 40, 20, 10);
    m_pcRemoveSourceOutputButton = pcCaptioned(PXR_PARAM_REMOVE_SOURCE_OUTPUT, ">>", 40, 20, 10);
    // Tied to the selected-state parameter itself, so the row chosen here is the state selected at
    // the remote. The GF state list below works the same way with its own parameter.
    m_pcSourceStateList =
        pcList(new CSourceSelectListControl(this, cSize(150, 75), cRef(PXR_PARAM_SELECTED_SOURCE_STATE), 0));
    m_pcAddSourceStateButton = pcCaptioned(PXR_PARAM_ADD_SOURCE_STATE, "+", 40, 20, 10);
    m_pcRemoveSourceStateButton = pcCaptioned(PXR_PARAM_REMOVE_SOURCE_STATE, "-", 40, 20, 10);
    m_pcStateSourceList = pcList(new CDeviceGainListControl(this, cSize(150, 80), cRef(40), 0));
    m_pcDeviceSourceList = pcList(new CDeviceGainListControl(this, cSize(150, 250), cRef(41), 0));
    m_pcAddStateSourceButton = pcArrow(PXR_PARAM_ADD_STATE_SOURCE, pcAdd);
    m_pcRemoveStateSourceButton = pcArrow(PXR_PARAM_REMOVE_STATE_SOURCE, pcRemove);
    // 42-50: the GF-series source-select editor.
    m_pcGFSourceStateList = pcList(
        new CGFSeriesSourceSelectListControl(this, cSize(150, 75), cRef(PXR_PARAM_SELECTED_GF_STATE), 0));
    m_pcAddGFStateButton = pcCaptioned(PXR_PARAM_ADD_GF_STATE, "+", 40, 20, 10);
    m_pcRemoveGFStateButton = pcCaptioned(PXR_PARAM_REMOVE_GF_STATE, "-", 40, 20, 10);
    m_pcGFSourcesEnabledList =
        pcList(new CGFSeriesSourcesEnabledListControl(this, cSize(150, 80), cRef(63), 0));
    // Kept with the two combos below as one group: the constructor attaches all three to
    // m_cGFChooser.
    m_pcGFDSPChannelList =
        pcList(new CGFSeriesDSPChannelListControl(this, cSize(150, 250), cRef(PXR_PARAM_GF_SOURCE_TYPES), 0));
    m_pcAddGFSourceButton = pcArrow(PXR_PARAM_ADD_GF_STATE_SOURCE, pcAdd);
    m_pcRemoveGFSourceButton = pcArrow(PXR_PARAM_REMOVE_GF_STATE_SOURCE, pcRemove);
    // Neither GF combo gets items here, unlike the gain step combo, whose choices are fixed.
    m_pcGFSourceTypeCombo = pcCombo(PXR_PARAM_GF_SOURCE_TYPE, 8);
    m_pcGFSourceChannelCombo = pcCombo(PXR_PARAM_GF_SOURCE_CHANNEL, 8);
    // 51-55: the network settings.
    m_pcAdvancedButton = pcCaptioned(PXR_PARAM_NETWORK_EDITOR, "Advanced", 50, 15, 8);
    // The pointers are passed by value, so both buttons must have been created by now; the
    // firmware button comes from the header part above.
    vAddCommandButtons({m_pcAdvancedButton, m_pcUpgradeFirmwareButton});
    // The caption is empty and the box just 10 by 10, so any label for it has to come from
    // elsewhere on the panel.
    m_pcDHCPCheck = pcCheck(PXR_PARAM_DHCP, "", 10, 10, 0x40001);
    m_pcDHCPCheck->m_cTextStyle.m_iSize = CXPTextStyle::iSizeFromPoints(10.0f);
    m_pcIPAddressText = pcText(PXR_PARAM_IP_ADDRESS, 100, 15, 0x440000, 0, 0);
    // The bounds are 0 to 24 network bits; 24 is the mask 255.255.255.0.
    m_pcSubnetBitsText = pcText(PXR_PARAM_PREFIX_LENGTH, 50, 15, 0x440000, 0, 24);
    m_pcApplyIPButton = pcCaptioned(PXR_PARAM_APPLY_NETWORK, "Apply", 80, 15, 8, 2);
}

// ---------------------------------------------------------------- small operations

float CPXRControlPanel::fGetScaleX(const CXPRect& r) const
{
    // Takes the right edge as the width, which holds for a rectangle starting at 0. The same goes
    // for the bottom edge in fGetScaleY.
    return static_cast<float>(r.right) / DESIGN_WIDTH;
}

float CPXRControlPanel::fGetScaleY(const CXPRect& r) const
{
    return static_cast<float>(r.bottom) / DESIGN_HEIGHT;
}

float CPXRControlPanel::fGetScale()
{
    const CXPRect r{0, 0, m_cViewSize.x, m_cViewSize.y};
    // The smaller factor wins so that the whole layout fits: with 1.5 across and 1.2 down the
    // scale is 1.2.
    const float sx = fGetScaleX(r), sy = fGetScaleY(r);
    // std::min returns its first argument when a comparison with NaN fails, so a NaN in sx would
    // come through as the result. A NaN in sy needs no test, as sx is then returned anyway.
    if (std::isnan(sx))
        return sy;
    return std::min(sx, sy);
}

uint32_t CPXRControlPanel::ulGetHighlightColour()
{
    // The tests run in order and the first match decides. A device of none of these kinds gets
    // opaque white.
    if (m_pcDevice->bIsQVLDevice() || m_pcDevice->bIsLXMDevice())
        return 0xFF009CBE;
    if (m_pcDevice->bIsOKTDevice())
        return 0xFFC12978;
    if (m_pcDevice->bIsWENDevice())
        return 0xFF8BA18B;
    return 0xFFFFFFFF;
}

CXPString CPXRControlPanel::strGetTitle()
{
    // The product prefix goes to the one model matched here; other models pass an empty prefix,
    // and the rest of the title is made from the device.
    return CPanelHeader::strTitle(m_pcDevice->m_ulModelId == CPXRDevice::MODEL ? "QVL Audio HB5 - " : "",
                                  *m_pcDevice);
}

void CPXRControlPanel::vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved,
                                std::vector<CXPRect>& vecDirty, int32_t nWheel)
{
    // The controls get the event first. The device is then told of a right press wherever it
    // falls, even over a control.
    CBaseControlPanel::vOnMouse(nType, cPoint, nReserved, vecDirty, nWheel);
    if (nType == MOUSE_RIGHT_DOWN)
        m_pcDevice->vOnPanelRightClick();
}

// The view number is ignored, as there is one view; the call serves to refresh the controls. The
// lambda holds a bare this, so the panel must still exist when it runs.
void CPXRControlPanel::vSetView(int32_t)
{
    // Run on the main thread; the editors read the remote's pages under the locks the replies hold
    // (vUpdateControls).
    vCallOnMainThread([this]() { vUpdateControls(); });
}

void CPXRControlPanel::vRelayout()
{
    // Resizes to the size the panel already has, so the layout is worked out again without
    // changing the view.
    vResize(CXPRect{0, 0, m_cViewSize.x, m_cViewSize.y});
}

void CPXRControlPanel::vBeginRenamePage()
{
    // The list finds the page to rename by itself; without a list the request is dropped.
    if (m_pcPageList)
        m_pcPageList->vBeginRename();
}

CXPPoint CPXRControlPanel::cGetAddPaneMenuPoint() const
{
    // The lower left corner of the "+" button, so a menu placed there hangs below it. The
    // rectangle is read at the call and so follows the latest layout.
    const CXPRect& r = m_pcAddPageButton->m_cRect;
    return CXPPoint{r.left, r.bottom};
}

bool CPXRControlPanel::bPageItemDevicesAvailable(uint32_t ulPage)
{
    // The panel keeps no page data for this: the page number goes to the device unchecked, and its
    // answer is returned as it is.
    return m_pcDevice->bPageItemDevicesAvailable(ulPage);
}
