/*
 * Resets, fills and archives the failover sources of one input. Both setters go through the source
 * objects' parameter interface, while vSerialize picks storing or a guarded load around bLoad. The
 * meter is not part of the record.
 */
#include "devices/rz8/RZ8FailoverChannel.h"

#include "devices/rz8/RZ8RecordArchive.h"
#include "model/FailoverSourceSelectObj.h"

using namespace rz8archive;

namespace
{
void vSetSource(CFailoverSourceSelectObj& c, int32_t lSource, uint8_t ucType)
{
    ParamRef cRef;
    cRef.ulMthd = CFailoverSourceSelectObj::SOURCE;
    CParamValue v(cRef);
    v.ulValueType = PVT_INTEGER;
    v.ulValue = static_cast<uint32_t>(lSource);
    // One value object serves both calls: only the method and the number change, the integer type
    // stays.
    c.pcSetParameter(v, false);
    v.m_cParamRef.ulMthd = CFailoverSourceSelectObj::SOURCE_TYPE;
    v.ulValue = ucType;
    c.pcSetParameter(v, false);
}
} // namespace

void CRZ8FailoverChannel::vClear()
{
    for (CFailoverSourceSelectObj& c : m_acSources)
    {
        c.m_ucFlag = 0;
        vSetSource(c, 0, RZ8_SOURCE_NONE);
    }
}

void CRZ8FailoverChannel::vSetDefaultSources(uint32_t ulInput)
{
    for (uint32_t k = 0; k < RZ8_FAILOVER_SOURCES; ++k)
    {
        m_acSources[k].m_ucFlag = 0;
        // Types fall as k rises: 3, 2, 1 for sources 0, 1, 2.
        vSetSource(m_acSources[k], static_cast<int32_t>(ulInput), static_cast<uint8_t>(3 - k));
    }
}

void CRZ8FailoverChannel::vStore(CXPArchive& ar)
{
    ar.vWriteInt32(1);
    for (CFailoverSourceSelectObj& c : m_acSources)
        c.vSerialize(ar);
}

bool CRZ8FailoverChannel::bLoad(CXPArchive& ar)
{
    int32_t lVersion = 0;
    if (!bReadVersion(ar, lVersion, 1, 1))
        return false;
    // Reads straight into the sources, so a failure at the second leaves the first overwritten.
    for (CFailoverSourceSelectObj& c : m_acSources)
        if (!bXferObject(ar, c))
            return false;
    return true;
}

void CRZ8FailoverChannel::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
        vStore(ar);
    else
        vLoadWhole(ar, *this, "RZ8 failover record");
}
