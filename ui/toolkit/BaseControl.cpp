/*
 * Supplies the default behaviour of controls and their one route to the core. Reads, permission
 * queries, commands and undo records go through g_pCore, and without a core they yield false, an
 * empty value or nothing at all. An edit records its undo step before it executes the change,
 * because the step holds the values read at that moment. CUndoStepScope wraps such an edit and
 * removes the step again if nothing changed.
 */
#include "ui/toolkit/BaseControl.h"

#include "core/Core.h"
#include "core/Device.h"
#include "ui/toolkit/BaseControlPanel.h"
#include "ui/toolkit/EditDelegate.h"

#include <algorithm>

namespace
{
// A local static is built on first use, so it does not depend on the initialisation order of other
// files. An empty function means no recorder is installed.
CBaseControl::UndoRecorder& fnUndoRecorder()
{
    static CBaseControl::UndoRecorder s_fnRecorder;
    return s_fnRecorder;
}
} // namespace

CBaseControl::CBaseControl(CBaseControlPanel* pPanel, const CXPRect& cRect, const ParamRef& cRef,
                           uint32_t ulStyle)
    : m_pcPanel(pPanel), m_cParamRef(cRef), m_ulStyle(ulStyle), m_cRect(cRect),
      m_pcLifeToken(std::make_shared<char>(0))
{
}

CBaseControl::~CBaseControl()
{
    // The panel must not keep pointing at a control that is gone.
    if (m_pcPanel)
        m_pcPanel->vForgetControl(this);
}

void CBaseControl::vSetParamRef(const ParamRef& cRef)
{
    m_cParamRef = cRef;
}

CXPRect CBaseControl::cOnKey(int32_t, int32_t)
{
    return CXPRect{};
}

CXPString CBaseControl::strGetClassName()
{
    return CXPString("CBaseControl");
}

void CBaseControl::vSetRect(const CXPRect& cRect)
{
    m_cRect = cRect;
}

CXPRect CBaseControl::cGetRect()
{
    return m_cRect;
}

CXPRect CBaseControl::cGetLayerRect()
{
    return m_cRect;
}

CXPRect CBaseControl::cOnMouseLeave()
{
    m_bHover = 0;
    // Asks the virtual cGetRect, not m_cRect, so that a class drawing beyond its rectangle gets
    // its whole area redrawn.
    return cGetRect();
}

CXPRect CBaseControl::cOnMouseEnter()
{
    m_bHover = 1;
    return cGetRect();
}

CXPRect CBaseControl::cOnLoseFocus()
{
    return m_cRect;
}

bool CBaseControl::bIsVisible()
{
    return m_bVisible != 0;
}

void CBaseControl::vSetVisible(bool bVisible)
{
    m_bVisible = bVisible ? 1 : 0;
}

bool CBaseControl::bIsParamRef(const CParamValue& cValue)
{
    return bIsSameParamRef(cValue.m_cParamRef, m_cParamRef);
}

void CBaseControl::vBeginEdit() {}

bool CBaseControl::bIsLocked() const
{
    // Without a core bIsEnabled is false, so the control counts as locked, whereas
    // bIsParameterLocked answers false in that case.
    return !bIsEnabled(m_cParamRef);
}

void CBaseControl::vReleaseEditDelegate(EditDelegateHolder& pHolder)
{
    // Drops this holder's reference only; the delegate lives on while another shared reference
    // exists.
    pHolder.reset();
}

// ---------------------------------------------------------------- the change path

// The core answers: devices for their parameters, the core for its requests, groups and links.
bool CBaseControl::bIsEnabled(const ParamRef& cRef)
{
    return g_pCore && g_pCore->bIsParameterEnabled(cRef);
}

bool CBaseControl::bIsHidden(const ParamRef& cRef)
{
    return g_pCore && g_pCore->bIsParameterHidden(cRef);
}

bool CBaseControl::bIsParameterLocked(const ParamRef& cRef)
{
    return g_pCore && g_pCore->bIsParameterLocked(cRef);
}

// The core's query routes devices, groups and its own requests.
CParamValue CBaseControl::cReadValue(const ParamRef& cRef)
{
    return g_pCore ? g_pCore->cGetParameter(cRef) : CParamValue();
}

CParamValue CBaseControl::cMakeValue(const ParamRef& cRef, int32_t nKind, int64_t llValue)
{
    CParamValue cValue(cRef);
    cValue.ulValueType = nKind;
    // Level values keep their sign: -5 stays -5 here, but would become 4294967291 in the unsigned
    // word. Either cast keeps only the low 32 bits.
    if (nKind == PVT_LEVEL)
        cValue.lValue = static_cast<int32_t>(llValue);
    else
        cValue.ulValue = static_cast<uint32_t>(llValue);
    return cValue;
}

CParamValue CBaseControl::cMakeTextValue(const ParamRef& cRef, const CXPString& strText)
{
    CParamValue cValue(cRef);
    cValue.ulValueType = PVT_TEXT;
    cValue.strValue = strText;
    return cValue;
}

void CBaseControl::vExecute(const CParamValue& cValue, std::vector<CXPRect>& vecDirty)
{
    if (g_pCore)
        g_pCore->ulExecuteCommand(cValue, &vecDirty, m_pcPanel, EXECUTE_USER_CHANGE);
}

void CBaseControl::vRecordUndoStep(const std::vector<ParamRef>& vecRefs)
{
    vRecordUndoStep(m_pcPanel, vecRefs);
}

void CBaseControl::vRecordUndoStep(CBaseControlPanel* pOwner, const std::vector<ParamRef>& vecRefs)
{
    if (!g_pCore || vecRefs.empty())
        return;
    // One record (type 2) of the values the references hold now, owned by the core's undo stack.
    g_pCore->vRecordUndoValues(pOwner, vecRefs);
    // A recorder that tests install sees the same step.
    if (fnUndoRecorder())
    {
        std::vector<CParamValue> vecValues;
        vecValues.reserve(vecRefs.size());
        for (const ParamRef& r : vecRefs)
            vecValues.push_back(cReadValue(r));
        fnUndoRecorder()(pOwner, std::move(vecValues));
    }
}

CBaseControl::CUndoStepScope::CUndoStepScope(CBaseControlPanel* pOwner, std::vector<ParamRef> vecRefs,
                                             bool bRecord)
    : m_vecRefs(std::move(vecRefs))
{
    if (!bRecord || !g_pCore || m_vecRefs.empty())
        return;
    // vRecordUndoStep returns nothing, so a moved change counter is the sign that a step was kept.
    // On the early returns m_pcStep stays null, which makes the destructor do nothing.
    const uint64_t ullBefore = g_pCore->ullGetUndoChanges();
    vRecordUndoStep(pOwner, m_vecRefs);
    if (g_pCore->ullGetUndoChanges() == ullBefore)
        return; // no step kept (an undo or redo is running, or no record maker)
    m_pcStep = g_pCore->pcGetNewestUndoStep();
    // Read again after recording, so that the count includes this step and any later difference
    // comes from the change itself.
    m_ullUndoChanges = g_pCore->ullGetUndoChanges();
    m_vecBefore.reserve(m_vecRefs.size());
    for (const ParamRef& r : m_vecRefs)
        m_vecBefore.push_back(cReadValue(r));
}

CBaseControl::CUndoStepScope::~CUndoStepScope()
{
    // The counter is compared before m_pcStep is used: once the stack has changed, the pointer may
    // no longer name its newest step, or any step.
    if (!m_pcStep || !g_pCore || g_pCore->ullGetUndoChanges() != m_ullUndoChanges)
        return;
    // One differing reference is enough to keep the step. Setting 5 to 5 takes it back; setting 5
    // to 6 keeps it.
    for (size_t i = 0; i < m_vecRefs.size(); ++i)
        if (cReadValue(m_vecRefs[i]) != m_vecBefore[i])
            return;
    g_pCore->bTakeBackUndoRedoObject(m_pcStep);
}

void CBaseControl::vAddUndoRedoObject(CUndoRedoObject* pStep)
{
    if (pStep && g_pCore)
        g_pCore->vAddUndoRedoObject(pStep);
}

CBaseControl::UndoRecorder CBaseControl::fnSetUndoRecorder(UndoRecorder fnRecorder)
{
    // The previous recorder is moved out before the new one replaces it, so a caller can put it
    // back later; passing an empty function switches recording off.
    UndoRecorder fnPrevious = std::move(fnUndoRecorder());
    fnUndoRecorder() = std::move(fnRecorder);
    return fnPrevious;
}

// ---------------------------------------------------------------- geometry

bool CBaseControl::bRectContains(const CXPRect& r, const CXPPoint& p)
{
    // Normalising first lets a rectangle with swapped edges work: left 10 and right 0 still
    // contain x = 5. As edges count, neighbours sharing an edge both contain a point on it, and an
    // all-zero rectangle contains (0, 0).
    const CXPRect n = cNormalised(r);
    return p.x >= n.left && p.x <= n.right && p.y >= n.top && p.y <= n.bottom;
}
