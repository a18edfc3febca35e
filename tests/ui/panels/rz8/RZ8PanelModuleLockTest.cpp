// The RZ8 panel's module lock page (view 44): the limit editors and their references, what the
// page's buttons and check boxes do to the device's working copies, the way drop-down and the band
// and limit re-targeting, and where the controls stand at the design size and at another size.

#include "RZ8PanelTestSupport.h"

#include "model/ModuleInfo.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace rz8panel;

namespace
{
// The interface services with the Shift key held: module edit (41) opens the lock page.
class CRZ8LockShiftServices : public CRZ8QtUIServices
{
public:
    // A constant answer means the panel sees Shift held for as long as this object is installed,
    // so a test needs no key events.
    bool bIsShiftKeyDown() override { return true; }
};

// Fixture for the tests below. It swaps the interface services for the Shift-held ones around each
// test and offers helpers that build a module, open view 44 and press a tick box.
class RZ8ModuleLockTest : public RZ8PanelTest
{
protected:
    // The base fixture is set up first, so the Shift-held services replace whatever services are
    // in place afterwards, and the pointer returned by the swap is kept for TearDown.
    void SetUp() override
    {
        RZ8PanelTest::SetUp();
        m_pcOuterServices = pcSetRZ8UIServices(&m_cShift);
    }
    // Undone in reverse order: the former services go back before the base fixture is torn down.
    // Without this the global pointer would still refer to m_cShift after the fixture is
    // destroyed.
    void TearDown() override
    {
        pcSetRZ8UIServices(m_pcOuterServices);
        RZ8PanelTest::TearDown();
    }

    // Module slot 0 becomes a three-way module on outputs 1-3 (channels 8-10).
    void vMakeThreeWayModule()
    {
        CModuleInfo& m = m_pcDevice->m_cCurrentModules[0];
        m.m_ulNumWays = 3;
        const char* apch[3] = {"Low", "Mid", "High"};
        // Way w drives output w. With outputs starting at channel 8, "High" (w = 2) is output
        // index 2, which is channel 10.
        for (size_t w = 0; w < 3; ++w)
        {
            m.m_strWayNames[w] = apch[w];
            m.m_ucWayOutputs[w] = uint8_t(w);
        }
        // A way count of zero empties slots 1 and 2, leaving slot 0 as the module that carries the
        // first three outputs.
        for (size_t s = 1; s < 3; ++s)
            m_pcDevice->m_cCurrentModules[s].m_ulNumWays = 0;
    }

    // Module 0 edited with locks: the module view of slot 0 (from another module's, as the core
    // runs only a command whose state is not the present one), then module edit with Shift.
    void vOpenLockPage()
    {
        // Slot 1 is selected first only so that selecting slot 0 is a real change of state. Sent
        // alone, the second command could be dropped when slot 0 is already shown.
        vCommand(8, 1);
        vCommand(8, 0);
        // A fatal assertion returns from this helper only, not from the calling test. If it fails,
        // command 41 is skipped and the test carries on with the page unopened.
        ASSERT_EQ(panel().nGetEditedChannel(), 8);
        vCommand(41);
    }

    // A press on a check box's tick box.
    void vTick(CBaseControl* pc)
    {
        // The cast is unchecked, so pc must really be a check box. The page must also have been
        // laid out, because its controls are built at the origin and would overlap there.
        const CXPRect r = static_cast<CCheckBoxControl*>(pc)->cGetBoxRect();
        // The press and the release land on the same point, the middle of the box, so that
        // together they form one complete click.
        vecMouse(MOUSE_LEFT_DOWN, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        vecMouse(MOUSE_LEFT_UP, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    // Owned by the fixture. The global services pointer refers to it from SetUp to TearDown, so it
    // must not be replaced in between.
    CRZ8LockShiftServices m_cShift;
    // The services that were installed before the swap. They are not owned here, only held to be
    // put back.
    IRZ8UIServices* m_pcOuterServices = nullptr;
};

// A partner model with four outputs.
class RZ8ModuleLockOEMTest : public RZ8ModuleLockTest
{
protected:
    int32_t lModel() const override { return RZ8_MODEL_OEM_A; }
};

// One expected editor. A row with a caption describes a check box and leaves the range at zero,
// where it is not compared; a row without one describes a value field and its range as built.
struct SRZ8LockRow
{
    // Doubles as the index into the group's control array, except for the band group, whose
    // methods are first mapped by nBandLimitSlot.
    int32_t lMethod;
    const char* pchCaption; // null: a value field
    int32_t lMin = 0;
    int32_t lMax = 0;
};

// Anything that is not a check box, a null pointer included, yields an empty string. A wrong
// control type then shows up as a caption mismatch instead of a crash.
std::string strRZ8LockCaption(CBaseControl* pc)
{
    auto* pcBox = dynamic_cast<CCheckBoxControl*>(pc);
    return pcBox ? pcBox->m_strCaption.sGetString() : std::string();
}
} // namespace

// Walks a table of expected editors in six groups and compares each with the control built for it,
// then checks that no further editors exist and that none is shared with another view. The page is
// never opened here, so the references are the initial ones, with channel 0.
TEST_F(RZ8ModuleLockTest, LimitEditorsCarryTheirObjectMethodAndKind)
{
    CRZ8ControlPanel& p = panel();
    // A group is one control array with the object its editors address. The high-pass and low-pass
    // groups share object 104 and differ only in the first extra value, 0 against 1.
    struct SGroup
    {
        const char* pchName;
        std::vector<CBaseControl*> vecSlots;
        int32_t lObj, lEx1;
        std::vector<SRZ8LockRow> vecRows;
    };
    // The panel's arrays differ in length, so each is copied into a vector of base pointers to let
    // one loop handle them all. Only pointers are copied; the controls stay with the panel.
    auto vec = [](const auto& a) { return std::vector<CBaseControl*>(a.begin(), a.end()); };
    std::vector<SRZ8LockRow> vecLimiter;
    // The limiter rows follow a pattern: methods 6, 7, 18 and 19 are value fields, and of the
    // others the even ones are "Lock" and the odd ones "Hide". Method 8 is thus a "Lock" and
    // method 9 a "Hide".
    for (int32_t m = 0; m < 30; ++m)
        vecLimiter.push_back(m == 6 || m == 7 || m == 18 || m == 19
                                 ? SRZ8LockRow{m, nullptr, -3000, 2200}
                                 : SRZ8LockRow{m, m % 2 ? "Hide" : "Lock", 0, 0});
    const SGroup aGroups[] = {
        {"gain",
         vec(p.m_pcGainLimitControls),
         100,
         0,
         {{0, nullptr, -3000, 1500},
          {1, nullptr, -3000, 1500},
          {2, "Lock"},
          {3, "Hide"},
          {4, "Lock"},
          {6, "Lock"}}},
        {"delay",
         vec(p.m_pcDelayLimitControls),
         101,
         0,
         {{0, nullptr, 0, 1300000}, {1, nullptr, 0, 1300000}, {2, "Lock"}, {3, "Hide"}}},
        {"limiter", vec(p.m_pcLimiterLimitControls), 103, 0, vecLimiter},
        {"high-pass",
         vec(p.m_pcHPFLimitControls),
         104,
         0,
         {{0, nullptr, 1000, 2000000},
          {1, nullptr, 1000, 2000000},
          {2, "Lock"},
          {3, "Hide"},
          {4, "Lock"},
          {5, "Hide"}}},
        {"low-pass",
         vec(p.m_pcLPFLimitControls),
         104,
         1,
         {{0, nullptr, 1000, 2000000},
          {1, nullptr, 1000, 2000000},
          {2, "Lock"},
          {3, "Hide"},
          {4, "Lock"},
          {5, "Hide"},
          {6, "Lock"},
          {7, "Hide"}}},
        {"band",
         vec(p.m_pcBandLimitControls),
         102,
         0,
         {{0, nullptr, -3000, 1500},
          {1, nullptr, -3000, 1500},
          {2, "Lock"},
          {3, "Hide"},
          {4, nullptr, 2000, 2000000},
          {5, nullptr, 2000, 2000000},
          {6, "Lock"},
          {7, "Hide"},
          {9, nullptr, 40, 12800},
          {10, nullptr, 40, 12800},
          {11, "Lock"},
          {12, "Hide"},
          {15, "Lock"},
          {16, "Hide"},
          {17, "Hide EQ Response Curve"}}},
    };
    const std::vector<CBaseControl*>& vecView44 = *p.pvecGetViewControls(44);
    size_t nEditors = 0, nTexts = 0;
    for (const SGroup& g : aGroups)
    {
        size_t nBuilt = 0;
        for (const SRZ8LockRow& row : g.vecRows)
        {
            // The band methods have gaps in their numbering, such as 8, so they need the mapping.
            // In the other groups the method is the slot.
            const size_t n =
                g.lObj == 102 ? CRZ8ControlPanel::nBandLimitSlot(row.lMethod) : size_t(row.lMethod);
            // This must be fatal: the next statement indexes the vector with n, and an index past
            // its end would be undefined behaviour.
            ASSERT_LT(n, g.vecSlots.size()) << g.pchName << " " << row.lMethod;
            CBaseControl* pc = g.vecSlots[n];
            ASSERT_NE(pc, nullptr) << g.pchName << " " << row.lMethod;
            const ParamRef& r = pc->cGetParamRef();
            EXPECT_TRUE(r.ulDeviceId == id() && r.ulChIdx == 0 && r.ulObj == g.lObj &&
                        r.ulMthd == row.lMethod && r.ulExData1 == g.lEx1)
                << g.pchName << " " << row.lMethod;
            if (row.pchCaption)
                EXPECT_EQ(strRZ8LockCaption(pc), row.pchCaption) << g.pchName << " " << row.lMethod;
            else
            {
                auto* pcText = dynamic_cast<CTextControl*>(pc);
                ASSERT_NE(pcText, nullptr) << g.pchName << " " << row.lMethod;
                // The range is the one given at construction. Opening the page narrows it to the
                // output's present values, which another test covers.
                EXPECT_TRUE(pcText->m_iMin == row.lMin && pcText->m_iMax == row.lMax &&
                            pcText->ulGetStyle() == 0x4A3101)
                    << g.pchName << " " << row.lMethod;
                ++nTexts;
            }
            // Exactly one entry is required: a missing editor would give 0 and one registered
            // twice would give 2.
            EXPECT_EQ(std::count(vecView44.begin(), vecView44.end(), pc), 1);
            ++nBuilt;
        }
        // The slots of methods without an editor hold none.
        EXPECT_EQ(
            size_t(std::count_if(g.vecSlots.begin(), g.vecSlots.end(), [](CBaseControl* pc) { return pc; })),
            nBuilt)
            << g.pchName;
        nEditors += nBuilt;
    }
    // The sum of the rows: 6 gain + 4 delay + 30 limiter + 6 high-pass + 8 low-pass + 15 band =
    // 69.
    EXPECT_EQ(nEditors, 69u);
    // Of these, the value fields are 2 gain + 2 delay + 4 limiter + 2 high-pass + 2 low-pass + 6
    // band = 18. The remaining 51 are check boxes.
    EXPECT_EQ(nTexts, 18u);
    // The gaps are pinned by name as well, so that a failure points at the method that
    // unexpectedly gained an editor.
    EXPECT_EQ(p.m_pcGainLimitControls[5], nullptr);
    EXPECT_EQ(p.m_pcGainLimitControls[7], nullptr);
    EXPECT_EQ(p.m_pcBandLimitControls[CRZ8ControlPanel::nBandLimitSlot(13)], nullptr);
    EXPECT_EQ(p.m_pcBandLimitControls[CRZ8ControlPanel::nBandLimitSlot(14)], nullptr);
    // No editor of the page stands on another view.
    std::vector<CBaseControl*> vecEditors;
    // Empty slots are left out, since a null entry in the list could match a null entry of another
    // view.
    for (const SGroup& g : aGroups)
        for (CBaseControl* pc : g.vecSlots)
            if (pc)
                vecEditors.push_back(pc);
    for (int32_t nView : CRZ8ControlPanel::aGetViewNumbers())
    {
        if (nView == 44)
            continue;
        for (CBaseControl* pc : *p.pvecGetViewControls(nView))
            EXPECT_EQ(std::find(vecEditors.begin(), vecEditors.end(), pc), vecEditors.end()) << nView;
    }
}

// Covers the page's controls outside the limit groups. It looks at them before any layout, so the
// sizes are those passed at construction.
TEST_F(RZ8ModuleLockTest, PageControlsCarryTheirCommandsAndCaptions)
{
    CRZ8ControlPanel& p = panel();
    // A null caption marks a control whose caption is not compared. The last two columns are the
    // width and height as built.
    const struct
    {
        CBaseControl* pc;
        int32_t lChIdx, lObj, lMthd;
        const char* pchCaption;
        int32_t w, h;
    } aRows[] = {
        {p.m_pcNextBandButton, -1, 0, 46, ">", 20, 20},
        {p.m_pcPrevBandButton, -1, 0, 47, "<", 20, 20},
        {p.m_pcBandNumberText, -1, 0, 48, nullptr, 50, 20},
        {p.m_pcModuleWayCombo, -1, 0, 45, nullptr, 180, 15},
        {p.m_pcLimitsContinueButton, -1, 0, 52, "Continue", 95, 20},
        {p.m_pcLimitsCancelButton, -1, 0, 53, "Cancel", 95, 20},
        {p.m_pcLockAllButton, -1, 0, 49, "Lock all in Channel", 200, 20},
        {p.m_pcLockHideAllButton, -1, 0, 50, "Lock + hide all in Channel", 200, 20},
        {p.m_pcUnlockAllButton, -1, 0, 51, "Unlock all in Channel", 200, 20},
        {p.m_pcModuleWayNameText, -2, 101, 103, nullptr, 530, 20},
        {p.m_pcModuleNotesText, -2, 101, 105, nullptr, 215, 190},
        {p.m_pcModuleRevisionText, -2, 101, 106, nullptr, 100, 60},
        {p.m_pcDisableEQEditCheckBox, -2, 100, 118, "Disable EQ Edit", 160, 10},
        {p.m_pcHideFIRCurveCheckBox, 0, 18, 4, "Hide FIR Curve", 160, 10},
        {p.m_pcHideFIRNameCheckBox, 0, 18, 5, "Hide FIR Name", 160, 10},
        {p.m_pcLockFIRCheckBox, 0, 18, 6, "Lock FIR(s)", 160, 10},
    };
    for (const auto& row : aRows)
    {
        // Fatal, because the reference is read through this pointer straight afterwards.
        ASSERT_NE(row.pc, nullptr) << row.lMthd;
        const ParamRef& r = row.pc->cGetParamRef();
        EXPECT_TRUE(r.ulChIdx == row.lChIdx && r.ulObj == row.lObj && r.ulMthd == row.lMthd) << row.lMthd;
        if (row.pchCaption)
        {
            // The captioned rows mix buttons and check boxes. A failed cast to a button falls
            // through to the check box helper, so one comparison serves both.
            auto* pcButton = dynamic_cast<CButtonControl*>(row.pc);
            EXPECT_EQ(pcButton ? pcButton->m_strCaption.sGetString() : strRZ8LockCaption(row.pc),
                      row.pchCaption);
        }
        // Built with a size only, at the origin; the layout places it.
        EXPECT_TRUE(bRectIs(row.pc->m_cRect, 0, 0, row.w, row.h)) << row.lMthd;
    }
    // The drop-down has no items until it is filled with way names, which opening the page does
    // for the module being edited.
    EXPECT_TRUE(p.m_pcModuleWayCombo->m_vecItems.empty());
    EXPECT_EQ(p.m_pcModuleWayNameText->m_nEditFormat, 11);
    EXPECT_EQ(p.m_pcModuleNotesText->m_nEditFormat, 255);
    EXPECT_EQ(p.m_pcModuleNotesText->ulGetStyle(), 0x10240000u);
}

// Follows the page from opening to a change of way: first the drop-down, the band selection and
// the visible controls for way 0, then the same references after way 1 is picked.
TEST_F(RZ8ModuleLockTest, ModuleEditWithShiftOpensThePageWithTheWaysOfTheModule)
{
    vMakeThreeWayModule();
    // Output 1 has two bands of its own.
    auto& acBands = m_pcDevice->m_cCurrentChannels.m_acOutputs[0].m_acBands;
    // Only output index 0 gets such bands. The other outputs keep theirs as they were, which is
    // what makes the selection differ when the way changes below.
    for (size_t b = 0; b < 2; ++b)
        acBands[b].vSetGroupId(-2);
    vOpenLockPage();
    CRZ8ControlPanel& p = panel();
    ASSERT_EQ(p.nGetCurrentView(), 44);
    const auto& vecItems = p.m_pcModuleWayCombo->m_vecItems;
    // Fatal, since the next check reads the third item.
    ASSERT_EQ(vecItems.size(), 3u);
    EXPECT_EQ(vecItems[2].sGetString(), "High");
    EXPECT_EQ(p.m_pcModuleWayCombo->m_vecValues, (std::vector<int32_t>{0, 1, 2}));
    // The page's module and band: the module texts address the edit copy of slot 0, the band
    // editors band 0 of the edited output.
    EXPECT_EQ(p.m_pcModuleNotesText->cGetParamRef().ulExData1, 0);
    EXPECT_EQ(p.nGetSelectedBand(), 0);
    // The array holds null slots for methods without an editor, and these are skipped rather than
    // counted as errors.
    for (CBaseControl* pc : p.m_pcBandLimitControls)
        EXPECT_TRUE(!pc || pc->cGetParamRef().ulExData1 == 0);
    // The page shows everything but the revision and, with a one-band limiter, band B's twelve.
    EXPECT_TRUE(p.m_pcModuleWayNameText->bIsVisible());
    EXPECT_FALSE(p.m_pcModuleRevisionText->bIsVisible());
    // Methods 0 to 17 are shown and 18 to 29 hidden, which makes the twelve: 30 - 18 = 12.
    for (size_t m = 0; m < 30; ++m)
        EXPECT_EQ(p.m_pcLimiterLimitControls[m]->bIsVisible(), m < 18) << m;
    EXPECT_TRUE(p.m_pcLockAllButton->bIsVisible());
    EXPECT_FALSE(p.m_pcOutputsButton->bIsVisible());

    // The drop-down's second way: output 2 edited, no band of its own to select.
    vCommand(45, 0, 0, 1);
    // Way 1 is wired to output index 1, so the edited channel becomes 8 + 1 = 9.
    EXPECT_EQ(p.nGetEditedChannel(), 9);
    EXPECT_EQ(p.nGetSelectedBand(), -1);
    // With no band to select, the editors are re-targeted to -1 instead of keeping the previous
    // output's band 0.
    EXPECT_EQ(p.m_pcBandLimitControls[0]->cGetParamRef().ulExData1, -1);
    EXPECT_EQ(p.m_pcLockFIRCheckBox->cGetParamRef().ulChIdx, 9);
}

// Drives the page with the mouse and reads the lock masks of the working copies after each action.
// The steps build on each other, so their order matters.
TEST_F(RZ8ModuleLockTest, ChecksAndButtonsChangeTheEditedOutputsWorkingLimits)
{
    vMakeThreeWayModule();
    vOpenLockPage();
    CRZ8ControlPanel& p = panel();
    // The clicks use the controls' rectangles, so the panel is brought to a known size before the
    // first one.
    vResize(840, 681);
    // A reference, not a copy: every later check through L reads the device's live working limits
    // for output index 0.
    const CRZ8ChannelLimits& L = m_pcDevice->m_cEditLimits[0];
    // The starting mask is remembered rather than assumed to be zero, so the checks below hold
    // whatever bits the gain limit begins with.
    const uint32_t ulGainBefore = L.m_cGainLimit.ulLockMask;
    vTick(p.m_pcGainLimitControls[2]); // "Lock" of the gain
    EXPECT_EQ(L.m_cGainLimit.ulLockMask, ulGainBefore | 0x02u);
    vTick(p.m_pcGainLimitControls[3]); // "Hide" of the gain
    // "Hide" adds bit 0x10 to the 0x02 already set by "Lock", giving 0x12.
    EXPECT_EQ(L.m_cGainLimit.ulLockMask, ulGainBefore | 0x12u);
    // A hidden parameter stays locked: unticking "Lock" is refused.
    vTick(p.m_pcGainLimitControls[2]);
    EXPECT_EQ(L.m_cGainLimit.ulLockMask, ulGainBefore | 0x12u);

    vClick(p.m_pcLockAllButton);
    EXPECT_EQ(L.m_cDelayLimit.ulLockMask & 0x02u, 0x02u);
    // Only the bits in 0x7FFC are compared, which are bits 2 to 14; the rest of the limiter mask
    // is left open.
    EXPECT_EQ(L.m_cLimiterLimit.ulLockMask & 0x7FFCu, 0x7FFCu);
    vClick(p.m_pcLockHideAllButton);
    EXPECT_EQ(L.m_cHighPassLimit.ulLockMask & 0x70u, 0x70u);
    vClick(p.m_pcUnlockAllButton);
    EXPECT_EQ(L.m_cGainLimit.ulLockMask & 0x7Eu, 0u);
    // The wider mask, bits 2 to 27, shows that unlocking clears more than the bits checked after
    // "Lock all in Channel".
    EXPECT_EQ(L.m_cLimiterLimit.ulLockMask & 0x0FFFFFFCu, 0u);
    // The other outputs' working limits and every current limit are untouched.
    EXPECT_EQ(m_pcDevice->m_cEditLimits[1].m_cGainLimit.ulLockMask,
              m_pcDevice->m_cCurrentLimits[1].m_cGainLimit.ulLockMask);
    // Edits go to m_cEditLimits alone. The current limits keep their starting mask until something
    // other than these controls changes them.
    EXPECT_EQ(m_pcDevice->m_cCurrentLimits[0].m_cGainLimit.ulLockMask, ulGainBefore);

    // Cancel: back to the module view, the working copies from the current settings.
    vTick(p.m_pcGainLimitControls[4]);
    // The tick just before gives Cancel something to discard. The working mask must then return to
    // its starting value, not to the cleared one left by "Unlock all in Channel".
    vClick(p.m_pcLimitsCancelButton);
    EXPECT_EQ(p.nGetCurrentView(), 2);
    EXPECT_EQ(m_pcDevice->m_cEditLimits[0].m_cGainLimit.ulLockMask, ulGainBefore);
}

// Sends the same change twice through the delay field, once with the lock bit set and once
// without, so that the lock is the only difference between refusal and acceptance.
TEST_F(RZ8ModuleLockTest, ALockedParameterRefusesAChangeFromThePanel)
{
    // Output 1's delay carries a loaded module's edit lock.
    CRZ8ControlPanel& p = panel();
    const ParamRef cDelay{id(), 8, 2, 0, 0, 0};
    const uint32_t ulBefore = m_pcCore->cGetParameter(cDelay).ulValue;
    // Written straight into the current limits, so the lock page is not involved. Index 0 here
    // belongs to channel 8, the channel in cDelay.
    m_pcDevice->m_cCurrentLimits[0].m_cDelayLimit.ulLockMask = 0x02u;
    // Starting from the value the core returns keeps its reference and type intact; only the
    // number is changed.
    CParamValue v = m_pcCore->cGetParameter(cDelay);
    v.ulValue = ulBefore + 1000;
    std::vector<CXPRect> vecDirty;
    p.m_pcOutputDelayText[0]->vExecute(v, vecDirty);
    EXPECT_EQ(m_pcCore->cGetParameter(cDelay).ulValue, ulBefore);
    // Unlocked, the same change is taken.
    m_pcDevice->m_cCurrentLimits[0].m_cDelayLimit.ulLockMask = 0;
    p.m_pcOutputDelayText[0]->vExecute(v, vecDirty);
    EXPECT_EQ(m_pcCore->cGetParameter(cDelay).ulValue, ulBefore + 1000);
}

// Opening the page splits each pair's range at the output's present value, so the minimum cannot
// be set above it nor the maximum below it. The expected bounds are read from the core rather than
// written as constants.
TEST_F(RZ8ModuleLockTest, PairedLimitFieldsAreBoundedByTheOutputsPresentValues)
{
    vMakeThreeWayModule();
    CRZ8ControlPanel& p = panel();
    // Band 1's threshold apart from band 2's, so that the limiter pairs show which they follow.
    CParamValue cBand1(ParamRef{id(), 8, 16, 1, 0, 0});
    cBand1.ulValueType = PVT_LEVEL;
    cBand1.lValue = -1200;
    // Done before the page is opened, so that the new threshold is already in place when the
    // fields get their ranges.
    m_pcCore->ulExecuteCommand(cBand1, nullptr, nullptr, CExecuteFlags{});
    vOpenLockPage();
    const int32_t lGain = m_pcCore->cGetParameter(ParamRef{id(), 8, 0, 0, 0, 0}).lValue;
    const int32_t lDelay = int32_t(m_pcCore->cGetParameter(ParamRef{id(), 8, 2, 0, 0, 0}).ulValue);
    auto* pcGainMin = static_cast<CTextControl*>(p.m_pcGainLimitControls[0]);
    auto* pcGainMax = static_cast<CTextControl*>(p.m_pcGainLimitControls[1]);
    auto* pcDelayMax = static_cast<CTextControl*>(p.m_pcDelayLimitControls[1]);
    // With a gain of 0, for example, the minimum field would accept -3000 to 0 and the maximum
    // field 0 to 1500.
    EXPECT_TRUE(pcGainMin->m_iMin == -3000 && pcGainMin->m_iMax == lGain);
    EXPECT_TRUE(pcGainMax->m_iMin == lGain && pcGainMax->m_iMax == 1500);
    EXPECT_TRUE(pcDelayMax->m_iMin == lDelay && pcDelayMax->m_iMax == 1300000);
    auto* pcBandGainMin = static_cast<CTextControl*>(p.m_pcBandLimitControls[0]);
    // The band gain's lower bound differs from the gain's: it was built as -3000 and is raised to
    // -1500 once the page is open.
    EXPECT_EQ(pcBandGainMin->m_iMin, -1500);
    // The limiter's first threshold pair (methods 6 and 7) limits band 2, the second (18, 19) band 1.
    const int32_t lBand1 = m_pcCore->cGetParameter(ParamRef{id(), 8, 16, 1, 0, 0}).lValue;
    const int32_t lBand2 = m_pcCore->cGetParameter(ParamRef{id(), 8, 16, 4, 0, 0}).lValue;
    // If both thresholds were equal, the four checks below would pass even with the pairs
    // exchanged.
    ASSERT_NE(lBand1, lBand2);
    EXPECT_EQ(static_cast<CTextControl*>(p.m_pcLimiterLimitControls[6])->m_iMax, lBand2);
    EXPECT_EQ(static_cast<CTextControl*>(p.m_pcLimiterLimitControls[7])->m_iMin, lBand2);
    EXPECT_EQ(static_cast<CTextControl*>(p.m_pcLimiterLimitControls[18])->m_iMax, lBand1);
    EXPECT_EQ(static_cast<CTextControl*>(p.m_pcLimiterLimitControls[19])->m_iMin, lBand1);

    // Six names with none given leave the drop-down empty.
    p.vFillNameCombo(std::vector<std::string>(6));
    EXPECT_TRUE(p.m_pcModuleWayCombo->m_vecItems.empty());
}

// Compares rectangles as left, top, right and bottom, first at the design size and then with
// unequal horizontal and vertical scales, which reveals which scale each distance follows.
TEST_F(RZ8ModuleLockTest, PageStandsAtItsPlacesAtTwoSizes)
{
    vMakeThreeWayModule();
    CRZ8ControlPanel& p = panel();
    // The rectangle is fetched anew on each call, so the same helper serves before and after a
    // resize.
    auto L = [&](size_t m) { return p.m_pcLimiterLimitControls[m]->m_cRect; };
    auto B = [&](int32_t m) { return p.m_pcBandLimitControls[CRZ8ControlPanel::nBandLimitSlot(m)]->m_cRect; };
    // Outside view 44 the layout leaves the page where it was built.
    vResize(840, 681);
    EXPECT_TRUE(bRectIs(p.m_pcLockAllButton->m_cRect, 0, 0, 200, 20));
    vOpenLockPage();
    // Opening the page lays it out for the panel's present size.
    EXPECT_TRUE(bRectIs(p.m_pcLockAllButton->m_cRect, 595, 534, 795, 554));
    vResize(840, 681);
    // The design size: s = sx = sy = 1.
    EXPECT_TRUE(bRectIs(p.m_pcModuleWayNameText->m_cRect, 27, 90, 569, 110));
    EXPECT_TRUE(bRectIs(p.m_pcModuleWayCombo->m_cRect, 596, 92, 795, 108));
    EXPECT_TRUE(bRectIs(p.m_pcLockAllButton->m_cRect, 595, 534, 795, 554));
    EXPECT_TRUE(bRectIs(p.m_pcLockHideAllButton->m_cRect, 595, 559, 795, 579));
    EXPECT_TRUE(bRectIs(p.m_pcUnlockAllButton->m_cRect, 595, 584, 795, 604));
    EXPECT_TRUE(bRectIs(p.m_pcLimitsContinueButton->m_cRect, 700, 609, 795, 629));
    EXPECT_TRUE(bRectIs(p.m_pcLimitsCancelButton->m_cRect, 595, 609, 690, 629));
    EXPECT_TRUE(bRectIs(p.m_pcModuleNotesText->m_cRect, 345, 439, 560, 629));
    // Built 60 high, the revision text is laid out only 676 - 656 = 20 high.
    EXPECT_TRUE(bRectIs(p.m_pcModuleRevisionText->m_cRect, 25, 656, 125, 676));
    EXPECT_TRUE(bRectIs(p.m_pcGainLimitControls[0]->m_cRect, 59, 169, 119, 189));
    EXPECT_TRUE(bRectIs(p.m_pcGainLimitControls[3]->m_cRect, 139, 199, 189, 209));
    EXPECT_TRUE(bRectIs(p.m_pcGainLimitControls[6]->m_cRect, 139, 244, 189, 254));
    EXPECT_TRUE(bRectIs(p.m_pcDelayLimitControls[0]->m_cRect, 59, 355, 119, 375));
    EXPECT_TRUE(bRectIs(p.m_pcDelayLimitControls[2]->m_cRect, 139, 360, 189, 370));
    // Limiter: the common row, band B, and band A alone where band B would begin.
    EXPECT_TRUE(bRectIs(L(0), 225, 169, 275, 179));
    EXPECT_TRUE(bRectIs(L(5), 510, 169, 560, 179));
    EXPECT_TRUE(bRectIs(L(18), 250, 219, 310, 239));
    EXPECT_TRUE(bRectIs(L(21), 330, 249, 380, 259));
    EXPECT_TRUE(bRectIs(L(6), 323, 219, 383, 239));
    EXPECT_TRUE(bRectIs(L(8), 403, 219, 453, 229));
    // Crossovers.
    EXPECT_TRUE(bRectIs(p.m_pcHPFLimitControls[0]->m_cRect, 59, 469, 119, 489));
    EXPECT_TRUE(bRectIs(p.m_pcLPFLimitControls[0]->m_cRect, 59, 580, 119, 600));
    EXPECT_TRUE(bRectIs(p.m_pcLPFLimitControls[4]->m_cRect, 204, 585, 254, 595));
    EXPECT_TRUE(bRectIs(p.m_pcLPFLimitControls[7]->m_cRect, 269, 610, 319, 620));
    // PEQ bands: selector, gain, Q and frequency rows, then the check boxes.
    EXPECT_TRUE(bRectIs(p.m_pcPrevBandButton->m_cRect, 635, 170, 655, 190));
    EXPECT_TRUE(bRectIs(p.m_pcNextBandButton->m_cRect, 735, 170, 755, 190));
    EXPECT_TRUE(bRectIs(p.m_pcBandNumberText->m_cRect, 670, 170, 720, 190));
    EXPECT_TRUE(bRectIs(B(0), 630, 220, 690, 240));
    EXPECT_TRUE(bRectIs(B(3), 710, 250, 760, 260));
    EXPECT_TRUE(bRectIs(B(9), 630, 290, 690, 310));
    EXPECT_TRUE(bRectIs(B(12), 710, 320, 760, 330));
    EXPECT_TRUE(bRectIs(B(4), 630, 360, 690, 380));
    EXPECT_TRUE(bRectIs(B(7), 710, 390, 760, 400));
    EXPECT_TRUE(bRectIs(B(15), 665, 415, 715, 425));
    EXPECT_TRUE(bRectIs(B(16), 710, 415, 760, 425));
    EXPECT_TRUE(bRectIs(B(17), 625, 435, 785, 445));
    // This check box is widened from the 160 it was built with to 805 - 605 = 200.
    EXPECT_TRUE(bRectIs(p.m_pcDisableEQEditCheckBox->m_cRect, 605, 455, 805, 465));
    EXPECT_TRUE(bRectIs(p.m_pcLockFIRCheckBox->m_cRect, 605, 500, 805, 510));

    // 1260 x 1362: sx = 1.5, sy = 2, s = 1.5; rows anchor at 120 s + y sy, fields are h(60) x h(20).
    vResize(1260, 1362);
    EXPECT_TRUE(bRectIs(p.m_pcModuleWayNameText->m_cRect, 27, 135, 854, 165));
    EXPECT_TRUE(bRectIs(p.m_pcModuleWayCombo->m_cRect, 892, 138, 1195, 162));
    EXPECT_TRUE(bRectIs(p.m_pcLockAllButton->m_cRect, 892, 1033, 1192, 1063));
    // The button height follows s and the gap follows sy: one row is 20 x 1.5 + 5 x 2 = 40, so
    // this button, two rows below "Lock all", starts at 1033 + 80 = 1113.
    EXPECT_TRUE(bRectIs(p.m_pcUnlockAllButton->m_cRect, 892, 1113, 1192, 1143));
    EXPECT_TRUE(bRectIs(p.m_pcLimitsContinueButton->m_cRect, 1050, 1153, 1192, 1183));
    // Fractions are cut off: the width is 95 x 1.5 = 142.5, taken as 142, which puts the right
    // edge at 892 + 142 = 1034.
    EXPECT_TRUE(bRectIs(p.m_pcLimitsCancelButton->m_cRect, 892, 1153, 1034, 1183));
    // The notes grow with both scales: 215 x 1.5 gives 322 wide and 190 x 2 gives 380 high. The
    // right edge is 517 + 322 = 839, not 560 x 1.5 = 840, because it is counted from the truncated
    // left edge.
    EXPECT_TRUE(bRectIs(p.m_pcModuleNotesText->m_cRect, 517, 878, 839, 1258));
    EXPECT_TRUE(bRectIs(p.m_pcGainLimitControls[0]->m_cRect, 88, 300, 178, 330));
    // Unlike the delay's, the gain flag's distance from its field is scaled: 208 - 178 = 30,
    // against 139 - 119 = 20 at the design size.
    EXPECT_TRUE(bRectIs(p.m_pcGainLimitControls[2]->m_cRect, 208, 310, 283, 325));
    EXPECT_TRUE(bRectIs(p.m_pcDelayLimitControls[0]->m_cRect, 88, 652, 178, 682));
    // The delay's flag stands 20 pixels right of its field at every scale.
    EXPECT_TRUE(bRectIs(p.m_pcDelayLimitControls[2]->m_cRect, 198, 662, 273, 677));
    EXPECT_TRUE(bRectIs(p.m_pcPrevBandButton->m_cRect, 952, 357, 982, 387));
    EXPECT_TRUE(bRectIs(p.m_pcNextBandButton->m_cRect, 1102, 357, 1132, 387));
    // The left edge is 1004 although 670 x 1.5 = 1005, so expected values cannot be had by simply
    // scaling the design rectangle.
    EXPECT_TRUE(bRectIs(p.m_pcBandNumberText->m_cRect, 1004, 357, 1079, 387));
    EXPECT_TRUE(bRectIs(B(0), 944, 432, 1034, 462));
}

// With the limiter in dual-band mode, band B becomes visible and band A moves right to make room
// for it, from 323 to 420 at the design size.
TEST_F(RZ8ModuleLockTest, DualBandLimiterPlacesBandABesideBandB)
{
    vMakeThreeWayModule();
    CRZ8ControlPanel& p = panel();
    CParamValue v(ParamRef{id(), 8, 16, 12, 0, 0});
    v.ulValueType = PVT_INTEGER;
    v.ulValue = 1;
    // The mode is changed before the page opens. Sending, links and peers are all switched off,
    // which confines the change to this one parameter.
    m_pcCore->ulExecuteCommand(v, nullptr, nullptr,
                               CExecuteFlags{.bSend = false, .bLinks = false, .bPeers = false});
    // Fatal, because the places checked below hold only in dual-band mode. The argument is the
    // output index, so 0 stands for channel 8.
    ASSERT_TRUE(p.bIsDualBandLimiter(0));
    vOpenLockPage();
    vResize(840, 681);
    // Band A's field 40 s right of band B's first flag, its first flag level with that flag.
    EXPECT_TRUE(bRectIs(p.m_pcLimiterLimitControls[6]->m_cRect, 420, 219, 480, 239));
    EXPECT_TRUE(bRectIs(p.m_pcLimiterLimitControls[8]->m_cRect, 500, 224, 550, 234));
    for (size_t m = 18; m < 30; ++m)
        EXPECT_TRUE(p.m_pcLimiterLimitControls[m]->bIsVisible()) << m;
}

// Repeats a selection of the places from the test at two sizes on the four-output model, with the
// same expected rectangles. A change to the layout must therefore be entered in both tests.
TEST_F(RZ8ModuleLockOEMTest, FourOutputModelPlacesThePageAsTheEightOutputModelDoes)
{
    vMakeThreeWayModule();
    CRZ8ControlPanel& p = panel();
    vOpenLockPage();
    ASSERT_EQ(p.nGetCurrentView(), 44);
    // The page's places depend on the panel's size only.
    for (const auto& [w, h] : {std::pair{840, 681}, std::pair{1260, 1362}})
    {
        // Names the size in any failure message, as the checks inside the loop are the same lines
        // for both sizes.
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        vResize(w, h);
        // The width alone tells the two sizes apart, and bAt uses this to choose its first
        // rectangle for the design size and its second for the larger one. A third size would need
        // another way of choosing.
        const bool bDesign = w == 840;
        auto bAt = [&](CBaseControl* pc, CXPRect a, CXPRect b)
        {
            const CXPRect& e = bDesign ? a : b;
            return bRectIs(pc->m_cRect, e.left, e.top, e.right, e.bottom);
        };
        EXPECT_TRUE(bAt(p.m_pcModuleWayCombo, {596, 92, 795, 108}, {892, 138, 1195, 162}));
        EXPECT_TRUE(bAt(p.m_pcLimitsContinueButton, {700, 609, 795, 629}, {1050, 1153, 1192, 1183}));
        EXPECT_TRUE(bAt(p.m_pcGainLimitControls[0], {59, 169, 119, 189}, {88, 300, 178, 330}));
        EXPECT_TRUE(bAt(p.m_pcDelayLimitControls[2], {139, 360, 189, 370}, {198, 662, 273, 677}));
        EXPECT_TRUE(bAt(p.m_pcNextBandButton, {735, 170, 755, 190}, {1102, 357, 1132, 387}));
        EXPECT_TRUE(bAt(p.m_pcBandNumberText, {670, 170, 720, 190}, {1004, 357, 1079, 387}));
    }
}
