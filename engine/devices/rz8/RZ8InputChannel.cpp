/*
 * Archives one input channel as a sequence of object records. vStore and bLoad must keep the same
 * order, since nothing in the stream names the objects; meters are not archived.
 */
#include "devices/rz8/RZ8InputChannel.h"

#include "devices/rz8/RZ8RecordArchive.h"

using namespace rz8archive;

void CRZ8InputChannel::vStore(CXPArchive& ar)
{
    // Storing writes version 3 whatever version was loaded. A new field needs a higher number here
    // and a wider range in bLoad.
    ar.vWriteInt32(3);
    vStoreUsedBands(ar, m_acBands);
    m_cHighPass.vSerialize(ar);
    for (CDEQObj& c : m_acDynEQ)
        c.vSerialize(ar);
    m_cCompressor.vSerialize(ar);
    m_cGain.vSerialize(ar);
    m_cDelay.vSerialize(ar);
    for (CGainObj& c : m_acSourceGains)
        c.vSerialize(ar);
    for (CSourceSelectObj& c : m_acSourceSelects)
        c.vSerialize(ar);
    m_cInputInfo.vSerialize(ar);
}

bool CRZ8InputChannel::bLoad(CXPArchive& ar)
{
    int32_t lVersion = 0;
    if (!bReadVersion(ar, lVersion, 1, 3))
        return false;
    // Version 1 has no band count, so reading it as a used-band list would misplace everything
    // after it.
    if (!(lVersion == 1 ? bXferAllBands(ar, m_acBands) : bLoadUsedBands(ar, m_acBands)))
        return false;
    if (!bXferObject(ar, m_cHighPass))
        return false;
    for (CDEQObj& c : m_acDynEQ)
        if (!bXferObject(ar, c))
            return false;
    if (!bXferObject(ar, m_cCompressor) || !bXferObject(ar, m_cGain) || !bXferObject(ar, m_cDelay))
        return false;
    for (CGainObj& c : m_acSourceGains)
        if (!bXferObject(ar, c))
            return false;
    for (CSourceSelectObj& c : m_acSourceSelects)
        if (!bXferObject(ar, c))
            return false;
    if (lVersion == 3)
        m_cInputInfo.vSerialize(ar);
    // Catches a failure in the input information, whose read returns no result.
    return ar.bIsGood();
}

void CRZ8InputChannel::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
        vStore(ar);
    else
        vLoadWhole(ar, *this, "RZ8 input channel");
}
