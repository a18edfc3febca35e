#pragma once
// Switches mutes of several parameters.

#include "devices/remotes/PXRParamTargetsItemData.h"

class CPXRRoutingChangeItemData : public CPXRParamTargetsItemData
{
public:
    using CPXRParamTargetsItemData::CPXRParamTargetsItemData;

    int32_t nGetType() const override { return PXR_ITEM_ROUTING_CHANGE; }

protected:
    // Version 2 (written): targets of six words; version 1: of words 2 to 5.
    void vSerializeBody(CXPArchive& ar) override;
    int64_t llGetBodySize() const override;
    void vEncodeBody(CByteWriter& w) const override;
};
