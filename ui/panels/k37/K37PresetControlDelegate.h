#pragma once
// The delegate of the preset list's rename field: Escape cancels, Return or a click elsewhere
// commits the name to the list (CK37PresetControl::vCommitPresetName) one turn of the main loop
// later, and never to a list that has gone meanwhile.

#include "ui/toolkit/EditDelegate.h"

class CK37PresetControl;

class K37PresetControlDelegate : public CEditDelegate
{
public:
    explicit K37PresetControlDelegate(CK37PresetControl* pParent);
    ~K37PresetControlDelegate() override;

    CK37PresetControl* pcGetParent() const { return _parent; }

private:
    CK37PresetControl* _parent;
};
