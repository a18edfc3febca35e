#pragma once
// Where a module goes in a device: one drop-down per channel (way) of the module, each choosing the
// device output that channel drives. OK is offered only while every channel has an output of its
// own. On OK the device is asked to confirm the replacement of the modules on those outputs and then
// loads the module, from the module data the window holds or from the module file by its path
// (CDevice::vLoadModuleByPath: nothing for a device that takes modules only as data). Result 1 when
// the module was handed to the device, 0 for Cancel, a closed window or a device that has gone.
// Main thread only.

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
class QPushButton;

class ModuleChannelAssignWindowController : public QDialog
{
public:
    // Over module data (copied here; a copy goes to the device's load on OK).
    ModuleChannelAssignWindowController(CDevice& cDevice, const uint8_t* pchData, uint32_t ulDataSize,
                                        const CModuleInfo& cModule, bool bCanExport,
                                        QWidget* pParent = nullptr);
    // Over a module file given by its path.
    ModuleChannelAssignWindowController(CDevice& cDevice, const std::wstring& strFileName,
                                        const CModuleInfo& cModule, bool bCanExport,
                                        QWidget* pParent = nullptr);
    ~ModuleChannelAssignWindowController() override;

    // The drop-down of channel k (null beyond the module's channels): item 0 none, item o + 1 output o.
    QComboBox* channelCombo(size_t k) const { return k < m_vecCombos.size() ? m_vecCombos[k] : nullptr; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    // Every channel of the module has an output, and no two share one.
    bool checkSelectionsValid() const;
    void okPressed();
    void cancelPressed();
    void closeModal(int32_t nValue);
    void reject() override { closeModal(0); }
    int32_t result() const { return m_nResult; }

    // ---- Members, in order
    std::array<int32_t, MODULE_WAY_COUNT> _channelSelections; // output per channel, -1 unassigned
    std::vector<uint8_t> _fileData;                           // empty for a module file
    uint32_t _dataSize = 0;
    std::wstring _filename;
    std::unique_ptr<CModuleInfo> _moduleInfo; // freed once the module is handed over
    bool _canExportModule = false;

private:
    void vBuild(CDevice& cDevice, const CModuleInfo& cModule);
    void vSelectionChanged();

    CCore* m_pcCore = nullptr;
    int32_t m_lDeviceId = 0;
    std::vector<QComboBox*> m_vecCombos;
    QPushButton* m_pcOK = nullptr;
    QPushButton* m_pcCancel = nullptr;
    int32_t m_nResult = 0;
};
