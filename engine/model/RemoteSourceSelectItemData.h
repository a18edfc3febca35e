/*
 * Declares an item made of two separate lists, the outputs and the selectable states. Both are
 * public and are filled by the code that makes the item. Both can hold device MACs, so resolving
 * and replacing a MAC covers the two of them.
 */
#pragma once
// Selects one of several states, each enabling its sources on the outputs.

#include "model/RemoteControlItemData.h"
#include "model/RemoteParamTarget.h"
#include "model/RemoteSourceState.h"

#include <string>
#include <vector>

class CRemoteSourceSelectItemData : public CRemoteControlItemData
{
public:
    // There is no default constructor: the name and colour must be known when the item is made,
    // and the base keeps them.
    CRemoteSourceSelectItemData(const std::string& strName, uint32_t ulColour)
        : CRemoteControlItemData(strName, ulColour)
    {
    }

    int32_t nGetType() const override { return REMOTE_ITEM_SOURCE_SELECT; }
    bool bIsResolved() const override;
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC) override;
    bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override;
    void vPrint() const override { vPrintLine("Source Select Control"); }
    bool bIsEqual(const CRemoteControlItemData& o) const override;

    std::vector<CRemoteParamTarget> m_vecOutputs;
    std::vector<CRemoteSourceState> m_vecStates;

protected:
    void vSerializeBody(CXPArchive& ar) override;
};
