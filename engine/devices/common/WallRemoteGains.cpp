#include "devices/common/WallRemoteGains.h"

#include "core/Core.h"
#include "core/Device.h"
#include "foundation/ByteOrder.h"
#include "model/GainObj.h"

#include <cstring>
#include <vector>

void wallremote::vSendGains(CDevice& cDevice, const SWallRemoteGains& sTable)
{
    CCore* pcCore = cDevice.m_pCore ? cDevice.m_pCore : g_pCore;
    if (!pcCore || !pcCore->bHasWallRemotes())
        return;
    const uint32_t nGains = ulGainCount(sTable.nChannels, sTable.nInputs, sTable.nOutputs,
                                        static_cast<uint32_t>(sTable.alMatrixObjects.size()));
    std::vector<uint8_t> vecTable(4 * (4 + nGains), 0);
    vPut32(vecTable.data(), static_cast<uint32_t>(cDevice.m_ulModelId));
    std::memcpy(vecTable.data() + 4, cDevice.m_ucMAC, sizeof cDevice.m_ucMAC);
    vPut32(vecTable.data() + 12, nGains);
    uint8_t* p = vecTable.data() + 16;
    const auto vPutGain = [&](uint32_t ulChannel, int32_t lObject, uint32_t ulInput)
    {
        const ParamRef cRef{
            cDevice.m_ulDeviceId,         static_cast<int32_t>(ulChannel), lObject, CGainObj::GAIN, 0,
            static_cast<int32_t>(ulInput)};
        vPut32(p, static_cast<uint32_t>(cDevice.cGetParameter(cRef).lValue));
        p += 4;
    };
    for (uint32_t c = 0; c < sTable.nChannels; ++c)
        vPutGain(c, sTable.lGainObject, 0);
    for (const int32_t lObject : sTable.alMatrixObjects)
        for (uint32_t o = 0; o < sTable.nOutputs; ++o)
            for (uint32_t k = 0; k < sTable.nInputs; ++k)
                vPutGain(sTable.nInputs + o, lObject, k);
    pcCore->vNotifyWallRemotes(static_cast<uint32_t>(vecTable.size()), vecTable.data());
}
