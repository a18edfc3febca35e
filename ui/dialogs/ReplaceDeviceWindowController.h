#pragma once
// The window that picks the device another one is to be replaced by: one row per candidate, showing
// its name. Flash ID makes the selected unit identify itself and leaves the window open. The window
// keeps the candidates by device id and looks each up again in the core when it acts on one, so a
// candidate removed while the window is open is never touched: its row goes and Replace is refused.
// NewDeviceID is the chosen candidate's device id after Replace, -1 after Cancel or closing, 0
// before either. Main thread only.

#include <QDialog>

#include <cstdint>
#include <vector>

class CCore;
class CDevice;
class QListWidget;
class QPushButton;

class ReplaceDeviceWindowController : public QDialog
{
public:
    // initWithDevices: the candidates stay owned by the core.
    explicit ReplaceDeviceWindowController(const std::vector<CDevice*>& vecDevices,
                                           QWidget* pParent = nullptr);
    ~ReplaceDeviceWindowController() override;

    QListWidget* deviceList() const { return m_pcList; }
    QPushButton* replaceButton() const { return m_pcReplace; }
    QPushButton* flashIDButton() const { return m_pcFlashID; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    void replacePressed();
    void flashIDPressed();
    void cancelPressed();
    // Escape and the window's close button: Cancel.
    void reject() override { cancelPressed(); }
    int32_t NewDeviceID() const { return _NewDeviceID; }

    // The candidates' device ids, row by row.
    std::vector<int32_t> _DevicesAvailable;
    int32_t _NewDeviceID = 0;

private:
    // The candidate of the selected row, looked up again; a candidate that has gone loses its row.
    CDevice* pcSelectedCandidate();

    CCore* m_pcCore = nullptr;
    QListWidget* m_pcList;
    QPushButton* m_pcReplace;
    QPushButton* m_pcFlashID;
    QPushButton* m_pcCancel;
};
