/*
 * Hands the text of the caption editor to its button's vCommitCaption and, after a commit by Tab,
 * asks the button's panel, if it has one, to focus the next text control.
 */
#include "ui/toolkit/ButtonControlDelegate.h"

#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/ButtonControl.h"

ButtonControlDelegate::ButtonControlDelegate(CButtonControl* pParent)
    : CEditDelegate(pParent->cGetLifeToken(), [pParent](const CXPString& s) { pParent->vCommitCaption(s); }),
      _parent(pParent)
{
    vSetTabAware(true);
}

ButtonControlDelegate::~ButtonControlDelegate() = default;

void ButtonControlDelegate::vOnTabCommitted()
{
    if (CBaseControlPanel* pcPanel = _parent->pcGetPanel())
        pcPanel->vFocusNextTextControl();
}
