/*
 * Declares a control item that wraps a single command. It has no target list, so unlike the items
 * with targets it overrides none of the device MAC methods.
 */
#pragma once
// Sends one network command; the enabled byte is not stored.

#include "model/RemoteControlItemData.h"
#include "model/RemoteIPCommand.h"

#include <string>
#include <vector>

class CRemoteIPCommandItemData : public CRemoteControlItemData
{
public:
    CRemoteIPCommandItemData();

    int32_t nGetType() const override { return REMOTE_ITEM_IP_COMMAND; }
    void vPrint() const override { vPrintLine("IP Command Control"); }
    bool bIsEqual(const CRemoteControlItemData& o) const override;

    // Its enabled byte still takes part in bIsEqual, though the archive does not carry it.
    CRemoteIPCommand m_cCommand;

protected:
    void vSerializeBody(CXPArchive& ar) override;
};
