/*
 * Turns key commands and the end of editing in an in-place text field into one commit to the
 * parent. bDoCommand only sets flags and ends editing; vTextDidEndEditing then queues a closure
 * that reads those flags, removes the field and commits. bOpenAfterField posts to the same queue,
 * so a second editor opens after the first one's text has gone in.
 */
#include "ui/toolkit/EditDelegate.h"

#include "platform/InPlaceTextField.h"
#include "platform/PanelHostView.h"
#include "ui/toolkit/BaseControlPanel.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

CEditDelegate::CEditDelegate(std::weak_ptr<void> pParentLife, CommitFunction fnCommit)
    : _parentLife(std::move(pParentLife)), _commit(std::move(fnCommit))
{
}

CEditDelegate::~CEditDelegate() = default;

void CEditDelegate::setParent(std::weak_ptr<void> pParentLife, CommitFunction fnCommit)
{
    _parentLife = std::move(pParentLife);
    _commit = std::move(fnCommit);
}

// Ending editing clears neither flag, so a delegate reused after Escape would drop the next text.
// Call this once the queued closure has run, since that closure still reads the flags.
void CEditDelegate::reset()
{
    _cancelled = 0;
    _tabPressed = 0;
}

bool CEditDelegate::bDoCommand(CInPlaceTextField& cField, ECommand eCommand, int nKey,
                               Qt::KeyboardModifiers eModifiers)
{
    if (eCommand == ECommand::CancelOperation)
    {
        _cancelled = 1;
        _tabPressed = 0;
        cField.vEndEditing();
        return true;
    }
    // Escape is dealt with above for every delegate; false reports the other commands as not
    // handled.
    if (!m_bTabAware)
        return false;
    if (eCommand == ECommand::InsertTab || eCommand == ECommand::InsertBacktab)
    {
        _cancelled = 0;
        _tabPressed = 1;
        cField.vEndEditing();
        return true;
    }
    // Control held alone (the platform's Command key) with Return or Enter.
    const bool bCommandOnly = (eModifiers & ~Qt::KeypadModifier) == Qt::ControlModifier;
    // The keypad bit is masked out, so Control with the keypad's Enter counts, while Control with
    // Shift does not.
    if (eCommand == ECommand::InsertNewline && bCommandOnly &&
        (nKey == Qt::Key_Return || nKey == Qt::Key_Enter))
    {
        vOnCommandReturn(cField);
        return true;
    }
    return false;
}

void CEditDelegate::vTextDidChange(CInPlaceTextField&) {}

// Needs a delegate owned by a shared_ptr, or shared_from_this throws. The text is taken now
// because the field may be gone when the closure runs.
void CEditDelegate::vTextDidEndEditing(CInPlaceTextField& cField)
{
    const CXPString strText(cField.strGetText());
    QPointer<CInPlaceTextField> pcField(&cField);
    std::shared_ptr<CEditDelegate> pcSelf = shared_from_this();
    // The commit runs after the field has returned from its notification. The flags are read
    // then, not now.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [pcSelf, pcField, strText]
        {
            // Comes before the tests below, so a cancelled field, or one whose parent has died, is
            // removed too.
            if (pcField)
                pcField->vRemoveFromSuperview();
            if (pcSelf->_cancelled || !pcSelf->bIsParentAlive())
                return;
            if (pcSelf->_commit)
                pcSelf->_commit(strText);
            // The parent is tested again because the commit may have destroyed it.
            if (pcSelf->m_bTabAware && pcSelf->_tabPressed && pcSelf->bIsParentAlive())
                pcSelf->vOnTabCommitted();
        },
        Qt::QueuedConnection);
}

void CEditDelegate::vOnCommandReturn(CInPlaceTextField&) {}

void CEditDelegate::vOnTabCommitted() {}

CInPlaceTextField* CEditDelegate::pcOpenEditor(CBaseControlPanel* pPanel, const CXPRect& rEditor,
                                               const CXPString& strText, int32_t nFontSize,
                                               int32_t nValueType,
                                               const std::shared_ptr<CEditDelegate>& pDelegate)
{
    if (!pPanel || !pDelegate)
        return nullptr;
    CPanelHostView* pcView = pPanel->pcGetHostView();
    if (!pcView)
        return nullptr;
    // The edges may come in either order: left 120 and right 20 give x 20 and width 100.
    const QRect rFrame(std::min(rEditor.left, rEditor.right), std::min(rEditor.top, rEditor.bottom),
                       std::abs(rEditor.right - rEditor.left), std::abs(rEditor.bottom - rEditor.top));
    const int nPinDigits = (nValueType == 4 || nValueType == 6) ? nValueType : 0;
    // Only a weak reference is passed on, so the caller must keep pDelegate alive while the field
    // is edited.
    return CInPlaceTextField::pcOpen(pcView, rFrame, strText.sGetString(), nFontSize, nPinDigits,
                                     std::weak_ptr<IInPlaceTextFieldDelegate>(pDelegate));
}

bool CEditDelegate::bOpenAfterField(QPointer<CInPlaceTextField>& pcField,
                                    const std::weak_ptr<void>& wpParentLife, std::function<void()> fnOpen)
{
    if (!pcField)
        return false;
    // A field that has already ended has its closure in the queue and must not be ended twice.
    if (!pcField->bHasEnded())
        pcField->vEndEditing();
    pcField = nullptr;
    // Posted to the same queue as the commits, after the one just queued (or still waiting).
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [wpParentLife, fnOpen = std::move(fnOpen)]
        {
            if (!wpParentLife.expired())
                fnOpen();
        },
        Qt::QueuedConnection);
    return true;
}
