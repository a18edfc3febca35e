// The measurement-program control: what it shows connected and not, its geometry, the gain drag and
// the display toggle, against the stand-in program on loopback (discovery pointed at 127.0.0.1).

#include "ControlTestSupport.h"
#include "core/CoreObjectFactory.h"
#include "measurement/SmaartClient.h"
#include "model/ModelObjectFactory.h"
#include "support/SmaartStandInRig.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/SmaartInterfaceControl.h"

#include <boost/asio.hpp>

#include <chrono>
#include <thread>

namespace
{
using namespace std::chrono_literals;
class SmaartInterfaceControlTest : public ControlTest
{
protected:
    void SetUp() override
    {
        // The factory goes in before the base SetUp, so that it is already in place for whatever
        // the base creates. The previous one is kept for TearDown.
        m_pcPreviousObjects = pcSetCoreObjectFactory(&m_cObjects);
        ControlTest::SetUp();
        m_pcControl = pcAdd(new CSmaartInterfaceControl(m_pcPanel.get(), CXPRect{0, 0, 250, 280},
                                                        ParamRef{7, -1, 0, 132, 0, 0}, 0));
        m_pcClient = m_pcCore->pcGetSmaartClient();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the base is torn down while m_cObjects is still installed, and
        // only then does the previous factory return.
        ControlTest::TearDown();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    void vConnect(size_t ulMeasurements)
    {
        ASSERT_TRUE(m_cRig.bStart(*m_pcClient, ulMeasurements));
        // The Connect button, as the user presses it.
        const CXPRect b = m_pcControl->cGetConnectButtonRect();
        vecMouse(MOUSE_LEFT_DOWN, b.left + 2, b.top + 2);
        vecMouse(MOUSE_LEFT_UP, b.left + 2, b.top + 2);
        ASSERT_TRUE(CSmaartStandInRig::bWaitForList(*m_pcClient, ulMeasurements));
    }

    // Draws the control into a recording context and returns the texts. Some tests drop the result
    // and call it only to have the control drawn once before they ask for its rectangles.
    std::vector<std::string> vecTexts()
    {
        CRecordingContext c;
        m_pcControl->vDraw(c, m_pcControl->m_cRect);
        return c.vecGetTexts();
    }
    // Compares whole strings, so "Connect" is not found in "Disconnect" or "Connected".
    bool bDrawn(const std::string& s)
    {
        const std::vector<std::string> v = vecTexts();
        return std::find(v.begin(), v.end(), s) != v.end();
    }

    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects = nullptr;
    CSmaartStandInRig m_cRig;
    CSmaartInterfaceControl* m_pcControl = nullptr;
    CSmaartClient* m_pcClient = nullptr;
};

TEST_F(SmaartInterfaceControlTest, NotConnectedShowsOnlyTheConnectionState)
{
    EXPECT_TRUE(bDrawn("Connect"));
    EXPECT_TRUE(bDrawn("Disconnected"));
    EXPECT_FALSE(bDrawn("Refresh"));
    EXPECT_FALSE(bDrawn("Measurement"));
    EXPECT_FALSE(bDrawn("No Banding"));
    // Where Refresh would be, a press asks nothing.
    const CXPRect r = m_pcControl->cGetRefreshButtonRect();
    vecMouse(MOUSE_LEFT_DOWN, r.left + 2, r.top + 2);
    vecMouse(MOUSE_LEFT_UP, r.left + 2, r.top + 2);
    EXPECT_EQ(m_pcClient->eGetState(), CSmaartClient::STATE_IDLE);
}

TEST_F(SmaartInterfaceControlTest, ConnectedShowsTheListAndDisconnects)
{
    vConnect(3);
    EXPECT_TRUE(bDrawn("Disconnect"));
    EXPECT_TRUE(bDrawn("Connected"));
    EXPECT_TRUE(bDrawn("SMAART Suite: 127.0.0.1"));
    EXPECT_TRUE(bDrawn("Refresh"));
    EXPECT_TRUE(bDrawn("Gain offset"));
    EXPECT_TRUE(bDrawn("Mic 3"));
    EXPECT_TRUE(bDrawn("0.0 dB"));
    EXPECT_TRUE(bDrawn("No Banding"));
    // Three rows of 25 take 75 pixels, well within the list.
    EXPECT_FALSE(m_pcControl->bNeedsScrollBar());
    const CXPRect b = m_pcControl->cGetConnectButtonRect();
    vecMouse(MOUSE_LEFT_DOWN, b.left + 2, b.top + 2);
    vecMouse(MOUSE_LEFT_UP, b.left + 2, b.top + 2);
    // The disconnect need not be complete when the button is released, so the state is polled.
    ASSERT_TRUE(
        CSmaartStandInRig::bWaitFor([&] { return m_pcClient->eGetState() == CSmaartClient::STATE_IDLE; }));
    EXPECT_TRUE(bDrawn("Connect"));
    EXPECT_FALSE(bDrawn("Mic 3"));
}

TEST_F(SmaartInterfaceControlTest, EightRowsInTwoHundredPixelsNeedTheScrollBar)
{
    m_pcControl->vSetRect(CXPRect{0, 0, 250, 280}); // list area 200 high
    vConnect(8);
    vecTexts();
    EXPECT_TRUE(m_pcControl->bNeedsScrollBar());
    // The bar takes 15 pixels off both widths; the header also ends 4 pixels before the rows do.
    EXPECT_EQ(m_pcControl->cGetColumnHeaderRect().right, 250 - 4 - 15);
    EXPECT_EQ(m_pcControl->cGetMeasurementRowRect(0).right, 250 - 15);
    // The wheel scrolls no further than the content.
    const CXPRect r = m_pcControl->cGetMeasurementRowRect(1);
    vecMouse(MOUSE_WHEEL, r.left + 30, r.top + 2, -1); // a notch towards the user: down, to the end
    // Eight rows of 25 are 200 pixels against 180 visible, so the largest offset is 20 and a
    // single notch reaches it.
    EXPECT_EQ(m_pcControl->m_nScrollOffset, 8 * 25 - 180);
    vecMouse(MOUSE_WHEEL, r.left + 30, r.top + 2, 1);
    EXPECT_EQ(m_pcControl->m_nScrollOffset, 0);
}

TEST(SmaartInterfaceControl, GainTexts)
{
    // Offsets are whole hundredths of a decibel, shown with one decimal: -350 becomes -3.5 dB.
    EXPECT_EQ(CSmaartInterfaceControl::strFormatGainOffset(0), "0.0 dB");
    EXPECT_EQ(CSmaartInterfaceControl::strFormatGainOffset(-350), "-3.5 dB");
    EXPECT_EQ(CSmaartInterfaceControl::strFormatGainOffset(10000), "100.0 dB");
    EXPECT_EQ(CSmaartInterfaceControl::strFormatGainOffset(-5000), "-50.0 dB");
}

TEST_F(SmaartInterfaceControlTest, TheGainDragSpansTheRangeOverTheFaderSize)
{
    vConnect(2);
    vecTexts();
    // The range of -5000 to 10000 is spread over 100 pixels, which makes 150 (1.5 dB) a pixel.
    // From -350, a move of 100 up would give 14650 and is held at 10000; 300 below the press is
    // held at -5000.
    m_pcCore->m_cAppPrefs.m_ulTextBoxFaderSize = 100;
    m_pcClient->vSetGainOffset(1, -350);
    const CXPRect g = m_pcControl->cGetGainBoxRect(1);
    const int32_t x = g.left + 5, y = g.top + 5;
    vecMouse(MOUSE_LEFT_DOWN, x, y);
    EXPECT_EQ(m_pcClient->nGetGainOffset(1), -350); // a press alone changes nothing
    vecMouse(MOUSE_MOVE, x, y - 100);
    EXPECT_EQ(m_pcClient->nGetGainOffset(1), 10000);
    vecMouse(MOUSE_MOVE, x, y + 300);
    EXPECT_EQ(m_pcClient->nGetGainOffset(1), -5000);
    vecMouse(MOUSE_LEFT_UP, x, y + 300);
    EXPECT_EQ(m_pcControl->m_nDragRow, -1);
    // The drag belongs to the row it was pressed on; the other row keeps its gain.
    EXPECT_EQ(m_pcClient->nGetGainOffset(0), 0);
}

// A preferences file may hold a fader size of 0: the drag then spans the smallest travel instead of
// dividing by zero.
TEST_F(SmaartInterfaceControlTest, AFaderSizeOfZeroStillDrags)
{
    vConnect(1);
    vecTexts();
    m_pcCore->m_cAppPrefs.m_ulTextBoxFaderSize = 0;
    const CXPRect g = m_pcControl->cGetGainBoxRect(0);
    const int32_t x = g.left + 5, y = g.top + 5;
    vecMouse(MOUSE_LEFT_DOWN, x, y);
    // The travel is already set by the press, before a move has to divide by it.
    EXPECT_GT(m_pcControl->m_nDragBottom - m_pcControl->m_nDragTop, 0);
    // The gain starts at 0, two thirds down the range, so a move of the full smallest travel is
    // more than enough to reach the top.
    vecMouse(MOUSE_MOVE, x, y - CSmaartInterfaceControl::MIN_FADER_SIZE);
    EXPECT_EQ(m_pcClient->nGetGainOffset(0), 10000);
    vecMouse(MOUSE_LEFT_UP, x, y);
}

TEST_F(SmaartInterfaceControlTest, TheDisplayToggleShowsAndHidesTheStream)
{
    vConnect(2);
    vecTexts();
    const CXPRect t = m_pcControl->cGetDisplayToggleRect(1);
    vecMouse(MOUSE_LEFT_DOWN, t.left + 2, t.top + 2);
    vecMouse(MOUSE_LEFT_UP, t.left + 2, t.top + 2);
    // Row 1 is "Mic 2", yet it gets slot 0: slots are not numbered by row.
    ASSERT_TRUE(CSmaartStandInRig::bWaitFor([&] { return m_pcClient->nGetFirstActiveStream() == 0; }));
    EXPECT_EQ(m_pcClient->nFindStreamSlot("Mic 2"), 0);
    vecMouse(MOUSE_LEFT_DOWN, t.left + 2, t.top + 2);
    vecMouse(MOUSE_LEFT_UP, t.left + 2, t.top + 2);
    ASSERT_TRUE(CSmaartStandInRig::bWaitFor([&] { return m_pcClient->nFindStreamSlot("Mic 2") == -1; }));
    // The second click of a double click does nothing.
    vecMouse(MOUSE_DOUBLE_CLICK, t.left + 2, t.top + 2);
    // There is no event to wait for when nothing should happen, so a fixed pause gives a wrongly
    // started stream time to appear.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(m_pcClient->nFindStreamSlot("Mic 2"), -1);
}

TEST_F(SmaartInterfaceControlTest, TheBandingChoiceSetsTheClientsBanding)
{
    vConnect(1);
    vecTexts();
    CComboBoxControl* pcCombo = m_pcControl->pcGetBandingCombo();
    const CXPRect b = pcCombo->m_cRect;
    vecMouse(MOUSE_LEFT_DOWN, b.left + 2, b.top + 2);
    vecMouse(MOUSE_LEFT_UP, b.left + 2, b.top + 2);
    // The item's rectangle is read after the first click, which opens the list; the second click
    // picks the item, whose index is the banding index.
    const CXPRect i = pcCombo->cGetItemRect(5);
    vecMouse(MOUSE_LEFT_DOWN, i.left + 2, i.top + 2);
    vecMouse(MOUSE_LEFT_UP, i.left + 2, i.top + 2);
    EXPECT_EQ(m_pcClient->nGetBandingIndex(), 5);
}
} // namespace
