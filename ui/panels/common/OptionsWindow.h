#pragma once
// Base of the device families' options windows: a sheet of check boxes (each with its outlet name,
// the object name the tests and the dialog drivers find it by) that ends with Cancel and OK. OK
// hands back what the boxes make (okPressed, the family's); Cancel, and closing the window, end it
// rejected with the family's result as it was.
//
//   auto* pcLayout = new QVBoxLayout(this);
//   m_apcChecks[n] = pcMakeCheck("storeLinkCheck", "Links");
//   ...
//   vAddButtons(pcLayout);

#include <QCheckBox>
#include <QDialog>
#include <QPointer>

#include <array>
#include <cstddef>
#include <cstdint>

class QBoxLayout;
class QPushButton;

class COptionsWindow : public QDialog
{
public:
    // The window's object name and title.
    COptionsWindow(const char* pchName, const QString& strTitle, QWidget* pParent);
    ~COptionsWindow() override;

    virtual void okPressed() = 0;
    virtual void cancelPressed();
    void reject() override { cancelPressed(); }

    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }

protected:
    // A check box of the window with its outlet name and caption.
    QCheckBox* pcMakeCheck(const char* pchOutlet, const char* pchCaption = "");
    // Cancel and OK (the default) at the end of the layout, sent to cancelPressed and okPressed.
    void vAddButtons(QBoxLayout* pcLayout);
    // The word the ticked boxes make: bit n for box n.
    template <size_t N> static uint32_t ulTickedWord(const std::array<QPointer<QCheckBox>, N>& apcChecks)
    {
        static_assert(N <= 32, "one bit per box");
        uint32_t ulWord = 0;
        for (size_t n = 0; n < N; ++n)
            if (apcChecks[n]->isChecked())
                ulWord |= 1u << n;
        return ulWord;
    }
    // Ends the window accepted.
    void vEndAccepted() { QDialog::done(QDialog::Accepted); }

private:
    QPushButton* m_pcOK = nullptr;
    QPushButton* m_pcCancel = nullptr;
};
