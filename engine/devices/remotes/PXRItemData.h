#pragma once
// An item of the button remote: one page of its forty, of five kinds. An item has a name and no
// colour; it keeps its archive record inside the remote's settings archive, after its type word.
// Every item but the preset recall learns the model type of the devices it targets.

#include "devices/remotes/WallRemoteItem.h"

#include <cstdint>
#include <memory>
#include <string>

class CXPArchive;

enum : int32_t
{
    PXR_ITEM_PRESET_RECALL = 1,
    PXR_ITEM_GAIN_CHANGE = 2,
    PXR_ITEM_ROUTING_CHANGE = 3,
    PXR_ITEM_SOURCE_SELECT = 4,
    PXR_ITEM_GF_SERIES_SOURCE_SELECT = 8,
};

class CPXRItemData : public CWallRemoteItem
{
public:
    using CWallRemoteItem::CWallRemoteItem;

    // Base part (int32 version 1, name), then the body (its own version first). A base part of
    // another version reads nothing more and fails the archive (nothing after it is in step); a body
    // of a version the type does not know reads nothing more of it and keeps the defaults. On load
    // false only when the archive failed.
    bool bSerialize(CXPArchive& ar);

protected:
    virtual void vSerializeBody(CXPArchive& ar) = 0;
};

// A new item of the type word with the name and the type's defaults, or null for another type.
std::unique_ptr<CPXRItemData> pcCreatePXRItem(int32_t lType, const std::string& strName = std::string());
