#pragma once
// The property every family file and device report keeps: what entered a device passes the system
// file's own check (else the next save of the system would be refused), and the device's record as
// the system file stores it reads back into a fresh device of the same model, which passes that
// check too and stores the same bytes again (the saved system opens as it was saved).

#include "core/Device.h"
#include "foundation/XPArchive.h"
#include "foundation/XPString.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace fuzzroundtrip
{
inline std::unique_ptr<uint8_t[]> pchStoreRecord(CDevice& d, int32_t& lLength)
{
    CXPArchive ar;
    d.vSerialize(ar);
    lLength = 0;
    return std::unique_ptr<uint8_t[]>(ar.pchCopyStreamData(lLength));
}

// Reads a stored record into a fresh device; aborts when it does not open or fails the check.
template <class FnFresh>
std::unique_ptr<CDevice> pcReopen(const uint8_t* pch, int32_t lLength, FnFresh& fnFresh)
{
    std::unique_ptr<CDevice> pcReopened = fnFresh();
    CXPArchive ar(pch, lLength);
    pcReopened->vSerialize(ar);
    CXPString strReopenError;
    if (!ar.bIsGood() || ar.ullGetRemaining() != 0 || !pcReopened->bValidateLoadedSettings(strReopenError))
    {
        std::fprintf(stderr, "the saved system did not open again:\n%s\n",
                     strReopenError.sGetString().c_str());
        std::abort();
    }
    return pcReopened;
}

// The first byte where two stored records differ, or -1 when they are the same.
inline int32_t lFirstDifference(const uint8_t* pchA, int32_t lA, const uint8_t* pchB, int32_t lB)
{
    const int32_t lCommon = lA < lB ? lA : lB;
    int32_t lAt = 0;
    while (lAt < lCommon && pchA[size_t(lAt)] == pchB[size_t(lAt)])
        ++lAt;
    return (lA == lB && lAt == lA) ? -1 : lAt;
}

// fnFresh gives a new device of d's model; aborts when the property does not hold. A load may put a
// value into its one stored form (a crossover reported "Out" at 0 opens as 1000, its "Out" too):
// then the first reopening may differ, and what it stores must open as it was saved.
template <class FnFresh> void vCheckSavesAndReopens(CDevice& d, FnFresh fnFresh)
{
    CXPString strError;
    if (!d.bValidateLoadedSettings(strError))
    {
        std::fprintf(stderr, "the system could not be saved:\n%s\n", strError.sGetString().c_str());
        std::abort();
    }
    int32_t lSaved = 0;
    const std::unique_ptr<uint8_t[]> pchSaved = pchStoreRecord(d, lSaved);
    const std::unique_ptr<CDevice> pcReopened = pcReopen(pchSaved.get(), lSaved, fnFresh);
    int32_t lAgain = 0;
    const std::unique_ptr<uint8_t[]> pchAgain = pchStoreRecord(*pcReopened, lAgain);
    if (lFirstDifference(pchSaved.get(), lSaved, pchAgain.get(), lAgain) < 0)
        return;
    const std::unique_ptr<CDevice> pcThird = pcReopen(pchAgain.get(), lAgain, fnFresh);
    int32_t lThird = 0;
    const std::unique_ptr<uint8_t[]> pchThird = pchStoreRecord(*pcThird, lThird);
    const int32_t lAt = lFirstDifference(pchAgain.get(), lAgain, pchThird.get(), lThird);
    if (lAt >= 0)
    {
        std::fprintf(stderr,
                     "the reopened system differs from the saved one: %d bytes, then %d, from byte %d\n",
                     lAgain, lThird, lAt);
        std::abort();
    }
}
// The bounds a device with preset slots keeps after every frame, whatever its unit reports: each slot
// used 0 or 1, the active preset one of its ulPresets, and settings a saved system file takes.
template <class TDevice> void vCheckPresetBounds(TDevice& d, size_t ulPresets)
{
    for (uint8_t uc : d.m_abPresetUsed)
        if (uc > 1)
            std::abort();
    if (d.nGetActivePreset() >= static_cast<int32_t>(ulPresets))
        std::abort();
    CXPString strError;
    if (!d.bValidateLoadedSettings(strError))
        std::abort();
}
} // namespace fuzzroundtrip
