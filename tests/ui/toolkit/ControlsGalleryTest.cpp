// Pictures of the controls in their main states on the panel background, saved in the gallery
// folder of the build for a person to look at: the value controls ("toolkit_controls.png") and
// the graphs and type buttons ("toolkit_graphs.png", "toolkit_type_popups.png").

#include "ControlTestSupport.h"

#include "graphics/XPImage.h"
#include "model/DEQObj.h"
#include "model/FilterObj.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/CompGraphControl.h"
#include "ui/toolkit/DEQControl.h"
#include "ui/toolkit/EQAddBandButtonControl.h"
#include "ui/toolkit/EQButtonControl.h"
#include "ui/toolkit/EQTypeButtonControl.h"
#include "ui/toolkit/EQTypeIndicatorControl.h"
#include "ui/toolkit/DEQGRMeterControl.h"
#include "ui/toolkit/FaderControl.h"
#include "ui/toolkit/GRMeterControl.h"
#include "ui/toolkit/KnobControl.h"
#include "ui/toolkit/MeterControl.h"
#include "ui/toolkit/TextControl.h"
#include "ui/toolkit/XoverTypeButtonControl.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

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

TEST_F(ControlsGalleryTest, GraphsAndTypeButtons)
{
    m_pcPanel->m_bBackground = true;
    m_pcPanel->vResize(CXPRect{0, 0, 760, 520});
    CBaseControlPanel* p = m_pcPanel.get();

    // Compressor graphs: compact with a level, framed, and a dynamic-EQ band in mode 2.
    vSetLevel(cRef(7, 0, 5, 0), -2000);
    vSetValue(cRef(7, 0, 5, 1), PVT_PLAIN, 4);
    vSetLevel(cRef(7, 0, 5, 4), 600);
    vSetLevel(cRef(7, 0, 10, 0), -800);
    pcAdd(new CCompGraphControl(p, {10, 10, 114, 114}, cRef(7, 0, 5, 0), CCompGraphControl::STYLE_COMPACT,
                                2200, -3000, 0xFFCCCCCC, 0xFF2F4F6F));
    pcAdd(new CCompGraphControl(p, {124, 10, 324, 210}, cRef(7, 0, 5, 0), 0, 2200, -3000, 0xFFFFFFFF,
                                0xFF405040));
    vSetLevel(cRef(7, 0, 6, 5, 1), -2000);
    vSetValue(cRef(7, 0, 6, 6, 1), PVT_PLAIN, 4);
    vSetLevel(cRef(7, 0, 6, 1, 1), 600);
    vSetValue(cRef(7, 0, 6, 10, 1), PVT_INTEGER, 2);
    pcAdd(new CCompGraphControl(p, {10, 124, 114, 228}, cRef(7, 0, 6, 0, 1), CCompGraphControl::STYLE_COMPACT,
                                2200, -3000, 0xFFCCCCCC, 0xFF2F4F6F));

    // Dynamic EQ graph with band buttons: a selected cutting band at work and a boosting band.
    CDEQObj bands[2];
    bands[0].m_lGain = 1200;
    bands[1].m_lGain = 900;
    bands[1].m_ulFrequency = 500000;
    bands[1].m_ulModeWord = 0x80000001u;
    bands[1].m_ulType = 2;
    CDEQControl* deq =
        pcAdd(new CDEQControl(p, {334, 10, 750, 290}, cRef(7, 0, 6, 0), CDEQControl::STYLE_BAND_BUTTONS));
    deq->vAddCurve(&bands[0]);
    deq->vAddCurve(&bands[1]);
    deq->vSetSelectedBand(0);
    vSetLevel(cRef(7, 0, 9, 0, 0), -700);
    vSetLevel(cRef(7, 0, 9, 0, 1), 300);

    // EQ thumbnails: with a band and a high pass, and empty.
    CFilterObj peq;
    peq.m_lGain = 600;
    CFilterObj hpf;
    hpf.m_ulType = 108;
    hpf.m_ulFrequency = 8000;
    CEQButtonControl* thumb = pcAdd(new CEQButtonControl(p, {10, 240, 110, 280}, cRef(7, -1, 0, 20, 0, 0),
                                                         nullptr, nullptr, 0xFF303030, 0));
    thumb->vAddCurve(&peq);
    thumb->vAddCurve(&hpf);
    pcAdd(new CEQButtonControl(p, {120, 240, 220, 280}, cRef(7, -1, 0, 20, 0, 1), nullptr, nullptr,
                               0xFF303030, 0));

    // Type buttons and indicators: crossover high and low pass, an EQ type, an indicator.
    vSetValue(cRef(7, 4, 3, 4, 8), PVT_INTEGER, 108);
    vSetValue(cRef(7, 4, 3, 4, 9), PVT_INTEGER, 203);
    vSetValue(cRef(7, 0, 3, 4, 0), PVT_INTEGER, 1);
    pcAdd(new CXoverTypeButtonControl(p, {240, 240, 270, 270}, cRef(7, 4, 3, 4, 8), nullptr, nullptr,
                                      0xFF009CBE, CXoverTypeButtonControl::STYLE_HIGH_PASS));
    pcAdd(new CXoverTypeButtonControl(p, {280, 240, 310, 270}, cRef(7, 4, 3, 4, 9), nullptr, nullptr,
                                      0xFF009CBE, CXoverTypeButtonControl::STYLE_LOW_PASS))
        ->cOnMouseEnter();
    pcAdd(new CEQTypeButtonControl(p, {240, 280, 270, 310}, cRef(7, 0, 3, 4, 0), nullptr, nullptr, 0xFF009CBE,
                                   0));
    pcAdd(new CEQTypeIndicatorControl(p, {280, 280, 310, 310}, cRef(7, 0, 3, 4, 0), nullptr, nullptr,
                                      0xFF009CBE, 0));

    QImage img = cRender(760, 520, Qt::black);
    vSaveToGallery("toolkit_graphs", img);
    // The compact graph's level area, the framed graph's dark surround, the thumbnail's line.
    EXPECT_GT(img.pixelColor(12, 111).green(), 100); // the level area's green at the bottom left
    EXPECT_TRUE(bColourNear(img, 134, 110, QColor(26, 26, 26), 6));
    int nLine = 0;
    for (int y = 242; y < 278; ++y)
        for (int x = 12; x < 108; ++x)
            nLine += img.pixelColor(x, y).green() > 150;
    EXPECT_GT(nLine, 60);

    // The pop-ups: a crossover list with a hovered entry, a type row (bypassed) and an add-band row.
    vSetValue(cRef(7, 0, 3, 5, 0), PVT_ONOFF, 1);
    CXoverTypeButtonControl* xo =
        pcAdd(new CXoverTypeButtonControl(p, {100, 480, 130, 510}, cRef(7, 4, 3, 4, 8), nullptr, nullptr,
                                          0xFF009CBE, CXoverTypeButtonControl::STYLE_HIGH_PASS));
    xo->vSetAllow48dB(true);
    vecMouse(MOUSE_LEFT_DOWN, 115, 495);
    vecMouse(MOUSE_LEFT_UP, 115, 495);
    ASSERT_TRUE(xo->bIsPopupOpen());
    const CXPRect rHover = xo->vecGetItems()[8]->m_cRect;
    vecMouse(MOUSE_MOVE, rHover.left + 5, rHover.top + 5);
    m_pcPanel->m_pcCaptureControl = nullptr;
    CEQTypeButtonControl* ty = pcAdd(new CEQTypeButtonControl(p, {420, 480, 450, 510}, cRef(7, 0, 3, 4, 0),
                                                              nullptr, nullptr, 0xFF009CBE, 0));
    vecMouse(MOUSE_LEFT_DOWN, 435, 495);
    vecMouse(MOUSE_LEFT_UP, 435, 495);
    ASSERT_TRUE(ty->bIsPopupOpen());
    vecMouse(MOUSE_MOVE, ty->m_vItems[1]->m_cRect.left + 5, ty->m_vItems[1]->m_cRect.top + 5);
    m_pcPanel->m_pcCaptureControl = nullptr;
    img = cRender(760, 520, Qt::black);
    vSaveToGallery("toolkit_type_popups", img);
    // The bubble's dark fill inside the crossover list, the hovered entry in the button colour.
    EXPECT_TRUE(bColourNear(img, rHover.right - 3, rHover.top + 3, QColor(0, 156, 190), 8));
}

} // namespace

// Started from another folder (the source folder, whose gallery/ keeps pictures under version control)
// and not told where, a test puts its pictures beside its program in the build tree.
TEST_F(ControlsGalleryTest, PicturesGoBesideTheTestProgramWhereverItIsStartedFrom)
{
    const QByteArray strEnv = qgetenv("VANTOR_GALLERY_DIR");
    qunsetenv("VANTOR_GALLERY_DIR");
    const QString strBefore = QDir::currentPath();
    const QString strElsewhere = QDir::temp().filePath(QStringLiteral("vantor-gallery-cwd-%1").arg(getpid()));
    QDir().mkpath(strElsewhere);
    ASSERT_TRUE(QDir::setCurrent(strElsewhere));
    QImage cImage(4, 4, QImage::Format_ARGB32);
    cImage.fill(Qt::red);
    vSaveToGallery("gallery_place_probe", cImage);
    QDir::setCurrent(strBefore);
    if (!strEnv.isEmpty())
        qputenv("VANTOR_GALLERY_DIR", strEnv);

    EXPECT_FALSE(QFile::exists(strElsewhere + QStringLiteral("/gallery/gallery_place_probe.png")))
        << "a picture was written into the folder the test was started from";
    const QString strBeside =
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2) +
        QStringLiteral("/gallery/gallery_place_probe.png");
    EXPECT_TRUE(QFile::exists(strBeside)) << strBeside.toStdString();
    QFile::remove(strBeside);
    QDir(strElsewhere).removeRecursively();
}
