#pragma once
// The window in which the user chooses, output by output, which parameters a locked preset file
// locks, and enters its password. It works on copies of the device's current settings and memory
// record that its caller made; the device's own settings are never touched. A lock click applies
// to the selected output and every output linked with it. Only the K37 family's form is built.

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class CK37Device;
class CK37ProcObjSet;
struct K37DeviceMemoryInfo;
class QCheckBox;
class QLineEdit;
class QPushButton;

class LockedPresetWindowController : public QDialog
{
public:
    // initWithK37:withProcObjs:withMemInfo:
    LockedPresetWindowController(CK37Device* pDevice, CK37ProcObjSet* pProcObjs,
                                 K37DeviceMemoryInfo* pMemInfo, QWidget* pParent = nullptr);
    ~LockedPresetWindowController() override;

    // Actions.
    void channelButtonPressed(uint32_t ulOutput);
    void peqButtonPressed(uint32_t ulBand);
    void lockGainButtonPressed();
    void lockMuteButtonPressed();
    void lockPhaseButtonPressed();
    void lockDelayButtonPressed();
    void lockLimiterButtonPressed();
    void lockHPFButtonPressed();
    void lockLPFButtonPressed();
    void selectEQAllButtonPressed();
    void selectEQNoneButtonPressed();
    void savePressed();
    void cancelPressed();
    void closeModal(uint32_t ulCode);

    uint32_t result() const { return m_ulResult; }
    const std::wstring& strGetPassword() const { return m_strPassword; }
    uint32_t ulGetSelection() const { return m_ulCurrentChannelSelection; }

    QLineEdit* passwordTextField() const { return m_pcPassword; }
    QPushButton* channelButton(uint32_t i) const { return channelButtons[i]; }
    QCheckBox* peqButton(uint32_t b) const { return peqButtons[b]; }
    QCheckBox* lockGainButton() const { return m_pcLockGain; }
    QCheckBox* lockMuteButton() const { return m_pcLockMute; }
    QCheckBox* lockPhaseButton() const { return m_pcLockPhase; }
    QCheckBox* lockDelayButton() const { return m_pcLockDelay; }
    QCheckBox* lockLimiterButton() const { return m_pcLockLimiter; }
    QCheckBox* lockHPFButton() const { return m_pcLockHPF; }
    QCheckBox* lockLPFButton() const { return m_pcLockLPF; }
    QPushButton* saveButton() const { return m_pcSave; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    void reject() override { cancelPressed(); }

private:
    void updateChannelSelectionButtons();
    void updateCheckBoxes();
    uint32_t ulNumOutputs() const;
    // The link mask of the selected output (its byte in the memory record).
    uint8_t ucSelectedLinks() const;
    // Sets or clears the bits of the lock byte of every output linked with the selected one.
    template <class Fn> void vForLinkedOutputs(Fn fn);
    void vSetGainBit(uint8_t ucBit, bool bOn);

    CK37Device* m_pcK37Device;
    CK37ProcObjSet* m_pcK37ProcObjs;
    K37DeviceMemoryInfo* m_pcK37MemoryInfo;
    uint32_t m_ulCurrentChannelSelection = 0;
    uint32_t m_ulResult = 0;
    std::wstring m_strPassword;

    QLineEdit* m_pcPassword;
    std::array<QPushButton*, 8> channelButtons{};
    std::array<QCheckBox*, 16> peqButtons{};
    QCheckBox* m_pcLockGain;
    QCheckBox* m_pcLockMute;
    QCheckBox* m_pcLockPhase;
    QCheckBox* m_pcLockDelay;
    QCheckBox* m_pcLockLimiter;
    QCheckBox* m_pcLockHPF;
    QCheckBox* m_pcLockLPF;
    QPushButton* m_pcSelectAll;
    QPushButton* m_pcSelectNone;
    QPushButton* m_pcSave;
    QPushButton* m_pcCancel;
};
