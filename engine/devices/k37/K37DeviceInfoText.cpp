// The K37 information text and the model options.

#include "devices/k37/K37DeviceInfoText.h"

#include "devices/k37/K37Device.h"

#include "devices/common/UnitInfoText.h"

#include <bitset>
#include <string>

namespace
{

// Type codes from 201 up, one bit each; codes outside the set are no such model.
constexpr int32_t FIRST_TYPE = 201, LAST_TYPE = 243;

bool bInTypeSet(int32_t lModel, std::initializer_list<int32_t> lModels)
{
    if (lModel < FIRST_TYPE || lModel > LAST_TYPE)
        return false;
    std::bitset<LAST_TYPE - FIRST_TYPE + 1> cSet;
    for (int32_t m : lModels)
        cSet.set(static_cast<size_t>(m - FIRST_TYPE));
    return cSet.test(static_cast<size_t>(lModel - FIRST_TYPE));
}

// Units report their error count in the status message from this firmware on (0.6.0.303).
constexpr uint32_t FIRST_VERSION_WITH_ERROR_COUNT = 600303;

} // namespace

bool bIsMatrixModel(int32_t lModel)
{
    return bInTypeSet(lModel, {201, 202, 217, 218, 220});
}

bool bIsLockableModel(int32_t lModel)
{
    return bInTypeSet(lModel, {201, 217, 218});
}

CXPString strGetDeviceInfoText(const CK37Device& d)
{
    std::string s;
    s += "IP : " + d.m_strIPAddress.sGetString() + "\n";
    const uint32_t v = d.m_sDeviceInfo.m_ulFirmwareVersion;
    s += strUnitInfoLines(d.m_sDeviceInfo.m_ucDeviceMAC, d.m_sDeviceInfo.m_ulSampleRate, v);
    s += strSerialNumberLine(d.m_sCalibrationInfo.ulSerialNumber);
    if (v >= FIRST_VERSION_WITH_ERROR_COUNT)
        s += "Message Error Count : " + std::to_string(d.m_ulStatusWord) + "\n";
    return CXPString(s);
}
