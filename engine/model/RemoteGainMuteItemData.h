/*
 * Declares a control item made of a list of targets and one option word. The overrides let code
 * that holds just the base class compare the item, print it and fill in or exchange the device
 * MACs of its targets.
 */
#pragma once
// Switches the mutes of several targets; equality ignores the colour.

#include "model/RemoteControlItemData.h"
#include "model/RemoteParamTarget.h"

#include <string>
#include <vector>

class CRemoteGainMuteItemData : public CRemoteControlItemData
{
public:
    CRemoteGainMuteItemData(const std::string& strName, uint32_t ulColour)
        : CRemoteControlItemData(strName, ulColour)
    {
    }

    int32_t nGetType() const override { return REMOTE_ITEM_GAIN_MUTE; }
    // True for an empty target list as well, since no target then lacks a MAC.
    bool bIsResolved() const override;
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC) override;
    // Returns whether at least one target held the old MAC and was changed.
    bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override;
    void vPrint() const override { vPrintLine("Gain Mute Control"); }
    bool bIsEqual(const CRemoteControlItemData& o) const override;

    std::vector<CRemoteParamTarget> m_vecTargets;
    int32_t m_lOption = 0;

protected:
    void vSerializeBody(CXPArchive& ar) override;
};
