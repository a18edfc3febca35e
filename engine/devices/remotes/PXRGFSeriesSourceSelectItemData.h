/*
 * Holds the state list of a GF-series page and answers the base class's questions about targets.
 * Each override passes the list to a helper, so resolving, replacing and looking up devices work
 * across the states. The base class's bSerialize and nEncode reach the protected body methods.
 */
#pragma once
// Selects one of several states of GF-series channels and sources; records keep the words in the
// order 2, 3, 4, 5, 1, 6.

#include "devices/remotes/PXRItemData.h"
#include "model/RemoteSourceState.h"

#include <vector>

class CPXRGFSeriesSourceSelectItemData : public CPXRItemData
{
public:
    using CPXRItemData::CPXRItemData;

    int32_t nGetType() const override { return PXR_ITEM_GF_SERIES_SOURCE_SELECT; }
    bool bIsResolved() const override { return bAllStateTargetsHaveMAC(m_vecStates); }
    bool bTargetsPresent(const CWallRemoteTargetPresence& c) const override
    {
        return c.bStatesThere(m_vecStates);
    }
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC) override
    {
        vResolveStatesMAC(m_vecStates, lDeviceId, ucMAC);
    }
    bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override
    {
        return bReplaceStatesMAC(m_vecStates, ucOld, ucNew);
    }
    void vSetTargetDeviceType(int32_t, const uint8_t* ucMAC, int32_t lModelType) override
    {
        vSetStatesDeviceType(m_vecStates, ucMAC, lModelType);
    }

    // The state rows of the parameter table rename entries in place by index, so the order here is
    // the order the user sees.
    std::vector<CRemoteSourceState> m_vecStates;

protected:
    // Version 1: the states with their targets.
    void vSerializeBody(CXPArchive& ar) override;
    int64_t llGetBodySize() const override;
    void vEncodeBody(CByteWriter& w) const override;
};
