#pragma once
// The window in which the user chooses what a device locked with the restricted control panel still
// allows: one check box per bit of the 32-bit restriction word, a ticked box meaning the part is
// disabled while the device is locked. The boxes stand in edit/view tables of the inputs, the matrix
// and the outputs, then one row each for the device-wide bits. OK hands back the word the boxes make
// (all 32 bits, hidden boxes included); Cancel the word it was given. A family gives its outlet names
// and rows, and hides the rows its model lacks (vHideDeviceRow).

#include "core/DSPDevice.h"
#include "ui/dialogs/DialogRunner.h"
#include "ui/panels/common/OptionsWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>

#include <array>
#include <cstdint>
#include <vector>

class CDevice;

class CRestrictionOptionsWindow : public COptionsWindow
{
public:
    // A row of an edit/view table: caption, the edit bit (-1: none) and the view bit.
    struct SPairRow
    {
        const char* pszCaption;
        int nEdit;
        int nView;
    };
    // A row of the device-wide bits.
    struct SDeviceRow
    {
        const char* pszCaption;
        int nBit;
    };
    struct SLayout
    {
        const char* const* ppszOutlets; // 32 outlet names, bit by bit
        std::vector<SPairRow> vecInputRows;
        std::vector<SPairRow> vecMatrixRows;
        std::vector<SPairRow> vecOutputRows;
        std::vector<SDeviceRow> vecDeviceRows;
    };

    // The window's object name; the word given and the device whose lock is being set up.
    CRestrictionOptionsWindow(const char* pszName, const SLayout& cLayout, uint32_t ulFlags,
                              CDSPDevice* pDevice, QWidget* pParent);
    ~CRestrictionOptionsWindow() override;

    void okPressed() override;
    uint32_t result() const { return _result; }
    void setResult(uint32_t ulResult) { _result = ulResult; }
    // The box of bit b (0-31), and the label of a device-wide row (null for a bit without one).
    QCheckBox* pcGetCheck(int nBit) const { return m_apcChecks[static_cast<size_t>(nBit)]; }
    QLabel* pcGetDeviceLabel(int nBit) const;

    // A family's window (constructed from the word and the device) as the PIN dialog's edit-access
    // window over the word: the boxes' word after OK, the word unchanged after Cancel or a close
    // (what PinDialogWindowController::vRegisterLockOptionsWindow takes).
    template <class TWindow> static void vRunOverWord(uint32_t& ulFlags, CDevice* pDevice)
    {
        TWindow cWindow(ulFlags, dynamic_cast<CDSPDevice*>(pDevice));
        CDialogRunner::vRunSheet(cWindow);
        ulFlags = cWindow.result();
    }

    // ---- Members
    uint32_t _ulRestrictionFlags;
    CDSPDevice* _pcDevice;
    uint32_t _result;

protected:
    // Ticks the boxes of the bits set in the word given.
    void vFillChecks();
    // Hides a device-wide row (its box keeps its state, and its bit goes into the word).
    void vHideDeviceRow(int nBit);

private:
    std::array<QPointer<QCheckBox>, 32> m_apcChecks;
    std::array<QPointer<QLabel>, 32> m_apcDeviceLabels;
};
