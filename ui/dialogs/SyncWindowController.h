#pragma once
// The question asked when a device's copy of a link or group is out of step with the system: a
// warning and the link's or group's name, answered OK (1) or Cancel (0; also closing the window).
// The engine may withdraw it (3) once the same link or group has been settled meanwhile.
//
// Run with ulRunSyncWindow, which keeps the one open question reachable for vWithdrawSyncWindow.

#include "foundation/GUID.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class QLabel;
class QPushButton;

class SyncWindowController : public QDialog
{
public:
    SyncWindowController(std::string strWarning, std::string strName, uint32_t ulOptions, const CGUID& cGuid,
                         QWidget* pParent = nullptr);
    ~SyncWindowController() override;

    // Puts the two texts into their fields.
    void windowDidLoad();

    void okPressed();
    void cancelPressed();
    void windowWillClose();
    // Stores the value as the result and ends the sheet's modal loop. Any thread: from another
    // thread the ending is carried out on the main thread.
    void closeModal(uint32_t ulValue);

    uint32_t result() const { return _result.load(); }
    void setResult(uint32_t ul) { _result.store(ul); }
    CGUID cLinkGroupGuid() const;
    void setCLinkGroupGuid(const CGUID& cGuid);
    uint32_t options() const { return _ulOptions; }

    QLabel* SyncWarning() const { return _SyncWarning; }
    QLabel* SyncName() const { return _SyncName; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    void reject() override { windowWillClose(); }

private:
    std::string _strWarning;
    std::string _strName;
    uint32_t _ulOptions = 0;
    std::atomic<uint32_t> _result{0};
    QLabel* _SyncWarning = nullptr;
    QLabel* _SyncName = nullptr;
    // Read by a withdrawal from any thread while the dialog runs.
    mutable std::mutex m_cGuidMutex;
    CGUID _cLinkGroupGuid;
    QPushButton* m_pcOK = nullptr;
    QPushButton* m_pcCancel = nullptr;
};

// Runs the question as a sheet of the parent (free-standing without one) and returns its result:
// 1 OK, 0 Cancel or closed, 3 withdrawn. Main thread.
uint32_t ulRunSyncWindow(QWidget* pParent, const std::string& strWarning, const std::string& strName,
                         uint32_t ulOptions, const CGUID& cGuid);
// Ends the open question with 3 when it is about the link or group with this identifier (all 16
// bytes equal); otherwise, or with none open, nothing happens. Any thread.
void vWithdrawSyncWindow(const CGUID& cGuid);
