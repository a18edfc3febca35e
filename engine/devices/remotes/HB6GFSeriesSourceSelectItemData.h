#pragma once
// Selects one of several states of GF-series channels and sources.

#include "devices/remotes/HB6ItemData.h"
#include "model/RemoteParamTarget.h"
#include "model/RemoteSourceState.h"

class CHB6GFSeriesSourceSelectItemData : public CHB6ItemData
{
public:
    CHB6GFSeriesSourceSelectItemData(const std::string& strName, uint32_t ulColour)
        : CHB6ItemData(strName, ulColour)
    {
    }

    int32_t nGetType() const override { return HB6_PANE_GF_SERIES_SOURCE_SELECT; }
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
    void vSetTargetDeviceType(int32_t lDeviceId, const uint8_t* ucMAC, int32_t lModelType) override;

    std::vector<CRemoteSourceState> m_vecStates;

protected:
    // Version 1: the states, each target with its words in the order 2, 3, 4, 5, 1, 6.
    void vSerializeBody(CXPArchive& ar) override;
    // States with their sources in the 26-byte form (words 1 to 5).
    int64_t llGetBodySize() const override { return llHB6StatesSize(m_vecStates, 5); }
    void vEncodeBody(CByteWriter& w) const override { vPutHB6States(w, m_vecStates, 5); }
};
