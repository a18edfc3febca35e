/*
 * Hands CEditDelegate the list's life token and a callback that passes the edited name to the
 * list's vCommitPresetName.
 */
#include "ui/panels/rz8/RZ8PresetControlDelegate.h"

#include "ui/panels/rz8/RZ8PresetControl.h"

RZ8PresetControlDelegate::RZ8PresetControlDelegate(CRZ8PresetControl* pParent)
    : CEditDelegate(pParent->cGetLifeToken(),
                    [pParent](const CXPString& s) { pParent->vCommitPresetName(s); }),
      _parent(pParent)
{
}

RZ8PresetControlDelegate::~RZ8PresetControlDelegate() = default;
