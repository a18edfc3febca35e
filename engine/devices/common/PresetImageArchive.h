#pragma once
// What a family with a current settings image and numbered preset images (a set of processing
// objects beside a memory record, a used flag per preset) does alike with them, written once:
//   - the section transfer's hooks over the device's images (Device::pcGetSettings and
//     pcGetMemoryInfo by image, 0 current and 1..N preset, and m_abPresetUsed) and the family's
//     block packer (Blocks::ulPack, Blocks::bUnpack);
//   - the settings snapshot: an archive of int32 1, the current record and set, read back whole;
//   - the images' part of the device record in the system file: the current set and record, the
//     count of used presets, then per used preset its index, record and set. A load reads into
//     scratch images and refuses a count above N, an index outside 0..N-1 or one given twice
//     (the archive fails): the device changes only when the whole record read well.
//
// Threads: the callers hold the device's comms mutex while they read or change the images.

#include "core/CommsMessage.h"
#include "core/DeviceSettingsBlob.h"
#include "devices/common/SectionTransfer.h"
#include "foundation/XPArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace presetimages
{

// The transfer's hooks over the device's images.
template <class Blocks, class Device> CSectionTransfer::Hooks cTransferHooks(Device& d)
{
    CSectionTransfer::Hooks h;
    h.fnPackBlock = [&d](uint32_t ulImage, int32_t lBlock, uint8_t* pch, uint32_t ulRoom) -> uint32_t
    {
        const auto* pcSet = d.pcGetSettings(ulImage);
        return pcSet ? Blocks::ulPack(*pcSet, lBlock, pch, ulRoom) : 0;
    };
    h.fnCopyRecord = [&d](uint32_t ulImage, uint8_t* pch)
    {
        if (const auto* psRecord = d.pcGetMemoryInfo(ulImage))
            psRecord->vToBytes(pch);
    };
    h.fnQueue = [&d](CCommsMessage* p) { d.vAddCommsMessage(p); };
    h.fnIsUsed = [&d](uint32_t ulPreset) { return d.m_abPresetUsed[ulPreset] == 1; };
    h.fnSetUsed = [&d](uint32_t ulPreset, bool bUsed) { d.m_abPresetUsed[ulPreset] = bUsed ? 1 : 0; };
    h.fnStoreRecord = [&d](uint32_t ulImage, const uint8_t* pch)
    {
        if (auto* psRecord = d.pcGetMemoryInfo(ulImage))
            psRecord->vFromBytes(pch);
    };
    h.fnUnpackBlock = [&d](uint32_t ulPreset, int32_t lBlock, const uint8_t* pch, uint32_t ulLength)
    {
        auto* pcSet = d.pcGetSettings(ulPreset + 1);
        return pcSet && Blocks::bUnpack(*pcSet, lBlock, pch, ulLength);
    };
    return h;
}

// Presets whose used flag is set.
template <class Flags> uint32_t ulCountUsed(const Flags& abUsed)
{
    return static_cast<uint32_t>(
        std::count_if(abUsed.begin(), abUsed.end(), [](uint8_t b) { return b != 0; }));
}

// ---- Settings snapshot ----------------------------------------------------------------------------------

// A snapshot of the current record and set; its size is its bytes. Null when nothing was written.
template <class Record, class Set>
CDeviceSettingsBlob* pcStoreSnapshot(int32_t lDeviceId, Record& sRecord, Set& cSet)
{
    CXPArchive ar;
    ar.vWriteInt32(1);
    sRecord.vSerialize(ar);
    cSet.vSerialize(ar);
    int32_t lLength = 0;
    std::unique_ptr<uint8_t[]> pchImage(ar.pchCopyStreamData(lLength));
    if (!pchImage || lLength <= 0)
        return nullptr;
    auto* pBlob = new CDeviceSettingsBlob();
    pBlob->m_ulDeviceId = lDeviceId;
    pBlob->m_ucFlag = 1;
    pBlob->m_lLength = lLength;
    pBlob->m_pchData = std::move(pchImage);
    return pBlob;
}

// Reads a snapshot of version 1 whole into sRecord and cSet (scratch records of the caller); false
// for a damaged one, one of another version or a set out of range.
template <class Record, class Set>
bool bReadSnapshot(const CDeviceSettingsBlob* pBlob, Record& sRecord, Set& cSet)
{
    if (!pBlob || !pBlob->m_pchData || pBlob->m_lLength <= 0)
        return false;
    CXPArchive ar(pBlob->m_pchData.get(), pBlob->m_lLength);
    int32_t lVersion = 0;
    if (!ar.bReadInt32(lVersion) || lVersion != 1)
        return false;
    sRecord.vSerialize(ar);
    cSet.vSerialize(ar);
    return ar.bIsGood() && cSet.bIsValid();
}

// ---- The images in the device record ---------------------------------------------------------------------

// The images of a device record read into scratch.
template <class Record, class Set> struct SLoaded
{
    struct SPreset
    {
        uint32_t ulIndex = 0;
        Record sRecord;
        std::unique_ptr<Set> pcSet;
    };
    std::unique_ptr<Set> pcCurrent;
    Record sCurrentRecord;
    std::vector<SPreset> vecPresets;
};

// Stores the current set and record, the used count and each used preset (index, record, set).
template <class Device> void vStoreImages(CXPArchive& ar, Device& d)
{
    d.m_cCurrentProcObjs.vSerialize(ar);
    d.pcGetMemoryInfo(0)->vSerialize(ar);
    ar.vWriteInt32(static_cast<int32_t>(ulCountUsed(d.m_abPresetUsed)));
    for (uint32_t p = 0; p < d.m_abPresetUsed.size(); ++p)
    {
        if (d.m_abPresetUsed[p] == 0)
            continue;
        ar.vWriteInt32(static_cast<int32_t>(p));
        d.pcGetMemoryInfo(p + 1)->vSerialize(ar);
        d.pcGetSettings(p + 1)->vSerialize(ar);
    }
}

// Reads what vStoreImages wrote into scratch, starting from the device's images (a preset from the
// family's defaults, fnInitSet). False (the archive failed, pszFamily's line printed) when the
// archive ran short or named a preset the device cannot hold.
template <class Record, class Set, class Device>
bool bLoadImages(CXPArchive& ar, Device& d, const char* pszFamily, const std::function<void(Set&)>& fnInitSet,
                 SLoaded<Record, Set>& cOut)
{
    const auto ulPresets = static_cast<int32_t>(d.m_abPresetUsed.size());
    cOut.pcCurrent = std::make_unique<Set>(d.m_cCurrentProcObjs);
    cOut.sCurrentRecord = *d.pcGetMemoryInfo(0);
    cOut.pcCurrent->vSerialize(ar);
    cOut.sCurrentRecord.vSerialize(ar);
    int32_t lCount = 0;
    if (ar.bReadInt32(lCount) && (lCount < 0 || lCount > ulPresets))
    {
        std::printf("%s device archive: preset count %d refused\n", pszFamily, lCount);
        ar.vSetFailed();
    }
    for (int32_t n = 0; n < lCount && ar.bIsGood(); ++n)
    {
        int32_t lIndex = 0;
        if (!ar.bReadInt32(lIndex))
            break;
        const auto bTaken = [&](const auto& s) { return s.ulIndex == static_cast<uint32_t>(lIndex); };
        if (lIndex < 0 || lIndex >= ulPresets ||
            std::any_of(cOut.vecPresets.begin(), cOut.vecPresets.end(), bTaken))
        {
            std::printf("%s device archive: preset index %d refused\n", pszFamily, lIndex);
            ar.vSetFailed();
            break;
        }
        typename SLoaded<Record, Set>::SPreset s;
        s.ulIndex = static_cast<uint32_t>(lIndex);
        s.pcSet = std::make_unique<Set>();
        if (fnInitSet)
            fnInitSet(*s.pcSet);
        s.sRecord = *d.pcGetMemoryInfo(s.ulIndex + 1);
        s.sRecord.vSerialize(ar);
        s.pcSet->vSerialize(ar);
        cOut.vecPresets.push_back(std::move(s));
    }
    return ar.bIsGood();
}

// Puts images read whole into the device: the current set and record, and each preset read, marked used.
template <class Record, class Set, class Device> void vApplyImages(Device& d, const SLoaded<Record, Set>& cIn)
{
    d.m_cCurrentProcObjs = *cIn.pcCurrent;
    *d.pcGetMemoryInfo(0) = cIn.sCurrentRecord;
    for (const auto& s : cIn.vecPresets)
    {
        *d.pcGetMemoryInfo(s.ulIndex + 1) = s.sRecord;
        *d.pcGetSettings(s.ulIndex + 1) = *s.pcSet;
        d.m_abPresetUsed[s.ulIndex] = 1;
    }
}

} // namespace presetimages
