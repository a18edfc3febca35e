#pragma once
// The delegate of an in-place text field: the object a control (or list, or panel) gives the field
// it places over itself. It notes Escape (cancel) and, when the field's editing ends, removes the
// field and hands the final text to its parent's commit one turn of the main loop later, unless
// editing was cancelled. The commit never reaches a parent that has been destroyed meanwhile: the
// delegate watches the parent's life token.
//
// Delegates are shared: the parent's holder keeps one reference and a queued end of editing keeps
// another until it has run. Create them with std::make_shared.
//
//   m_pEditDelegateHolder = std::make_shared<CEditDelegate>(cGetLifeToken(),
//                               [this](const CXPString& s) { vCommitRename(s); });
//   CEditDelegate::pcOpenEditor(m_pcPanel, rRow, strName, 0, 0, m_pEditDelegateHolder);

#include "foundation/XPRect.h"
#include "foundation/XPString.h"
#include "platform/InPlaceTextFieldDelegate.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class CBaseControlPanel;
class CInPlaceTextField;

class CEditDelegate : public IInPlaceTextFieldDelegate, public std::enable_shared_from_this<CEditDelegate>
{
public:
    using CommitFunction = std::function<void(const CXPString& strText)>;

    // pParentLife: expires with the parent the delegate serves. fnCommit: the parent's commit.
    CEditDelegate(std::weak_ptr<void> pParentLife, CommitFunction fnCommit);
    virtual ~CEditDelegate();
    CEditDelegate(const CEditDelegate&) = delete;
    CEditDelegate& operator=(const CEditDelegate&) = delete;

    // Replaces the parent and its commit.
    void setParent(std::weak_ptr<void> pParentLife, CommitFunction fnCommit);
    // Clears the cancelled (and Tab) flags, before a long-lived delegate serves a new editor.
    virtual void reset();

    bool bDoCommand(CInPlaceTextField& cField, ECommand eCommand, int nKey,
                    Qt::KeyboardModifiers eModifiers) override;
    void vTextDidChange(CInPlaceTextField& cField) override;
    void vTextDidEndEditing(CInPlaceTextField& cField) override;

    bool bIsCancelled() const { return _cancelled != 0; }
    bool bIsTabPressed() const { return _tabPressed != 0; }
    bool bIsParentAlive() const { return !_parentLife.expired(); }

    // Opens a field over rEditor (panel coordinates) in the panel's hosting view, with the text,
    // in the field's own font face at nFontSize pixels (0: its default size) and with a PIN formatter
    // for a value type of 4 (four digits) or 6 (six digits). The delegate becomes the field's
    // delegate. Null when the panel is shown by no view.
    static CInPlaceTextField* pcOpenEditor(CBaseControlPanel* pPanel, const CXPRect& rEditor,
                                           const CXPString& strText, int32_t nFontSize, int32_t nValueType,
                                           const std::shared_ptr<CEditDelegate>& pDelegate);
    // A new field asked for while the parent's last field (pcField) is still there: that field is
    // ended if it is still being edited (its commit then queued), forgotten, and fnOpen queued
    // behind that commit, to run while the parent (wpParentLife) lives; the new field is then filled
    // after the name has gone in. False when no field is there: the caller opens its field at once.
    static bool bOpenAfterField(QPointer<CInPlaceTextField>& pcField, const std::weak_ptr<void>& wpParentLife,
                                std::function<void()> fnOpen);

protected:
    // Escape, Tab, Shift-Tab and Command-Return (Control-Return here) are handled by the delegate
    // itself rather than the field: the value text box's and the button caption's delegates.
    void vSetTabAware(bool bTabAware) { m_bTabAware = bTabAware; }
    // Command-Return in a Tab-aware delegate (the command is handled whatever this does).
    virtual void vOnCommandReturn(CInPlaceTextField& cField);
    // Runs in the queued end of editing after the commit, while the parent lives, when Tab or
    // Shift-Tab ended editing (Tab-aware delegates only).
    virtual void vOnTabCommitted();

    std::weak_ptr<void> _parentLife;
    CommitFunction _commit;
    uint8_t _cancelled = 0;
    uint8_t _tabPressed = 0;

private:
    bool m_bTabAware = false;
};
