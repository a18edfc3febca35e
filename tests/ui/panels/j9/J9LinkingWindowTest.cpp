// The J9 linking window: the closure rule of a tick and an untick as a table of mask cases, what the
// refresh enables and hides, the resets, and what reaches the device on OK, Cancel and closing.

#include "J9PanelTestSupport.h"

#include "platform/PanelHostView.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/j9/J9LinkingWindowController.h"

#include <QCheckBox>
#include <QLabel>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QWidget>

#include <array>
#include <utility>
#include <mutex>
#include <vector>

using namespace j9panel;

namespace
{
using Masks = std::array<uint8_t, 8>;

class J9LinkingWindowTest : public J9PanelTest
{
protected:
    void vSetDeviceMasks(const Masks& a)
    {
        std::lock_guard<std::recursive_mutex> lock(m_pcDevice->m_cCommsMutex);
        for (uint32_t s = 0; s < 8; ++s)
            m_pcDevice->m_sCurrentMemoryInfo.vSetLink(s, a[s]);
    }
    Masks cDeviceMasks()
    {
        Masks a{};
        for (uint32_t s = 0; s < 8; ++s)
            a[s] = m_pcDevice->m_sCurrentMemoryInfo.ucGetLink(s);
        return a;
    }
    // The box clicked as the user does (its state flips, then its action runs).
    static void vClickBox(QCheckBox* pc)
    {
        ASSERT_NE(pc, nullptr);
        pc->click();
    }
};
} // namespace

TEST_F(J9LinkingWindowTest, ATickJoinsTwoGroupsAndAnUntickTakesTheColumnOut)
{
    struct
    {
        const char* pszCase;
        std::array<uint8_t, 4> aucBefore;
        int32_t nRow, nColumn;
        std::array<uint8_t, 4> aucAfter;
    } const aCases[] = {
        // A alone, B with C: ticking (A, B) makes one group of three.
        {"join", {0x01, 0x06, 0x06, 0x08}, 0, 1, {0x07, 0x07, 0x07, 0x08}},
        // A, B and C linked: unticking (A, C) leaves A with B, C alone.
        {"leave", {0x07, 0x07, 0x07, 0x08}, 0, 2, {0x03, 0x03, 0x04, 0x08}},
        // A diagonal box changes nothing and is ticked again.
        {"diagonal", {0x01, 0x02, 0x04, 0x08}, 1, 1, {0x01, 0x02, 0x04, 0x08}},
        // Every channel into one group, then D out again.
        {"all", {0x01, 0x0E, 0x0E, 0x0E}, 0, 3, {0x0F, 0x0F, 0x0F, 0x0F}},
        {"last out", {0x0F, 0x0F, 0x0F, 0x0F}, 0, 3, {0x07, 0x07, 0x07, 0x08}},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.pszCase);
        // The same rule on both sides: inputs (bytes 0-3) and outputs (bytes 4-7).
        for (bool bInputs : {true, false})
        {
            Masks a = {1, 2, 4, 8, 1, 2, 4, 8};
            for (size_t n = 0; n < 4; ++n)
                a[(bInputs ? 0 : 4) + n] = k.aucBefore[n];
            vSetDeviceMasks(a);
            J9LinkingWindowController w(m_pcDevice);
            QCheckBox* pc = bInputs ? w.pcInputBox(k.nRow, k.nColumn) : w.pcOutputBox(k.nRow, k.nColumn);
            // The input boxes of C and D are hidden on a two-input unit: their action stands in.
            if (bInputs)
            {
                pc->setChecked(!pc->isChecked());
                w.inputLinkChanged(pc);
            }
            else
                vClickBox(pc);
            for (size_t n = 0; n < 4; ++n)
                EXPECT_EQ(w._ucLinking[(bInputs ? 0 : 4) + n], k.aucAfter[n])
                    << (bInputs ? "input " : "output ") << n;
            EXPECT_TRUE(pc->isChecked() ==
                        (((k.aucAfter[static_cast<size_t>(k.nRow)] >> k.nColumn) & 1) != 0));
        }
    }
}

TEST_F(J9LinkingWindowTest, OnlyAGroupsLowestRowCanBeEditedAndMissingInputsAreHidden)
{
    vSetDeviceMasks({0x03, 0x03, 0x04, 0x08, 0x01, 0x06, 0x06, 0x08});
    J9LinkingWindowController w(m_pcDevice);
    w.show();
    // Tags name row and column from 1: 400 + 10 row + column, outputs from 300.
    EXPECT_EQ(w.pcInputBox(1, 3)->property("tag").toInt(), 424);
    EXPECT_EQ(w.pcOutputBox(0, 2)->property("tag").toInt(), 313);
    EXPECT_EQ(w.inputLinks.size(), 10u);
    EXPECT_EQ(w.inputLinks[4], w.pcInputBox(1, 1));
    EXPECT_EQ(w.outputLinks[9], w.pcOutputBox(3, 3));
    // Input B is linked with A: its row is greyed; A's row is not.
    EXPECT_FALSE(w.pcInputBox(1, 1)->isEnabled());
    EXPECT_TRUE(w.pcInputBox(0, 1)->isEnabled());
    EXPECT_TRUE(w.pcInputBox(0, 1)->isChecked());
    // Output 3 is linked with output 2: row 3 greyed, row 2 editable.
    EXPECT_FALSE(w.pcOutputBox(2, 2)->isEnabled());
    EXPECT_TRUE(w.pcOutputBox(1, 2)->isEnabled());
    // A two-input unit: the input boxes of C and D and their four labels are hidden; every output box shows.
    EXPECT_FALSE(w.pcInputBox(0, 2)->isVisible());
    EXPECT_FALSE(w.pcInputBox(3, 3)->isVisible());
    EXPECT_TRUE(w.pcInputBox(0, 1)->isVisible());
    for (QLabel* pc : {w.labelC, w.labelD, w.labelInputC, w.labelInputD})
        EXPECT_FALSE(pc->isVisible());
    for (QCheckBox* pc : w.outputLinks)
        EXPECT_TRUE(pc->isVisible());
    w.cancelPressed();
}

namespace
{
class J9TwoOutputLinkingWindowTest : public J9LinkingWindowTest
{
protected:
    int32_t lModel() const override { return 208; }
};
} // namespace

TEST_F(J9TwoOutputLinkingWindowTest, ATwoOutputUnitOffersNoLinksToOutputsItLacks)
{
    ASSERT_EQ(m_pcDevice->ulGetNumOutputs(), 2u);
    J9LinkingWindowController w(m_pcDevice);
    w.show();
    EXPECT_TRUE(w.pcOutputBox(0, 1)->isVisible());
    EXPECT_TRUE(w.pcOutputBox(1, 1)->isVisible());
    const std::pair<int32_t, int32_t> aMissing[] = {{0, 2}, {0, 3}, {1, 2}, {2, 2}, {3, 3}};
    for (const auto& [r, c] : aMissing)
        EXPECT_FALSE(w.pcOutputBox(r, c)->isVisible()) << r << "," << c;
    for (const char* psz : {"label3", "label4", "labelOutput3", "labelOutput4"})
        EXPECT_FALSE(w.findChild<QLabel*>(QString::fromLatin1(psz))->isVisible()) << psz;
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("label2"))->isVisible());
    w.cancelPressed();
}

TEST_F(J9LinkingWindowTest, OnlyOKWithChangedMasksReachesTheDevice)
{
    const Masks cAlone = {1, 2, 4, 8, 1, 2, 4, 8};
    const Masks cOutputsJoined = {1, 2, 4, 8, 3, 3, 4, 8};
    struct
    {
        const char* pszCase;
        bool bChange;
        void (J9LinkingWindowController::*pfnClose)();
        uint32_t ulResult;
        Masks cAfter;
    } const aCases[] = {
        {"OK, changed", true, &J9LinkingWindowController::okPressed, 1, cOutputsJoined},
        {"OK, unchanged", false, &J9LinkingWindowController::okPressed, 1, cAlone},
        {"Cancel", true, &J9LinkingWindowController::cancelPressed, 0, cAlone},
        // Closed by other means: nothing changes (each new group would take its lowest member's settings).
        {"closed", true, &J9LinkingWindowController::windowWillClose, 0xFFFFFFFFu, cAlone},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.pszCase);
        vSetDeviceMasks(cAlone);
        m_pcDevice->m_cCurrentSettings.m_cChannelGain[3].m_lGain = -600; // output 2
        J9LinkingWindowController w(m_pcDevice);
        if (k.bChange)
            vClickBox(w.pcOutputBox(0, 1));
        (w.*k.pfnClose)();
        EXPECT_EQ(w.result(), k.ulResult);
        EXPECT_EQ(cDeviceMasks(), k.cAfter);
        // A new group takes its lowest member's settings.
        EXPECT_EQ(m_pcDevice->m_cCurrentSettings.m_cChannelGain[3].m_lGain,
                  k.cAfter == cOutputsJoined ? m_pcDevice->m_cCurrentSettings.m_cChannelGain[2].m_lGain
                                             : -600);
    }
}

// A unit's record or a file may leave a channel's own bit out (or carry bits past its side's four
// channels): the window takes each mask with its own bit, so its diagonal box is ticked and it can be
// linked; OK without a change sends nothing.
TEST_F(J9LinkingWindowTest, MasksWithoutTheirOwnBitShowTickedCanBeLinkedAndOKUnchangedSendsNothing)
{
    const Masks cStored = {0x00, 0x00, 0x04, 0x08, 0x00, 0xF2, 0x04, 0x08};
    vSetDeviceMasks(cStored);
    {
        J9LinkingWindowController w(m_pcDevice);
        EXPECT_EQ(w._ucLinking, (Masks{1, 2, 4, 8, 1, 2, 4, 8}));
        EXPECT_TRUE(w.pcOutputBox(0, 0)->isChecked());
        EXPECT_FALSE(w.linkingChanged());
        w.okPressed();
        EXPECT_EQ(cDeviceMasks(), cStored) << "nothing sent";
    }
    J9LinkingWindowController w(m_pcDevice);
    vClickBox(w.pcOutputBox(0, 1));
    EXPECT_EQ(w._ucLinking, (Masks{1, 2, 4, 8, 3, 3, 4, 8}));
    w.okPressed();
    EXPECT_EQ(cDeviceMasks(), (Masks{1, 2, 4, 8, 3, 3, 4, 8}));
}

TEST_F(J9LinkingWindowTest, TheResetsSetEachSideAloneAndReachTheDeviceOnlyThroughOK)
{
    const Masks cLinked = {3, 3, 4, 8, 15, 15, 15, 15};
    vSetDeviceMasks(cLinked);
    J9LinkingWindowController w(m_pcDevice);
    w.pcResetOutputsButton()->click();
    EXPECT_EQ(w._ucLinking, (Masks{3, 3, 4, 8, 1, 2, 4, 8}));
    EXPECT_EQ(cDeviceMasks(), cLinked);
    w.pcResetInputsButton()->click();
    EXPECT_EQ(w._ucLinking, (Masks{1, 2, 4, 8, 1, 2, 4, 8}));
    EXPECT_TRUE(w.linkingChanged());
    w.okPressed();
    EXPECT_EQ(cDeviceMasks(), (Masks{1, 2, 4, 8, 1, 2, 4, 8}));
}

TEST_F(J9LinkingWindowTest, EveryOutletIsFoundByItsNameWithItsTagAndPlace)
{
    J9LinkingWindowController w(m_pcDevice);
    EXPECT_EQ(w._J9device, m_pcDevice);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = r; c < 4; ++c)
        {
            const QString strIn = QStringLiteral("linkCheck%1_%2").arg(QChar('A' + r)).arg(QChar('A' + c));
            const QString strOut = QStringLiteral("linkCheck%1_%2").arg(r + 1).arg(c + 1);
            const size_t n = static_cast<size_t>(4 * r - r * (r - 1) / 2 + (c - r));
            EXPECT_EQ(w.findChild<QCheckBox*>(strIn), w.inputLinks[n]) << strIn.toStdString();
            EXPECT_EQ(w.findChild<QCheckBox*>(strOut), w.outputLinks[n]) << strOut.toStdString();
            EXPECT_EQ(w.inputLinks[n]->property("tag").toInt(), 400 + 10 * (r + 1) + c + 1)
                << strIn.toStdString();
            EXPECT_EQ(w.outputLinks[n]->property("tag").toInt(), 300 + 10 * (r + 1) + c + 1)
                << strOut.toStdString();
        }
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("labelC")), w.labelC);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("labelD")), w.labelD);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("labelInputC")), w.labelInputC);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("labelInputD")), w.labelInputD);
    w.cancelPressed();
}

TEST_F(J9LinkingWindowTest, OpenedAgainTheWindowStandsWhereTheUserLeftIt)
{
    // The panel in a window of its own, as a floating panel window holds it.
    QWidget cPanelWindow;
    cPanelWindow.setGeometry(200, 150, 900, 700);
    auto* pcView = new CPanelHostView(&cPanelWindow);
    pcView->resize(900, 700);
    pcView->vSetPanel(&panel());
    cPanelWindow.show();
    // Another window is the active one when the window opens again (the user clicked elsewhere).
    QWidget cOther;
    cOther.setGeometry(1000, 600, 300, 200);

    const QPoint cCentre = cPanelWindow.frameGeometry().center();
    std::vector<QRect> vecShown;
    const CDialogRunner::DialogDriver fnPrevious = CDialogRunner::fnSetDialogDriver(
        [&](QDialog& d)
        {
            vecShown.push_back(d.frameGeometry());
            EXPECT_EQ(d.parentWidget(), &cPanelWindow);
            if (vecShown.size() == 1)
                d.move(d.pos() + QPoint(140, -90)); // dragged away by the user
            d.reject();
        });
    m_cServices.services().nRunLinkingDialog(*m_pcDevice);
    cOther.show();
    cOther.activateWindow();
    QCoreApplication::processEvents();
    m_cServices.services().nRunLinkingDialog(*m_pcDevice);
    // The panel window moved meanwhile: the window keeps its place beside it.
    const QPoint cFrameBefore = cPanelWindow.frameGeometry().topLeft();
    cPanelWindow.move(cPanelWindow.pos() + QPoint(60, 20));
    QCoreApplication::processEvents();
    const QPoint cMoved = cPanelWindow.frameGeometry().topLeft() - cFrameBefore;
    EXPECT_FALSE(cMoved.isNull());
    m_cServices.services().nRunLinkingDialog(*m_pcDevice);
    CDialogRunner::fnSetDialogDriver(fnPrevious);

    ASSERT_EQ(vecShown.size(), 3u);
    // First opening: centred over the panel's window.
    EXPECT_LE((vecShown[0].center() - cCentre).manhattanLength(), 6)
        << vecShown[0].center().x() << "," << vecShown[0].center().y();
    EXPECT_EQ(vecShown[1].topLeft(), vecShown[0].topLeft() + QPoint(140, -90));
    EXPECT_EQ(vecShown[1].size(), vecShown[0].size());
    EXPECT_EQ(vecShown[2].topLeft(), vecShown[1].topLeft() + cMoved);
}
