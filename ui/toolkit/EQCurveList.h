#pragma once
// The band curves an EQ graph owns (parametric graph, dynamic-EQ graph, EQ thumbnail button): one
// CEQCurveData per processing object, with one point per plot column, computed again at the next
// draw whenever it is marked dirty. The graph keeps the list; these operations keep it.

#include <cstdint>
#include <vector>

class CEQCurveData;
class CProcObj;

class CEQCurveList
{
public:
    // A new dirty curve with room for ulPoints points.
    static CEQCurveData* pcNewCurve(CProcObj* pcProcObj, uint32_t ulPoints);
    static void vAdd(std::vector<CEQCurveData*>& vCurves, CProcObj* pcProcObj, uint32_t ulPoints);
    // Inserts n places before the end (a parametric band ahead of n crossover curves); an empty
    // list receives nothing.
    static void vInsert(std::vector<CEQCurveData*>& vCurves, CProcObj* pcProcObj, uint32_t n,
                        uint32_t ulPoints);
    // Frees curve n; an index past the end frees nothing.
    static void vRemove(std::vector<CEQCurveData*>& vCurves, uint32_t n);
    static void vRemoveAll(std::vector<CEQCurveData*>& vCurves);
    static void vSetAllDirty(const std::vector<CEQCurveData*>& vCurves);
    // The plot's width changed: every curve gets room for ulPoints points and is marked dirty.
    static void vResize(const std::vector<CEQCurveData*>& vCurves, uint32_t ulPoints);
};
