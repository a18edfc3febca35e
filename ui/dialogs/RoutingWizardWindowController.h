#pragma once
// The routing wizard of a processor whose inputs feed eight outputs through a matrix (any device
// with the routing-wizard capability): the user picks one of the routing modes the model offers,
// edits which inputs and which outputs are linked, may enter the crossover of a multi-way mode,
// and may ask for the settings to be reset and the channels named after the mode. It edits copies
// until OK; OK hands them to the device (vApplyRoutingWizard, vRenameChannelsForRouting), which
// changes its settings through the core and sends them. Cancel and closing leave the device as it was.
//
// Tabs: 0 routing mode and options, 1 links, 2 crossover (taken out while the mode has none).
// The link bytes are those of IRoutingWizardDevice: 4 or 8 inputs (lettered A-D or numbered 1-8),
// then outputs 1-8.

#include "devices/common/RoutingWizardDevice.h"
#include "model/XoverInfo.h"

#include <QDialog>

#include <array>
#include <cstdint>

class OnlyIntegerValueFormatter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

class RoutingWizardWindowController : public QDialog
{
public:
    static constexpr uint32_t NUM_MODES = 8;
    static constexpr uint32_t NUM_LINKS = IRoutingWizardDevice::MAX_LINK_BYTES;
    static constexpr uint32_t NUM_INPUTS = IRoutingWizardDevice::MAX_LINK_INPUTS;
    static constexpr uint32_t NUM_OUTPUTS = IRoutingWizardDevice::NUM_LINK_OUTPUTS;
    static constexpr uint32_t NUM_BANDS = 4;
    static constexpr uint32_t NUM_POINTS = 5;
    static constexpr int CROSSOVER_TAB = 2;

    // Over the device's stored mode and links (null: a wizard that changes nothing).
    explicit RoutingWizardWindowController(IRoutingWizardDevice* pDevice, QWidget* pParent = nullptr);
    ~RoutingWizardWindowController() override;

    // The mode names ("Mix Matrix" ... "2x2 Crossover + 2 Aux").
    static const char* pchModeName(uint32_t ulMode);
    // The filter type texts of the crossover points, in list order (12).
    static const char* pchFilterTypeName(uint32_t ulPosition);
    // The model offers the mode: Free Routing where the device has it; 1x8 to 2x3+2 Aux not on
    // six-output models, 2x3 and 2x2+2 Aux only there.
    bool bIsModeOffered(uint32_t ulMode) const;
    // Link bytes of the inputs (4 or 8); the outputs' follow them.
    uint32_t ulGetLinkInputs() const { return m_ulInputs; }

    // ---- Actions
    // A mode radio button by its tag: 101-107 pick mode tag - 100, anything else Mix Matrix.
    void routingChangedByTag(int nTag);
    // Picks a mode: a different one takes its link preset and lays the crossover tab out again;
    // the matrices always show the links. Modes the model does not offer are ignored.
    void routingChanged(uint32_t ulMode);
    // The link preset of the mode into the edited links (modes 0, 1 and above 7 change nothing).
    void initLinking(uint32_t ulMode);
    // Both link matrices show the edited links.
    void updateLinks();
    // A link box by its tag (inputs 400 + 10 x row + column, outputs 300 + ...; A = 1, output 1 = 1)
    // and its new state: links or unlinks the column's channel with the row's group.
    void inputLinkChanged(int nTag, bool bOn);
    void outputLinkChanged(int nTag, bool bOn);
    void resetInputLinksPressed();
    void resetOutputLinksPressed();
    void autoChannelNamingChanged(bool bOn);
    void resetSettingsChanged(bool bOn);
    void applyXoverSettings(bool bOn);
    void okPressed();
    void cancelPressed();
    // Any edited link byte differs from the device's stored ones (false without a device).
    bool linkingChanged() const;
    // Ends the wizard with the value (1 OK, 0 Cancel); OK applies the choices to the device first.
    void closeModal(uint32_t ulValue);

    // ---- Crossover tab
    // Lays the tab out for the mode and loads every field from the crossover record.
    void initXoverTab();
    // Reads every field back into the crossover record.
    void getXoverData();
    void hideCrossoverTab();
    void showCrossoverTab();

    // Escape and the window's close button: Cancel.
    void reject() override { cancelPressed(); }

    // ---- State and controls (tests and the window's own use)
    uint32_t result() const { return m_ulResult; }
    uint32_t ulGetRoutingMode() const { return ulRoutingMode; }
    const std::array<uint8_t, NUM_LINKS>& ucGetLinking() const { return ucLinking; }
    const XoverInfo& cGetXoverInfo() const { return cXoverInfo; }
    bool bGetResetSettings() const { return bResetSettingsToDefault; }
    bool bGetApplyXover() const { return bApplyXoverSettings; }
    bool bGetAutoRename() const { return bAutoRenameChannels; }
    bool bIsCrossoverTabHidden() const { return crossoverTabHidden; }
    QRadioButton* pcGetModeButton(uint32_t ulMode) const { return m_apcModes[ulMode]; }
    // Row r, column c >= r (from 0); null below the diagonal.
    QCheckBox* pcGetInputLink(uint32_t r, uint32_t c) const;
    QCheckBox* pcGetOutputLink(uint32_t r, uint32_t c) const;
    QTabWidget* pcGetTabView() const { return tabView; }
    QWidget* pcGetCrossoverTab() const { return crossoverTab; }
    QCheckBox* pcGetResetRoutingTab() const { return resetSettingsRoutingTab; }
    QCheckBox* pcGetResetXoverTab() const { return resetSettingsXoverTab; }
    QCheckBox* pcGetApplyXover() const { return applySettingsXoverTab; }
    QCheckBox* pcGetAutoNaming() const { return m_pcAutoNaming; }
    QPushButton* pcGetResetInputLinks() const { return m_pcResetInputLinks; }
    QPushButton* pcGetResetOutputLinks() const { return m_pcResetOutputLinks; }
    // Row labels ("Input A", "Output 1") and column labels ("A", "1") by zero-based channel.
    QLabel* pcGetInputRowLabel(uint32_t i) const { return i < NUM_INPUTS ? m_apcInputRowLabels[i] : nullptr; }
    QLabel* pcGetInputColumnLabel(uint32_t i) const
    {
        return i < NUM_INPUTS ? m_apcInputColumnLabels[i] : nullptr;
    }
    QLabel* pcGetOutputRowLabel(uint32_t i) const
    {
        return i < NUM_OUTPUTS ? m_apcOutputRowLabels[i] : nullptr;
    }
    QLabel* pcGetDelayLabel(uint32_t i) const { return delayLabel[i]; }
    QLineEdit* pcGetDelayValue(uint32_t i) const { return delayValue[i]; }
    QLineEdit* pcGetGainValue(uint32_t i) const { return gainValue[i]; }
    QLineEdit* pcGetLimValue(uint32_t i) const { return limValue[i]; }
    QLabel* pcGetXoverLabel(uint32_t k) const { return xoverLabel[k]; }
    QLineEdit* pcGetXoverValue(uint32_t k) const { return xoverValue[k]; }
    QComboBox* pcGetXoverTypeCombo(uint32_t k) const { return xoverTypeCombo[k]; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }

private:
    QWidget* pcBuildRoutingTab();
    QWidget* pcBuildLinksTab();
    QWidget* pcBuildCrossoverTab();
    void initArrays();
    // The output link bytes sit behind the input bytes.
    void vLinkEdit(uint8_t* pBytes, uint32_t ulCount, uint32_t r, uint32_t c, bool bOn);
    // The model has six outputs: the six-output modes, outputs 7 and 8 hidden.
    bool bSixOutputs() const;

    IRoutingWizardDevice* m_pcDevice;
    IRoutingWizardDevice::Traits m_cTraits;
    uint32_t m_ulInputs = 4;
    uint32_t ulRoutingMode = 0;
    std::array<uint8_t, NUM_LINKS> ucLinking{};
    XoverInfo cXoverInfo;
    bool bResetSettingsToDefault = false;
    bool bApplyXoverSettings = false;
    bool bAutoRenameChannels = false;
    bool crossoverTabHidden = false;
    QWidget* crossoverTab = nullptr; // owned by the tab view, or by this window while taken out
    QTabWidget* tabView = nullptr;
    uint32_t m_ulResult = 0;

    std::array<QRadioButton*, NUM_MODES> m_apcModes{};
    // Row by row, each row from its diagonal box to the right.
    std::array<QCheckBox*, NUM_INPUTS*(NUM_INPUTS + 1) / 2> inputLinks{};
    std::array<QCheckBox*, NUM_OUTPUTS*(NUM_OUTPUTS + 1) / 2> outputLinks{};
    std::array<QLabel*, NUM_INPUTS> m_apcInputRowLabels{};
    std::array<QLabel*, NUM_INPUTS> m_apcInputColumnLabels{};
    std::array<QLabel*, NUM_OUTPUTS> m_apcOutputRowLabels{};
    std::array<QLabel*, NUM_OUTPUTS> m_apcOutputColumnLabels{};
    QCheckBox* resetSettingsRoutingTab = nullptr;
    QCheckBox* resetSettingsXoverTab = nullptr;
    QCheckBox* applySettingsXoverTab = nullptr;
    QCheckBox* m_pcAutoNaming = nullptr;
    QPushButton* m_pcResetInputLinks = nullptr;
    QPushButton* m_pcResetOutputLinks = nullptr;

    // Crossover rows: bands 1-4, points 1-5.
    std::array<QLabel*, NUM_BANDS> delayLabel{}, delayLabelStatic{}, gainLabelStatic{}, limLabelStatic{},
        msLabel{}, dBGainLabel{}, dBLimLabel{};
    std::array<QLineEdit*, NUM_BANDS> delayValue{}, gainValue{}, limValue{};
    std::array<QLabel*, NUM_POINTS> xoverLabel{}, hzLabel{};
    std::array<QLineEdit*, NUM_POINTS> xoverValue{};
    std::array<QComboBox*, NUM_POINTS> xoverTypeCombo{};
    OnlyIntegerValueFormatter* m_pcDelayFormatter = nullptr; // A
    OnlyIntegerValueFormatter* m_pcFreqFormatter = nullptr;  // B
    OnlyIntegerValueFormatter* m_pcLevelFormatter = nullptr; // C

    QPushButton* m_pcOK = nullptr;
    QPushButton* m_pcCancel = nullptr;
};
