#pragma once
// The engine's platform services over Qt: interface messages through the message pump, alerts as
// window-modal message boxes, XDG paths, and the shell's commands and dialogs through hooks the
// shell registers. Create it on the main thread after the QApplication and install it with
// pcSetPlatformServices.

#include "foundation/PlatformServices.h"
#include "platform/UIMessagePump.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// What the shell runs for the engine. Any hook left empty does nothing or answers "cancelled".
struct CShellHooks
{
    std::function<void()> fnFileOpen;
    std::function<void()> fnFileSave;
    std::function<void()> fnDeviceMenu;
    std::function<void()> fnPreferences;
    std::function<void()> fnColourDialog;
    std::function<void()> fnSetMainWindowPanel;
    std::function<CGoOnlineChoice()> fnGoOnlineDialog;
    std::function<int32_t()> fnGlobalPresetDialog;
    std::function<int32_t(const std::string& title)> fnLockCodeDialog;
    // The window that alerts and sheets are shown over when no window is active.
    std::function<QWidget*()> fnMainWindow;
};

class CQtPlatformServices : public IPlatformServices
{
public:
    CQtPlatformServices();
    ~CQtPlatformServices() override;

    CUIMessagePump& cGetMessagePump() { return *m_pcPump; }
    void vSetShellHooks(CShellHooks hooks);

    // The folder that "Firmware" and "ModuleLibraries" are read from: $VANTOR_RESOURCES_DIR, else
    // "resources" next to the executable, else "../share/vantor/resources" from it (installed), else
    // the source tree's "resources"; empty when none exists.
    static QString strFindResourceFolder();
    // The application data folder: <XDG data home>/Vantor (~/.local/share/Vantor).
    static QString strDataFolder();

    // IPlatformServices
    void vSendUIMessage(uint32_t id, uint64_t data1, uint64_t data2) override;
    void vPostUIMessage(uint32_t id, uint64_t data1, uint64_t data2) override;
    int32_t nShowAlert(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override;
    CGoOnlineChoice cRunGoOnlineDialog() override;
    int32_t nRunGlobalPresetDialog() override;
    std::wstring strChooseFolder() override;
    void vSetCursor(uint32_t index) override;
    int32_t nRunLockCodeDialog(const std::string& title) override;
    // A QMenu at the mouse; the chosen entry's tag, or -1.
    int32_t nRunPopUpMenu(const std::string& title, const std::vector<CPopUpMenuItem>& items) override;
    // Qt's open-file dialog filtered to the extensions; empty when cancelled.
    std::wstring strChooseFileToOpen(const std::vector<std::string>& extensions) override;
    // Qt's own save panel (not the desktop's), window-modal over the key window, that keeps the
    // extension: a name typed without it, or with another, gets it appended.
    std::wstring strChooseFileToSave(const std::string& extension) override;
    void vRequestFileOpen() override;
    void vRequestFileSave() override;
    void vShowDeviceMenu() override;
    void vShowPreferencesDialog() override;
    void vShowColourDialog() override;
    void vSetMainWindowPanel() override;
    std::wstring strGetAppDataFolder() override;
    std::wstring strGetTempFolder() override;
    std::wstring strGetResourceFolder() override;
    std::string strGetProgramVersion() override;

private:
    QWidget* pcAlertParent() const;
    bool bOnMainThread() const;

    std::unique_ptr<CUIMessagePump> m_pcPump;
    CShellHooks m_cHooks;
};
