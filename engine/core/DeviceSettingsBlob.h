#pragma once
// One device's settings image, made by CDevice::pcGetSettingsBlob and applied by
// CDevice::vApplySettingsBlob. The bytes are the family's own settings image.

#include <cstdint>
#include <memory>

class CDeviceSettingsBlob
{
public:
    int32_t m_ulDeviceId = 0;
    uint8_t m_ucFlag = 0; // 1 for a filled entry
    std::unique_ptr<uint8_t[]> m_pchData;
    int32_t m_lLength = 0;
};
