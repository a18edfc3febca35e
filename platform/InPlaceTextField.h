#pragma once
// A single-line text field placed over a control inside the view that hosts its panel, so that the
// user types a value or a name in place. It is editable, draws a white background with black text
// and no frame. Its delegate (held weakly: the control keeps it) hears the key commands, the
// changes and the end of editing, and removes the field when it has handed the text on. A field
// whose delegate has gone removes itself when editing ends.

#include "platform/InPlaceTextFieldDelegate.h"

#include <QLineEdit>

#include <memory>
#include <string>

class CInPlaceTextField : public QLineEdit
{
    Q_OBJECT

public:
    // A field over rFrame (view coordinates) in pHost, holding the text (its valid UTF-8 prefix),
    // in the field's own font face at dFontSize pixels (0: the field's default size), with a PIN
    // formatter of nPinDigits digits (4 or 6; any other number attaches none). The field is shown,
    // takes the keyboard focus and has its whole text selected.
    static CInPlaceTextField* pcOpen(QWidget* pHost, const QRect& rFrame, const std::string& strText,
                                     double dFontSize, int nPinDigits,
                                     std::weak_ptr<IInPlaceTextFieldDelegate> pDelegate);

    CInPlaceTextField(QWidget* pHost, std::weak_ptr<IInPlaceTextFieldDelegate> pDelegate);
    ~CInPlaceTextField() override;

    // The text as UTF-8.
    std::string strGetText() const;
    // Ends editing now (as when the window takes the focus back); the delegate hears it once.
    void vEndEditing();
    bool bHasEnded() const { return m_bEnded; }
    // Takes the field out of its view and deletes it once control returns to the event loop.
    void vRemoveFromSuperview();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // Tab and Shift-Tab are the delegate's commands, never a move of the window's focus chain.
    bool focusNextPrevChild(bool bNext) override;

private:
    std::shared_ptr<IInPlaceTextFieldDelegate> pcDelegate() const { return m_pcDelegate.lock(); }

    std::weak_ptr<IInPlaceTextFieldDelegate> m_pcDelegate;
    bool m_bEnded = false;
};
