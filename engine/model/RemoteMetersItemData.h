/*
 * Declares a control item made of a target list, a level range and flags. Through the overrides,
 * code that knows just the base class can compare and print it and supply or exchange the device
 * MACs of its targets.
 */
#pragma once
// Shows the meters of several targets (levels dB x 100).

#include "model/RemoteControlItemData.h"
#include "model/RemoteParamTarget.h"

#include <string>
#include <vector>

class CRemoteMetersItemData : public CRemoteControlItemData
{
public:
    CRemoteMetersItemData(const std::string& strName, uint32_t ulColour)
        : CRemoteControlItemData(strName, ulColour)
    {
    }

    int32_t nGetType() const override { return REMOTE_ITEM_METERS; }
    bool bIsResolved() const override;
    // Fills in targets that have this device id and no MAC yet; those with a MAC keep it.
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC) override;
    bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override;
    void vPrint() const override { vPrintLine("Meters Control"); }
    bool bIsEqual(const CRemoteControlItemData& o) const override;

    std::vector<CRemoteParamTarget> m_vecTargets;
    int32_t m_lMeterMax = 0;
    // With the defaults the range runs from -6000 / 100 = -60 dB up to 0 dB.
    int32_t m_lMeterMin = -6000;
    int32_t m_lFlags = 0; // bit 0 custom minimum and maximum

protected:
    void vSerializeBody(CXPArchive& ar) override;
};
