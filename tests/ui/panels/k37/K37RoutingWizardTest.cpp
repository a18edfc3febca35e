// The K37 routing wizard: the modes each model offers, the link presets of the modes, the link boxes,
// the crossover tab, the options, and OK handing the choices to the device while Cancel leaves it.

#include "K37DialogTestSupport.h"

#include "ui/dialogs/DialogRunner.h"
#include "ui/dialogs/RoutingWizardWindowController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <array>
#include <cstring>

using namespace k37ui;

namespace
{

// Each test builds the wizard on a device, works its controls directly or from a dialog driver,
// and compares the wizard's own state with the device's record.
class K37RoutingWizardTest : public K37UITest
{
protected:
    void TearDown() override
    {
        // The drivers refer to wizards that are locals of the test body, so none may stay
        // installed after it.
        CDialogRunner::fnSetDialogDriver({});
        K37UITest::TearDown();
    }
    // The device's 12 link bytes in the wizard's 16.
    std::array<uint8_t, 16> links() const
    {
        // Zero-filled, so the four bytes the device doesn't have compare equal to zeros in the
        // expected arrays.
        std::array<uint8_t, 16> a{};
        std::memcpy(a.data(), m_pcK37->m_sCurrentMemoryInfo.ucLinks, 12);
        return a;
    }
};

} // namespace

// A button exists for each of the eight modes on both models; the model decides which are visible.
// The first device shows modes 0 to 5, the six-output one 0, 1, 6 and 7.
TEST_F(K37RoutingWizardTest, ModesOfferedByModel)
{
    RoutingWizardWindowController w(&k37());
    w.show();
    for (uint32_t m = 0; m < 8; ++m)
        EXPECT_EQ(w.pcGetModeButton(m)->isVisible(), m <= 5) << m;
    EXPECT_EQ(w.pcGetModeButton(3)->text(), QStringLiteral("2x4 Crossover"));
    // Mode 7 is hidden on this model, but its button can still be reached.
    EXPECT_EQ(w.pcGetModeButton(7)->objectName(), QStringLiteral("routingMode2x2_2"));

    CK37Device cLettered(m_pcCore.get(), 206, 70, CXPString("Six outputs"));
    RoutingWizardWindowController v(&cLettered);
    v.show();
    for (uint32_t m = 0; m < 8; ++m)
        EXPECT_EQ(v.pcGetModeButton(m)->isVisible(), m <= 1 || m >= 6) << m;
}

// The wizard works on its own copy of mode and links; the device's record changes only through OK.
TEST_F(K37RoutingWizardTest, OKWritesTheModeAndItsLinksCancelLeavesThem)
{
    const auto before = links();
    RoutingWizardWindowController c(&k37());
    // The wizard is already known by name, so the driver works on it directly and needs no cast of
    // the dialog it is given.
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            c.pcGetModeButton(4)->click();
            c.cancelButton()->click();
        });
    CDialogRunner::vRunSheet(c);
    EXPECT_EQ(c.result(), 0u);
    EXPECT_EQ(links(), before);
    EXPECT_EQ(k37().m_sCurrentMemoryInfo.ucRoutingMode, 0);

    RoutingWizardWindowController w(&k37());
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            vSaveWidget("k37_routing_wizard", d);
            w.pcGetModeButton(3)->click();
            w.okButton()->click();
        });
    CDialogRunner::vRunSheet(w);
    EXPECT_EQ(w.result(), 1u);
    EXPECT_EQ(k37().m_sCurrentMemoryInfo.ucRoutingMode, 3);
    // Bytes 0 to 3 belong to the inputs and 4 to 11 to the outputs; bit n of a byte marks member n
    // of that section. So 0x03 links inputs A and B, and 0x11, with bits 0 and 4, links outputs 1
    // and 5.
    EXPECT_EQ(links(), (std::array<uint8_t, 16>{0x03, 0x03, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22,
                                                0x44, 0x88}));

    // Mode 7 on a six-output model keeps the bytes of outputs 7 and 8.
    CK37Device cLettered(m_pcCore.get(), 206, 71, CXPString("Six outputs"));
    // Two recognisable values in the bytes of outputs 7 and 8, so that any rewriting of them would
    // show.
    cLettered.m_sCurrentMemoryInfo.ucLinks[10] = 0x77;
    cLettered.m_sCurrentMemoryInfo.ucLinks[11] = 0x66;
    RoutingWizardWindowController v(&cLettered);
    v.routingChanged(2); // not offered here: nothing
    EXPECT_EQ(v.ulGetRoutingMode(), 0u);
    v.routingChanged(7);
    // 0x05 links outputs 1 and 3, 0x0A links 2 and 4, while 0x10 and 0x20 leave 5 and 6 on their
    // own.
    EXPECT_EQ(v.ucGetLinking(), (std::array<uint8_t, 16>{0x03, 0x03, 0x04, 0x08, 0x05, 0x0A, 0x05, 0x0A, 0x10,
                                                         0x20, 0x77, 0x66}));
}

namespace
{
// The wizard's 16 link bytes: the K37 uses the first 12.
std::array<uint8_t, 16> aBytes(std::initializer_list<uint8_t> l)
{
    std::array<uint8_t, 16> a{};
    // The list may hold at most 16 bytes, since the copy does not check the array's size.
    std::copy(l.begin(), l.end(), a.begin());
    return a;
}
// Each channel linked to itself only. The bits start again at the outputs, so output 1 in byte 4
// is 0x01, just like input A.
const std::array<uint8_t, 16> kAlone = {0x01, 0x02, 0x04, 0x08, 0x01, 0x02,
                                        0x04, 0x08, 0x10, 0x20, 0x40, 0x80};

// Accepts labels and line edits only: whatever is not a label is used as a line edit without a
// further check.
QStringList vecTexts(const std::vector<QWidget*>& v)
{
    QStringList l;
    for (QWidget* w : v)
        l << (qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                       : qobject_cast<QLineEdit*>(w)->text());
    return l;
}

// Reads one value through the device's general parameter access. Levels are signed and the rest
// unsigned, so the 64-bit result holds negative gains and large frequencies alike. In the calls
// below 0, 0, 0 after the channel reads the gain, 0, 1, 0 the mute and 2, 0, 0 the delay.
int64_t llGet(CK37Device& d, int32_t c, int32_t o, int32_t m, int32_t x1)
{
    const CParamValue v = d.cGetParameter(ParamRef{d.m_ulDeviceId, c, o, m, x1, 0});
    return v.ulValueType == PVT_LEVEL ? int64_t(v.lValue) : int64_t(v.ulValue);
}

// Replaces a field's content by key events, which a line edit treats as the user's own editing,
// unlike text set from code.
void vType(QLineEdit* p, const char* pchText)
{
    p->selectAll();
    QTest::keyClick(p, Qt::Key_Backspace);
    QTest::keyClicks(p, pchText);
}
} // namespace

TEST_F(K37RoutingWizardTest, LinkBoxesMergeAndSplitGroupsEditedFromTheLowestMember)
{
    // The table below starts from unlinked channels, so a device that begins otherwise stops the
    // test here.
    ASSERT_EQ(links(), kAlone);
    RoutingWizardWindowController w(&k37());
    w.show();
    // Input rows A-D, output rows 1-8: boxes from the diagonal to the right, tags by row and column.
    EXPECT_EQ(w.pcGetInputLink(0, 2)->objectName(), QStringLiteral("linkCheckA_C"));
    // Row 1, column 3 gives 413 among the inputs; row 3, column 8 gives 338 among the outputs. The
    // arguments count from 0, the tags from 1.
    EXPECT_EQ(w.pcGetInputLink(0, 2)->property("tag").toInt(), 413);
    EXPECT_EQ(w.pcGetOutputLink(2, 7)->objectName(), QStringLiteral("linkCheck3_8"));
    EXPECT_EQ(w.pcGetOutputLink(2, 7)->property("tag").toInt(), 338);
    // Each pair has one box only, the one in the lower channel's row; the mirrored position has
    // none.
    EXPECT_EQ(w.pcGetInputLink(2, 1), nullptr);

    // The steps build on each other, each starting from the links the one before it left. Joining
    // merges whole groups: 1+5 is 0x11 and 3+4 is 0x0C, so linking 1 with 3 gives all four 0x1D.
    // Unlinking takes out one channel: without output 4, 0x1D becomes 0x15 and output 4 returns to
    // 0x08.
    const struct
    {
        bool bInput;
        uint32_t r, c;
        // All 16 bytes are compared, so a click that disturbs the other section fails as well.
        std::array<uint8_t, 16> after;
    } steps[] = {
        {true, 0, 1, aBytes({0x03, 0x03, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80})}, // A+B
        {true, 0, 2,
         aBytes({0x07, 0x07, 0x07, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80})}, // A+B+C
        {true, 0, 2,
         aBytes({0x03, 0x03, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80})}, // C leaves
        {true, 0, 0,
         aBytes({0x03, 0x03, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80})}, // diagonal
        {false, 0, 4,
         aBytes({0x03, 0x03, 0x04, 0x08, 0x11, 0x02, 0x04, 0x08, 0x11, 0x20, 0x40, 0x80})}, // 1+5
        {false, 2, 3,
         aBytes({0x03, 0x03, 0x04, 0x08, 0x11, 0x02, 0x0C, 0x0C, 0x11, 0x20, 0x40, 0x80})}, // 3+4
        {false, 0, 2,
         aBytes({0x03, 0x03, 0x04, 0x08, 0x1D, 0x02, 0x1D, 0x1D, 0x1D, 0x20, 0x40, 0x80})}, // 1+3+4+5
        {false, 0, 3,
         aBytes({0x03, 0x03, 0x04, 0x08, 0x15, 0x02, 0x15, 0x08, 0x15, 0x20, 0x40, 0x80})}, // 4 leaves
    };
    for (const auto& s : steps)
    {
        QCheckBox* pc = s.bInput ? w.pcGetInputLink(s.r, s.c) : w.pcGetOutputLink(s.r, s.c);
        pc->click();
        EXPECT_EQ(w.ucGetLinking(), s.after)
            << (s.bInput ? "input" : "output") << " box " << s.r << "," << s.c;
        // The box must show bit c of its row's byte, with output rows starting at byte 4. After
        // the last step output row 0 holds 0x15, whose bit 3 is 0, so that box is off.
        EXPECT_TRUE(pc->isChecked() == ((s.after[(s.bInput ? 0 : 4) + s.r] >> s.c) & 1)) << s.r << "," << s.c;
    }
    // The diagonal stays on; a row linked to a lower channel cannot be edited.
    EXPECT_TRUE(w.pcGetInputLink(0, 0)->isChecked());
    // B belongs to A's group, so its row is locked, while C stands alone and stays editable. Among
    // the outputs, 3 is in 1's group and locked, and 4 has just left it and is free.
    EXPECT_FALSE(w.pcGetInputLink(1, 3)->isEnabled());
    EXPECT_TRUE(w.pcGetInputLink(2, 3)->isEnabled());
    EXPECT_FALSE(w.pcGetOutputLink(2, 5)->isEnabled());
    EXPECT_TRUE(w.pcGetOutputLink(3, 5)->isEnabled());
    const auto before = w.ucGetLinking();
    w.pcGetInputLink(1, 3)->click(); // disabled: nothing
    EXPECT_EQ(w.ucGetLinking(), before);

    // Each reset covers its own section: the output groups are still there after the inputs have
    // been freed.
    w.pcGetResetInputLinks()->click();
    EXPECT_EQ(w.ucGetLinking(),
              aBytes({0x01, 0x02, 0x04, 0x08, 0x15, 0x02, 0x15, 0x08, 0x15, 0x20, 0x40, 0x80}));
    w.pcGetResetOutputLinks()->click();
    EXPECT_EQ(w.ucGetLinking(), kAlone);
    // Output 3 is no longer in a group led by a lower output, so its row can be edited again.
    EXPECT_TRUE(w.pcGetOutputLink(2, 5)->isEnabled());
    EXPECT_FALSE(w.pcGetOutputLink(0, 4)->isChecked());

    // A six-output model has no boxes or labels for outputs 7 and 8.
    CK37Device cLettered(m_pcCore.get(), 206, 72, CXPString("Six outputs"));
    RoutingWizardWindowController v(&cLettered);
    v.show();
    // Qt reports a widget as visible only while its tab is the current one, so the links tab has
    // to be selected before visibility is checked.
    v.pcGetTabView()->setCurrentIndex(1);
    // Columns start at the row because there are no boxes below the diagonal to ask. With c never
    // less than r, testing c alone also covers the rows.
    for (uint32_t r = 0; r < 8; ++r)
        for (uint32_t c = r; c < 8; ++c)
            EXPECT_EQ(v.pcGetOutputLink(r, c)->isVisible(), c < 6) << r << "," << c;
    EXPECT_FALSE(v.findChild<QLabel*>(QStringLiteral("labelOutput7"))->isVisible());
    EXPECT_FALSE(v.findChild<QLabel*>(QStringLiteral("label8"))->isVisible());
    EXPECT_TRUE(v.findChild<QLabel*>(QStringLiteral("labelOutput6"))->isVisible());
    // Inputs E-H are there for the eight-input models and hidden here.
    EXPECT_FALSE(v.findChild<QLabel*>(QStringLiteral("labelE"))->isVisible());
    EXPECT_FALSE(v.findChild<QLabel*>(QStringLiteral("labelInputH"))->isVisible());
    // The box for A and E exists on this four-input model and is only hidden, unlike those below
    // the diagonal.
    EXPECT_FALSE(v.pcGetInputLink(0, 4)->isVisible());
    vSaveWidget("k37_routing_wizard_links", v);
}

// Follows one wizard through several modes and checks what each change resets, what it keeps, and
// when the crossover tab is present.
TEST_F(K37RoutingWizardTest, AModeChangeSetsItsLinksAndLaysTheCrossoverTabOut)
{
    RoutingWizardWindowController w(&k37());
    w.show();
    // Mix Matrix (the device's mode): no crossover tab.
    EXPECT_EQ(w.pcGetTabView()->count(), 2);
    EXPECT_TRUE(w.bIsCrossoverTabHidden());

    w.pcGetModeButton(3)->click();
    EXPECT_EQ(w.ulGetRoutingMode(), 3u);
    // Stops the test if the tab is missing, since the next lines use tab 2.
    ASSERT_EQ(w.pcGetTabView()->count(), 3);
    EXPECT_EQ(w.pcGetTabView()->widget(2), w.pcGetCrossoverTab());
    w.pcGetTabView()->setCurrentIndex(2);
    const auto shown = [&](QWidget* p) { return p->isVisible(); };
    std::vector<QWidget*> bands, points;
    // Four bands have five points: three crossovers between neighbours, plus a high-pass below the
    // lowest band and a low-pass above the highest.
    for (uint32_t i = 0; i < 4; ++i)
        bands.push_back(w.pcGetDelayLabel(i));
    for (uint32_t k = 0; k < 5; ++k)
        points.push_back(w.pcGetXoverLabel(k));
    EXPECT_EQ(vecTexts(bands), (QStringList{"LF", "LMF", "HMF", "HF"}));
    EXPECT_EQ(vecTexts(points), (QStringList{"HPF", "LF/LMF Xover", "LMF/HMF Xover", "HMF/HF Xover", "LPF"}));
    EXPECT_TRUE(shown(w.pcGetLimValue(3)));
    EXPECT_TRUE(shown(w.pcGetXoverTypeCombo(4)));
    EXPECT_TRUE(shown(w.pcGetApplyXover()));
    vSaveWidget("k37_routing_wizard_crossover", w);

    // The selected mode again keeps the user's link edits; a field edit stays until the mode changes.
    w.pcGetTabView()->setCurrentIndex(1);
    w.pcGetOutputLink(0, 4)->click(); // 1 and 5 apart
    const auto edited = w.ucGetLinking();
    // A marker value: it has to survive the second click on mode 3 and give way to the record's
    // value when mode 4 is chosen.
    vType(w.pcGetXoverValue(0), "123");
    w.pcGetModeButton(3)->click();
    EXPECT_EQ(w.ucGetLinking(), edited);
    EXPECT_EQ(w.pcGetXoverValue(0)->text(), QStringLiteral("123"));

    // 4x2: two band rows and three points, all fields reloaded from the record.
    w.pcGetModeButton(4)->click();
    // 0x55 links the odd outputs 1, 3, 5 and 7, and 0xAA the even ones. The inputs are back on
    // their own, so mode 4 also undoes the A+B link that came with mode 3.
    EXPECT_EQ(w.ucGetLinking(),
              aBytes({0x01, 0x02, 0x04, 0x08, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}));
    // The links tab was selected for the edit above; the visibility checks that follow need the
    // crossover tab in front again.
    w.pcGetTabView()->setCurrentIndex(2);
    EXPECT_EQ(vecTexts({w.pcGetDelayLabel(0), w.pcGetDelayLabel(1)}), (QStringList{"LF", "HF"}));
    EXPECT_EQ(vecTexts({w.pcGetXoverLabel(0), w.pcGetXoverLabel(1), w.pcGetXoverLabel(2)}),
              (QStringList{"HPF", "LF/HF Xover", "LPF"}));
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(shown(w.pcGetDelayValue(i)), i < 2) << i;
        EXPECT_EQ(shown(w.pcGetGainValue(i)), i < 2) << i;
    }
    for (uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ(shown(w.pcGetXoverValue(k)), k < 3) << k;
    // A fresh 2-way crossover: 10, 50, 200 Hz, 24 dB Linkwitz-Riley, nothing else set.
    EXPECT_EQ(vecTexts({w.pcGetXoverValue(0), w.pcGetXoverValue(1), w.pcGetXoverValue(2)}),
              (QStringList{"10", "50", "200"}));
    // The fields are checked through their displayed text, so the number of decimals matters too:
    // three for delays, one for gains and limiters.
    EXPECT_EQ(w.pcGetXoverTypeCombo(1)->currentText(), QStringLiteral("24dB Linkwitz-Riley"));
    EXPECT_EQ(vecTexts({w.pcGetDelayValue(0), w.pcGetGainValue(0), w.pcGetLimValue(1)}),
              (QStringList{"0.000", "0.0", "0.0"}));

    // Mix Matrix and Free Routing keep the links and take the tab out; a crossover mode puts it back.
    for (uint32_t m : {0u, 1u})
    {
        // Taken afresh in each round, so each mode is compared with the links it found.
        const auto before = w.ucGetLinking();
        w.pcGetModeButton(m)->click();
        EXPECT_EQ(w.ucGetLinking(), before) << m;
        EXPECT_EQ(w.pcGetTabView()->count(), 2) << m;
        // The page is out of the tab view by now, so isVisible would be false whatever the
        // control's own state. Asking relative to the page tells whether the control itself was
        // hidden.
        EXPECT_FALSE(w.pcGetApplyXover()->isVisibleTo(w.pcGetCrossoverTab())) << m;
    }
    w.pcGetModeButton(5)->click();
    ASSERT_EQ(w.pcGetTabView()->count(), 3);
    EXPECT_EQ(w.pcGetTabView()->widget(2), w.pcGetCrossoverTab());
    // Three bands move the names: point 2, LMF/HMF in the 4-way layout, now lies between MF and
    // HF.
    EXPECT_EQ(w.pcGetXoverLabel(2)->text(), QStringLiteral("MF/HF Xover"));

    // Radio tags outside 101-107 mean Mix Matrix.
    w.routingChangedByTag(99);
    // The wizard was in mode 5 before the call, so 0 shows a real change.
    EXPECT_EQ(w.ulGetRoutingMode(), 0u);
}

TEST_F(K37RoutingWizardTest, The48dBTypesAreOfferedOnlyAt48kHz)
{
    for (uint32_t ulRate : {48000u, 96000u})
    {
        // The rate is set before the wizard is built, since the lists are already filled when the
        // constructor returns.
        k37().m_sDeviceInfo.m_ulSampleRate = ulRate;
        RoutingWizardWindowController w(&k37());
        // At 48 kHz three more types follow the nine common ones, as entries 9 to 11, so entry 8
        // is the same at both rates.
        ASSERT_EQ(w.pcGetXoverTypeCombo(0)->count(), ulRate == 48000 ? 12 : 9) << ulRate;
        EXPECT_EQ(w.pcGetXoverTypeCombo(4)->itemText(0), QStringLiteral("6dB First Order"));
        EXPECT_EQ(w.pcGetXoverTypeCombo(4)->itemText(8), QStringLiteral("24dB Linkwitz-Riley"));
        if (ulRate == 48000)
        {
            EXPECT_EQ(w.pcGetXoverTypeCombo(2)->itemText(11), QStringLiteral("48dB Linkwitz-Riley"));
        }
    }
}

TEST_F(K37RoutingWizardTest, OKHandsTheTypedCrossoverToTheDeviceOnlyWhenAsked)
{
    // The test later picks type 11, which is in the list only at 48 kHz.
    k37().m_sDeviceInfo.m_ulSampleRate = 48000;
    // All eight outputs start unmuted, so the mute found after OK must come from the wizard.
    for (uint32_t c = 4; c < 12; ++c)
        k37().m_cCurrentSettings.m_cChannelGain[c].m_ucFlags = 0;
    // Kept for comparison, so the first run can prove that the typed frequency did not reach
    // output 2.
    const int64_t llHPBefore = llGet(k37(), 5, 3, 2, 8);

    // First without the apply option: the mode is set, the typed values go nowhere.
    RoutingWizardWindowController a(&k37());
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            a.pcGetModeButton(3)->click();
            vType(a.pcGetXoverValue(1), "1250.5");
            a.okButton()->click();
        });
    CDialogRunner::vRunSheet(a);
    EXPECT_EQ(a.result(), 1u);
    EXPECT_EQ(k37().m_sCurrentMemoryInfo.ucRoutingMode, 3);
    EXPECT_EQ(llGet(k37(), 5, 3, 2, 8), llHPBefore);
    // The outputs are muted by the new mode alone, without the apply option.
    for (uint32_t c = 4; c < 12; ++c)
        EXPECT_EQ(llGet(k37(), int32_t(c), 0, 1, 0), 1) << "output muted, channel " << c;

    // With it: frequency, delay, gains and a point's type as typed, to the bands' outputs.
    RoutingWizardWindowController w(&k37());
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            w.pcGetModeButton(5)->click(); // 3 ways
            w.pcGetApplyXover()->click();
            vType(w.pcGetXoverValue(1), "1250.5");
            vType(w.pcGetDelayValue(1), "2.5");
            vType(w.pcGetGainValue(2), "-3.5");
            vType(w.pcGetGainValue(0), "2.3");
            vType(w.pcGetLimValue(0), "-4.1");
            // Entry 11 is the last one, 48dB Linkwitz-Riley. Point 2 separates bands 1 and 2, so
            // its type has to arrive at two outputs.
            w.pcGetXoverTypeCombo(2)->setCurrentIndex(11);
            w.okButton()->click();
        });
    CDialogRunner::vRunSheet(w);
    // Fields are stored as whole numbers: frequencies times 100 (1250.5 becomes 125050), delays
    // times 1000 (2.5 becomes 2500), gains and limiters times 100 (-3.5 becomes -350).
    EXPECT_EQ(w.cGetXoverInfo().ulFreqs[1], 125050u);
    EXPECT_EQ(w.cGetXoverInfo().ulDelays[1], 2500u);
    EXPECT_EQ(w.cGetXoverInfo().lGains[2], -350);
    EXPECT_EQ(w.cGetXoverInfo().lGains[0], 230); // not 229: 2.3 x 100 is not cut below itself
    EXPECT_EQ(w.cGetXoverInfo().lLimiters[0], -410);
    EXPECT_EQ(k37().m_sCurrentMemoryInfo.ucRoutingMode, 5);
    EXPECT_EQ(llGet(k37(), 4, 3, 2, 9), 125050); // output 1's low-pass
    // One crossover point is written twice, as the upper edge of the lower band (last index 9) and
    // the lower edge of the higher band (last index 8).
    EXPECT_EQ(llGet(k37(), 5, 3, 2, 8), 125050); // output 2's high-pass
    // The same list entry 11 is stored as 211 on the low-pass side and as 111 on the high-pass
    // side.
    EXPECT_EQ(llGet(k37(), 5, 3, 4, 9), 211);    // point 3 as output 2's low-pass
    EXPECT_EQ(llGet(k37(), 6, 3, 4, 8), 111);    // and output 3's high-pass
    EXPECT_EQ(llGet(k37(), 5, 2, 0, 0), 2500);
    // Bands map to outputs in order: band 2 is output 3, channel 6, and band 0 is output 1,
    // channel 4.
    EXPECT_EQ(llGet(k37(), 6, 0, 0, 0), -350);
    EXPECT_EQ(llGet(k37(), 4, 0, 0, 0), 230);
    // Output 5 is linked with output 2 in this mode and follows it.
    EXPECT_EQ(llGet(k37(), 8, 3, 2, 8), 125050);
    EXPECT_EQ(llGet(k37(), 8, 2, 0, 0), 2500);
}

TEST_F(K37RoutingWizardTest, OKWithNothingChosenLeavesTheDeviceButStillNamesTheChannels)
{
    // Every channel gets the same name and cleared flags, so a new name or a mute can only come
    // from the wizard.
    for (uint32_t c = 0; c < 12; ++c)
    {
        k37().m_cCurrentSettings.m_cChannelGain[c].m_ucFlags = 0;
        k37().m_sCurrentMemoryInfo.vSetChannelName(c, CXPString("Old"));
    }
    // Reads the stored bytes up to their terminating zero, afresh on each call, so it shows the
    // name as it is at that moment.
    const auto name = [&](uint32_t c)
    { return std::string(reinterpret_cast<const char*>(k37().m_sCurrentMemoryInfo.ucChannelNames[c])); };

    RoutingWizardWindowController w(&k37());
    CDialogRunner::fnSetDialogDriver([&](QDialog&) { w.okButton()->click(); });
    CDialogRunner::vRunSheet(w);
    EXPECT_EQ(w.result(), 1u);
    // The mute serves as the probe here: applying a mode mutes the outputs, so 0 means that no
    // mode was applied.
    EXPECT_EQ(llGet(k37(), 4, 0, 1, 0), 0) << "the device was touched";
    EXPECT_EQ(name(4), "Old");

    RoutingWizardWindowController n(&k37());
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            n.pcGetAutoNaming()->click();
            n.okButton()->click();
        });
    CDialogRunner::vRunSheet(n);
    // Naming is separate from the routing: the channels get their names and the outputs stay
    // unmuted.
    EXPECT_EQ(llGet(k37(), 4, 0, 1, 0), 0);
    EXPECT_EQ(name(0), "Input A");
    // Channels run from 0 to 11 with the inputs first, so the last one is output 8.
    EXPECT_EQ(name(11), "Output 8");

    // Cancel after every kind of edit leaves it all.
    const auto before = links();
    // Comes after the naming run, so the names to be kept are the new ones: channel 4 is expected
    // as Output 1 and no longer as Old.
    RoutingWizardWindowController c(&k37());
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            c.pcGetModeButton(3)->click();
            c.pcGetApplyXover()->click();
            c.pcGetResetRoutingTab()->click();
            c.pcGetAutoNaming()->click();
            // Mode 3 links only A and B, so the box for C and D is enabled and this click is a
            // real edit.
            c.pcGetInputLink(2, 3)->click();
            c.cancelButton()->click();
        });
    CDialogRunner::vRunSheet(c);
    EXPECT_EQ(c.result(), 0u);
    EXPECT_EQ(links(), before);
    EXPECT_EQ(k37().m_sCurrentMemoryInfo.ucRoutingMode, 0);
    EXPECT_EQ(llGet(k37(), 4, 0, 1, 0), 0);
    EXPECT_EQ(name(4), "Output 1");
}

// The option has a box on each of two tabs. Either box must move the other, and the device is
// reset only on OK.
TEST_F(K37RoutingWizardTest, TheTwoResetBoxesAreOneOptionAndOKResetsTheProcessing)
{
    k37().m_cCurrentSettings.m_cChannelGain[1].m_lGain = -900;
    // A second value of another kind, which the reset is expected to leave alone.
    k37().m_cCurrentSettings.m_cMatrixGain[3].m_lGain = -300;
    RoutingWizardWindowController w(&k37());
    CDialogRunner::fnSetDialogDriver(
        [&](QDialog&)
        {
            w.pcGetResetRoutingTab()->click();
            EXPECT_TRUE(w.pcGetResetXoverTab()->isChecked());
            w.pcGetResetXoverTab()->click();
            EXPECT_FALSE(w.pcGetResetRoutingTab()->isChecked());
            EXPECT_FALSE(w.bGetResetSettings());
            // The third click leaves the option on, now set from the other tab, so OK goes ahead
            // with the reset.
            w.pcGetResetXoverTab()->click();
            EXPECT_TRUE(w.pcGetResetRoutingTab()->isChecked());
            w.okButton()->click();
        });
    CDialogRunner::vRunSheet(w);
    EXPECT_TRUE(w.bGetResetSettings());
    EXPECT_EQ(k37().m_cCurrentSettings.m_cChannelGain[1].m_lGain, 0);
    // The reset clears the channel gain but keeps the matrix gain.
    EXPECT_EQ(k37().m_cCurrentSettings.m_cMatrixGain[3].m_lGain, -300);
    // A reset mutes the outputs too, although no mode was chosen.
    EXPECT_EQ(llGet(k37(), 4, 0, 1, 0), 1);
}

// Compares the whole printed text at once, so a missing, extra or reordered line fails the test.
TEST_F(K37RoutingWizardTest, EveryChoicePrintsItsDiagnosticLine)
{
    RoutingWizardWindowController w(&k37());
    w.show();
    // Events left over from showing the window run before the capture starts, so nothing they
    // print gets into the compared text.
    QCoreApplication::processEvents();
    ::testing::internal::CaptureStdout();
    w.pcGetModeButton(3)->click();
    // Mode 3 has just linked A with B, so this click adds C to them and prints ON; a click on a
    // box already set would take the channel out.
    w.pcGetInputLink(0, 2)->click();
    w.pcGetOutputLink(0, 1)->click();
    w.pcGetResetInputLinks()->click();
    w.pcGetResetOutputLinks()->click();
    w.pcGetAutoNaming()->click();
    w.pcGetResetRoutingTab()->click();
    w.pcGetApplyXover()->click();
    // The second click on this option prints OFF, which shows that the line gives the new state.
    w.pcGetAutoNaming()->click();
    w.pcGetModeButton(3)->click(); // the mode already chosen is still a click
    // Fetching the text also ends the capture, so later output goes to the console again.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Routing 3\n"
                                                        "Input link source=0\tlink=2\tON\n"
                                                        "Output link source=0\tlink=1\tON\n"
                                                        "Reset Input Links\n"
                                                        "Reset Output Links\n"
                                                        "Auto Channel Naming ON\n"
                                                        "Reset Settings ON\n"
                                                        "Apply Crossover Settings ON\n"
                                                        "Auto Channel Naming OFF\n"
                                                        "Routing 3\n");
}
