#pragma once
// Switches mutes; word 5 of each target holds the mute state the pane sets.

#include "devices/remotes/HB6ParamTargetsItemData.h"

class CHB6RoutingChangeItemData : public CHB6ParamTargetsItemData
{
public:
    CHB6RoutingChangeItemData(const std::string& strName, uint32_t ulColour)
        : CHB6ParamTargetsItemData(strName, ulColour)
    {
    }

    int32_t nGetType() const override { return HB6_PANE_ROUTING_CHANGE; }

protected:
    // Version 1: the targets.
    void vSerializeBody(CXPArchive& ar) override;
    int64_t llGetBodySize() const override { return llHB6ParamTargetsSize(m_vecTargets, 5); }
    void vEncodeBody(CByteWriter& w) const override { vPutHB6ParamTargets(w, m_vecTargets, 5); }
};
