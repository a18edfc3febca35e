// The routing wizard over any device with the routing-wizard capability: what each kind of model is
// offered and shown, the link bytes of eight numbered inputs, and which ends of the window reach the
// device. The K37's own wizard tests drive it over a real device (tests/ui/panels/k37).

#include "DialogTestSupport.h"

#include "ui/dialogs/RoutingWizardWindowController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

using Links = std::array<uint8_t, 16>;

// Stands in for the device on both sides of the wizard: it hands out the traits, mode and links a
// test has prepared, and records what comes back. An apply is only noted, never written into the
// stored mode or links, so several windows opened one after another over the same fake all start
// from the same state.
class CFakeWizardDevice : public IRoutingWizardDevice
{
public:
    explicit CFakeWizardDevice(const Traits& c) : m_cTraits(c)
    {
        // Each channel starts linked only with itself: byte i holds just bit i. A claim of more
        // than eight inputs is held to eight here, so the 200 inputs of one case cannot write past
        // the array.
        for (uint32_t i = 0; i < c.ulLinkInputs && i < 8; ++i)
            m_aucLinks[i] = uint8_t(1u << i);
        // The eight output bytes follow straight after the input bytes, wherever those end. With
        // four inputs they are bytes 4 to 11 and the last four stay zero; with eight inputs they
        // are bytes 8 to 15 and fill the array.
        for (uint32_t i = 0; i < 8; ++i)
            m_aucLinks[std::min<uint32_t>(c.ulLinkInputs, 8) + i] = uint8_t(1u << i);
    }
    Traits cGetRoutingWizardTraits() override { return m_cTraits; }
    void vGetRoutingWizardState(uint32_t& ulMode, uint8_t aucLinks[MAX_LINK_BYTES]) override
    {
        ulMode = m_ulMode;
        // Copies all sixteen bytes whatever the number of inputs, so the caller's buffer must have
        // room for them even when only twelve are in use.
        std::memcpy(aucLinks, m_aucLinks.data(), m_aucLinks.size());
    }
    void vApplyRoutingWizard(uint32_t ulMode, const uint8_t* pucLinks, const XoverInfo& cXover,
                             bool bApplyXover, bool bReset) override
    {
        // Zeroed first because only the bytes in use are copied, twelve for four inputs and
        // sixteen for eight. The unused tail is then defined and whole arrays can be compared.
        Links a{};
        std::memcpy(a.data(), pucLinks, std::min<uint32_t>(m_cTraits.ulLinkInputs, 8) + 8);
        m_vecApplied.push_back({ulMode, a, cXover, bApplyXover, bReset});
    }
    // Counted apart from the applies, because the wizard can ask for new names without applying
    // any routing.
    void vRenameChannelsForRouting() override { ++m_nRenames; }

    struct Applied
    {
        uint32_t ulMode;
        Links aucLinks;
        XoverInfo cXover;
        bool bApplyXover;
        bool bReset;
    };
    Traits m_cTraits;
    uint32_t m_ulMode = 0;
    Links m_aucLinks{};
    // One entry for each apply, in order of arrival. It is not cleared between windows, so a test
    // that opens several over one device finds the later ones at index 1 and up.
    std::vector<Applied> m_vecApplied;
    int m_nRenames = 0;
};

IRoutingWizardDevice::Traits cTraits(uint32_t ulLinkInputs, uint32_t ulModelInputs, uint32_t ulModelOutputs,
                                     bool bNumbered, bool bFreeRouting, uint32_t ulFilterTypes)
{
    IRoutingWizardDevice::Traits c;
    c.ulLinkInputs = ulLinkInputs;
    c.ulModelInputs = ulModelInputs;
    c.ulModelOutputs = ulModelOutputs;
    c.bNumberedInputs = bNumbered;
    c.bFreeRouting = bFreeRouting;
    c.ulFilterTypes = ulFilterTypes;
    return c;
}

class RoutingWizardWindowTest : public CDialogWindowTest
{
};

} // namespace

// Builds the window once for each set of traits and compares what it offers with the table. The
// claims out of range must end up as eight inputs, eight outputs and twelve filter types.
TEST_F(RoutingWizardWindowTest, EachKindOfModelIsOfferedItsModesChannelsAndFilterTypes)
{
    const struct
    {
        const char* pchName;
        IRoutingWizardDevice::Traits cTraits;
        const char* pchModes; // '1' where the mode's button is shown, mode 0 first
        uint32_t ulInputRows, ulOutputRows;
        const char* pchInputRow1; // row label of the second input
        const char* pchColumn1;   // its column label
        int nFilterTypes;
    } cases[] = {
        {"four lettered inputs, eight outputs", cTraits(4, 4, 8, false, true, 12), "11111100", 4, 8,
         "Input B", "B", 12},
        {"six outputs", cTraits(4, 4, 6, false, true, 12), "11000011", 4, 6, "Input B", "B", 12},
        {"at 96 kHz", cTraits(4, 4, 8, false, true, 9), "11111100", 4, 8, "Input B", "B", 9},
        {"eight numbered inputs", cTraits(8, 8, 8, true, false, 9), "10111100", 8, 8, "Input 2", "2", 9},
        {"four of eight numbered inputs", cTraits(8, 4, 8, true, false, 9), "10111100", 4, 8, "Input 2", "2",
         9},
        // What a device claims beyond the window's channels is held to them.
        {"out of range", cTraits(200, 300, 99, false, true, 77), "11111100", 8, 8, "Input B", "B", 12},
    };
    for (const auto& c : cases)
    {
        CFakeWizardDevice cDevice(c.cTraits);
        RoutingWizardWindowController w(&cDevice);
        w.show();
        // isHidden() tells whether the widget itself was hidden, not whether it can be seen now,
        // so the answer does not depend on which tab is in front.
        for (uint32_t m = 0; m < 8; ++m)
            EXPECT_EQ(!w.pcGetModeButton(m)->isHidden(), c.pchModes[m] == '1') << c.pchName << ", mode " << m;
        for (uint32_t i = 0; i < 8; ++i)
        {
            const bool bInput = i < c.ulInputRows, bOutput = i < c.ulOutputRows;
            EXPECT_EQ(!w.pcGetInputRowLabel(i)->isHidden(), bInput) << c.pchName << ", input " << i;
            EXPECT_EQ(!w.pcGetInputColumnLabel(i)->isHidden(), bInput) << c.pchName << ", input " << i;
            // The links in the first row stand for their whole column: the box at (0, i) must come
            // and go with channel i.
            EXPECT_EQ(!w.pcGetInputLink(0, i)->isHidden(), bInput) << c.pchName << ", input " << i;
            EXPECT_EQ(!w.pcGetOutputRowLabel(i)->isHidden(), bOutput) << c.pchName << ", output " << i;
            EXPECT_EQ(!w.pcGetOutputLink(0, i)->isHidden(), bOutput) << c.pchName << ", output " << i;
        }
        EXPECT_EQ(w.pcGetInputRowLabel(1)->text(), QString::fromLatin1(c.pchInputRow1)) << c.pchName;
        EXPECT_EQ(w.pcGetInputColumnLabel(1)->text(), QString::fromLatin1(c.pchColumn1)) << c.pchName;
        // The object name keeps its letter even where the text reads "Input 2", so lookups by name
        // work for both kinds of labelling.
        EXPECT_EQ(w.pcGetInputRowLabel(1)->objectName(), QStringLiteral("labelInputB")) << c.pchName;
        EXPECT_EQ(w.pcGetXoverTypeCombo(0)->count(), c.nFilterTypes) << c.pchName;
        // A mode the model does not offer cannot be chosen by its tag either.
        const uint32_t ulHiddenMode = c.pchModes[1] == '0' ? 1u : (c.pchModes[2] == '0' ? 2u : 6u);
        // Mode buttons carry the tag 100 plus their mode. The table gives the first missing one of
        // 1, 2 and otherwise 6: "11111100" sends 106, "10111100" sends 101 and "11000011" sends
        // 102. The mode must stay at the fake's stored 0.
        w.routingChangedByTag(int(100 + ulHiddenMode));
        EXPECT_EQ(w.ulGetRoutingMode(), 0u) << c.pchName;
    }
}

// Follows one window through presets, hand edits, both resets and OK. The steps build on each
// other: the edits start from the links of the last preset in the table, mode 5, so the order of
// the rows matters.
TEST_F(RoutingWizardWindowTest, EightInputsTakeTheirModesPresetsEditsAndResetsInSixteenBytes)
{
    CFakeWizardDevice cDevice(cTraits(8, 8, 8, true, false, 9));
    RoutingWizardWindowController w(&cDevice);
    const struct
    {
        uint32_t ulMode;
        // Eight input bytes, then eight output bytes. Bit n in a channel's byte means it is linked
        // with channel n + 1, and every member of a group holds the same mask: in mode 3, 0x11 in
        // the first and fifth output bytes links outputs 1 and 5.
        Links aucLinks;
    } presets[] = {
        {3, {0x03, 0x03, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}},
        {2, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
        {4, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
        {5, {0x03, 0x03, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x40, 0x80}},
    };
    for (const auto& p : presets)
    {
        w.pcGetModeButton(p.ulMode)->click();
        EXPECT_EQ(w.ucGetLinking(), p.aucLinks) << "mode " << p.ulMode;
    }

    // Input 1 linked with input 8 (tag 418), then output 1 with output 8: bytes 0 and 7, 8 and 15.
    w.pcGetInputLink(0, 7)->click();
    w.pcGetOutputLink(0, 7)->click();
    // Linking two channels joins their whole groups. Input 1 was already with input 2 (0x03), so
    // adding input 8 (0x80) gives 0x83 in bytes 0, 1 and 7. Output 1 was with output 4 (0x09), so
    // bytes 8, 11 and 15 become 0x89.
    const Links aucEdited = {0x83, 0x83, 0x04, 0x08, 0x10, 0x20, 0x40, 0x83,
                             0x89, 0x12, 0x24, 0x89, 0x12, 0x24, 0x40, 0x89};
    EXPECT_EQ(w.ucGetLinking(), aucEdited);
    EXPECT_EQ(w.pcGetInputLink(0, 7)->property("tag").toInt(), 418);
    EXPECT_TRUE(w.pcGetInputLink(7, 7)->isChecked());
    EXPECT_FALSE(w.pcGetInputLink(7, 7)->isEnabled()); // input 8's group is edited from input 1's row

    // The reset buttons reach all eight inputs and stop at the outputs' bytes.
    w.pcGetResetInputLinks()->click();
    EXPECT_EQ(w.ucGetLinking(), (Links{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x89, 0x12, 0x24, 0x89,
                                       0x12, 0x24, 0x40, 0x89}));
    w.pcGetResetOutputLinks()->click();
    // The preset of mode 2 has every channel linked only with itself, which is also what the two
    // resets together must leave.
    EXPECT_EQ(w.ucGetLinking(), presets[1].aucLinks);

    // Choosing a mode after the resets puts its preset back, so OK must send the links of mode 3
    // and nothing of the earlier edits.
    w.pcGetModeButton(3)->click();
    w.okButton()->click();
    ASSERT_EQ(cDevice.m_vecApplied.size(), 1u);
    EXPECT_EQ(cDevice.m_vecApplied[0].ulMode, 3u);
    EXPECT_EQ(cDevice.m_vecApplied[0].aucLinks, presets[0].aucLinks);
    EXPECT_EQ(w.result(), 1u);
}

// Covers both sides of the rule: three ways out that must discard real choices, then OK with
// nothing changed, with one link changed and with only the crossover option set.
TEST_F(RoutingWizardWindowTest, OnlyOKReachesTheDeviceAndOnlyWithSomethingToDo)
{
    const auto traits = cTraits(4, 4, 8, false, true, 12);
    // Closing the window, Escape and Cancel end it without touching the device, whatever was chosen.
    const struct
    {
        const char* pchEnd;
        std::function<void(RoutingWizardWindowController&)> fnEnd;
    } ends[] = {
        {"Cancel", [](RoutingWizardWindowController& w) { w.cancelButton()->click(); }},
        {"close", [](RoutingWizardWindowController& w) { w.close(); }},
        {"reject", [](RoutingWizardWindowController& w) { w.reject(); }},
    };
    for (const auto& e : ends)
    {
        CFakeWizardDevice cDevice(traits);
        RoutingWizardWindowController w(&cDevice);
        // The driver has to be in place before vRunSheet, since it is what works the window and
        // ends it while the sheet runs. It makes a mode change, a naming request and a reset
        // first, so there is something to discard.
        CDialogRunner::fnSetDialogDriver(
            [&](QDialog&)
            {
                w.pcGetModeButton(4)->click();
                w.pcGetAutoNaming()->click();
                w.pcGetResetRoutingTab()->click();
                e.fnEnd(w);
            });
        CDialogRunner::vRunSheet(w);
        EXPECT_EQ(w.result(), 0u) << e.pchEnd;
        EXPECT_TRUE(cDevice.m_vecApplied.empty()) << e.pchEnd;
        EXPECT_EQ(cDevice.m_nRenames, 0) << e.pchEnd;
    }

    // OK with the stored mode and links and no option: nothing applied; naming still names.
    CFakeWizardDevice cDevice(traits);
    cDevice.m_ulMode = 3;
    // Twelve bytes are four inputs and eight outputs: the preset of mode 3 for this size. With
    // mode and links both matching it, the window opens with no difference to apply.
    std::memcpy(cDevice.m_aucLinks.data(),
                Links{0x03, 0x03, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}.data(), 12);
    {
        RoutingWizardWindowController w(&cDevice);
        EXPECT_TRUE(w.pcGetModeButton(3)->isChecked());
        EXPECT_FALSE(w.linkingChanged());
        w.pcGetAutoNaming()->click();
        w.okButton()->click();
        EXPECT_TRUE(cDevice.m_vecApplied.empty());
        EXPECT_EQ(cDevice.m_nRenames, 1);
    }
    // The apply option hands the crossover fields over; a changed link alone applies without them.
    {
        RoutingWizardWindowController w(&cDevice);
        w.pcGetOutputLink(0, 4)->click(); // output 5 leaves output 1's group
        EXPECT_TRUE(w.linkingChanged());
        w.okButton()->click();
        ASSERT_EQ(cDevice.m_vecApplied.size(), 1u);
        EXPECT_FALSE(cDevice.m_vecApplied[0].bApplyXover);
        EXPECT_EQ(cDevice.m_vecApplied[0].cXover, XoverInfo{});
        // With four inputs, byte 4 is output 1. It held 0x11, outputs 1 and 5, and loses bit 4
        // when output 5 leaves, so 0x01 remains.
        EXPECT_EQ(cDevice.m_vecApplied[0].aucLinks[4], 0x01);
    }
    {
        // The fake still holds the stored mode and links, so the crossover option alone is the
        // reason for this second apply.
        RoutingWizardWindowController w(&cDevice);
        w.pcGetApplyXover()->click();
        w.pcGetXoverValue(1)->setText(QStringLiteral("1250.5"));
        w.pcGetGainValue(0)->setText(QStringLiteral("2.3"));
        w.okButton()->click();
        ASSERT_EQ(cDevice.m_vecApplied.size(), 2u);
        EXPECT_TRUE(cDevice.m_vecApplied[1].bApplyXover);
        EXPECT_EQ(cDevice.m_vecApplied[1].cXover.ulFreqs[1], 125050u);
        // Levels travel in hundredths. In binary floating point 2.3 times 100 comes out just below
        // 230, so cutting off the fraction would give 229; the value has to be rounded.
        EXPECT_EQ(cDevice.m_vecApplied[1].cXover.lGains[0], 230); // not 229
    }
}

// The fields take any number of digits: a number beyond what the record's words hold reaches the
// device as the largest (or, signed, the smallest) word, never wrapped round to zero or to the
// other end of the range.
TEST_F(RoutingWizardWindowTest, NumbersBeyondTheRecordsWordsAreHeldToThem)
{
    // Twenty nines are more than even an unsigned 64-bit integer holds, so the parsing itself has
    // to cope with the overflow, not only the narrowing to 32 bits.
    const QString strHuge = QStringLiteral("99999999999999999999");
    CFakeWizardDevice cDevice(cTraits(4, 4, 8, false, true, 12));
    cDevice.m_ulMode = 3;
    RoutingWizardWindowController w(&cDevice);
    w.pcGetApplyXover()->click();
    w.pcGetXoverValue(4)->setText(strHuge);
    w.pcGetDelayValue(0)->setText(strHuge);
    // The decimal part makes this a fractional number beyond the range, while the frequency and
    // delay above are given as plain digits.
    w.pcGetGainValue(0)->setText(strHuge + QStringLiteral(".0"));
    w.pcGetLimValue(0)->setText(QStringLiteral("-") + strHuge + QStringLiteral(".0"));
    w.okButton()->click();
    ASSERT_EQ(cDevice.m_vecApplied.size(), 1u);
    const XoverInfo& c = cDevice.m_vecApplied[0].cXover;
    EXPECT_EQ(c.ulFreqs[4], UINT32_MAX);
    EXPECT_EQ(c.ulDelays[0], UINT32_MAX);
    EXPECT_EQ(c.lGains[0], INT32_MAX);
    EXPECT_EQ(c.lLimiters[0], INT32_MIN);
}

// A frequency or level typed with a decimal reaches the device in hundredths whatever the user's
// locale, with the point or with the locale's own separator: in a locale whose thousands mark is
// the point, "1250.5" Hz is still 1250.5, never 12505.
TEST_F(RoutingWizardWindowTest, DecimalsAreReadAsTypedInEveryLocale)
{
    const auto traits = cTraits(4, 4, 8, false, true, 12);
    // A default-constructed QLocale is the default in force now, kept so that it can be put back
    // after the loops.
    const QLocale cBefore;
    for (const QLocale& cLocale : {QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::French),
                                   QLocale(QLocale::English, QLocale::UnitedStates)})
    {
        // Set before the window is built, so that whatever takes the default locale during
        // construction gets this one.
        QLocale::setDefault(cLocale);
        const QString strPoint = cLocale.decimalPoint();
        for (const QString& strSeparator : {QStringLiteral("."), strPoint})
        {
            SCOPED_TRACE(cLocale.name().toStdString() + " typed with " + strSeparator.toStdString());
            CFakeWizardDevice cDevice(traits);
            cDevice.m_ulMode = 3;
            RoutingWizardWindowController w(&cDevice);
            // Grouped digits would show here as "4,000" in American English or "4.000" in German,
            // and the second could be read back as four.
            EXPECT_EQ(w.pcGetXoverValue(3)->text(), QStringLiteral("4000")) << "no thousands mark";
            w.pcGetApplyXover()->click();
            // Real key presses go through the field's validator, which setText() would bypass. The
            // field is cleared first because typed keys are inserted into the text already there.
            const auto vType = [](QLineEdit* pc, const QString& str)
            {
                pc->clear();
                QTest::keyClicks(pc, str);
            };
            vType(w.pcGetXoverValue(1), QStringLiteral("1250") + strSeparator + QStringLiteral("5"));
            vType(w.pcGetXoverValue(4), QStringLiteral("18000"));
            vType(w.pcGetGainValue(0), QStringLiteral("-3") + strSeparator + QStringLiteral("5"));
            // A separator refused on the way in would leave "12505" in the field, so the text is
            // checked before the number made from it.
            EXPECT_EQ(w.pcGetXoverValue(1)->text(),
                      QStringLiteral("1250") + strSeparator + QStringLiteral("5"));
            w.okButton()->click();
            ASSERT_EQ(cDevice.m_vecApplied.size(), 1u);
            EXPECT_EQ(cDevice.m_vecApplied[0].cXover.ulFreqs[1], 125050u);
            EXPECT_EQ(cDevice.m_vecApplied[0].cXover.ulFreqs[4], 1800000u);
            EXPECT_EQ(cDevice.m_vecApplied[0].cXover.lGains[0], -350);
        }
    }
    // The default locale belongs to the whole process, so the last one of the loop would otherwise
    // carry over into the tests that follow.
    QLocale::setDefault(cBefore);
}

// A null device is allowed: the mode buttons and OK still work, OK still ends with result 1, and
// the window falls back to four link inputs.
TEST_F(RoutingWizardWindowTest, WithoutADeviceTheWizardChangesNothing)
{
    RoutingWizardWindowController w(nullptr);
    w.pcGetModeButton(3)->click();
    EXPECT_FALSE(w.linkingChanged());
    w.okButton()->click();
    EXPECT_EQ(w.result(), 1u);
    EXPECT_EQ(w.ulGetLinkInputs(), 4u);
}

// Looks up all eight rows even for the model with four inputs: channels it does not offer must
// still exist under their names.
TEST_F(RoutingWizardWindowTest, EveryOutletIsFoundByItsNameWithItsTagAndPlace)
{
    // Numbered inputs keep the lettered outlet names: only the texts change.
    for (const bool bNumbered : {false, true})
    {
        CFakeWizardDevice cDevice(
            cTraits(bNumbered ? 8 : 4, bNumbered ? 8 : 4, 8, bNumbered, !bNumbered, 12));
        RoutingWizardWindowController w(&cDevice);
        for (uint32_t r = 0; r < 8; ++r)
        {
            const QString strRow = QChar(char('A' + r)), strRowNumber = QString::number(r + 1);
            // Starts at the diagonal: a link between two channels is the same in both directions,
            // so the box is looked up with the lower channel as its row.
            for (uint32_t c = r; c < 8; ++c)
            {
                const QString strIn = QStringLiteral("linkCheck") + strRow + '_' + QChar(char('A' + c));
                const QString strOut =
                    QStringLiteral("linkCheck") + strRowNumber + '_' + QString::number(c + 1);
                const auto* pcIn = w.findChild<QCheckBox*>(strIn);
                const auto* pcOut = w.findChild<QCheckBox*>(strOut);
                ASSERT_NE(pcIn, nullptr) << strIn.toStdString();
                ASSERT_NE(pcOut, nullptr) << strOut.toStdString();
                EXPECT_EQ(pcIn, w.pcGetInputLink(r, c)) << strIn.toStdString();
                EXPECT_EQ(pcOut, w.pcGetOutputLink(r, c)) << strOut.toStdString();
                // The tag is made of a base, the row and the column, both counted from 1:
                // linkCheckA_H is 400 + 10 + 8 = 418 and linkCheck1_8 is 318. One decimal digit
                // each is enough for eight channels.
                EXPECT_EQ(pcIn->property("tag").toInt(), int(400 + 10 * (r + 1) + c + 1))
                    << strIn.toStdString();
                EXPECT_EQ(pcOut->property("tag").toInt(), int(300 + 10 * (r + 1) + c + 1))
                    << strOut.toStdString();
            }
            const struct
            {
                QString strOutlet;
                const QLabel* pcLabel;
                QString strText;
            } labels[] = {
                {QStringLiteral("labelInput") + strRow, w.pcGetInputRowLabel(r),
                 QStringLiteral("Input ") + (bNumbered ? strRowNumber : strRow)},
                {QStringLiteral("label") + strRow, w.pcGetInputColumnLabel(r),
                 bNumbered ? strRowNumber : strRow},
                {QStringLiteral("labelOutput") + strRowNumber, w.pcGetOutputRowLabel(r),
                 QStringLiteral("Output ") + strRowNumber},
                {QStringLiteral("label") + strRowNumber, nullptr, strRowNumber},
            };
            for (const auto& l : labels)
            {
                const auto* pc = w.findChild<QLabel*>(l.strOutlet);
                ASSERT_NE(pc, nullptr) << l.strOutlet.toStdString();
                // The column labels of the outputs are listed with a null pointer, so for them
                // only the name and the text are checked.
                if (l.pcLabel)
                {
                    EXPECT_EQ(pc, l.pcLabel) << l.strOutlet.toStdString();
                }
                EXPECT_EQ(pc->text(), l.strText) << l.strOutlet.toStdString();
            }
        }
    }
}

// Checks the layout after a tab has been added to a window already on screen, where sizes worked
// out without that tab could leave texts cut off.
TEST_F(RoutingWizardWindowTest, TheCrossoverTabShownByAModeChangeShowsItsTextsWhole)
{
    // Opened on Mix Matrix the window has no crossover tab; each crossover mode brings it back.
    for (const uint32_t ulMode : {3u, 4u, 5u})
    {
        CFakeWizardDevice cDevice(cTraits(4, 4, 8, false, true, 12));
        RoutingWizardWindowController w(&cDevice);
        w.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w.bIsCrossoverTabHidden());
        const int nCentre = w.geometry().center().x();
        w.pcGetModeButton(ulMode)->click();
        // The window may change its width for the new tab but has to stay centred where it was;
        // one pixel is allowed for halving an odd width.
        EXPECT_NEAR(w.geometry().center().x(), nCentre, 1) << "mode " << ulMode;
        // The page is brought to the front and the events processed before measuring, since a page
        // not yet shown may not have its final widths.
        w.pcGetTabView()->setCurrentWidget(w.pcGetCrossoverTab());
        QCoreApplication::processEvents();
        for (const QLabel* l : w.pcGetCrossoverTab()->findChildren<QLabel*>())
            if (l->isVisibleTo(&w) && !l->text().isEmpty())
            {
                // A label narrower than its size hint would cut its text. Labels hidden in this
                // mode are skipped, as the layout gives them no room.
                EXPECT_LE(l->sizeHint().width(), l->width())
                    << "mode " << ulMode << ": " << l->text().toStdString();
            }
        for (const QLineEdit* e : w.pcGetCrossoverTab()->findChildren<QLineEdit*>())
            if (e->isVisibleTo(&w))
            {
                // A line edit's size hint does not follow its text, so the text is measured in the
                // field's own font, with 8 pixels to spare.
                EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()) + 8, e->width())
                    << "mode " << ulMode << ": " << e->objectName().toStdString();
            }
        for (const QComboBox* c : w.pcGetCrossoverTab()->findChildren<QComboBox*>())
            if (c->isVisibleTo(&w))
            {
                EXPECT_LE(c->sizeHint().width(), c->width())
                    << "mode " << ulMode << ": " << c->objectName().toStdString();
            }
        w.cancelButton()->click();
    }
}
