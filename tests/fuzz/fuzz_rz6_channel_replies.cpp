// libs: vantor_rz6 vantor_devices_common vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary channel frames from an RZ6 unit: decoded by the family's decoder, then applied by the
// device as the link applies them. Every read stays inside the frame, and whatever is applied
// leaves current settings that pass their own check and that save and open again to the same bytes.
//
// Input: frames of a 12-byte head (channel as one byte bent into -2..13, object as one byte bent into
// -2..13, method: 104 or the next byte, then a length byte) and that many payload bytes (a length
// byte of 255 takes a whole record of 464 bytes, zero-filled past the input's end).
#include "FuzzModelValid.h"
#include "FuzzRecordRoundTrip.h"

#include "devices/rz6/RZ6ChannelFrameDecoder.h"
#include "devices/rz6/RZ6Device.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_bQuiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    (void)s_bQuiet;
    // Never destroyed: the device would outlive the life-token table its destructor writes to.
    static auto* const s_pcDevice = new CRZ6Device(nullptr, 301, 1, CXPString("fuzz"));
    CRZ6Device& d = *s_pcDevice;
    const std::shared_ptr<const CChannelFrameDecoder> pcDecoder = d.pcMakeChannelFrameDecoder();
    size_t i = 0;
    while (i + 4 <= size)
    {
        CFrameView cView;
        cView.lChannel = int32_t(data[i] % 16) - 2;
        cView.lObject = int32_t(data[i + 1] % 16) - 2;
        cView.lMethod = (data[i + 2] & 1) ? CRZ6ChannelFrameDecoder::RECORD_METHOD : int32_t(data[i + 2]);
        const uint32_t ulLength = data[i + 3] == 255 ? CRZ6ChannelFrameDecoder::RECORD_SIZE : data[i + 3];
        i += 4;
        std::vector<uint8_t> vecPayload(ulLength, 0);
        for (uint32_t k = 0; k < ulLength && i < size; ++k, ++i)
            vecPayload[k] = data[i];
        cView.ulLength = ulLength;
        cView.pchPayload = vecPayload.data();
        std::unique_ptr<CPreparedChannelFrame> pcFrame = pcDecoder->pcPrepare(cView);
        if (pcFrame)
            d.bApplyPreparedChannelFrame(*pcFrame);
        fuzzvalid::vCheckObjectsValid(d, cView);
    }
    if (!d.m_cCurrentProcObjs.bIsValid())
        __builtin_trap();
    // What is stored opens into a fresh set at the family's defaults (its threshold offsets), which
    // is in range and stores what opens to itself again. (The first opening may write a value in its
    // stored form: a filter frequency of 0, "out", is kept as 1000.)
    const std::vector<uint8_t> vecStored =
        fuzzrecord::vecStore([&](CXPArchive& ar) { d.m_cCurrentProcObjs.vSerialize(ar); });
    auto pcFresh = std::make_unique<CRZ6ProcObjSet>();
    d.vInitSettingsSet(*pcFresh);
    CXPArchive ar(vecStored.data(), static_cast<int>(vecStored.size()));
    pcFresh->vSerialize(ar);
    if (!ar.bIsGood() || !pcFresh->bIsValid())
        __builtin_trap();
    const std::vector<uint8_t> vecOnce = fuzzrecord::vecStore([&](CXPArchive& a) { pcFresh->vSerialize(a); });
    auto pcAgain = std::make_unique<CRZ6ProcObjSet>();
    d.vInitSettingsSet(*pcAgain);
    CXPArchive arAgain(vecOnce.data(), static_cast<int>(vecOnce.size()));
    pcAgain->vSerialize(arAgain);
    if (!arAgain.bIsGood() || fuzzrecord::vecStore([&](CXPArchive& a) { pcAgain->vSerialize(a); }) != vecOnce)
        __builtin_trap();
    return 0;
}
