#pragma once
// Shared by the toolkit tests: a core with a small device whose parameters live in a table, a
// panel that records what reaches it, a control that records what reaches it, and the Qt drawing
// services for rendering.

#include "ui/QtGraphicsSuite.h"
#include "../QtTestSupport.h"
#include "core/Core.h"
#include "core/DSPDevice.h"
#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "platform/PanelHostView.h"
#include "platform/QtGraphics.h"
#include "platform/QtGraphicsContext.h"
#include "support/HeadlessPlatformServices.h"
#include "ui/toolkit/BaseControl.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "support/GalleryDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

inline bool operator<(const ParamRef& a, const ParamRef& b)
{
    return std::tie(a.ulDeviceId, a.ulChIdx, a.ulObj, a.ulMthd, a.ulExData1, a.ulExData2) <
           std::tie(b.ulDeviceId, b.ulChIdx, b.ulObj, b.ulMthd, b.ulExData1, b.ulExData2);
}

inline ParamRef cRef(int32_t dev, int32_t ch, int32_t obj, int32_t mthd, int32_t x1 = 0, int32_t x2 = 0)
{
    return ParamRef{dev, ch, obj, mthd, x1, x2};
}

// A device whose parameters are a table: what was executed is stored and recorded; references
// listed as disabled or hidden answer so.
class CTableDevice : public CDSPDevice
{
public:
    explicit CTableDevice(int32_t lId = 7, uint32_t ulFamily = 1)
        : CDSPDevice(nullptr, 201, lId, CXPString("Table"), nullptr), m_ulFamily(ulFamily)
    {
    }

    bool bValidateLoadedSettings(CXPString&) override { return true; }
    int32_t vDrawDeviceTile(IGraphicsContext*, const CXPRect&) override { return 0; }
    int32_t nDrawTileChannels(IGraphicsContext*, bool, const CXPRect&) override { return 0; }
    CXPRect cGetTileChannelRect(IGraphicsContext*, const CXPRect&) override { return CXPRect{}; }
    uint32_t ulGetLatestFirmwareVersion() override { return 0; }
    std::wstring strGetLatestFirmwarePath() override { return std::wstring(); }
    uint32_t ulGetDeviceFamily() override { return m_ulFamily; }

    CParamValue cGetParameter(const ParamRef& r) override
    {
        auto it = m_mapValues.find(r);
        if (it != m_mapValues.end())
            return it->second;
        CParamValue v(r);
        v.ulValueType = m_nDefaultKind;
        return v;
    }
    uint32_t ulExecuteCommand(const CParamValue& v, CExecuteFlags) override
    {
        m_vecExecuted.push_back(v);
        CParamValue cStored = v;
        if (m_fnAccept)
            m_fnAccept(cStored);
        m_mapValues[v.m_cParamRef] = cStored;
        return 0;
    }
    bool bIsParameterEnabled(const ParamRef& r) override { return !m_setDisabled.count(r); }
    bool bIsParameterHidden(const ParamRef& r) override { return m_setHidden.count(r) != 0; }
    bool bIsParameterLocked(const ParamRef& r) override { return m_setLocked.count(r) != 0; }
    bool bIsLevelOff(const ParamRef& r, int32_t lValue) const override
    {
        return m_fnLevelOff && m_fnLevelOff(r, lValue);
    }

    void vSet(const ParamRef& r, int32_t kind, uint32_t ulValue, const char* text = "")
    {
        CParamValue v(r);
        v.ulValueType = kind;
        v.ulValue = ulValue;
        v.strValue = CXPString(text);
        m_mapValues[r] = v;
    }

    uint32_t m_ulFamily;
    // Changes a value before it is stored (a device that accepts only part of a name).
    std::function<void(CParamValue&)> m_fnAccept;
    // The levels the device shows as "Off" (none when unset).
    std::function<bool(const ParamRef&, int32_t)> m_fnLevelOff;
    int32_t m_nDefaultKind = PVT_ONOFF;
    std::map<ParamRef, CParamValue> m_mapValues;
    std::vector<CParamValue> m_vecExecuted;
    std::set<ParamRef> m_setDisabled;
    std::set<ParamRef> m_setHidden;
    std::set<ParamRef> m_setLocked;
};

// A control that records what reaches it and draws a filled rectangle in its colour.
class CProbeControl : public CBaseControl
{
public:
    CProbeControl(CBaseControlPanel* p, const CXPRect& r, const ParamRef& ref = ParamRef{},
                  uint32_t colour = 0xFF0000FF)
        : CBaseControl(p, r, ref, 0), m_ulColour(colour)
    {
    }

    struct CMouse
    {
        int32_t nType;
        CXPPoint cPoint;
        int32_t nWheel;
    };

    void vDraw(IGraphicsContext& c, const CXPRect& rDirty) override
    {
        m_vecDrawn.push_back(rDirty);
        if (m_pvecDrawOrder)
            m_pvecDrawOrder->push_back(this);
        c.vSetFillColour(CXPColour(m_ulColour).cGetDeviceRGB());
        c.vFillRect(cGfxRect(m_cRect));
    }
    void vOnMouse(int32_t t, const CXPPoint& p, int32_t, std::vector<CXPRect>& dirty, int32_t w) override
    {
        m_vecMouse.push_back({t, p, w});
        if (m_bCaptureOnPress && t == MOUSE_LEFT_DOWN)
            m_pcPanel->m_pcCaptureControl = this;
        if (m_bCaptureOnPress && t == MOUSE_LEFT_UP)
            m_pcPanel->m_pcCaptureControl = nullptr;
        if (m_bDirtyOnMouse)
            dirty.push_back(m_cRect);
    }
    CXPRect cOnKey(int32_t k, int32_t) override
    {
        m_vecKeys.push_back(k);
        return m_cRect;
    }
    CXPRect cOnParamChanged(const CParamValue& v) override
    {
        m_vecChanged.push_back(v);
        return bIsVisible() ? cGetRect() : CXPRect{};
    }
    CXPRect cOnLoseFocus() override
    {
        ++m_nLostFocus;
        return CBaseControl::cOnLoseFocus();
    }
    void vBeginEdit() override { ++m_nBeginEdit; }

    uint32_t m_ulColour;
    bool m_bCaptureOnPress = false;
    bool m_bDirtyOnMouse = false;
    std::vector<CXPRect> m_vecDrawn;
    std::vector<CBaseControl*>* m_pvecDrawOrder = nullptr;
    std::vector<CMouse> m_vecMouse;
    std::vector<int32_t> m_vecKeys;
    std::vector<CParamValue> m_vecChanged;
    int m_nLostFocus = 0;
    int m_nBeginEdit = 0;
};

// A panel with a title, optionally drawing the panel background first, and taking ownership of
// the controls added to it.
class CTestPanel : public CBaseControlPanel
{
public:
    explicit CTestPanel(CCore* pCore = g_pCore) : CBaseControlPanel(pCore) {}
    ~CTestPanel() override { vDeleteControls(); }

    CXPString strGetTitle() override { return CXPString("Test Panel"); }
    void vPaint(IGraphicsContext& c, const CXPRect& r) override
    {
        if (m_bBackground)
            vDrawBackground(c, r);
        CBaseControlPanel::vPaint(c, r);
    }
    void vOnKey(int32_t k, int32_t m, std::vector<CXPRect>& dirty) override
    {
        m_vecKeys.push_back(k);
        CBaseControlPanel::vOnKey(k, m, dirty);
    }
    void vOnMouse(int32_t t, const CXPPoint& p, int32_t r, std::vector<CXPRect>& dirty, int32_t w) override
    {
        m_vecMouseTypes.push_back(t);
        m_vecWheel.push_back(w);
        CBaseControlPanel::vOnMouse(t, p, r, dirty, w);
        if (t == 1 && m_fnOnPress)
            m_fnOnPress();
    }
    // Recorded among the mouse types as 0.
    void vCancelMouse(std::vector<CXPRect>& dirty) override
    {
        m_vecMouseTypes.push_back(0);
        CBaseControlPanel::vCancelMouse(dirty);
    }
    // The hooks a family's panel answers for its own device (m_lOwnDevice, the family-8 device the
    // tests add), as the RZ8 panel does: view commands with a step of its own, the source kind that
    // resets its source index. Another device's references are not the panel's.
    bool bIsOwnUndoCommand(const ParamRef& r) override
    {
        return m_bOwnUndo && r.ulChIdx == -1 && r.ulDeviceId == m_lOwnDevice;
    }
    CUndoRedoObject* pcCreateUndoObject(const ParamRef& r) override
    {
        if (r.ulDeviceId < 0 || r.ulDeviceId == m_lOwnDevice)
            ++m_nOwnUndoSteps;
        return nullptr;
    }
    bool bGetDependentSelection(const ParamRef& r, ParamRef& cDependent) override
    {
        if (r.ulDeviceId != m_lOwnDevice || r.ulObj != 17 || r.ulMthd != 1 || !pcOwnDevice())
            return false;
        cDependent = ParamRef{r.ulDeviceId, r.ulChIdx, 17, 0, r.ulExData1, 0};
        return true;
    }
    uint32_t ulGetDependentCount(const ParamRef&, uint32_t ulKind) override
    {
        CDevice* d = pcOwnDevice();
        if (!d)
            return 0;
        switch (ulKind)
        {
        case 1:
            return d->ulGetNumAnalogueInputs();
        case 2:
            return d->ulGetNumAESInputs();
        case 3:
            return d->ulGetNumDanteInputs();
        case 4:
            return d->ulGetNumFailoverSources();
        case 5:
            return d->ulGetNumInputs();
        case 6:
            return d->ulGetNumOutputs();
        default:
            return 0;
        }
    }
    CDevice* pcOwnDevice() const { return m_pcCore ? m_pcCore->pcGetDevice(m_lOwnDevice) : nullptr; }

    template <class T> T* pcAdd(T* p, bool bTab = false)
    {
        m_vecControls.push_back(p);
        if (bTab)
            m_vecTabOrder.push_back(p);
        return p;
    }

    bool m_bBackground = false;
    bool m_bOwnUndo = false;
    int32_t m_lOwnDevice = 8;
    std::function<void()> m_fnOnPress; // run after a left press was handled
    int m_nOwnUndoSteps = 0;
    std::vector<int32_t> m_vecKeys;
    std::vector<int32_t> m_vecMouseTypes;
    std::vector<int32_t> m_vecWheel;
};

// Makes the application see the Shift key held (or released), as a key event would.
inline void vHoldShift(bool bHeld)
{
    static QWidget* s_pcTarget = new QWidget;
    if (bHeld)
        QTest::keyPress(s_pcTarget, Qt::Key_Shift, Qt::ShiftModifier);
    else
        QTest::keyRelease(s_pcTarget, Qt::Key_Shift, Qt::NoModifier);
}

// One undo step as a control recorded it.
struct CRecordedUndo
{
    CBaseControlPanel* pcOwner = nullptr;
    std::vector<CParamValue> vecValues;
};

// A core with one table device (id 7), the headless platform and the Qt drawing services; undo
// steps are recorded.
class ToolkitTest : public CQtGraphicsSuite
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CTableDevice(7);
        m_pcCore->m_vecDevices.push_back(m_pcDevice);
        m_fnPreviousRecorder = CBaseControl::fnSetUndoRecorder(
            [this](CBaseControlPanel* p, std::vector<CParamValue>&& v) {
                m_vecUndo.push_back({p, std::move(v)});
            });
    }
    void TearDown() override
    {
        CBaseControl::fnSetUndoRecorder(m_fnPreviousRecorder);
        // Queued end-of-editing work runs before the core goes.
        QCoreApplication::processEvents();
        m_pcCore.reset();
    }

    // Renders the panel's vPaint for the whole of a w x h area on the background colour.
    static QImage cRenderPanel(CBaseControlPanel& panel, int w, int h, QColor cBackground = Qt::white)
    {
        QImage cImage(w, h, QImage::Format_ARGB32_Premultiplied);
        cImage.fill(cBackground);
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        panel.vPaint(cContext, CXPRect{0, 0, w, h});
        return cImage;
    }

    static void vSaveToGallery(const char* pchName, const QImage& cImage)
    {
        const QDir cDir = cGalleryDir();
        cImage.save(cDir.filePath(QString::fromUtf8(pchName) + QStringLiteral(".png")));
    }

    static ::testing::AssertionResult bColourNear(const QImage& cImage, int x, int y, QColor cExpected,
                                                  int nTolerance = 6)
    {
        const QColor c = cImage.pixelColor(x, y);
        if (std::abs(c.red() - cExpected.red()) <= nTolerance &&
            std::abs(c.green() - cExpected.green()) <= nTolerance &&
            std::abs(c.blue() - cExpected.blue()) <= nTolerance)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is (" << c.red() << ", " << c.green() << ", " << c.blue()
               << "), expected (" << cExpected.red() << ", " << cExpected.green() << ", " << cExpected.blue()
               << ")";
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CTableDevice* m_pcDevice = nullptr; // owned by the core
    std::vector<CRecordedUndo> m_vecUndo;
    CBaseControl::UndoRecorder m_fnPreviousRecorder;
};
