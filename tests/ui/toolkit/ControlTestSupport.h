#pragma once
// Shared by the tests of the value controls (fader, knob, text box, combo box, meters): a panel on
// the table device's core, mouse and key helpers that go through the panel as the hosting view
// would, and value setters for every word.

#include "ToolkitTestSupport.h"

#include "graphics/RecordingContext.h"

#include <algorithm>

// The separate lines (subpaths) of one recorded stroke: a scale strokes all its ticks at once.
inline size_t nSubpaths(const CDrawCall& c)
{
    return static_cast<size_t>(std::count_if(c.vecPath.begin(), c.vecPath.end(),
                                             [](const auto& e) { return e.eType == EPathElement::MoveTo; }));
}

class ControlTest : public ToolkitTest
{
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        m_pcPanel = std::make_unique<CTestPanel>();
        m_pcPanel->vResize(CXPRect{0, 0, 400, 400});
    }
    void TearDown() override
    {
        QCoreApplication::processEvents();
        m_pcView.reset();
        m_pcPanel.reset();
        ToolkitTest::TearDown();
    }

    template <class T> T* pcAdd(T* p, bool bTab = false) { return m_pcPanel->pcAdd(p, bTab); }

    std::vector<CXPRect> vecMouse(int32_t nType, int32_t x, int32_t y, int32_t nWheel = 0)
    {
        std::vector<CXPRect> v;
        m_pcPanel->vOnMouse(nType, CXPPoint{x, y}, 0, v, nWheel);
        return v;
    }
    std::vector<CXPRect> vecKey(int32_t nKey)
    {
        std::vector<CXPRect> v;
        m_pcPanel->vOnKey(nKey, 0, v);
        return v;
    }

    void vSetLevel(const ParamRef& r, int32_t lValue)
    {
        CParamValue v(r);
        v.ulValueType = PVT_LEVEL;
        v.lValue = lValue;
        m_pcDevice->m_mapValues[r] = v;
    }
    void vSetValue(const ParamRef& r, int32_t nKind, uint32_t ulValue)
    {
        m_pcDevice->vSet(r, nKind, ulValue);
    }
    void vSetText(const ParamRef& r, const char* pchText) { m_pcDevice->vSet(r, PVT_TEXT, 0, pchText); }
    CParamValue cValue(const ParamRef& r) { return m_pcDevice->cGetParameter(r); }

    // What reached the device (the core passes on only values that differ from the device's own).
    const std::vector<CParamValue>& vecSent() const { return m_pcDevice->m_vecExecuted; }
    std::vector<int32_t> vecSentLevels() const
    {
        std::vector<int32_t> v;
        for (const CParamValue& c : m_pcDevice->m_vecExecuted)
            v.push_back(c.lValue);
        return v;
    }
    std::vector<uint32_t> vecSentWords() const
    {
        std::vector<uint32_t> v;
        for (const CParamValue& c : m_pcDevice->m_vecExecuted)
            v.push_back(c.ulValue);
        return v;
    }
    void vForget()
    {
        m_pcDevice->m_vecExecuted.clear();
        m_vecUndo.clear();
    }

    QImage cRender(int w = 400, int h = 400, QColor cBackground = Qt::white)
    {
        return cRenderPanel(*m_pcPanel, w, h, cBackground);
    }

    // The panel in a shown hosting view.
    void vHost(int w = 400, int h = 400)
    {
        m_pcView = std::make_unique<CPanelHostView>();
        m_pcView->resize(w, h);
        m_pcView->vSetPanel(m_pcPanel.get());
        m_pcView->show();
        QCoreApplication::processEvents();
    }

    static bool bContains(const std::vector<CXPRect>& v, const CXPRect& r)
    {
        return std::find(v.begin(), v.end(), r) != v.end();
    }

    std::unique_ptr<CTestPanel> m_pcPanel;
    std::unique_ptr<CPanelHostView> m_pcView;
};
