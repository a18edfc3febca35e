/*
 * Builds the remote's fixed-size messages in buffers the caller supplies, and reports pane sizes
 * as int32. Each encoder checks its pointers and the full message size before it writes, so a
 * refusal returns 0 and leaves the buffer untouched; otherwise the result is the byte count. Empty
 * slots are sent as zeros, which keeps each table's length constant.
 */
#include "devices/remotes/HB6MessagePayloads.h"

#include "devices/remotes/HB6GFSeriesSourceSelectItemData.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "devices/remotes/HB6RoutingChangeItemData.h"
#include "devices/remotes/HB6SourceSelectItemData.h"
#include "devices/remotes/HB6TimedPresetRecallItemData.h"
#include "model/ByteWriter.h"
#include "model/RemoteFileUser.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr size_t HB6_DEVICE_NAME_FIELD = 50;
constexpr size_t HB6_USER_NAME_FIELD = 32;
constexpr size_t HB6_USER_ENTRY_BYTES = HB6_USER_NAME_FIELD + 4;

// Sizes beyond int32 stop at 2147483647 instead of wrapping to a negative number, so a comparison
// with a size limit still sees them as too large.
int32_t nClampPaneSize(int64_t llSize)
{
    return static_cast<int32_t>(std::min<int64_t>(llSize, std::numeric_limits<int32_t>::max()));
}
} // namespace

size_t nEncodeHB6DeviceName(const std::string& strName, uint8_t* pchBuffer, size_t nCapacity)
{
    constexpr size_t nSize = 4 + HB6_DEVICE_NAME_FIELD;
    if (!pchBuffer || nCapacity < nSize)
        return 0;
    CByteWriter w(pchBuffer, nCapacity);
    // The leading word is the length of what follows, not of the message: 50 here, while the
    // function returns 54.
    w.vInt32(static_cast<int32_t>(HB6_DEVICE_NAME_FIELD));
    vPutHB6Text(w, strName, HB6_DEVICE_NAME_FIELD);
    return w.nGetPosition();
}

size_t nEncodeHB6PageTable(const uint32_t* aulRows, uint8_t* pchBuffer, size_t nCapacity)
{
    constexpr size_t nSize = 4 + 4 * HB6_PAGE_TABLE_ROWS;
    if (!aulRows || !pchBuffer || nCapacity < nSize)
        return 0;
    CByteWriter w(pchBuffer, nCapacity);
    w.vInt32(4 * HB6_PAGE_TABLE_ROWS);
    for (int i = 0; i < HB6_PAGE_TABLE_ROWS; ++i)
        w.vUInt32(aulRows[i]);
    return w.nGetPosition();
}

size_t nEncodeHB6UserTable(const CRemoteFileUser* const* apcUsers, uint8_t* pchBuffer, size_t nCapacity)
{
    constexpr size_t nSize = 8 + HB6_USERS * HB6_USER_ENTRY_BYTES;
    if (!apcUsers || !pchBuffer || nCapacity < nSize)
        return 0;
    // The remote takes the users packed at the front: the count ends at the first empty slot.
    int nUsers = 0;
    // With users in slots 0, 1 and 3, the count is 2 and slot 3 is sent as zeros, so callers must
    // close gaps first.
    while (nUsers < HB6_USERS && apcUsers[nUsers])
        ++nUsers;
    CByteWriter w(pchBuffer, nCapacity);
    // Covers the count word and all the entries, but not this word itself.
    w.vInt32(static_cast<int32_t>(nSize - 4));
    w.vInt32(nUsers);
    for (int i = 0; i < HB6_USERS; ++i)
    {
        if (i < nUsers)
        {
            vPutHB6Text(w, apcUsers[i]->m_strName, HB6_USER_NAME_FIELD);
            w.vInt32(apcUsers[i]->m_lPIN);
        }
        else
            for (size_t b = 0; b < HB6_USER_ENTRY_BYTES; ++b)
                w.vUInt8(0);
    }
    return w.nGetPosition();
}

size_t nEncodeHB6TimedPresetHeader(const CHB6TimedPresetRecallItemData* const* apcPresets, uint8_t* pchBuffer,
                                   size_t nCapacity)
{
    constexpr size_t nSize = 4 + 4 * HB6_TIMED_PRESETS;
    if (!apcPresets || !pchBuffer || nCapacity < nSize)
        return 0;
    CByteWriter w(pchBuffer, nCapacity);
    // Unlike the tables above, this message opens with the number of slots, not a byte length.
    w.vInt32(HB6_TIMED_PRESETS);
    for (int i = 0; i < HB6_TIMED_PRESETS; ++i)
        w.vInt32(apcPresets[i] ? apcPresets[i]->m_ucSchedule[0] : 0);
    return w.nGetPosition();
}

// The typed size functions below all come here; a null pointer stays null when converted to the
// base class, so they return 0 for it too.
int32_t nGetHB6PaneSize(const CHB6ItemData* pcPane)
{
    return pcPane ? nClampPaneSize(pcPane->llGetEncodedSize()) : 0;
}

int32_t nGetPresetRecallItemSize(const CHB6PresetRecallItemData* pcPane)
{
    return nGetHB6PaneSize(pcPane);
}

int32_t nGetGainChangeItemSize(const CHB6GainChangeItemData* pcPane)
{
    return nGetHB6PaneSize(pcPane);
}

int32_t nGetRoutingChangeItemSize(const CHB6RoutingChangeItemData* pcPane)
{
    return nGetHB6PaneSize(pcPane);
}

int32_t nGetSourceSelectItemSize(const CHB6SourceSelectItemData* pcPane)
{
    return nGetHB6PaneSize(pcPane);
}

int32_t nGetGFSeriesSourceSelectItemSize(const CHB6GFSeriesSourceSelectItemData* pcPane)
{
    return nGetHB6PaneSize(pcPane);
}

int32_t nGetTimedPresetItemSize(const CHB6TimedPresetRecallItemData* pcPreset)
{
    // The 12 extra bytes are added before the clamp, so a size near the int32 limit cannot wrap.
    // An encoded size of 200 gives 212, and null gives 0 without the extra.
    return pcPreset ? nClampPaneSize(pcPreset->llGetEncodedSize() + 12) : 0;
}
