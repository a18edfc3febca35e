#pragma once
// The computed response of one displayed filter band: magnitude (dB) and phase (radians) per plot
// column. A plain record owned by the control that draws it; it never owns its processing object.

#include <cstdint>

class CProcObj;

class CEQCurveData
{
public:
    ~CEQCurveData();

    // Frees both arrays and allocates n doubles each (contents unset). The caller marks the curve
    // dirty afterwards.
    void vAllocatePoints(uint32_t ulNumPoints);

    uint8_t m_bDirty = 1;
    double* m_pdMagnitude = nullptr;
    double* m_pdPhase = nullptr;
    uint32_t m_ulNumPoints = 0;
    CProcObj* m_pcProcObj = nullptr;
};
