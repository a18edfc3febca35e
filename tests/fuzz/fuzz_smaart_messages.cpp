// libs: vantor_measurement vantor_core
// Arbitrary text as a message of the measurement program, read both as a message of the main
// connection and as a stream's data message: nothing may crash, and whatever is accepted keeps
// within the client's bounds (counts, lengths, the 10 Hz to 20 kHz range of finite points).
#include "measurement/SmaartMessage.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t ulSize)
{
    const std::string strText(reinterpret_cast<const char*>(pData), ulSize);
    CSmaartMessage m;
    m.vParseMain(strText);
    if (m.m_vecMeasurements.size() > CSmaartMessage::MAX_MEASUREMENTS ||
        m.m_vecVersions.size() > CSmaartMessage::MAX_VERSIONS)
        std::abort();
    for (const CSmaartMeasurement& c : m.m_vecMeasurements)
        if (c.m_strMeasurementName.size() > CSmaartMessage::MAX_NAME_BYTES ||
            c.m_strStreamEndpoint.size() > CSmaartMessage::MAX_ENDPOINT_BYTES)
            std::abort();
    if (m.m_eKind == CSmaartMessage::MESSAGE_MEASUREMENT && !m.m_cMeasurement.m_bActive &&
        !m.m_cMeasurement.m_strStreamEndpoint.empty())
        std::abort();

    m.vParseStream(strText);
    if (m.m_eKind != CSmaartMessage::MESSAGE_STREAM_DATA && !m.m_vecPoints.empty())
        std::abort();
    if (m.m_vecPoints.size() > CSmaartMessage::MAX_STREAM_POINTS)
        std::abort();
    for (const CMeasurementPoint& p : m.m_vecPoints)
        if (!(p.fFrequency >= CSmaartMessage::MIN_FREQUENCY &&
              p.fFrequency <= CSmaartMessage::MAX_FREQUENCY) ||
            !std::isfinite(p.fLevel))
            std::abort();
    return 0;
}
