#pragma once
// One spectrum measurement of the measurement program as the client keeps it: its name (the key by
// which details are asked for and a shown measurement is found), the WebSocket path of its live
// data (empty while it is not active), its trace colour and the user's gain offset.

#include "graphics/XPColour.h"

#include <cstdint>
#include <string>

class CSmaartMeasurement
{
public:
    CSmaartMeasurement() = default;
    // Colour all zero, active, no gain offset.
    CSmaartMeasurement(std::string strName, std::string strEndpoint);
    CSmaartMeasurement(std::string strName, std::string strEndpoint, CXPColour cColour, bool bActive);

    // Same name and same stream endpoint.
    bool bIsSameMeasurement(const CSmaartMeasurement& o) const;

    std::string m_strMeasurementName;
    std::string m_strStreamEndpoint;
    CXPColour m_cColour;
    bool m_bActive = true;
    int32_t m_nGainOffset = 0; // hundredths of a dB
};
