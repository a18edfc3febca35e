/*
 * Lets a user log in to a device by choosing a profile and typing its PIN, which is compared with
 * a copy of the profiles taken at construction. windowDidLoad fills the combo box with the
 * profiles in use and stores each profile's number in its entry. okPressed asks the PIN gate
 * first, then compares, and reports the outcome back to the gate. The result is read from
 * ulGetActiveUser after the window ends.
 */
#include "ui/dialogs/SecurityUnlockWindowController.h"

#include "devices/common/PINGate.h"
#include "foundation/PlatformServices.h"
#include "platform/PinValueFormatter6Digit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <optional>
#include <string>

namespace
{
constexpr char s_szLoginLockedOut[] =
    "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.";
constexpr char s_szLoginIncorrect[] = "Incorrect PIN.";
} // namespace

SecurityUnlockWindowController::SecurityUnlockWindowController(const CSecuritySettings* pSettings,
                                                               CDevice* pDevice, QWidget* pParent)
    : QDialog(pParent), m_pDevice(pDevice)
{
    // The settings are copied, so the caller's object may go away afterwards; the device is kept
    // as a pointer and must stay alive while OK can be pressed.
    if (pSettings)
        m_cSecuritySettings = *pSettings;
    setObjectName(QStringLiteral("SecurityUnlockWindowController"));
    setWindowTitle(QStringLiteral("Login"));
    auto* pcLayout = new QFormLayout(this);
    m_pcUsers = new QComboBox(this);
    m_pcUsers->setObjectName(QStringLiteral("userSelectCombo"));
    m_pcUsers->setMinimumWidth(220);
    m_pcPIN = new QLineEdit(this);
    m_pcPIN->setObjectName(QStringLiteral("PINTextField"));
    m_pcPIN->setEchoMode(QLineEdit::Password);
    // User PINs have six digits; digits only, so that no sign or text reaches the comparison.
    m_pcPIN->setValidator(new PinValueFormatter6Digit(m_pcPIN));
    pcLayout->addRow(QStringLiteral("User"), m_pcUsers);
    pcLayout->addRow(QStringLiteral("PIN"), m_pcPIN);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addRow(pcButtons);
    // The buttons act themselves: OK may refuse and keep the window open.
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
    // Runs last because it fills the combo box and sets the state of the OK button, which must
    // both exist.
    windowDidLoad();
}

SecurityUnlockWindowController::~SecurityUnlockWindowController() = default;

void SecurityUnlockWindowController::windowDidLoad()
{
    // Cleared first so that another call would not list the profiles twice.
    m_pcUsers->clear();
    for (uint32_t i = 0; i < CSecuritySettings::PROFILES; ++i)
    {
        const SecurityUserProfile& s = m_cSecuritySettings.m_sUserProfile[i];
        if (s.ulPIN == SecurityUserProfile::NO_PIN)
            continue;
        // The length is bounded by the array, so a name without an end mark is not read past its
        // field.
        const std::string strName(s.chUsername.data(), strnlen(s.chUsername.data(), s.chUsername.size()));
        m_pcUsers->addItem(QString::fromStdString(sMakeValidUTF8(strName)), QVariant::fromValue(i));
    }
    // Without a user there is nobody to log in as.
    m_pcOK->setEnabled(m_pcUsers->count() > 0);
}

void SecurityUnlockWindowController::okPressed()
{
    const int nEntry = m_pcUsers->currentIndex();
    if (nEntry < 0)
        return;
    // The gate lives only for this press, so the count of wrong attempts is not held by this
    // window. Without a device it stays empty, and the steps that use it are skipped.
    std::optional<CPINGate> cGate;
    if (m_pDevice)
        cGate.emplace(*m_pDevice, CPINGate::Hooks{});
    // Comes before the comparison, so during a lockout even the right PIN is not accepted.
    if (cGate && cGate->bIsPinEntryLockedOut())
    {
        vTell(s_szLoginLockedOut);
        return;
    }
    const uint32_t ulIndex = m_pcUsers->itemData(nEntry).toUInt();
    if (ulIndex >= CSecuritySettings::PROFILES)
        return;
    // An empty field is no attempt: it is refused without counting.
    if (m_pcPIN->text().isEmpty())
    {
        vTell(s_szLoginIncorrect);
        return;
    }
    // Read as a decimal number, so leading zeros do not matter; the field holds at most six digits.
    bool bNumber = false;
    // "000042" reads as 42. bNumber matters because a failed conversion returns 0, which would
    // otherwise equal a stored PIN of 000000.
    const uint32_t ulTyped = m_pcPIN->text().toUInt(&bNumber, 10);
    if (bNumber && ulTyped == m_cSecuritySettings.m_sUserProfile[ulIndex].ulPIN)
    {
        if (cGate)
            cGate->vForgetWrongPins();
        // Set before the window ends, so the caller finds it as soon as the dialog returns.
        m_ulActiveUser = ulIndex;
        QDialog::done(QDialog::Accepted);
        return;
    }
    vTell(s_szLoginIncorrect);
    if (cGate)
        cGate->vCountWrongPin();
}

void SecurityUnlockWindowController::cancelPressed()
{
    // Calls done directly: reject is overridden to come here, so calling it would recurse without
    // end. Escape and closing the window arrive by that same override.
    QDialog::done(QDialog::Rejected);
}
