#pragma once
// Payloads of the messages the system sends a touch remote about its name, users, page table and
// timed presets (the panes and timed presets encode themselves), and the pane sizes the editors
// test before they add a target. Each encoder writes into the caller's buffer and returns the
// payload's length, or 0 with nothing written when the buffer is too small.

#include <cstddef>
#include <cstdint>
#include <string>

class CHB6GFSeriesSourceSelectItemData;
class CHB6ItemData;
class CHB6GainChangeItemData;
class CHB6PresetRecallItemData;
class CHB6RoutingChangeItemData;
class CHB6SourceSelectItemData;
class CHB6TimedPresetRecallItemData;
class CRemoteFileUser;

inline constexpr int HB6_USERS = 10;
inline constexpr int HB6_PAGE_TABLE_ROWS = 100;

// Device name (113), 54 bytes: int32 50, the name in a 50-byte field (at most 49 characters).
size_t nEncodeHB6DeviceName(const std::string& strName, uint8_t* pchBuffer, size_t nCapacity);
// Page table (163), 404 bytes: int32 400, the 100 rows as they are.
size_t nEncodeHB6PageTable(const uint32_t* aulRows, uint8_t* pchBuffer, size_t nCapacity);
// Users (165), 368 bytes: int32 364, int32 n (the users before the first empty slot), then ten
// 36-byte entries: the name in 32 bytes (at most 31 characters) and int32 PIN; zeros past n.
size_t nEncodeHB6UserTable(const CRemoteFileUser* const* apcUsers, uint8_t* pchBuffer, size_t nCapacity);
// Timed-preset header (171), 44 bytes: int32 10, each preset's schedule flags byte as an int32.
size_t nEncodeHB6TimedPresetHeader(const CHB6TimedPresetRecallItemData* const* apcPresets, uint8_t* pchBuffer,
                                   size_t nCapacity);

// The encoded sizes the editors test against HB6_PANE_SIZE_LIMIT; 0 for a null pane.
int32_t nGetHB6PaneSize(const CHB6ItemData* pcPane);
int32_t nGetPresetRecallItemSize(const CHB6PresetRecallItemData* pcPane);
int32_t nGetGainChangeItemSize(const CHB6GainChangeItemData* pcPane);
int32_t nGetRoutingChangeItemSize(const CHB6RoutingChangeItemData* pcPane);
int32_t nGetSourceSelectItemSize(const CHB6SourceSelectItemData* pcPane);
int32_t nGetGFSeriesSourceSelectItemSize(const CHB6GFSeriesSourceSelectItemData* pcPane);
// 84 + 10 per target: twelve bytes more than the timed preset message itself.
int32_t nGetTimedPresetItemSize(const CHB6TimedPresetRecallItemData* pcPreset);
