/*
 * Fills, stores and loads the table of what each physical output carries. Storing writes the
 * version and then the entries in array order without a count, so their number and order are part
 * of version 1. Loading belongs through vSerialize, whose vLoadWhole leaves the table as it was on
 * failure; bLoad by itself reads into the entries in place, one after another.
 */
#include "devices/rz8/RZ8OutputRouting.h"

#include "devices/rz8/RZ8RecordArchive.h"

using namespace rz8archive;

void CRZ8OutputRouting::vSetDefaults()
{
    ParamRef cRef;
    CParamValue v(cRef);
    v.ulValueType = PVT_INTEGER;
    for (uint32_t i = 0; i < RZ8_ROUTING_ENTRIES; ++i)
    {
        // Output n of each group carries output channel n; the second eight network outputs none.
        const uint32_t n = i < RZ8_ANALOGUE_OUTPUTS + RZ8_AES_OUTPUTS
                               ? i % RZ8_ANALOGUE_OUTPUTS
                               : i - RZ8_ANALOGUE_OUTPUTS - RZ8_AES_OUTPUTS;
        // Entry 9 gives 9 % 8 = 1 and entry 20 gives 20 - 16 = 4; entry 26 gives 10, past the last
        // output channel, so it gets source 0 and the type for none.
        const bool bRouted = n < RZ8_NUM_OUTPUTS;
        v.m_cParamRef.ulMthd = CSourceSelectObj::SOURCE;
        v.ulValue = bRouted ? n : 0;
        m_acEntries[i].pcSetParameter(v, false);
        v.m_cParamRef.ulMthd = CSourceSelectObj::TYPE;
        v.ulValue = bRouted ? RZ8_SOURCE_OUTPUT_CHANNEL : RZ8_SOURCE_NONE;
        m_acEntries[i].pcSetParameter(v, false);
    }
}

void CRZ8OutputRouting::vStore(CXPArchive& ar)
{
    ar.vWriteInt32(1);
    for (CSourceSelectObj& c : m_acEntries)
        c.vSerialize(ar);
}

bool CRZ8OutputRouting::bLoad(CXPArchive& ar)
{
    int32_t lVersion = 0;
    if (!bReadVersion(ar, lVersion, 1, 1))
        return false;
    for (CSourceSelectObj& c : m_acEntries)
        if (!bXferObject(ar, c))
            return false;
    return true;
}

void CRZ8OutputRouting::vSerialize(CXPArchive& ar)
{
    if (ar.bIsStoring())
        vStore(ar);
    else
        vLoadWhole(ar, *this, "RZ8 output routing");
}
