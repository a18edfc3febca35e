#pragma once
// The routing wizard of a K37 device, in its least form: the user picks one of the routing modes the
// model offers and the wizard sets the channel links that mode asks for; OK writes the mode and the
// link bytes into the device's current settings and sends them. It edits copies until OK.
// (Re-routing the matrix and the crossover settings of the multi-way modes are not done here.)

#include <QDialog>

#include <array>
#include <cstdint>

class CK37Device;
class QRadioButton;
class QPushButton;

class RoutingWizardWindowController : public QDialog
{
public:
    static constexpr uint32_t NUM_MODES = 8;
    static constexpr uint32_t NUM_LINKS = 12;

    // initWithK37Device:
    explicit RoutingWizardWindowController(CK37Device* pDevice, QWidget* pParent = nullptr);
    ~RoutingWizardWindowController() override;

    // The mode names ("Mix Matrix" ... "2x2 Crossover + 2 Aux").
    static const char* pchModeName(uint32_t ulMode);
    // The model offers the mode: 1x8 to 2x3+2 Aux not on six-output models, 2x3 and 2x2+2 Aux only there.
    bool bIsModeOffered(uint32_t ulMode) const;
    // Picks a mode (the radio button's action): the link bytes become the mode's (modes 0 and 1 keep them).
    void routingChanged(uint32_t ulMode);
    void okPressed();
    void cancelPressed();

    uint32_t result() const { return m_ulResult; }
    uint32_t ulGetRoutingMode() const { return ulRoutingMode; }
    const std::array<uint8_t, NUM_LINKS>& ucGetLinking() const { return ucLinking; }
    QRadioButton* pcGetModeButton(uint32_t ulMode) const { return m_apcModes[ulMode]; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    void reject() override { cancelPressed(); }

private:
    CK37Device* K37device;
    uint32_t ulRoutingMode = 0;
    std::array<uint8_t, NUM_LINKS> ucLinking{};
    uint32_t m_ulResult = 0;
    std::array<QRadioButton*, NUM_MODES> m_apcModes{};
    QPushButton* m_pcOK = nullptr;
    QPushButton* m_pcCancel = nullptr;
};
