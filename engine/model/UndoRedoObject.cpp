/*
 * Builds the records of undoable steps and releases what they hold. A constructor stores the
 * pointer it is given without comparing it with the type, and vClear later decides by the type
 * alone what to free, so the two must match when the record is made. The destructor goes no
 * further than the values.
 */
#include "model/UndoRedoObject.h"

#include "core/CoreObjectFactory.h"
#include "core/Device.h"
#include "core/ParamValue.h"

CUndoRedoObject::CUndoRedoObject(unsigned ulType, CDevice* pDevice) : m_pDevice(pDevice), m_ullType(ulType) {}

CUndoRedoObject::CUndoRedoObject(unsigned ulType, CSystemGroup* pGroup)
    : m_pSystemGroup(pGroup), m_ullType(ulType)
{
}

CUndoRedoObject::CUndoRedoObject(unsigned ulType, CLinkGroup* pGroup)
    : m_pLinkGroup(pGroup), m_ullType(ulType)
{
}

CUndoRedoObject::CUndoRedoObject(unsigned ulType, CParamValue* pValue) : m_ullType(ulType)
{
    if (pValue)
        m_vecValues.push_back(pValue);
}

// The cast back from void* is valid only if the caller's pointer was a CBaseControlPanel* when it
// became void*; a pointer to a derived panel must be converted to that base first.
CUndoRedoObject::CUndoRedoObject(unsigned ulType, void* pPanel)
    : m_pPanel(static_cast<CBaseControlPanel*>(pPanel)), m_ullType(ulType)
{
}

CUndoRedoObject::CUndoRedoObject(unsigned ulType) : m_ullType(ulType) {}

CUndoRedoObject::~CUndoRedoObject()
{
    vDeleteValues();
}

void CUndoRedoObject::vAddValue(CParamValue* pValue)
{
    if (pValue)
        m_vecValues.push_back(pValue);
}

void CUndoRedoObject::vClear(bool)
{
    if (m_ullType == UNDO_DEVICE_DELETED && m_pDevice)
    {
        // A deleted device waiting on a stack has no link; make sure before it goes.
        m_pDevice->vStopLink();
        delete m_pDevice;
    }
    // Cleared whether or not the device was freed, so a second vClear finds nothing to delete.
    m_pDevice = nullptr;
    // Groups are classes of libraries above this one: the factory that the core frees them with.
    ICoreObjectFactory* pcObjects = pcGetCoreObjectFactory();
    if (m_ullType == UNDO_SYSTEM_GROUP_DELETED && m_pSystemGroup && pcObjects)
        pcObjects->vDeleteSystemGroup(m_pSystemGroup);
    m_pSystemGroup = nullptr;
    if (m_ullType == UNDO_LINK_GROUP_DELETED && m_pLinkGroup && pcObjects)
        pcObjects->vDeleteLinkGroup(m_pLinkGroup);
    m_pLinkGroup = nullptr;
    m_pPanel = nullptr;
    vDeleteValues();
}

void CUndoRedoObject::vDeleteValues()
{
    for (CParamValue* pValue : m_vecValues)
        delete pValue;
    // Emptying the list lets the destructor run after vClear without deleting a value twice.
    m_vecValues.clear();
}

CUndoRedoObject* CUndoRedoObject::pcCreateWithValues(unsigned ulType, CBaseControlPanel* pPanel,
                                                     const std::vector<CParamValue>& vecValues)
{
    // The cast picks the panel constructor explicitly among the pointer overloads.
    auto* pRecord = new CUndoRedoObject(ulType, static_cast<void*>(pPanel));
    pRecord->m_vecValues.reserve(vecValues.size());
    for (const CParamValue& cValue : vecValues)
        pRecord->m_vecValues.push_back(new CParamValue(cValue));
    return pRecord;
}

bool CUndoRedoObject::bGetFields(CUndoRedoObject* pRecord, CUndoRecordFields& out)
{
    if (!pRecord)
        return false;
    out.ullType = pRecord->m_ullType;
    out.pDevice = pRecord->m_pDevice;
    out.pPanel = pRecord->m_pPanel;
    // Points into the record itself: it is valid only while the record lives, and its values go
    // with vClear.
    out.pvecValues = &pRecord->m_vecValues;
    out.pSystemGroup = pRecord->m_pSystemGroup;
    out.pLinkGroup = pRecord->m_pLinkGroup;
    return true;
}
