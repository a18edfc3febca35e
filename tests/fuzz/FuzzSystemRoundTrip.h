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

// fnFresh gives a new device of d's model; aborts when the property does not hold.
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
    std::unique_ptr<CDevice> pcReopened = fnFresh();
    {
        CXPArchive ar(pchSaved.get(), lSaved);
        pcReopened->vSerialize(ar);
        CXPString strReopenError;
        if (!ar.bIsGood() || ar.ullGetRemaining() != 0 ||
            !pcReopened->bValidateLoadedSettings(strReopenError))
        {
            std::fprintf(stderr, "the saved system did not open again:\n%s\n",
                         strReopenError.sGetString().c_str());
            std::abort();
        }
    }
    int32_t lAgain = 0;
    const std::unique_ptr<uint8_t[]> pchAgain = pchStoreRecord(*pcReopened, lAgain);
    const int32_t lCommon = lAgain < lSaved ? lAgain : lSaved;
    int32_t lAt = 0;
    while (lAt < lCommon && pchAgain[size_t(lAt)] == pchSaved[size_t(lAt)])
        ++lAt;
    if (lAgain != lSaved || lAt != lSaved)
    {
        std::fprintf(stderr,
                     "the reopened system differs from the saved one: %d bytes, then %d, from byte %d\n",
                     lSaved, lAgain, lAt);
        std::abort();
    }
}
} // namespace fuzzroundtrip
