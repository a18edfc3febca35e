#pragma once
// A pane of the touch remote: one control of eight kinds, shown on one of the remote's pages. A
// pane keeps its archive record (inside the device's settings archive, after its type word) and
// encodes itself into the pane message the remote takes (method 114).

#include "devices/remotes/WallRemoteItem.h"
#include "devices/remotes/WallRemotePaneBytes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteWriter;
class CXPArchive;
struct CRemoteParamTarget;
struct CRemotePresetTarget;
struct CRemoteSourceState;

enum : int32_t
{
    HB6_PANE_PRESET_RECALL = 1,
    HB6_PANE_GAIN_CHANGE = 2,
    HB6_PANE_ROUTING_CHANGE = 3,
    HB6_PANE_SOURCE_SELECT = 4,
    HB6_PANE_IP_COMMAND = 5,
    HB6_PANE_KVX_GAIN_CHANGE = 6,
    HB6_PANE_KVX_SOURCE_SELECT = 7,
    HB6_PANE_GF_SERIES_SOURCE_SELECT = 8,
};

// The pane message: a 76-byte header (total length, slot, type, colour, 60-byte name), then the
// type's body. The editors refuse another target once a pane is above 1400 bytes, so a pane made
// by the editors stays within the 1500-byte message buffer; one loaded, pasted or read back may not.
inline constexpr size_t HB6_PANE_HEADER_BYTES = 76;
inline constexpr int32_t HB6_PANE_SIZE_LIMIT = 1400;
inline constexpr size_t HB6_MESSAGE_BUFFER_BYTES = 1500;
inline constexpr size_t HB6_NAME_FIELD_BYTES = 60;
inline constexpr int32_t HB6_PANE_SLOTS = 100;

class CHB6ItemData : public CWallRemoteItem
{
public:
    CHB6ItemData() = default;
    // The colour word 0xAARRGGBB is kept as its bytes, most significant first.
    CHB6ItemData(const std::string& strName, uint32_t ulColour);

    // Base part (version 1, name, colour record), then the body (its own version first). A record
    // of a version the type does not know reads nothing more of it and keeps the defaults. On load
    // false only when the archive failed.
    bool bSerialize(CXPArchive& ar);

    // The whole pane message's length in bytes, header included.
    int64_t llGetEncodedSize() const { return static_cast<int64_t>(HB6_PANE_HEADER_BYTES) + llGetBodySize(); }
    // Writes the pane message for the slot into the buffer: the number of bytes written, or 0 (and
    // nothing written) when the pane does not fit the buffer.
    size_t nEncode(int32_t lSlot, uint8_t* pchBuffer, size_t nCapacity) const;

    uint32_t ulGetColour() const;
    void vSetColour(uint32_t ulColour);

    uint8_t m_ucColour[4] = {255, 0, 0, 0}; // alpha, red, green, blue

protected:
    virtual void vSerializeBody(CXPArchive& ar) = 0;
    virtual int64_t llGetBodySize() const = 0;
    virtual void vEncodeBody(CByteWriter& w) const = 0;
    // Store: writes the version. Load: reads it; false when the archive failed.
    static bool bXferBodyVersion(CXPArchive& ar, int32_t& lVersion);
};

// A new pane of the type word with an empty name, opaque black and the type's defaults, or null
// for a type outside 1..8.
std::unique_ptr<CHB6ItemData> pcCreateHB6Item(int32_t lType);

// The fields of the remote's messages, all little-endian with no padding: the text, target and gain
// body forms both remotes write are in WallRemotePaneBytes.h.
// int32 count, then per target its MAC and int32 preset index (10 bytes; no device id).
void vPutHB6PresetTargets(CByteWriter& w, const std::vector<CRemotePresetTarget>& vec);
// int32 state count, then per state: name (60 bytes), int32 count, its targets.
int64_t llHB6StatesSize(const std::vector<CRemoteSourceState>& vec, int nWords);
void vPutHB6States(CByteWriter& w, const std::vector<CRemoteSourceState>& vec, int nWords);
