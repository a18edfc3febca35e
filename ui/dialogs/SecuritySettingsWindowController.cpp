/*
 * Builds the two dialogs that edit a device's user profiles and keeps the edits in
 * m_cSecuritySettings, a copy the opener fetches afterwards. Combo box entries carry the profile
 * number as item data, and the handlers find the profile by that number, not by the entry's
 * position. onSetUser carries data from the copy into the widgets; checkBoxChanged and
 * bStoreNameAndPIN carry it back. Permission ticks are written on the click, while an edited name
 * and PIN go in through Apply, after the duplicate check. A profile whose ulPIN is NO_PIN counts
 * as free: it gets no entry, and Create User fills the first such one.
 */
#include "ui/dialogs/SecuritySettingsWindowController.h"

#include "foundation/PlatformServices.h"
#include "ui/dialogs/DialogRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr char s_szSecurityMaxUsers[] = "Cannot create user, maximum number of user reached.";
constexpr char s_szSecurityInvalid[] = "Invalid username/PIN.";
constexpr char s_szSecurityDuplicate[] = "Username already exists.";
constexpr char s_szSecurityRemoveUser[] = "Are you sure you want to remove this user profile?";
constexpr char s_szSecurityUpdated[] = "Username/PIN updated succesfully.";
constexpr char s_szSecurityRemoveAll[] =
    "Are you sure you want to remove all security settings and unlock this device?";
constexpr char s_szSecurityNoName[] = "Cannot leave name empty!";
constexpr char s_szSecurityNoPIN[] = "Cannot leave PIN empty!";

// The longest leading part of the bytes that is valid UTF-8 (an overlong form, a surrogate or a
// cut sequence ends it, so nothing reaches the fields as a replacement character).
QString strSecurityValidPrefix(const char* p, size_t n)
{
    return QString::fromStdString(sMakeValidUTF8(std::string(p, n)));
}

// The bytes a typed name is stored as: cut to the field's 15 bytes before its end mark, never
// inside a character. Names are compared as stored, so a long name meets the one it would become.
std::string strSecurityStoredName(const std::string& str)
{
    // The limit counts bytes, unlike the line edits' maximum length, which counts UTF-16 units, so
    // a name that fits the edit may still be cut here. Fourteen ASCII letters and an é make 16
    // bytes; the cut at 15 leaves half of the é, and the valid prefix drops it, giving 14 bytes.
    return strSecurityValidPrefix(str.data(),
                                  std::min(str.size(), size_t(SecurityUserProfile::USERNAME_SIZE - 1)))
        .toUtf8()
        .toStdString();
}

QString strSecurityProfileName(const SecurityUserProfile& s)
{
    // strnlen stops at the array's end, so a name that fills the field without an end mark is
    // still read within bounds.
    return strSecurityValidPrefix(s.chUsername.data(), strnlen(s.chUsername.data(), s.chUsername.size()));
}

// Digits only, at most six, as the PIN fields take.
QRegularExpressionValidator* pcSecurityPINValidator(QObject* pParent)
{
    // The validator matches the whole text, so the pattern needs no anchors. Zero digits are
    // allowed so that the field can be emptied while typing; an empty PIN is refused on
    // submission.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), pParent);
}

// Refusals and notices pass 0 and ignore the return value; the removal questions pass 1 and go on
// only if it is true.
void vSecurityTell(const char* pchText)
{
    bShowMessageBox(CXPString(pchText), 0);
}
} // namespace

// Pads to a minimum width and cuts nothing: 42 becomes "000042", and the ten digits of the largest
// 32-bit value still fit the buffer.
CXPString strFormatUserPIN(uint32_t ulPIN)
{
    char sz[16];
    std::snprintf(sz, sizeof sz, "%06u", ulPIN);
    return CXPString(sz);
}

// ---- New user ----------------------------------------------------------------------------------------

SecurityCreateUserWindowController::SecurityCreateUserWindowController(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("SecurityCreateUserWindowController"));
    setWindowTitle(QStringLiteral("New User"));
    auto* pcLayout = new QFormLayout(this);
    m_pcName = new QLineEdit(this);
    m_pcName->setMaxLength(int(SecurityUserProfile::USERNAME_SIZE - 1));
    m_pcPIN = new QLineEdit(this);
    m_pcPIN->setValidator(pcSecurityPINValidator(m_pcPIN));
    pcLayout->addRow(QStringLiteral("Username"), m_pcName);
    pcLayout->addRow(QStringLiteral("PIN"), m_pcPIN);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addRow(pcButtons);
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { reject(); });
}

SecurityCreateUserWindowController::~SecurityCreateUserWindowController() = default;

// Tests the name before the PIN and returns without accept on a refusal, so the window stays open
// with the typed text.
void SecurityCreateUserWindowController::okPressed()
{
    if (m_pcName->text().isEmpty())
    {
        vSecurityTell(s_szSecurityNoName);
        return;
    }
    if (m_pcPIN->text().isEmpty())
    {
        vSecurityTell(s_szSecurityNoPIN);
        return;
    }
    // Stored only once both fields hold text, so a cancelled window leaves both strings empty,
    // which createUserPressed tests.
    m_strUsername = CXPString(m_pcName->text().toUtf8().toStdString());
    m_strPIN = CXPString(m_pcPIN->text().toUtf8().toStdString());
    accept();
}

// ---- Settings ----------------------------------------------------------------------------------------

SecuritySettingsWindowController::SecuritySettingsWindowController(const CSecuritySettings& cSettings,
                                                                   QWidget* pParent)
    : QDialog(pParent), m_cSecuritySettings(cSettings)
{
    setObjectName(QStringLiteral("SecuritySettingsWindowController"));
    setWindowTitle(QStringLiteral("Security Settings"));
    auto* pcLayout = new QVBoxLayout(this);
    auto* pcForm = new QFormLayout();
    m_pcUsers = new QComboBox(this);
    m_pcUsers->setObjectName(QStringLiteral("userSelectCombo"));
    m_pcUsers->setMinimumWidth(200);
    m_pcName = new QLineEdit(this);
    // The profile's field holds 15 bytes and its end mark.
    m_pcName->setMaxLength(int(SecurityUserProfile::USERNAME_SIZE - 1));
    m_pcPIN = new QLineEdit(this);
    m_pcPIN->setValidator(pcSecurityPINValidator(m_pcPIN));
    pcForm->addRow(QStringLiteral("User"), m_pcUsers);
    pcForm->addRow(QStringLiteral("Username"), m_pcName);
    pcForm->addRow(QStringLiteral("PIN"), m_pcPIN);
    pcLayout->addLayout(pcForm);

    auto* pcGrid = new QGridLayout();
    const char* apchCaptions[5] = {"View 1", "View 2", "View 3", "Edit 1", "Edit 2"};
    const char* apchNames[5] = {"DeviceCanViewPermission1", "DeviceCanViewPermission2",
                                "DeviceCanViewPermission3", "DeviceCanEditPermission1",
                                "DeviceCanEditPermission2"};
    pcGrid->addWidget(new QLabel(QStringLiteral("Device can view"), this), 0, 0);
    pcGrid->addWidget(new QLabel(QStringLiteral("Device can edit"), this), 1, 0);
    for (size_t n = 0; n < m_apcPermissions.size(); ++n)
    {
        m_apcPermissions[n] = new QCheckBox(QString::fromLatin1(apchCaptions[n]), this);
        m_apcPermissions[n]->setObjectName(QString::fromLatin1(apchNames[n]));
        // Column 0 holds the row labels. Boxes 0 to 2 go to row 0, columns 1 to 3; boxes 3 and 4
        // go to row 1, columns 1 and 2 (4 - 2 = 2).
        pcGrid->addWidget(m_apcPermissions[n], n < 3 ? 0 : 1, int(n < 3 ? n + 1 : n - 2));
        // clicked is not emitted by setChecked, so onSetUser can load the boxes one after another
        // without checkBoxChanged writing a half-loaded state back into the profile.
        connect(m_apcPermissions[n], &QCheckBox::clicked, this, [this] { checkBoxChanged(); });
    }
    pcLayout->addLayout(pcGrid);

    auto* pcRow = new QHBoxLayout();
    m_pcCreate = new QPushButton(QStringLiteral("Create User"), this);
    m_pcRemove = new QPushButton(QStringLiteral("Remove User"), this);
    m_pcApply = new QPushButton(QStringLiteral("Apply"), this);
    for (QPushButton* pc : {m_pcCreate, m_pcRemove, m_pcApply})
    {
        // Push buttons in a dialog are auto-default, and a focused one would take the Enter key;
        // with this off, Enter stays with OK.
        pc->setAutoDefault(false);
        pcRow->addWidget(pc);
    }
    pcLayout->addLayout(pcRow);
    m_pcDisable = new QPushButton(QStringLiteral("Remove All Security"), this);
    m_pcDisable->setAutoDefault(false);
    pcLayout->addWidget(m_pcDisable);
    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);

    // Connected before the combo box is filled: the first addItem selects entry 0 and so runs
    // onSetUser, which touches the fields, the buttons and the permission boxes. They must all
    // exist by this point.
    connect(m_pcUsers, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { onSetUser(); });
    connect(m_pcCreate, &QPushButton::clicked, this, [this] { createUserPressed(); });
    connect(m_pcRemove, &QPushButton::clicked, this, [this] { removeUserPressed(); });
    connect(m_pcApply, &QPushButton::clicked, this, [this] { applyUsernameAndPINPressed(); });
    connect(m_pcDisable, &QPushButton::clicked, this, [this] { disableSecurityPressed(); });
    connect(m_pcOK, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { reject(); });

    // Positions and profile numbers part once there are gaps: with profiles 0, 2 and 5 in use,
    // entry 1 carries the number 2.
    for (uint32_t i = 0; i < CSecuritySettings::PROFILES; ++i)
        if (m_cSecuritySettings.m_sUserProfile[i].ulPIN != SecurityUserProfile::NO_PIN)
            m_pcUsers->addItem(strSecurityProfileName(m_cSecuritySettings.m_sUserProfile[i]), int(i));
    // With no profile in use no index change was signalled, so this call is what clears and
    // disables the widgets.
    onSetUser();
}

SecuritySettingsWindowController::~SecuritySettingsWindowController() = default;

int32_t SecuritySettingsWindowController::lSelectedProfile() const
{
    if (m_pcUsers->currentIndex() < 0)
        return -1;
    const int n = m_pcUsers->currentData().toInt();
    // Keeps the result usable as an index into m_sUserProfile; callers test for a negative value
    // before indexing.
    return n >= 0 && n < int(CSecuritySettings::PROFILES) ? n : -1;
}

// Compares stored bytes, so upper and lower case differ. Free profiles are compared too, which is
// why callers refuse an empty name first. lExcept lets a profile keep its own name when only its
// PIN changes.
bool SecuritySettingsWindowController::FoundDuplicateUsername(const CXPString& strName, int32_t lExcept) const
{
    const std::string str = strSecurityStoredName(strName.sGetString());
    for (uint32_t i = 0; i < CSecuritySettings::PROFILES; ++i)
    {
        const auto& a = m_cSecuritySettings.m_sUserProfile[i].chUsername;
        if (int32_t(i) != lExcept && std::string(a.data(), strnlen(a.data(), a.size())) == str)
            return true;
    }
    return false;
}

// Reloads the widgets from the selected profile and discards text that was typed but not applied.
// The handlers also call it directly, because currentIndexChanged stays silent when the index is
// the same as before.
void SecuritySettingsWindowController::onSetUser()
{
    const int32_t i = lSelectedProfile();
    const bool bAny = i >= 0;
    for (QWidget* pc :
         {static_cast<QWidget*>(m_pcName), static_cast<QWidget*>(m_pcPIN), static_cast<QWidget*>(m_pcApply)})
        pc->setEnabled(bAny);
    // Stricter than the other widgets: profile 0 can be edited but not removed, and -1 means
    // nothing is selected.
    m_pcRemove->setEnabled(i > 0);
    for (QCheckBox* pc : m_apcPermissions)
        pc->setEnabled(bAny);
    if (!bAny)
    {
        m_pcName->clear();
        m_pcPIN->clear();
        for (QCheckBox* pc : m_apcPermissions)
            pc->setChecked(false);
        return;
    }
    const SecurityUserProfile& s = m_cSecuritySettings.m_sUserProfile[size_t(i)];
    m_pcName->setText(strSecurityProfileName(s));
    m_pcPIN->setText(QString::fromStdString(strFormatUserPIN(s.ulPIN).sGetString()));
    // Bit n belongs to box n: a view value of 5 (binary 101) ticks View 1 and View 3. The edit
    // bits start again at 0, with their boxes offset by 3.
    for (size_t n = 0; n < 3; ++n)
        m_apcPermissions[n]->setChecked((s.ulPermissionsDeviceCanView >> n) & 1u);
    for (size_t n = 0; n < 2; ++n)
        m_apcPermissions[3 + n]->setChecked((s.ulPermissionsDeviceCanEdit >> n) & 1u);
}

// Rebuilds both permission values from the five boxes instead of flipping one bit, so it need not
// know which box was clicked. View 1 and View 3 ticked give 1 + 4 = 5.
void SecuritySettingsWindowController::checkBoxChanged()
{
    const int32_t i = lSelectedProfile();
    if (i < 0)
        return;
    SecurityUserProfile& s = m_cSecuritySettings.m_sUserProfile[size_t(i)];
    s.ulPermissionsDeviceCanView = (m_apcPermissions[0]->isChecked() ? 1u : 0u) +
                                   (m_apcPermissions[1]->isChecked() ? 2u : 0u) +
                                   (m_apcPermissions[2]->isChecked() ? 4u : 0u);
    s.ulPermissionsDeviceCanEdit =
        (m_apcPermissions[3]->isChecked() ? 1u : 0u) + (m_apcPermissions[4]->isChecked() ? 2u : 0u);
}

// The PIN is checked before the first write, so a refusal leaves the profile untouched. The caller
// must pass a valid index and has already dealt with empty and duplicate names.
bool SecuritySettingsWindowController::bStoreNameAndPIN(int32_t lIndex, const CXPString& strName,
                                                        const CXPString& strPIN)
{
    // Six digits at most: a PIN shows as six digits, and a larger number could reach the free
    // profile's mark (4294967295).
    const std::string strDigits = strPIN.sGetString();
    if (strDigits.empty() || strDigits.size() > 6 ||
        !std::all_of(strDigits.begin(), strDigits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    SecurityUserProfile& s = m_cSecuritySettings.m_sUserProfile[size_t(lIndex)];
    // The name is cut to the field, its end mark kept; a cut never splits a character.
    const std::string strStored = strSecurityStoredName(strName.sGetString());
    // Zeroing the whole field first removes the rest of a longer old name and supplies the end
    // mark, as the copied name is at least one byte shorter than the field.
    s.chUsername.fill(0);
    std::memcpy(s.chUsername.data(), strStored.data(), strStored.size());
    // The digit check above keeps stoul from throwing: one to six digits give 0 to 999999. Leading
    // zeros vanish here and come back in strFormatUserPIN.
    s.ulPIN = uint32_t(std::stoul(strDigits));
    return true;
}

// Looks for a free profile before asking anything, so a full table is reported without opening the
// second window. Nothing is written to the copy until the name and PIN have passed the checks.
void SecuritySettingsWindowController::createUserPressed()
{
    int32_t lFree = -1;
    for (uint32_t i = 0; i < CSecuritySettings::PROFILES && lFree < 0; ++i)
        if (m_cSecuritySettings.m_sUserProfile[i].ulPIN == SecurityUserProfile::NO_PIN)
            lFree = int32_t(i);
    if (lFree < 0)
    {
        vSecurityTell(s_szSecurityMaxUsers);
        return;
    }
    SecurityCreateUserWindowController cNew(this);
    CDialogRunner::vRunSheet(cNew, this);
    const CXPString strName = cNew.strGetUsername();
    const CXPString strPIN = cNew.strGetPIN();
    if (strName.bIsEmpty() || strPIN.bIsEmpty())
    {
        vSecurityTell(s_szSecurityInvalid);
        return;
    }
    if (FoundDuplicateUsername(strName, lFree))
    {
        vSecurityTell(s_szSecurityDuplicate);
        return;
    }
    if (!bStoreNameAndPIN(lFree, strName, strPIN))
    {
        vSecurityTell(s_szSecurityInvalid);
        return;
    }
    // Taken from the profile rather than from the typed text, so the entry shows the name as it
    // was cut for storage.
    const QString strTitle = strSecurityProfileName(m_cSecuritySettings.m_sUserProfile[size_t(lFree)]);
    // The entries stay in profile order; the selection does not move to the new one.
    int nAt = 0;
    // Finds the first entry with a higher profile number. With entries for profiles 0, 1 and 3 and
    // a new profile 2, nAt becomes 2.
    while (nAt < m_pcUsers->count() && m_pcUsers->itemData(nAt).toInt() < lFree)
        ++nAt;
    const int nSelected = m_pcUsers->currentIndex();
    m_pcUsers->insertItem(nAt, strTitle.isEmpty() ? QStringLiteral("New") : strTitle, int(lFree));
    // An insertion at or before the selected entry shifts it by one: inserting at 2 with entry 2
    // selected gives 3, the same profile as before. With nothing selected, the first entry is
    // taken.
    m_pcUsers->setCurrentIndex(nSelected < 0 ? 0 : (nAt <= nSelected ? nSelected + 1 : nSelected));
    onSetUser();
}

void SecuritySettingsWindowController::removeUserPressed()
{
    const int32_t i = lSelectedProfile();
    // Covers both no selection (-1) and profile 0, and does so before the question is asked.
    if (i <= 0 || !bShowMessageBox(CXPString(s_szSecurityRemoveUser), 1))
        return;
    // Done by profile number before the entry goes, since removeItem changes the selection and may
    // run onSetUser at once. The other profiles keep their slots, so the numbers in the remaining
    // entries stay right.
    m_cSecuritySettings.m_sUserProfile[size_t(i)] = SecurityUserProfile{};
    m_pcUsers->removeItem(m_pcUsers->currentIndex());
    onSetUser();
}

// On a refusal the message comes first, and then onSetUser puts the stored name and PIN back in
// place of the rejected text.
void SecuritySettingsWindowController::applyUsernameAndPINPressed()
{
    const int32_t i = lSelectedProfile();
    if (i < 0)
        return;
    const CXPString strName(m_pcName->text().toUtf8().toStdString());
    const CXPString strPIN(m_pcPIN->text().toUtf8().toStdString());
    // An empty name is no name (it would otherwise match every free profile's and read as taken).
    if (strName.bIsEmpty())
    {
        vSecurityTell(s_szSecurityInvalid);
        onSetUser();
        return;
    }
    if (FoundDuplicateUsername(strName, i))
    {
        vSecurityTell(s_szSecurityDuplicate);
        onSetUser();
        return;
    }
    if (!bStoreNameAndPIN(i, strName, strPIN))
    {
        vSecurityTell(s_szSecurityInvalid);
        onSetUser();
        return;
    }
    m_pcUsers->setItemText(m_pcUsers->currentIndex(),
                           strSecurityProfileName(m_cSecuritySettings.m_sUserProfile[size_t(i)]));
    // Shows what was really stored: a PIN typed as 42 now reads 000042, and a name that was too
    // long appears cut.
    onSetUser();
    vSecurityTell(s_szSecurityUpdated);
}

void SecuritySettingsWindowController::disableSecurityPressed()
{
    if (!bShowMessageBox(CXPString(s_szSecurityRemoveAll), 1))
        return;
    // The window ends as accepted, just as with OK, so the opener tells the two apart by
    // bDisableSecurity. The profiles in the copy are not cleared here.
    m_bRemoveSecurity = true;
    accept();
}
