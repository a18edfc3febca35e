/*
 * Offers two radio buttons and a remember box, and returns the answer as a value. Clicks copy the
 * state of the controls into members through changeOnlineChoice and toggleRememberChoice, and the
 * answer is read from those members, not from the controls. Every button that ends the window goes
 * through closeModal, and cRunGoOnlineWindow fills in the answer only when the result is 1.
 */
#include "ui/dialogs/GoOnlineWindowController.h"

#include "ui/dialogs/DialogRunner.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

GoOnlineWindowController::GoOnlineWindowController(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("GoOnlineWindowController"));
    setWindowTitle(QStringLiteral("Go Online"));
    auto* pcLayout = new QVBoxLayout(this);
    pcLayout->addWidget(new QLabel(QStringLiteral("How should the devices be brought online?"), this));

    m_pcGetRadio = new QRadioButton(QStringLiteral("Get the settings from the devices"), this);
    m_pcGetRadio->setObjectName(QStringLiteral("getRadio"));
    // pcViewWithTag finds the radio by this property; without it changeOnlineChoice would find no
    // radio and record 1 for either click.
    m_pcGetRadio->setProperty("tag", GET_RADIO_TAG);
    m_pcSendRadio = new QRadioButton(QStringLiteral("Send the system's settings to the devices"), this);
    m_pcSendRadio->setObjectName(QStringLiteral("sendRadio"));
    // The group is exclusive, so checking one radio clears the other and the get radio alone tells
    // which is chosen.
    auto* pcGroup = new QButtonGroup(this);
    pcGroup->addButton(m_pcGetRadio);
    pcGroup->addButton(m_pcSendRadio);
    // The window opens agreeing with the properties: get, not remembered.
    m_pcGetRadio->setChecked(true);
    pcLayout->addWidget(m_pcGetRadio);
    pcLayout->addWidget(m_pcSendRadio);

    m_pcRemember = new QCheckBox(QStringLiteral("Make this the default"), this);
    m_pcRemember->setObjectName(QStringLiteral("rememberCheckBox"));
    pcLayout->addWidget(m_pcRemember);

    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcGoOnline = pcButtons->addButton(QStringLiteral("Go Online"), QDialogButtonBox::AcceptRole);
    m_pcGoOnline->setDefault(true);
    pcLayout->addWidget(pcButtons);

    // clicked arrives after the check state has changed, so the handlers read the new state. It is
    // not sent by setChecked(), so code that checks a radio that way must also set the choice
    // member.
    connect(m_pcGetRadio, &QRadioButton::clicked, this, [this] { changeOnlineChoice(m_pcGetRadio); });
    connect(m_pcSendRadio, &QRadioButton::clicked, this, [this] { changeOnlineChoice(m_pcSendRadio); });
    connect(m_pcRemember, &QCheckBox::clicked, this, [this] { toggleRememberChoice(m_pcRemember); });
    connect(m_pcGoOnline, &QPushButton::clicked, this, [this] { goOnlinePressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
}

GoOnlineWindowController::~GoOnlineWindowController() = default;

// Returns the first match among all descendants. A widget without the property reads as 0, so a
// tag must not be 0 to be told apart from untagged widgets.
QWidget* GoOnlineWindowController::pcViewWithTag(int nTag) const
{
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property("tag").toInt() == nTag)
            return w;
    return nullptr;
}

void GoOnlineWindowController::changeOnlineChoice(QObject*)
{
    // Whichever radio sent it, the tagged get radio says what is chosen.
    const auto* pcGet = qobject_cast<QRadioButton*>(pcViewWithTag(GET_RADIO_TAG));
    m_ulOnlineChoice = (pcGet && pcGet->isChecked()) ? 0 : 1;
}

// Copies the state only from a check box; a null sender or another kind of object leaves the flag
// as it was.
void GoOnlineWindowController::toggleRememberChoice(QObject* pSender)
{
    if (const auto* pcBox = qobject_cast<QCheckBox*>(pSender))
        m_bRememberChoice = pcBox->isChecked();
}

// Stores the result before ending the dialog. It uses the base done() because reject() is
// overridden and leads back here through windowWillClose().
void GoOnlineWindowController::closeModal(uint32_t ulValue)
{
    m_ulResult = ulValue;
    QDialog::done(ulValue == 1 ? QDialog::Accepted : QDialog::Rejected);
}

// The window lives on the stack, so the answer is copied out before it is destroyed. Without Go
// Online the default-constructed answer is returned, and a choice or tick made before cancelling
// is dropped.
CGoOnlineChoice cRunGoOnlineWindow(QWidget* pParent)
{
    GoOnlineWindowController cWindow(pParent);
    CDialogRunner::vRunSheet(cWindow, pParent);
    CGoOnlineChoice c;
    if (cWindow.result() != 1)
        return c;
    c.iResult = 1;
    c.ulOnlineMode = cWindow.onlineChoice();
    c.bRemember = cWindow.rememberChoice();
    return c;
}
