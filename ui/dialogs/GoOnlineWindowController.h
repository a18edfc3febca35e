#pragma once
// The question asked before going online when the preferences say "ask": get the devices' settings
// into the system (0) or send the system's settings to the devices (1), optionally kept as the new
// default. It only collects the answer; bRunGoOnlineWindow hands it to the core. Closing the window
// counts as Cancel.

#include "foundation/PlatformServices.h"

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QWidget;

class GoOnlineWindowController : public QDialog
{
public:
    // The get radio carries this tag; the choice is always read from it.
    static constexpr int GET_RADIO_TAG = 20;

    explicit GoOnlineWindowController(QWidget* pParent = nullptr);
    ~GoOnlineWindowController() override;

    QRadioButton* getRadio() const { return m_pcGetRadio; }
    QRadioButton* sendRadio() const { return m_pcSendRadio; }
    QCheckBox* rememberCheckBox() const { return m_pcRemember; }
    QPushButton* goOnlineButton() const { return m_pcGoOnline; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    void changeOnlineChoice(QObject* pSender);
    void toggleRememberChoice(QObject* pSender);
    void goOnlinePressed() { closeModal(1); }
    void cancelPressed() { closeModal(0); }
    void windowWillClose() { closeModal(0); }
    void closeModal(uint32_t ulValue);

    uint32_t onlineChoice() const { return m_ulOnlineChoice; }
    void setOnlineChoice(uint32_t ul) { m_ulOnlineChoice = ul; }
    bool rememberChoice() const { return m_bRememberChoice; }
    void setRememberChoice(bool b) { m_bRememberChoice = b; }
    uint32_t result() const { return m_ulResult; }
    void setResult(uint32_t ul) { m_ulResult = ul; }

    // The window's control with the tag (the "tag" property), or null.
    QWidget* pcViewWithTag(int nTag) const;

    void reject() override { windowWillClose(); }

private:
    QRadioButton* m_pcGetRadio;
    QRadioButton* m_pcSendRadio;
    QCheckBox* m_pcRemember;
    QPushButton* m_pcGoOnline;
    QPushButton* m_pcCancel;
    uint32_t m_ulOnlineChoice = 0;
    bool m_bRememberChoice = false;
    uint32_t m_ulResult = 0;
};

// Runs the window as a sheet of the parent and returns the answer the core's go-online pass uses:
// iResult 1 with the mode and the remember flag after Go Online, iResult 0 otherwise.
CGoOnlineChoice cRunGoOnlineWindow(QWidget* pParent);
