/*
 * Collects a module name plus either a password or notes, and keeps OK disabled while the name is
 * blank. Both sets of fields are built, and setPasswordVisibility hides the set not asked for.
 * Each change of the name runs vUpdateOK, and the name and password fields refuse edits that
 * exceed their byte limits. OK and Cancel both end in closeModal, which stores the code that the
 * opener reads through result().
 */
#include "ui/dialogs/ExportModuleDialog.h"

#include "model/ModuleInfo.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QValidator>

namespace
{
// Takes no edit that would make the text longer than the module keeps of it (bytes of UTF-8), so
// that the module is exported under the name typed, and opens again with the password typed.
class CExportModuleTextLimit : public QValidator
{
public:
    CExportModuleTextLimit(size_t nMaxBytes, QObject* pParent) : QValidator(pParent), m_nMaxBytes(nMaxBytes)
    {
    }
    // Counts encoded bytes, not characters: an "é" takes two, so a limit of 10 holds five of them.
    // Invalid makes the line edit drop the edit; Intermediate is not needed, since a text within
    // the limit is already acceptable.
    State validate(QString& strText, int&) const override
    {
        return size_t(strText.toUtf8().size()) <= m_nMaxBytes ? Acceptable : Invalid;
    }

private:
    size_t m_nMaxBytes;
};
} // namespace

ExportModuleDialog::ExportModuleDialog(bool bShowPassword, QWidget* pParent)
    : QDialog(pParent), showPassword(bShowPassword)
{
    setObjectName(QStringLiteral("ExportModuleDialog"));
    setWindowTitle(QStringLiteral("Export Module"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Module name:"), this), 0, 0);
    ModuleName = new QLineEdit(this);
    ModuleName->setObjectName(QStringLiteral("ModuleName"));
    // The line edit does not take ownership of a validator, so the field is given as its parent
    // and deletes it.
    ModuleName->setValidator(new CExportModuleTextLimit(MODULE_NAME_MAX, ModuleName));
    grid->addWidget(ModuleName, 0, 1);
    PasswordLabel = new QLabel(QStringLiteral("Password:"), this);
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    Password->setValidator(new CExportModuleTextLimit(MODULE_PASSWORD_MAX, Password));
    grid->addWidget(PasswordLabel, 1, 0);
    grid->addWidget(Password, 1, 1);
    ModuleNotesLabel = new QLabel(QStringLiteral("Notes:"), this);
    ModuleNotes = new QPlainTextEdit(this);
    ModuleNotes->setObjectName(QStringLiteral("ModuleNotes"));
    grid->addWidget(ModuleNotesLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(ModuleNotes, 2, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 3, 0, 1, 2);
    m_pcOK = buttons->button(QDialogButtonBox::Ok);
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    // textChanged also fires when code sets the name, so OK follows a prefilled name too. m_pcOK
    // is assigned before this connection because the handler uses it.
    connect(ModuleName, &QLineEdit::textChanged, this, [this] { vUpdateOK(); });
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            [this] { cancelPressed(); });
    setPasswordVisibility();
    vUpdateOK();
}

ExportModuleDialog::~ExportModuleDialog() = default;

// Returned as typed: the blank test trims only its own copy, so " A " comes back with its spaces.
QString ExportModuleDialog::strModuleName() const
{
    return ModuleName->text();
}

QString ExportModuleDialog::strPassword() const
{
    return Password->text();
}

QString ExportModuleDialog::strNotes() const
{
    return ModuleNotes->toPlainText();
}

// Shows exactly one of the two pairs. The hidden field still exists, so its getter works and gives
// an empty text unless something filled it.
void ExportModuleDialog::setPasswordVisibility()
{
    Password->setVisible(showPassword);
    PasswordLabel->setVisible(showPassword);
    ModuleNotes->setVisible(!showPassword);
    ModuleNotesLabel->setVisible(!showPassword);
}

void ExportModuleDialog::vUpdateOK()
{
    m_pcOK->setEnabled(!ModuleName->text().trimmed().isEmpty());
}

// Repeats vUpdateOK's test because this method is public and can be called without the button.
void ExportModuleDialog::okPressed()
{
    // Without a name the export would end without a word once the window had gone.
    if (ModuleName->text().trimmed().isEmpty())
        return;
    closeModal(1);
}

void ExportModuleDialog::cancelPressed()
{
    closeModal(0);
}

// The code is stored before done() ends the wait, so the opener finds it in place. The same number
// becomes the dialog's own result, where 1 is Accepted and 0 Rejected.
void ExportModuleDialog::closeModal(uint32_t ulCode)
{
    m_ulResult = ulCode;
    done(static_cast<int>(ulCode));
}

void ExportModuleDialog::closeEvent(QCloseEvent* e)
{
    // Closing the window (not OK or Cancel) counts as cancelled.
    m_ulResult = 0;
    // The base class does the actual closing; without this call the event would not end the
    // dialog.
    QDialog::closeEvent(e);
}
