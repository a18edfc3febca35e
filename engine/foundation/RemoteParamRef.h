#pragma once
// One parameter of one device as a wall-remote item names it: the device's MAC (all zero until it is
// known; the device is then named by its id) and six words.

#include <cstdint>

class CXPArchive;

struct CRemoteParamRef
{
    // MAC and the first five words become 0; the device id (sixth word) is kept.
    void vClear();
    // Copies and assignment copy every field. Equal: MAC and all six words equal.
    bool operator==(const CRemoteParamRef& o) const;
    bool operator!=(const CRemoteParamRef& o) const { return !(*this == o); }

    // Archive form: the MAC record (int32 1, six bytes), then the six words in field order.
    void vSerialize(CXPArchive& ar);

    uint8_t m_ucMAC[6] = {};
    int32_t m_lDeviceType = 0; // model type code of the target device
    int32_t m_lObject = 0;
    int32_t m_lChannel = 0;
    int32_t m_lData1 = 0;
    int32_t m_lData2 = 0;
    int32_t m_lDeviceId = 0;
};
