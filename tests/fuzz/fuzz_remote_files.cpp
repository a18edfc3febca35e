// libs: vantor_remotes vantor_devices_common vantor_model vantor_core vantor_graphics vantor_foundation
// Arbitrary bytes as a wall-remote file (as fetched from a device in blocks, or opened with a
// system file) or as one of the wall remotes' records; the first byte picks the reader: 0 the
// remote file, 1 to 8 a touch-remote pane of that type, 9 a timed preset, 10 to 14 a button-remote
// item (types 1, 2, 3, 4 and 8). A read may refuse the bytes but never
// reads outside them; a refused remote file is left empty. What was read stores, and that store
// opens again into a fresh record that stores the same bytes. A remote file read is also cut into
// its transfer blocks, which put together open as the same file; a pane read is encoded into the
// 1500-byte message buffer, which it fills exactly to its size or leaves alone.
#include "FuzzRecordRoundTrip.h"

#include "devices/remotes/HB6ItemData.h"
#include "devices/remotes/HB6TimedPresetRecallItemData.h"
#include "devices/remotes/PXRItemData.h"
#include "model/RemoteFile.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

void vFuzzRemoteFile(const uint8_t* data, size_t size)
{
    CRemoteFile cFile;
    CXPArchive ar(data, static_cast<int>(size));
    if (!cFile.bSerialize(ar))
    {
        if (!cFile.bIsEmpty() || cFile.m_cLogo.m_ulSize != 0)
            __builtin_trap();
        return;
    }
    CRemoteFile cFresh;
    const std::vector<uint8_t> stored = fuzzrecord::vecStore([&](CXPArchive& a) { cFile.bSerialize(a); });
    CXPArchive again(stored.data(), static_cast<int>(stored.size()));
    if (!cFresh.bSerialize(again) ||
        fuzzrecord::vecStore([&](CXPArchive& a) { cFresh.bSerialize(a); }) != stored)
        __builtin_trap();

    // The blocks a device family sends, put together, are the file it stored.
    const uint8_t ucMAC[6] = {0x02, 0, 0, 0, 0, 1};
    cFile.vPrepareForStore(ucMAC);
    std::vector<uint8_t> vecBlocks;
    for (int32_t lBlock = 0;; ++lBlock)
    {
        int32_t lLength = -1;
        std::unique_ptr<uint8_t[]> pchBlock(cFile.pchGetTransferBlock(lBlock, lLength));
        if (!pchBlock)
            break;
        if (lLength <= 0 || lLength > static_cast<int32_t>(REMOTE_FILE_BLOCK_BYTES))
            __builtin_trap();
        vecBlocks.insert(vecBlocks.end(), pchBlock.get(), pchBlock.get() + lLength);
    }
    if (vecBlocks.size() != cFile.ulGetTransferDataSize() ||
        cFile.m_cInfo.m_lSize != static_cast<int32_t>(vecBlocks.size()))
        __builtin_trap();
    CRemoteFile cSent;
    if (!cSent.bLoadFromBuffer(vecBlocks.data(), static_cast<int32_t>(vecBlocks.size())) ||
        fuzzrecord::vecStore([&](CXPArchive& a) { cSent.bSerialize(a); }) !=
            fuzzrecord::vecStore([&](CXPArchive& a) { cFile.bSerialize(a); }))
        __builtin_trap();
}

void vFuzzPane(int32_t lType, const uint8_t* data, size_t size)
{
    std::unique_ptr<CHB6ItemData> pcPane = pcCreateHB6Item(lType);
    CXPArchive ar(data, static_cast<int>(size));
    if (!pcPane->bSerialize(ar))
        return; // a record cut short is not one we wrote; the settings reader drops it
    const std::vector<uint8_t> stored = fuzzrecord::vecStore([&](CXPArchive& a) { pcPane->bSerialize(a); });
    std::unique_ptr<CHB6ItemData> pcFresh = pcCreateHB6Item(lType);
    CXPArchive again(stored.data(), static_cast<int>(stored.size()));
    if (!pcFresh->bSerialize(again) ||
        fuzzrecord::vecStore([&](CXPArchive& a) { pcFresh->bSerialize(a); }) != stored)
        __builtin_trap();

    std::vector<uint8_t> vecBuffer(HB6_MESSAGE_BUFFER_BYTES, 0xEE);
    const size_t nWritten = pcPane->nEncode(7, vecBuffer.data(), vecBuffer.size());
    const int64_t llSize = pcPane->llGetEncodedSize();
    if (llSize <= static_cast<int64_t>(vecBuffer.size()) ? nWritten != static_cast<size_t>(llSize)
                                                         : nWritten != 0 || vecBuffer[0] != 0xEE)
        __builtin_trap();
}

void vFuzzTimedPreset(const uint8_t* data, size_t size)
{
    CHB6TimedPresetRecallItemData cPreset;
    CXPArchive ar(data, static_cast<int>(size));
    if (!cPreset.bSerialize(ar))
        return;
    const std::vector<uint8_t> stored = fuzzrecord::vecStore([&](CXPArchive& a) { cPreset.bSerialize(a); });
    CHB6TimedPresetRecallItemData cFresh;
    CXPArchive again(stored.data(), static_cast<int>(stored.size()));
    if (!cFresh.bSerialize(again) ||
        fuzzrecord::vecStore([&](CXPArchive& a) { cFresh.bSerialize(a); }) != stored)
        __builtin_trap();
    std::vector<uint8_t> vecBuffer(HB6_MESSAGE_BUFFER_BYTES);
    const size_t nWritten = cPreset.nEncode(3, vecBuffer.data(), vecBuffer.size());
    if (nWritten != 0 && nWritten != static_cast<size_t>(cPreset.llGetEncodedSize()))
        __builtin_trap();
}

void vFuzzPXRItem(int32_t lType, const uint8_t* data, size_t size)
{
    std::unique_ptr<CPXRItemData> pcItem = pcCreatePXRItem(lType);
    CXPArchive ar(data, static_cast<int>(size));
    if (!pcItem->bSerialize(ar))
        return;
    const std::vector<uint8_t> stored = fuzzrecord::vecStore([&](CXPArchive& a) { pcItem->bSerialize(a); });
    std::unique_ptr<CPXRItemData> pcFresh = pcCreatePXRItem(lType);
    CXPArchive again(stored.data(), static_cast<int>(stored.size()));
    if (!pcFresh->bSerialize(again) ||
        fuzzrecord::vecStore([&](CXPArchive& a) { pcFresh->bSerialize(a); }) != stored)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    static const int32_t s_alPXRTypes[] = {1, 2, 3, 4, 8};
    const uint8_t which = data[0] % 16;
    ++data;
    --size;
    if (which == 0)
        vFuzzRemoteFile(data, size);
    else if (which == 9)
        vFuzzTimedPreset(data, size);
    else if (which >= 10)
        vFuzzPXRItem(s_alPXRTypes[(which - 10) % 5], data, size);
    else
        vFuzzPane(which, data, size);
    return 0;
}
