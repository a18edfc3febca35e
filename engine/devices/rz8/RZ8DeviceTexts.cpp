// The two plain texts the RZ8 control panel shows on its device pages: the device information
// (address, sample rate, firmware, serial number, link errors) and the status (temperatures of the
// partner variants, fans, power supply), and the readings behind the status, which the comms
// thread stores and the panel reads while it draws.

#include "devices/rz8/RZ8Device.h"

#include "foundation/SharedHelpers.h"

#include <cstdio>
#include <string>
#include <utility>

namespace
{

// One formatted line appended to the text.
template <typename... Args> void vAppendRZ8Line(std::string& strText, const char* pszFormat, Args... args)
{
    // snprintf returns the length the full line would have had, so the append is limited to the
    // 159 characters that fit. An error or an empty result adds nothing. The format reaches
    // snprintf as a variable, so the caller must match its arguments to it with care.
    char ach[160];
    const int n = std::snprintf(ach, sizeof ach, pszFormat, args...);
    if (n > 0)
        strText.append(ach, std::min(static_cast<size_t>(n), sizeof ach - 1));
}

// Keeps the first RZ8_STATUS_VALUES_MAX readings and drops the rest; a shorter list stays as it
// is.
void vCapRZ8Readings(std::vector<int32_t>& al)
{
    if (al.size() > RZ8_STATUS_VALUES_MAX)
        al.resize(RZ8_STATUS_VALUES_MAX);
}

// Kept as a separate piece because a "C" typed straight after \xB0 would be read as another hex
// digit of the escape.
const char* const s_apszRZ8DegreeSign = "\xC2\xB0"; // U+00B0 in UTF-8

} // namespace

std::string CRZ8Device::strFormatPackedVersion(uint32_t v)
{
    std::string str;
    vAppendRZ8Line(str, "%u.%u.%u.%u", v / 10000000u, (v % 10000000u) / 100000u, (v % 100000u) / 10000u,
                   v % 10000u);
    return str;
}

// ---- Readings ------------------------------------------------------------------------------------

void CRZ8Device::vStoreTemperatures(std::vector<int32_t> alTemperatures)
{
    // The list is trimmed before the lock is taken, so the mutex covers only the move. Stored fan
    // and supply readings are left alone.
    vCapRZ8Readings(alTemperatures);
    std::lock_guard<std::mutex> cLock(m_cReportedTextMutex);
    m_alTemperatures = std::move(alTemperatures);
}

void CRZ8Device::vStoreExtendedStatus(std::vector<int32_t> alTemperatures, std::vector<int32_t> alFanSpeeds,
                                      std::vector<int32_t> alSupplyValues)
{
    vCapRZ8Readings(alTemperatures);
    vCapRZ8Readings(alFanSpeeds);
    vCapRZ8Readings(alSupplyValues);
    // One lock for all three lists, so that a reader never sees new temperatures beside old fan
    // speeds.
    std::lock_guard<std::mutex> cLock(m_cReportedTextMutex);
    m_alTemperatures = std::move(alTemperatures);
    m_alFanSpeeds = std::move(alFanSpeeds);
    m_alSupplyValues = std::move(alSupplyValues);
}

std::vector<int32_t> CRZ8Device::vecGetTemperatures() const
{
    // The copy for the caller is made before the lock is released, so it stays valid when the
    // comms thread stores new readings.
    std::lock_guard<std::mutex> cLock(m_cReportedTextMutex);
    return m_alTemperatures;
}

// ---- Texts ---------------------------------------------------------------------------------------

std::string CRZ8Device::strGetDeviceInfoText() const
{
    const CRZ8DeviceInfo& c = m_cDeviceInfo;
    const auto& m = c.m_aucMAC;
    std::string str;
    // The address appears twice, in decimal and in hexadecimal: a byte of 10 reads "10" in the
    // first half and "0A" in the second.
    vAppendRZ8Line(str, "MAC : %u:%u:%u:%u:%u:%u / %02X:%02X:%02X:%02X:%02X:%02X\n", m[0], m[1], m[2], m[3],
                   m[4], m[5], m[0], m[1], m[2], m[3], m[4], m[5]);
    vAppendRZ8Line(str, "Sample Rate : %u\n", c.m_ulSampleRate);
    str += "Firmware Version : " + strFormatPackedVersion(c.m_ulFirmwareVersion) + "\n";
    // 0 and all ones are taken as no serial number, and the line is left out.
    if (m_ulSerialNumber != 0 && m_ulSerialNumber != 0xFFFFFFFFu)
        vAppendRZ8Line(str, "Serial Number : %u\n", m_ulSerialNumber);
    vAppendRZ8Line(str, "Message Error Count : %u\n", m_ulMessageErrorCount);
    return str;
}

std::string CRZ8Device::strGetStatusText() const
{
    std::vector<int32_t> alTemperatures;
    std::vector<int32_t> alFans;
    std::vector<int32_t> alSupply;
    {
        // Copied under the lock and formatted after it, so the comms thread does not wait for the
        // text to be built.
        std::lock_guard<std::mutex> cLock(m_cReportedTextMutex);
        alTemperatures = m_alTemperatures;
        alFans = m_alFanSpeeds;
        alSupply = m_alSupplyValues;
    }
    std::string str;
    if (m_ulModelId == RZ8_MODEL_OEM_A || m_ulModelId == RZ8_MODEL_OEM_B)
        for (size_t i = 0; i < alTemperatures.size(); ++i)
        {
            const int32_t t = alTemperatures[i];
            const double dCelsius = t / 100.0;
            // The helper is given hundredths of a degree and its result is scaled back the same
            // way: 2550 stands for 25.5 °C, or 77.9 °F.
            const double dFahrenheit = iCelsiusToFahrenheit(t) / 100.0;
            // The position alone selects the label. Indexes 1-4 are the channels, and 5 and 6
            // become heatsinks 1 and 2.
            if (i == 0)
                vAppendRZ8Line(str, "System Temp: %3.1f", dCelsius);
            else if (i <= 4)
                vAppendRZ8Line(str, "Ch %d Heatsink Temp: %3.1f", static_cast<int>(i), dCelsius);
            else if (i <= 6)
                vAppendRZ8Line(str, "PSU IGBT Heatsink %d Temp: %3.1f", static_cast<int>(i - 4), dCelsius);
            else if (i == 7)
                vAppendRZ8Line(str, "PSU Secondary Heatsink Temp: %3.1f", dCelsius);
            else if (i == 8)
                vAppendRZ8Line(str, "PSU Rectifier Heatsink Temp: %3.1f", dCelsius);
            str += s_apszRZ8DegreeSign;
            vAppendRZ8Line(str, "C : %3.1f", dFahrenheit);
            str += s_apszRZ8DegreeSign;
            str += "F\n";
        }
    for (size_t k = 0; k < alFans.size(); ++k)
        vAppendRZ8Line(str, "Fan Tacho %d: %d \n", static_cast<int>(k + 1), alFans[k]);
    // The labels go by position, so any list that does not have exactly four values is left out. A
    // reading of -1250 prints as -12.50.
    if (alSupply.size() == 4)
    {
        // Hundredths of a volt or an ampere, signed as the unit reports them.
        static const char* const s_apszLines[4] = {
            "Voltage Rail - (V) : %4.2f \n", "Voltage Rail + (V) : %4.2f \n",
            "Power Supply Current (A) : %4.2f \n", "Power Supply Voltage (V) : %4.2f \n"};
        for (size_t i = 0; i < 4; ++i)
            vAppendRZ8Line(str, s_apszLines[i], alSupply[i] / 100.0);
    }
    return str;
}
