/*
 * Archives the preset targets and encodes them as a body whose size is computed separately.
 */
#include "devices/remotes/PXRPresetRecallItemData.h"

#include "devices/remotes/HB6ItemData.h"
#include "model/ByteWriter.h"

#include "foundation/XPArchive.h"

void CPXRPresetRecallItemData::vSerializeBody(CXPArchive& ar)
{
    int32_t lVersion = 2;
    // An unknown version leaves the targets untouched.
    if (!ar.bXfer(lVersion) || (lVersion != 1 && lVersion != 2))
        return;
    vSerializePresetTargetList(m_vecTargets, ar, lVersion == 2);
}

// int32 n, then n preset targets {MAC, int32 preset index}.
int64_t CPXRPresetRecallItemData::llGetBodySize() const
{
    // Two targets give 4 + 10 * 2 = 24 bytes; an empty list gives 4.
    return 4 + 10 * static_cast<int64_t>(m_vecTargets.size());
}

void CPXRPresetRecallItemData::vEncodeBody(CByteWriter& w) const
{
    vPutHB6PresetTargets(w, m_vecTargets);
}
