#pragma once
// The window in which the user chooses, output by output, which parameters a locked preset file
// locks, and enters its password. It works on the copies of a device's settings and memory record
// that its caller (a family's save command) made, through the family's ILockedPresetTarget; the
// device's own settings are never touched. A lock click applies to the selected output and every
// output linked with it; Cancel does not undo what was set in the copies (the caller drops them).

#include "devices/common/LockedPresetTarget.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

class LockedPresetWindowController : public QDialog
{
public:
    static constexpr uint32_t MAX_OUTPUTS = 8;
    static constexpr uint32_t MAX_PEQ_BANDS = 16;

    // The target is not owned and must outlive the window.
    explicit LockedPresetWindowController(ILockedPresetTarget& cTarget, QWidget* pParent = nullptr);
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
    void lockBandGainButtonPressed();
    void lockFIRButtonPressed();
    void selectEQAllButtonPressed();
    void selectEQNoneButtonPressed();
    void savePressed();
    void cancelPressed();
    void windowWillClose() { closeModal(0); }
    void closeModal(uint32_t ulCode);

    uint32_t result() const { return m_ulResult; }
    // Empty until Save succeeded.
    const std::wstring& strGetPassword() const { return m_strPassword; }
    uint32_t ulGetSelection() const { return m_ulCurrentChannelSelection; }

    // Outlets: output buttons carry tags 0-7, PEQ boxes 0-15 (the "tag" property).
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
    QCheckBox* lockBandGainButton() const { return m_pcLockBandGain; }
    QCheckBox* lockAllFIRFilters() const { return m_pcLockAllFIRFilters; }
    QPushButton* selectEQAllButton() const { return m_pcSelectAll; }
    QPushButton* selectEQNoneButton() const { return m_pcSelectNone; }
    QPushButton* saveButton() const { return m_pcSave; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    void reject() override { windowWillClose(); }

private:
    void initArrays();
    void updateChannelSelectionButtons();
    void updateCheckBoxes();
    uint32_t ulNumOutputs() const;
    uint32_t ulNumBands() const;
    // The outputs in the selected output's link mask (below the number of outputs).
    template <class Fn> void vForLinkedOutputs(Fn fn);
    // Sets or clears bits of the object's lock byte on every linked output.
    void vSetLockBits(ELockedObject eObject, uint32_t ulBand, uint8_t ucBits, bool bOn);
    // Whether the selected output's object has any of the bits set (false without the object).
    bool bLockBits(ELockedObject eObject, uint32_t ulBand, uint8_t ucBits);

    ILockedPresetTarget& m_cTarget;
    uint32_t m_ulCurrentChannelSelection = 0;
    uint32_t m_ulResult = 0;
    std::wstring m_strPassword;

    QLineEdit* m_pcPassword;
    std::array<QPushButton*, MAX_OUTPUTS> channelButtons{};
    std::array<QCheckBox*, MAX_PEQ_BANDS> peqButtons{};
    QCheckBox* m_pcLockGain;
    QCheckBox* m_pcLockMute;
    QCheckBox* m_pcLockPhase;
    QCheckBox* m_pcLockDelay;
    QCheckBox* m_pcLockLimiter;
    QCheckBox* m_pcLockHPF;
    QCheckBox* m_pcLockLPF;
    QCheckBox* m_pcLockBandGain;
    QCheckBox* m_pcLockAllFIRFilters;
    QPushButton* m_pcSelectAll;
    QPushButton* m_pcSelectNone;
    QPushButton* m_pcSave;
    QPushButton* m_pcCancel;
};
