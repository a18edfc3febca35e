#pragma once
// Asks for the details of a module before it is exported to a module file: its name and either a
// password or notes, as the opener chooses. Run it as a sheet (SyncSheetWrapper::runModalSheet),
// then read result() and the fields.

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class ExportModuleDialog : public QDialog
{
    Q_OBJECT

public:
    // bShowPassword: ask for a password (true) or for notes (false).
    explicit ExportModuleDialog(bool bShowPassword, QWidget* pParent = nullptr);
    ~ExportModuleDialog() override;

    // 1 after OK; 0 after Cancel or when the window was closed.
    uint32_t result() const { return m_ulResult; }
    QString strModuleName() const;
    QString strPassword() const;
    QString strNotes() const;

    void setPasswordVisibility();
    void okPressed();
    void cancelPressed();
    // Stores the code and ends the modal loop.
    void closeModal(uint32_t ulCode);

    QLineEdit* ModuleName = nullptr;
    QLineEdit* Password = nullptr;
    QLabel* PasswordLabel = nullptr;
    QPlainTextEdit* ModuleNotes = nullptr;
    QLabel* ModuleNotesLabel = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    // OK stands for an export: a module is exported under a name, so OK waits for one.
    void vUpdateOK();

    bool showPassword;
    QPushButton* m_pcOK = nullptr;
    uint32_t m_ulResult = 0;
};
