#pragma once
// The measurement-program control of the panels: whether the system is connected to the measurement
// program (Smaart) and which edition and host it found, the Connect/Disconnect and Refresh buttons,
// the banding choice of the EQ graphs' traces, and the program's spectrum measurements, each with its
// trace colour, name, a display toggle (its live stream on or off) and a gain offset changed by
// dragging up or down from its box.
//
// The control keeps no measurement data: every draw and mouse event reads a copy of the list and the
// state from the core's measurement client, so a list that changes meanwhile on the client's thread
// is never read half-changed. Connecting and refreshing go through the core's requests (119, 120);
// the banding choice is a combo box on request 123.
//
// Main thread only.

#include "graphics/XPColour.h"
#include "measurement/SmaartMeasurement.h"
#include "ui/toolkit/ScrollableListControl.h"

#include <memory>
#include <string>
#include <vector>

class CComboBoxControl;
class CSmaartClient;

struct SmaartButtonState
{
    uint8_t bPressed = 0;
    uint8_t bHover = 0;
    CXPRect cRect{};
    void vSetRect(const CXPRect& r) { cRect = r; }
};

class CSmaartInterfaceControl : public CScrollableListControl
{
public:
    // The smallest mouse travel that spans the whole gain range, whatever the preference holds.
    static constexpr int32_t MIN_FADER_SIZE = 50;

    CSmaartInterfaceControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                            uint32_t ulStyle);
    ~CSmaartInterfaceControl() override;

    // ---- Overridden operations, in slot order
    void vDraw(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPRect cOnParamChanged(const CParamValue& cValue) override;
    CXPString strGetClassName() override;
    void vSetRect(const CXPRect& cRect) override;
    CXPRect cOnLoseFocus() override;
    void vDrawRow(IGraphicsContext& cContext, uint32_t ulRow) override;
    uint32_t ulGetRowCount() override;
    std::string strGetRowText(uint32_t ulRow) override;
    void vClampScroll() override;
    bool bNeedsScrollBar() override;
    CXPRect cGetRowRect(uint32_t ulRow) override;
    CXPRect cGetScrollUpRect() override;
    CXPRect cGetScrollDownRect() override;
    CXPRect cGetScrollBarRect() override;
    CXPRect cGetThumbRect() override;
    uint32_t ulGetContentHeight() override;

    // ---- Geometry (panel pixels)
    CXPRect cGetHeaderRect();
    CXPRect cGetListRect();
    CXPRect cGetConnectButtonRect();
    CXPRect cGetStatusRect();
    CXPRect cGetServerRect();
    CXPRect cGetRefreshButtonRect();
    CXPRect cGetBandingRect();
    CXPRect cGetColumnHeaderRect();
    CXPRect cGetMeasurementRowRect(uint32_t ulRow);
    CXPRect cGetGainBoxRect(uint32_t ulRow);
    CXPRect cGetDisplayToggleRect(uint32_t ulRow);
    // List area height less the column header.
    int32_t nGetVisibleHeight();

    // "-3.5 dB" for -350.
    static std::string strFormatGainOffset(int32_t nOffset);
    CComboBoxControl* pcGetBandingCombo() const { return m_pBandingCombo.get(); }

    // ---- Members
    CXPColour m_cTextColour{0xFFFFFFFF};
    CXPColour m_cFrameColour{0xFFFFFFFF};
    CXPColour m_cBackgroundColour{0xFF000000};
    CXPColour m_cAccentColour{0xFF009CBE};
    int32_t m_nDragRow = -1;
    int32_t m_nGainMax = 10000;
    int32_t m_nGainMin = -5000;
    int32_t m_nDragTop = 0;
    int32_t m_nDragBottom = 0;
    CXPPoint m_cPressPoint{};
    bool m_bMouseDown = false;
    std::unique_ptr<SmaartButtonState> m_pConnectButton;
    std::unique_ptr<SmaartButtonState> m_pRefreshButton;
    std::vector<SmaartButtonState*> m_vecButtons;
    SmaartButtonState* m_pHoverButton = nullptr;
    std::unique_ptr<CComboBoxControl> m_pBandingCombo;

private:
    CSmaartClient* pcClient() const;
    // The client's state and list as this event or draw sees them.
    void vTakeSnapshot();
    int32_t nScaled(int32_t n);
    void vDrawButton(IGraphicsContext& c, const SmaartButtonState& b, const char* pszText);
    void vDrawDisplayToggle(IGraphicsContext& c, const CXPRect& r, bool bShown);
    void vPress(const CXPPoint& p, std::vector<CXPRect>& vecDirty);
    void vMove(const CXPPoint& p, std::vector<CXPRect>& vecDirty);
    void vExecuteCoreRequest(int32_t nRequest, std::vector<CXPRect>& vecDirty);
    bool bInRows(const CXPPoint& p);

    bool m_bConnected = false;
    std::string m_strDescription;
    std::vector<CSmaartMeasurement> m_vecSnapshot;
};
