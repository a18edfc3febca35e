/*
 * A modal dialog that edits a working copy of the application preferences. The constructor builds
 * the widgets, takes the copy and then loads it into them. Folder and network adapter choices are
 * written to the copy as soon as they are made, while check boxes, radio buttons, the autosave
 * time and the fader size are read back on Save. Both adapter combos are filled from one
 * enumerated list and carry indexes into it, so each new enumeration has to be followed by
 * matching the saved adapters and refilling the combos.
 */
#include "ui/dialogs/ApplicationPrefsDialogWindowController.h"

#include "core/NetworkAdapters.h"
#include "foundation/PlatformServices.h"
#include "platform/QtStrings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace
{
constexpr int ADAPTER_COMBO_WIDTH = 260;

// The text of a folder label: the path when something exists there, else "Not set".
QString strFolderText(const std::wstring& strPath)
{
    // Only the label changes when the folder is gone: the stored path stays in the preferences and
    // is saved again unless another folder is chosen.
    if (!strPath.empty() && bFileExists(nullptr, strPath))
        return qstrFromWString(strPath);
    return QStringLiteral("Not set");
}

QString strIPText(const CNetworkAdapterInfo& c)
{
    return QStringLiteral("IP: %1").arg(c.m_strIp.empty() ? QStringLiteral("Unavailable")
                                                          : QString::fromStdString(c.m_strIp));
}

QString strMACText(const CNetworkAdapterInfo& c)
{
    return QStringLiteral("MAC: %1").arg(qstrFromWString(c.m_strMac));
}

// The text box fader size a text stands for: its integer value, at least 50 (text that is not a
// number counts as 0).
uint32_t ulFaderSizeFromText(const QString& strText)
{
    // A wide signed type is parsed first so that negative and very large input can be limited
    // before the cast to 32 bits, which would otherwise wrap. "abc", "12.5" and "-3" all give the
    // minimum, and so does a number too long for 64 bits, since its conversion fails. Any other
    // number above the maximum gives the maximum.
    bool bOk = false;
    const qlonglong llValue = strText.trimmed().toLongLong(&bOk);
    const qlonglong llMin = ApplicationPrefsDialogWindowController::MIN_TEXT_BOX_FADER_SIZE;
    if (!bOk || llValue < llMin)
        return static_cast<uint32_t>(llMin);
    return static_cast<uint32_t>(
        std::min<qlonglong>(llValue, ApplicationPrefsDialogWindowController::MAX_TEXT_BOX_FADER_SIZE));
}

QLabel* pcWarningImage(QWidget* pParent, const char* pchName)
{
    auto* pc = new QLabel(pParent);
    pc->setObjectName(QString::fromLatin1(pchName));
    pc->setPixmap(pParent->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    return pc;
}
} // namespace

ApplicationPrefsDialogWindowController::ApplicationPrefsDialogWindowController(
    const CAppPreferences& cPrefs, std::function<bool()> fnIsOnline, QWidget* pParent)
    : QDialog(pParent), m_fnIsOnline(std::move(fnIsOnline))
{
    // The widgets must exist before windowDidLoad, which sets their states from the copied
    // preferences.
    vBuildWindow();
    m_cAppPrefs = cPrefs;
    windowDidLoad();
}

ApplicationPrefsDialogWindowController::~ApplicationPrefsDialogWindowController() = default;

void ApplicationPrefsDialogWindowController::vBuildWindow()
{
    setObjectName(QStringLiteral("ApplicationPrefsDialogWindowController"));
    setWindowTitle(QStringLiteral("Application Preferences"));

    // The handlers hang on clicked, which Qt emits for user action but not for setChecked, so
    // loading the preferences does not run them. A box made without a handler is simply read when
    // the user saves.
    auto check = [this](const char* pchTitle, const char* pchName,
                        void (ApplicationPrefsDialogWindowController::*fn)(QObject*))
    {
        auto* pc = new QCheckBox(QString::fromLatin1(pchTitle), this);
        pc->setObjectName(QString::fromLatin1(pchName));
        if (fn)
            connect(pc, &QCheckBox::clicked, this, [this, pc, fn] { (this->*fn)(pc); });
        return pc;
    };
    // Unlike the check box helper, this one calls fn without testing it, so a handler must be
    // given.
    auto radio = [this](const char* pchTitle, const char* pchName, QButtonGroup* pcGroup,
                        void (ApplicationPrefsDialogWindowController::*fn)(QObject*))
    {
        auto* pc = new QRadioButton(QString::fromLatin1(pchTitle), this);
        pc->setObjectName(QString::fromLatin1(pchName));
        pcGroup->addButton(pc);
        connect(pc, &QRadioButton::clicked, this, [this, pc, fn] { (this->*fn)(pc); });
        return pc;
    };
    auto label = [this](const char* pchName, const QString& strText = QString())
    {
        auto* pc = new QLabel(strText, this);
        pc->setObjectName(QString::fromLatin1(pchName));
        return pc;
    };
    auto button = [this](const char* pchTitle, const char* pchName,
                         void (ApplicationPrefsDialogWindowController::*fn)(QObject*))
    {
        auto* pc = new QPushButton(QString::fromLatin1(pchTitle), this);
        pc->setObjectName(QString::fromLatin1(pchName));
        // Push buttons in a dialog are auto-default by themselves and could take over the Enter
        // key when focused; switching that off leaves Enter to the Save button.
        pc->setAutoDefault(false);
        connect(pc, &QPushButton::clicked, this, [this, pc, fn] { (this->*fn)(pc); });
        return pc;
    };
    using C = ApplicationPrefsDialogWindowController;

    // ---- General
    auto* pcGeneral = new QGroupBox(QStringLiteral("General"), this);
    auto* pcGeneralLayout = new QVBoxLayout(pcGeneral);
    m_pcLoadLastFile = check("Load last file on startup", "loadLastFile", &C::loadLastFilePressed);
    m_pcAutoSave = check("Autosave every", "autoSave", &C::autosavePressed);
    m_pcAutoSaveTime = new QComboBox(this);
    m_pcAutoSaveTime->setObjectName(QStringLiteral("autoSaveTime"));
    // Items are added in the order of AUTOSAVE_MINUTES and carry no data, so an item's position is
    // its index in that array. Loading and saving both depend on this.
    for (uint32_t ulMinutes : AUTOSAVE_MINUTES)
        m_pcAutoSaveTime->addItem(ulMinutes == 1 ? QStringLiteral("1 minute")
                                                 : QStringLiteral("%1 minutes").arg(ulMinutes));
    // QComboBox emits activated only when the user picks an item, so setting the index in code
    // does not call the handler.
    connect(m_pcAutoSaveTime, &QComboBox::activated, this, [this] { autosaveTimeChanged(m_pcAutoSaveTime); });
    auto* pcAutoSaveRow = new QHBoxLayout;
    pcAutoSaveRow->addWidget(m_pcAutoSave);
    pcAutoSaveRow->addWidget(m_pcAutoSaveTime);
    pcAutoSaveRow->addStretch(1);
    m_pcCheckForUpdates =
        check("Automatically check for updates", "checkForUpdates", &C::checkForUpdatesPressed);
    pcGeneralLayout->addWidget(m_pcLoadLastFile);
    pcGeneralLayout->addLayout(pcAutoSaveRow);
    pcGeneralLayout->addWidget(m_pcCheckForUpdates);

    // ---- Display
    auto* pcDisplay = new QGroupBox(QStringLiteral("Display"), this);
    auto* pcDisplayLayout = new QVBoxLayout(pcDisplay);
    m_pcQAsBandwidth = check("Show filter Q as bandwidth", "QAsBandwidth", &C::QAsBandwidthPressed);
    // No handler is needed here or for the four button boxes below: nothing else in the window
    // depends on them before Save.
    m_pcTextBoxAsFader = check("Text boxes work as faders", "textBoxAsFader", nullptr);
    m_pcTextBoxFaderSize = new QLineEdit(this);
    m_pcTextBoxFaderSize->setObjectName(QStringLiteral("textBoxFaderSize"));
    m_pcTextBoxFaderSize->setMaximumWidth(70);
    // Runs when the field loses focus or Enter is pressed, not at each key, so a half-typed number
    // such as "1" is not raised to the minimum while the user is still typing.
    connect(m_pcTextBoxFaderSize, &QLineEdit::editingFinished, this,
            [this] { textFaderSizeChanged(m_pcTextBoxFaderSize); });
    auto* pcFaderRow = new QHBoxLayout;
    pcFaderRow->addSpacing(22);
    pcFaderRow->addWidget(new QLabel(QStringLiteral("Fader travel (pixels):"), this));
    pcFaderRow->addWidget(m_pcTextBoxFaderSize);
    pcFaderRow->addStretch(1);
    m_pcShowFIRConfig = check("Show FIR configuration button", "showFIRConfig", nullptr);
    m_pcShowGlobalMute = check("Show global mute button", "showGlobalMute", nullptr);
    m_pcShowLinkingManager = check("Show linking manager button", "showLinkingManager", nullptr);
    m_pcShowSnapshotManager = check("Show snapshot manager button", "showSnapshotManager", nullptr);
    // An explicit group makes the three units exclude one another whatever widget the layouts
    // later make their parent. The dialog owns the group and deletes it with itself.
    auto* pcDelayGroup = new QButtonGroup(this);
    m_pcDelayMsRadio = radio("Milliseconds", "delayMsRadio", pcDelayGroup, &C::delayUnitChanged);
    m_pcDelayMRadio = radio("Metres", "delayMRadio", pcDelayGroup, &C::delayUnitChanged);
    m_pcDelayFtRadio = radio("Feet", "delayFtRadio", pcDelayGroup, &C::delayUnitChanged);
    auto* pcDelayRow = new QHBoxLayout;
    pcDelayRow->addWidget(new QLabel(QStringLiteral("Show delays in:"), this));
    pcDelayRow->addWidget(m_pcDelayMsRadio);
    pcDelayRow->addWidget(m_pcDelayMRadio);
    pcDelayRow->addWidget(m_pcDelayFtRadio);
    pcDelayRow->addStretch(1);
    pcDisplayLayout->addWidget(m_pcQAsBandwidth);
    pcDisplayLayout->addWidget(m_pcTextBoxAsFader);
    pcDisplayLayout->addLayout(pcFaderRow);
    pcDisplayLayout->addWidget(m_pcShowFIRConfig);
    pcDisplayLayout->addWidget(m_pcShowGlobalMute);
    pcDisplayLayout->addWidget(m_pcShowLinkingManager);
    pcDisplayLayout->addWidget(m_pcShowSnapshotManager);
    pcDisplayLayout->addLayout(pcDelayRow);

    // ---- Going online
    auto* pcOnline = new QGroupBox(QStringLiteral("When going online"), this);
    auto* pcOnlineLayout = new QVBoxLayout(pcOnline);
    auto* pcSyncGroup = new QButtonGroup(this);
    m_pcGetParameterRadio = radio("Get the settings from the devices", "getParameterRadio", pcSyncGroup,
                                  &C::onlineParameterSyncChanged);
    m_pcSendParameterRadio = radio("Send the system's settings to the devices", "sendParameterRadio",
                                   pcSyncGroup, &C::onlineParameterSyncChanged);
    m_pcAskParameterRadio =
        radio("Ask each time", "askParameterRadio", pcSyncGroup, &C::onlineParameterSyncChanged);
    pcOnlineLayout->addWidget(m_pcGetParameterRadio);
    pcOnlineLayout->addWidget(m_pcSendParameterRadio);
    pcOnlineLayout->addWidget(m_pcAskParameterRadio);

    // ---- Folders
    auto* pcFolders = new QGroupBox(QStringLiteral("Folders"), this);
    auto* pcFolderLayout = new QGridLayout(pcFolders);
    m_pcErrorLogPath = label("errorLogPath");
    m_pcSetErrorLogDirectory = button("Choose...", "setErrorLogDirectory", &C::setErrorLogDirectory);
    m_pcUserLibraryPath = label("userLibraryPath");
    m_pcSetUserLibraryDirectory = button("Choose...", "setUserLibraryDirectory", &C::setUserLibraryDirectory);
    for (QLabel* pc : {m_pcErrorLogPath, m_pcUserLibraryPath})
    {
        pc->setTextInteractionFlags(Qt::TextSelectableByMouse);
        pc->setMinimumWidth(200);
    }
    pcFolderLayout->addWidget(new QLabel(QStringLiteral("Error logs:"), this), 0, 0);
    pcFolderLayout->addWidget(m_pcErrorLogPath, 0, 1);
    pcFolderLayout->addWidget(m_pcSetErrorLogDirectory, 0, 2);
    pcFolderLayout->addWidget(new QLabel(QStringLiteral("User modules:"), this), 1, 0);
    pcFolderLayout->addWidget(m_pcUserLibraryPath, 1, 1);
    pcFolderLayout->addWidget(m_pcSetUserLibraryDirectory, 1, 2);
    pcFolderLayout->setColumnStretch(1, 1);

    // ---- Network
    auto* pcNetwork = new QGroupBox(QStringLiteral("Network"), this);
    auto* pcNetworkLayout = new QGridLayout(pcNetwork);
    // Builds the block for one adapter role and hands the new widgets back through the reference
    // parameters, which are members of the dialog. A block takes three grid rows: title and combo,
    // then IP and MAC, then the warning. The calls therefore start at rows 0 and 3, and the
    // refresh row sits at 6.
    auto adapterRow = [&](int nRow, const char* pchTitle, const char* pchCombo, const char* pchIP,
                          const char* pchMAC, const char* pchWarning, const char* pchUnavailable,
                          QComboBox*& pcCombo, QLabel*& pcIP, QLabel*& pcMAC, QLabel*& pcWarning,
                          QLabel*& pcUnavailable, void (C::*fn)(QObject*))
    {
        pcCombo = new QComboBox(this);
        pcCombo->setObjectName(QString::fromLatin1(pchCombo));
        pcCombo->setMinimumWidth(ADAPTER_COMBO_WIDTH);
        // The slot outlives this call, so it holds a copy of the pointer and nothing that belongs
        // to the helper's own parameters.
        QComboBox* pcSender = pcCombo;
        connect(pcCombo, &QComboBox::activated, this, [this, pcSender, fn] { (this->*fn)(pcSender); });
        pcIP = label(pchIP);
        pcMAC = label(pchMAC);
        pcWarning = pcWarningImage(this, pchWarning);
        pcUnavailable = label(pchUnavailable, QStringLiteral("This adapter is not available"));
        auto* pcStatus = new QHBoxLayout;
        pcStatus->addWidget(pcWarning);
        pcStatus->addWidget(pcUnavailable);
        pcStatus->addStretch(1);
        pcNetworkLayout->addWidget(new QLabel(QString::fromLatin1(pchTitle), this), nRow, 0);
        pcNetworkLayout->addWidget(pcCombo, nRow, 1, 1, 2);
        pcNetworkLayout->addWidget(pcIP, nRow + 1, 1);
        pcNetworkLayout->addWidget(pcMAC, nRow + 1, 2);
        pcNetworkLayout->addLayout(pcStatus, nRow + 2, 1, 1, 2);
    };
    adapterRow(0, "Primary adapter:", "primaryInterfaceCombo", "primaryIP", "primaryMAC", "interfaceWarning1",
               "interfaceUnavailable1", m_pcPrimaryInterfaceCombo, m_pcPrimaryIP, m_pcPrimaryMAC,
               m_pcInterfaceWarning1, m_pcInterfaceUnavailable1, &C::primaryInterfaceDidChange);
    adapterRow(3, "Secondary adapter:", "secondaryInterfaceCombo", "secondaryIP", "secondaryMAC",
               "interfaceWarning2", "interfaceUnavailable2", m_pcSecondaryInterfaceCombo, m_pcSecondaryIP,
               m_pcSecondaryMAC, m_pcInterfaceWarning2, m_pcInterfaceUnavailable2,
               &C::secondaryInterfaceDidChange);
    m_pcRefreshButton = button("Refresh", "refreshButton", &C::onRefreshButtonPressed);
    m_pcNetworkSettingsUnavailable = label("networkSettingsUnavailable",
                                           QStringLiteral("Network settings cannot be changed while online"));
    auto* pcRefreshRow = new QHBoxLayout;
    pcRefreshRow->addWidget(m_pcNetworkSettingsUnavailable);
    pcRefreshRow->addStretch(1);
    pcRefreshRow->addWidget(m_pcRefreshButton);
    pcNetworkLayout->addLayout(pcRefreshRow, 6, 0, 1, 3);
    pcNetworkLayout->setColumnStretch(2, 1);

    // ---- Buttons
    auto* pcButtons = new QDialogButtonBox(this);
    // The roles let Qt order the buttons as the platform expects. The box's own accepted and
    // rejected signals are not connected; closing goes through the click handlers below, so that
    // Save can collect the values first.
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcSave = pcButtons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    m_pcCancel->setObjectName(QStringLiteral("cancelButton"));
    m_pcSave->setObjectName(QStringLiteral("saveButton"));
    m_pcSave->setDefault(true);
    connect(m_pcSave, &QPushButton::clicked, this, [this] { savePressed(m_pcSave); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(m_pcCancel); });

    auto* pcLeft = new QVBoxLayout;
    pcLeft->addWidget(pcGeneral);
    pcLeft->addWidget(pcDisplay);
    pcLeft->addStretch(1);
    auto* pcRight = new QVBoxLayout;
    pcRight->addWidget(pcOnline);
    pcRight->addWidget(pcFolders);
    pcRight->addWidget(pcNetwork);
    pcRight->addStretch(1);
    auto* pcColumns = new QHBoxLayout;
    pcColumns->addLayout(pcLeft);
    pcColumns->addLayout(pcRight, 1);
    // Installing this layout on the dialog also takes in the nested layouts and makes their
    // widgets children of the dialog or of the group boxes.
    auto* pcLayout = new QVBoxLayout(this);
    pcLayout->addLayout(pcColumns);
    pcLayout->addWidget(pcButtons);
}

// Loads every widget from the working copy and then sets up the network part. Delay unit and
// online choice each have three radio buttons, and a stored value other than 0 or 1 selects the
// third, so saving turns such a value into 2.
void ApplicationPrefsDialogWindowController::windowDidLoad()
{
    const CAppPreferences& p = m_cAppPrefs;
    // 1.
    m_pcAutoSaveTime->setEditable(false);
    // 2.
    m_pcLoadLastFile->setChecked(p.m_ulLoadLastFileOnStartup == 1);
    // A time of 0 means autosave is off, so one field drives both the check box and whether the
    // time can be chosen.
    m_pcAutoSave->setChecked(p.m_ulAutosaveTime != 0);
    m_pcAutoSaveTime->setEnabled(p.m_ulAutosaveTime != 0);
    m_pcCheckForUpdates->setChecked(p.m_ulCheckForUpdates == 1);
    m_pcQAsBandwidth->setChecked(p.m_bDisplayQasBandwidth);
    m_pcTextBoxAsFader->setChecked(p.m_bTextBoxesWorkAsFaders);
    m_pcShowFIRConfig->setChecked(p.m_bShowFIRConfig);
    m_pcShowGlobalMute->setChecked(p.m_bShowGlobalMuteButton);
    m_pcShowLinkingManager->setChecked(p.m_bShowLinkingManagerButton);
    m_pcShowSnapshotManager->setChecked(p.m_bShowSnapshotManagerButton);
    m_pcTextBoxFaderSize->setText(QString::number(p.m_ulTextBoxFaderSize));
    // 3.
    const auto* pEntry =
        std::find(std::begin(AUTOSAVE_MINUTES), std::end(AUTOSAVE_MINUTES), p.m_ulAutosaveTime);
    m_pcAutoSaveTime->setCurrentIndex(
        pEntry == std::end(AUTOSAVE_MINUTES) ? 0 : static_cast<int>(pEntry - std::begin(AUTOSAVE_MINUTES)));
    // 4.
    (p.m_ulGoOnlineDefault == 0   ? m_pcGetParameterRadio
     : p.m_ulGoOnlineDefault == 1 ? m_pcSendParameterRadio
                                  : m_pcAskParameterRadio)
        ->setChecked(true);
    (p.m_ulDelayUnits == 0   ? m_pcDelayMsRadio
     : p.m_ulDelayUnits == 1 ? m_pcDelayMRadio
                             : m_pcDelayFtRadio)
        ->setChecked(true);
    // 5.
    m_pcErrorLogPath->setText(strFolderText(p.m_strErrorLogDirectory));
    m_pcUserLibraryPath->setText(strFolderText(p.m_strUserModuleDirectory));
    // 6, 7.
    m_cAdapters = cEnumerateAdapters();
    // Has to come before the labels are set, because a match replaces the saved record with the
    // current one and its present address. It also sets the two indexes from which the combos are
    // filled.
    vMatchSavedAdapters();
    // 8.
    vInitDialogControls();
    vRepopulateCombos();
    vValidateSelections();
    // The online state is asked once at this point; the controls do not follow a later change by
    // themselves.
    vEnableNetworkControls(!bIsOnline());
}

std::vector<CNetworkAdapterInfo> ApplicationPrefsDialogWindowController::cEnumerateAdapters()
{
    // Auto and None are put in before the system's adapters are asked for, so they can be chosen
    // even on a machine with no network adapter.
    std::vector<CNetworkAdapterInfo> vec{cAutoAdapterRecord(), cNoAdapterRecord()};
    vGetNetworkAdapters(nullptr, vec);
    return vec;
}

QString ApplicationPrefsDialogWindowController::strAdapterTitle(const CNetworkAdapterInfo& c)
{
    const QString strName = qstrFromWString(c.m_strName);
    // Without a description the separator is dropped too: "eth0" alone, but "eth0: Wired" when
    // there is one.
    if (c.m_strDescription.empty())
        return strName;
    return strName + QStringLiteral(": ") + qstrFromWString(c.m_strDescription);
}

void ApplicationPrefsDialogWindowController::vMatchSavedAdapters()
{
    // -1 means the saved adapter is not in the current list. The saved record is then left alone,
    // so an adapter that is unplugged for now stays in the preferences and the window shows it as
    // unavailable.
    m_nSelectedPrimary = -1;
    m_nSelectedSecondary = -1;
    // Later matches win; a match takes the adapter's current description and address.
    for (size_t i = 0; i < m_cAdapters.size(); ++i)
    {
        if (m_cAdapters[i] == m_cAppPrefs.m_cPrimaryInterface)
        {
            m_cAppPrefs.m_cPrimaryInterface = m_cAdapters[i];
            m_nSelectedPrimary = static_cast<int32_t>(i);
        }
        if (m_cAdapters[i] == m_cAppPrefs.m_cSecondaryInterface)
        {
            m_cAppPrefs.m_cSecondaryInterface = m_cAdapters[i];
            m_nSelectedSecondary = static_cast<int32_t>(i);
        }
    }
}

void ApplicationPrefsDialogWindowController::vInitDialogControls()
{
    // The labels read the saved records, not the list, so they still show the last known address
    // of an adapter that is no longer present.
    m_pcPrimaryIP->setText(strIPText(m_cAppPrefs.m_cPrimaryInterface));
    m_pcPrimaryMAC->setText(strMACText(m_cAppPrefs.m_cPrimaryInterface));
    m_pcSecondaryIP->setText(strIPText(m_cAppPrefs.m_cSecondaryInterface));
    m_pcSecondaryMAC->setText(strMACText(m_cAppPrefs.m_cSecondaryInterface));
}

void ApplicationPrefsDialogWindowController::vEnableNetworkControls(bool bEnabled)
{
    // The list type is spelled out because combos, labels and a button have no common type the
    // compiler could deduce from the braces.
    for (QWidget* pc : std::initializer_list<QWidget*>{
             m_pcPrimaryInterfaceCombo, m_pcSecondaryInterfaceCombo, m_pcPrimaryIP, m_pcPrimaryMAC,
             m_pcSecondaryIP, m_pcSecondaryMAC, m_pcInterfaceWarning1, m_pcInterfaceWarning2,
             m_pcInterfaceUnavailable1, m_pcInterfaceUnavailable2, m_pcRefreshButton})
        pc->setEnabled(bEnabled);
    // The notice is the opposite of the controls: it shows exactly while they are disabled.
    m_pcNetworkSettingsUnavailable->setHidden(bEnabled);
}

bool ApplicationPrefsDialogWindowController::bPrimaryInterfaceAvailable() const
{
    // Looks for the saved record itself and not for the selected index, so the answer is right
    // even when no combo item could be selected. Auto and None are part of the list and count as
    // available.
    return std::find(m_cAdapters.begin(), m_cAdapters.end(), m_cAppPrefs.m_cPrimaryInterface) !=
           m_cAdapters.end();
}

bool ApplicationPrefsDialogWindowController::bSecondaryInterfaceAvailable() const
{
    return std::find(m_cAdapters.begin(), m_cAdapters.end(), m_cAppPrefs.m_cSecondaryInterface) !=
           m_cAdapters.end();
}

void ApplicationPrefsDialogWindowController::vValidateSelections()
{
    // Icon and text of a role appear together, only when its saved adapter is absent from the
    // list. Call this after the list or a saved adapter changes.
    const bool bPrimary = bPrimaryInterfaceAvailable();
    const bool bSecondary = bSecondaryInterfaceAvailable();
    m_pcInterfaceWarning1->setHidden(bPrimary);
    m_pcInterfaceUnavailable1->setHidden(bPrimary);
    m_pcInterfaceWarning2->setHidden(bSecondary);
    m_pcInterfaceUnavailable2->setHidden(bSecondary);
}

void ApplicationPrefsDialogWindowController::vSelectPrimaryComboItem(const CNetworkAdapterInfo& cAdapter)
{
    // A combo position is not an index into m_cAdapters, because entries may have been left out.
    // If the secondary role holds adapter 2 of five, the primary combo has tags 0, 1, 3 and 4, and
    // its position 2 stands for adapter 3. The tag is therefore read from the item and checked
    // against the list before use.
    for (int n = 0; n < m_pcPrimaryInterfaceCombo->count(); ++n)
    {
        const int nTag = m_pcPrimaryInterfaceCombo->itemData(n).toInt();
        if (nTag >= 0 && static_cast<size_t>(nTag) < m_cAdapters.size() && m_cAdapters[nTag] == cAdapter)
        {
            m_pcPrimaryInterfaceCombo->setCurrentIndex(n);
            m_nSelectedPrimary = nTag;
            return;
        }
    }
    // No item fits: the combo shows nothing, while the selected index and the saved adapter are
    // left as they were.
    m_pcPrimaryInterfaceCombo->setCurrentIndex(-1);
}

void ApplicationPrefsDialogWindowController::vSelectSecondaryComboItem(const CNetworkAdapterInfo& cAdapter)
{
    for (int n = 0; n < m_pcSecondaryInterfaceCombo->count(); ++n)
    {
        const int nTag = m_pcSecondaryInterfaceCombo->itemData(n).toInt();
        if (nTag >= 0 && static_cast<size_t>(nTag) < m_cAdapters.size() && m_cAdapters[nTag] == cAdapter)
        {
            m_pcSecondaryInterfaceCombo->setCurrentIndex(n);
            m_nSelectedSecondary = nTag;
            return;
        }
    }
    // As for the primary role, only the display is cleared here; the saved secondary adapter is
    // not changed.
    m_pcSecondaryInterfaceCombo->setCurrentIndex(-1);
}

void ApplicationPrefsDialogWindowController::vRepopulateCombos()
{
    // Clearing, adding and reselecting would each send change signals; blocking them keeps
    // listeners from seeing the combos half filled. Both are released when the method returns, on
    // any path.
    const QSignalBlocker cBlockPrimary(m_pcPrimaryInterfaceCombo);
    const QSignalBlocker cBlockSecondary(m_pcSecondaryInterfaceCombo);
    // 1.
    m_pcPrimaryInterfaceCombo->clear();
    m_pcSecondaryInterfaceCombo->clear();
    // 2, 3. One real adapter is never offered for both roles; Auto and None always are. An adapter
    // with several addresses is listed once per address, and each of its entries is the same
    // adapter: all of them leave the other role's pop-up.
    const auto bChosen = [this](size_t i, int32_t nSelected)
    {
        // Tests whether entry i is the adapter the other role has selected. The index is checked
        // first, since -1 stands for no selection and then nothing is held back.
        return nSelected >= 0 && static_cast<size_t>(nSelected) < m_cAdapters.size() &&
               m_cAdapters[i] == m_cAdapters[static_cast<size_t>(nSelected)];
    };
    for (size_t i = 0; i < m_cAdapters.size(); ++i)
    {
        const QString strTitle = strAdapterTitle(m_cAdapters[i]);
        // Relies on the type values of Auto and None lying below NETWORK_ADAPTER_WIFI and those of
        // real adapters at or above it.
        const bool bReal = m_cAdapters[i].m_ulAdapterType >= NETWORK_ADAPTER_WIFI;
        const int nTag = static_cast<int>(i);
        // The exclusion is crosswise: each combo leaves out what the other role holds. With Auto,
        // None, eth0 and wlan0 as entries 0 to 3 and wlan0 as secondary, the primary combo gets 0,
        // 1 and 2. If the saved preferences name one real adapter for both roles, it is missing
        // from both combos and neither shows a selection.
        if (!(bReal && bChosen(i, m_nSelectedSecondary)))
            m_pcPrimaryInterfaceCombo->addItem(strTitle, nTag);
        if (!(bReal && bChosen(i, m_nSelectedPrimary)))
            m_pcSecondaryInterfaceCombo->addItem(strTitle, nTag);
    }
    // 4.
    if (m_nSelectedPrimary == -1)
        m_pcPrimaryInterfaceCombo->setCurrentIndex(-1);
    else
        vSelectPrimaryComboItem(m_cAdapters[static_cast<size_t>(m_nSelectedPrimary)]);
    // QComboBox selects its first item by itself when items are added to an empty one, so a
    // missing adapter has to be shown by setting -1; otherwise the combo would appear to say Auto.
    if (m_nSelectedSecondary == -1)
        m_pcSecondaryInterfaceCombo->setCurrentIndex(-1);
    else
        vSelectSecondaryComboItem(m_cAdapters[static_cast<size_t>(m_nSelectedSecondary)]);
    // 5.
    vValidateSelections();
}

void ApplicationPrefsDialogWindowController::primaryInterfaceDidChange(QObject*)
{
    const int n = m_pcPrimaryInterfaceCombo->currentIndex();
    if (n < 0)
        return;
    // The tag is read before anything is rebuilt, because refilling the combos destroys the item
    // it came from.
    const int nTag = m_pcPrimaryInterfaceCombo->itemData(n).toInt();
    if (nTag < 0 || static_cast<size_t>(nTag) >= m_cAdapters.size())
        return;
    // Index and saved record are both set before the refill, which uses the index to reselect the
    // item and to keep the adapter out of the secondary combo, and the record to decide on the
    // warnings.
    m_nSelectedPrimary = nTag;
    m_cAppPrefs.m_cPrimaryInterface = m_cAdapters[static_cast<size_t>(nTag)];
    m_pcPrimaryIP->setText(strIPText(m_cAppPrefs.m_cPrimaryInterface));
    m_pcPrimaryMAC->setText(strMACText(m_cAppPrefs.m_cPrimaryInterface));
    vRepopulateCombos();
}

void ApplicationPrefsDialogWindowController::secondaryInterfaceDidChange(QObject*)
{
    const int n = m_pcSecondaryInterfaceCombo->currentIndex();
    if (n < 0)
        return;
    const int nTag = m_pcSecondaryInterfaceCombo->itemData(n).toInt();
    if (nTag < 0 || static_cast<size_t>(nTag) >= m_cAdapters.size())
        return;
    // The same steps for the other role. Moving the secondary from entry 3 to entry 2, both real
    // adapters, gives 3 back to the primary combo and takes 2 out of it.
    m_nSelectedSecondary = nTag;
    m_cAppPrefs.m_cSecondaryInterface = m_cAdapters[static_cast<size_t>(nTag)];
    m_pcSecondaryIP->setText(strIPText(m_cAppPrefs.m_cSecondaryInterface));
    m_pcSecondaryMAC->setText(strMACText(m_cAppPrefs.m_cSecondaryInterface));
    vRepopulateCombos();
}

void ApplicationPrefsDialogWindowController::onRefreshButtonPressed(QObject*)
{
    // The program may have gone online since the window opened, with the button still enabled, so
    // the state is asked again here.
    if (bIsOnline())
        return;
    vEnableNetworkControls(true);
    // A new list makes the old indexes meaningless, so the steps run in the same order as at load:
    // match, labels, combos, warnings. Matching starts from the working copy, so an adapter picked
    // in this window but not yet saved is kept.
    m_cAdapters = cEnumerateAdapters();
    vMatchSavedAdapters();
    vInitDialogControls();
    vRepopulateCombos();
    vValidateSelections();
}

void ApplicationPrefsDialogWindowController::autosavePressed(QObject* pSender)
{
    // The cast gives null for a null sender or another type of object, and then nothing happens.
    if (const auto* pcBox = qobject_cast<QCheckBox*>(pSender))
        m_pcAutoSaveTime->setEnabled(pcBox->isChecked());
}

void ApplicationPrefsDialogWindowController::textFaderSizeChanged(QObject* pSender)
{
    // Writes the accepted value back so the user sees what will be saved: "abc" turns into the
    // minimum. Setting the text in code does not emit editingFinished, so the handler does not
    // call itself.
    if (auto* pcField = qobject_cast<QLineEdit*>(pSender))
        pcField->setText(QString::number(ulFaderSizeFromText(pcField->text())));
}

void ApplicationPrefsDialogWindowController::vChooseFolder(std::wstring& strField, QLabel* pcLabel)
{
    // The folder panel (which offers to create folders) runs over this window. The window is not
    // hidden meanwhile: hiding a dialog here would end its modal loop.
    const std::wstring strChosen = strChooseFolder(nullptr);
    // An empty result means no folder was chosen; field and label then keep their old values.
    if (strChosen.empty() || !bFileExists(nullptr, strChosen))
        return;
    // strField is a member of the working copy, so the choice lasts only if the user saves. Its
    // existence was just checked, which is why the label takes the path directly.
    strField = strChosen;
    pcLabel->setText(qstrFromWString(strChosen));
}

void ApplicationPrefsDialogWindowController::setErrorLogDirectory(QObject*)
{
    vChooseFolder(m_cAppPrefs.m_strErrorLogDirectory, m_pcErrorLogPath);
}

void ApplicationPrefsDialogWindowController::setUserLibraryDirectory(QObject*)
{
    vChooseFolder(m_cAppPrefs.m_strUserModuleDirectory, m_pcUserLibraryPath);
}

// Collects the widgets that were not stored as they changed. Folders and adapters are missing here
// because their handlers have already put them into the working copy.
void ApplicationPrefsDialogWindowController::savePressed(QObject*)
{
    CAppPreferences& p = m_cAppPrefs;
    // 1.
    p.m_ulLoadLastFileOnStartup = m_pcLoadLastFile->isChecked() ? 1 : 0;
    // Loading ticks these two boxes only for the value 1, so any other stored value becomes 0 on
    // saving.
    p.m_ulCheckForUpdates = m_pcCheckForUpdates->isChecked() ? 1 : 0;
    // 2.
    p.m_bDisplayQasBandwidth = m_pcQAsBandwidth->isChecked();
    p.m_bTextBoxesWorkAsFaders = m_pcTextBoxAsFader->isChecked();
    p.m_bShowFIRConfig = m_pcShowFIRConfig->isChecked();
    p.m_bShowGlobalMuteButton = m_pcShowGlobalMute->isChecked();
    p.m_bShowLinkingManagerButton = m_pcShowLinkingManager->isChecked();
    // The steps below convert the fader text once more, as it may not have passed through
    // editingFinished. Autosave is stored as 0 when its box is off, so the time chosen in the
    // combo is not remembered in that case.
    p.m_bShowSnapshotManagerButton = m_pcShowSnapshotManager->isChecked();
    // 3.
    p.m_ulTextBoxFaderSize = ulFaderSizeFromText(m_pcTextBoxFaderSize->text());
    // 4.
    if (!m_pcAutoSave->isChecked())
        p.m_ulAutosaveTime = 0;
    else if (const int n = m_pcAutoSaveTime->currentIndex(); n >= 0 && n < 5)
        p.m_ulAutosaveTime = AUTOSAVE_MINUTES[n];
    // 5.
    p.m_ulGoOnlineDefault = m_pcGetParameterRadio->isChecked()    ? 0
                            : m_pcSendParameterRadio->isChecked() ? 1
                                                                  : 2;
    // 6.
    p.m_ulDelayUnits = m_pcDelayMsRadio->isChecked() ? 0 : m_pcDelayMRadio->isChecked() ? 1 : 2;
    // 7.
    closeModal(1);
}

void ApplicationPrefsDialogWindowController::closeModal(uint32_t ulValue)
{
    // The result is stored before done, which ends the modal loop and lets the code that opened
    // the dialog go on. Only 1 counts as accepted; any other value rejects.
    m_ulResult = ulValue;
    QDialog::done(ulValue == 1 ? QDialog::Accepted : QDialog::Rejected);
}
