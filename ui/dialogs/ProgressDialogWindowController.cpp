/*
 * Shows a 0-100 bar whose updates and normal close are posted to the window's own thread, while
 * the result sits in an atomic that other threads may read or set at once.
 */
#include "ui/dialogs/ProgressDialogWindowController.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QVBoxLayout>

ProgressDialogWindowController::ProgressDialogWindowController(QWidget* pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("ProgressDialogWindowController"));
    setWindowTitle(QStringLiteral("Transfer"));
    auto* pcLayout = new QVBoxLayout(this);
    m_pcCaption = new QLabel(QStringLiteral("Sending to the device..."), this);
    m_pcProgressBar = new QProgressBar(this);
    m_pcProgressBar->setObjectName(QStringLiteral("progressBar"));
    m_pcProgressBar->setRange(0, 100);
    m_pcProgressBar->setValue(0);
    m_pcProgressBar->setMinimumWidth(320);
    pcLayout->addWidget(m_pcCaption);
    pcLayout->addWidget(m_pcProgressBar);
}

ProgressDialogWindowController::~ProgressDialogWindowController() = default;

// Queued calls from one thread run in order, so a report posted before closeModal still reaches
// the bar first. A value outside 0-100 leaves the bar as it is.
void ProgressDialogWindowController::vQueueProgress(int32_t nPercent)
{
    // Dropped with the window when it is gone before the queue runs.
    QMetaObject::invokeMethod(
        this, [this, nPercent] { m_pcProgressBar->setValue(nPercent); }, Qt::QueuedConnection);
}

void ProgressDialogWindowController::closeModal(uint32_t ulValue)
{
    // Stored before the close is queued, so result() already holds it when done() runs.
    m_ulResult = ulValue;
    QMetaObject::invokeMethod(
        this, [this, ulValue] { QDialog::done(static_cast<int>(ulValue)); }, Qt::QueuedConnection);
}

void ProgressDialogWindowController::reject()
{
    m_ulResult = 0;
    QDialog::done(0);
}

void ProgressDialogWindowController::closeEvent(QCloseEvent* e)
{
    m_ulResult = 0;
    QDialog::closeEvent(e);
}
