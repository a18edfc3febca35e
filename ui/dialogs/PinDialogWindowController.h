#pragma once
// The PIN prompt of the device families: opening a locked panel, unlocking, locking (with the
// front-panel-recall and restricted-control-panel options and a button that edits the family's
// locking options) and confirming the lock PIN. Its result packs the PIN and the two options:
//   PIN + 0x10000 (recall option shown and ticked) + 0x20000 (restricted option shown and ticked),
//   0xFFFFFFFF when cancelled or closed.
// The dialog does not judge the PIN; its openers do.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class CDevice;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class PinDialogWindowController : public QDialog
{
public:
    static constexpr uint32_t RESULT_CANCELLED = 0xFFFFFFFFu;
    static constexpr uint32_t RECALL_OPTION = 0x10000u;
    static constexpr uint32_t RESTRICTED_OPTION = 0x20000u;

    // strLabel: the prompt. pControlPanelFlags: the caller's locking-options word that the access
    // button edits (may be null when that button is hidden). pDevice: chooses the PIN field's
    // formatter (four digits with a device, six without) and the locking-options window.
    PinDialogWindowController(const std::string& strLabel, bool bShowFrontPanelRecallCheck,
                              bool bShowRestrictedCPCheckbox, bool bFrontPanelRecallChecked,
                              bool bRestrictedCPChecked, uint32_t* pControlPanelFlags, CDevice* pDevice,
                              QWidget* pParent = nullptr);
    ~PinDialogWindowController() override;

    // The locking-options window of a device family (CDevice::ulGetDeviceFamily): runs it over the
    // word and stores its result there. Families register theirs when their interface starts.
    using LockOptionsWindow = std::function<void(uint32_t& ulFlags, CDevice* pDevice)>;
    static void vRegisterLockOptionsWindow(uint32_t ulFamily, LockOptionsWindow fnWindow);

    QLineEdit* pinTextField() const { return m_pcPinField; }
    QLabel* labelTextField() const { return m_pcLabel; }
    QCheckBox* presetCheck() const { return m_pcPresetCheck; }
    QCheckBox* accessCheck() const { return m_pcAccessCheck; }
    QPushButton* editAccessButton() const { return m_pcEditAccess; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    void okPressed();
    void cancelPressed() { closeModal(RESULT_CANCELLED); }
    void editAccessPressed();
    void closeModal(uint32_t ulValue);
    uint32_t result() const { return m_ulResult; }

    void reject() override { closeModal(RESULT_CANCELLED); }

private:
    void windowDidLoad();

    std::string label;
    bool showFrontPanelRecallCheck;
    bool showRestrictedCPCheckbox;
    bool frontPanelRecallChecked;
    bool restrictedCPChecked;
    uint32_t* pControlPanelFlags;
    CDevice* pDevice;
    uint32_t m_ulResult = RESULT_CANCELLED;

    QLabel* m_pcLabel;
    QLineEdit* m_pcPinField;
    QCheckBox* m_pcPresetCheck;
    QCheckBox* m_pcAccessCheck;
    QPushButton* m_pcEditAccess;
    QPushButton* m_pcOK;
    QPushButton* m_pcCancel;
};

// The core's lock-code prompt of a wall-remote file: the PIN dialog without a device (six digits,
// no options) over the key window; the code, or -1 when cancelled or closed.
int32_t nRunLockCodeWindow(const std::string& strPrompt);
