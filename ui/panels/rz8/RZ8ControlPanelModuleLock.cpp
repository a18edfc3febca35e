/*
 * Creates the lock page's controls once, then repoints and places them as the module, output or
 * band changes. Each limit editor is kept in an array slot derived from its method number, and the
 * later methods find their controls through those slots. The methods the device side uses do their
 * work inside vCallOnMainThread. m_nChannel, m_nModule and m_nActivePEQBand choose what is read;
 * value ranges and FIR references are snapshots of them, so vUpdatePairedControlLimits has to run
 * again after a change. Layout also depends on the channel, since a dual-band limiter moves its
 * first band's editors.
 */
#include "ui/panels/rz8/RZ8ControlPanel.h"

// The module lock page (view 44, the module channel editor): the user prepares a module for export
// one output ("way") at a time, setting the edit limits of its gain, delay, limiter, crossovers and
// PEQ bands, locking or hiding each parameter, and then continues to the export or cancels. The
// device carries out the page's commands (41-53) on its working copies; the limit editors send the
// edit-limit commands (objects 100-104), which the device applies to the output the panel edits
// whatever the reference's channel says.

#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "foundation/PlatformServices.h"
#include "graphics/DrawPrimitives.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/TextControl.h"

#include <algorithm>
#include <cmath>

namespace
{
// Passed as the second extra value when filter parameters (object 3) are read for the paired
// limits; the editors' own references carry 0 there.
constexpr int32_t RZ8_LOCK_OWN_BANDS = -2;

// Gives a size only, with the corner at 0,0; vLayoutModuleEdit supplies the real position later.
CXPRect cRZ8LockSize(int32_t w, int32_t h)
{
    return CXPRect{0, 0, iScale(w), iScale(h)};
}

// Truncates toward zero, so 13.5 gives 13 and -2.7 gives -2. Layout sums depend on where this
// happens: truncating each length first can differ by a pixel from truncating the sum.
int32_t nRZ8LockTrunc(float f)
{
    return static_cast<int32_t>(f);
}

// A null control is skipped, so the layout can run with empty slots. Edges that arrive swapped are
// normalised before the control gets them.
void vRZ8LockPlace(CBaseControl* pc, int32_t l, int32_t t, int32_t r, int32_t b)
{
    if (pc)
        pc->vSetRect(CBaseControl::cNormalised(CXPRect{l, t, r, b}));
}

// Returns the control's live rectangle, not a copy, so a caller that needs the old value after
// moving the control must copy it. For null it yields the shared empty rectangle, and whatever is
// anchored to it then lands near 0,0.
const CXPRect& rcRZ8Lock(const CBaseControl* pc)
{
    static const CXPRect s_rcNone{};
    return pc ? pc->m_cRect : s_rcNone;
}

// One limit editor of the page: a value field (a range) or a check box (a caption).
struct SRZ8LockEditor
{
    // Also decides the slot in the page's arrays, so changing a method number moves the control
    // there too.
    int32_t lMethod;
    const char* pchCaption; // null: a value field
    int32_t lMin = 0;
    int32_t lMax = 0;
};

// The editors of one limit object in rising method order.
std::vector<SRZ8LockEditor> vecRZ8GainEditors()
{
    // There is no method 5, so slot 5 of the gain array gets no control and the layout passes over
    // it. The ranges are starting values that vUpdatePairedControlLimits replaces.
    return {{0, nullptr, -3000, 1500},
            {1, nullptr, -3000, 1500},
            {2, "Lock"},
            {3, "Hide"},
            {4, "Lock"},
            {6, "Lock"}};
}

std::vector<SRZ8LockEditor> vecRZ8DelayEditors()
{
    return {{0, nullptr, 0, 1300000}, {1, nullptr, 0, 1300000}, {2, "Lock"}, {3, "Hide"}};
}

// Covers methods 0-29 without a gap. Methods 6, 7, 18 and 19 are the two threshold pairs; of the
// rest, even numbers lock and odd ones hide, so 8 is "Lock" and 9 is "Hide".
std::vector<SRZ8LockEditor> vecRZ8LimiterEditors()
{
    std::vector<SRZ8LockEditor> vec;
    for (int32_t m = 0; m < 30; ++m)
    {
        if (m == 6 || m == 7 || m == 18 || m == 19)
            vec.push_back({m, nullptr, -3000, 2200});
        else
            vec.push_back({m, m % 2 == 0 ? "Lock" : "Hide"});
    }
    return vec;
}

// lFlags counts the check boxes after the two frequency fields: 4 gives methods 2-5, 6 gives
// methods 2-7, alternating "Lock" and "Hide".
std::vector<SRZ8LockEditor> vecRZ8CrossoverEditors(int32_t lFlags)
{
    std::vector<SRZ8LockEditor> vec = {{0, nullptr, 1000, 2000000}, {1, nullptr, 1000, 2000000}};
    for (int32_t m = 2; m < 2 + lFlags; ++m)
        vec.push_back({m, m % 2 == 0 ? "Lock" : "Hide"});
    return vec;
}

// Methods 8, 13 and 14 have no editor. Because of these gaps the band array is indexed through
// nBandLimitSlot instead of by the method itself.
std::vector<SRZ8LockEditor> vecRZ8BandEditors()
{
    return {{0, nullptr, -3000, 1500},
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
            {17, "Hide EQ Response Curve"}};
}
} // namespace

// ---------------------------------------------------------------- construction

void CRZ8ControlPanel::vBuildModuleLockPage()
{
    // Every control here is registered for view 44 and gets a provisional size. References that
    // depend on the module, output or band are placeholders until the aiming methods below replace
    // them.
    const int32_t d = m_pcDevice->m_ulDeviceId;
    const uint32_t ulAccent = ulGetAccentColour();
    const uint64_t V44 = ulViewMask({44});

    // Page commands go to channel -1, object 0, with the command number as the method.
    auto pcButton = [&](int32_t lMthd, int32_t w, const char* pchCaption)
    {
        auto* pc = pcAddControl(new CButtonControl(this, cRZ8LockSize(w, 20), ParamRef{d, -1, 0, lMthd, 0, 0},
                                                   nullptr, nullptr, ulAccent, 0x2),
                                V44);
        pc->m_strCaption = CXPString(pchCaption);
        pc->m_iFontSize = 10;
        return pc;
    };
    auto pcText = [&](const ParamRef& r, int32_t w, int32_t h, uint32_t ulStyle, float fFont)
    {
        auto* pc = pcAddControl(new CTextControl(this, cRZ8LockSize(w, h), r, 0, 0, nullptr, ulStyle), V44);
        pc->m_cTextStyle.vSetFont(pc->m_cTextStyle.m_strFontName, pc->m_cTextStyle.m_cColour, fFont);
        return pc;
    };

    m_pcNextBandButton = pcButton(46, 20, ">");
    m_pcPrevBandButton = pcButton(47, 20, "<");
    m_pcBandNumberText = pcText(ParamRef{d, -1, 0, 48, 0, 0}, 50, 20, 0x480004, 8.0f);
    // Filled with the module's way names when editing starts.
    m_pcModuleWayCombo = pcAddControl(
        new CComboBoxControl(this, cRZ8LockSize(180, 15), ParamRef{d, -1, 0, 45, 0, 0}, ulAccent, 0x4), V44);
    m_pcLimitsContinueButton = pcButton(52, 95, "Continue");
    m_pcLimitsCancelButton = pcButton(53, 95, "Cancel");
    m_pcLockAllButton = pcButton(49, 200, "Lock all in Channel");
    m_pcLockHideAllButton = pcButton(50, 200, "Lock + hide all in Channel");
    m_pcUnlockAllButton = pcButton(51, 200, "Unlock all in Channel");
    // The module texts address the edit copy (object 101) of the module chosen for the page.
    m_pcModuleWayNameText = pcText(ParamRef{d, -2, 101, 103, 0, 0}, 530, 20, 0x460000, 11.0f);
    m_pcModuleWayNameText->m_nEditFormat = 11;
    // Starts hidden although it is aimed and placed like the other module texts;
    // vShowModuleEditGroup does not change that.
    m_pcModuleWayNameText->vSetVisible(false);
    m_pcModuleNotesText = pcText(ParamRef{d, -2, 101, 105, 0, 0}, 215, 190, 0x10240000, 11.0f);
    m_pcModuleNotesText->m_nEditFormat = 255;
    m_pcModuleRevisionText = pcText(ParamRef{d, -2, 101, 106, 0, 0}, 100, 60, 0x500004, 11.0f);

    // Limit editors, object by object; channel 0 stands for the output the panel edits.
    auto vBuildEditors = [&](auto& aSlots, int32_t lObj, int32_t lEx1, const std::vector<SRZ8LockEditor>& vec)
    {
        for (const SRZ8LockEditor& e : vec)
        {
            // lEx1 tells apart editors that share an object: for crossovers 0 is the high-pass and
            // 1 the low-pass, for PEQ it is the band.
            const ParamRef r{d, 0, lObj, e.lMethod, lEx1, 0};
            CBaseControl* pc = nullptr;
            if (!e.pchCaption)
                pc = pcAddControl(
                    new CTextControl(this, cRZ8LockSize(60, 20), r, e.lMin, e.lMax, nullptr, 0x4A3101), V44);
            else
            {
                // Method 17 also exists in the limiter object, where it is an ordinary "Hide" box,
                // so the object number has to be tested as well.
                const bool bWide = e.lMethod == 17 && lObj == 102;
                pc = pcAddControl(new CCheckBoxControl(this, CXPString(e.pchCaption), r,
                                                       cRZ8LockSize(bWide ? 160 : 50, 10), 0x440000),
                                  V44);
            }
            // Outside the band object the method is the slot, so limiter method 18 sits in slot
            // 18. A control whose slot lies beyond the array is still added to the panel, but the
            // layout cannot reach it.
            const size_t n = lObj == 102 ? nBandLimitSlot(e.lMethod) : size_t(e.lMethod);
            if (n < aSlots.size())
                aSlots[n] = pc;
        }
    };
    vBuildEditors(m_pcGainLimitControls, 100, 0, vecRZ8GainEditors());
    vBuildEditors(m_pcDelayLimitControls, 101, 0, vecRZ8DelayEditors());
    vBuildEditors(m_pcLimiterLimitControls, 103, 0, vecRZ8LimiterEditors());
    vBuildEditors(m_pcHPFLimitControls, 104, 0, vecRZ8CrossoverEditors(4));
    vBuildEditors(m_pcLPFLimitControls, 104, 1, vecRZ8CrossoverEditors(6));
    // The band editors start on band 0; vSetBandEditorRefs moves the whole set to another band, so
    // there is one set of controls for all bands.
    vBuildEditors(m_pcBandLimitControls, 102, 0, vecRZ8BandEditors());

    auto pcCheck = [&](const ParamRef& r, const char* pchCaption)
    {
        return pcAddControl(
            new CCheckBoxControl(this, CXPString(pchCaption), r, cRZ8LockSize(160, 10), 0x440000), V44);
    };
    m_pcDisableEQEditCheckBox = pcCheck(ParamRef{d, -2, 100, 118, 0, 0}, "Disable EQ Edit");
    // The FIR display options of the edited output (channel object 18).
    m_pcHideFIRCurveCheckBox = pcCheck(ParamRef{d, 0, 18, 4, 0, 0}, "Hide FIR Curve");
    // Like its two neighbours this starts on channel 0, and vUpdatePairedControlLimits points it
    // at the real channel.
    m_pcHideFIRNameCheckBox = pcCheck(ParamRef{d, 0, 18, 5, 0, 0}, "Hide FIR Name");
    m_pcLockFIRCheckBox = pcCheck(ParamRef{d, 0, 18, 6, 0, 0}, "Lock FIR(s)");
}

// ---------------------------------------------------------------- the device's side

void CRZ8ControlPanel::vAimModuleLockControls(int32_t lSlot)
{
    // Points the module texts and the EQ-edit box at one slot's edit copy. The slot is captured by
    // value, so the lambda does not depend on the caller's stack frame.
    vCallOnMainThread(
        [this, lSlot]()
        {
            const int32_t d = m_pcDevice->m_ulDeviceId;
            const std::pair<CBaseControl*, int32_t> aAims[] = {{m_pcModuleWayNameText, 103},
                                                               {m_pcModuleNotesText, 105},
                                                               {m_pcModuleRevisionText, 106},
                                                               {m_pcDisableEQEditCheckBox, 118}};
            for (const auto& [pc, lMthd] : aAims)
                if (pc)
                    pc->vSetParamRef(ParamRef{d, -2, 101, lMthd, lSlot, 0});
        });
}

void CRZ8ControlPanel::vSetBandEditorRefs(int32_t lBand)
{
    vCallOnMainThread(
        [this, lBand]()
        {
            for (CBaseControl* pc : m_pcBandLimitControls)
                if (pc)
                {
                    // Reads the reference, changes only the extra values and writes it back, so
                    // device, channel, object and method stay as they were built.
                    ParamRef r = pc->cGetParamRef();
                    r.ulExData1 = lBand;
                    r.ulExData2 = 0;
                    pc->vSetParamRef(r);
                }
        });
}

void CRZ8ControlPanel::vFillNameCombo(const std::vector<std::string>& vecNames)
{
    // The names are copied into the lambda, so the caller's vector need not outlive this call.
    vCallOnMainThread(
        [this, vecNames]()
        {
            if (!m_pcModuleWayCombo)
                return;
            // Emptied first, so that filling again for another module replaces the entries and
            // does not append to them.
            m_pcModuleWayCombo->vRemoveAllItems();
            const int32_t m = m_nModule.load();
            // A module has at most six ways.
            const size_t n = std::min<size_t>(vecNames.size(), 6);
            // Empty names are skipped without renumbering: with "Low", "" and "High" the combo
            // gets two items, carrying the outputs of ways 0 and 2. The item's value is the output
            // index, not its position in the list.
            for (size_t i = 0; i < n; ++i)
                if (!vecNames[i].empty())
                    m_pcModuleWayCombo->vAddItem(CXPString(vecNames[i].c_str()),
                                                 m_pcDevice->nGetModuleChannelOutput(m, int32_t(i)));
            // The cast to the base class comes before the conversion to an integer, because a base
            // pointer can hold a different address from the derived one, and the number no longer
            // carries a type.
            SendUIMessage(m_pcCore, UIMSG_REDRAW_PANEL_ALL,
                          reinterpret_cast<uintptr_t>(static_cast<CBaseControlPanel*>(this)), 0);
        });
}

void CRZ8ControlPanel::vUpdatePairedControlLimits()
{
    vCallOnMainThread(
        [this]()
        {
            // Without the core no present value can be read, so the ranges and the FIR references
            // all stay as they were.
            if (!m_pcCore)
                return;
            const int32_t d = m_pcDevice->m_ulDeviceId;
            // Channel and band are each read once, so all the ranges of this pass describe the
            // same selection.
            const int32_t ch = m_nChannel.load();
            const int32_t b = m_nActivePEQBand.load();
            // The crossovers follow the channel's own bands in its filter list.
            const int32_t n =
                ch >= int32_t(MAX_INPUTS)
                    ? int32_t(m_pcDevice->ulCountChannelFilters(uint32_t(ch), 0, false))
                    : int32_t(m_pcDevice->ulCountOwnFilterBands(uint32_t(std::max(ch, 0)), 0, false));
            // Used for gains and thresholds, which may be negative; lUnsigned below serves delay,
            // frequency and Q. The two read different members of the returned value, so a
            // parameter must go through the matching one.
            auto lSigned = [&](int32_t lObj, int32_t lMthd, int32_t lEx1 = 0, int32_t lEx2 = 0) {
                return m_pcCore->cGetParameter(ParamRef{d, ch, lObj, lMthd, lEx1, lEx2}).lValue;
            };
            auto lUnsigned = [&](int32_t lObj, int32_t lMthd, int32_t lEx1 = 0, int32_t lEx2 = 0) {
                return int32_t(m_pcCore->cGetParameter(ParamRef{d, ch, lObj, lMthd, lEx1, lEx2}).ulValue);
            };
            // The lower limit may not rise above the present value, the upper not fall below it.
            auto vPair = [](CBaseControl* pcLow, CBaseControl* pcHigh, int32_t lFloor, int32_t lValue,
                            int32_t lCeiling)
            {
                // With a present gain of -600 the lower field accepts -3000 to -600 and the upper
                // one -600 to 1500, so the value in use always lies between the two limits. The
                // cast yields null for an empty slot, which is then skipped.
                if (auto* pc = dynamic_cast<CTextControl*>(pcLow))
                    pc->m_iMin = lFloor, pc->m_iMax = lValue;
                if (auto* pc = dynamic_cast<CTextControl*>(pcHigh))
                    pc->m_iMin = lValue, pc->m_iMax = lCeiling;
            };
            vPair(m_pcGainLimitControls[0], m_pcGainLimitControls[1], -3000, lSigned(0, 0), 1500);
            vPair(m_pcDelayLimitControls[0], m_pcDelayLimitControls[1], 0, lUnsigned(2, 0), 1300000);
            // The first threshold pair limits band 2 (the single-band limiter's band), the second band 1.
            vPair(m_pcLimiterLimitControls[6], m_pcLimiterLimitControls[7], -3000, lSigned(16, 4), 2200);
            vPair(m_pcLimiterLimitControls[18], m_pcLimiterLimitControls[19], -3000, lSigned(16, 1), 2200);
            // n is the count of bands and so the first index after them: with 8 bands at 0-7 the
            // high-pass is read at 8 and the low-pass at 9.
            vPair(m_pcHPFLimitControls[0], m_pcHPFLimitControls[1], 1000,
                  lUnsigned(3, 2, n, RZ8_LOCK_OWN_BANDS), 2000000);
            vPair(m_pcLPFLimitControls[0], m_pcLPFLimitControls[1], 1000,
                  lUnsigned(3, 2, n + 1, RZ8_LOCK_OWN_BANDS), 2000000);
            // Slots 0, 1, 4 and 5 are indexed directly here, which relies on nBandLimitSlot
            // leaving those method numbers unchanged; methods 9 and 10 lie past the first gap and
            // need the mapping.
            vPair(m_pcBandLimitControls[0], m_pcBandLimitControls[1], -1500,
                  lSigned(3, 1, b, RZ8_LOCK_OWN_BANDS), 1500);
            vPair(m_pcBandLimitControls[4], m_pcBandLimitControls[5], 2000,
                  lUnsigned(3, 2, b, RZ8_LOCK_OWN_BANDS), 2000000);
            vPair(m_pcBandLimitControls[nBandLimitSlot(9)], m_pcBandLimitControls[nBandLimitSlot(10)], 40,
                  lUnsigned(3, 3, b, RZ8_LOCK_OWN_BANDS), 12800);
            const std::pair<CBaseControl*, int32_t> aFIR[] = {
                {m_pcHideFIRCurveCheckBox, 4}, {m_pcHideFIRNameCheckBox, 5}, {m_pcLockFIRCheckBox, 6}};
            // Unlike the limit editors, which keep channel 0, these boxes need the real channel in
            // their reference.
            for (const auto& [pc, lMthd] : aFIR)
                if (pc)
                    pc->vSetParamRef(ParamRef{d, ch, 18, lMthd, 0, 0});
        });
}

// ---------------------------------------------------------------- show and hide

void CRZ8ControlPanel::vShowModuleEditGroup(bool bShow)
{
    // The second limiter band's editors only while the edited output's limiter has two bands.
    const int32_t c = m_nChannel.load();
    // The range test comes before the subtraction, so an input channel or a negative value never
    // wraps into a huge output index. Channel MAX_INPUTS is output 0.
    const bool bDual =
        c >= int32_t(MAX_INPUTS) && c < int32_t(MAX_CHANNELS) && bIsDualBandLimiter(uint32_t(c) - MAX_INPUTS);
    // Slots 18 and up hold the second band's methods; the editors below 18 are left as they are.
    for (size_t m = 18; m < LIMITER_LIMIT_SLOTS; ++m)
        if (m_pcLimiterLimitControls[m])
            m_pcLimiterLimitControls[m]->vSetVisible(bShow && bDual);
    // Hidden on every call, whatever bShow says.
    if (m_pcModuleRevisionText)
        m_pcModuleRevisionText->vSetVisible(false);
}

// ---------------------------------------------------------------- layout

void CRZ8ControlPanel::vLayoutModuleEdit(const CXPRect& R)
{
    // Most placements below read the rectangle of a control placed just before, so the order of
    // the statements matters: moving one up would anchor it to a rectangle from the previous
    // layout.
    if (nGetCurrentView() != VIEW_MODULE_EDIT)
        return;
    const float sx = float(R.right) / float(iScale(DESIGN_WIDTH));
    const float sy = float(R.bottom) / float(iScale(DESIGN_HEIGHT));
    // The smaller scale keeps controls in proportion. std::min returns its first argument when a
    // comparison with NaN fails, so a NaN sy already yields sx; only a NaN sx needs the explicit
    // test.
    const float s = std::isnan(sx) ? sy : std::min(sx, sy);
    const auto T = nRZ8LockTrunc;
    // Column and row anchors in design units, and scaled lengths and gaps.
    auto X = [&](float x) { return T(x * sx); };
    // The 120-unit head grows with s and the rows under it with sy: at s = 1 and sy = 1.5, Y(94)
    // is 120 + 141 = 261. Likewise h() sizes controls while v() stretches the gaps between them.
    auto Y = [&](float y) { return T(120 * s + y * sy); };
    auto h = [&](float n) { return T(n * s); };
    auto v = [&](float n) { return T(n * sy); };
    auto rc = rcRZ8Lock;
    // A flag or field of the given size with its top-left corner given.
    auto vFlagAt = [&](CBaseControl* pc, int32_t l, int32_t t)
    { vRZ8LockPlace(pc, l, t, l + h(50), t + h(10)); };
    auto vFieldAt = [&](CBaseControl* pc, int32_t l, int32_t t)
    { vRZ8LockPlace(pc, l, t, l + h(60), t + h(20)); };

    // Head, commands and texts.
    vRZ8LockPlace(m_pcModuleWayNameText, 27, h(90), int32_t(0.68 * double(R.right)) - 2, h(110));
    // Measured as shares of the panel's width, not from X(): at a width of 1000 the way name ends
    // at 678 and the combo runs from 709 to 948.
    vRZ8LockPlace(m_pcModuleWayCombo, int32_t(0.704 * double(R.right)) + 5, h(92),
                  int32_t(0.953 * double(R.right)) - 5, h(108));
    {
        // With all scales at 1 the three wide buttons run from 595 to 795 with tops at 534, 559
        // and 584. Cancel and Continue share the row at 609, flush with the left and right edges
        // of that column.
        const int32_t x = X(695), w2 = h(200) / 2;
        const float fTop = float(Y(464)) - 50 * s;
        vRZ8LockPlace(m_pcLockAllButton, x - w2, T(fTop), x + w2, T(fTop + float(h(20))));
        CXPRect a = rc(m_pcLockAllButton);
        vRZ8LockPlace(m_pcLockHideAllButton, x - w2, a.bottom + v(5), x + w2, a.bottom + v(5) + h(20));
        a = rc(m_pcLockHideAllButton);
        vRZ8LockPlace(m_pcUnlockAllButton, x - w2, a.bottom + v(5), x + w2, a.bottom + v(5) + h(20));
        const CXPRect u = rc(m_pcUnlockAllButton);
        vRZ8LockPlace(m_pcLimitsContinueButton, u.right - h(95), u.bottom + v(5), u.right,
                      u.bottom + v(5) + h(20));
        const CXPRect c = rc(m_pcLimitsContinueButton);
        vRZ8LockPlace(m_pcLimitsCancelButton, u.left, c.top, u.left + h(95), c.top + h(20));
    }
    // The vertical anchor is v(534), not Y(534), so the 120-unit head is not added: at scale 1 the
    // box spans 439 to 629 and ends level with the Continue button.
    vRZ8LockPlace(m_pcModuleNotesText, T(float(X(453)) - 108 * sx), T(float(v(534)) - 95 * sy),
                  T(float(X(453)) + 107 * sx), T(float(v(534)) + 95 * sy));
    vRZ8LockPlace(m_pcModuleRevisionText, 25, T(float(R.bottom) - 25 * sy), T(125 * sx),
                  T(float(R.bottom) - 5 * sy));

    // Gain and delay: min and max fields, the flags right of them and under them.
    {
        auto& g = m_pcGainLimitControls;
        const float fLeft = float(X(87)) - 28 * s, fTop = float(Y(94)) - 45 * s;
        vRZ8LockPlace(g[0], T(fLeft), T(fTop), T(fLeft + float(h(60))), T(fTop + float(h(20))));
        const CXPRect mn = rc(g[0]);
        vRZ8LockPlace(g[1], mn.left, mn.bottom + v(5), mn.right, mn.bottom + v(5) + h(20));
        const CXPRect mx = rc(g[1]);
        vRZ8LockPlace(g[2], T(float(mn.right) + 20 * s), mn.top + v(5),
                      T(float(mn.right) + 20 * s + float(h(50))), mn.top + v(5) + h(10));
        const CXPRect f2 = rc(g[2]);
        // At scale 1 the minimum field starts at 169 and the maximum at 194; "Lock" takes 174 to
        // 184, and the gap of 15 puts "Hide" at 199, five below the maximum field's top.
        vFlagAt(g[3], f2.left, f2.bottom + v(15));
        vFlagAt(g[4], mx.left, mx.bottom + v(30));
        vFlagAt(g[6], f2.left, rc(g[4]).top);

        auto& e = m_pcDelayLimitControls;
        const float fDelayTop = float(Y(240)) - 5 * s;
        vRZ8LockPlace(e[0], T(fLeft), T(fDelayTop), T(fLeft + float(h(60))), T(fDelayTop + float(h(20))));
        const CXPRect dn = rc(e[0]);
        vFieldAt(e[1], dn.left, dn.bottom + v(5));
        // Twenty pixels, not scaled, unlike the gain group's.
        vFlagAt(e[2], dn.right + 20, dn.top + v(5));
        const CXPRect d2 = rc(e[2]);
        vFlagAt(e[3], d2.left, d2.bottom + v(15));
    }

    // Limiter: the common flags in one row, then band B (methods 18-29) and band A (6-17).
    {
        auto& L = m_pcLimiterLimitControls;
        const float fRow = float(Y(152)) - 103 * s;
        // Offsets from the limiter's centre, 115 units apart: a "Lock" and "Hide" pair is 50 + 5 +
        // 50 = 105 wide, which leaves 10 between pairs.
        const float afOffsets[3] = {-163, -48, 67};
        for (size_t k = 0; k < 3; ++k)
        {
            const float fLeft = float(X(388)) + afOffsets[k] * s;
            vRZ8LockPlace(L[2 * k], T(fLeft), T(fRow), T(fLeft + float(h(50))), T(fRow + float(h(10))));
            const CXPRect f = rc(L[2 * k]);
            vRZ8LockPlace(L[2 * k + 1], f.right + h(5), f.top, f.right + h(5) + h(50), f.bottom);
        }
        const int32_t c0 = rc(L[0]).bottom;
        const float fBandTop = float(c0 + v(30)) + 10 * s;
        auto vRightFlag = [&](CBaseControl* pc, const CXPRect& field)
        {
            vRZ8LockPlace(pc, T(float(field.right) + 20 * s), field.top + v(5),
                          T(float(field.right) + 20 * s + float(h(50))), field.top + v(5) + h(10));
        };
        {
            // Band B is placed even while its editors are hidden, because band A takes its rows
            // from these rectangles in both modes.
            const float fLeft = float(X(388)) - 138 * s;
            vRZ8LockPlace(L[18], T(fLeft), T(fBandTop), T(fLeft + float(h(60))), T(fBandTop + float(h(20))));
            const CXPRect mn = rc(L[18]);
            vRZ8LockPlace(L[19], mn.left, mn.bottom + v(5), mn.right, mn.bottom + v(5) + h(20));
            const CXPRect mx = rc(L[19]);
            vRightFlag(L[20], mn);
            vRightFlag(L[21], mx);
            vFlagAt(L[22], mx.left, mx.bottom + v(30));
            const CXPRect f22 = rc(L[22]);
            vRZ8LockPlace(L[23], f22.left, f22.bottom + v(15), f22.right, f22.bottom + v(15) + h(10));
            vFlagAt(L[24], rc(L[20]).left, f22.top);
            vFlagAt(L[25], rc(L[24]).left, rc(L[23]).top);
            vFlagAt(L[26], f22.left, rc(L[23]).bottom + v(30));
            vFlagAt(L[27], rc(L[26]).left, rc(L[26]).bottom + v(15));
            vFlagAt(L[28], rc(L[24]).left, rc(L[26]).top);
            vFlagAt(L[29], rc(L[24]).left, rc(L[27]).top);
        }
        const int32_t c = m_nChannel.load();
        const bool bDual = c >= int32_t(MAX_INPUTS) && c < int32_t(MAX_CHANNELS) &&
                           bIsDualBandLimiter(uint32_t(c) - MAX_INPUTS);
        // Band A stands beside band B in dual-band mode, else where band B would begin.
        const int32_t lLeft = bDual ? T(float(rc(L[20]).right) + 40 * s) : T(float(X(388)) - 65 * s);
        const int32_t lTop = bDual ? rc(L[18]).top : T(fBandTop);
        vFieldAt(L[6], lLeft, lTop);
        const CXPRect mn = rc(L[6]);
        vFieldAt(L[7], mn.left, mn.bottom + v(5));
        const CXPRect mx = rc(L[7]);
        vFlagAt(L[8], T(float(mn.right) + 20 * s), bDual ? rc(L[20]).top : mn.top);
        vFlagAt(L[9], T(float(mx.right) + 20 * s), rc(L[21]).top);
        // From here down every row comes from band B's flags, which keeps the two bands level with
        // each other.
        vFlagAt(L[10], mx.left, rc(L[22]).top);
        vFlagAt(L[11], mx.left, rc(L[23]).top);
        vFlagAt(L[12], rc(L[8]).left, rc(L[10]).top);
        vFlagAt(L[13], rc(L[8]).left, rc(L[11]).top);
        vFlagAt(L[14], rc(L[10]).left, rc(L[26]).top);
        vFlagAt(L[15], rc(L[10]).left, rc(L[27]).top);
        vFlagAt(L[16], rc(L[12]).left, rc(L[14]).top);
        vFlagAt(L[17], rc(L[12]).left, rc(L[15]).top);
    }

    // Crossovers: high-pass on row 359, low-pass on row 470.
    auto vCrossover = [&](auto& F, float fRowY, size_t nFlags)
    {
        const float fLeft = float(X(177)) - 118 * s, fTop = float(Y(fRowY)) - 10 * s;
        vRZ8LockPlace(F[0], T(fLeft), T(fTop), T(fLeft + float(h(60))), T(fTop + float(h(20))));
        const CXPRect mn = rc(F[0]);
        vFieldAt(F[1], mn.left, mn.bottom + v(5));
        const CXPRect mx = rc(F[1]);
        vRZ8LockPlace(F[2], T(float(mn.right) + 20 * s), mn.top + v(5),
                      T(float(mn.right) + 20 * s + float(h(50))), mn.top + v(5) + h(10));
        vRZ8LockPlace(F[3], T(float(mx.right) + 20 * s), mx.top + v(5),
                      T(float(mx.right) + 20 * s + float(h(50))), mx.top + v(5) + h(10));
        const CXPRect f2 = rc(F[2]);
        // Three truncated steps, not one of 15: at s = 0.9 the gap is 3 * 4 = 12, where h(15)
        // would give 13.
        vFlagAt(F[4], f2.right + 3 * h(5), f2.top);
        const CXPRect f4 = rc(F[4]);
        vFlagAt(F[5], f4.left, f4.bottom + v(15));
        // nFlags receives the array's slot count, with the two value fields included. The
        // high-pass editors end at method 5 and the low-pass ones at 7, so this test keeps the
        // shorter array from being read past its end.
        if (nFlags > 6)
        {
            vFlagAt(F[6], f4.right + 3 * h(5), f4.top);
            vFlagAt(F[7], rc(F[6]).left, rc(F[5]).top);
        }
    };
    vCrossover(m_pcHPFLimitControls, 359, HPF_LIMIT_SLOTS);
    vCrossover(m_pcLPFLimitControls, 470, LPF_LIMIT_SLOTS);

    // PEQ bands: gain, Q and frequency rows under the band selector, then the curve, EQ-edit and FIR
    // check boxes.
    {
        // Takes the device's method number and maps it to the slot, so the numbers below match
        // those in vecRZ8BandEditors.
        auto B = [&](int32_t lMethod) { return m_pcBandLimitControls[nBandLimitSlot(lMethod)]; };
        const float fCentre = float(X(695));
        const float fLeft = fCentre - 65 * s, fTop = float(Y(205)) - 105 * s;
        vRZ8LockPlace(B(0), T(fLeft), T(fTop), T(fLeft + float(h(60))), T(fTop + float(h(20))));
        const CXPRect gmn = rc(B(0));
        vFieldAt(B(1), gmn.left, gmn.bottom + v(5));
        auto vRightFlag = [&](CBaseControl* pc, const CXPRect& field)
        {
            const int32_t l = T(float(field.right) + 20 * s);
            vRZ8LockPlace(pc, l, field.top + v(5), T(float(field.right) + 20 * s + float(h(50))),
                          field.top + v(5) + h(10));
        };
        vRightFlag(B(2), gmn);
        const CXPRect f2 = rc(B(2));
        vRZ8LockPlace(B(3), f2.left, rc(B(1)).top + v(5), f2.right, rc(B(1)).top + v(5) + h(10));
        // Q (methods 9-12) is placed before frequency (4-7), so the order on screen differs from
        // the method order. Each group hangs from the last flag of the one above it.
        vFieldAt(B(9), gmn.left, rc(B(3)).bottom + v(30));
        vFieldAt(B(10), gmn.left, rc(B(9)).bottom + v(5));
        vRightFlag(B(11), rc(B(9)));
        vRightFlag(B(12), rc(B(10)));
        vFieldAt(B(4), gmn.left, rc(B(12)).bottom + v(30));
        vFieldAt(B(5), gmn.left, rc(B(4)).bottom + v(5));
        vRightFlag(B(6), rc(B(4)));
        vRightFlag(B(7), rc(B(5)));

        // The selector row stands 50 scaled units above the gain fields: at scale 1 it spans 170
        // to 190, with "<" at 635, the band number from 670 to 720 and ">" ending at 755.
        const float fSelTop = float(Y(205)) - 155 * s;
        const int32_t lSelTop = T(fSelTop), lSelBottom = T(fSelTop + float(h(20)));
        vRZ8LockPlace(m_pcPrevBandButton, T(fCentre - 60 * s), lSelTop, T(fCentre - 60 * s + float(h(20))),
                      lSelBottom);
        vRZ8LockPlace(m_pcNextBandButton, T(fCentre + 60 * s - float(h(20))), lSelTop, T(fCentre + 60 * s),
                      lSelBottom);
        vRZ8LockPlace(m_pcBandNumberText, T(fCentre - 25 * s), lSelTop, T(fCentre + 25 * s), lSelBottom);

        const CXPRect f7 = rc(B(7));
        vFlagAt(B(15), T(fCentre - 30 * s), f7.bottom + v(15));
        vFlagAt(B(16), f7.left, f7.bottom + v(15));
        const int32_t lCurveTop = rc(B(15)).bottom + 2 * v(5);
        // This box and those under it are centred 10 units right of the column's middle.
        vRZ8LockPlace(B(17), T(fCentre + 10 * s - float(h(160) / 2)), lCurveTop,
                      T(fCentre + 10 * s + float(h(160) / 2)), lCurveTop + h(10));
        const int32_t lEditTop = rc(B(17)).bottom + 2 * v(5);
        vRZ8LockPlace(m_pcDisableEQEditCheckBox, T(fCentre + 10 * s - float(h(200) / 2)), lEditTop,
                      T(fCentre + 10 * s + float(h(200) / 2)), lEditTop + h(10));
        // The FIR boxes repeat that rectangle lower down, as it stands (not normalised again).
        const CXPRect e = rc(m_pcDisableEQEditCheckBox);
        CCheckBoxControl* apcFIR[3] = {m_pcHideFIRCurveCheckBox, m_pcHideFIRNameCheckBox,
                                       m_pcLockFIRCheckBox};
        // Each box drops by a further h(15): at scale 1 the EQ-edit box starts at 455 and these
        // follow at 470, 485 and 500.
        for (int32_t k = 0; k < 3; ++k)
            if (apcFIR[k])
                apcFIR[k]->vSetRect(
                    CXPRect{e.left, e.top + (k + 1) * h(15), e.right, e.bottom + (k + 1) * h(15)});
    }
}
