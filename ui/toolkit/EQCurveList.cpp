/*
 * Creates, places and frees the heap-allocated curves in a list passed in by the graph, and marks
 * a curve dirty whenever its points are new or resized, so that the owner calculates it before
 * use.
 */
#include "ui/toolkit/EQCurveList.h"

#include "model/EQCurveData.h"

#include <algorithm>

CEQCurveData* CEQCurveList::pcNewCurve(CProcObj* pcProcObj, uint32_t ulPoints)
{
    auto* p = new CEQCurveData;
    p->m_pcProcObj = pcProcObj;
    p->vAllocatePoints(ulPoints);
    p->m_bDirty = 1;
    return p;
}

void CEQCurveList::vAdd(std::vector<CEQCurveData*>& vCurves, CProcObj* pcProcObj, uint32_t ulPoints)
{
    vCurves.push_back(pcNewCurve(pcProcObj, ulPoints));
}

void CEQCurveList::vInsert(std::vector<CEQCurveData*>& vCurves, CProcObj* pcProcObj, uint32_t n,
                           uint32_t ulPoints)
{
    if (vCurves.empty())
        return;
    n = std::min<uint32_t>(n, static_cast<uint32_t>(vCurves.size()));
    // With seven curves and n = 2 the new one lands at index 5 and the last two move to 6 and 7; n
    // = 0 appends, and an n above the size inserts at the front.
    vCurves.insert(vCurves.end() - n, pcNewCurve(pcProcObj, ulPoints));
}

void CEQCurveList::vRemove(std::vector<CEQCurveData*>& vCurves, uint32_t n)
{
    if (n >= vCurves.size())
        return;
    delete vCurves[n];
    // Curves behind n move down by one index.
    vCurves.erase(vCurves.begin() + n);
}

void CEQCurveList::vRemoveAll(std::vector<CEQCurveData*>& vCurves)
{
    for (CEQCurveData* p : vCurves)
        delete p;
    vCurves.clear();
}

void CEQCurveList::vSetAllDirty(const std::vector<CEQCurveData*>& vCurves)
{
    for (CEQCurveData* p : vCurves)
        p->m_bDirty = 1;
}

void CEQCurveList::vResize(const std::vector<CEQCurveData*>& vCurves, uint32_t ulPoints)
{
    for (CEQCurveData* p : vCurves)
    {
        p->vAllocatePoints(ulPoints);
        p->m_bDirty = 1;
    }
}
