#pragma once
// What the core reads of an undo record (CUndoRedoObject belongs to the model, which the core cannot
// include); the object factory fills it in.

#include <cstdint>
#include <vector>

class CBaseControlPanel;
class CDevice;
class CLinkGroup;
class CParamValue;
class CSystemGroup;

struct CUndoRecordFields
{
    uint64_t ullType = 0;
    CDevice* pDevice = nullptr;
    CBaseControlPanel* pPanel = nullptr;
    const std::vector<CParamValue*>* pvecValues = nullptr; // the record's own list; never null when filled
    CSystemGroup* pSystemGroup = nullptr;
    CLinkGroup* pLinkGroup = nullptr;
};
