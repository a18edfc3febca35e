// libs: vantor_k37 vantor_devices_common vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary parameter references to a K37 device, as peer copies of the program, links and controls
// may make them, answered by the family's parameter table: every read and every question (asks,
// linkable, locked, enabled, hidden, shared) and every change that does not ask must stay inside the
// device's records whatever the channel, object, method, band or input, and a change must leave the
// device one that a saved system file can hold.
//
// Byte 0 sets the scene: bit 0 online, bit 1 a restricted lock with every lock option, bit 2 changes
// sent, bits 3-7 a channel link mask of every channel. The rest is references of 20 bytes: channel,
// object, method, ulExData1, ulExData2 as int32, the first byte's high bit keeping them raw, else
// bending them towards small values.
#include "FuzzModelValid.h"

#include "devices/k37/K37Device.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

int32_t lK37ParamRead(const uint8_t* p)
{
    int32_t l = 0;
    std::memcpy(&l, p, 4);
    return l;
}

int32_t lK37ParamBend(int32_t l, bool bRaw)
{
    return bRaw ? l : int32_t(int8_t(l & 0xFF));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;
    static const uint8_t s_aucMAC[6] = {0x02, 0x56, 0x53, 0x00, 0x00, 0x37};
    // Never destroyed: the device would outlive the life-token table its destructor writes to.
    static auto* const s_pcDevice = new CK37Device(nullptr, 201, 1, CXPString("fuzz"), s_aucMAC);
    CK37Device& d = *s_pcDevice;
    d.m_bConnected = (data[0] & 1) != 0;
    d.m_sDeviceInfo.m_ulLockCode = (data[0] & 2) ? (K37_LOCK_MODE_RESTRICTED | 1234u) : 0u;
    d.m_sDeviceInfo.m_ulLockOptions = 0x03FFFFFFu;
    const bool bSend = (data[0] & 4) != 0;
    for (uint32_t c = 0; c < K37_NUM_CHANNELS; ++c)
        d.m_sCurrentMemoryInfo.ucLinks[c] = static_cast<uint8_t>(data[0] >> 3);

    for (size_t i = 1; i + 20 <= size; i += 20)
    {
        const uint8_t* p = data + i;
        const bool bRaw = (p[0] & 0x80) != 0;
        ParamRef r;
        r.ulDeviceId = d.m_ulDeviceId;
        r.ulChIdx = lK37ParamBend(lK37ParamRead(p), bRaw);
        r.ulObj = lK37ParamBend(lK37ParamRead(p + 4), bRaw);
        r.ulMthd = bRaw ? lK37ParamRead(p + 8) : int32_t(int16_t(lK37ParamRead(p + 8) & 0xFFFF)) % 1100;
        r.ulExData1 = lK37ParamBend(lK37ParamRead(p + 12), bRaw);
        r.ulExData2 = lK37ParamBend(lK37ParamRead(p + 16), bRaw);
        (void)d.cGetParameter(r);
        (void)d.bIsParameterEnabled(r);
        (void)d.bIsParameterHidden(r);
        (void)d.bIsParameterLocked(r);
        (void)d.bIsLinkableParam(r);
        CParamValue v(r);
        v.ulValueType = (p[1] % 14) + 1;
        v.ulValue = uint32_t(lK37ParamRead(p + 12));
        v.lValue = lK37ParamRead(p + 16);
        (void)d.bIsParameterSharedWithPeers(v);
        // A command that asks opens windows; the rest are what peers and units send.
        if (!d.bAsksUser(r))
            d.ulExecuteCommand(v, CExecuteFlags{.bSend = bSend});
        fuzzvalid::vCheckObjectsValid(d, v);
    }
    CXPString strError;
    if (!d.bValidateLoadedSettings(strError))
        std::abort();
    return 0;
}
