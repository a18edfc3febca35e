#pragma once
// The window of a system-wide preset store: it asks for the preset index (1-30) that every device
// of the system will store its current settings in. It opens showing 30; OK with a number outside
// 1-30 (or text that is no number, which reads as 0) says so and keeps the window open with the
// entered text. OK gives 1, Cancel and closing 0.

#include <QDialog>

#include <cstdint>

class QLineEdit;
class QPushButton;

class GlobalPresetWindowController : public QDialog
{
public:
    static constexpr uint32_t FIRST_PRESET = 1;
    static constexpr uint32_t LAST_PRESET = 30;

    explicit GlobalPresetWindowController(QWidget* pParent = nullptr);
    ~GlobalPresetWindowController() override;

    QLineEdit* presetIndexTextField() const { return m_pcIndex; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    void okayPressed();
    void cancelPressed() { closeModal(0); }
    void closeModal(uint32_t ulValue);
    void reject() override { closeModal(0); }

    // The accepted index (1-30) after OK.
    uint32_t presetIndex() const { return m_ulPresetIndex; }
    uint32_t result() const { return m_ulResult; }

private:
    void windowDidLoad();

    uint32_t m_ulPresetIndex = 0;
    uint32_t m_ulResult = 0;
    QLineEdit* m_pcIndex;
    QPushButton* m_pcOK;
    QPushButton* m_pcCancel;
};

// Runs the window as a sheet of pParent: the chosen index after OK, 0 after Cancel or closing.
int32_t nRunGlobalPresetWindow(QWidget* pParent);
