#pragma once
// The log-in window of a secured device: the user picks one of the device's user profiles. Only the
// profiles that hold a user are offered; the device asks the user's PIN afterwards through its PIN
// dialog, so that wrong PINs count towards the lockout.

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QPushButton;

class SecurityUnlockWindowController : public QDialog
{
public:
    // astrUsers: the name of each profile; an empty name marks a profile without a user.
    explicit SecurityUnlockWindowController(const std::vector<std::string>& astrUsers,
                                            QWidget* pParent = nullptr);
    ~SecurityUnlockWindowController() override;

    QComboBox* userPopUp() const { return m_pcUsers; }
    QPushButton* okButton() const { return m_pcOK; }
    QPushButton* cancelButton() const { return m_pcCancel; }

    void closeModal(int32_t nValue);
    void reject() override { closeModal(-1); }

    // 1 OK, 0 Cancel, -1 closed.
    int32_t result() const { return m_nResult; }
    // The chosen profile's index after OK; -1 otherwise.
    int32_t ulGetActiveUser() const;

private:
    QComboBox* m_pcUsers;
    QPushButton* m_pcOK;
    QPushButton* m_pcCancel;
    std::vector<int32_t> m_alProfiles; // the profile index of each entry of the pop-up
    int32_t m_nResult = -1;
};
