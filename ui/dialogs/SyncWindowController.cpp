/*
 * Asks a modal OK or Cancel question about a link or group and lets other threads withdraw it.
 * ulRunSyncWindow registers its window in s_pcOpen, runs the sheet, restores the former pointer
 * and returns the stored result. Buttons, closing and withdrawal all meet in closeModal, which
 * stores the value first and then ends the sheet on the application's thread. One mutex guards
 * s_pcOpen and another the window's identifier.
 */
#include "ui/dialogs/SyncWindowController.h"

#include "platform/SyncSheetWrapper.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

namespace
{
// The question that runs now, kept so that the engine can withdraw it from any thread.
std::mutex s_cOpenMutex;
// Null when no question runs. Read and written only with s_cOpenMutex held.
SyncWindowController* s_pcOpen = nullptr;
} // namespace

SyncWindowController::SyncWindowController(std::string strWarning, std::string strName, uint32_t ulOptions,
                                           const CGUID& cGuid, QWidget* pParent)
    : QDialog(pParent), _strWarning(std::move(strWarning)), _strName(std::move(strName)),
      _ulOptions(ulOptions), _cLinkGroupGuid(cGuid)
{
    setObjectName(QStringLiteral("SyncWindowController"));
    auto* pcLayout = new QVBoxLayout(this);
    _SyncWarning = new QLabel(this);
    _SyncWarning->setObjectName(QStringLiteral("SyncWarning"));
    _SyncWarning->setWordWrap(true);
    _SyncWarning->setTextFormat(Qt::PlainText);
    _SyncWarning->setMinimumWidth(320);
    _SyncName = new QLabel(this);
    _SyncName->setObjectName(QStringLiteral("SyncName"));
    _SyncName->setTextFormat(Qt::PlainText);
    QFont cBold = _SyncName->font();
    cBold.setBold(true);
    _SyncName->setFont(cBold);
    pcLayout->addWidget(_SyncWarning);
    pcLayout->addWidget(_SyncName);

    auto* pcButtons = new QDialogButtonBox(this);
    m_pcCancel = pcButtons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pcOK = pcButtons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_pcOK->setDefault(true);
    pcLayout->addWidget(pcButtons);
    connect(m_pcOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(m_pcCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });
    windowDidLoad();
}

// Taking the lock makes destruction wait for a withdrawal that is still using this window. The
// pointer is cleared only if it is this window's, so that another open question stays registered.
SyncWindowController::~SyncWindowController()
{
    std::lock_guard<std::mutex> lock(s_cOpenMutex);
    if (s_pcOpen == this)
        s_pcOpen = nullptr;
}

void SyncWindowController::windowDidLoad()
{
    // The texts come from devices' and files' names: shown as they are, never as markup.
    _SyncWarning->setText(QString::fromUtf8(_strWarning.data(), static_cast<qsizetype>(_strWarning.size())));
    _SyncName->setText(QString::fromUtf8(_strName.data(), static_cast<qsizetype>(_strName.size())));
}

void SyncWindowController::okPressed()
{
    setResult(1);
    closeModal(1);
}

void SyncWindowController::cancelPressed()
{
    setResult(0);
    closeModal(0);
}

// Reached through reject, so Escape and closing the window both give 0.
void SyncWindowController::windowWillClose()
{
    closeModal(0);
}

void SyncWindowController::closeModal(uint32_t ulValue)
{
    // Stored before the sheet ends, because the result is read as soon as the modal loop returns.
    // Without an application object, this is all that happens.
    setResult(ulValue);
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp)
        return;
    // The sheet is ordered out, not closed: closing would count as Cancel and overwrite the result.
    auto fnStop = [pSheet = QPointer<SyncWindowController>(this)]
    {
        // The queued call may come up after the window has gone; the QPointer is null then.
        if (!pSheet)
            return;
        // stopModal takes no window and acts on the running sheet, so it is called only when that
        // is this one; otherwise this window is just hidden.
        if (SyncSheetWrapper::pcRunningSheet() == pSheet)
            SyncSheetWrapper::stopModal();
        else
            pSheet->hide();
    };
    // On the application's thread the sheet is stopped at once. From another thread the call is
    // queued, and closeModal returns before the sheet has ended.
    if (QThread::currentThread() == pApp->thread())
        fnStop();
    else
        QMetaObject::invokeMethod(this, fnStop, Qt::QueuedConnection);
}

// Returns a copy made under the lock, so that a reader never sees an identifier that is half
// replaced.
CGUID SyncWindowController::cLinkGroupGuid() const
{
    std::lock_guard<std::mutex> lock(m_cGuidMutex);
    return _cLinkGroupGuid;
}

void SyncWindowController::setCLinkGroupGuid(const CGUID& cGuid)
{
    std::lock_guard<std::mutex> lock(m_cGuidMutex);
    _cLinkGroupGuid = cGuid;
}

uint32_t ulRunSyncWindow(QWidget* pParent, const std::string& strWarning, const std::string& strName,
                         uint32_t ulOptions, const CGUID& cGuid)
{
    SyncWindowController cWindow(strWarning, strName, ulOptions, cGuid);
    SyncWindowController* pcOuter = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_cOpenMutex);
        // Remembers a question that is already open, so a nested one can hand the place back when
        // it ends. Until then a withdrawal reaches only the inner one.
        pcOuter = s_pcOpen;
        s_pcOpen = &cWindow;
    }
    SyncSheetWrapper::runModalSheet(&cWindow, pParent);
    {
        std::lock_guard<std::mutex> lock(s_cOpenMutex);
        // Unregistered before the result is read and the window destroyed, so no later withdrawal
        // can find it.
        s_pcOpen = pcOuter;
    }
    return cWindow.result();
}

void vWithdrawSyncWindow(const CGUID& cGuid)
{
    // Held through closeModal so that the window cannot be destroyed in between. The mutex is not
    // recursive, so nothing that closeModal runs directly may lock it again.
    std::lock_guard<std::mutex> lock(s_cOpenMutex);
    if (s_pcOpen && s_pcOpen->cLinkGroupGuid() == cGuid)
        s_pcOpen->closeModal(3);
}
