#pragma once
// Shared by the tests of the RZ8 family's own controls: a core with one RZ8 device of a chosen
// model (its frames dropped, the values it is given recorded), a fake of the device's panel state,
// a plain panel hosting the control under test, synthetic mouse input, undo steps as recorded, the
// recording context and PNG renderings for the gallery.

#include "ui/QtGraphicsSuite.h"
#include "../../QtTestSupport.h"
#include "core/Core.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Panel.h"
#include "graphics/GraphicsContext.h"
#include "graphics/RecordingContext.h"
#include "platform/InPlaceTextField.h"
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

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace rz8widgets
{

// The selections the device's parameters read from its panel.
class CWidgetFakePanel : public IRZ8Panel
{
public:
    CBaseControlPanel* pcGetBasePanel() override { return nullptr; }
    bool bIsShown() const override { return false; }
    void vSetView(int32_t nView) override { m_nView = nView; }
    int32_t nGetView() const override { return m_nView; }
    void vSelectChannel(uint32_t ulChannel) override { m_nEdited = int32_t(ulChannel); }
    uint32_t ulGetSelectedChannel() const override { return uint32_t(m_nEdited); }
    int32_t nGetEditedChannel() const override { return m_nEdited; }
    int32_t nGetView65SubPage() const override { return m_nView65SubPage; }
    int32_t nGetPresetPage() const override { return m_nPresetPage; }
    void vSetSubPageIndex(int32_t nIndex) override { m_nView65SubPage = nIndex; }
    int32_t nGetFailoverPage() const override { return m_nView65SubPage; }

    int32_t m_nView = 4;
    int32_t m_nEdited = -1;
    int32_t m_nView65SubPage = 0;
    int32_t m_nPresetPage = 0;
};

// An RZ8 device whose frames go nowhere and whose executed values are kept.
class CWidgetRZ8Device : public CRZ8Device
{
public:
    using CRZ8Device::CRZ8Device;
    void vAddCommsMessage(CCommsMessage* pMessage) override { delete pMessage; }
    uint32_t ulExecuteCommand(const CParamValue& cValue, CExecuteFlags cFlags) override
    {
        m_vecExecuted.push_back(cValue);
        return CRZ8Device::ulExecuteCommand(cValue, cFlags);
    }
    bool bIsParameterEnabled(const ParamRef& cRef) override
    {
        return !m_bRefuseEdits && CRZ8Device::bIsParameterEnabled(cRef);
    }
    std::vector<CParamValue> m_vecExecuted;
    bool m_bRefuseEdits = false;
};

// A panel that owns the controls added to it and answers a scale.
class CWidgetPanel : public CBaseControlPanel
{
public:
    explicit CWidgetPanel(CCore* pCore) : CBaseControlPanel(pCore) {}
    ~CWidgetPanel() override { vDeleteControls(); }
    CXPString strGetTitle() override { return CXPString("RZ8 widgets"); }
    float fGetScale() override { return m_fScale; }
    CUndoRedoObject* pcCreateUndoObject(const ParamRef& cRef) override
    {
        m_vecOwnUndo.push_back(cRef);
        return nullptr;
    }
    template <class T> T* pcAdd(T* p)
    {
        m_vecControls.push_back(p);
        return p;
    }
    float m_fScale = 1.0f;
    std::vector<ParamRef> m_vecOwnUndo;
};

struct CWidgetUndo
{
    CBaseControlPanel* pcOwner = nullptr;
    std::vector<CParamValue> vecValues;
};

// The bounds of a recorded path (rounded rectangles record their corners as arc points).
inline CXPRect cPathBounds(const CDrawCall& c)
{
    double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
    for (const CPathElement& e : c.vecPath)
    {
        std::vector<double> v = e.vecArgs;
        if (e.eType == EPathElement::ArcToPoint)
            v.resize(4);
        if (e.eType == EPathElement::Rect && v.size() >= 4)
            v = {v[0], v[1], v[0] + v[2], v[1] + v[3]};
        if (e.eType != EPathElement::MoveTo && e.eType != EPathElement::LineTo &&
            e.eType != EPathElement::ArcToPoint && e.eType != EPathElement::Rect)
            continue;
        for (size_t i = 0; i + 1 < v.size(); i += 2)
        {
            l = std::min(l, v[i]);
            r = std::max(r, v[i]);
            t = std::min(t, v[i + 1]);
            b = std::max(b, v[i + 1]);
        }
    }
    return CXPRect{int32_t(l), int32_t(t), int32_t(r), int32_t(b)};
}

inline CXPRect cInset(const CXPRect& r, int32_t n)
{
    return CXPRect{r.left + n, r.top + n, r.right - n, r.bottom - n};
}

inline uint32_t ulColourWord(const CGfxColour& c)
{
    const auto byte = [](double d) { return uint32_t(std::clamp(d, 0.0, 1.0) * 255.0 + 0.5); };
    return (byte(c.dAlpha) << 24) | (byte(c.dRed) << 16) | (byte(c.dGreen) << 8) | byte(c.dBlue);
}

// One recorded stroke or fill: its bounds and colour word.
struct CShape
{
    CXPRect r;
    uint32_t ulColour;
    bool operator==(const CShape& o) const { return r == o.r && ulColour == o.ulColour; }
};

inline std::vector<CShape> vecShapes(const CRecordingContext& c, EDrawOp eOp)
{
    std::vector<CShape> v;
    for (const CDrawCall& d : c.vecGetCalls(eOp))
        v.push_back(
            {cPathBounds(d), ulColourWord(eOp == EDrawOp::StrokePath ? d.cState.cStroke : d.cState.cFill)});
    return v;
}

inline bool bHasShape(const std::vector<CShape>& v, const CXPRect& r, uint32_t ulColour)
{
    return std::find(v.begin(), v.end(), CShape{r, ulColour}) != v.end();
}

// A check mark of the colour drawn inside the box: a stroked line of three points within it.
inline bool bHasTickMark(const CRecordingContext& c, const CXPRect& rBox, uint32_t ulColour)
{
    for (const CDrawCall& d : c.vecGetCalls(EDrawOp::StrokePath))
    {
        const CXPRect r = cPathBounds(d);
        if (d.vecPath.size() == 3 && d.vecPath[0].eType == EPathElement::MoveTo &&
            ulColourWord(d.cState.cStroke) == ulColour && r.left > rBox.left && r.right < rBox.right &&
            r.top > rBox.top && r.bottom < rBox.bottom)
            return true;
    }
    return false;
}

class RZ8WidgetTest : public CQtGraphicsSuite
{
protected:
    virtual int32_t lModel() const { return RZ8_MODEL_GF73; }

    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CWidgetRZ8Device(m_pcCore.get(), lModel(), 31, CXPString("GF"), s_aucMAC);
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
        m_pcCore->m_bOnline = true;
        m_pcFakePanel = new CWidgetFakePanel;
        m_pcDevice->m_pControlPanel.reset(m_pcFakePanel);
        m_pcPanel = std::make_unique<CWidgetPanel>(m_pcCore.get());
        m_pcPanel->vResize(CXPRect{0, 0, 800, 600});
        m_fnPreviousRecorder = CBaseControl::fnSetUndoRecorder(
            [this](CBaseControlPanel* p, std::vector<CParamValue>&& v) {
                m_vecUndo.push_back({p, std::move(v)});
            });
    }
    void TearDown() override
    {
        vSettle();
        m_pcView.reset();
        CBaseControl::fnSetUndoRecorder(m_fnPreviousRecorder);
        vSettle();
        m_pcPanel.reset();
        m_pcCore->m_bOnline = false;
        m_pcCore.reset();
    }

    // The panel shown in a hosting view (in-place editors need one).
    void vHost(int w = 800, int h = 600)
    {
        m_pcView = std::make_unique<CPanelHostView>();
        m_pcView->resize(w, h);
        m_pcView->vSetPanel(m_pcPanel.get());
        m_pcView->show();
        QCoreApplication::processEvents();
    }
    CInPlaceTextField* pcField() const
    {
        return m_pcView ? m_pcView->findChild<CInPlaceTextField*>() : nullptr;
    }
    // Lets queued ends of editing run and removed fields go.
    static void vSettle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Preset p (0-63) stored under the name, with its store and recall flags.
    void vStorePreset(uint32_t p, const char* pchName, uint32_t ulStore, uint32_t ulRecall)
    {
        dev().m_ucPresetInUse[p] = 1;
        auto& r = dev().m_sPresetInfo[p];
        r.szName.fill(0);
        std::copy_n(pchName, std::min<size_t>(std::strlen(pchName), r.szName.size() - 1), r.szName.begin());
        r.ulStoreFlags = ulStore;
        r.ulRecallFlags = ulRecall;
    }
    // The values that reached the device with the method.
    std::vector<CParamValue> vecExecuted(int32_t nMethod) const
    {
        std::vector<CParamValue> v;
        for (const CParamValue& c : m_pcDevice->m_vecExecuted)
            if (c.m_cParamRef.ulMthd == nMethod)
                v.push_back(c);
        return v;
    }

    CWidgetRZ8Device& dev() { return *m_pcDevice; }
    int32_t id() const { return 31; }
    ParamRef ref(int32_t ch, int32_t obj, int32_t m, int32_t x1 = 0, int32_t x2 = 0) const
    {
        return ParamRef{31, ch, obj, m, x1, x2};
    }
    uint32_t ulValue(const ParamRef& r) { return m_pcCore->cGetParameter(r).ulValue; }
    void vSet(const ParamRef& r, int32_t nKind, uint32_t ulValue)
    {
        CParamValue v(r);
        v.ulValueType = nKind;
        v.ulValue = ulValue;
        m_pcCore->ulExecuteCommand(v, nullptr, nullptr, CExecuteFlags{});
    }

    std::vector<CXPRect> vecMouse(int32_t nType, int32_t x, int32_t y)
    {
        std::vector<CXPRect> v;
        m_pcPanel->vOnMouse(nType, CXPPoint{x, y}, 0, v, 0);
        return v;
    }
    void vClick(int32_t x, int32_t y)
    {
        vecMouse(MOUSE_LEFT_DOWN, x, y);
        vecMouse(MOUSE_LEFT_UP, x, y);
    }
    void vForget()
    {
        m_pcDevice->m_vecExecuted.clear();
        m_vecUndo.clear();
    }

    // The control's drawing alone into a recording context.
    std::unique_ptr<CRecordingContext> pcRecord(CBaseControl& c)
    {
        auto p = std::make_unique<CRecordingContext>();
        c.vDraw(*p, c.cGetControlRect());
        return p;
    }

    QImage cRender(int w, int h)
    {
        QImage cImage(w, h, QImage::Format_ARGB32_Premultiplied);
        cImage.fill(QColor(40, 44, 52));
        QPainter cPainter(&cImage);
        CQtGraphicsContext cContext(&cPainter);
        m_pcPanel->vPaint(cContext, CXPRect{0, 0, w, h});
        return cImage;
    }
    static void vSaveToGallery(const char* pchName, const QImage& cImage)
    {
        const QDir cDir = cGalleryDir();
        cImage.save(cDir.filePath(QString::fromUtf8(pchName) + QStringLiteral(".png")));
    }

    static inline const uint8_t s_aucMAC[6] = {0x00, 0x1C, 0x7A, 0x10, 0x20, 0x30};
    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CWidgetRZ8Device* m_pcDevice = nullptr;    // owned by the core
    CWidgetFakePanel* m_pcFakePanel = nullptr; // owned by the device
    std::unique_ptr<CWidgetPanel> m_pcPanel;
    std::unique_ptr<CPanelHostView> m_pcView;
    std::vector<CWidgetUndo> m_vecUndo;
    CBaseControl::UndoRecorder m_fnPreviousRecorder;
};

} // namespace rz8widgets
