// The pop-up type buttons: the crossover type button (open, hover, choose with one undo step, the
// 48 dB entries, placement at the panel's right edge, disabled), the EQ type button (bypass
// required, short list), the add-band button's panel undo, the passive type indicator, and the
// areas each kind of button repaints around its list.

#include "ControlTestSupport.h"
#include "model/DEQObj.h"
#include "ui/toolkit/DEQControl.h"

#include "ui/toolkit/EQAddBandButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/EQTypeIndicatorControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <functional>
#include <utility>

namespace
{
class TypeButtonControlTest : public ControlTest
{
protected:
    CXoverTypeButtonControl* pcXover(const CXPRect& r,
                                     uint32_t ulStyle = CXoverTypeButtonControl::STYLE_HIGH_PASS)
    {
        vSetValue(m_cXoverRef, PVT_INTEGER, 108);
        return pcAdd(new CXoverTypeButtonControl(m_pcPanel.get(), r, m_cXoverRef, nullptr, nullptr,
                                                 0xFF009CBE, ulStyle));
    }
    void vClick(int32_t x, int32_t y)
    {
        vecMouse(MOUSE_LEFT_DOWN, x, y);
        vecMouse(MOUSE_LEFT_UP, x, y);
    }
    static CXPPoint cCentre(const CXPRect& r)
    {
        return CXPPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    ParamRef m_cXoverRef = cRef(7, 4, 3, 4, 8);
};

TEST_F(TypeButtonControlTest, CrossoverChoiceSendsTheTypeWithOneUndoStep)
{
    CXoverTypeButtonControl* b = pcXover(CXPRect{100, 300, 130, 330});
    ASSERT_EQ(b->vecGetItems().size(), 9u);
    EXPECT_EQ(b->pcGetCurrentItem()->m_strShortName.sGetString(), "LR-24");
    vClick(115, 315);
    ASSERT_TRUE(b->bIsPopupOpen());
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, b);
    // Nine entries of 20 px above the button with a 7 px gap: 140 wide, centred on the button.
    EXPECT_EQ(b->cGetPopupRect(), (CXPRect{45, 93, 185, 293}));
    EXPECT_EQ(b->vecGetItems()[0]->m_cRect, (CXPRect{55, 103, 175, 123}));

    // A press on an empty part of the list (no entry under the pointer) keeps it open.
    vecMouse(MOUSE_LEFT_DOWN, 50, 96);
    EXPECT_TRUE(b->bIsPopupOpen());
    EXPECT_TRUE(vecSent().empty());

    const CXPPoint p = cCentre(b->vecGetItems()[3]->m_cRect); // "12dB Linkwitz-Riley"
    EXPECT_FALSE(vecMouse(MOUSE_MOVE, p.x, p.y).empty());
    EXPECT_EQ(b->iGetHoverItem(), 3);
    vecMouse(MOUSE_LEFT_DOWN, p.x, p.y);
    EXPECT_FALSE(b->bIsPopupOpen());
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    ASSERT_EQ(vecSent().size(), 1u);
    EXPECT_EQ(vecSent()[0].ulValueType, PVT_INTEGER);
    EXPECT_EQ(vecSent()[0].ulValue, 103u);
    ASSERT_EQ(m_vecUndo.size(), 1u);
    ASSERT_EQ(m_vecUndo[0].vecValues.size(), 1u);
    EXPECT_EQ(m_vecUndo[0].vecValues[0].ulValue, 108u);
    vecMouse(MOUSE_LEFT_UP, p.x, p.y);

    // A press elsewhere closes the list without a command; so does a second press on the button.
    vForget();
    vClick(115, 315);
    vecMouse(MOUSE_LEFT_DOWN, 300, 380);
    EXPECT_FALSE(b->bIsPopupOpen());
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
    vClick(115, 315);
    vecMouse(MOUSE_LEFT_DOWN, 115, 315);
    EXPECT_FALSE(b->bIsPopupOpen());
    EXPECT_TRUE(vecSent().empty());
    EXPECT_TRUE(m_vecUndo.empty());
}

TEST_F(TypeButtonControlTest, The48dBEntriesComeAndGoSafely)
{
    CXoverTypeButtonControl* b =
        pcXover(CXPRect{100, 330, 130, 360}, CXoverTypeButtonControl::STYLE_LOW_PASS);
    EXPECT_EQ(b->vecGetItems()[0]->m_iType, 200);
    b->vSetAllow48dB(true);
    b->vSetAllow48dB(true); // a repeat adds nothing
    ASSERT_EQ(b->vecGetItems().size(), 12u);
    EXPECT_EQ(b->vecGetItems()[11]->m_iType, 211);
    EXPECT_EQ(b->vecGetItems()[11]->m_strName.sGetString(), "48dB Linkwitz-Riley");

    // The list shrinks while open with the last entry hovered: a press then chooses nothing.
    vClick(115, 345);
    const CXPRect rLast = b->vecGetItems()[11]->m_cRect;
    vecMouse(MOUSE_MOVE, cCentre(rLast).x, cCentre(rLast).y);
    ASSERT_EQ(b->iGetHoverItem(), 11);
    b->vSetAllow48dB(false);
    EXPECT_EQ(b->vecGetItems().size(), 9u);
    EXPECT_EQ(b->iGetHoverItem(), -1);
    vecMouse(MOUSE_LEFT_DOWN, cCentre(rLast).x, cCentre(rLast).y);
    EXPECT_TRUE(vecSent().empty());
    EXPECT_TRUE(b->bIsPopupOpen());

    // A value missing from the list: the face without icon or text.
    vSetValue(m_cXoverRef, PVT_INTEGER, 211);
    EXPECT_EQ(b->pcGetCurrentItem(), nullptr);
}

TEST_F(TypeButtonControlTest, PopupKeepsInsideThePanel)
{
    m_pcPanel->vResize(CXPRect{0, 0, 400, 400});
    ASSERT_EQ(m_pcPanel->m_cViewSize.x, 400);
    CXoverTypeButtonControl* right = pcXover(CXPRect{370, 300, 400, 330});
    EXPECT_EQ(right->cGetPopupRect().right, 400);
    EXPECT_EQ(right->cGetPopupRect().left, 260);
    CXoverTypeButtonControl* margin = pcXover(CXPRect{300, 300, 330, 330});
    margin->vSetPopupRightMargin(50);
    EXPECT_EQ(margin->cGetPopupRect().right, 350);
    CXoverTypeButtonControl* left = pcXover(CXPRect{0, 300, 30, 330});
    EXPECT_EQ(left->cGetPopupRect().left, 0);
}

TEST_F(TypeButtonControlTest, DisabledButtonIgnoresPressesAndLetsGoOnRelease)
{
    CXoverTypeButtonControl* b = pcXover(CXPRect{100, 300, 130, 330});
    vClick(115, 315);
    ASSERT_TRUE(b->bIsPopupOpen());
    m_pcDevice->m_setDisabled.insert(m_cXoverRef);
    const CXPPoint p = cCentre(b->vecGetItems()[0]->m_cRect);
    vecMouse(MOUSE_MOVE, p.x, p.y);
    EXPECT_EQ(b->iGetHoverItem(), -1);
    vecMouse(MOUSE_LEFT_DOWN, p.x, p.y);
    vecMouse(MOUSE_LEFT_UP, p.x, p.y);
    EXPECT_TRUE(vecSent().empty());
    EXPECT_FALSE(b->bIsPopupOpen());
    EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
}

TEST_F(TypeButtonControlTest, EQTypeChangesOnlyWhileBypassed)
{
    const ParamRef r = cRef(7, 0, 3, 4, 2);
    vSetValue(r, PVT_INTEGER, 0);
    CEQTypeButtonControl* b = pcAdd(new CEQTypeButtonControl(m_pcPanel.get(), CXPRect{200, 300, 230, 330}, r,
                                                             nullptr, nullptr, 0xFF009CBE, 0));
    // Nine 50 px cells: 460 wide, 70 high above the button.
    vClick(215, 315);
    ASSERT_TRUE(b->bIsPopupOpen());
    EXPECT_EQ(b->cGetPopupRect(), (CXPRect{0, 223, 460, 293}));
    EXPECT_EQ(b->m_vItems[4]->m_cRect, (CXPRect{210, 233, 250, 273}));
    // Not bypassed: no hover, and a press inside the list closes it without a command.
    vecMouse(MOUSE_MOVE, 230, 250);
    EXPECT_EQ(b->iGetHoverItem(), -1);
    vecMouse(MOUSE_LEFT_DOWN, 230, 250);
    EXPECT_FALSE(b->bIsPopupOpen());
    EXPECT_TRUE(vecSent().empty());
    vecMouse(MOUSE_LEFT_UP, 230, 250);

    vSetValue(cRef(7, 0, 3, 5, 2), PVT_ONOFF, 1);
    vClick(215, 315);
    vecMouse(MOUSE_MOVE, 230, 250);
    EXPECT_EQ(b->iGetHoverItem(), 4);
    vecMouse(MOUSE_LEFT_DOWN, 230, 250);
    ASSERT_EQ(vecSent().size(), 1u);
    EXPECT_EQ(vecSent()[0].ulValue, 5u); // "Notch"
    EXPECT_EQ(m_vecUndo.size(), 1u);
    EXPECT_EQ(b->pcGetCurrentItem()->m_strName.sGetString(), "Notch");
}

TEST_F(TypeButtonControlTest, ShortListAndDynamicBandBypass)
{
    const ParamRef r = cRef(7, 0, 6, 4, 1);
    vSetValue(r, PVT_INTEGER, 1);
    // The band's switch reads 1 while it is bypassed, as its BYPASS button and the graph show it.
    vSetValue(cRef(7, 0, 6, 11, 1), PVT_ONOFF, 0);
    CEQTypeButtonControl* b =
        pcAdd(new CEQTypeButtonControl(m_pcPanel.get(), CXPRect{200, 300, 230, 330}, r, nullptr, nullptr,
                                       0xFF009CBE, CEQTypeButtonControl::STYLE_SHORT_LIST));
    ASSERT_EQ(b->m_vItems.size(), 3u);
    EXPECT_EQ(b->m_vItems[2]->m_strName.sGetString(), "High Shelf");
    const CXPRect p = b->cGetPopupRect();
    EXPECT_EQ(p.right - p.left, 160);
    EXPECT_FALSE(b->bIsBandBypassed());
    vSetValue(cRef(7, 0, 6, 11, 1), PVT_ONOFF, 1);
    EXPECT_TRUE(b->bIsBandBypassed());
    // A fresh band: the button and the band's graph agree on its switch.
    const CDEQObj cFresh;
    vSetValue(cRef(7, 0, 6, 11, 1), PVT_ONOFF, cFresh.m_ucEnable);
    EXPECT_EQ(b->bIsBandBypassed(), CDEQControl::bIsBypassed(cFresh));
    // A type outside the list shows no icon; the indicator then draws nothing.
    vSetValue(r, PVT_INTEGER, 9);
    EXPECT_EQ(b->pcGetCurrentItem(), nullptr);
    CEQTypeIndicatorControl* ind = pcAdd(new CEQTypeIndicatorControl(m_pcPanel.get(), CXPRect{10, 10, 40, 40},
                                                                     r, nullptr, nullptr, 0xFF009CBE, 0));
    EXPECT_EQ(ind->pcGetCurrentItem(), nullptr);
    EXPECT_TRUE(bColourNear(cRender(60, 60), 25, 25, Qt::white, 0));
    vSetValue(r, PVT_INTEGER, 2);
    ASSERT_NE(ind->pcGetCurrentItem(), nullptr);
    EXPECT_TRUE(bColourNear(cRender(60, 60), 12, 12, QColor(0, 78, 95), 2)); // the face at half brightness
}

TEST_F(TypeButtonControlTest, AddBandUndoIsThePanelsOwn)
{
    auto* rz8 = new CTableDevice(8, 8);
    m_pcCore->m_vecDevices.push_back(rz8);
    struct
    {
        int32_t lDevice;
        uint32_t ulStyle;
        int nSteps;
    } const cases[] = {{8, 0, 1}, {8, CButtonControl::STYLE_NO_UNDO, 0}, {7, 0, 0}};
    for (const auto& c : cases)
    {
        m_pcPanel->m_nOwnUndoSteps = 0;
        const ParamRef r = cRef(c.lDevice, 0, 3, 100, 0);
        CEQAddBandButtonControl* b = pcAdd(new CEQAddBandButtonControl(
            m_pcPanel.get(), CXPRect{200, 300, 260, 320}, r, nullptr, nullptr, 0xFF009CBE, c.ulStyle));
        vClick(230, 310);
        ASSERT_TRUE(b->bIsPopupOpen());
        // The list alone is the control's area while open; it ends at the panel's right edge.
        EXPECT_EQ(b->cGetRect(), (CXPRect{-61, 222, 401, 294}));
        const CXPPoint p = cCentre(b->m_vItems[7]->m_cRect); // "Low Pass Filter"
        EXPECT_TRUE(bContains(vecMouse(MOUSE_MOVE, p.x, p.y), b->cGetPopupRect()));
        vecMouse(MOUSE_LEFT_DOWN, p.x, p.y);
        vecMouse(MOUSE_LEFT_UP, p.x, p.y);
        EXPECT_FALSE(b->bIsPopupOpen());
        EXPECT_EQ(m_pcPanel->m_nOwnUndoSteps, c.nSteps) << "device " << c.lDevice;
        const CTableDevice* d = c.lDevice == 8 ? rz8 : m_pcDevice;
        ASSERT_FALSE(d->m_vecExecuted.empty());
        EXPECT_EQ(d->m_vecExecuted.back().ulValue, 4u);
        EXPECT_TRUE(m_vecUndo.empty());
        m_pcPanel->vForgetControl(b);
        m_pcPanel->m_vecControls.pop_back();
        delete b;
    }
}

// The three buttons share one pop-up list that repaints differently by kind: the crossover and EQ
// type buttons count button and list together (grown by a pixel) for every change; the add-band
// button repaints the bare button-and-list area on opening, closing and losing the focus, and the
// list alone on a hover change. A wrong area leaves stale pixels of the list on screen.
TEST_F(TypeButtonControlTest, EachKindRepaintsItsOwnAreas)
{
    vSetValue(m_cXoverRef, PVT_INTEGER, 108);
    vSetValue(cRef(7, 0, 3, 4, 2), PVT_INTEGER, 0);
    vSetValue(cRef(7, 0, 3, 5, 2), PVT_ONOFF, 1); // bypassed: the EQ type list offers its entries
    // The button, added to the panel, and its open flag.
    using Made = std::pair<CButtonControl*, std::function<bool()>>;
    auto made = [this](auto* p) { return Made{pcAdd(p), [p] { return p->bIsPopupOpen(); }}; };
    struct
    {
        const char* pchKind;
        std::function<Made()> fnMake;
        CXPPoint cButton; // a point on the button
        CXPPoint cEntry;  // the centre of an entry
        CXPRect rToggle;  // repainted on opening, on a press outside and returned on losing the focus
        CXPRect rHover;   // repainted when the hovered entry changes
        CXPRect rArea;    // cGetRect while open
    } const cases[] = {
        // Nine 20 px rows above {100, 300, 130, 330}: the list is {45, 93, 185, 293}.
        {"crossover",
         [&]
         {
             return made(new CXoverTypeButtonControl(m_pcPanel.get(), CXPRect{100, 300, 130, 330},
                                                     m_cXoverRef, nullptr, nullptr, 0xFF009CBE,
                                                     CXoverTypeButtonControl::STYLE_HIGH_PASS));
         },
         {115, 315},
         {115, 113},
         {44, 92, 186, 331},
         {44, 92, 186, 331},
         {44, 92, 186, 331}},
        // Nine 50 px cells, 460 wide, pushed right to start at 0: {0, 223, 460, 293}.
        {"EQ type",
         [&]
         {
             return made(new CEQTypeButtonControl(m_pcPanel.get(), CXPRect{200, 300, 230, 330},
                                                  cRef(7, 0, 3, 4, 2), nullptr, nullptr, 0xFF009CBE, 0));
         },
         {215, 315},
         {230, 253},
         {-1, 222, 461, 331},
         {-1, 222, 461, 331},
         {-1, 222, 461, 331}},
        // The same row over a button centred at 230, pulled left to end at the panel's 400:
        // {-60, 223, 400, 293}.
        {"add band",
         [&]
         {
             return made(new CEQAddBandButtonControl(m_pcPanel.get(), CXPRect{200, 300, 260, 320},
                                                     cRef(7, 0, 3, 100, 0), nullptr, nullptr, 0xFF009CBE, 0));
         },
         {230, 310},
         {320, 253},
         {-60, 223, 400, 320},
         {-60, 223, 400, 293},
         {-61, 222, 401, 294}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pchKind);
        const auto [b, bOpen] = c.fnMake();

        vecMouse(MOUSE_LEFT_DOWN, c.cButton.x, c.cButton.y);
        EXPECT_TRUE(bContains(vecMouse(MOUSE_LEFT_UP, c.cButton.x, c.cButton.y), c.rToggle));
        ASSERT_TRUE(bOpen());
        EXPECT_EQ(b->cGetRect(), c.rArea);
        EXPECT_TRUE(bContains(vecMouse(MOUSE_MOVE, c.cEntry.x, c.cEntry.y), c.rHover));

        // Losing the focus closes the list and hands back its area; the capture stays as it was.
        EXPECT_EQ(b->cOnLoseFocus(), c.rToggle);
        EXPECT_FALSE(bOpen());
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, b);
        m_pcPanel->m_pcCaptureControl = nullptr;

        // A press outside button and list closes it, repaints the area and lets go of the mouse.
        vecMouse(MOUSE_LEFT_DOWN, c.cButton.x, c.cButton.y);
        vecMouse(MOUSE_LEFT_UP, c.cButton.x, c.cButton.y);
        ASSERT_TRUE(bOpen());
        EXPECT_TRUE(bContains(vecMouse(MOUSE_LEFT_DOWN, 390, 390), c.rToggle));
        EXPECT_FALSE(bOpen());
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
        vecMouse(MOUSE_LEFT_UP, 390, 390);

        // Laying the panel out again with the button where it is leaves the list open and the
        // mouse with it (a unit's status resets the page every second).
        vecMouse(MOUSE_LEFT_DOWN, c.cButton.x, c.cButton.y);
        vecMouse(MOUSE_LEFT_UP, c.cButton.x, c.cButton.y);
        ASSERT_TRUE(bOpen());
        const CXPRect rButton = b->cGetControlRect();
        b->vSetRect(rButton);
        EXPECT_TRUE(bOpen());
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, b);

        // Moving the button closes an open list and clears the capture.
        b->vSetRect(CXPRect{rButton.left, rButton.top + 1, rButton.right, rButton.bottom + 1});
        EXPECT_FALSE(bOpen());
        EXPECT_EQ(m_pcPanel->m_pcCaptureControl, nullptr);
        EXPECT_TRUE(vecSent().empty());

        m_pcPanel->vForgetControl(b);
        m_pcPanel->m_vecControls.pop_back();
        delete b;
    }
}
} // namespace
