// The touch remote's control panel, headless: what it builds for each brand, what each view and
// pane type shows, the refresh rules, the editors' changes to the device's panes, the menus and the
// colour panel's answer, and the layout at two sizes.

#include "../../QtTestSupport.h"
#include "RemotePanelsFactory.h"
#include "ScriptedPinServices.h"
#include "core/Core.h"
#include "devices/remotes/HB6Device.h"
#include "devices/remotes/HB6GFSeriesSourceSelectItemData.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6KVXGainChangeItemData.h"
#include "devices/remotes/HB6KVXSourceSelectItemData.h"
#include "devices/remotes/HB6PageTable.h"
#include "devices/remotes/HB6ParameterTable.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "devices/remotes/HB6RoutingChangeItemData.h"
#include "devices/remotes/HB6SourceSelectItemData.h"
#include "graphics/RecordingContext.h"
#include "model/Rack.h"
#include "model/RemoteFileUser.h"
#include "graphics/XPImage.h"
#include "support/PanelCaptionFit.h"
#include "support/PanelControlOverlaps.h"
#include "support/QtServicesPanelFixture.h"
#include "support/TestFamilyDevice.h"
#include "support/EditorTreeSupport.h"
#include "support/LockWaitProbe.h"
#include "ui/panels/remotes/HB6ControlPanel.h"
#include "ui/panels/remotes/HB6QtUIServices.h"
#include "ui/panels/remotes/KVXChannelSourceDataListControl.h"
#include "ui/panels/remotes/KVXGainInfoListControl.h"
#include "ui/panels/remotes/KVXSourceSelectListControl.h"
#include "ui/toolkit/DeviceGainTreeviewControl.h"
#include "ui/toolkit/DeviceMuteTreeviewControl.h"
#include "ui/toolkit/GFSeriesSourcesEnabledListControl.h"
#include "ui/toolkit/HB6PageListControl.h"
#include "ui/toolkit/HB6TimedPresetListControl.h"
#include "ui/toolkit/UserListControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceMuteListControl.h"
#include "ui/toolkit/DevicePresetListControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TextControl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The touch remote as the fixture opens it.
class CHB6PanelTestDevice : public CHB6Device
{
public:
    using CHB6Device::CHB6Device;
    // Called for what pcGetPanel() does; the panel it hands back is dropped here, and the tests
    // reach the panel through panel().
    void vBuildControlPanel() { pcGetPanel(); }
};

// Most tests here follow one pattern: write fields of m_pcDevice directly, call
// panel().vUpdateControls(), then look at the controls. A direct write announces nothing, so
// without the refresh the controls still show the earlier state. Tests that go through a command
// leave that call out on purpose, because there the device has to bring the panel up to date
// itself.
class HB6PanelTest : public CQtServicesPanelFixture<CHB6PanelTestDevice, CHB6ControlPanel, CHB6QtUIServices,
                                                    DEVICE_FAMILY_HB6>
{
protected:
    // Decides which model the fixture opens. It returns m_lModel, 405 unless changed, and
    // HB6PanelBrandTest overrides it to take the model from its test parameter.
    int32_t lModel() const override { return m_lModel; }

    // A pane of the type on a new last row, selected.
    template <class T> T* pcAddPane(int32_t nType)
    {
        // The steps below rebuild by hand what an added pane leaves in the device: an item in a
        // slot of m_apcPanes, a row of m_aulPageTable that points to the slot, and the selected
        // row. Nothing here tells the panel, so callers refresh it or switch the view afterwards.
        CHB6Device& d = *m_pcDevice;
        // The count of used rows is also the index of the first free one, so it has to be read
        // before the table is written below. With two panes present it is 2, and the new pane
        // takes the third row.
        const uint32_t ulRow = d.ulGetUsedRowCount();
        uint32_t ulSlot = 0;
        // Takes the first empty slot, which need not have the row's number once a slot has been
        // emptied. The loop ends only at an empty slot, so a caller must leave one free; the tests
        // add at most eight panes.
        while (d.m_apcPanes[ulSlot])
            ++ulSlot;
        d.m_apcPanes[ulSlot] = pcCreateHB6Item(nType);
        // A row's word carries the slot in its top byte and the pane type in the low bits: slot 2
        // with type 3 gives 0x02000003. Types start at 1 here, so even a pane in slot 0 makes a
        // word that differs from the 0 of an emptied row.
        d.m_aulPageTable[ulRow] = ulSlot << 24 | static_cast<uint32_t>(nType);
        d.m_nSelectedRow = static_cast<int32_t>(ulRow);
        // The cast gives null when the item made for nType is not a T, so the type number and the
        // template argument must agree. Callers that need nothing beyond the colour, or just want
        // the pane to exist, ask for the base CHB6ItemData, which fits every type.
        return dynamic_cast<T*>(d.m_apcPanes[ulSlot].get());
    }

    // A target of device id lId without a MAC (or with one when ucMACByte is not 0).
    static CRemoteParamTarget cTarget(int32_t lId, int32_t lChannel, uint8_t ucMACByte = 0)
    {
        // Word 2 is the channel and word 5 the device id; a MAC is reduced to its last byte.
        // cTarget(7, 2, 0xA1) therefore means channel 2 of device 7 with a MAC ending in A1. The
        // other words keep their defaults, so two calls with the same arguments compare equal, and
        // the tests compare whole lists of targets that way.
        CRemoteParamTarget t;
        t.m_ucMAC[5] = ucMACByte;
        t.m_alWords[2] = lChannel;
        t.m_alWords[5] = lId;
        return t;
    }

    // The pane-editor controls of the Panes view that are shown now.
    std::set<CBaseControl*> setShownEditorControls()
    {
        // Goes through the editors of all eight types, not just the selected one, so a control
        // left over from another editor turns up as a surplus entry. A set is used because editors
        // may share a control, and entries of vecEditorControls can be null.
        std::set<CBaseControl*> set;
        for (int32_t t = 1; t <= 8; ++t)
            for (CBaseControl* pc : panel().vecEditorControls(t))
                if (pc && pc->bIsVisible())
                    set.insert(pc);
        // These two are added by hand, so that either of them showing makes the set differ from
        // what the editor's own list leads the caller to expect, whether or not that list names
        // them.
        for (CBaseControl* pc : {static_cast<CBaseControl*>(panel().m_pcKVXGainOffsetText),
                                 static_cast<CBaseControl*>(panel().m_pcKVXGainMinMutesCheck)})
            if (pc->bIsVisible())
                set.insert(pc);
        return set;
    }

    int32_t m_lModel = 405;
};

// A processor of the system offering its presets to the editors.
class CHB6PresetOfferingDevice : public CTestFamilyDevice
{
public:
    // Builds a device of model 215 in the K37 family that answers the editors' question for
    // presets; the tests choose its id and the number of presets.
    CHB6PresetOfferingDevice(CCore* pCore, int32_t lId, int32_t nPresets)
        : CTestFamilyDevice(pCore, 215, lId, CXPString("Offering"), DEVICE_FAMILY_K37), m_nPresets(nPresets)
    {
    }
    // Appends one target for each preset, with indices 0 to m_nPresets - 1 and this device's id,
    // and leaves what other devices put into the list before it. The count is read on every call,
    // so a changed m_nPresets shows as soon as the panel asks again.
    void vGetPresetList(std::vector<CRemotePresetTarget>& vec) override
    {
        for (int32_t p = 0; p < m_nPresets; ++p)
        {
            CRemotePresetTarget t;
            t.m_lPresetIndex = p;
            t.m_lDeviceId = m_ulDeviceId;
            vec.push_back(t);
        }
    }
    // Changed while the device is in the system: TheCoresRefreshOffersThePresetsAsTheyAreNow takes
    // it from 2 to 3 and then to 1.
    int32_t m_nPresets;
};

// Runs the fixture once for each model of the instantiation below, so the panel under test is
// built as that brand from the start and not switched afterwards.
class HB6PanelBrandTest : public HB6PanelTest, public ::testing::WithParamInterface<int32_t>
{
protected:
    int32_t lModel() const override { return GetParam(); }
};

// What one model's panel must look like. ulAccent and ulBackground are opaque ARGB values;
// bTabImage says whether the three tab buttons carry a picture for their "on" state.
struct SHB6Brand
{
    int32_t lModel;
    uint32_t ulAccent;
    uint32_t ulBackground;
    CHB6ControlPanel::EImage eLogo;
    bool bTabImage;
};

// Every model given to INSTANTIATE_TEST_SUITE_P needs a row here, or the test stops at its null
// check. Model 407 has the same colour as accent and background and is the one row that expects
// tab pictures.
const SHB6Brand s_asBrands[] = {
    {405, 0xFF009CBE, 0xFF606060, CHB6ControlPanel::IMG_MAKER_LOGO, false},
    {406, 0xFF93ADB2, 0xFF202020, CHB6ControlPanel::IMG_KVX_LOGO, false},
    {407, 0xFF811B50, 0xFF811B50, CHB6ControlPanel::IMG_OKT_LOGO, true},
};

} // namespace

TEST_P(HB6PanelBrandTest, BrandSetsColoursLogoAndTabImages)
{
    // Stays null when no row names the model; the ASSERT_NE ends the test before the pointer is
    // read.
    const SHB6Brand* ps = nullptr;
    for (const SHB6Brand& s : s_asBrands)
        if (s.lModel == GetParam())
            ps = &s;
    ASSERT_NE(ps, nullptr);
    CHB6ControlPanel& p = panel();
    EXPECT_EQ(p.ulGetAccentColour(), ps->ulAccent);
    EXPECT_EQ(p.ulGetBackgroundColour(), ps->ulBackground);
    EXPECT_EQ(p.m_pcAddPaneButton->m_cColour.ulGetARGB(), ps->ulAccent);
    ASSERT_NE(CHB6ControlPanel::pcGetSharedImage(ps->eLogo), nullptr);
    EXPECT_EQ(p.m_pcBrandLogoImage->m_pImage, CHB6ControlPanel::pcGetSharedImage(ps->eLogo));
    // The logo is 100 wide at the design size (70 for the amplifier brand's remote), as high as its
    // picture's proportions give.
    vResize(840, 681);
    const CXPImage* pcLogo = p.m_pcBrandLogoImage->m_pImage;
    // The expected height repeats the panel's arithmetic: picture height times (logo width /
    // picture width), cut to a whole number by the cast. A picture of 200 by 50 at width 100 would
    // give 50 * 0.5 = 25 and so the rectangle 6, 6, 106, 31. At width 70 it would give 17.5, cut
    // to 17.
    const int32_t nLw = GetParam() == 406 ? 70 : 100;
    EXPECT_TRUE(bRectIs(
        p.m_pcBrandLogoImage->m_cRect, 6, 6, 6 + nLw,
        6 + static_cast<int32_t>(static_cast<float>(pcLogo->nGetHeight()) *
                                 (static_cast<float>(nLw) / static_cast<float>(pcLogo->nGetWidth())))));
    // The on-picture must be set for all three tab buttons or for none, as the brand's row says;
    // the caption in the message tells which button differs.
    for (CButtonControl* pc : {p.m_pcPanesTabButton, p.m_pcTimedPresetsTabButton, p.m_pcSettingsTabButton})
        EXPECT_EQ(pc->m_pOnImage != nullptr, ps->bTabImage) << pc->m_strCaption.sGetString();
    // The title: the model's name, then the device's.
    const std::string strTitle = p.strGetTitle().sGetString();
    // Searches for the part that follows the model's name, so one check serves all three models.
    EXPECT_NE(strTitle.find(" - Stage Left"), std::string::npos) << strTitle;
}

// A model added here needs its row in s_asBrands too.
INSTANTIATE_TEST_SUITE_P(Models, HB6PanelBrandTest, ::testing::Values(405, 406, 407));

// Value 2 is left out, so from the second row on a row's value is its index plus 2: row 1 holds 3
// and row 15 holds 17, while row 0 holds 1. Row numbers and region values must therefore be
// translated through m_vecValues and not used for one another.
TEST_F(HB6PanelTest, RegionComboOffersSixteenRegionsWithoutTwo)
{
    const CComboBoxControl& c = *panel().m_pcDSTRegionCombo;
    ASSERT_EQ(c.m_vecValues.size(), 16u);
    EXPECT_EQ(c.m_vecItems[1].sGetString(), "Moldova");
    EXPECT_EQ(c.m_vecValues[1], 3);
    std::vector<int32_t> vecExpected = {1};
    for (int32_t v = 3; v <= 17; ++v)
        vecExpected.push_back(v);
    EXPECT_EQ(c.m_vecValues, vecExpected);
}

// Ticking "Enable Daylight Savings" enables the region box at once, and clearing it greys the box
// again: the screen, repainted where the click asks the hosting view to (the dirty rectangles it
// returns, or the whole panel when the device asks for that), shows the box as a fresh painting of
// the panel does, with no tab switch in between.
TEST_F(HB6PanelTest, DaylightSavingCheckBoxEnablesTheRegionBoxAtOnce)
{
    vResize(840, 700);
    panel().vSetView(CHB6ControlPanel::VIEW_SETTINGS);
    panel().vUpdateControls();
    // The click goes to the middle of the tick box itself and not of the whole control, whose
    // rectangle also takes in the caption.
    const CXPRect rBox = panel().m_pcDSTEnableCheck->cGetBoxRect();
    const CXPRect rRegion = panel().m_pcDSTRegionCombo->m_cRect;
    const QRect cRegion(rRegion.left, rRegion.top, rRegion.right - rRegion.left,
                        rRegion.bottom - rRegion.top);
    // The redraw messages carry their panel as a number. The pointer is turned into a
    // CBaseControlPanel* first, because a derived object's address may differ from that of its
    // base part, and the comparison below would then miss the panel's own messages.
    const uint64_t ullPanel = reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(&panel()));
    ASSERT_EQ(m_pcDevice->m_cSettings.m_ucDaylightSaving, 0);
    // cScreen stands for what the user has in front of him. It is painted whole once and from then
    // on changed only inside the dirty rectangles, through both rounds, so an area that was not
    // asked to be repainted keeps its old picture.
    QImage cScreen = cRender();
    // Daylight saving is off at this point, so this copy is the greyed region box that both rounds
    // are compared with.
    const QImage cGreyed = cScreen.copy(cRegion);
    for (const bool bTicked : {true, false})
    {
        SCOPED_TRACE(bTicked ? "ticked" : "cleared");
        // Drops the messages of what went before, so that a redraw request found below belongs to
        // this click.
        m_cPlatform.vClearMessages();
        const int32_t x = (rBox.left + rBox.right) / 2, y = (rBox.top + rBox.bottom) / 2;
        std::vector<CXPRect> vecDirty = vecMouse(MOUSE_LEFT_DOWN, x, y);
        const std::vector<CXPRect> vecUp = vecMouse(MOUSE_LEFT_UP, x, y);
        // The rectangles of the press and of the release are joined, so the test does not depend
        // on which of the two changes the setting.
        vecDirty.insert(vecDirty.end(), vecUp.begin(), vecUp.end());
        // Lets Qt deliver what the click has queued before the result is read.
        QCoreApplication::processEvents();
        ASSERT_EQ(m_pcDevice->m_cSettings.m_ucDaylightSaving, bTicked ? 1 : 0);
        // The box's enabled state is asked of the core by the control's parameter reference, which
        // checks the rule itself apart from how the box is drawn.
        EXPECT_EQ(m_pcCore->bIsParameterEnabled(panel().m_pcDSTRegionCombo->m_cParamRef), bTicked);

        // The hosting view's repaint.
        bool bWhole = false;
        // Either of the two messages counts, but only when it names this panel: a request for
        // another panel would not repaint this one on the screen.
        for (uint32_t ulId : {uint32_t(UIMSG_REDRAW_PANEL_ALL), uint32_t(UIMSG_REDRAW_PANEL_ALL_2)})
            for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(ulId))
                bWhole = bWhole || m.ullData1 == ullPanel;
        // A request for the whole panel makes the single rectangles pointless, so one rectangle of
        // the full view size takes their place.
        if (bWhole)
            vecDirty = {CXPRect{0, 0, panel().m_cViewSize.x, panel().m_cViewSize.y}};
        {
            QPainter cPainter(&cScreen);
            CQtGraphicsContext cContext(&cPainter);
            // Each rectangle is blacked out and then painted with the clip set to it. Whatever the
            // panel fails to paint inside stays black and breaks the comparison, and whatever it
            // paints outside is cut off. Saving and restoring keeps the clip and any painter state
            // of one rectangle away from the next.
            for (const CXPRect& r : vecDirty)
            {
                const QRect q(r.left, r.top, r.right - r.left, r.bottom - r.top);
                cPainter.save();
                cPainter.setClipRect(q);
                cPainter.fillRect(q, Qt::black);
                panel().vPaint(cContext, r);
                cPainter.restore();
            }
        }
        // Two conditions are needed together. The fresh picture has to differ from the greyed one
        // when ticked and equal it when cleared; otherwise a box that looks alike in both states
        // would let the second check, screen against fresh picture, pass without proving anything.
        const QImage cFresh = cRender().copy(cRegion);
        EXPECT_EQ(cFresh == cGreyed, !bTicked) << "the region box looks the same enabled and greyed";
        EXPECT_TRUE(cScreen.copy(cRegion) == cFresh)
            << "the region box on the screen is not drawn as it is now";
    }
}

// Follows the count of panels that share the pictures: 1 for the fixture's panel, 2 with a second
// one, 1 after its deletion, 0 once the core is gone. The pictures must outlast the second panel,
// since the first still points to them, and be released at 0.
TEST_F(HB6PanelTest, SharedImagesLiveWhileAnyPanelDoes)
{
    ASSERT_EQ(CHB6ControlPanel::nGetSharedImageUsers(), 1);
    // This panel belongs to the test, which deletes it while the core it was built on still
    // exists.
    auto* pcSecond = new CHB6ControlPanel(m_pcDevice, m_pcCore.get());
    EXPECT_EQ(CHB6ControlPanel::nGetSharedImageUsers(), 2);
    delete pcSecond;
    EXPECT_EQ(CHB6ControlPanel::nGetSharedImageUsers(), 1);
    EXPECT_NE(CHB6ControlPanel::pcGetSharedImage(CHB6ControlPanel::IMG_ADD), nullptr);
    // Taking the core down takes the fixture's panel with it, as the count of 0 shows, so panel()
    // must not be used after this line. What follows goes through static functions that need no
    // panel.
    m_pcCore.reset();
    EXPECT_EQ(CHB6ControlPanel::nGetSharedImageUsers(), 0);
    EXPECT_EQ(CHB6ControlPanel::pcGetSharedImage(CHB6ControlPanel::IMG_ADD), nullptr);
}

// Adds a pane of each type in turn, which makes the new one the selected pane, and compares the
// controls on show with the list the panel itself gives for that type. The comparison works in
// both directions: a missing control fails it as much as one left over from the type before.
TEST_F(HB6PanelTest, EachPaneTypeShowsItsOwnEditorOnly)
{
    // No pane: only the page list's buttons of the view's own controls.
    panel().vUpdateControls();
    EXPECT_TRUE(setShownEditorControls().empty());
    EXPECT_TRUE(panel().m_pcAddPaneButton->bIsVisible());

    for (int32_t t = 1; t <= 8; ++t)
    {
        SCOPED_TRACE(t);
        CHB6ItemData* pc = pcAddPane<CHB6ItemData>(t);
        // Each type gets its own colour, 0xFF102033 for type 3 for instance, so a swatch still
        // showing the colour of the pane before it would be noticed.
        pc->vSetColour(0xFF102030 + static_cast<uint32_t>(t));
        panel().vUpdateControls();
        std::set<CBaseControl*> setExpected;
        for (CBaseControl* c : panel().vecEditorControls(t))
            if (c)
                setExpected.insert(c);
        EXPECT_EQ(setShownEditorControls(), setExpected);
        // The amplifier gain pane never shows its display offset or "Minimum Value Mutes".
        EXPECT_FALSE(panel().m_pcKVXGainOffsetText->bIsVisible());
        EXPECT_FALSE(panel().m_pcKVXGainMinMutesCheck->bIsVisible());
        // The swatch shows the pane's colour.
        CButtonControl* pcSwatch = nullptr;
        // Eight editors have eight colour buttons, so the swatch is found by its parameter and not
        // by a member name. This also proves that the editor of each type has a control for
        // HB6_PARAM_PANE_COLOUR.
        for (CBaseControl* c : panel().vecEditorControls(t))
            if (c && c->m_cParamRef.ulMthd == HB6_PARAM_PANE_COLOUR)
                pcSwatch = static_cast<CButtonControl*>(c);
        ASSERT_NE(pcSwatch, nullptr);
        EXPECT_EQ(pcSwatch->m_cColour.ulGetARGB(), 0xFF102030 + static_cast<uint32_t>(t));
    }
    // Another view hides every editor; back on Panes the selected one shows again.
    panel().vSetView(CHB6ControlPanel::VIEW_SETTINGS);
    // The pane of type 8 is still selected here, so an empty set shows that the view and not the
    // selection hides the editors.
    EXPECT_TRUE(setShownEditorControls().empty());
    EXPECT_FALSE(panel().m_pcAddPaneButton->bIsVisible());
    EXPECT_TRUE(panel().m_pcLockButton->bIsVisible());
    EXPECT_TRUE(panel().m_pcFlashIDButton->bIsVisible());
    panel().vSetView(CHB6ControlPanel::VIEW_PANES);
    // The last pane the loop added, type 8, is still selected after the visit to the settings, and
    // its source type chooser stands for the whole editor.
    EXPECT_TRUE(panel().m_pcGFSourceTypeCombo->bIsVisible());
    EXPECT_FALSE(panel().m_pcLockButton->bIsVisible());
}

// The button needs a clock more than 60 off in either direction and a connected device: 60 and -60
// keep it hidden, 61 and -61 show it. The service controls override both conditions, so it shows
// at offset 0 as well as for an unconnected device.
TEST_F(HB6PanelTest, SetDeviceTimeShowsForAClockOffBeyondAMinute)
{
    struct SRow
    {
        int32_t nOffset;
        bool bConnected;
        bool bService;
        bool bShown;
    };
    const SRow asRows[] = {
        {60, true, false, false}, {-60, true, false, false},  {61, true, false, true},
        {-61, true, false, true}, {-9999, true, false, true}, {600, false, false, false},
        {600, false, true, true}, {0, true, true, true},
    };
    for (const SRow& r : asRows)
    {
        m_pcDevice->m_nClockOffset = r.nOffset;
        m_pcDevice->m_bConnected = r.bConnected;
        m_pcDevice->m_bServiceControls = r.bService;
        panel().vUpdateControls();
        EXPECT_EQ(panel().m_pcSetDeviceTimeButton->bIsVisible(), r.bShown)
            << "offset " << r.nOffset << " connected " << r.bConnected << " service " << r.bService;
        // The RTC button depends on the service controls alone, whatever the offset and the link
        // are.
        EXPECT_EQ(panel().m_pcSendRTCFrequencyButton->bIsVisible(), r.bService);
    }
}

// Locks and unlocks through the same command; the state of the device decides which of the two
// happens. The test does not refresh the panel, so the caption can change only if the command does
// that.
TEST_F(HB6PanelTest, TheLockButtonsCaptionFollowsTheLockCommand)
{
    // Puts scripted answers in place of the PIN prompts for this device family for as long as the
    // object lives, so no dialog waits for input.
    CScopedDeviceUIServices<CScriptedPinServices<CHB6QtUIServices>> cScripted(DEVICE_FAMILY_HB6);
    auto& cServices = cScripted.services();
    cServices.m_vecPins = {1234, 1234}; // the new PIN and its confirmation
    vCommand(HB6_PARAM_LOCK);
    ASSERT_TRUE(m_pcDevice->bIsLocked());
    EXPECT_EQ(panel().m_pcLockButton->m_strCaption.sGetString(), "Unlock Device");
    // Unlocking asks once, so one entry is enough; it must equal the PIN the lock was set with.
    cServices.m_vecPins = {1234};
    vCommand(HB6_PARAM_LOCK);
    ASSERT_FALSE(m_pcDevice->bIsLocked());
    EXPECT_EQ(panel().m_pcLockButton->m_strCaption.sGetString(), "Lock Device");
}

// Here the settings are written directly, as if they had come from the device, and the refresh has
// to translate them. A lock word other than 0 reads as locked and gives "Unlock Device"; 0 gives
// "Lock Device".
TEST_F(HB6PanelTest, LockCaptionAndBezelColourFollowTheDevice)
{
    m_pcDevice->m_cSettings.m_ulLockWord = 1234;
    m_pcDevice->m_cSettings.m_ulBezelColour = 0xFF00FF00;
    panel().vUpdateControls();
    EXPECT_EQ(panel().m_pcLockButton->m_strCaption.sGetString(), "Unlock Device");
    EXPECT_EQ(panel().m_pcBezelColourButton->m_cColour.ulGetARGB(), 0xFF00FF00u);
    m_pcDevice->m_cSettings.m_ulLockWord = 0;
    panel().vUpdateControls();
    EXPECT_EQ(panel().m_pcLockButton->m_strCaption.sGetString(), "Lock Device");
}

// A timed preset counts as enabled by bit 0 of m_ucSchedule[0]. Without it the editor stays hidden
// although the view is open and a row is selected.
TEST_F(HB6PanelTest, TimedPresetEditorOnlyForAnEnabledTimedPreset)
{
    m_pcDevice->m_nSelectedTimedPreset = 3;
    panel().vSetView(CHB6ControlPanel::VIEW_TIMED_PRESETS);
    EXPECT_FALSE(panel().m_pcTimedPresetHourText->bIsVisible());
    EXPECT_FALSE(panel().m_pcTimedPresetDayCheck[0]->bIsVisible());
    // Sets the enable bit and leaves the other bits of the byte as they were.
    m_pcDevice->m_acTimedPresets[3].m_ucSchedule[0] |= 1;
    panel().vUpdateControls();
    EXPECT_TRUE(panel().m_pcTimedPresetHourText->bIsVisible());
    EXPECT_TRUE(panel().m_pcTimedPresetDayCheck[6]->bIsVisible());
    EXPECT_TRUE(panel().m_pcAddTimedPresetTargetButton->bIsVisible());
    // An index out of range counts as no enabled preset.
    m_pcDevice->m_nSelectedTimedPreset = 10;
    // The refresh has to check the index before it looks up the schedule, since there is no entry
    // to read the bit from.
    panel().vUpdateControls();
    EXPECT_FALSE(panel().m_pcTimedPresetHourText->bIsVisible());
}

// Three rules lie on top of each other in the settings view: the address box shows with the editor
// closed; the DHCP box and the apply button need the editor open; the subnet prefix needs the
// editor open and m_ucStaticIP set.
TEST_F(HB6PanelTest, NetworkFieldsFollowTheEditorAndDHCP)
{
    panel().vSetView(CHB6ControlPanel::VIEW_SETTINGS);
    EXPECT_FALSE(panel().m_pcDHCPCheck->bIsVisible());
    EXPECT_FALSE(panel().m_pcSubnetPrefixText->bIsVisible());
    EXPECT_TRUE(panel().m_pcIPAddressText->bIsVisible());
    m_pcDevice->m_bIPEditorOpen = true;
    // It is the edited copy, m_cEditSettings, that decides about the prefix box, so the fields
    // follow the user's choice before it is applied.
    m_pcDevice->m_cEditSettings.m_ucStaticIP = 0; // DHCP
    panel().vUpdateControls();
    EXPECT_TRUE(panel().m_pcDHCPCheck->bIsVisible());
    EXPECT_TRUE(panel().m_pcApplyIPButton->bIsVisible());
    EXPECT_FALSE(panel().m_pcSubnetPrefixText->bIsVisible());
    m_pcDevice->m_cEditSettings.m_ucStaticIP = 1;
    panel().vUpdateControls();
    EXPECT_TRUE(panel().m_pcSubnetPrefixText->bIsVisible());
    // The two 50-unit network buttons caption at the panel's text size, 8, as the button remote's
    // twins do: at 10 "Advanced" filled its frame from edge to edge.
    for (CButtonControl* pc : {panel().m_pcAdvancedIPButton, panel().m_pcApplyIPButton})
        EXPECT_EQ(pc->m_iFontSize, 8) << pc->m_strCaption.m_strString;
}

// ---------------------------------------------------------------- editing

TEST_F(HB6PanelTest, OnePresetPerDeviceAndAFullPresetPaneRefusesTheNext)
{
    // Three devices with two presets each, six in all, from which the refresh must leave out those
    // of a device the pane already holds.
    for (int32_t lId : {20, 21, 22})
        m_pcCore->vAddDevice(new CHB6PresetOfferingDevice(m_pcCore.get(), lId, 2), 0, false);
    auto* pc = pcAddPane<CHB6PresetRecallItemData>(HB6_PANE_PRESET_RECALL);
    CRemotePresetTarget cHeld;
    cHeld.m_lDeviceId = 20;
    cHeld.m_lPresetIndex = 1;
    // The number is chosen for the size limit. A preset takes 10 bytes, so 131 fillers and the
    // held one make 132 * 10 = 1320, and with 80 bytes for the rest of the pane exactly 1400, the
    // value asserted below.
    pc->m_vecTargets.assign(131, CRemotePresetTarget{}); // of no device of the system
    pc->m_vecTargets.push_back(cHeld);
    ASSERT_EQ(pc->llGetEncodedSize(), 1400);
    panel().vUpdateControls();
    // Device 20 has a preset in the pane: none of its presets is offered; both of 21 and 22 are.
    std::vector<int32_t> vecOffered;
    // Packs device and preset into one number to compare: preset 1 of device 21 becomes 211.
    for (const CRemotePresetTarget& t : panel().m_pcAvailablePresetList->m_vecTargets)
        vecOffered.push_back(t.m_lDeviceId * 10 + t.m_lPresetIndex);
    EXPECT_EQ(vecOffered, (std::vector<int32_t>{210, 211, 220, 221}));
    // 1400 bytes take one more (1410); the next is refused with its message.
    panel().m_pcAvailablePresetList->m_nSelectedRow = 1;
    // Row 1 is preset 1 of device 21. The size is tested before the addition, so 1400 bytes still
    // pass and the pane ends at 1410. Device 21 is now held too, which leaves the two presets of
    // device 22 on offer.
    panel().vAddPresetTarget();
    ASSERT_EQ(pc->m_vecTargets.size(), 133u);
    EXPECT_EQ(pc->m_vecTargets.back().m_lDeviceId, 21);
    EXPECT_EQ(pc->m_vecTargets.back().m_lPresetIndex, 1);
    EXPECT_EQ(panel().m_pcAvailablePresetList->m_vecTargets.size(), 2u);
    // The pane now has 1410 bytes, over the limit, so the same call changes nothing and raises the
    // alert. The list of alerts is compared whole, which also proves that the addition before it
    // raised none.
    panel().vAddPresetTarget();
    EXPECT_EQ(pc->m_vecTargets.size(), 133u);
    EXPECT_EQ(m_cPlatform.vecAlertTexts(),
              (std::vector<std::string>{"Page contains too many presets, cannot add preset"}));
    // Removing the selected row of the pane's list offers that device again.
    panel().m_pcPresetTargetList->m_nSelectedRow = 132;
    // Row 132 is the last of 133, the one added above. With it gone, device 21's two presets join
    // the two of device 22 again, which makes four.
    panel().vRemovePresetTarget();
    EXPECT_EQ(pc->m_vecTargets.size(), 132u);
    EXPECT_EQ(panel().m_pcAvailablePresetList->m_vecTargets.size(), 4u);
}

// The same rule of one preset for each device, here for a timed preset. Device 30 is the sole one
// offering any, so taking one of its three presets empties the whole list of available ones.
TEST_F(HB6PanelTest, TimedPresetTargetsComeAndGoOnTheSelectedTimedPreset)
{
    m_pcCore->vAddDevice(new CHB6PresetOfferingDevice(m_pcCore.get(), 30, 3), 0, false);
    m_pcDevice->m_nSelectedTimedPreset = 4;
    m_pcDevice->m_acTimedPresets[4].m_ucSchedule[0] |= 1;
    panel().vSetView(CHB6ControlPanel::VIEW_TIMED_PRESETS);
    ASSERT_EQ(panel().m_pcTimedPresetAvailableList->m_vecTargets.size(), 3u);
    panel().m_pcTimedPresetAvailableList->m_nSelectedRow = 2;
    panel().vAddTimedPresetTarget();
    ASSERT_EQ(m_pcDevice->m_acTimedPresets[4].m_vecTargets.size(), 1u);
    EXPECT_EQ(m_pcDevice->m_acTimedPresets[4].m_vecTargets[0].m_lPresetIndex, 2);
    // The neighbour at index 3 is looked at as well, so that an addition landing one entry off
    // would be caught.
    EXPECT_TRUE(m_pcDevice->m_acTimedPresets[3].m_vecTargets.empty());
    EXPECT_TRUE(panel().m_pcTimedPresetAvailableList->m_vecTargets.empty());
    panel().m_pcTimedPresetTargetList->m_nSelectedRow = 0;
    panel().vRemoveTimedPresetTarget();
    EXPECT_TRUE(m_pcDevice->m_acTimedPresets[4].m_vecTargets.empty());
}

TEST_F(HB6PanelTest, RoutingTargetRemovedAtTheSelectedRow)
{
    auto* pc = pcAddPane<CHB6RoutingChangeItemData>(HB6_PANE_ROUTING_CHANGE);
    pc->m_vecTargets = {cTarget(3, 0, 1), cTarget(3, 1, 1)};
    panel().vUpdateControls();
    ASSERT_EQ(panel().m_pcRoutingTargetList->m_vecTargets.size(), 2u);
    panel().m_pcRoutingTargetList->m_nSelectedRow = 0;
    panel().vRemoveRoutingTarget();
    // Row 0 was channel 0; comparing the whole list shows that channel 1 stayed and moved up.
    EXPECT_EQ(pc->m_vecTargets, (std::vector<CRemoteParamTarget>{cTarget(3, 1, 1)}));
}

// The device's replies replace panes on the comms thread under the core's lock and the link's, and
// ask the main thread to show them (UIMSG_RESET_ACTIVE_PAGE: the view set again, as the message
// dispatcher does). The view switch reads the selected pane under the same locks, so it never
// walks a pane a reply has just deleted.
TEST_F(HB6PanelTest, TheViewSwitchReadsThePanesUnderTheLocksTheRepliesHold)
{
    // Makes a new pane with eight targets on every call. Storing it in the slot destroys the pane
    // that was there, just as a reply does, so a reader without the lock could be walking through
    // freed memory.
    const auto pcPane = []
    {
        auto pc = std::make_unique<CHB6RoutingChangeItemData>("Mutes", 0);
        for (int32_t c = 0; c < 8; ++c)
            pc->m_vecTargets.push_back(cTarget(3, c, 1));
        return pc;
    };
    // This gives the page table a selected row that points to slot 0, the first free one. The line
    // below then exchanges just the item in that slot, and the row stays valid.
    pcAddPane<CHB6RoutingChangeItemData>(HB6_PANE_ROUTING_CHANGE);
    m_pcDevice->m_apcPanes[0] = pcPane();
    panel().vUpdateControls();

    std::atomic<bool> bStop{false};
    std::thread cComms(
        [&]
        {
            while (!bStop)
            {
                // The core's lock comes first and the link's second. Code that needs both must
                // keep to this order, or two threads can each hold one and wait for the other.
                std::lock_guard<std::recursive_mutex> cCore(m_pcCore->m_cMutex);
                std::lock_guard<std::recursive_mutex> cLink(m_pcDevice->m_cCommsMutex);
                m_pcDevice->m_apcPanes[0] = pcPane();
            }
        });
    // Setting the current view again fills the editor's lists anew, the same path the message
    // takes. There is no check inside the loop: a read without the locks would show as a crash or
    // in a memory or thread checker.
    for (int i = 0; i < 300; ++i)
        panel().vSetView(panel().nGetView());
    bStop = true;
    // The thread must have ended before the test goes on, since it uses the core and the device,
    // which the fixture takes down afterwards.
    cComms.join();
    // Every pane the thread makes has eight targets, so the count holds no matter which of them
    // was read last.
    EXPECT_EQ(panel().m_pcRoutingTargetList->m_vecTargets.size(), 8u);
}

// The replies set the remote's settings and state (lock word, bezel colour, clock offset) and replace
// its panes on the comms thread under the core's lock and the link's. The panel's refresh, which the
// device asks for after an edit it made under those locks, reads them under the same locks: it waits
// for a reply in progress, and goes on once the reply ends.
TEST_F(HB6PanelTest, TheRefreshReadsTheRemoteUnderTheLocksTheRepliesHold)
{
    auto* pcRouting = pcAddPane<CHB6RoutingChangeItemData>(HB6_PANE_ROUTING_CHANGE);
    pcRouting->m_vecTargets = {cTarget(3, 0, 1), cTarget(3, 1, 1)};
    panel().vUpdateControls();
    ASSERT_EQ(panel().m_pcRoutingTargetList->m_vecTargets.size(), 2u);
    // The locks are recursive, so a thread that already holds one would not have to wait for it;
    // the wait shows because the refresh runs against a lock held by another thread. It must be
    // unfinished while the lock is held and finished after the release.
    const CLockWaitResult r = cRunWhileLockHeld(m_pcCore->m_cMutex, [this] { panel().vUpdateControls(); });
    EXPECT_FALSE(r.bDoneWhileHeld);
    EXPECT_TRUE(r.bDoneAfter);
}

// The fifth addition is ignored without a message, unlike an addition to a pane that is too large.
// New names come from the count: after the first state is removed three are left, so the next
// becomes "State 4" although one of that name exists. States must therefore be told apart by row
// and not by name.
TEST_F(HB6PanelTest, SourceStatesStopAtFourAndAreNumberedByCount)
{
    auto* pc = pcAddPane<CHB6SourceSelectItemData>(HB6_PANE_SOURCE_SELECT);
    panel().vUpdateControls();
    for (int i = 0; i < 5; ++i)
        panel().vAddSourceState();
    ASSERT_EQ(pc->m_vecStates.size(), 4u);
    EXPECT_EQ(pc->m_vecStates[3].m_strName, "State 4");
    // Removing the first and adding one names it by the count: "State 4" again.
    panel().m_pcSourceStateList->m_nSelectedRow = 0;
    panel().vRemoveSourceState();
    panel().vAddSourceState();
    ASSERT_EQ(pc->m_vecStates.size(), 4u);
    EXPECT_EQ(pc->m_vecStates[0].m_strName, "State 2");
    EXPECT_EQ(pc->m_vecStates[3].m_strName, "State 4");
    EXPECT_TRUE(m_cPlatform.vecAlertTexts().empty());
}

TEST_F(HB6PanelTest, RemovingAnOutputTakesItsSourcesFromEveryState)
{
    auto* pc = pcAddPane<CHB6SourceSelectItemData>(HB6_PANE_SOURCE_SELECT);
    // All targets here share device id 7, so what separates them is the channel and the MAC byte,
    // A1 or B2.
    pc->m_vecOutputs = {cTarget(7, 1, 0xA1), cTarget(7, 2, 0xA1)};
    pc->m_vecStates.resize(2);
    pc->m_vecStates[0].m_vecTargets = {cTarget(7, 1, 0xA1), cTarget(7, 2, 0xA1)};
    // The target to be removed stands last, behind one with the same channel but another MAC, so
    // the test sees both that the match includes the MAC and that the rest keeps its order.
    pc->m_vecStates[1].m_vecTargets = {cTarget(7, 2, 0xA1), cTarget(7, 1, 0xB2), cTarget(7, 1, 0xA1)};
    panel().vUpdateControls();
    ASSERT_EQ(panel().m_pcOutputTargetList->m_vecTargets.size(), 2u);
    panel().m_pcOutputTargetList->m_nSelectedRow = 0;
    panel().vRemoveSourceOutput();
    ASSERT_EQ(pc->m_vecOutputs.size(), 1u);
    EXPECT_EQ(pc->m_vecOutputs[0].m_alWords[2], 2);
    // Channel 1 of the output's device went from both states; another device's channel 1 stayed.
    EXPECT_EQ(pc->m_vecStates[0].m_vecTargets, (std::vector<CRemoteParamTarget>{cTarget(7, 2, 0xA1)}));
    EXPECT_EQ(pc->m_vecStates[1].m_vecTargets,
              (std::vector<CRemoteParamTarget>{cTarget(7, 2, 0xA1), cTarget(7, 1, 0xB2)}));
    EXPECT_EQ(panel().m_pcOutputTargetList->m_vecTargets.size(), 1u);
}

namespace
{
// A processor without a MAC yet (never seen online), offering an output and a source on channel 1.
class CHB6SourceOfferingDevice : public CTestFamilyDevice
{
public:
    CHB6SourceOfferingDevice(CCore* pCore, int32_t lId)
        : CTestFamilyDevice(pCore, 215, lId, CXPString("Offline"), DEVICE_FAMILY_K37)
    {
    }
    // Answers kind 1 and kind 2 with one target each and every other kind with nothing. The MAC is
    // not filled in, so two such devices offer targets that differ in word 5, the device id, and
    // in nothing else.
    void vGetGainTargets(std::vector<CRemoteParamTarget>& vec, int32_t nKind) override
    {
        if (nKind != 1 && nKind != 2)
            return;
        CRemoteParamTarget t;
        t.m_alWords[1] = nKind; // outputs and sources in objects of their own
        t.m_alWords[2] = 1;
        t.m_alWords[5] = static_cast<int32_t>(m_ulDeviceId);
        vec.push_back(t);
    }
};

// The command as the panel's control sends it, straight to the device.
void vHB6Run(CHB6Device& d, int32_t lId, uint32_t ulValue)
{
    // Addresses the device itself: its id, then the command in lId, with the remaining parts
    // fixed. The command runs directly in the device, so whatever the panel shows afterwards must
    // have come from the device's own refresh.
    CParamValue v(ParamRef{d.m_ulDeviceId, -1, 0, lId, 0, 0});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = ulValue;
    d.ulExecuteCommand(v, CExecuteFlags{});
}
} // namespace

TEST_F(HB6PanelTest, OfflineDevicesSourcesStayWithTheirOwnOutputs)
{
    // Two processors that have no MAC yet, each with a source on channel 1: only the output's own
    // device's source is offered, and removing the output takes only that device's sources.
    m_pcCore->vAddDevice(new CHB6SourceOfferingDevice(m_pcCore.get(), 30), 0, false);
    // Both devices offer a source on channel 1 and neither has a MAC, so a match by MAC and
    // channel would take them for the same one. The device id has to decide when no MAC is known.
    m_pcCore->vAddDevice(new CHB6SourceOfferingDevice(m_pcCore.get(), 31), 0, false);
    auto* pc = pcAddPane<CHB6SourceSelectItemData>(HB6_PANE_SOURCE_SELECT);
    CRemoteParamTarget cOutput = cTarget(30, 1);
    // Word 1 is set to the value the device gives its outputs, so the pane's output equals the one
    // that device 30 offers.
    cOutput.m_alWords[1] = 1;
    pc->m_vecOutputs = {cOutput};
    pc->m_vecStates.resize(1);
    panel().vUpdateControls();
    ASSERT_EQ(panel().m_pcAvailableSourceList->m_vecTargets.size(), 1u);
    EXPECT_EQ(panel().m_pcAvailableSourceList->m_vecTargets[0].lGetDeviceId(), 30);

    // One source of each device in the same state; the removal of device 30's output must take the
    // first and leave the second.
    pc->m_vecStates[0].m_vecTargets = {cTarget(30, 1), cTarget(31, 1)};
    panel().vUpdateControls();
    panel().m_pcOutputTargetList->m_nSelectedRow = 0;
    panel().vRemoveSourceOutput();
    EXPECT_TRUE(pc->m_vecOutputs.empty());
    EXPECT_EQ(pc->m_vecStates[0].m_vecTargets, (std::vector<CRemoteParamTarget>{cTarget(31, 1)}));
}

TEST_F(HB6PanelTest, StateListsShowTheStateTheEditorsChange)
{
    // Each state list's highlight is the device's state: after the second state of one pane was
    // chosen, another pane's editor opens at its first state, and the state sources it shows and
    // removes are that state's.
    auto* pcFirst = pcAddPane<CHB6SourceSelectItemData>(HB6_PANE_SOURCE_SELECT);
    pcFirst->m_vecStates.resize(2);
    auto* pcSecond = pcAddPane<CHB6SourceSelectItemData>(HB6_PANE_SOURCE_SELECT);
    pcSecond->m_vecStates.resize(2);
    pcSecond->m_vecStates[0].m_vecTargets = {cTarget(7, 1, 0xA1)};
    pcSecond->m_vecStates[1].m_vecTargets = {cTarget(7, 2, 0xA1)};
    vHB6Run(*m_pcDevice, HB6_PARAM_SELECTED_PANE, 0);
    // A press on a list moves its highlight first and sends the command second. Setting the row by
    // hand copies that order, and leaves the list at row 1 when the other pane is selected.
    panel().m_pcSourceStateList->m_nSelectedRow = 1; // the press on the second state, then its command
    vHB6Run(*m_pcDevice, HB6_PARAM_SELECTED_SOURCE_STATE, 1);
    // Selecting a pane has to put both the device's state row and the list's highlight back to 0.
    // If just one of them went back, the list would mark one state while the sources shown, and
    // those removed, belonged to the other.
    vHB6Run(*m_pcDevice, HB6_PARAM_SELECTED_PANE, 1);
    ASSERT_EQ(m_pcDevice->m_nSelectedStateRow, 0);
    EXPECT_EQ(panel().m_pcSourceStateList->m_nSelectedRow, 0);
    EXPECT_EQ(panel().m_pcStateSourceList->m_vecTargets,
              (std::vector<CRemoteParamTarget>{cTarget(7, 1, 0xA1)}));
    // The removal must hit state 0, the one highlighted, and leave the target of state 1, the row
    // chosen in the other pane.
    panel().m_pcStateSourceList->m_nSelectedRow = 0;
    panel().vRemoveStateSource();
    EXPECT_TRUE(pcSecond->m_vecStates[0].m_vecTargets.empty());
    EXPECT_EQ(pcSecond->m_vecStates[1].m_vecTargets, (std::vector<CRemoteParamTarget>{cTarget(7, 2, 0xA1)}));

    // The amplifier editor: a state added while the third was chosen starts the editor (highlight
    // and targets alike) at the first state again.
    auto* pcAmp = pcAddPane<CHB6KVXSourceSelectItemData>(HB6_PANE_KVX_SOURCE_SELECT);
    pcAmp->m_vecStates.resize(3);
    // The first state alone gets a target, so the number of rows in the target list tells which
    // state is shown: 0 rows for the third, 1 row for the first.
    pcAmp->m_vecStates[0].m_vecTargets.resize(1);
    vHB6Run(*m_pcDevice, HB6_PARAM_SELECTED_PANE, 2);
    panel().m_pcKVXStateList->m_nSelectedRow = 2;
    vHB6Run(*m_pcDevice, HB6_PARAM_SELECTED_KVX_STATE, 2);
    EXPECT_EQ(panel().m_pcKVXChannelTargetList->ulGetRowCount(), 0u);
    // Adding a state makes four and goes back to the first. The one row in the target list shows
    // that the contents went back together with the highlight.
    vHB6Run(*m_pcDevice, HB6_PARAM_ADD_KVX_STATE, 1);
    ASSERT_EQ(pcAmp->m_vecStates.size(), 4u);
    EXPECT_EQ(panel().m_pcKVXStateList->m_nSelectedRow, 0);
    EXPECT_EQ(panel().m_pcKVXChannelTargetList->ulGetRowCount(), 1u);
}

TEST_F(HB6PanelTest, AmplifierChannelTargetRemovedFromTheShownState)
{
    auto* pc = pcAddPane<CHB6KVXSourceSelectItemData>(HB6_PANE_KVX_SOURCE_SELECT);
    pc->m_vecStates.resize(2);
    // Channels 1, 2 and 3 go into the second state and are then copied into the first, so a
    // removal from the wrong state would show in the sizes.
    for (int32_t ch : {1, 2, 3})
    {
        CKVXChannelTarget t;
        t.m_lChannel = ch;
        pc->m_vecStates[1].m_vecTargets.push_back(t);
    }
    pc->m_vecStates[0].m_vecTargets = pc->m_vecStates[1].m_vecTargets;
    m_pcDevice->m_nSelectedKVXStateRow = 1;
    panel().vUpdateControls();
    ASSERT_EQ(panel().m_pcKVXChannelTargetList->ulGetRowCount(), 3u);
    panel().m_pcKVXChannelTargetList->m_nSelectedRow = 1;
    // Row 1 is channel 2, so 1 and 3 are left. The command goes straight to the device, and the
    // shorter list shows that it refreshed the panel too.
    vHB6Run(*m_pcDevice, HB6_PARAM_REMOVE_KVX_CHANNEL_TARGET, 1);
    ASSERT_EQ(pc->m_vecStates[1].m_vecTargets.size(), 2u);
    EXPECT_EQ(pc->m_vecStates[1].m_vecTargets[0].m_lChannel, 1);
    EXPECT_EQ(pc->m_vecStates[1].m_vecTargets[1].m_lChannel, 3);
    EXPECT_EQ(pc->m_vecStates[0].m_vecTargets.size(), 3u) << "the other state keeps its targets";
    EXPECT_EQ(panel().m_pcKVXChannelTargetList->ulGetRowCount(), 2u);

    // A state without targets: "-" changes nothing.
    m_pcDevice->m_nSelectedKVXStateRow = 1;
    pc->m_vecStates[1].m_vecTargets.clear();
    panel().vUpdateControls();
    // There is no row to remove; the targets of the first state must not be taken in place of the
    // missing ones.
    panel().vRemoveKVXChannelTarget();
    EXPECT_EQ(pc->m_vecStates[0].m_vecTargets.size(), 3u);
}

TEST_F(HB6PanelTest, AFullSourcePaneRefusesAStateWithItsMessage)
{
    auto* pc = pcAddPane<CHB6SourceSelectItemData>(HB6_PANE_SOURCE_SELECT);
    // 80 + 4 + 22 per output: 60 outputs make 1404 bytes.
    pc->m_vecOutputs.assign(60, cTarget(7, 1));
    // Makes sure that the pane really is over the limit before the refusal is tested. 80 + 4 + 60
    // * 22 is 1404; with 59 outputs it would be 1382 and the state would be accepted.
    ASSERT_GT(pc->llGetEncodedSize(), 1400);
    panel().vUpdateControls();
    // The pane has no state yet, so the refusal comes from the size and not from the limit of four
    // states, which gives no message.
    panel().vAddSourceState();
    EXPECT_TRUE(pc->m_vecStates.empty());
    ASSERT_EQ(m_cPlatform.vecAlertTexts().size(), 1u);
    EXPECT_EQ(m_cPlatform.vecAlertTexts()[0],
              "Page contains too many active sources, cannot add pages state");
}

TEST_F(HB6PanelTest, GainTargetRemovedAtTheSelectedRow)
{
    auto* pc = pcAddPane<CHB6GainChangeItemData>(HB6_PANE_GAIN_CHANGE);
    pc->m_vecTargets = {cTarget(3, 0, 1), cTarget(3, 1, 1), cTarget(3, 2, 1)};
    panel().vUpdateControls();
    panel().m_pcGainTargetList->m_nSelectedRow = 1;
    EXPECT_EQ(panel().nGetSelectedGainTargetRow(), 1);
    panel().vRemoveGainTarget();
    EXPECT_EQ(pc->m_vecTargets, (std::vector<CRemoteParamTarget>{cTarget(3, 0, 1), cTarget(3, 2, 1)}));
    // A selection past the rows removes nothing.
    panel().m_pcGainTargetList->m_nSelectedRow = 5;
    // Row 5 lies behind the two rows that are left, so the row has to be checked against the
    // pane's list before anything is erased.
    panel().vRemoveGainTarget();
    EXPECT_EQ(pc->m_vecTargets.size(), 2u);
}

class HB6PanelTreeTest : public HB6PanelTest
{
protected:
    void SetUp() override
    {
        HB6PanelTest::SetUp();
        // The offering device gets id 30 and goes into the core; the member stays a plain pointer
        // for the tests to ask which targets it offers.
        m_pcOffering = new CTreeOfferingDevice(m_pcCore.get(), 30);
        m_pcCore->vAddDevice(m_pcOffering, 0, false);
        // The gain editor asks the racks' devices: a rack of the test's own holds it.
        m_pcRack = std::make_unique<CRack>(m_pcCore.get());
        m_pcRack->m_vecDevices.push_back(m_pcOffering);
        // The core receives a plain pointer, while the rack itself belongs to the fixture through
        // m_pcRack.
        m_pcCore->m_vecRacks.push_back(m_pcRack.get());
    }
    void TearDown() override
    {
        // Has to come before the base TearDown: the rack is the fixture's, so the core must not
        // find it in its list while it is taken down.
        std::erase(m_pcCore->m_vecRacks, m_pcRack.get());
        HB6PanelTest::TearDown();
    }

    // The editor's pane on a new selected row, its targets (the GF pane's first state's).
    std::vector<CRemoteParamTarget>& vecAddPane(int32_t nType)
    {
        // The result is a reference into the pane itself, so a test sees what the panel's
        // operations do to it. It holds as long as the pane does.
        if (nType == HB6_PANE_GAIN_CHANGE)
            return pcAddPane<CHB6GainChangeItemData>(nType)->m_vecTargets;
        if (nType == HB6_PANE_ROUTING_CHANGE)
            return pcAddPane<CHB6RoutingChangeItemData>(nType)->m_vecTargets;
        auto* pc = pcAddPane<CHB6GFSeriesSourceSelectItemData>(nType);
        // The GF pane keeps its targets in states, so one state is made first. The reference
        // points into m_vecStates[0]; adding a state later could move the states and leave the
        // reference dangling.
        pc->m_vecStates.resize(1);
        return pc->m_vecStates[0].m_vecTargets;
    }

    CTreeOfferingDevice* m_pcOffering = nullptr;
    std::unique_ptr<CRack> m_pcRack;
};

// The three editors that add from a tree: the tree, the list of what the pane holds, the operations,
// what the tree can offer and two offered targets in one group of it (object and method words).
struct SHB6TreeCase
{
    const char* pszEditor;
    int32_t nPaneType;
    // Functions instead of pointers to controls, because the table is built once while each test
    // has a panel of its own: the view is made for the panel passed in.
    STreeView (*pfnTree)(CHB6ControlPanel&);
    CScrollableListControl* (*pfnHeld)(CHB6ControlPanel&);
    // Pointers to the panel's own operations let one test body drive all three editors.
    void (CHB6ControlPanel::*pfnAdd)();
    void (CHB6ControlPanel::*pfnRemove)();
    // Lists everything the tree could offer, each editor with its own question to the device.
    void (*pfnOffered)(CTreeOfferingDevice&, std::vector<CRemoteParamTarget>&);
    // Object and method word of a target, in the order in which cOffered takes them. The GF case
    // names two objects, because its tree has one source under each channel.
    std::pair<int32_t, int32_t> aFirst;
    std::pair<int32_t, int32_t> aSecond;
};
const SHB6TreeCase s_asHB6TreeCases[] = {
    {"gain",
     HB6_PANE_GAIN_CHANGE,
     [](CHB6ControlPanel& p) { return cTreeView(*p.m_pcGainTree, &CDeviceGainTreeviewControl::nFindTarget); },
     [](CHB6ControlPanel& p) -> CScrollableListControl* { return p.m_pcGainTargetList; },
     &CHB6ControlPanel::vAddGainTarget,
     &CHB6ControlPanel::vRemoveGainTarget,
     [](CTreeOfferingDevice& d, std::vector<CRemoteParamTarget>& v) { d.vGetGainTargets(v, 0); },
     {0, 0},
     {0, 1}},
    {"routing",
     HB6_PANE_ROUTING_CHANGE,
     [](CHB6ControlPanel& p) { return cTreeView(*p.m_pcMuteTree, &CDeviceMuteTreeviewControl::nFindItem); },
     [](CHB6ControlPanel& p) -> CScrollableListControl* { return p.m_pcRoutingTargetList; },
     &CHB6ControlPanel::vAddRoutingTarget,
     &CHB6ControlPanel::vRemoveRoutingTarget,
     [](CTreeOfferingDevice& d, std::vector<CRemoteParamTarget>& v) { d.vGetMuteTargets(v); },
     {0, 0},
     {0, 1}},
    {"GF",
     HB6_PANE_GF_SERIES_SOURCE_SELECT,
     [](CHB6ControlPanel& p)
     { return cTreeView(*p.m_pcGFChannelTree, &CGFSeriesDSPChannelListControl::nFindItem); },
     [](CHB6ControlPanel& p) -> CScrollableListControl* { return p.m_pcGFStateSourceList; },
     &CHB6ControlPanel::vAddGFSeriesStateSource,
     &CHB6ControlPanel::vRemoveGFSeriesStateSource,
     [](CTreeOfferingDevice& d, std::vector<CRemoteParamTarget>& v) { d.vGetSourceTargets(v); },
     {0, 0},
     {1, 0}},
};

TEST_F(HB6PanelTreeTest, AddingFromATreeKeepsTheRowsTheUserOpened)
{
    // Every pass adds another pane and selects it; those of the passes before stay in the device
    // without being shown.
    for (const SHB6TreeCase& c : s_asHB6TreeCases)
    {
        const std::string str = c.pszEditor;
        std::vector<CRemoteParamTarget>& vecHeld = vecAddPane(c.nPaneType);
        panel().vUpdateControls();
        // Taken after the refresh, when the tree has been filled for this pane.
        const STreeView t = c.pfnTree(panel());
        const CRemoteParamTarget cFirst = m_pcOffering->cOffered(c.aFirst.first, c.aFirst.second);
        const CRemoteParamTarget cSecond = m_pcOffering->cOffered(c.aSecond.first, c.aSecond.second);
        const int32_t nFirst = t.fnFind(cFirst);
        // A target that is not in the tree gives -1, which would make the depth comparison below
        // read a row that does not exist.
        ASSERT_GE(nFirst, 0) << str;
        // The user opens every row down to the first target: its siblings show, the rest stays closed.
        for (int32_t n = 0; n < t.fnCount(); ++n)
            t.fnShow(n, t.fnDepth(n) < t.fnDepth(nFirst) || n == nFirst || n == t.fnFind(cSecond));
        // Counts the lines now visible, not the items of the tree, for the comparison after the
        // rebuild.
        const int32_t nShownBefore = static_cast<int32_t>(t.pcList->ulGetRowCount());
        // The selection is a visible line while nFirst is an index among all items, hidden ones
        // included, so it is converted. With closed rows above the target the two numbers differ.
        t.pcList->m_nSelectedRow = t.nLineOf(nFirst);
        (panel().*c.pfnAdd)();
        ASSERT_EQ(vecHeld.size(), 1u) << str;
        // The pane now holds the target, so the rebuilt tree must not offer it again.
        EXPECT_EQ(t.fnFind(cFirst), -1) << str;
        // The added row went; every other opened row shows again.
        ASSERT_GE(t.fnFind(cSecond), 0) << str;
        // The tree was filled anew by the addition. Had the open rows not been carried over, this
        // target would be in the tree but hidden.
        EXPECT_TRUE(t.fnShown(t.fnFind(cSecond))) << str;
        EXPECT_EQ(static_cast<int32_t>(t.pcList->ulGetRowCount()), nShownBefore - 1) << str;
        EXPECT_TRUE(m_cPlatform.vecAlertTexts().empty()) << str;
    }
}

TEST_F(HB6PanelTreeTest, RemovingIntoATreeThatShowedNothingShowsItsDeviceRow)
{
    // The pane holds every target the tree could offer, so the tree is empty; the one removed comes
    // back with its device's rows, the device row shown as after any rebuild.
    for (const SHB6TreeCase& c : s_asHB6TreeCases)
    {
        const std::string str = c.pszEditor;
        std::vector<CRemoteParamTarget>& vecHeld = vecAddPane(c.nPaneType);
        std::vector<CRemoteParamTarget> vecOffered;
        c.pfnOffered(*m_pcOffering, vecOffered);
        // The pane holds the complete offer, so the tree has nothing left to show after the
        // refresh.
        vecHeld = vecOffered;
        panel().vUpdateControls();
        const STreeView t = c.pfnTree(panel());
        ASSERT_EQ(t.fnCount(), 0) << str;
        // The first row of the list of held targets; the removal goes by this selection and not by
        // one in the tree.
        c.pfnHeld(panel())->m_nSelectedRow = 0;
        (panel().*c.pfnRemove)();
        EXPECT_EQ(vecHeld.size(), vecOffered.size() - 1) << str;
        ASSERT_GT(t.fnCount(), 0) << str;
        EXPECT_TRUE(t.fnShown(0)) << str;
        // Exactly one visible line: the device row, with everything below it closed. No open rows
        // could be carried over from an empty tree.
        EXPECT_EQ(t.pcList->ulGetRowCount(), 1u) << str;
    }
}

TEST_F(HB6PanelTreeTest, ARemovedTargetShowsAgainInAnOpenedGroupOnly)
{
    // Targets 0-1 of object 0 stand under the inputs' group of both trees, 2-3 under the outputs'.
    // The pane holds 0 and 2; the user opens the device and the inputs' group, the outputs' stays
    // closed. Removed, 0 shows beside the shown 1 of its object; 2 stays hidden in the closed group.
    // (The GF channel tree holds one source under each channel here: no neighbour to show beside.)
    for (const SHB6TreeCase& c : {s_asHB6TreeCases[0], s_asHB6TreeCases[1]})
    {
        const std::string str = c.pszEditor;
        std::vector<CRemoteParamTarget>& vecHeld = vecAddPane(c.nPaneType);
        // With 0 and 2 held, the tree offers 1 and 3, one in each group, so each group exists
        // before the removal.
        vecHeld = {m_pcOffering->cOffered(0, 0), m_pcOffering->cOffered(0, 2)};
        panel().vUpdateControls();
        const STreeView t = c.pfnTree(panel());
        // Looks the target up anew on every call. Each removal rebuilds the tree, so an index from
        // before it is no longer valid.
        const auto nFind = [&](int32_t lMethod) { return t.fnFind(m_pcOffering->cOffered(0, lMethod)); };
        const int32_t nOne = nFind(1);
        // At least two rows, the device and its group, must stand above the target, otherwise
        // there would be no group to open.
        ASSERT_GT(nOne, 1) << str;
        // Shows everything less deep than target 1, which includes the row of the outputs' group,
        // and target 1 itself. Target 3 is as deep as target 1 and not named, so it stays hidden
        // and its group counts as closed.
        for (int32_t n = 0; n < t.fnCount(); ++n)
            t.fnShow(n, t.fnDepth(n) < t.fnDepth(nOne) || n == nOne);
        const uint32_t ulRowsBefore = t.pcList->ulGetRowCount();

        c.pfnHeld(panel())->m_nSelectedRow = 0;
        (panel().*c.pfnRemove)();
        ASSERT_EQ(vecHeld.size(), 1u) << str;
        ASSERT_GE(nFind(0), 0) << str;
        EXPECT_TRUE(t.fnShown(nFind(0))) << str;
        EXPECT_TRUE(t.fnShown(nFind(1))) << str;

        // The first removal moved the remaining target up, so row 0 now stands for target 2.
        c.pfnHeld(panel())->m_nSelectedRow = 0;
        (panel().*c.pfnRemove)();
        ASSERT_TRUE(vecHeld.empty()) << str;
        ASSERT_GE(nFind(2), 0) << str;
        EXPECT_FALSE(t.fnShown(nFind(2))) << str;
        EXPECT_FALSE(t.fnShown(nFind(3))) << str;
        EXPECT_EQ(t.pcList->ulGetRowCount(), ulRowsBefore + 1) << str; // 0 came back, nothing else
    }
}

TEST_F(HB6PanelTest, AmplifierPanesGrowWithoutSizeTestAndEmptyRemovalsChangeNothing)
{
    auto* pcGain = pcAddPane<CHB6KVXGainChangeItemData>(HB6_PANE_KVX_GAIN_CHANGE);
    // The routines for the amplifier panes add without looking at the encoded size, so 120 targets
    // become 121 and no alert appears, in contrast to the preset pane.
    pcGain->m_vecTargets.assign(120, CKVXGainTarget{});
    panel().vUpdateControls();
    panel().vAddKVXGainTarget();
    EXPECT_EQ(pcGain->m_vecTargets.size(), 121u);
    EXPECT_TRUE(m_cPlatform.vecAlertTexts().empty());
    // The list shows every target of the pane, the new one too (so it can be edited and removed).
    EXPECT_EQ(panel().m_pcKVXGainTargetList->ulGetRowCount(), 121u);
    // Row 120 is the target just added; removing it brings the list back to 120 rows.
    panel().m_pcKVXGainTargetList->m_nSelectedRow = 120;
    panel().vRemoveKVXGainTarget();
    EXPECT_EQ(panel().m_pcKVXGainTargetList->ulGetRowCount(), 120u);

    auto* pcSource = pcAddPane<CHB6KVXSourceSelectItemData>(HB6_PANE_KVX_SOURCE_SELECT);
    panel().vUpdateControls();
    panel().vAddKVXChannelTarget(); // no state yet: nothing
    EXPECT_TRUE(pcSource->m_vecStates.empty());
    // Five attempts end at four states, the same limit as in the ordinary source pane.
    for (int i = 0; i < 5; ++i)
        panel().vAddKVXSourceState();
    ASSERT_EQ(pcSource->m_vecStates.size(), 4u);
    // Set after the states were added. It selects the third state, and the new target has to land
    // there and not in the first or the last one.
    m_pcDevice->m_nSelectedKVXStateRow = 2;
    panel().vAddKVXChannelTarget();
    ASSERT_EQ(pcSource->m_vecStates[2].m_vecTargets.size(), 1u);
    // A new target starts at channel 1.
    EXPECT_EQ(pcSource->m_vecStates[2].m_vecTargets[0].m_lChannel, 1);
    EXPECT_EQ(panel().m_pcKVXStateList->ulGetRowCount(), 4u);
    EXPECT_EQ(panel().m_pcKVXChannelTargetList->ulGetRowCount(), 1u) << "the selected state's target";
}

TEST_F(HB6PanelTest, ADeletedDevicesTargetsGoOnlyWhenNeverKnownByMAC)
{
    auto* pcGain = pcAddPane<CHB6GainChangeItemData>(HB6_PANE_GAIN_CHANGE);
    // One target for each case: device 9 without a MAC must go; device 9 with a MAC must stay,
    // since it can be recognised again; device 4 has nothing to do with the removal.
    pcGain->m_vecTargets = {cTarget(9, 0), cTarget(9, 1, 0x42), cTarget(4, 0)};
    auto* pcSource = pcAddPane<CHB6SourceSelectItemData>(HB6_PANE_SOURCE_SELECT);
    // A source pane holds targets in two places, its outputs and its states, and both have to be
    // searched.
    pcSource->m_vecOutputs = {cTarget(9, 1)};
    pcSource->m_vecStates.resize(1);
    pcSource->m_vecStates[0].m_vecTargets = {cTarget(4, 1), cTarget(9, 1)};
    auto* pcPreset = pcAddPane<CHB6PresetRecallItemData>(HB6_PANE_PRESET_RECALL);
    CRemotePresetTarget cPreset;
    cPreset.m_lDeviceId = 9;
    // Here the first byte of the MAC is set, where cTarget sets the last; a MAC counts as known by
    // any byte.
    cPreset.m_ucMAC[0] = 0x10;
    pcPreset->m_vecTargets = {cPreset};

    // This device has id 9 but no core and was not added to the system, so the functions have to
    // manage with what the object itself holds.
    CHB6PanelTestDevice cDeleted(nullptr, 405, 9, CXPString("gone"));
    // The preset pane, added last, is the selected one. The gain and source panes are cleaned all
    // the same, so the functions go through the device's panes and not just through the one shown.
    // The result tells whether anything was removed.
    EXPECT_TRUE(panel().bRemoveDeviceGainTargets(&cDeleted));
    EXPECT_EQ(pcGain->m_vecTargets, (std::vector<CRemoteParamTarget>{cTarget(9, 1, 0x42), cTarget(4, 0)}));
    EXPECT_TRUE(panel().bRemoveDeviceSourceTargets(&cDeleted));
    EXPECT_TRUE(pcSource->m_vecOutputs.empty());
    EXPECT_EQ(pcSource->m_vecStates[0].m_vecTargets, (std::vector<CRemoteParamTarget>{cTarget(4, 1)}));
    // Known by MAC: stays, and nothing is reported removed.
    EXPECT_FALSE(panel().bRemoveDevicePresetTargets(&cDeleted));
    EXPECT_EQ(pcPreset->m_vecTargets.size(), 1u);
    // No routing pane exists, so there is nothing to remove, and false is the answer. The null
    // device below must give false as well.
    EXPECT_FALSE(panel().bRemoveDeviceRoutingTargets(&cDeleted));
    EXPECT_FALSE(panel().bRemoveDeviceGainTargets(nullptr));
}

namespace
{
// The core takes the factory installed when it is made (the member is made before SetUp's core).
class HB6PanelCoreTest : public HB6PanelTest
{
protected:
    CRemotePanelsFactory m_cFactory;
};
} // namespace

// The core's refresh of the remote panels (after a unit's presets were stored, renamed or deleted)
// fills the preset editor's lists again: a preset stored since is offered, a deleted one no more.
TEST_F(HB6PanelCoreTest, TheCoresRefreshOffersThePresetsAsTheyAreNow)
{
    auto* pcOffering = new CHB6PresetOfferingDevice(m_pcCore.get(), 20, 2);
    m_pcCore->vAddDevice(pcOffering, 0, false);
    pcAddPane<CHB6PresetRecallItemData>(HB6_PANE_PRESET_RECALL);
    panel().vUpdateControls();
    ASSERT_EQ(panel().m_pcAvailablePresetList->m_vecTargets.size(), 2u);
    // First more presets than before, then fewer, so the list must be filled anew and not just
    // extended.
    for (const int32_t nPresets : {3, 1})
    {
        pcOffering->m_nPresets = nPresets;
        // The panel is not refreshed by the test itself, so the new count proves that the core
        // reached it.
        m_pcCore->vUpdateRemoteControlPanels();
        EXPECT_EQ(panel().m_pcAvailablePresetList->m_vecTargets.size(), size_t(nPresets));
    }
}

// The core's removal of a device reaches the touch remote's panes as the button remote's: targets
// never known by MAC go, and the user is told once.
TEST_F(HB6PanelCoreTest, TheCoresRemovalOfADeviceReachesTheRemotesPanes)
{
    auto* pcGone = new CHB6PresetOfferingDevice(m_pcCore.get(), 9, 0);
    m_pcCore->vAddDevice(pcGone, 0, false);
    auto* pcGain = pcAddPane<CHB6GainChangeItemData>(HB6_PANE_GAIN_CHANGE);
    pcGain->m_vecTargets = {cTarget(9, 0), cTarget(9, 1, 0x42), cTarget(4, 0)};
    auto* pcPreset = pcAddPane<CHB6PresetRecallItemData>(HB6_PANE_PRESET_RECALL);
    CRemotePresetTarget cPreset;
    cPreset.m_lDeviceId = 9;
    pcPreset->m_vecTargets = {cPreset};
    // The removal reaches the gain and the preset pane in one go.
    m_pcCore->vDeleteDevice(9, false);
    // The object is still the test's after the core has let go of it. It must live until
    // vDeleteDevice returns, since the panes are cleaned with it.
    delete pcGone;
    EXPECT_EQ(pcGain->m_vecTargets, (std::vector<CRemoteParamTarget>{cTarget(9, 1, 0x42), cTarget(4, 0)}));
    EXPECT_TRUE(pcPreset->m_vecTargets.empty());
    // Two panes lost targets, yet the list holds one message, so the user is told for the device
    // and not for each pane.
    EXPECT_EQ(
        m_cPlatform.vecAlertTexts(),
        (std::vector<std::string>{"The controls for this device will be removed from all remote panels"}));
}

// Without a chosen source row (or its device gone) both choosers are emptied, not read through a
// null device.
TEST_F(HB6PanelTest, SourceChoosersEmptyWithoutAChosenDevice)
{
    pcAddPane<CHB6ItemData>(HB6_PANE_GF_SERIES_SOURCE_SELECT);
    panel().vUpdateControls();
    // Leftover entries are put in first, so that an empty chooser afterwards shows that it was
    // cleared and not that it had been empty before.
    panel().m_pcGFSourceTypeCombo->vAddItem(CXPString("stale"), 9);
    panel().m_pcGFSourceChannelCombo->vAddItem(CXPString("stale"), 9);
    // Filling the types has to clear the channels too: without a type there is nothing its
    // channels could belong to.
    panel().vFillSourceTypeCombo();
    EXPECT_TRUE(panel().m_pcGFSourceTypeCombo->m_vecItems.empty());
    EXPECT_TRUE(panel().m_pcGFSourceChannelCombo->m_vecItems.empty());
    // The leftover is put back, because the call before has already emptied the chooser and
    // vFillSourceChannelCombo is to be tested by itself.
    panel().m_pcGFSourceChannelCombo->vAddItem(CXPString("stale"), 9);
    panel().vFillSourceChannelCombo(5);
    EXPECT_TRUE(panel().m_pcGFSourceChannelCombo->m_vecItems.empty());
    EXPECT_FALSE(panel().bIsGainTreeLeafSelected());
}

// ---------------------------------------------------------------- menus and colours

TEST_F(HB6PanelTest, AddPaneMenuByModelAndFirmware)
{
    struct SRow
    {
        int32_t lModel;
        uint32_t ulFirmware;
        std::vector<std::string> vecTitles;
    };
    // The five items that model 405 offers in every row below; the GF item comes on top for some
    // firmware versions.
    const std::vector<std::string> vecDSP = {"Add Preset Recall Pane", "Add Gain Change Pane",
                                             "Add Routing Change Pane", "Add Source Select Pane",
                                             "Add IP Command Pane"};
    std::vector<std::string> vecWithGF = vecDSP;
    vecWithGF.push_back("Add GF Series Source Select Pane");
    // Model 405 lacks the GF item at firmware 100413 and has it from 100414 on. Version 0 has it
    // too, so a plain "less than 100414" would be the wrong test. Model 406 has a menu of its own.
    const SRow asRows[] = {
        {405, 100413, vecDSP},
        {405, 0, vecWithGF},
        {405, 100414, vecWithGF},
        {406, 0, {"Add KVX Gain Change Pane", "Add KVX Source Select Pane"}},
    };
    for (const SRow& r : asRows)
    {
        CHB6PanelTestDevice* pc = pcAdd(r.lModel);
        pc->m_cSettings.m_ulFirmwareVersion = r.ulFirmware;
        std::vector<std::string> vecTitles;
        for (const CChannelMenu::CItem& c : CHB6QtUIServices::vecAddPaneItems(*pc))
            vecTitles.push_back(c.strTitle);
        // Compares the complete list, so the order counts and an extra item fails as well.
        EXPECT_EQ(vecTitles, r.vecTitles) << r.lModel << " firmware " << r.ulFirmware;
    }
    // The amplifier model's items stand below a separator.
    EXPECT_TRUE(CHB6QtUIServices::vecAddPaneItems(*pcAdd(406))[0].bSeparatorBefore);
}

TEST_F(HB6PanelTest, ChosenAddPaneItemAddsThatPaneAndDismissedAddsNone)
{
    // The driver answers the menu in the user's place: it returns the action with the wanted text,
    // or null as if the menu had been dismissed. Were the item missing, the null would add no row
    // and the count below would fail.
    CDialogRunner::fnSetMenuDriver(
        [](QMenu& cMenu) -> QAction*
        {
            for (QAction* pc : cMenu.actions())
                if (pc->text() == QStringLiteral("Add Routing Change Pane"))
                    return pc;
            return nullptr;
        });
    m_cServices.services().vShowAddPaneMenu(*m_pcDevice, CXPPoint{});
    ASSERT_EQ(m_pcDevice->ulGetUsedRowCount(), 1u);
    // Takes the type out of the row's word, since the top byte holds the slot.
    EXPECT_EQ(ulHB6RowPaneType(m_pcDevice->m_aulPageTable[0]),
              static_cast<uint32_t>(HB6_PANE_ROUTING_CHANGE));
    // From here on every menu is dismissed, and the row count must stay at 1.
    CDialogRunner::fnSetMenuDriver([](QMenu&) -> QAction* { return nullptr; });
    m_cServices.services().vShowAddPaneMenu(*m_pcDevice, CXPPoint{});
    EXPECT_EQ(m_pcDevice->ulGetUsedRowCount(), 1u);
}

TEST_F(HB6PanelTest, RightPressOpensTheDeviceMenuWithPasteOnlyAfterACopy)
{
    vResize(840, 700);
    vecMouse(MOUSE_RIGHT_DOWN, 700, 650);
    EXPECT_EQ(m_nMenusShown, 1);
    EXPECT_EQ(m_vecMenuTitles, (std::vector<std::string>{"Copy Device"}));
    // Nothing but the copy lies between the two presses, so the added "Paste Device" comes from
    // it.
    m_pcDevice->vCopyDevice();
    vecMouse(MOUSE_RIGHT_DOWN, 700, 650);
    EXPECT_EQ(m_vecMenuTitles, (std::vector<std::string>{"Copy Device", "Paste Device"}));
}

TEST_F(HB6PanelTest, ColourGoesWhereThePanelWasOpenedFor)
{
    auto* pc = pcAddPane<CHB6ItemData>(HB6_PANE_IP_COMMAND);
    pc->vSetColour(0xFF000000);
    m_pcDevice->m_cSettings.m_ulBezelColour = 0xFF111111;
    // Takes the place of the colour dialog: it writes the colour and returns true, as a confirmed
    // choice does.
    m_cServices.services().m_fnChooseColour = [](uint32_t, uint32_t& ul)
    {
        ul = 0xFF336699;
        return true;
    };
    // While the dialog is open a flag remembers what the colour is for, and the panel's vSetColour
    // follows it. The pane must change, the bezel must not, and the flag must be down again, or
    // the next colour could go to the wrong place.
    m_pcDevice->vPickPaneColour();
    EXPECT_EQ(pc->ulGetColour(), 0xFF336699u);
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulBezelColour, 0xFF111111u);
    EXPECT_FALSE(m_pcDevice->m_bPaneColourPending);
    m_pcDevice->vPickBezelColour();
    EXPECT_EQ(m_pcDevice->m_cSettings.m_ulBezelColour, 0xFF336699u);
    // A closed panel changes nothing and leaves no flag behind.
    m_cServices.services().m_fnChooseColour = [](uint32_t, uint32_t&) { return false; };
    // Set back to black, so that a colour taken over by mistake would show.
    pc->vSetColour(0xFF000000);
    m_pcDevice->vPickPaneColour();
    EXPECT_EQ(pc->ulGetColour(), 0xFF000000u);
    // Both flags have to be down after a dismissal too. A flag left up would let a later colour
    // through to a target that nobody asked for.
    EXPECT_FALSE(m_pcDevice->m_bPaneColourPending || m_pcDevice->m_bBezelColourPending);
    // The panel's colour operation with no flag set changes nothing.
    panel().vSetColour(0xFFABCDEF);
    EXPECT_EQ(pc->ulGetColour(), 0xFF000000u);
}

// ---------------------------------------------------------------- layout and drawing

TEST_F(HB6PanelTest, EveryViewFitsThePanelAtTwoSizes)
{
    // Adds the types in order, so row r holds the pane of type r + 1, which the loops and picture
    // names below rely on.
    for (int32_t t = 1; t <= 8; ++t)
        pcAddPane<CHB6ItemData>(t);
    // This and the next lines bring up the fields that show only in certain states, the IP editor,
    // the static address, the service controls and the timed preset's editor, so that the layout
    // is checked at its fullest.
    m_pcDevice->m_bIPEditorOpen = true;
    m_pcDevice->m_cEditSettings.m_ucStaticIP = 1;
    m_pcDevice->m_bServiceControls = true;
    m_pcDevice->m_acTimedPresets[0].m_ucSchedule[0] |= 1;
    for (const CXPPoint& cSize : {CXPPoint{840, 700}, CXPPoint{1280, 800}})
        for (uint32_t r = 0; r < 8; ++r)
        {
            m_pcDevice->m_nSelectedRow = static_cast<int32_t>(r);
            for (int32_t nView : {CHB6ControlPanel::VIEW_PANES, CHB6ControlPanel::VIEW_TIMED_PRESETS,
                                  CHB6ControlPanel::VIEW_SETTINGS})
            {
                // The size comes first, then the view, then the refresh, so what is checked has
                // the final rectangles and the final visibility.
                vResize(cSize.x, cSize.y);
                panel().vSetView(nView);
                panel().vUpdateControls();
                const std::vector<CBaseControl*>* pvec = panel().pvecGetViewControls(nView);
                ASSERT_NE(pvec, nullptr);
                // The helpers return a description of what they found and an empty string when all
                // is well, so a failure names the controls concerned.
                EXPECT_EQ(panelcheck::strOverlapsAndStrays(*pvec, cSize.x, cSize.y), "")
                    << "view " << nView << " row " << r << " at " << cSize.x << "x" << cSize.y;
                EXPECT_EQ(panelcheck::strCrampedCaptions(*pvec), "")
                    << "view " << nView << " row " << r << " at " << cSize.x << "x" << cSize.y;
                // The other two views do not depend on the selected row, so one picture of each is
                // enough. That makes 3 pictures for row 0 and 1 for each of the other seven, 10 at
                // every size.
                if (r == 0 || nView == CHB6ControlPanel::VIEW_PANES)
                {
                    const QImage cImage = cRender();
                    vSaveToGallery(("hb6_view" + std::to_string(nView) + "_pane" + std::to_string(r + 1) +
                                    "_" + std::to_string(cSize.x))
                                       .c_str(),
                                   cImage);
                    // Looks at a point just inside the bottom right corner, where nothing but the
                    // background should be. The alpha is forced to opaque, because the background
                    // colour is given with FF there and the picture's pixel may not be.
                    EXPECT_EQ(cImage.pixel(cSize.x - 2, cSize.y - 2) | 0xFF000000u,
                              panel().ulGetBackgroundColour());
                }
            }
        }
}

// The tile's warning icon (drawn where the images load): an unread clock or a pane's missing device.
TEST_F(HB6PanelTest, TileWarnsOfAnUnsetClockOrAMissingDevice)
{
    const auto fnWarns = [&]
    {
        // A new recording for every question, so the calls of an earlier drawing are not counted
        // again.
        CRecordingContext c;
        m_pcDevice->vDrawDeviceTile(&c, {0, 0, 300, 40});
        // The icon's place: left of the status light at the tile's bottom right.
        for (const CDrawCall& d : c.vecGetCalls(EDrawOp::Image))
            if (d.cRect.x >= 250 && d.cRect.x < 262 && d.cRect.y > 15)
                return true;
        return false;
    };
    // An unread clock is no reason to warn while the device is offline; the same offset warns as
    // soon as it is connected.
    m_pcDevice->m_nClockOffset = HB6_CLOCK_UNREAD;
    EXPECT_FALSE(fnWarns()); // offline
    m_pcDevice->m_bConnected = true;
    EXPECT_TRUE(fnWarns());
    m_pcDevice->m_nClockOffset = 0;
    EXPECT_FALSE(fnWarns());
    auto* pc = pcAddPane<CHB6GainChangeItemData>(HB6_PANE_GAIN_CHANGE);
    // Device 77 is not in the system and the target has a MAC, so it stands for a known device
    // that is missing. The clock is at 0 here, which leaves the pane as the only reason to warn.
    pc->m_vecTargets = {cTarget(77, 0, 0x42)};
    EXPECT_TRUE(fnWarns());
}

// ---------------------------------------------------------------- layout arithmetic

namespace
{
// Each row's control, with the rows of the arrays (IP row 0, day 0) by name.
CBaseControl* pcHB6Named(CHB6ControlPanel& p, const std::string& strName)
{
    // Built from the panel passed in on every call, since each panel has controls of its own. The
    // names exist for the tables below and the failure messages; they are not the captions on the
    // screen.
    const std::map<std::string, CBaseControl*> m = {
        {"logo", p.m_pcBrandLogoImage},
        {"name", p.m_pcDeviceNameText},
        {"identify", p.m_pcFlashIDButton},
        {"status", p.m_pcOnlineStateText},
        {"upgrade", p.m_pcUpgradeFirmwareButton},
        {"set time", p.m_pcSetDeviceTimeButton},
        {"EVE", p.m_pcSetEVEFlashFileButton},
        {"RTC", p.m_pcSendRTCFrequencyButton},
        {"RTC value", p.m_pcRTCFrequencyText},
        {"tab panes", p.m_pcPanesTabButton},
        {"tab timed", p.m_pcTimedPresetsTabButton},
        {"tab settings", p.m_pcSettingsTabButton},
        {"users", p.m_pcUserList},
        {"add user", p.m_pcAddUserButton},
        {"remove user", p.m_pcDeleteUserButton},
        {"pages", p.m_pcPageList},
        {"add pane", p.m_pcAddPaneButton},
        {"remove pane", p.m_pcDeletePaneButton},
        {"timed list", p.m_pcTimedPresetList},
        {"orient left", p.m_pcOrientationLeftButton},
        {"orient vertical", p.m_pcOrientationVerticalButton},
        {"orient right", p.m_pcOrientationRightButton},
        {"screensaver", p.m_pcScreensaverTimeoutText},
        {"display off", p.m_pcDisplayOffTimeoutText},
        {"bezel off", p.m_pcBezelOffTimeoutText},
        {"follows pane", p.m_pcBezelFollowsPaneCheck},
        {"bezel colour", p.m_pcBezelColourButton},
        {"daylight", p.m_pcDSTEnableCheck},
        {"region", p.m_pcDSTRegionCombo},
        {"IP", p.m_pcIPAddressText},
        {"advanced", p.m_pcAdvancedIPButton},
        {"DHCP", p.m_pcDHCPCheck},
        {"subnet", p.m_pcSubnetPrefixText},
        {"apply", p.m_pcApplyIPButton},
        {"set screensaver", p.m_pcSetScreensaverButton},
        {"set logo", p.m_pcSetLogoButton},
        {"lock", p.m_pcLockButton},
        {"preset targets", p.m_pcPresetTargetList},
        {"add preset", p.m_pcAddPresetButton},
        {"remove preset", p.m_pcRemovePresetButton},
        {"device presets", p.m_pcAvailablePresetList},
        {"min gain", p.m_pcGainMinText},
        {"max gain", p.m_pcGainMaxText},
        {"increment", p.m_pcGainStepCombo},
        {"offset", p.m_pcGainOffsetText},
        {"percentage", p.m_pcGainPercentageCheck},
        {"min mutes", p.m_pcGainMinMutesCheck},
        {"gain targets", p.m_pcGainTargetList},
        {"add gain", p.m_pcAddGainButton},
        {"gain tree", p.m_pcGainTree},
        {"routing targets", p.m_pcRoutingTargetList},
        {"add routing", p.m_pcAddRoutingButton},
        {"mute tree", p.m_pcMuteTree},
        {"outputs", p.m_pcOutputTargetList},
        {"device outputs", p.m_pcAvailableOutputList},
        {"<<", p.m_pcAddOutputButton},
        {">>", p.m_pcRemoveOutputButton},
        {"source states", p.m_pcSourceStateList},
        {"add source state", p.m_pcAddStateButton},
        {"remove source state", p.m_pcRemoveStateButton},
        {"state sources", p.m_pcStateSourceList},
        {"add state source", p.m_pcAddStateSourceButton},
        {"device sources", p.m_pcAvailableSourceList},
        {"IP label 0", p.m_pcIPButtonLabelText[0]},
        {"IP enable 0", p.m_pcIPButtonEnableCheck[0]},
        {"IP format 0", p.m_pcIPButtonFormatCombo[0]},
        {"IP protocol 0", p.m_pcIPButtonProtocolCombo[0]},
        {"IP address 0", p.m_pcIPButtonAddressText[0]},
        {"IP port 0", p.m_pcIPButtonPortText[0]},
        {"IP command 0", p.m_pcIPButtonDataText[0]},
        {"IP enable 2", p.m_pcIPButtonEnableCheck[2]},
        {"IP command 2", p.m_pcIPButtonDataText[2]},
        {"KVX increment", p.m_pcKVXGainStepCombo},
        {"KVX offset", p.m_pcKVXGainOffsetText},
        {"KVX percentage", p.m_pcKVXGainPercentageCheck},
        {"KVX mutes", p.m_pcKVXGainMinMutesCheck},
        {"KVX subzone", p.m_pcKVXSubzoneCheck},
        {"KVX gains", p.m_pcKVXGainTargetList},
        {"KVX add gain", p.m_pcAddKVXGainTargetButton},
        {"KVX remove gain", p.m_pcRemoveKVXGainTargetButton},
        {"KVX states", p.m_pcKVXStateList},
        {"KVX add state", p.m_pcAddKVXStateButton},
        {"KVX remove state", p.m_pcRemoveKVXStateButton},
        {"KVX channels", p.m_pcKVXChannelTargetList},
        {"KVX add channel", p.m_pcAddKVXChannelTargetButton},
        {"KVX remove channel", p.m_pcRemoveKVXChannelTargetButton},
        {"GF states", p.m_pcGFStateList},
        {"GF add state", p.m_pcAddGFStateButton},
        {"GF remove state", p.m_pcRemoveGFStateButton},
        {"GF enabled", p.m_pcGFStateSourceList},
        {"GF channels", p.m_pcGFChannelTree},
        {"GF add", p.m_pcAddGFSourceButton},
        {"GF remove", p.m_pcRemoveGFSourceButton},
        {"GF type", p.m_pcGFSourceTypeCombo},
        {"GF channel", p.m_pcGFSourceChannelCombo},
        {"hour", p.m_pcTimedPresetHourText},
        {"minute", p.m_pcTimedPresetMinuteText},
        {"monday", p.m_pcTimedPresetDayCheck[0]},
        {"sunday", p.m_pcTimedPresetDayCheck[6]},
        {"timed targets", p.m_pcTimedPresetTargetList},
        {"add timed", p.m_pcAddTimedPresetTargetButton},
        {"remove timed", p.m_pcRemoveTimedPresetTargetButton},
        {"timed available", p.m_pcTimedPresetAvailableList},
    };
    // An unknown name gives null instead of a new entry, so a slip in a table is reported by name.
    const auto it = m.find(strName);
    return it == m.end() ? nullptr : it->second;
}

struct SHB6Rect
{
    // The four numbers are edges, not a position and a size: 111, 6, 677, 31 is 566 wide and 25
    // high.
    const char* pszName;
    int32_t l, t, r, b;
};

// Every row's control has the rectangle; the failing rows by name.
std::string strHB6Misplaced(CHB6ControlPanel& p, std::initializer_list<SHB6Rect> rows)
{
    // Collects all rows that differ instead of stopping at the first, so a changed constant shows
    // everything it moved. An empty string means that every row fits exactly; there is no
    // tolerance.
    std::ostringstream s;
    for (const SHB6Rect& row : rows)
    {
        const CBaseControl* pc = pcHB6Named(p, row.pszName);
        if (!pc)
        {
            // Reported like a misplaced control, and skipped, since there is no rectangle to read.
            s << "\n" << row.pszName << ": no such control";
            continue;
        }
        const CXPRect& r = pc->m_cRect;
        if (r.left != row.l || r.top != row.t || r.right != row.r || r.bottom != row.b)
            s << "\n"
              << row.pszName << ": " << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom
              << " not " << row.l << ", " << row.t << ", " << row.r << ", " << row.b;
    }
    return s.str();
}
} // namespace

TEST_F(HB6PanelTest, LayoutAtTheDesignSizeGivesTheDesignRectangles)
{
    m_pcDevice->m_bConnected = true;
    m_pcDevice->m_bServiceControls = true;
    CHB6ControlPanel& p = panel();
    // The service buttons take their places according to whether this one shows, so it must be set
    // before vResize works out the layout. With it, four buttons stand 130 apart: 557, 427, 297
    // and 167.
    p.m_pcUpgradeFirmwareButton->vSetVisible(true);
    vResize(840, 681);
    // Hidden controls are laid out as well, so controls of different views can be checked in one
    // go and may share a place: "users" and "pages" both start at 11, 180.
    EXPECT_EQ(strHB6Misplaced(p, {{"name", 111, 6, 677, 31},
                                  {"identify", 759, 6, 834, 31},
                                  {"status", 682, 6, 754, 31},
                                  {"upgrade", 557, 36, 677, 56},
                                  {"set time", 427, 36, 547, 56},
                                  {"EVE", 297, 36, 417, 56},
                                  {"RTC", 167, 36, 287, 56},
                                  {"RTC value", 167, 61, 287, 76},
                                  {"tab panes", 11, 80, 91, 100},
                                  {"tab timed", 96, 80, 176, 100},
                                  {"tab settings", 181, 80, 261, 100},
                                  {"users", 11, 180, 311, 250},
                                  {"add user", 81, 145, 101, 165},
                                  {"remove user", 106, 145, 126, 165},
                                  {"pages", 11, 180, 311, 441},
                                  {"add pane", 81, 155, 101, 175},
                                  {"remove pane", 106, 155, 126, 175},
                                  {"timed list", 11, 180, 311, 380},
                                  {"orient left", 131, 270, 161, 300},
                                  {"orient vertical", 166, 270, 196, 300},
                                  {"orient right", 201, 270, 231, 300},
                                  {"screensaver", 191, 310, 241, 325},
                                  {"display off", 191, 330, 241, 345},
                                  {"bezel off", 191, 350, 241, 365},
                                  {"follows pane", 11, 370, 206, 385},
                                  {"bezel colour", 191, 390, 221, 410},
                                  {"daylight", 11, 415, 206, 430},
                                  {"region", 226, 415, 376, 430},
                                  {"IP", 31, 480, 131, 495},
                                  {"advanced", 181, 480, 231, 495},
                                  {"DHCP", 56, 498, 66, 508},
                                  {"subnet", 86, 511, 131, 526},
                                  {"apply", 181, 500, 231, 515},
                                  {"set screensaver", 11, 530, 131, 550},
                                  {"set logo", 11, 560, 131, 580},
                                  {"lock", 11, 590, 131, 610}}),
              "");
    // Only one editor shows at a time, so the eight colour buttons have the same rectangle.
    for (CButtonControl* pc : {p.m_pcPresetColourButton, p.m_pcGainColourButton, p.m_pcRoutingColourButton,
                               p.m_pcSourceColourButton, p.m_pcIPCommandColourButton,
                               p.m_pcKVXGainColourButton, p.m_pcKVXSourceColourButton, p.m_pcGFColourButton})
        EXPECT_TRUE(bRectIs(pc->m_cRect, 411, 120, 441, 140));
    // The IP command rows repeat every 135: the enable box is at 170 in row 0 and at 170 + 2 * 135
    // = 440 in row 2, the command box at 250 and 520.
    EXPECT_EQ(strHB6Misplaced(p, {{"preset targets", 331, 160, 829, 310},
                                  {"add preset", 515, 315, 575, 339},
                                  {"remove preset", 585, 315, 645, 339},
                                  {"device presets", 331, 344, 829, 670},
                                  {"min gain", 391, 150, 441, 165},
                                  {"max gain", 506, 150, 556, 165},
                                  {"increment", 621, 150, 671, 165},
                                  {"offset", 761, 150, 811, 165},
                                  {"percentage", 336, 175, 536, 190},
                                  {"min mutes", 336, 200, 536, 215},
                                  {"gain targets", 331, 255, 829, 355},
                                  {"add gain", 515, 360, 575, 384},
                                  {"gain tree", 331, 389, 829, 670},
                                  {"routing targets", 331, 165, 829, 265},
                                  {"add routing", 515, 270, 575, 294},
                                  {"mute tree", 331, 299, 829, 670},
                                  {"outputs", 331, 165, 552, 265},
                                  {"device outputs", 613, 165, 829, 265},
                                  {"<<", 562, 190, 602, 210},
                                  {">>", 562, 220, 602, 240},
                                  {"source states", 331, 295, 481, 395},
                                  {"add source state", 486, 320, 526, 340},
                                  {"remove source state", 486, 350, 526, 370},
                                  {"state sources", 331, 415, 829, 495},
                                  {"add state source", 515, 500, 575, 524},
                                  {"device sources", 331, 529, 829, 670},
                                  {"IP label 0", 331, 170, 381, 185},
                                  {"IP enable 0", 401, 170, 551, 185},
                                  {"IP format 0", 376, 205, 426, 220},
                                  {"IP protocol 0", 486, 205, 536, 220},
                                  {"IP address 0", 616, 205, 696, 220},
                                  {"IP port 0", 741, 205, 791, 220},
                                  {"IP command 0", 331, 250, 829, 265},
                                  {"IP enable 2", 401, 440, 551, 455},
                                  {"IP command 2", 331, 520, 829, 535},
                                  {"KVX increment", 336, 150, 386, 165},
                                  {"KVX offset", 476, 150, 526, 165},
                                  {"KVX percentage", 336, 175, 536, 190},
                                  {"KVX mutes", 336, 200, 536, 215},
                                  {"KVX subzone", 336, 200, 536, 215},
                                  {"KVX gains", 331, 285, 829, 670},
                                  {"KVX add gain", 331, 240, 351, 260},
                                  {"KVX remove gain", 356, 240, 376, 260},
                                  {"KVX states", 331, 170, 481, 245},
                                  {"KVX add state", 486, 182, 526, 202},
                                  {"KVX remove state", 486, 212, 526, 232},
                                  {"KVX channels", 331, 285, 829, 670},
                                  {"KVX add channel", 784, 260, 804, 280},
                                  {"KVX remove channel", 809, 260, 829, 280},
                                  {"GF states", 331, 180, 481, 280},
                                  {"GF add state", 486, 205, 526, 225},
                                  {"GF remove state", 486, 235, 526, 255},
                                  {"GF enabled", 331, 300, 834, 380},
                                  {"GF channels", 331, 415, 590, 675},
                                  {"GF add", 647, 385, 707, 409},
                                  {"GF remove", 717, 385, 777, 409},
                                  {"GF type", 595, 435, 712, 455},
                                  {"GF channel", 717, 435, 834, 455},
                                  {"hour", 401, 90, 426, 105},
                                  {"minute", 431, 90, 456, 105},
                                  {"monday", 481, 90, 496, 105},
                                  {"sunday", 661, 90, 676, 105},
                                  {"timed targets", 331, 130, 829, 280},
                                  {"add timed", 515, 285, 575, 309},
                                  {"remove timed", 585, 285, 645, 309},
                                  {"timed available", 331, 314, 829, 670}}),
              "");
}

// Other sizes and states, each against the arithmetic: only sx terms follow the width, only sy terms
// the height, and the timed preset targets take both.
TEST_F(HB6PanelTest, LayoutFollowsEachScaleWhereItsTermsDo)
{
    CHB6ControlPanel& p = panel();
    p.m_pcUpgradeFirmwareButton->vSetVisible(true);
    // Twice the design width at the design height. The page list grows from 300 to 600 wide and
    // keeps its height, while a button such as "GF add" moves but stays 60 wide.
    vResize(1680, 681);
    EXPECT_EQ(strHB6Misplaced(p, {{"pages", 11, 180, 611, 441},
                                  {"name", 116, 6, 1354, 31},
                                  {"outputs", 631, 165, 1102, 265},
                                  {"device outputs", 1203, 165, 1669, 265},
                                  {"GF add", 1362, 385, 1422, 409},
                                  {"routing targets", 631, 165, 1669, 265},
                                  {"timed targets", 631, 130, 1669, 280}}),
              "");
    // Now the height alone is doubled. The page list's bottom goes from 441 to 882 with its top
    // still at 180, and "add timed" becomes 48 high instead of 24 with the same width.
    vResize(840, 1362);
    EXPECT_EQ(strHB6Misplaced(p, {{"pages", 11, 180, 311, 882},
                                  {"users", 11, 180, 311, 320},
                                  {"screensaver", 191, 390, 241, 405},
                                  {"routing targets", 331, 165, 829, 265},
                                  {"timed targets", 331, 130, 829, 430},
                                  {"add timed", 515, 435, 575, 483}}),
              "");
    // Needed besides the two single doublings, in both of which the top of the timed targets stays
    // at 130. With both scales doubled it moves to 260 and the box is 600 high, which neither case
    // alone would show.
    vResize(1680, 1362);
    EXPECT_EQ(strHB6Misplaced(p, {{"timed targets", 631, 260, 1669, 860}}), "");

    // The upgrade button hidden: the service row moves one place right.
    p.m_pcUpgradeFirmwareButton->vSetVisible(false);
    // Changing the visibility moves nothing by itself; the layout is worked out by vResize, so the
    // same size is set again.
    vResize(840, 681);
    EXPECT_EQ(strHB6Misplaced(p, {{"set time", 557, 36, 677, 56},
                                  {"EVE", 427, 36, 547, 56},
                                  {"RTC", 297, 36, 417, 56},
                                  {"RTC value", 297, 61, 417, 76}}),
              "");
    // Static IP settings: the three buttons 40 lower.
    m_pcDevice->m_bIPEditorOpen = true;
    // Here too the size is set again to lay out anew. With the editor closed the three buttons
    // start at 530, 560 and 590, as in the test of the design size.
    vResize(840, 681);
    EXPECT_EQ(strHB6Misplaced(p, {{"set screensaver", 11, 570, 131, 590},
                                  {"set logo", 11, 600, 131, 620},
                                  {"lock", 11, 630, 131, 650}}),
              "");
}

TEST_F(HB6PanelTest, LayoutSurvivesALogoWithoutPixelsAndAPanelWithoutSize)
{
    CHB6ControlPanel& p = panel();
    // A picture that did not load: the logo takes a fixed height instead of dividing by nothing.
    CXPImage cMissing("NoSuchHB6Picture");
    // The test rests on a picture of width 0; were one of that name to load, the fixed height
    // would not be reached.
    ASSERT_EQ(cMissing.nGetWidth(), 0);
    // Remembered because the picture put in next is a local of this test while the panel lives
    // longer. The shared one must be back in place before the test ends.
    CXPImage* pcShared = p.m_pcBrandLogoImage->m_pImage;
    p.m_pcBrandLogoImage->m_pImage = &cMissing;
    vResize(840, 681);
    EXPECT_TRUE(bRectIs(p.m_pcBrandLogoImage->m_cRect, 6, 6, 106, 31));
    p.m_pcBrandLogoImage->m_pImage = pcShared;
    // Zero sizes collapse the scaled lengths; every rectangle stays normalised.
    for (const CXPPoint& c : {CXPPoint{0, 0}, CXPPoint{0, 681}, CXPPoint{840, 0}, CXPPoint{20, 10}})
    {
        // The smallest sizes are less than the fixed margins, so a right edge reckoned from the
        // panel's width can fall left of the left edge unless the layout guards against it.
        vResize(c.x, c.y);
        for (CBaseControl* pc : p.m_vecControls)
        {
            const CXPRect& r = pc->m_cRect;
            EXPECT_TRUE(r.left <= r.right && r.top <= r.bottom) << c.x << "x" << c.y;
        }
    }
}

TEST_F(HB6PanelTest, AmplifierBrandLogoIsNarrowerAndTheNameStartsSooner)
{
    // A second device of model 406 with a panel of its own. It is resized directly, because the
    // fixture's vResize acts on the fixture's panel.
    auto& p = *static_cast<CHB6ControlPanel*>(pcAdd(406)->pcGetControlPanel());
    p.vResize(CXPRect{0, 0, 840, 681});
    // 6 + 70 = 76, and the name follows 5 further on at 81; model 405 has 106 and 111 in the same
    // places.
    EXPECT_EQ(p.m_pcBrandLogoImage->m_cRect.right, 76);
    EXPECT_EQ(p.m_pcDeviceNameText->m_cRect.left, 81);
}

// ---------------------------------------------------------------- drawing

namespace
{
// The texts one paint of the whole panel draws, with their sizes.
std::map<std::string, double> mapHB6Texts(CHB6ControlPanel& p, const CXPRect& rDirty)
{
    // Keyed by text, so a caption drawn several times appears once, with the size of its last
    // drawing. Count gives 0 or 1 and says whether a text was drawn, not how often.
    CRecordingContext c;
    p.vDrawPanel(c, rDirty);
    std::map<std::string, double> m;
    for (const CDrawCall& d : c.vecGetCalls(EDrawOp::Text))
        m[d.strText] = d.cFont.dSize;
    return m;
}

std::string strHB6Missing(const std::map<std::string, double>& m, std::initializer_list<const char*> texts,
                          bool bWanted)
{
    // Works both ways: with bWanted it lists texts that were not drawn, without it those that were
    // drawn though they should not be. An empty result means that all is as expected.
    std::string s;
    for (const char* psz : texts)
        if ((m.count(psz) != 0) != bWanted)
            s += std::string(bWanted ? "\nmissing: " : "\nunexpected: ") + psz;
    return s;
}
} // namespace

// Each view's and each editor's captions come with their controls and go with them.
TEST_F(HB6PanelTest, EachViewDrawsItsOwnCaptionsOnly)
{
    CHB6ControlPanel& p = panel();
    for (int32_t t = 1; t <= 8; ++t)
        pcAddPane<CHB6ItemData>(t);
    // The schedule's captions belong to the timed preset's editor, which shows for an enabled one
    // only.
    m_pcDevice->m_acTimedPresets[0].m_ucSchedule[0] |= 1;
    const CXPRect rAll{0, 0, 840, 681};
    // Used twice, as the texts that must be absent in the panes view and as those that must be
    // present in the settings view.
    const std::initializer_list<const char*> settings = {"Users",
                                                         "Username",
                                                         "PIN",
                                                         "Screen Orientation",
                                                         "Screensaver Timeout (seconds)",
                                                         "Display Off Timeout (seconds)",
                                                         "Bezel Off Timeout (seconds)",
                                                         "Bezel Colour",
                                                         "IP:",
                                                         "Shown after Screensaver Timeout",
                                                         "Max size 320x320px, 8/24/32-bit, PNG format",
                                                         "Shown on Users Selection Screen",
                                                         "Max size 180x60px, 8/24/32-bit, PNG format"};
    const std::initializer_list<const char*> timed = {
        "Timed Presets", "Presets Recalled", "Presets Available", "Schedule :", "HH", "MM", "Mon",
        "Sun",           "Enabled"};
    struct SPaneCaptions
    {
        std::initializer_list<const char*> texts;
    };
    // Indexed by row, so entry r belongs to pane type r + 1, as the panes were added above.
    const SPaneCaptions asPanes[8] = {
        {{"Recall Presets", "Presets Recalled", "Presets Available"}},
        {{"Gain Change", "Gains Changed", "Gains Available", "Min Gain", "Max Gain", "Increment",
          "Display Offset"}},
        {{"Routing Change & Mutes", "Mutes Changed", "Mute State", "Mutes Available"}},
        {{"Source Select", "Outputs", "Outputs Available", "Source Select States", "Sources Enabled",
          "Sources Available"}},
        {{"IP Command", "Format", "Protocol", "IP Address", "Port", "Command"}},
        {{"KVX Gain Change", "1", "4", "Channels", "IP Address", "MAC Address", "Gain Increment"}},
        {{"Source Select", "Source Select States", "IP Address", "MAC Address", "Channel", "Source"}},
        {{"GF Series Source Select", "Source Select States", "Sources Enable", "DSP Channels Available",
          "DSP Channel Sources Available"}},
    };
    const char* const apszTitles[8] = {
        "Recall Presets", "Gain Change",     "Routing Change & Mutes", "Source Select",
        "IP Command",     "KVX Gain Change", "Source Select",          "GF Series Source Select"};
    vResize(840, 681);
    for (uint32_t r = 0; r < 8; ++r)
    {
        m_pcDevice->m_nSelectedRow = static_cast<int32_t>(r);
        p.vSetView(CHB6ControlPanel::VIEW_PANES);
        const auto m = mapHB6Texts(p, rAll);
        EXPECT_EQ(strHB6Missing(m, asPanes[r].texts, true), "") << "pane type " << r + 1;
        EXPECT_EQ(strHB6Missing(m, {"Panes", "Pane Colour"}, true), "") << "pane type " << r + 1;
        EXPECT_EQ(strHB6Missing(m, settings, false), "") << "pane type " << r + 1;
        EXPECT_EQ(strHB6Missing(m, {"Schedule :", "Enabled"}, false), "") << "pane type " << r + 1;
        // One editor's title at a time.
        for (uint32_t o = 0; o < 8; ++o)
        {
            // Compares the titles and not the indices, because types 4 and 7 are both headed
            // "Source Select". With row 3 selected, entry 6 would otherwise be reported as a
            // foreign title.
            if (std::string(apszTitles[o]) != apszTitles[r])
            {
                EXPECT_EQ(m.count(apszTitles[o]), 0u) << "pane type " << r + 1 << " draws " << apszTitles[o];
            }
        }
    }
    p.vSetView(CHB6ControlPanel::VIEW_SETTINGS);
    auto m = mapHB6Texts(p, rAll);
    EXPECT_EQ(strHB6Missing(m, settings, true), "");
    EXPECT_EQ(strHB6Missing(m, {"Panes", "Pane Colour", "Schedule :"}, false), "");
    // The information block's lines (each ended by a line feed), at 10.
    const std::string strInfo = m_pcDevice->strGetDeviceInfoText();
    // Just the first line is looked for, up to its line feed, since the lines are drawn one by
    // one. The text comes from the device, so the test does not depend on its wording.
    EXPECT_EQ(m.count(strInfo.substr(0, strInfo.find('\n'))), 1u) << strInfo;
    p.vSetView(CHB6ControlPanel::VIEW_TIMED_PRESETS);
    m = mapHB6Texts(p, rAll);
    EXPECT_EQ(strHB6Missing(m, timed, true), "");
    // After the change of view neither the settings' nor the panes' captions may be left.
    EXPECT_EQ(strHB6Missing(m, {"Users", "Panes", "Pane Colour"}, false), "");
}

// Warnings only while online, the most pressing alone; the status colour follows the link.
TEST_F(HB6PanelTest, HeaderWarnsOfTheMostPressingOnlyWhileOnline)
{
    CHB6ControlPanel& p = panel();
    vResize(840, 681);
    const CXPRect rAll{0, 0, 840, 681};
    const char* const pszMissing = "1 or more devices under control of this HB6 are unavailable";
    const char* const pszUpdate = "Firmware Update Available";
    const char* const pszClock = "Device Date/Time Needs Setting";
    // Counts all pictures the panel itself paints. It is 0 without a warning and 1 with one, so
    // the warning's icon is the one picture that vDrawPanel adds.
    const auto fnIcons = [&]
    {
        CRecordingContext c;
        p.vDrawPanel(c, rAll);
        return c.vecGetCalls(EDrawOp::Image).size();
    };
    // Offline: nothing, whatever the device's state; the status in red.
    m_pcDevice->m_nClockOffset = HB6_CLOCK_UNREAD;
    auto m = mapHB6Texts(p, rAll);
    EXPECT_EQ(strHB6Missing(m, {pszMissing, pszUpdate, pszClock}, false), "");
    EXPECT_EQ(fnIcons(), 0u);
    // The colour is read after a paint and without any refresh, here as at the end of the test, so
    // it is the drawing that sets it from the link's state.
    EXPECT_EQ(p.m_pcOnlineStateText->m_cTextColour.ulGetARGB(), 0xFFE60000u);

    m_pcDevice->m_bConnected = true;
    struct SCase
    {
        int32_t nOffset;
        bool bMissingDevice, bUpdate;
        const char* pszShown; // null: no warning
    };
    // The order of importance can be read from the rows with two reasons: a missing device goes
    // before an update, and an update before the clock. The clock's limit is the one of the Set
    // Device Time button: 60 is still in order, 61 is not.
    const SCase asCases[] = {
        {0, false, false, nullptr},    {60, false, false, nullptr},
        {-60, false, false, nullptr},  {61, false, false, pszClock},
        {-61, false, false, pszClock}, {HB6_CLOCK_UNREAD, false, false, pszClock},
        {61, false, true, pszUpdate},  {0, true, true, pszMissing},
        {61, true, false, pszMissing},
    };
    // The newest version known to the core. A device with 100000 is behind it and gets the update
    // warning; one with 200000 has the same version and gets none.
    m_pcCore->m_cLatestFirmware[HB6_FIRMWARE_SLOT].ulVersion = 200000;
    for (const SCase& k : asCases)
    {
        m_pcDevice->m_nClockOffset = k.nOffset;
        m_pcDevice->m_cSettings.m_ulFirmwareVersion = k.bUpdate ? 100000 : 200000;
        // Takes the pane of the case before away, both the items and the rows that point to them,
        // so that a missing device does not carry over into the next case.
        for (auto& pc : m_pcDevice->m_apcPanes)
            pc.reset();
        m_pcDevice->m_aulPageTable.fill(0);
        if (k.bMissingDevice)
            pcAddPane<CHB6GainChangeItemData>(HB6_PANE_GAIN_CHANGE)->m_vecTargets = {cTarget(77, 0, 0x42)};
        m = mapHB6Texts(p, rAll);
        const std::string strCase = "offset " + std::to_string(k.nOffset) +
                                    (k.bMissingDevice ? " missing" : "") + (k.bUpdate ? " update" : "");
        // All three texts are checked in every case, so a second warning beside the expected one
        // fails. pszShown is tested for null first, because a std::string must not be compared
        // with a null pointer.
        for (const char* psz : {pszMissing, pszUpdate, pszClock})
            EXPECT_EQ(m.count(psz), k.pszShown && std::string(psz) == k.pszShown ? 1u : 0u)
                << strCase << ": " << psz;
        EXPECT_EQ(fnIcons(), k.pszShown ? 1u : 0u) << strCase;
        if (k.pszShown)
        {
            EXPECT_EQ(m[k.pszShown], 11.0) << strCase; // size 10, drawn one point larger
        }
    }
    EXPECT_EQ(p.m_pcOnlineStateText->m_cTextColour.ulGetARGB(), 0xFF00A000u);
}

// The remote's replies write the firmware version and MAC of the information lines, the clock offset
// and the service controls on a comms thread under the core's lock and the link's. The paint copies
// them under the same locks: it waits for a reply in progress, then draws what the reply left.
TEST_F(HB6PanelTest, ThePaintCopiesTheFirmwareAndHeaderUnderTheLocksTheRepliesHold)
{
    CHB6ControlPanel& p = panel();
    vResize(840, 681);
    p.vSetView(CHB6ControlPanel::VIEW_SETTINGS);
    // The text expected below shows how the number is split: 10203004 reads as 1, 02, 03 and 004
    // and is drawn as 1.2.3.4.
    m_pcDevice->m_cSettings.m_ulFirmwareVersion = 10203004;
    m_pcDevice->m_bServiceControls = true;
    m_pcDevice->m_nClockOffset = 75;
    std::map<std::string, double> m;
    // This test holds the link's lock, while the refresh test above holds the core's. The paint
    // has to be unfinished as long as the lock is held, and the texts are looked at after the wait
    // has ended.
    const CLockWaitResult r = cRunWhileLockHeld(m_pcDevice->m_cCommsMutex,
                                                [&] {
                                                    m = mapHB6Texts(p, CXPRect{0, 0, 840, 681});
                                                });
    EXPECT_FALSE(r.bDoneWhileHeld);
    EXPECT_TRUE(r.bDoneAfter);
    EXPECT_EQ(strHB6Missing(m, {"Firmware Version : 1.2.3.4", "Offset = 75"}, true), "");
}

// The users' reply replaces the users on the comms thread under the core's lock and the link's;
// the names over the page list are painted on the main thread, which holds no lock, and are read
// under the core's, so a paint never copies a name a reply has just deleted.
TEST_F(HB6PanelTest, UserNamesArePaintedUnderTheLockTheUsersReplyHolds)
{
    CHB6ControlPanel& p = panel();
    vResize(840, 681);
    const auto vUsers = [this]
    {
        // Each assignment destroys the user that was in the place, as a reply does. The long name
        // matters: its characters live outside the string object, so copying a deleted one would
        // read freed memory.
        for (size_t u = 0; u < HB6_MAX_USERS; ++u)
            m_pcDevice->m_apcUsers[u] =
                std::make_unique<CRemoteFileUser>("A user name longer than a short string", 1, 0);
    };
    vUsers();
    const CXPRect& PL = p.m_pcPageList->m_cRect;
    // A strip 20 high directly above the page list, where the names are drawn, so the many paints
    // spend their time on the part in question.
    const CXPRect rAbove{PL.left, PL.top - 20, PL.right, PL.top};

    std::atomic<bool> bStop{false};
    std::thread cComms(
        [&]
        {
            while (!bStop)
            {
                {
                    // The inner block ends the locks before the yield. Without it this thread
                    // would give way while still holding them, and the paints would have to wait
                    // for nothing.
                    std::lock_guard<std::recursive_mutex> cCore(m_pcCore->m_cMutex);
                    std::lock_guard<std::recursive_mutex> cLink(m_pcDevice->m_cCommsMutex);
                    vUsers();
                }
                std::this_thread::yield();
            }
        });
    for (int i = 0; i < 1000; ++i)
    {
        CRecordingContext c;
        p.vDrawPanel(c, rAbove);
    }
    // Stop and join come before the last check, so the users are no longer being replaced when the
    // name is read without a lock.
    bStop = true;
    cComms.join();
    // Index 9 is the last user; the next test shows that 10 already gives an empty name.
    EXPECT_EQ(m_pcDevice->strGetUserName(9), "A user name longer than a short string");
}

TEST_F(HB6PanelTest, FrameUserNamesAndDarkBoxesFollowTheDevice)
{
    CHB6ControlPanel& p = panel();
    vResize(840, 681);
    const CXPRect rAll{0, 0, 840, 681};
    // The global mute's frame: 6 wide, 2 inside the edge.
    const auto fnFrames = [&]
    {
        // Paints anew and counts the outlines with a line width of exactly 6, which tells the mute
        // frame from the other outlines on the panel.
        CRecordingContext c;
        p.vDrawPanel(c, rAll);
        size_t n = 0;
        for (const CDrawCall& d : c.vecGetCalls(EDrawOp::StrokePath))
            n += d.cState.dLineWidth == 6.0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(fnFrames(), 0u);
    // The flag is the core's and not the device's; the paint reads it directly, so no refresh is
    // needed between the changes.
    m_pcCore->m_bGlobalMute = true;
    EXPECT_EQ(fnFrames(), 1u);
    m_pcCore->m_bGlobalMute = false;

    // Three users: three names over the page list; none without users.
    auto m = mapHB6Texts(p, rAll);
    EXPECT_EQ(m.count("Ann"), 0u);
    m_pcDevice->m_apcUsers[0] = std::make_unique<CRemoteFileUser>("Ann", 1, 0);
    m_pcDevice->m_apcUsers[1] = std::make_unique<CRemoteFileUser>("Bo", 2, 0);
    m_pcDevice->m_apcUsers[2] = std::make_unique<CRemoteFileUser>("Cy", 3, 0);
    m = mapHB6Texts(p, rAll);
    EXPECT_EQ(strHB6Missing(m, {"Ann", "Bo", "Cy"}, true), "");
    // An empty place gives an empty name, and so do the indices before the first and behind the
    // last one, so a caller need not check the range first.
    EXPECT_EQ(m_pcDevice->strGetUserName(3), "");
    EXPECT_EQ(m_pcDevice->strGetUserName(-1), "");
    EXPECT_EQ(m_pcDevice->strGetUserName(10), "");

    // The IP box's dark box only while the address is set by hand.
    p.vSetView(CHB6ControlPanel::VIEW_SETTINGS);
    // The paint is limited to the address box, so few other fills are counted. Because some still
    // are, the test compares the count before and after instead of expecting a fixed number.
    const CXPRect rIP = p.m_pcIPAddressText->m_cRect;
    const auto fnFills = [&]
    {
        CRecordingContext c;
        p.vDrawPanel(c, rIP);
        return c.vecGetCalls(EDrawOp::FillPath).size();
    };
    const size_t nDHCP = fnFills();
    m_pcDevice->m_bIPEditorOpen = true;
    p.vUpdateControls();
    // Exactly one more fill than before: the dark box behind the address.
    EXPECT_EQ(fnFills(), nDHCP + 1);

    // An empty dirty rectangle paints nothing at all.
    CRecordingContext c;
    // Left and right are both 100, so the rectangle has no width although it is 200 high. Not even
    // the background may be painted.
    p.vPaint(c, CXPRect{100, 100, 100, 300});
    EXPECT_TRUE(c.vecGetCalls().empty());
}

// A double click on the remote's side bar row or tile opens its panel (the device had no opening of
// its own, so the click did nothing).
TEST_F(HB6PanelTest, OpeningTheDeviceShowsItsPanel)
{
    // The fixture has built the panel without opening it, so the one entry expected below comes
    // from this test's call.
    ASSERT_TRUE(m_pcCore->m_vecOpenPanels.empty());
    // Opened before any change of the unit: the header shows what the unit offers, not every button.
    for (CBaseControl* pc : {static_cast<CBaseControl*>(panel().m_pcUpgradeFirmwareButton),
                             static_cast<CBaseControl*>(panel().m_pcSetEVEFlashFileButton)})
        pc->vSetVisible(true);
    // Both buttons were just forced to show, and the test does not refresh the panel. That they
    // are hidden afterwards proves that opening brings the controls up to date itself.
    m_pcDevice->vOpenControlPanel();
    EXPECT_FALSE(panel().m_pcUpgradeFirmwareButton->bIsVisible());
    EXPECT_FALSE(panel().m_pcSetEVEFlashFileButton->bIsVisible());
    ASSERT_EQ(m_pcCore->m_vecOpenPanels.size(), 1u);
    // The list holds base class pointers, so the panel is converted before it is compared.
    EXPECT_EQ(m_pcCore->m_vecOpenPanels.front(), static_cast<CBaseControlPanel*>(&panel()));
}
