/*
 * Reads or writes an image's edit limit records, the archive deciding which; a load fills a
 * scratch copy that replaces the caller's records only once every one has been read.
 */
#include "devices/rz8/RZ8ChannelLimits.h"

#include "devices/rz8/RZ8RecordArchive.h"

#include <cstdio>
#include <memory>

using namespace rz8archive;

void vSerializeChannelLimits(CRZ8ChannelLimitsSet& acLimits, CXPArchive& ar)
{
    if (ar.bIsStoring())
    {
        ar.vWriteInt32(1);
        for (const CRZ8ChannelLimits& c : acLimits)
            c.vStore(ar);
        return;
    }
    // An archive that has already failed is not read, marked or reported again.
    if (!ar.bIsGood())
        return;
    auto pacScratch = std::make_unique<CRZ8ChannelLimitsSet>(acLimits);
    int32_t lVersion = 0;
    bool bOk = bReadVersion(ar, lVersion, 1, 1);
    for (size_t i = 0; bOk && i < pacScratch->size(); ++i)
        bOk = (*pacScratch)[i].bLoad(ar);
    if (bOk)
    {
        acLimits = *pacScratch;
        return;
    }
    ar.vSetFailed();
    std::printf("RZ8 channel limits not loaded: the record is damaged or of an unknown version\n");
    std::fflush(stdout);
}
