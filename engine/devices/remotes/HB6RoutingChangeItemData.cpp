/*
 * Transfers the routing pane's targets behind a version number; any version but 1 leaves them
 * unread.
 */
#include "devices/remotes/HB6RoutingChangeItemData.h"

#include "foundation/XPArchive.h"
#include "model/ByteWriter.h"

void CHB6RoutingChangeItemData::vSerializeBody(CXPArchive& ar)
{
    int32_t lVersion = 1;
    if (!bXferBodyVersion(ar, lVersion) || lVersion != 1)
        return;
    vSerializeTargetList(m_vecTargets, ar);
}
