#pragma once
// What an in-place text field tells the object that watches it (its delegate): key commands before
// the field acts on them, every change the user makes to the text, and the end of editing.

#include <Qt>

class CInPlaceTextField;

class IInPlaceTextFieldDelegate
{
public:
    enum class ECommand
    {
        CancelOperation, // Escape
        InsertTab,       // Tab
        InsertBacktab,   // Shift-Tab
        InsertNewline,   // Return or Enter, with any modifiers
    };

    // A key command in the field; nKey and eModifiers are those of the key event. True when the
    // delegate handled it; otherwise the field acts as usual: Return, Tab and Shift-Tab end editing,
    // Escape does nothing.
    virtual bool bDoCommand(CInPlaceTextField& cField, ECommand eCommand, int nKey,
                            Qt::KeyboardModifiers eModifiers) = 0;
    // The user changed the text.
    virtual void vTextDidChange(CInPlaceTextField& cField) = 0;
    // Editing ended (once per field): by a command, by losing the focus, or by vEndEditing.
    virtual void vTextDidEndEditing(CInPlaceTextField& cField) = 0;

protected:
    ~IInPlaceTextFieldDelegate() = default;
};
