/*
 * Builds measurements by moving the two strings into place, and compares them by those strings.
 */
#include "measurement/SmaartMeasurement.h"

#include <utility>

CSmaartMeasurement::CSmaartMeasurement(std::string strName, std::string strEndpoint)
    : m_strMeasurementName(std::move(strName)), m_strStreamEndpoint(std::move(strEndpoint))
{
}

CSmaartMeasurement::CSmaartMeasurement(std::string strName, std::string strEndpoint, CXPColour cColour,
                                       bool bActive)
    : m_strMeasurementName(std::move(strName)), m_strStreamEndpoint(std::move(strEndpoint)),
      m_cColour(cColour), m_bActive(bActive)
{
}

// Colour, active flag and gain offset are left out, so a measurement whose colour has changed
// still counts as the same.
bool CSmaartMeasurement::bIsSameMeasurement(const CSmaartMeasurement& o) const
{
    return m_strMeasurementName == o.m_strMeasurementName && m_strStreamEndpoint == o.m_strStreamEndpoint;
}
