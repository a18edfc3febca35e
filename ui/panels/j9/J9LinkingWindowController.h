#pragma once
// The J9 linking window: two triangular matrices of check boxes, inputs A-D and outputs 1-4, where a
// tick at (row, column) links the two channels. The window edits a copy of the device's eight link
// masks (bytes 0-3 inputs A-D, 4-7 outputs 1-4; bit k of channel i's mask set when i is linked with
// k, its own bit always set, the masks of one group equal); only OK hands a changed copy to the
// device, which sends it and copies settings within the new groups.
//
// Check box (row i, column j), j >= i, counted from 0, stands at 4i - i(i-1)/2 + (j - i) in its
// side's array; its tag is 400 (inputs) or 300 (outputs) + 10 (i + 1) + (j + 1).

#include <QDialog>

#include <array>
#include <cstdint>
#include <vector>

class CJ9Device;
class QCheckBox;
class QLabel;
class QPushButton;

class J9LinkingWindowController : public QDialog
{
public:
    static constexpr int32_t SIDE = 4;
    static constexpr int32_t BOXES = 10;

    // initWithJ9Device: the device's current masks copied (the device may be null: all alone).
    explicit J9LinkingWindowController(CJ9Device* pcDevice, QWidget* pParent = nullptr);
    ~J9LinkingWindowController() override;

    void initArrays();
    // Every check box in line with the masks: ticked by bit, enabled on a group's lowest member's
    // row only, the input boxes of inputs the device lacks hidden.
    void updateLinks();
    // A box of either side was clicked: the two groups joined, or the column's channel taken out.
    void inputLinkChanged(QCheckBox* pcSender);
    void outputLinkChanged(QCheckBox* pcSender);
    void resetInputLinksPressed();
    void resetOutputLinksPressed();
    // Some mask differs from the device's.
    bool linkingChanged() const;
    void okPressed() { closeModal(1); }
    void cancelPressed() { closeModal(0); }
    void windowWillClose() { closeModal(0xFFFFFFFFu); }
    // The result stored; OK with changed masks gives them to the device. A window closed any
    // other way changes nothing on the device, like Cancel.
    void closeModal(uint32_t ulCode);
    void reject() override { windowWillClose(); }

    uint32_t result() const { return m_ulResult; }
    // The box at the array position of (row, column), or null when column < row.
    static int32_t nBoxIndex(int32_t nRow, int32_t nColumn);
    QCheckBox* pcInputBox(int32_t nRow, int32_t nColumn) const;
    QCheckBox* pcOutputBox(int32_t nRow, int32_t nColumn) const;
    QPushButton* pcResetInputsButton() const { return m_pcResetInputs; }
    QPushButton* pcResetOutputsButton() const { return m_pcResetOutputs; }

    // ---- Members
    CJ9Device* _J9device; // not owned
    std::array<uint8_t, 8> _ucLinking{};
    uint32_t m_ulResult = 0xFFFFFFFFu;
    std::vector<QCheckBox*> inputLinks;
    std::vector<QCheckBox*> outputLinks;
    QLabel* labelInputC = nullptr;
    QLabel* labelInputD = nullptr;
    QLabel* labelC = nullptr;
    QLabel* labelD = nullptr;

private:
    // The device's mask of a slot as the window edits it: the slot's own bit set, its side's four
    // channels only. Called under the device's comms mutex.
    uint8_t ucDeviceMask(size_t nSlot) const;
    void vLinkChanged(QCheckBox* pcSender, int32_t nTagBase, size_t nFirstByte);
    // nChannels: the side's channels on the unit; the boxes of a channel it lacks are hidden.
    void vUpdateSide(const std::vector<QCheckBox*>& vecBoxes, size_t nFirstByte, int32_t nChannels);
    QWidget* pcBuildMatrix(const char* pszTitle, bool bInputs);

    std::array<QCheckBox*, BOXES> m_apcInput{};
    std::array<QCheckBox*, BOXES> m_apcOutput{};
    QPushButton* m_pcResetInputs = nullptr;
    QPushButton* m_pcResetOutputs = nullptr;
};
