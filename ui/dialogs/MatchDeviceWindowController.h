#pragma once
// Asks which offline device of the system file a device found on the network is: the first entry
// of the core's match list, offered against the offline devices of its model. Send Settings makes
// the chosen offline device that unit (its MAC and addresses) and connects it sending the file's
// settings; Create New Device adds the unit to the system as it is; Flash ID makes the unit
// identify itself and leaves the window open. Only the first entry is handled; the shell's
// one-second timer offers the next one later. A sheet whose unit has become a device of the system
// meanwhile, or has left the list (going offline), is withdrawn: it would add that unit twice.
//
// Main thread. The match list is shared with the comms thread: every read and the removal of its
// first entry take the core's match-list mutex, never held while a window or message shows.

#include <QDialog>

#include <vector>

class CCore;
class CDevice;
class QLabel;
class QListWidget;
class QPushButton;

class MatchDeviceWindowController : public QDialog
{
public:
    MatchDeviceWindowController(CCore* pCore, QWidget* pParent = nullptr);
    ~MatchDeviceWindowController() override;

    QLabel* deviceLabelTextField() const { return _deviceLabelTextField; }
    QListWidget* deviceList() const { return _deviceList; }
    QPushButton* sendSettingsButton() const { return m_pcSend; }
    QPushButton* createNewDeviceButton() const { return m_pcCreate; }
    QPushButton* flashIDButton() const { return m_pcFlash; }

    void windowDidLoad();
    void sendSettingsPressed();
    void createNewDevicePressed();
    void flashIDPressed();

    // The first entry of the match list (null when there is none), read under the mutex.
    CDevice* pcFirstEntry() const;
    // The offline devices of the first entry's model, in the core's order.
    std::vector<CDevice*> vecCandidates() const;

    // True when the core has a device waiting to be matched (the one-second timer's test).
    static bool bHasWaitingDevice(CCore* pCore);
    // Closes the sheet (rejected) when its unit is no longer the first entry of the match list, or
    // has become a device of the system meanwhile (that entry is dropped); true when it did. The
    // one-second timer asks it while the sheet is open, and every action first.
    bool bWithdrawIfTaken();

private:
    // Takes the first entry out of the list if it is still pDevice; true when it was.
    bool bRemoveFirstEntry(CDevice* pDevice);

    CCore* m_pcCore;
    // The unit the sheet asks about: the first entry when it was loaded.
    CDevice* m_pcEntry = nullptr;
    int64_t _selectedItem = 0;
    QLabel* _deviceLabelTextField;
    QListWidget* _deviceList;
    QPushButton* m_pcSend;
    QPushButton* m_pcCreate;
    QPushButton* m_pcFlash;
};
