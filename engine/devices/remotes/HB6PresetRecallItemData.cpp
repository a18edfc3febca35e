/*
 * Loads and stores the preset recall pane's targets; only in a version 1 archive do they lack the
 * device id.
 */
#include "devices/remotes/HB6PresetRecallItemData.h"

#include "foundation/XPArchive.h"
#include "model/ByteWriter.h"

void CHB6PresetRecallItemData::vSerializeBody(CXPArchive& ar)
{
    int32_t lVersion = 2;
    if (!bXferBodyVersion(ar, lVersion) || (lVersion != 1 && lVersion != 2))
        return;
    vSerializePresetTargetList(m_vecTargets, ar, lVersion == 2);
}
