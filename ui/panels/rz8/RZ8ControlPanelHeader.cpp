/*
 * Creates the shared controls and registers each with a mask of the views that show it, then keeps
 * the selector captions in step with the names read from the core. The build methods store the
 * pointers in members that the drawing code measures later. vBuildSelectors ends by filling in the
 * captions, and vUpdateChannelNames and vUpdateModuleNames repeat that on the main thread with a
 * repaint. Buttons act through a ParamRef, whose method number tells the action and whose extra
 * values tell the channel, module or slot meant.
 */
#include "ui/panels/rz8/RZ8ControlPanel.h"

// The controls every view shares: header and navigation buttons, the panel-wide tools (preset
// name, load progress, measurement and band-curve buttons, library, FIR and EDF buttons, the
// system-group slot buttons), the channel, module and failover selectors, the add-band buttons,
// the logo and the title. Each is built with a size only; the layout places it.

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/XPImage.h"
#include "ui/system/LibraryView.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/EQAddBandButtonControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Callers give unscaled sizes; iScale is applied here, so a value scaled beforehand would be
// scaled twice.
CXPRect cRZ8Size(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

// Fixes the second and third fields at -1 and 0; a reference that needs other values there, such
// as a channel's name, is written out in full.
ParamRef cRZ8DeviceRef(int32_t lDevice, int32_t lMthd, int32_t lEx1 = 0, int32_t lEx2 = 0)
{
    return ParamRef{lDevice, -1, 0, lMthd, lEx1, lEx2};
}

// The captions the selection buttons carry while their channel or module has no name of its own.
std::string strRZ8InputCaption(uint32_t i)
{
    // Letters run from A, so i = 3 gives "Input D"; beyond 25 the character would no longer be a
    // letter.
    return "Input " + std::string(1, char('A' + i));
}

// n counts from 0 and the caption from 1; pszKind brings its own trailing space, so "Module " and
// 0 give "Module 1".
std::string strRZ8NumberedCaption(const char* pszKind, uint32_t n)
{
    return pszKind + std::to_string(n + 1);
}
} // namespace

void CRZ8ControlPanel::vBuildHeader()
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    // Every view but the module channel editor.
    const uint64_t ulAll = ulViewMask({0, 1, 2, 3, 4, 5, 65, 133, 134, 143, 144});
    // Leaves out views 143 and 144, where the Mixer button and the second System button are
    // offered instead.
    const uint64_t ulNav = ulViewMask({0, 1, 2, 3, 4, 5, 65, 133, 134});

    // lMthd is the method the button carries, and for those that open a view it is the view's own
    // number, as 65 for Failover; ulViews separately decides where the button is seen.
    auto pcNav = [&](int32_t lMthd, int32_t w, const char* pchCaption, uint64_t ulViews)
    {
        auto* pc = pcAddControl(
            new CButtonControl(this, cRZ8Size(w, 20), cRZ8DeviceRef(d, lMthd), nullptr, nullptr, ulAccent, 0),
            ulViews);
        pc->m_strCaption = CXPString(pchCaption);
        pc->m_iFontSize = 9;
        return pc;
    };

    m_pcIDButton = pcAddControl(
        new CButtonControl(this, cRZ8Size(75, 23), cRZ8DeviceRef(d, 13), nullptr, nullptr, ulAccent, 0x2),
        ulAll);
    m_pcIDButton->m_strCaption = CXPString("ID");
    m_pcIDButton->m_iFontSize = 9;
    // Also shown in view 44, which ulAll leaves out; the logo and the title are the other two
    // controls here that do so.
    m_pcOnlineStatusText =
        pcAddControl(new CTextControl(this, cRZ8Size(72, 25), cRZ8DeviceRef(d, 90), 0, 0, nullptr, 0x80004),
                     ulAll | ulViewMask({44}));
    // Stored in hundredths, so this is size 18.
    m_pcOnlineStatusText->m_cTextStyle.m_iSize = 1800;
    m_pcInputProcButton = pcNav(1, 74, "Input Proc", ulAll);
    // The drawing code measures this button to place the boxes beneath it, and without it the
    // routing and input views draw nothing.
    m_pcOutputProcButton = pcNav(2, 74, "Output Proc", ulAll);
    m_pcPresetsButton = pcNav(3, 75, "Presets", ulAll);
    m_pcSystemButton = pcAddControl(new CButtonControl(this, cRZ8Size(75, 20), cRZ8DeviceRef(d, 4),
                                                       pcImage(IMG_HOME), pcImage(IMG_HOME), ulAccent, 0xF80),
                                    ulNav);
    m_pcSystemButton->m_strCaption = CXPString("System");
    m_pcSystemButton->m_iFontSize = 9;
    // On the 75 by 20 face these insets leave 20 by 14 for the home image and keep the right-hand
    // 50 free of it.
    m_pcSystemButton->m_iImageInsetLeft = 5;
    m_pcSystemButton->m_iImageInsetTop = 3;
    m_pcSystemButton->m_iImageInsetRight = 50;
    m_pcSystemButton->m_iImageInsetBottom = 3;
    m_pcMixerButton = pcNav(143, 75, "Mixer", ulViewMask({1, 2, 3, 5, 143, 144}));
    m_pcMixerSystemButton = pcNav(144, 75, "System", ulViewMask({1, 2, 3, 143, 144}));
    m_pcModulesButton = pcNav(5, 74, "Modules", ulNav);
    m_pcOutputsButton = pcNav(0, 75, "Outputs", ulNav);
    m_pcFailoverButton = pcNav(65, 74, "Failover", ulNav);
    m_pcMonitorButton = pcNav(133, 74, "Monitor", ulNav);
    // Shown in the input view only: 7 and 6 are the values of m_nChannelSubPage for which that
    // view draws its dynamic-EQ and PEQ pages.
    m_pcDEQButton = pcNav(7, 75, "DEQ", ulViewMask({1}));
    m_pcEQButton = pcNav(6, 75, "EQ", ulViewMask({1}));
}

// Tools tied to one output or slot carry its index in the first extra value, so one method number
// serves the whole row.
void CRZ8ControlPanel::vBuildPanelTools()
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t ulAll = ulViewMask({0, 1, 2, 3, 4, 5, 65, 133, 134, 143, 144});
    const uint64_t ulChannelViews = ulViewMask({1, 2});

    // Takes a complete reference, unlike the navigation helper, because the FIR buttons also have
    // to name their output.
    auto pcButton = [&](const ParamRef& r, int32_t w, int32_t h, const char* pchCaption, uint32_t ulStyle,
                        int32_t nFont, uint64_t ulViews)
    {
        auto* pc = pcAddControl(
            new CButtonControl(this, cRZ8Size(w, h), r, nullptr, nullptr, ulAccent, ulStyle), ulViews);
        pc->m_strCaption = CXPString(pchCaption);
        pc->m_iFontSize = nFont;
        return pc;
    };

    m_pcPresetNameText = pcAddControl(
        new CTextControl(this, cRZ8Size(125, 15), cRZ8DeviceRef(d, 31), 0, 0, nullptr, 0x900004), ulAll);
    m_pcPresetNameText->m_cTextStyle.m_iSize = 900;
    m_pcLoadProgress = pcAddControl(
        new CLoadProgressControl(this, cRZ8Size(80, 15), cRZ8DeviceRef(d, 38), ulAccent, 0), ulAll);
    m_pcLoadProgress->m_strCaption = CXPString(CLoadProgressControl::CAPTION_LOAD);
    m_pcLoadProgress->m_nFontSize = 8;
    m_pcSmaartButton = pcButton(cRZ8DeviceRef(d, 131), 75, 20, "SMAART", 0, 8, ulChannelViews);
    m_pcShowModuleEQButton = pcButton(cRZ8DeviceRef(d, 33), 75, 15, "Show Module EQ", 0, 7, ulChannelViews);
    m_pcLibraryView =
        pcAddControl(new CLibraryView(this, cRZ8Size(100, 15), cRZ8DeviceRef(d, 54), m_pcDevice, 0),
                     ulViewMask({5, 143}), true);
    for (uint32_t o = 0; o < ulNumOutputs(); ++o)
    {
        m_pcFIRConfigButton[o] =
            pcButton(cRZ8DeviceRef(d, 36, int32_t(o)), 75, 15, "FIR Config", 0x2, 8, ulChannelViews);
        m_pcRemoveFIRButton[o] =
            pcButton(cRZ8DeviceRef(d, 37, int32_t(o)), 75, 15, "Remove FIR", 0x2, 8, ulChannelViews);
    }
    m_pcSetEDFFileButton =
        pcButton(cRZ8DeviceRef(d, 73), 120, 20, "Set EVE EDF File", 0x2, 8, ulViewMask({4}));
    // The mask covers the whole of view 4; this list ties the button to one of its sub-pages as
    // well.
    m_vecSystemSubPageControls[3].push_back(m_pcSetEDFFileButton);

    // Each slot button carries two references with the same slot, 141 as its main one and 140 as
    // the second, and a fixed orange in place of the accent colour. It gets no caption here.
    for (uint32_t s = 0; s < GROUP_SLOTS; ++s)
    {
        auto* pc = pcAddControl(new CButtonControl(this, cRZ8Size(52, 15), cRZ8DeviceRef(d, 141, int32_t(s)),
                                                   nullptr, nullptr, 0xFFFF9D00, 0x2000,
                                                   cRZ8DeviceRef(d, 140, int32_t(s))),
                                ulViewMask({2}));
        pc->m_iFontSize = 8;
        m_pcGroupSlotButton[s] = pc;
    }
}

// The captions are filled in last because they are read through the buttons' second references, so
// the selectors must exist by then.
void CRZ8ControlPanel::vBuildSelectors()
{
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();

    // With a second reference the button can be renamed, and that reference leads to the stored
    // name; a null pcRef2 gives a plain selector, as for the failover channels.
    auto pcSelector =
        [&](const ParamRef& r, const std::string& strCaption, uint64_t ulViews, const ParamRef* pcRef2)
    {
        CButtonControl* pc =
            pcRef2
                ? new CButtonControl(this, cRZ8Size(80, 20), r, nullptr, nullptr, ulAccent, 0x2000, *pcRef2)
                : new CButtonControl(this, cRZ8Size(80, 20), r, nullptr, nullptr, ulAccent, 0);
        pcAddControl(pc, ulViews);
        pc->m_strCaption = CXPString(strCaption.c_str());
        pc->m_iFontSize = 9;
        // A double click renames the input, module or output instead of sending the second action.
        if (pcRef2)
            pc->m_bCaptionEditable = 1;
        return pc;
    };

    // Inputs are built up to MAX_INPUTS, while the module and output selectors stop at the counts
    // the panel reports.
    for (uint32_t i = 0; i < MAX_INPUTS; ++i)
    {
        // The device-level name of channel i (object = the channel).
        const ParamRef r2{d, -1, int32_t(i), 22, 0, 0};
        m_pcInputSelectButton[i] =
            pcSelector(cRZ8DeviceRef(d, 9, int32_t(i)), strRZ8InputCaption(i), ulViewMask({1}), &r2);
    }
    for (uint32_t n = 0; n < ulNumFailoverChannels(); ++n)
        m_pcFailoverChannelButton[n] = pcSelector(
            cRZ8DeviceRef(d, 112, int32_t(n)), "Channel " + std::to_string(n + 1), ulViewMask({65}), nullptr);
    for (uint32_t m = 0; m < ulNumModuleSlots(); ++m)
    {
        // A module name is found by the slot in the first extra value, where channel names use the
        // third field.
        const ParamRef r2{d, -2, 100, 102, int32_t(m), 0};
        m_pcModuleSelectButton[m] = pcSelector(cRZ8DeviceRef(d, 8, int32_t(m)),
                                               strRZ8NumberedCaption("Module ", m), ulViewMask({2}), &r2);
    }
    for (uint32_t k = 0; k < ulNumOutputs(); ++k)
    {
        // Device-level names run through the inputs first, so if MAX_INPUTS were 8, output index 2
        // would be object 10.
        const ParamRef r2{d, -1, int32_t(k + MAX_INPUTS), 22, 0, 0};
        m_pcOutputSelectButton[k] = pcSelector(cRZ8DeviceRef(d, 10, int32_t(k)),
                                               strRZ8NumberedCaption("Output ", k), ulViewMask({2}), &r2);
    }
    // The first extra value numbers the channels, inputs from 0 and outputs from the literal 8, so
    // output index 2 carries 10. The two ranges stay apart only while MAX_INPUTS is no more than
    // 8.
    for (uint32_t i = 0; i < MAX_OUTPUTS; ++i)
        m_pcOutputAddBandButton[i] = pcAddControl(
            new CEQAddBandButtonControl(this, cRZ8Size(60, 24), cRZ8DeviceRef(d, 1003, int32_t(8 + i), -1),
                                        pcImage(IMG_ADD), pcImage(IMG_ADD), 0, 0),
            ulViewMask({2}));
    for (uint32_t i = 0; i < MAX_INPUTS; ++i)
        m_pcInputAddBandButton[i] = pcAddControl(
            new CEQAddBandButtonControl(this, cRZ8Size(60, 24), cRZ8DeviceRef(d, 1003, int32_t(i), -1),
                                        pcImage(IMG_ADD), pcImage(IMG_ADD), 0, 0),
            ulViewMask({1}));

    // The logo takes its size from the OKT logo image, a quarter of its pixels each way.
    const CXPImage* pcOKT = pcImage(IMG_LOGO_OKT);
    // Image pixels, not iScale units: 400 by 120 gives 100 by 30, and a missing image gives 0 by
    // 0. The picture shown is IMG_LOGO_MAKER; the other image only lends its size.
    const int32_t w = pcOKT ? pcOKT->nGetWidth() / 4 : 0;
    const int32_t h = pcOKT ? pcOKT->nGetHeight() / 4 : 0;
    m_pcLogo = pcAddControl(new CImageControl(this, CXPRect{0, 0, w, h}, ParamRef{d, 0, 500, 0, 0, 0},
                                              pcImage(IMG_LOGO_MAKER), 0),
                            ulViewMask({0, 1, 2, 3, 4, 5, 44, 65, 133, 134, 143, 144}));
    // Its left and right edges also set the width of the header boxes that the views draw.
    m_pcTitleText = pcAddControl(
        new CTextControl(this, cRZ8Size(500, 25), ParamRef{d, -1, 0, 11, 0, 0}, 0, 0, nullptr, 0x440000),
        ulViewMask({0, 1, 2, 3, 4, 5, 44, 65, 133, 134, 143, 144}));
    // Name and colour are handed back unchanged, so only the size becomes 14.
    m_pcTitleText->m_cTextStyle.vSetFont(m_pcTitleText->m_cTextStyle.m_strFontName,
                                         m_pcTitleText->m_cTextStyle.m_cColour, 14.0f);
    m_pcTitleText->m_nEditFormat = 49;
    // The measurement-program control, over the channel views while "SMAART" is on.
    m_pcSmaartControl =
        pcAddControl(new CSmaartInterfaceControl(this, cRZ8Size(200, 250), cRZ8DeviceRef(d, 132), 0),
                     ulViewMask({1, 2}), true);
    // Its mask alone would let it appear in both channel views, so it starts hidden.
    m_pcSmaartControl->vSetVisible(false);
    // A device opened from a file or read from a unit carries its own names from the start.
    vUpdateSelectorCaptionsNow(true, true, false);
}

// The work runs through vCallOnMainThread, so callers need not be on that thread themselves. The
// lambda holds a bare this, so the panel must still exist when it runs.
void CRZ8ControlPanel::vUpdateChannelNames()
{
    vCallOnMainThread([this]() { vUpdateSelectorCaptionsNow(true, false, true); });
}

void CRZ8ControlPanel::vUpdateModuleNames()
{
    vCallOnMainThread([this]() { vUpdateSelectorCaptionsNow(false, true, true); });
}

// With bRefresh the panels showing the names are redrawn as well; the call at the end of building
// passes false and only sets the text. Without a core there are no names to read and the captions
// stay as they are.
void CRZ8ControlPanel::vUpdateSelectorCaptionsNow(bool bChannels, bool bModules, bool bRefresh)
{
    if (!m_pcCore)
        return;
    const int32_t d = int32_t(m_pcDevice->m_ulDeviceId);
    // Handed to each vUpdatePanelsForParameter call but not read here, since vMarkAllDirty at the
    // end covers this panel.
    std::vector<CXPRect> vecDirty;
    // The caption follows the name the button renames (its second reference); a name left empty
    // gives the numbered caption back.
    auto vFollow = [&](CButtonControl* pc, const ParamRef& cShown, const std::string& strNumbered)
    {
        // The loops below run to the MAX_ limits, so a place for which no button was built arrives
        // here as null.
        if (!pc)
            return;
        std::string s = m_pcCore->cGetParameter(pc->m_cParamRef2).strValue.sGetString();
        // Cuts the name at its first NUL, so "Main" padded with zeros becomes plain "Main". With
        // no NUL find gives npos, which erase would reject by throwing, so min turns it into
        // size() and nothing is cut.
        s.erase(std::min(s.find('\0'), s.size()));
        // A name that began with a NUL is empty by now as well, and so gets the numbered caption.
        pc->m_strCaption = CXPString((s.empty() ? strNumbered : s).c_str());
        // Other views showing the name (the system view's strips) are redrawn too.
        if (bRefresh)
            m_pcCore->vUpdatePanelsForParameter(cShown, vecDirty, nullptr);
    };
    if (bChannels)
    {
        // The reference passed equals the button's first one, method 9 with index i, so the
        // refresh reaches what shows that selector rather than the name reference.
        for (uint32_t i = 0; i < MAX_INPUTS; ++i)
            vFollow(m_pcInputSelectButton[i], ParamRef{d, -1, 0, 9, int32_t(i), 0}, strRZ8InputCaption(i));
        for (uint32_t k = 0; k < MAX_OUTPUTS; ++k)
            vFollow(m_pcOutputSelectButton[k], ParamRef{d, -1, 0, 10, int32_t(k), 0},
                    strRZ8NumberedCaption("Output ", k));
    }
    if (bModules)
        for (uint32_t m = 0; m < MAX_MODULES; ++m)
            vFollow(m_pcModuleSelectButton[m], ParamRef{d, -1, 0, 8, int32_t(m), 0},
                    strRZ8NumberedCaption("Module ", m));
    // Once, after the last caption is set, rather than for each button.
    if (bRefresh)
        vMarkAllDirty();
}
