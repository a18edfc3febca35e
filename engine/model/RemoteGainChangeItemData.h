#pragma once
// Changes the gains of several targets together (levels dB x 100).

#include "model/RemoteControlItemData.h"
#include "model/RemoteParamTarget.h"

#include <string>
#include <vector>

class CRemoteGainChangeItemData : public CRemoteControlItemData
{
public:
    CRemoteGainChangeItemData(const std::string& strName, uint32_t ulColour)
        : CRemoteControlItemData(strName, ulColour)
    {
    }

    int32_t nGetType() const override { return REMOTE_ITEM_GAIN_CHANGE; }
    bool bIsResolved() const override;
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC) override;
    bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override;
    void vPrint() const override { vPrintLine("Gain Change Control"); }
    bool bIsEqual(const CRemoteControlItemData& o) const override;

    std::vector<CRemoteParamTarget> m_vecTargets;
    int32_t m_lMaxGain = 1000;
    int32_t m_lMinGain = -1000;
    int32_t m_lIncrement = 50;
    int32_t m_lDisplayOffset = 0;
    int32_t m_lFlags = 0; // bit 0 percentage, 1 minimum mutes, 2 buttons, 3 mute

protected:
    void vSerializeBody(CXPArchive& ar) override;
};

// The gain change body after its version word, shared with the touch remote's gain pane: max,
// min, increment, display offset, flags, then the targets.
void vSerializeRemoteGainFields(CXPArchive& ar, int32_t& lMaxGain, int32_t& lMinGain, int32_t& lIncrement,
                                int32_t& lDisplayOffset, int32_t& lFlags,
                                std::vector<CRemoteParamTarget>& vecTargets);
