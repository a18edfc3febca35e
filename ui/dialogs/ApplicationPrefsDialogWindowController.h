#pragma once
// The preferences window. It edits a private copy of the preferences record: start-up and autosave,
// automatic update checks, how Q and delays are shown, text boxes as faders, which toolbar buttons
// show, the go-online default, the log and user-module folders, and the two network adapters. Nothing
// takes effect while it is open: Save ends it with result 1 and the caller takes cGetAppPrefs; Cancel
// or closing ends it with 0 and the copy is dropped. The network controls are locked while the
// system is online (adapters change only while no socket is open).

#include "foundation/AppPreferences.h"
#include "foundation/NetworkAdapterInfo.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class ApplicationPrefsDialogWindowController : public QDialog
{
public:
    // How many minutes each entry of the autosave pop-up stands for.
    static constexpr auto& AUTOSAVE_MINUTES = CAppPreferences::AUTOSAVE_MINUTES;
    static constexpr uint32_t MIN_TEXT_BOX_FADER_SIZE = CAppPreferences::MIN_TEXT_BOX_FADER_SIZE;
    static constexpr uint32_t MAX_TEXT_BOX_FADER_SIZE = CAppPreferences::MAX_TEXT_BOX_FADER_SIZE;

    // initWithAppPrefs: builds the window, takes the record and fills every control. fnIsOnline says
    // whether the system is online (read now and at each refresh; none: offline).
    explicit ApplicationPrefsDialogWindowController(const CAppPreferences& cPrefs,
                                                    std::function<bool()> fnIsOnline = {},
                                                    QWidget* pParent = nullptr);
    ~ApplicationPrefsDialogWindowController() override;

    CAppPreferences cGetAppPrefs() const { return m_cAppPrefs; }
    uint32_t result() const { return m_ulResult; }

    // Actions.
    void autosavePressed(QObject* pSender);
    void textFaderSizeChanged(QObject* pSender);
    void setErrorLogDirectory(QObject* pSender);
    void setUserLibraryDirectory(QObject* pSender);
    void primaryInterfaceDidChange(QObject* pSender);
    void secondaryInterfaceDidChange(QObject* pSender);
    void onRefreshButtonPressed(QObject* pSender);
    void savePressed(QObject* pSender);
    void cancelPressed(QObject*) { closeModal(0); }
    void windowWillClose(QObject*) { closeModal(0); }
    void closeModal(uint32_t ulValue);
    // These controls are read only when Save is pressed.
    void loadLastFilePressed(QObject*) {}
    void autosaveTimeChanged(QObject*) {}
    void checkForUpdatesPressed(QObject*) {}
    void QAsBandwidthPressed(QObject*) {}
    void delayUnitChanged(QObject*) {}
    void onlineParameterSyncChanged(QObject*) {}

    void reject() override { windowWillClose(this); }

    // The adapters offered: "Auto", "None", then one per IPv4 address of each Wi-Fi or Ethernet
    // interface that is up and running.
    static std::vector<CNetworkAdapterInfo> cEnumerateAdapters();
    // The pop-up title of an adapter: "name: description", or the name alone.
    static QString strAdapterTitle(const CNetworkAdapterInfo& cAdapter);

    bool bPrimaryInterfaceAvailable() const;
    bool bSecondaryInterfaceAvailable() const;
    const std::vector<CNetworkAdapterInfo>& vecAdapters() const { return m_cAdapters; }
    int32_t nSelectedPrimary() const { return m_nSelectedPrimary; }
    int32_t nSelectedSecondary() const { return m_nSelectedSecondary; }

    // Outlets.
    QCheckBox* loadLastFile() const { return m_pcLoadLastFile; }
    QCheckBox* autoSave() const { return m_pcAutoSave; }
    QComboBox* autoSaveTime() const { return m_pcAutoSaveTime; }
    QCheckBox* checkForUpdates() const { return m_pcCheckForUpdates; }
    QCheckBox* QAsBandwidth() const { return m_pcQAsBandwidth; }
    QCheckBox* textBoxAsFader() const { return m_pcTextBoxAsFader; }
    QCheckBox* showFIRConfig() const { return m_pcShowFIRConfig; }
    QCheckBox* showGlobalMute() const { return m_pcShowGlobalMute; }
    QCheckBox* showLinkingManager() const { return m_pcShowLinkingManager; }
    QCheckBox* showSnapshotManager() const { return m_pcShowSnapshotManager; }
    QLineEdit* textBoxFaderSize() const { return m_pcTextBoxFaderSize; }
    QRadioButton* delayMsRadio() const { return m_pcDelayMsRadio; }
    QRadioButton* delayMRadio() const { return m_pcDelayMRadio; }
    QRadioButton* delayFtRadio() const { return m_pcDelayFtRadio; }
    QRadioButton* getParameterRadio() const { return m_pcGetParameterRadio; }
    QRadioButton* sendParameterRadio() const { return m_pcSendParameterRadio; }
    QRadioButton* askParameterRadio() const { return m_pcAskParameterRadio; }
    QLabel* errorLogPath() const { return m_pcErrorLogPath; }
    QPushButton* setErrorLogDirectoryButton() const { return m_pcSetErrorLogDirectory; }
    QLabel* userLibraryPath() const { return m_pcUserLibraryPath; }
    QPushButton* setUserLibraryDirectoryButton() const { return m_pcSetUserLibraryDirectory; }
    QComboBox* primaryInterfaceCombo() const { return m_pcPrimaryInterfaceCombo; }
    QLabel* primaryIP() const { return m_pcPrimaryIP; }
    QLabel* primaryMAC() const { return m_pcPrimaryMAC; }
    QLabel* interfaceWarning1() const { return m_pcInterfaceWarning1; }
    QLabel* interfaceUnavailable1() const { return m_pcInterfaceUnavailable1; }
    QComboBox* secondaryInterfaceCombo() const { return m_pcSecondaryInterfaceCombo; }
    QLabel* secondaryIP() const { return m_pcSecondaryIP; }
    QLabel* secondaryMAC() const { return m_pcSecondaryMAC; }
    QLabel* interfaceWarning2() const { return m_pcInterfaceWarning2; }
    QLabel* interfaceUnavailable2() const { return m_pcInterfaceUnavailable2; }
    QPushButton* refreshButton() const { return m_pcRefreshButton; }
    QLabel* networkSettingsUnavailable() const { return m_pcNetworkSettingsUnavailable; }
    QPushButton* saveButton() const { return m_pcSave; }
    QPushButton* cancelButton() const { return m_pcCancel; }

private:
    void vBuildWindow();
    void windowDidLoad();
    void vMatchSavedAdapters();
    void vInitDialogControls();
    void vEnableNetworkControls(bool bEnabled);
    void vSelectPrimaryComboItem(const CNetworkAdapterInfo& cAdapter);
    void vSelectSecondaryComboItem(const CNetworkAdapterInfo& cAdapter);
    void vRepopulateCombos();
    void vValidateSelections();
    bool bIsOnline() const { return m_fnIsOnline && m_fnIsOnline(); }
    // Asks for a folder; stores it and shows it when it exists.
    void vChooseFolder(std::wstring& strField, QLabel* pcLabel);

    CAppPreferences m_cAppPrefs;
    std::vector<CNetworkAdapterInfo> m_cAdapters;
    int32_t m_nSelectedPrimary = -1;
    int32_t m_nSelectedSecondary = -1;
    uint32_t m_ulResult = 0;
    std::function<bool()> m_fnIsOnline;

    QCheckBox* m_pcLoadLastFile = nullptr;
    QCheckBox* m_pcAutoSave = nullptr;
    QComboBox* m_pcAutoSaveTime = nullptr;
    QCheckBox* m_pcCheckForUpdates = nullptr;
    QCheckBox* m_pcQAsBandwidth = nullptr;
    QCheckBox* m_pcTextBoxAsFader = nullptr;
    QCheckBox* m_pcShowFIRConfig = nullptr;
    QCheckBox* m_pcShowGlobalMute = nullptr;
    QCheckBox* m_pcShowLinkingManager = nullptr;
    QCheckBox* m_pcShowSnapshotManager = nullptr;
    QLineEdit* m_pcTextBoxFaderSize = nullptr;
    QRadioButton* m_pcDelayMsRadio = nullptr;
    QRadioButton* m_pcDelayMRadio = nullptr;
    QRadioButton* m_pcDelayFtRadio = nullptr;
    QRadioButton* m_pcGetParameterRadio = nullptr;
    QRadioButton* m_pcSendParameterRadio = nullptr;
    QRadioButton* m_pcAskParameterRadio = nullptr;
    QLabel* m_pcErrorLogPath = nullptr;
    QPushButton* m_pcSetErrorLogDirectory = nullptr;
    QLabel* m_pcUserLibraryPath = nullptr;
    QPushButton* m_pcSetUserLibraryDirectory = nullptr;
    QComboBox* m_pcPrimaryInterfaceCombo = nullptr;
    QLabel* m_pcPrimaryIP = nullptr;
    QLabel* m_pcPrimaryMAC = nullptr;
    QLabel* m_pcInterfaceWarning1 = nullptr;
    QLabel* m_pcInterfaceUnavailable1 = nullptr;
    QComboBox* m_pcSecondaryInterfaceCombo = nullptr;
    QLabel* m_pcSecondaryIP = nullptr;
    QLabel* m_pcSecondaryMAC = nullptr;
    QLabel* m_pcInterfaceWarning2 = nullptr;
    QLabel* m_pcInterfaceUnavailable2 = nullptr;
    QPushButton* m_pcRefreshButton = nullptr;
    QLabel* m_pcNetworkSettingsUnavailable = nullptr;
    QPushButton* m_pcSave = nullptr;
    QPushButton* m_pcCancel = nullptr;
};
