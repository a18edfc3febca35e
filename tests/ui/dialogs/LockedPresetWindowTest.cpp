// The locked preset options window over a family target kept in plain arrays: which output buttons
// and boxes show, link masks (own bit missing, bits past the outputs), which bit each box sets and
// shows, Select all/none, the mute warning before the lock, the password rule, and the optional
// band-gain and FIR locks a family may offer.

#include "../QtTestSupport.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/dialogs/LockedPresetWindowController.h"
#include "support/GalleryDir.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace
{

// Sets up a family in CArrayTarget, opens the options window over it, clicks, and compares the
// bytes with what the boxes show. The window writes straight into the target through the pointers
// it is given, so a lock is in the arrays as soon as its box is clicked, before Save. A null
// pointer tells it that the family has no such lock. CPeekingPlatform records the alerts and lets
// a test look at the bytes while one is showing. Selecting an output decides which link mask
// applies, and with it which outputs a click reaches.
class CArrayTarget : public ILockedPresetTarget
{
public:
    CArrayTarget()
    {
        // Output 3, at index 2, gets 0x04, for example.
        for (uint32_t i = 0; i < 8; ++i)
            aucLinks[i] = static_cast<uint8_t>(1u << i); // each output linked with itself only
    }
    uint32_t ulGetNumOutputs() const override { return ulOutputs; }
    uint8_t ucGetLinkMask(uint32_t ulOutput) const override { return ulOutput < 8 ? aucLinks[ulOutput] : 0; }
    uint32_t ulGetNumPEQBands() const override { return ulBands; }
    uint8_t* pucGetLockByte(ELockedObject e, uint32_t o, uint32_t b) override
    {
        // Fails the test if the window asks for an output that the family does not have.
        EXPECT_LT(o, ulOutputs);
        switch (e)
        {
        case ELockedObject::PEQ_BAND:
            // Null past the family's bands, although the array has room for 16.
            return b < ulBands ? &aucPEQ[o][b] : nullptr;
        case ELockedObject::HIGH_PASS:
            return &aucHP[o];
        case ELockedObject::LOW_PASS:
            return &aucLP[o];
        case ELockedObject::LIMITER:
            return &aucLimiter[o];
        case ELockedObject::DELAY:
            return &aucDelay[o];
        case ELockedObject::GAIN:
            return &aucGain[o];
        case ELockedObject::BAND_GAIN:
            return bBandGain ? &aucBandGain[o] : nullptr;
        }
        return nullptr;
    }
    // One word for the whole preset, not one for each output; null means that the family offers no
    // FIR lock.
    uint32_t* pulGetFIRFlags() override { return bFIR ? &ulFIR : nullptr; }

    uint32_t ulOutputs = 6;
    uint32_t ulBands = 8;
    bool bBandGain = false;
    bool bFIR = false;
    uint8_t aucLinks[8];
    uint8_t aucPEQ[8][16] = {};
    uint8_t aucHP[8] = {}, aucLP[8] = {}, aucLimiter[8] = {}, aucDelay[8] = {}, aucGain[8] = {},
            aucBandGain[8] = {};
    uint32_t ulFIR = 0;
};

// Alerts are answered at once; fnOnAlert sees the copies as they are while the alert shows.
class CPeekingPlatform : public CHeadlessPlatformServices
{
public:
    // The hook runs before the alert is answered, so it sees the lock bytes as they were when the
    // warning came up.
    int32_t nShowAlert(const std::string& t, const std::string& x, const std::vector<std::string>& b) override
    {
        if (fnOnAlert)
            fnOnAlert();
        return CHeadlessPlatformServices::nShowAlert(t, x, b);
    }
    std::function<void()> fnOnAlert;
};

// Asks isHidden because most tests do not show the window, and isVisible is false for any child of
// a window that is not shown.
std::vector<bool> vecShown(const LockedPresetWindowController& w)
{
    std::vector<bool> v;
    for (uint32_t i = 0; i < 8; ++i)
        v.push_back(!w.channelButton(i)->isHidden());
    return v;
}

// The checked buttons are the outputs that a lock click will reach.
std::vector<bool> vecOn(const LockedPresetWindowController& w)
{
    std::vector<bool> v;
    for (uint32_t i = 0; i < 8; ++i)
        v.push_back(w.channelButton(i)->isChecked());
    return v;
}

class LockedPresetWindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { pcTestApp(); }
    // Puts the peeking platform in place of the current one and keeps the old one for TearDown,
    // since the fixture's platform ends with the test.
    void SetUp() override { m_pcPrevious = pcSetPlatformServices(&m_cPlatform); }
    void TearDown() override { pcSetPlatformServices(m_pcPrevious); }

    CPeekingPlatform m_cPlatform;
    IPlatformServices* m_pcPrevious = nullptr;
    CArrayTarget m_cTarget;
};

} // namespace

TEST_F(LockedPresetWindowTest, TheFamilyDecidesWhichOutputButtonsAndBoxesShow)
{
    struct
    {
        const char* pchName;
        uint32_t ulOutputs, ulBands;
        bool bBandGain, bFIR;
        uint32_t ulButtons;
    } const cases[] = {
        {"6 outputs, 8 bands", 6, 8, false, false, 6},         {"2 outputs", 2, 8, false, false, 2},
        {"16 bands, band gain", 4, 16, true, false, 4},        {"FIR lock", 8, 16, false, true, 8},
        {"more outputs than buttons", 12, 8, false, false, 8}, {"no outputs", 0, 8, false, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pchName);
        CArrayTarget t;
        t.ulOutputs = c.ulOutputs; // the window asks for no more than eight
        t.ulBands = c.ulBands;
        t.bBandGain = c.bBandGain;
        t.bFIR = c.bFIR;
        LockedPresetWindowController w(t);
        std::vector<bool> vecExpected(8, false);
        // A family with 12 outputs still fills only the eight buttons there are.
        for (uint32_t i = 0; i < std::min(c.ulOutputs, 8u); ++i)
            vecExpected[i] = true;
        EXPECT_EQ(vecShown(w), vecExpected);
        EXPECT_EQ(w.ulGetSelection(), 0u);
        // The band boxes follow the number of bands alone: with no outputs and 8 bands, eight of
        // them still show.
        for (uint32_t b = 0; b < 16; ++b)
            EXPECT_EQ(!w.peqButton(b)->isHidden(), b < c.ulBands) << "band " << b;
        // The band-gain lock is a byte of an output, so it needs at least one output to be
        // offered. The FIR flag belongs to the preset and does not.
        EXPECT_EQ(!w.lockBandGainButton()->isHidden(), c.bBandGain && c.ulOutputs > 0);
        EXPECT_EQ(!w.lockAllFIRFilters()->isHidden(), c.bFIR);
        for (uint32_t i = 0; i < 8; ++i)
            EXPECT_EQ(w.channelButton(i)->property("tag").toUInt(), i);
    }
}

TEST_F(LockedPresetWindowTest, ALockClickReachesEveryOutputInTheSelectedOutputsLinkMask)
{
    struct
    {
        const char* pchName;
        uint32_t ulOutputs;
        // The mask alone decides. 0x0C names outputs 3 and 4, so output 1 stays unlocked although
        // it is selected. 0xF1 names outputs 1 and 5 to 8, of which a family with two outputs has
        // only the first.
        uint8_t ucMask0; // link mask of output 1 (selected)
        std::vector<bool> vecButtonsOn;
        std::vector<uint8_t> vecDelays; // every output's delay lock byte afterwards
    } const cases[] = {
        {"alone", 6, 0x01, {1, 0, 0, 0, 0, 0, 0, 0}, {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {"1 and 2 linked", 6, 0x03, {1, 1, 0, 0, 0, 0, 0, 0}, {0x80, 0x80, 0, 0, 0, 0, 0, 0}},
        {"mask without own bit", 6, 0x0C, {0, 0, 1, 1, 0, 0, 0, 0}, {0, 0, 0x80, 0x80, 0, 0, 0, 0}},
        {"bits past the outputs ignored", 2, 0xF1, {1, 0, 0, 0, 0, 0, 0, 0}, {0x80, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pchName);
        CArrayTarget t;
        t.ulOutputs = c.ulOutputs;
        t.aucLinks[0] = c.ucMask0;
        // In the last case the mask names this output too, so the byte also shows that an output
        // past the family's number is left alone.
        t.aucDelay[7] = 0x01; // an unrelated bit that must survive
        LockedPresetWindowController w(t);
        EXPECT_EQ(vecOn(w), c.vecButtonsOn);
        // A click sets bit 7, 0x80, in the delay byte of each output reached.
        w.lockDelayButton()->click();
        std::vector<uint8_t> vecDelays(t.aucDelay, t.aucDelay + 8);
        std::vector<uint8_t> vecExpected = c.vecDelays;
        vecExpected[7] |= 0x01;
        EXPECT_EQ(vecDelays, vecExpected);
        // And off again: only bit 7 goes.
        w.lockDelayButton()->click();
        EXPECT_EQ(std::vector<uint8_t>(t.aucDelay, t.aucDelay + 8),
                  (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 1}));
    }
}

// Covers the boxes that act without a warning; the mute bit, 0x02, has a test of its own. Gain and
// polarity share one byte, so each must leave the other's bit alone.
TEST_F(LockedPresetWindowTest, EachBoxSetsItsOwnBitOfItsOwnObject)
{
    struct
    {
        const char* pchName;
        std::function<QCheckBox*(LockedPresetWindowController&)> fnBox;
        std::function<uint8_t&(CArrayTarget&)> fnByte; // output 2's byte
        uint8_t ucBit;
    } const cases[] = {
        {"PEQ band 3", [](auto& w) { return w.peqButton(2); },
         [](auto& t) -> uint8_t& { return t.aucPEQ[1][2]; }, 0x80},
        {"high pass", [](auto& w) { return w.lockHPFButton(); },
         [](auto& t) -> uint8_t& { return t.aucHP[1]; }, 0x80},
        {"low pass", [](auto& w) { return w.lockLPFButton(); },
         [](auto& t) -> uint8_t& { return t.aucLP[1]; }, 0x80},
        {"limiter", [](auto& w) { return w.lockLimiterButton(); },
         [](auto& t) -> uint8_t& { return t.aucLimiter[1]; }, 0x80},
        {"gain", [](auto& w) { return w.lockGainButton(); }, [](auto& t) -> uint8_t& { return t.aucGain[1]; },
         0x01},
        {"polarity", [](auto& w) { return w.lockPhaseButton(); },
         [](auto& t) -> uint8_t& { return t.aucGain[1]; }, 0x04},
        {"band gain", [](auto& w) { return w.lockBandGainButton(); },
         [](auto& t) -> uint8_t& { return t.aucBandGain[1]; }, 0x01},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pchName);
        CArrayTarget t;
        t.bBandGain = true;
        t.ulBands = 16;
        LockedPresetWindowController w(t);
        w.channelButton(1)->click();
        ASSERT_EQ(w.ulGetSelection(), 1u);
        // Written after the output was selected, so it survives only if the window works on the
        // byte as it is now, not on a value read earlier. With the PEQ box it becomes 0xC0, with
        // gain 0x41 and with polarity 0x44.
        c.fnByte(t) = 0x40; // another bit that stays
        c.fnBox(w)->click();
        EXPECT_EQ(c.fnByte(t), 0x40 | c.ucBit);
        // Output 1 kept its objects.
        EXPECT_EQ(
            t.aucHP[0] | t.aucLP[0] | t.aucLimiter[0] | t.aucGain[0] | t.aucBandGain[0] | t.aucPEQ[0][2], 0);
        // The second click takes out the box's own bit and must leave 0x40.
        c.fnBox(w)->click();
        EXPECT_EQ(c.fnByte(t), 0x40);
    }
}

TEST_F(LockedPresetWindowTest, SelectingAnOutputShowsItsLocksAndTheGainAllBitShowsAllThree)
{
    m_cTarget.aucPEQ[3][5] = 0x80;
    m_cTarget.aucHP[3] = 0x80;
    // All bits but the one that locks, so a window that took any nonzero byte for a lock would
    // fail here.
    m_cTarget.aucLimiter[3] = 0x7F; // bit 7 alone counts
    m_cTarget.aucGain[3] = 0x80;
    LockedPresetWindowController w(m_cTarget);
    EXPECT_FALSE(w.peqButton(5)->isChecked());
    EXPECT_FALSE(w.lockGainButton()->isChecked());

    w.channelButton(3)->click();
    EXPECT_TRUE(w.peqButton(5)->isChecked());
    EXPECT_TRUE(w.lockHPFButton()->isChecked());
    EXPECT_FALSE(w.lockLPFButton()->isChecked());
    EXPECT_FALSE(w.lockLimiterButton()->isChecked());
    // Bit 7 of the gain byte locks gain, mute and polarity together, so all three boxes show on
    // although none of their own bits is set.
    for (QCheckBox* pc : {w.lockGainButton(), w.lockMuteButton(), w.lockPhaseButton()})
        EXPECT_TRUE(pc->isChecked()) << pc->objectName().toStdString();

    // Turning polarity off clears only its own bit; bit 7 still locks it, so it shows on again.
    w.lockPhaseButton()->click();
    EXPECT_EQ(m_cTarget.aucGain[3], 0x80);
    // Going to another output and back makes the window read the boxes from the bytes again.
    w.channelButton(0)->click();
    w.channelButton(3)->click();
    EXPECT_TRUE(w.lockPhaseButton()->isChecked());

    // A hidden output's button selects nothing.
    w.channelButtonPressed(7);
    EXPECT_EQ(w.ulGetSelection(), 3u);
}

TEST_F(LockedPresetWindowTest, SelectAllAndNoneCoverTheFamilysBandsOnEveryLinkedOutput)
{
    m_cTarget.aucLinks[0] = 0x03;
    LockedPresetWindowController w(m_cTarget);
    // Both buttons go through the link mask as a single box does, so 0x03 reaches outputs 1 and 2.
    w.selectEQAllButton()->click();
    // Looks one output and eight bands further than the click should reach, where everything must
    // still be 0.
    for (uint32_t o = 0; o < 3; ++o)
        for (uint32_t b = 0; b < 16; ++b)
            EXPECT_EQ(m_cTarget.aucPEQ[o][b], (o < 2 && b < 8) ? 0x80 : 0) << o << "/" << b;
    for (uint32_t b = 0; b < 8; ++b)
        EXPECT_TRUE(w.peqButton(b)->isChecked());
    w.selectEQNoneButton()->click();
    for (uint32_t b = 0; b < 8; ++b)
    {
        EXPECT_EQ(m_cTarget.aucPEQ[0][b] | m_cTarget.aucPEQ[1][b], 0);
        EXPECT_FALSE(w.peqButton(b)->isChecked());
    }
}

TEST_F(LockedPresetWindowTest, TheMuteLockWarnsBeforeItIsSetAndNotWhenCleared)
{
    std::vector<uint8_t> vecSeen;
    // Notes the gain byte at the moment of each alert, which shows the order of warning and lock.
    m_cPlatform.fnOnAlert = [&] { vecSeen.push_back(m_cTarget.aucGain[0]); };
    LockedPresetWindowController w(m_cTarget);
    w.lockMuteButton()->click();
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].strTitle, "Warning");
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].strText,
              "Disabling mutes may cause problems if presets are recalled with mutes on");
    EXPECT_EQ(vecSeen, std::vector<uint8_t>{0}); // not yet locked while the warning shows
    EXPECT_EQ(m_cTarget.aucGain[0], 0x02);
    // Taking the lock off carries no risk to warn about, so the number of alerts stays at 1.
    w.lockMuteButton()->click();
    EXPECT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(m_cTarget.aucGain[0], 0);
}

TEST_F(LockedPresetWindowTest, TheFIRLockIsOnePresetWideFlag)
{
    m_cTarget.bFIR = true;
    // Two other bits that must survive. The lock is 0x02, so 0x11 becomes 0x13 and goes back to
    // 0x11.
    m_cTarget.ulFIR = 0x11;
    // All six outputs are linked, yet the flag must change once for a click: flipped once for each
    // output, six times, it would end where it began.
    m_cTarget.aucLinks[0] = 0x3F;
    LockedPresetWindowController w(m_cTarget);
    EXPECT_FALSE(w.lockAllFIRFilters()->isChecked());
    w.lockAllFIRFilters()->click();
    EXPECT_EQ(m_cTarget.ulFIR, 0x13u);
    // The box stays on for another output, since there is only one flag to show.
    w.channelButton(4)->click();
    EXPECT_TRUE(w.lockAllFIRFilters()->isChecked());
    w.lockAllFIRFilters()->click();
    EXPECT_EQ(m_cTarget.ulFIR, 0x11u);
}

TEST_F(LockedPresetWindowTest, SaveNeedsAPasswordAndCancelOrCloseGiveResult0)
{
    LockedPresetWindowController w(m_cTarget);
    w.show();
    // With no password the window warns and stays open, and its result is still 0.
    w.saveButton()->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.result(), 0u);
    EXPECT_TRUE(w.strGetPassword().empty());
    ASSERT_EQ(m_cPlatform.vecAlerts().size(), 1u);
    EXPECT_EQ(m_cPlatform.vecAlerts()[0].strText, "Must enter password to save a locked file");

    // The two bytes C3 and A9 are one character in UTF-8, so the password must come back as wide
    // text with the single character 00E9.
    w.passwordTextField()->insert(QString::fromUtf8("s\xC3\xA9same"));
    w.saveButton()->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), 1u);
    EXPECT_EQ(w.strGetPassword(), L"s\u00E9same");

    for (bool bClose : {false, true})
    {
        LockedPresetWindowController c(m_cTarget);
        c.show();
        // Both rounds work on the same target. The first click sets the lock to 0x80 and Cancel
        // leaves it there; the second window therefore opens with the box on, and its click clears
        // the byte to 0x00.
        c.lockHPFButton()->click();
        if (bClose)
            c.close();
        else
            c.cancelButton()->click();
        EXPECT_EQ(c.result(), 0u);
        // What was set stays in the copies; the caller drops them.
        EXPECT_EQ(m_cTarget.aucHP[0], bClose ? 0x00 : 0x80);
    }
}

TEST_F(LockedPresetWindowTest, EveryShownControlLiesInsideTheWindow)
{
    // 16 bands and the band-gain box fill the window more than the default family does.
    m_cTarget.ulBands = 16;
    m_cTarget.bBandGain = true;
    LockedPresetWindowController w(m_cTarget);
    w.show();
    // Sizes and positions are final only after the layout has run.
    QCoreApplication::processEvents();
    for (QWidget* pc : w.findChildren<QWidget*>())
    {
        // Leaves out hidden widgets, those without a name and the helper widgets that Qt names
        // with qt_ itself.
        if (pc->isHidden() || pc->objectName().isEmpty() || pc->objectName().startsWith("qt_"))
            continue;
        // A control may sit inside another widget, so its corner is mapped to the window before
        // comparing. The whole rectangle has to fit, not just the corner.
        const QRect r(pc->mapTo(&w, QPoint(0, 0)), pc->size());
        EXPECT_TRUE(w.rect().contains(r)) << pc->objectName().toStdString();
    }
    w.grab().save(cGalleryDir().filePath(QStringLiteral("locked_preset_window.png")));
}
