#pragma once
// An earlier edit kept for undo and one taken back for redo, put on a core's stacks, to see whether an
// operation ends the history. A core built without the model's object factory deletes no step it
// drops: the probe then owns its two steps and takes what is left of them off the stacks when it goes.

#include "core/Core.h"
#include "core/Device.h"
#include "model/UndoRedoObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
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

// A copy and a paste from a device's menu: the copy's tag and channel on the unit copied from, the
// paste's on the unit pasted to.
struct SMenuPaste
{
    uint32_t ulCopy, ulFrom, ulPaste, ulTo;
};

// Each paste, after its copy, leaves the system changed (the system file no longer holds the
// settings) and ends the undo history (a paste is no undo step: an edit undone after it would put one
// old value under the pasted settings). Then cNothing's copy changes nothing, and its paste, which
// finds nothing of its kind copied, keeps the history.
inline void vExpectEveryPasteEndsTheHistory(CCore& cCore, CDevice& cFrom, CDevice& cTo,
                                            std::initializer_list<SMenuPaste> cases,
                                            const SMenuPaste& cNothing)
{
    for (const SMenuPaste& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "paste " << c.ulPaste << " of copy " << c.ulCopy);
        cFrom.vHandleDeviceMenuCommand(c.ulCopy, c.ulFrom);
        cCore.vClearModified();
        const CUndoHistoryProbe cHistory(cCore);
        cTo.vHandleDeviceMenuCommand(c.ulPaste, c.ulTo);
        EXPECT_TRUE(cCore.bIsModified());
        EXPECT_FALSE(cHistory.bHistoryLeft());
    }
    cCore.vClearModified();
    const CUndoHistoryProbe cHistory(cCore);
    cFrom.vHandleDeviceMenuCommand(cNothing.ulCopy, cNothing.ulFrom);
    EXPECT_FALSE(cCore.bIsModified());
    cTo.vHandleDeviceMenuCommand(cNothing.ulPaste, cNothing.ulTo);
    EXPECT_TRUE(cHistory.bHistoryLeft());
}
