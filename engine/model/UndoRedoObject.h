#pragma once
// One undoable step of the user's work: a device, system group or link group that was added or
// deleted, parameter values as they were before a change, or the rack place a device had before a
// move (type 12: one value, the device's id in its reference, the rack in ulValue, the position in
// lValue). Controls, in-place name editors, panels and the core's rack-place command make records
// and hand them to the core (CCore::vAddUndoRedoObject), which keeps them on its undo and redo
// stacks; applying a record yields the record of the opposite step.
//
// Ownership: the values always belong to the record. The device of a type-0 record, the system group
// of a type-5 record and the link group of a type-7 record belong to it only while the record sits
// on a stack; vClear frees them when the record is discarded for good. A record that was applied is
// freed with its destructor alone, because what it named now lives in the system or in the inverse.
// A record never owns its panel.

#include "core/UndoRecordFields.h"

#include <cstdint>
#include <vector>

class CBaseControlPanel;
class CDevice;
class CLinkGroup;
class CParamValue;
class CSystemGroup;

// Step types.
enum EUndoRedoType : uint32_t
{
    UNDO_DEVICE_DELETED = 0,
    UNDO_DEVICE_ADDED = 1,
    UNDO_VALUES = 2,
    UNDO_SYSTEM_GROUP_DELETED = 5,
    UNDO_SYSTEM_GROUP_ADDED = 6,
    UNDO_LINK_GROUP_DELETED = 7,
    UNDO_LINK_GROUP_ADDED = 8,
    UNDO_SYSTEM_GROUP_PANEL = 9,
    UNDO_SYSTEM_VIEW = 10,
    UNDO_RZ8_PANEL_VIEW = 11,
    UNDO_DEVICE_RACK_PLACE = 12,
};

class CUndoRedoObject
{
public:
    // Each sets the other pointers to null and leaves the value list empty.
    CUndoRedoObject(unsigned ulType, CDevice* pDevice);
    CUndoRedoObject(unsigned ulType, CSystemGroup* pGroup);
    CUndoRedoObject(unsigned ulType, CLinkGroup* pGroup);
    // The value (made with new) becomes the first of the list and is owned from then on.
    CUndoRedoObject(unsigned ulType, CParamValue* pValue);
    // The panel whose control made the change (not owned).
    CUndoRedoObject(unsigned ulType, void* pPanel);
    explicit CUndoRedoObject(unsigned ulType);
    // Deletes the values; never the device or the groups.
    virtual ~CUndoRedoObject();
    CUndoRedoObject(const CUndoRedoObject&) = delete;
    CUndoRedoObject& operator=(const CUndoRedoObject&) = delete;

    // Frees what the record owns (type 0 its device, 5 its system group, 7 its link group; the
    // pointers are cleared), forgets the panel and deletes the values. The argument has no effect.
    void vClear(bool bUnused);

    // Appends a value made with new; the record deletes it.
    void vAddValue(CParamValue* pValue);

    // What the core's object factory does with records (the core cannot name this class): a value
    // record of the panel with copies of the values, and the fields as the core reads them.
    static CUndoRedoObject* pcCreateWithValues(unsigned ulType, CBaseControlPanel* pPanel,
                                               const std::vector<CParamValue>& vecValues);
    static bool bGetFields(CUndoRedoObject* pRecord, CUndoRecordFields& out);

    // ---- Members, in order
    CDevice* m_pDevice = nullptr;           // types 0, 1
    CBaseControlPanel* m_pPanel = nullptr;  // types 2, 9, 10, 11 (null allowed for 2)
    std::vector<CParamValue*> m_vecValues;  // types 2, 9, 10, 11, 12; owned
    CSystemGroup* m_pSystemGroup = nullptr; // types 5, 6
    CLinkGroup* m_pLinkGroup = nullptr;     // types 7, 8
    uint64_t m_ullType = 0;

private:
    void vDeleteValues();
};
