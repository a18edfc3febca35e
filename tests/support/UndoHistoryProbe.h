#pragma once
// An earlier edit kept for undo and one taken back for redo, put on a core's stacks, to see whether an
// operation ends the history. A core built without the model's object factory deletes no step it
// drops: the probe then owns its two steps and takes what is left of them off the stacks when it goes.

#include "core/Core.h"
#include "model/UndoRedoObject.h"

#include <memory>
#include <vector>

class CUndoHistoryProbe
{
public:
    explicit CUndoHistoryProbe(CCore& cCore) : m_cCore(cCore)
    {
        for (std::vector<CUndoRedoObject*>* pStack : {&cCore.m_vecUndo, &cCore.m_vecRedo})
        {
            auto* p = new CUndoRedoObject(UNDO_VALUES);
            if (!cCore.pcGetObjectFactory())
                m_vecOwned.emplace_back(p);
            pStack->push_back(p);
        }
    }
    ~CUndoHistoryProbe()
    {
        for (const std::unique_ptr<CUndoRedoObject>& p : m_vecOwned)
            for (std::vector<CUndoRedoObject*>* pStack : {&m_cCore.m_vecUndo, &m_cCore.m_vecRedo})
                std::erase(*pStack, p.get());
    }
    CUndoHistoryProbe(const CUndoHistoryProbe&) = delete;
    CUndoHistoryProbe& operator=(const CUndoHistoryProbe&) = delete;

    // Something is left to undo or redo.
    bool bHistoryLeft() const { return m_cCore.bCanUndo() || m_cCore.bCanRedo(); }

private:
    CCore& m_cCore;
    std::vector<std::unique_ptr<CUndoRedoObject>> m_vecOwned;
};
