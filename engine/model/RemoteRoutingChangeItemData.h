/*
 * Declares an item whose whole own state is one list of parameter targets. The list is public and
 * starts empty, so the code that makes the item fills it directly; the overrides then archive,
 * compare and resolve the item from that list.
 */
#pragma once
// Switches routing targets (made only by the page reader).

#include "model/RemoteControlItemData.h"
#include "model/RemoteParamTarget.h"

#include <string>
#include <vector>

class CRemoteRoutingChangeItemData : public CRemoteControlItemData
{
public:
    CRemoteRoutingChangeItemData() = default;

    int32_t nGetType() const override { return REMOTE_ITEM_ROUTING_CHANGE; }
    bool bIsResolved() const override;
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC) override;
    bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override;
    void vPrint() const override { vPrintLine("Routing Change Control"); }
    bool bIsEqual(const CRemoteControlItemData& o) const override;

    std::vector<CRemoteParamTarget> m_vecTargets;

protected:
    void vSerializeBody(CXPArchive& ar) override;
};
