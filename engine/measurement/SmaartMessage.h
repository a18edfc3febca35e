#pragma once
// One message of the measurement program, read whole before anything of it is used. The text is
// parsed as strict JSON (no comments, no trailing commas, valid UTF-8, nesting at most 32 deep) and
// then checked against the shapes the client relies on: every key it uses must have its JSON type (a
// number written as an integer is not a fraction, and the other way round), and every size is
// bounded. A message that fails any check is refused as a whole with the reason in m_strError.
//
// Main connection: the API versions, the list of spectrum measurements, the details of one
// measurement; anything else that is an object is "unknown". Stream connection: the data points of
// one spectrum, those between 10 Hz and 20 kHz kept in the order sent.

#include "core/MeasurementPoint.h"
#include "measurement/SmaartMeasurement.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace boost::json
{
class object;
class value;
} // namespace boost::json

class CSmaartMessage
{
public:
    enum EKind
    {
        MESSAGE_REFUSED,          // not JSON, or a key of the wrong type or size (m_strError)
        MESSAGE_IGNORED,          // not an object, or a stream message without "data"
        MESSAGE_VERSIONS,         // "supportedApiVersions": m_vecVersions
        MESSAGE_MEASUREMENT_LIST, // "response" with "spectrumMeasurements": m_vecMeasurements
        MESSAGE_MEASUREMENT,      // "response" with "measurementName": m_cMeasurement
        MESSAGE_UNKNOWN,          // any other object: m_strText, the object written compactly
        MESSAGE_STREAM_DATA,      // a stream's "data": m_vecPoints (may be empty)
    };

    // Bounds of what is accepted from the program.
    static constexpr size_t MAX_MESSAGE_BYTES = 1024 * 1024;
    static constexpr size_t MAX_MEASUREMENTS = 128;
    static constexpr size_t MAX_NAME_BYTES = 256;
    static constexpr size_t MAX_ENDPOINT_BYTES = 1024;
    static constexpr size_t MAX_VERSIONS = 64;
    static constexpr size_t MAX_STREAM_POINTS = 65536;
    static constexpr float MIN_FREQUENCY = 10.0f;
    static constexpr float MAX_FREQUENCY = 20000.0f;

    // A message of the main connection.
    void vParseMain(const std::string& strText);
    // A data message of a live stream.
    void vParseStream(const std::string& strText);

    EKind m_eKind = MESSAGE_IGNORED;
    std::string m_strError;
    std::vector<std::pair<std::string, std::string>> m_vecVersions;
    std::vector<CSmaartMeasurement> m_vecMeasurements;
    CSmaartMeasurement m_cMeasurement;
    std::string m_strText;
    MeasurementTrace m_vecPoints;

private:
    const boost::json::object* pcParseObject(const std::string& strText, boost::json::value& v);
    void vClear();
    void vRefuse(const std::string& strError);
};
