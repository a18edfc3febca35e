#pragma once
// An item of the button remote: one page of its forty, of five kinds. An item has a name and no
// colour; it keeps its archive record inside the remote's settings archive, after its type word.
// Every item but the preset recall learns the model type of the devices it targets.

#include "devices/remotes/WallRemoteItem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CByteWriter;
class CXPArchive;

enum : int32_t
{
    PXR_ITEM_PRESET_RECALL = 1,
    PXR_ITEM_GAIN_CHANGE = 2,
    PXR_ITEM_ROUTING_CHANGE = 3,
    PXR_ITEM_SOURCE_SELECT = 4,
    PXR_ITEM_GF_SERIES_SOURCE_SELECT = 8,
};

// The page message (method 114, and the body of the page read-back): the record, that is int32
// record length, page index, type and a 60-byte name, then the type's body; then 4 bytes of no
// meaning. The editors refuse another addition once a page is above 1400 bytes, so a page they make
// stays within the 1500-byte message buffer; one loaded or pasted may not.
inline constexpr size_t PXR_PAGE_HEADER_BYTES = 72;
inline constexpr size_t PXR_PAGE_TRAILER_BYTES = 4;
inline constexpr int32_t PXR_PAGE_SIZE_LIMIT = 1400;
inline constexpr size_t PXR_MESSAGE_BUFFER_BYTES = 1500;
inline constexpr int32_t PXR_PAGE_SLOTS = 40;
// The page message's method, and how long its reply is awaited.
inline constexpr int32_t PXR_PAGE = 114;
inline constexpr int32_t PXR_PAGE_WAIT_MS = 200;

class CPXRItemData : public CWallRemoteItem
{
public:
    using CWallRemoteItem::CWallRemoteItem;

    // Base part (int32 version 1, name), then the body (its own version first). A base part of
    // another version reads nothing more and fails the archive (nothing after it is in step); a body
    // of a version the type does not know reads nothing more of it and keeps the defaults. On load
    // false only when the archive failed.
    bool bSerialize(CXPArchive& ar);

    // The page message's payload size: the record and the 4 bytes after it.
    int64_t llGetEncodedSize() const
    {
        return static_cast<int64_t>(PXR_PAGE_HEADER_BYTES + PXR_PAGE_TRAILER_BYTES) + llGetBodySize();
    }
    // Writes the page message for the page index into the buffer: the number of bytes written, or 0
    // (and nothing written) when the page does not fit the buffer. The 4 bytes after the record are 0.
    size_t nEncode(int32_t lPage, uint8_t* pchBuffer, size_t nCapacity) const;

protected:
    virtual void vSerializeBody(CXPArchive& ar) = 0;
    virtual int64_t llGetBodySize() const = 0;
    virtual void vEncodeBody(CByteWriter& w) const = 0;
};

// A new item of the type word with the name and the type's defaults, or null for another type.
std::unique_ptr<CPXRItemData> pcCreatePXRItem(int32_t lType, const std::string& strName = std::string());
