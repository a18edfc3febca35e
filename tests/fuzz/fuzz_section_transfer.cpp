// libs: vantor_devices_common vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as replies of the preset chain (the used table, a memory record, a block read
// back): byte 0 picks the reply, the rest is its payload. No handler may read outside the payload
// or name a preset, an image or a block the family has not; what it stores stays inside the slots.
#include "core/CommsMessage.h"
#include "devices/common/SectionTransfer.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

constexpr uint32_t FUZZ_PRESETS = 5;
constexpr uint32_t FUZZ_RECORD = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    std::array<bool, FUZZ_PRESETS> abUsed{};
    std::vector<CCommsMessage*> vecQueued;

    CSectionTransfer::Layout cLayout;
    cLayout.ulPresets = FUZZ_PRESETS;
    cLayout.ulRecordSize = FUZZ_RECORD;
    cLayout.vecBlockOrder = {0, 1, 3, 2};
    cLayout.vecBlockSizes = {4, 8, 12, 0};
    cLayout.ulSectionReplyHead = (pData[0] & 0x80) ? 8 : 12;
    CSectionTransfer::Hooks cHooks;
    cHooks.fnQueue = [&](CCommsMessage* p) { vecQueued.push_back(p); };
    cHooks.fnIsUsed = [&](uint32_t i) { return abUsed.at(i); };
    cHooks.fnSetUsed = [&](uint32_t i, bool b) { abUsed.at(i) = b; };
    cHooks.fnStoreRecord = [&](uint32_t ulImage, const uint8_t* p)
    {
        if (ulImage > FUZZ_PRESETS)
            std::abort();
        volatile uint8_t uc = p[FUZZ_RECORD - 1]; // the whole record must be inside the payload
        (void)uc;
    };
    cHooks.fnUnpackBlock = [&](uint32_t ulPreset, int32_t lBlock, const uint8_t* p, uint32_t n)
    {
        if (ulPreset >= FUZZ_PRESETS || lBlock < 0 || lBlock > 3 || n < cLayout.vecBlockSizes[size_t(lBlock)])
            std::abort();
        if (n > 0)
        {
            volatile uint8_t uc = p[n - 1];
            (void)uc;
        }
        return (n & 1) == 0;
    };
    const CSectionTransfer cTransfer("Fuzz", cLayout, cHooks);

    // The payload in a buffer of its own size, so that a read past it is seen.
    std::vector<uint8_t> vecPayload(pData + 1, pData + nSize);
    const uint32_t ulLength = static_cast<uint32_t>(vecPayload.size());
    switch (pData[0] & 3)
    {
    case 0:
        (void)cTransfer.lHandlePresetUsed(ulLength, vecPayload.data());
        break;
    case 1:
        (void)cTransfer.lHandleMemoryRecord(ulLength, vecPayload.data());
        break;
    default:
        (void)cTransfer.cHandleSection(ulLength, vecPayload.data());
        break;
    }
    for (CCommsMessage* p : vecQueued)
        delete p;
    return 0;
}
