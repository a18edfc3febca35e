// A picture of the value controls in their main states on the panel background, saved as
// "toolkit_controls.png" in the gallery folder of the build, for a person to look at.

#include "ControlTestSupport.h"

#include "graphics/XPImage.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/DEQGRMeterControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"

namespace
{

class ControlsGalleryTest : public ControlTest
{
};

TEST_F(ControlsGalleryTest, Gallery)
{
    m_pcPanel->m_bBackground = true;
    m_pcPanel->vResize(CXPRect{0, 0, 640, 420});
    CBaseControlPanel* p = m_pcPanel.get();
    CXPImage blue("Fader_BlueSVG");
    CXPImage red("Fader_RedSVG");
    ASSERT_GT(blue.nGetWidth(), 0);
    ASSERT_GT(red.nGetWidth(), 0);

    // Faders: drawn thumb, input and output thumbs, hovered, a hidden parameter.
    const ParamRef g[] = {cRef(7, 0, 0, 0), cRef(7, 1, 0, 0), cRef(7, 2, 0, 0), cRef(7, 3, 0, 0)};
    vSetLevel(g[0], 0);
    vSetLevel(g[1], -1200);
    vSetLevel(g[2], 1500);
    vSetLevel(g[3], -3000);
    pcAdd(new CFaderControl(p, {20, 20, 44, 220}, nullptr, g[0], 0, 1500, -3000));
    pcAdd(new CFaderControl(p, {90, 20, 114, 220}, &blue, g[1], 0, 1500, -3000));
    CFaderControl* hovered = pcAdd(new CFaderControl(p, {160, 20, 184, 220}, &red, g[2], 0x2, 1500, -3000));
    hovered->m_cScaleColour = CXPColour(0xFFFFD080);
    CFaderControl* plain = pcAdd(new CFaderControl(p, {230, 20, 254, 220}, nullptr, g[3], 0x1, 1200, -1200));
    plain->m_nScaleMarks = 9;
    plain->m_nSubdivisions = 4;
    plain->cOnMouseEnter();

    // Knobs: plain, labelled, muted.
    const ParamRef k[] = {cRef(7, 0, 7, 2, 1), cRef(7, 1, 7, 2, 1), cRef(7, 4, 0, 0)};
    vSetLevel(k[0], -1500);
    vSetLevel(k[1], 600);
    vSetLevel(k[2], -600);
    vSetValue(cRef(7, 4, 0, 1), PVT_ONOFF, 1);
    CKnobControl* knob = pcAdd(new CKnobControl(p, {300, 40, 340, 80}, nullptr, k[0], 0, -4500, 0));
    knob->m_cValueColour = CXPColour(0xFF009CBE);
    knob->m_iArcWidth = 6;
    pcAdd(new CKnobControl(p, {390, 40, 430, 80}, nullptr, k[1], 6, -3000, 1500));
    pcAdd(new CKnobControl(p, {480, 40, 520, 80}, nullptr, k[2], 0, -3000, 1500));

    // Text boxes: a gain with unit, a frequency, a delay in metres, a muted gain, a locked Q, the focus.
    const ParamRef t[] = {cRef(7, 0, 3, 1), cRef(7, 0, 3, 2), cRef(7, 0, 4, 0),
                          cRef(7, 5, 1, 0), cRef(7, 0, 3, 3), cRef(7, 0, 9, 0)};
    vSetLevel(t[0], -250);
    vSetValue(t[1], PVT_FREQUENCY, 125000);
    vSetValue(t[2], PVT_DELAY, 10000);
    vSetLevel(t[3], 0);
    vSetValue(cRef(7, 5, 1, 1), PVT_ONOFF, 1);
    vSetValue(t[4], PVT_Q, 141);
    vSetText(t[5], "Main L");
    m_pcDevice->m_setLocked.insert(t[4]);
    const uint32_t boxed = CTextControl::STYLE_BORDER | CTextControl::STYLE_BACKGROUND;
    int y = 110;
    CTextControl* focus = nullptr;
    for (int i = 0; i < 6; ++i, y += 30)
    {
        uint32_t style = boxed;
        if (i == 0)
            style |= CTextControl::STYLE_DB_ONE_DECIMAL | CTextControl::STYLE_UNIT;
        if (i == 1)
            style |= CTextControl::STYLE_K_DECIMAL | CTextControl::STYLE_UNIT;
        if (i == 3)
            style |= CTextControl::STYLE_DB_ONE_DECIMAL;
        CTextControl* b =
            pcAdd(new CTextControl(p, {300, y, 380, y + 20}, t[i], -3000, 1500, nullptr, style), true);
        b->m_cTextColour = CXPColour(0xFF000000);
        b->m_cBackgroundColour = CXPColour(0xFFDDDDDD);
        b->m_cBorderColour = CXPColour(0xFF009CBE);
        if (i == 5)
            focus = b;
    }
    m_pcCore->m_cAppPrefs.m_ulDelayUnits = 1;
    m_pcPanel->m_pcFocusControl = focus;

    // Combo boxes: closed, and open with a highlighted item.
    const ParamRef c[] = {cRef(7, 0, 12, 1), cRef(7, 1, 12, 1)};
    vSetValue(c[0], PVT_INTEGER, 2);
    vSetValue(c[1], PVT_INTEGER, 1);
    CComboBoxControl* open = nullptr;
    for (int i = 0; i < 2; ++i)
    {
        CComboBoxControl* b =
            pcAdd(new CComboBoxControl(p, {410, 110 + 120 * i, 530, 130 + 120 * i}, c[i], 0xFF009CBE, 0));
        for (int v = 0; v < 4; ++v)
            b->vAddItem(CXPString((std::string("Source ") + std::to_string(v + 1)).c_str()), v);
        open = b;
    }
    vecMouse(MOUSE_LEFT_DOWN, 420, 240);
    vecMouse(MOUSE_MOVE, 420, 285);
    ASSERT_EQ(open->m_bOpen, 1);

    // Meters: level, segmented, with indicator, horizontal; gain reduction plain and segmented;
    // dynamic EQ.
    const ParamRef m[] = {cRef(7, 0, 10, 0), cRef(7, 1, 10, 0), cRef(7, 2, 10, 0),   cRef(7, 3, 10, 0),
                          cRef(7, 4, 11, 0), cRef(7, 5, 11, 0), cRef(7, 6, 6, 12, 0)};
    vSetLevel(m[0], -600);
    vSetLevel(m[1], -1200);
    vSetLevel(m[2], -100);
    vSetLevel(m[3], -900);
    vSetLevel(m[4], -600);
    vSetLevel(m[5], -400);
    vSetLevel(m[6], -900);
    vSetLevel(cRef(7, 2, 8, 0, 0), -60);
    auto vMeter = [&](CBaseControl* pc)
    {
        pcAdd(pc);
        m_pcPanel->m_vecMeterControls.push_back(pc);
    };
    vMeter(new CMeterControl(p, {560, 20, 584, 220}, m[0], 0, 3000));
    vMeter(new CMeterControl(p, {590, 20, 602, 220}, m[1], CMeterControl::STYLE_SEGMENTED, 3000));
    vMeter(new CMeterControl(p, {608, 30, 632, 220}, m[2],
                             CMeterControl::STYLE_INDICATOR | CMeterControl::STYLE_NO_SCALE, 3000));
    vMeter(new CMeterControl(p, {20, 260, 260, 280}, m[3], CMeterControl::STYLE_HORIZONTAL, 3000));
    vMeter(new CGRMeterControl(p, {20, 300, 44, 400}, m[4], 0, 1000));
    vMeter(new CGRMeterControl(p, {60, 300, 72, 400}, m[5], CGRMeterControl::STYLE_SEGMENTED, 1000));
    vMeter(new CDEQGRMeterControl(p, {90, 300, 100, 400}, m[6], CGRMeterControl::STYLE_FULL_WIDTH, 1800));

    const QImage img = cRender(640, 420, Qt::black);
    vSaveToGallery("toolkit_controls", img);
    // The pieces are where they belong: a blue thumb, the red knob arc, a white box, the open list.
    EXPECT_GT(img.pixelColor(102, 130).blue(), img.pixelColor(102, 130).red());
    EXPECT_TRUE(bColourNear(img, 518, 60, QColor(255, 0, 0), 30));
    EXPECT_TRUE(bColourNear(img, 375, 115, QColor(221, 221, 221), 4));
    EXPECT_TRUE(bColourNear(img, 505, 322, QColor(32, 32, 32), 4));
    EXPECT_TRUE(bColourNear(img, 505, 282, QColor(0, 156, 190), 4));
}

} // namespace
