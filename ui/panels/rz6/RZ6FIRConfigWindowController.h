#pragma once
// The window in which the user sets up the FIR filters of an RZ6 device's outputs: the FIR mode (not
// used, or 8, 4 or 2 filtered outputs with their taps), which outputs are filtered, one coefficient
// text file per output and the delay compensation. It works on a copy of the device's current FIR
// settings; only OK hands the whole configuration to the device, which sends it and takes it as its
// current settings. Enabling, disabling and loading act on an output and every output linked with
// it. The window's state is always shown again from the working members (updateCheckBoxes), so a
// refused click puts its box back.
//
// The actions find their output from the sender's "tag" property: mode boxes 0-3 (the mode), enable
// boxes 10-17 and load buttons 20-27 (10 or 20 + output index). result: 1 OK, 0 Cancel, 0xFFFFFFFF
// closed.

#include "devices/rz6/RZ6Constants.h"
#include "foundation/XPString.h"
#include "ui/panels/common/OptionsWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <cstdint>
#include <vector>

class CRZ6Device;
class QCloseEvent;

class RZ6FIRConfigWindowController : public COptionsWindow
{
public:
    // initWithRZ6Device: the working members copied from the device's current settings.
    explicit RZ6FIRConfigWindowController(CRZ6Device* pDevice, QWidget* pParent = nullptr);
    ~RZ6FIRConfigWindowController() override;

    uint32_t result() const { return _result; }

    // ---- Actions (sender: the control clicked)
    void FIRModeChanged(QObject* pSender);
    void coeffEnabledChange(QObject* pSender);
    void loadButtonPressed(QObject* pSender);
    void delayCompChanged(QObject* pSender);
    void okPressed() override;
    void cancelPressed() override;
    void windowWillClose();
    void closeModal(uint32_t ulCode);

    // ---- Operations
    void updateCheckBoxes();
    uint32_t getNumEnabledChannels() const;
    uint32_t getNumLoadedChannels() const;
    // Set bits of the output's link mask (bit j: output j), its own bit always counted.
    uint32_t getNumLinkedChannels(uint32_t ulOutput) const;
    uint32_t getMaxNumTaps() const;
    void clearFIRData();
    // Asks for a coefficient file for the output and loads it into the output and its linked outputs.
    void loadChannel(int32_t nOutput);

    // ---- Outlets
    QCheckBox* delayCompCheck() const { return m_pcDelayComp; }
    QCheckBox* firModeNUCheck() const { return m_apcMode[0]; }
    QCheckBox* firMode8CHCheck() const { return m_apcMode[1]; }
    QCheckBox* firMode4CHCheck() const { return m_apcMode[2]; }
    QCheckBox* firMode2CHCheck() const { return m_apcMode[3]; }
    // Not used, 2, 4, 8 channels.
    const std::vector<QPointer<QCheckBox>>& firModeChecks() const { return m_vecModeChecks; }
    const std::vector<QPointer<QCheckBox>>& coeffEnableChecks() const { return m_vecEnableChecks; }
    const std::vector<QPointer<QCheckBox>>& coeffLoadedChecks() const { return m_vecLoadedChecks; }
    const std::vector<QPointer<QPushButton>>& coeffLoadButtons() const { return m_vecLoadButtons; }
    const std::vector<QPointer<QLabel>>& channelNameTexts() const { return m_vecChannelNames; }
    const std::vector<QPointer<QLabel>>& fileNameTexts() const { return m_vecFileNames; }

    // ---- Working members
    CRZ6Device* RZ6device;
    uint8_t ucFIRMode = 0;
    uint8_t ucFIRUsedChannels = 0;   // bit i: output i filtered
    uint8_t ucFIRLoadedChannels = 0; // bit i: output i has coefficients loaded here
    uint32_t ulFIRConfigFlags = 0;   // bit 0: delay compensation on
    std::vector<int32_t> lFIRData;   // 8 x 1024, output-major, fixed point
    std::array<uint16_t, RZ6_NUM_OUTPUTS> sFIRDelayCompensation{};
    std::array<CXPString, RZ6_NUM_OUTPUTS> strFilename;

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void windowDidLoad();
    void initArrays();
    // The output's link mask, its own bit always included.
    uint8_t ucLinkMask(uint32_t ulOutput) const;
    static int32_t nTagOf(QObject* pSender);

    uint32_t _result = 0;
    QPointer<QCheckBox> m_pcDelayComp;
    std::array<QPointer<QCheckBox>, 4> m_apcMode; // by mode
    std::array<QPointer<QCheckBox>, RZ6_NUM_OUTPUTS> m_apcEnable;
    std::array<QPointer<QCheckBox>, RZ6_NUM_OUTPUTS> m_apcLoaded;
    std::array<QPointer<QPushButton>, RZ6_NUM_OUTPUTS> m_apcLoad;
    std::array<QPointer<QLabel>, RZ6_NUM_OUTPUTS> m_apcChannelName;
    std::array<QPointer<QLabel>, RZ6_NUM_OUTPUTS> m_apcFileName;
    std::vector<QPointer<QCheckBox>> m_vecModeChecks;
    std::vector<QPointer<QCheckBox>> m_vecEnableChecks;
    std::vector<QPointer<QCheckBox>> m_vecLoadedChecks;
    std::vector<QPointer<QPushButton>> m_vecLoadButtons;
    std::vector<QPointer<QLabel>> m_vecChannelNames;
    std::vector<QPointer<QLabel>> m_vecFileNames;
};
