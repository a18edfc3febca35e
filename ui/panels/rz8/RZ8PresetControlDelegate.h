#pragma once
// The delegate of the RZ8 preset list's rename field: Escape cancels, Return or a click elsewhere
// commits the name to the list (CRZ8PresetControl::vCommitPresetName) one turn of the main loop
// later, and never to a list that has gone meanwhile.

#include "ui/toolkit/EditDelegate.h"

class CRZ8PresetControl;

class RZ8PresetControlDelegate : public CEditDelegate
{
public:
    explicit RZ8PresetControlDelegate(CRZ8PresetControl* pParent);
    ~RZ8PresetControlDelegate() override;

    CRZ8PresetControl* pcGetParent() const { return _parent; }

private:
    CRZ8PresetControl* _parent;
};
