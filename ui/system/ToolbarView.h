#pragma once
// The main window's toolbar strip: a row of image buttons, each issuing one core request (online,
// preferences, files, devices, racks, global mute, undo and redo, the side panels and the system
// view's tools), the maker's logo at half opacity, and a dark red background while global mute is
// on. Button states are not stored: each paint asks the core.
//
// Main thread only.

#include "ui/toolkit/BaseControlPanel.h"

#include <array>
#include <memory>
#include <vector>

class CButtonControl;
class CXPImage;

class CToolbarView : public CBaseControlPanel
{
public:
    // The buttons, numbered as the toolbar's table numbers them (1-based index into m_apcButtons).
    enum EButton
    {
        BTN_ONLINE = 1,
        BTN_PREFERENCES,
        BTN_OPEN,
        BTN_SAVE,
        BTN_ADD_DEVICE,
        BTN_DELETE_DEVICE,
        BTN_ADD_RACK,
        BTN_DELETE_RACK,
        BTN_GLOBAL_MUTE,
        BTN_UNDO,
        BTN_REDO,
        BTN_SYSMON,
        BTN_LINKING,
        BTN_SNAPSHOT,
        BTN_REMOTE_FILE,
        BTN_SYSTEM_VIEW,
        BTN_GRID,
        BTN_ZOOM_TO_FIT,
        BTN_ALIGN,
        BTN_COUNT = BTN_ALIGN
    };

    explicit CToolbarView(CCore* pCore);
    ~CToolbarView() override;

    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vResize(const CXPRect& cRect) override;
    bool bIsDragArea(const CXPPoint& cPoint) override;
    CXPString strGetTitle() override { return CXPString("Toolbar View"); }

    void vUpdateButtonStates();
    CButtonControl* pcButton(int nButton) const { return m_apcButtons[static_cast<size_t>(nButton - 1)]; }
    // Where the logo is drawn (right of the global-mute button).
    CXPRect cGetLogoRect() const;

    std::vector<std::unique_ptr<CXPImage>> m_vecImages;
    std::unique_ptr<CXPImage> m_pcLogo;
    std::array<CButtonControl*, BTN_COUNT> m_apcButtons{};

private:
    bool bSystemViewIsMain() const;
    CXPRect m_cBounds{};
};
