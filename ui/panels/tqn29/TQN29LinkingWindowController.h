#pragma once
// The TQN29 linking window: one triangular matrix of 136 check boxes over the sixteen outputs, where a
// tick at (row, column) links the two outputs. The window edits a copy of the device's sixteen output
// link masks (bit k of output i's mask set when i is linked with k); only OK hands a changed copy to
// the device (CTQN29Device::vSetLinking), which sends it and makes each new group uniform. A window
// closed any other way changes nothing on the device, like Cancel.
//
// Box (row r, column c), 1 <= r <= c <= 16, is outlet "linkCheck<r>_<c>" with the tag
// 30000 + 100 r + c, at 16 (r - 1) - (r - 1)(r - 2)/2 + (c - r) of outputLinks.

#include <QDialog>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CTQN29Device;
class QCheckBox;
class QPushButton;

class TQN29LinkingWindowController : public QDialog
{
public:
    static constexpr int32_t OUTPUTS = 16;
    static constexpr int32_t BOXES = OUTPUTS * (OUTPUTS + 1) / 2;
    static constexpr int32_t TAG_BASE = 30000;

    // initWithTQN29Device: the device's current masks copied (a null device: every output alone).
    explicit TQN29LinkingWindowController(CTQN29Device* pcDevice, QWidget* pParent = nullptr);
    ~TQN29LinkingWindowController() override;

    void initArrays();
    // Every box in line with the masks: ticked by bit, enabled on a group's lowest member's row only.
    void updateLinks();
    // A box was clicked: the two groups joined, or the column's output taken out of its group.
    void outputLinkChanged(QCheckBox* pcSender);
    void resetOutputLinksPressed();
    // Some mask differs from the device's.
    bool linkingChanged() const;
    void okPressed() { closeModal(1); }
    void cancelPressed() { closeModal(0); }
    void windowWillClose() { closeModal(0xFFFFFFFFu); }
    // The result stored; OK with changed masks gives them to the device.
    void closeModal(uint32_t ulCode);
    void reject() override { windowWillClose(); }

    uint32_t result() const { return _result; }
    // Box (row, column) counted from 1, or null outside the triangle.
    QCheckBox* pcBox(int32_t nRow, int32_t nColumn) const;
    QPushButton* pcResetButton() const { return m_pcReset; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    // ---- Members
    CTQN29Device* _TQN29device; // not owned
    std::array<uint32_t, OUTPUTS> _ucLinking{};
    uint32_t _result = 0xFFFFFFFFu;
    std::vector<QCheckBox*> outputLinks;

private:
    // The device's mask of an output as the window edits it: its own bit set, the sixteen outputs
    // only. Called under the device's comms mutex.
    uint32_t ulDeviceMask(size_t ulOutput) const;

    std::array<QCheckBox*, BOXES> m_apcBoxes{};
    QPushButton* m_pcReset = nullptr;
    QPushButton* m_pcOK = nullptr;
    QPushButton* m_pcCancel = nullptr;
};
