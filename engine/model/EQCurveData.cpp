/*
 * Frees and replaces the two arrays of a curve as a pair.
 */
#include "model/EQCurveData.h"

CEQCurveData::~CEQCurveData()
{
    delete[] m_pdMagnitude;
    delete[] m_pdPhase;
}

void CEQCurveData::vAllocatePoints(uint32_t ulNumPoints)
{
    delete[] m_pdMagnitude;
    delete[] m_pdPhase;
    // Cleared before new, so an allocation that throws leaves no freed pointer for the destructor
    // to delete again.
    m_pdMagnitude = nullptr;
    m_pdPhase = nullptr;
    m_ulNumPoints = 0;
    if (ulNumPoints == 0)
        return;
    m_pdMagnitude = new double[ulNumPoints];
    m_pdPhase = new double[ulNumPoints];
    m_ulNumPoints = ulNumPoints;
}
