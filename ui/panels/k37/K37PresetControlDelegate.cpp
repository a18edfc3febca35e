/*
 * Hands the rename field's committed text to the list, and passes the list's life token to the
 * base class.
 */
#include "ui/panels/k37/K37PresetControlDelegate.h"

#include "ui/panels/k37/K37PresetControl.h"

K37PresetControlDelegate::K37PresetControlDelegate(CK37PresetControl* pParent)
    : CEditDelegate(pParent->cGetLifeToken(),
                    [pParent](const CXPString& s) { pParent->vCommitPresetName(s); }),
      _parent(pParent)
{
}

K37PresetControlDelegate::~K37PresetControlDelegate() = default;
