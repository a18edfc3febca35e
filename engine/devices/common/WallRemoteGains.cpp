/*
 * Exchanges a device's gains and mutes with wall remotes as flat tables whose values carry no
 * names, only a position. Both directions use vForEachValue, so the order of its loops is the wire
 * order. Outgoing, vSendGains has vecGains read the current parameters into a table and hands it
 * to the core. Incoming, vApplyState checks the record, has vecStateValues turn it into parameter
 * values, and executes them through the core only when the whole record is acceptable.
 */
#include "devices/common/ExecuteThroughCore.h"
#include "devices/common/WallRemoteGains.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/Device.h"
#include "devices/common/ParameterTableDevice.h"
#include "foundation/ByteOrder.h"
#include "model/GainObj.h"

#include <cstdio>
#include <cstring>

namespace
{
// The state records' values start after the model word and 12 bytes.
constexpr uint32_t STATE_AT = 16;

// Must equal the number of calls vForEachValue makes: vecGains sizes its buffer and vecStateValues
// checks its input by this count, while their pointers advance once per call.
uint32_t ulValueCount(const SWallRemoteGains& sTable)
{
    return wallremote::ulGainCount(sTable.nChannels, sTable.nInputs, sTable.nOutputs,
                                   static_cast<uint32_t>(sTable.alMatrixObjects.size()));
}

// Calls fn(channel, object, input) for every value, in the table's order.
template <typename Fn> void vForEachValue(const SWallRemoteGains& sTable, Fn&& fn)
{
    // Channel gains come first, then each matrix object output by output with the inputs
    // innermost. With 2 channels, one matrix object, 2 outputs and 3 inputs that is 2 + 2 * 3 = 8
    // values, and the fourth value is the first output's second input.
    for (uint32_t c = 0; c < sTable.nChannels; ++c)
        fn(c, sTable.lGainObject, 0u);
    for (const int32_t lObject : sTable.alMatrixObjects)
        for (uint32_t o = 0; o < sTable.nOutputs; ++o)
            for (uint32_t k = 0; k < sTable.nInputs; ++k)
                fn(sTable.ulFirstOutput + o, lObject, k);
}
} // namespace

std::vector<uint8_t> wallremote::vecGains(CDevice& cDevice, const SWallRemoteGains& sTable)
{
    const uint32_t nGains = ulValueCount(sTable);
    // Four header words, then one word per gain, so 8 gains take 48 bytes. The MAC must fit in the
    // 8 bytes between the model word and the count at offset 12; what it does not fill stays zero.
    std::vector<uint8_t> vecTable(4 * (4 + nGains), 0);
    vPut32(vecTable.data(), static_cast<uint32_t>(cDevice.m_ulModelId));
    std::memcpy(vecTable.data() + 4, cDevice.m_ucMAC, sizeof cDevice.m_ucMAC);
    vPut32(vecTable.data() + 12, nGains);
    uint8_t* p = vecTable.data() + 16;
    vForEachValue(
        sTable,
        [&](uint32_t ulChannel, int32_t lObject, uint32_t ulInput)
        {
            const ParamRef cRef{
                cDevice.m_ulDeviceId,         static_cast<int32_t>(ulChannel), lObject, CGainObj::GAIN, 0,
                static_cast<int32_t>(ulInput)};
            vPut32(p, static_cast<uint32_t>(cDevice.cGetParameter(cRef).lValue));
            p += 4;
        });
    return vecTable;
}

void wallremote::vSendGains(CDevice& cDevice, const SWallRemoteGains& sTable)
{
    CCore* pcCore = cDevice.m_pCore ? cDevice.m_pCore : g_pCore;
    // Tested before the table is built, so that no parameters are read when there is no wall
    // remote to tell.
    if (!pcCore || !pcCore->bHasWallRemotes())
        return;
    const std::vector<uint8_t> vecTable = vecGains(cDevice, sTable);
    pcCore->vNotifyWallRemotes(static_cast<uint32_t>(vecTable.size()), vecTable.data());
}

std::vector<CParamValue> wallremote::vecStateValues(const CDevice& cDevice, const SWallRemoteGains& sTable,
                                                    bool bMutes, uint32_t ulLength, const uint8_t* p)
{
    const uint32_t ulSize = bMutes ? 1 : 4;
    std::vector<CParamValue> vecValues;
    // The header length is tested first because the unsigned subtraction would wrap on a shorter
    // record. Mutes take one byte each and gains four, so 8 values need at least 24 or 48 bytes;
    // bytes beyond the last value are ignored.
    if (!p || ulLength < STATE_AT || (ulLength - STATE_AT) / ulSize < ulValueCount(sTable))
        return vecValues;
    const uint8_t* q = p + STATE_AT;
    vForEachValue(sTable,
                  [&](uint32_t ulChannel, int32_t lObject, uint32_t ulInput)
                  {
                      // The object number alone separates channel gains from matrix values, so
                      // lGainObject must not also be listed in alMatrixObjects.
                      const bool bMatrix = lObject != sTable.lGainObject;
                      CParamValue v(ParamRef{cDevice.m_ulDeviceId, static_cast<int32_t>(ulChannel), lObject,
                                             bMutes ? CGainObj::FLAG_BIT0 : CGainObj::GAIN,
                                             bMatrix ? cDevice.m_ulDeviceId : 0,
                                             static_cast<int32_t>(ulInput)});
                      if (bMutes)
                      {
                          v.ulValueType = PVT_ONOFF;
                          // Only the lowest bit of a mute byte counts; the others are dropped.
                          v.ulValue = *q & 1u;
                      }
                      else
                      {
                          v.ulValueType = PVT_LEVEL;
                          v.lValue = lGet32(q);
                      }
                      q += ulSize;
                      vecValues.push_back(v);
                  });
    return vecValues;
}

void wallremote::vApplyState(CParameterTableDevice& cDevice, const SWallRemoteGains& sTable, int32_t lMethod,
                             uint32_t ulLength, const uint8_t* p, const char* pszFamily)
{
    const bool bMutes = lMethod == CONTROL_PANEL_GET_MUTES;
    // The length test must precede lGet32, which reads the four-byte model word. Another method or
    // another model's record is dropped without a message.
    if ((!bMutes && lMethod != CONTROL_PANEL_GET_GAINS) || !p || ulLength < 4 ||
        lGet32(p) != cDevice.m_ulModelId)
        return;
    const std::vector<CParamValue> vecValues = vecStateValues(cDevice, sTable, bMutes, ulLength, p);
    if (vecValues.empty())
    {
        std::printf("%s wall-remote state %d refused: too short (%u bytes)\n", pszFamily, lMethod, ulLength);
        return;
    }
    // Tried whole on copies of the objects first: a value the objects cannot hold refuses the record.
    if (!cDevice.bAllTakenByCopies(vecValues))
    {
        std::printf("%s wall-remote state %d refused: values out of range\n", pszFamily, lMethod);
        return;
    }
    // Values are executed one by one in table order, channel values before matrix values.
    for (const CParamValue& v : vecValues)
        familycore::vExecuteThroughCore(cDevice, v, CExecuteFlags{});
}
