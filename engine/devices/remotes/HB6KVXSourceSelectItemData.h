#pragma once
// Selects one of several states of amplifier channel sources; always resolved.

#include "devices/remotes/HB6ItemData.h"
#include "devices/remotes/KVXChannelSourceData.h"

class CHB6KVXSourceSelectItemData : public CHB6ItemData
{
public:
    CHB6KVXSourceSelectItemData(const std::string& strName, uint32_t ulColour)
        : CHB6ItemData(strName, ulColour)
    {
    }

    int32_t nGetType() const override { return HB6_PANE_KVX_SOURCE_SELECT; }

    std::vector<CKVXChannelSourceData> m_vecStates;

protected:
    // Version 1: the amplifier source records.
    void vSerializeBody(CXPArchive& ar) override;
    // State count; per state its name (60 bytes), count and 18 bytes a channel target.
    int64_t llGetBodySize() const override;
    void vEncodeBody(CByteWriter& w) const override;
};
