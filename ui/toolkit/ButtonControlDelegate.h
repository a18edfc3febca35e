#pragma once
// The delegate of a button's caption editor. It lives as long as its button (the button resets it
// before each editor): Escape cancels, Tab and Shift-Tab commit and move the panel's text focus on,
// Control-Return is swallowed, Return and a click elsewhere commit. The commit is the button's
// vCommitCaption.

#include "ui/toolkit/EditDelegate.h"

class CButtonControl;

class ButtonControlDelegate : public CEditDelegate
{
public:
    explicit ButtonControlDelegate(CButtonControl* pParent);
    ~ButtonControlDelegate() override;

    CButtonControl* pcGetParent() const { return _parent; }

protected:
    void vOnTabCommitted() override;

private:
    CButtonControl* _parent;
};
