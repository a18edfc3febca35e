#pragma once
// Where a module goes in a device: one row per channel (way) of the module, its name and a pop-up of
// the device's output channels ("Unassigned", "Channel 1" ...; lists exist for 4, 8 and 16 outputs).
// A channel chosen in one row is offered in no other; the first choice fills the rows after it with
// the channels that follow. On OK the device confirms (it may ask the user or refuse) and loads the
// module, from the module data the window holds or, for a device that loads module files, from the
// file by its path. A module the device cannot take (more channels than it has outputs to offer, no
// channel at all, or a file for a device that takes modules only as data) is said so in the window
// and OK stays off. Result 1 when the module was loaded, 0 for Cancel, a closed window or a device
// that has gone (the device is held by its id and looked up again on OK). Main thread only.

#include "model/ModuleInfo.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCore;
class CDevice;
class QComboBox;
class QLabel;
class QPushButton;

class ModuleChannelAssignWindowController : public QDialog
{
public:
    static constexpr int ROWS = MODULE_WAY_COUNT;

    // Over module data (copied here; a copy goes to the device's load on OK).
    ModuleChannelAssignWindowController(CDevice& cDevice, const uint8_t* pchData, uint32_t ulDataSize,
                                        const CModuleInfo& cModule, bool canExport,
                                        QWidget* pParent = nullptr);
    // Over a module file given by its path.
    ModuleChannelAssignWindowController(CDevice& cDevice, const std::wstring& strFileName,
                                        const CModuleInfo& cModule, bool canExport,
                                        QWidget* pParent = nullptr);
    ~ModuleChannelAssignWindowController() override;

    // The pop-up of row k (all six exist; those beyond the module's channels are hidden) and its label.
    QComboBox* channelCombo(size_t k) const { return k < m_apcCombos.size() ? m_apcCombos[k] : nullptr; }
    QLabel* channelLabel(size_t k) const { return k < m_apcLabels.size() ? m_apcLabels[k] : nullptr; }
    // What keeps the window from being finished, shown above the buttons (hidden when nothing does).
    QLabel* messageLabel() const { return m_pcMessage; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }
    // Chooses device channel lChannel (-1 Unassigned) in row k, as the user does in its pop-up.
    void vChoose(size_t k, int32_t lChannel);

    // windowDidLoad's steps.
    void setDefaultSelectionForPopupButtons();
    void setChannelLabels();
    void setLabelAndDropdownVisibilty();
    // Row k's pop-up changed: its selection kept, the first change fills the rows after it, every
    // chosen channel taken out of the other rows' lists.
    void popupButtonDidChange(size_t k);
    // None of the module's rows is unassigned.
    bool checkSelectionsValid() const;
    // The module can be loaded into this device at all.
    bool bCanBeFinished() const { return m_bCanFinish; }
    void okPressed();
    void cancelPressed();
    void closeModal(int32_t nValue);
    void reject() override { cancelPressed(); }
    int32_t result() const { return m_nResult; }
    // The device outputs the pop-ups offer (0 for a device with another number than 4, 8 or 16).
    uint32_t ulGetChannelEntries() const { return m_ulEntries; }

    // ---- Members, in order
    std::unique_ptr<CModuleInfo> _moduleInfo; // released when the window is done with it
    std::vector<uint8_t> _fileData;           // empty for a module file
    uint32_t _dataSize = 0;
    std::wstring _filename;
    bool _canExportModule = false;
    std::array<int32_t, MODULE_WAY_COUNT> _channelSelections; // output per channel, -1 unassigned
    bool _bRipple = true;

private:
    void vBuild(CDevice& cDevice, const CModuleInfo& cModule);
    // Fills every pop-up with "Unassigned" and the channel entries, none excluded, none selected.
    void vFillPopups();
    void vUpdateOK();

    CCore* m_pcCore = nullptr;
    int32_t m_lDeviceId = 0;
    uint32_t m_ulEntries = 0;
    size_t m_nChannels = 0; // C: the module's channels, 0-6
    bool m_bLoadsFiles = false;
    bool m_bCanFinish = false;
    bool m_bRefilling = false;
    std::array<QLabel*, ROWS> m_apcLabels{};
    std::array<QComboBox*, ROWS> m_apcCombos{};
    QLabel* m_pcMessage = nullptr;
    QPushButton* m_pcOK = nullptr;
    QPushButton* m_pcCancel = nullptr;
    int32_t m_nResult = 0;
};
