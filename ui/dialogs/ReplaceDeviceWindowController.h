#pragma once
// The window that picks the device another one is to be replaced by: one entry per candidate
// (name and address). NewDeviceID is the chosen candidate's device id after Replace, -1 after
// Cancel or closing, 0 before either.

#include <QDialog>

#include <cstdint>
#include <vector>

class CDevice;
class QListWidget;
class QPushButton;

class ReplaceDeviceWindowController : public QDialog
{
public:
    explicit ReplaceDeviceWindowController(const std::vector<CDevice*>& vecDevices,
                                           QWidget* pParent = nullptr);
    ~ReplaceDeviceWindowController() override;

    QListWidget* deviceList() const { return m_pcList; }
    QPushButton* replaceButton() const { return m_pcReplace; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    int32_t NewDeviceID = 0;

    void reject() override;

private:
    QListWidget* m_pcList;
    QPushButton* m_pcReplace;
    QPushButton* m_pcCancel;
    std::vector<int32_t> m_alIds; // the device id of each entry
};
