/*
 * Declares a control item whose one field of its own is a list of preset targets. It answers the
 * same base class calls as the items with parameter targets, so code holding mixed items can treat
 * them alike.
 */
#pragma once
// Recalls presets of several devices together.

#include "model/RemoteControlItemData.h"
#include "model/RemotePresetTarget.h"

#include <string>
#include <vector>

class CRemotePresetRecallItemData : public CRemoteControlItemData
{
public:
    CRemotePresetRecallItemData(const std::string& strName, uint32_t ulColour)
        : CRemoteControlItemData(strName, ulColour)
    {
    }

    int32_t nGetType() const override { return REMOTE_ITEM_PRESET_RECALL; }
    bool bIsResolved() const override;
    void vResolveDeviceMAC(int32_t lDeviceId, const uint8_t* ucMAC) override;
    bool bReplaceMAC(const uint8_t* ucOld, const uint8_t* ucNew) override;
    void vPrint() const override { vPrintLine("Preset Recall Control"); }
    bool bIsEqual(const CRemoteControlItemData& o) const override;

    std::vector<CRemotePresetTarget> m_vecTargets;

protected:
    // Protected, so outside code cannot call it directly and has to store the item through the
    // base class.
    void vSerializeBody(CXPArchive& ar) override;
};
