/*
 * Turns the bytes of one reported pane into a typed pane item. cReadHB6ReportedPane reads the
 * fixed head, has pcCreateHB6Item make the item for the reported type, then hands the same reader
 * to bHB6ReadBody, which goes on from where the head ended. Fields must therefore be read in the
 * order they arrive. The item reaches the result only after its whole body was read; until then
 * the result holds at most the slot and type.
 */
#include "devices/remotes/HB6PaneReader.h"

#include "devices/remotes/HB6GFSeriesSourceSelectItemData.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6IPCommandItemData.h"
#include "devices/remotes/HB6ItemData.h"
#include "devices/remotes/HB6KVXGainChangeItemData.h"
#include "devices/remotes/HB6KVXSourceSelectItemData.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "devices/remotes/HB6RoutingChangeItemData.h"
#include "devices/remotes/HB6SourceSelectItemData.h"
#include "devices/remotes/WallRemoteReplyReader.h"
#include "model/ByteReader.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

// Five 4-byte words (slot, length, slot, type, colour) make 20 bytes, and the 60-byte name ends
// the head at 80.
constexpr uint32_t HB6R_BODY = 80;
constexpr uint32_t HB6R_NAME = 20;

using CHB6ReplyReader = CWallRemoteReplyReader;

// The casts rely on pcCreateHB6Item having made the class that belongs to nGetType(). On false the
// item may be half filled, so the caller must drop it.
bool bHB6ReadBody(CHB6ReplyReader& c, CHB6ItemData& cPane, uint32_t ulTotalLength)
{
    CByteReader& r = c.r();
    switch (cPane.nGetType())
    {
    case HB6_PANE_PRESET_RECALL:
    {
        return bReadWallRemotePresetTargets(c, static_cast<CHB6PresetRecallItemData&>(cPane).m_vecTargets);
    }
    case HB6_PANE_GAIN_CHANGE:
        // The targets start 92 bytes into the pane (its header, the three gain words and the count).
        return bReadWallRemoteGainBody(c, static_cast<CHB6GainChangeItemData&>(cPane), ulTotalLength, 92);
    case HB6_PANE_ROUTING_CHANGE:
        return bReadWallRemoteParamTargets(c, static_cast<CHB6RoutingChangeItemData&>(cPane).m_vecTargets, 5);
    case HB6_PANE_SOURCE_SELECT:
    {
        auto& cP = static_cast<CHB6SourceSelectItemData&>(cPane);
        // The outputs come before the states; && leaves the states unread once the outputs fail.
        return bReadWallRemoteParamTargets(c, cP.m_vecOutputs, 4) &&
               bReadWallRemoteStates(c, cP.m_vecStates, 4);
    }
    case HB6_PANE_IP_COMMAND:
    {
        auto& cP = static_cast<CHB6IPCommandItemData&>(cPane);
        for (CRemoteIPCommand& b : cP.m_acButtons)
        {
            b.m_ucEnabled = r.ucUInt8() != 0 ? 1 : 0;
            b.m_lPort = r.lInt32();
            b.m_ulAddress = r.ulUInt32();
            b.m_lFormat = r.lInt32();
            b.m_lProtocol = r.lInt32();
            // A negative length becomes 0 and 900 becomes 300, so the length never exceeds the
            // data array. Label and data are read at full size whatever it says, which keeps the
            // next button aligned.
            const int32_t lDataLength = r.lInt32();
            b.m_lDataLength = lDataLength < 0 ? 0 : std::min<int32_t>(lDataLength, REMOTE_IP_DATA_BYTES);
            r.vBytes(b.m_chLabel, REMOTE_IP_LABEL_BYTES);
            r.vBytes(b.m_ucData, REMOTE_IP_DATA_BYTES);
        }
        return c.bGood();
    }
    case HB6_PANE_KVX_GAIN_CHANGE:
    {
        auto& cP = static_cast<CHB6KVXGainChangeItemData&>(cPane);
        cP.m_lIncrement = r.lInt32();
        cP.m_lDisplayOffset = r.lInt32();
        cP.m_lFlags = r.lInt32();
        uint32_t n = 0;
        // 14 is one target's size: MAC 6, IP address 4, channel mask 4.
        if (!c.bCount(14, n))
            return false;
        for (uint32_t i = 0; i < n; ++i)
        {
            CKVXGainTarget t;
            r.vBytes(t.m_ucMAC, 6);
            r.vBytes(t.m_ucIPAddress, 4);
            t.m_ulChannelMask = r.ulUInt32();
            cP.m_vecTargets.push_back(t);
        }
        return c.bGood();
    }
    case HB6_PANE_KVX_SOURCE_SELECT:
    {
        auto& cP = static_cast<CHB6KVXSourceSelectItemData&>(cPane);
        uint32_t nStates = 0;
        // The least a state takes is its name and its own target count, 60 + 4 bytes, even with no
        // targets.
        if (!c.bCount(HB6_NAME_FIELD_BYTES + 4, nStates))
            return false;
        for (uint32_t s = 0; s < nStates; ++s)
        {
            CKVXChannelSourceData cState;
            cState.m_strName = c.strText(HB6_NAME_FIELD_BYTES);
            uint32_t n = 0;
            // 18 is one target's size: 6 + 4 + 4 + 4.
            if (!c.bCount(18, n))
                return false;
            for (uint32_t i = 0; i < n; ++i)
            {
                CKVXChannelTarget t;
                r.vBytes(t.m_ucMAC, 6);
                r.vBytes(t.m_ucIPAddress, 4);
                t.m_lChannel = r.lInt32();
                t.m_lSource = r.lInt32();
                cState.m_vecTargets.push_back(t);
            }
            cP.m_vecStates.push_back(std::move(cState));
        }
        return c.bGood();
    }
    case HB6_PANE_GF_SERIES_SOURCE_SELECT:
        return bReadWallRemoteStates(c, static_cast<CHB6GFSeriesSourceSelectItemData&>(cPane).m_vecStates, 5);
    default:
        return false;
    }
}

} // namespace

CHB6ReportedPane cReadHB6ReportedPane(const uint8_t* p, uint32_t ulLength)
{
    CHB6ReportedPane cOut;
    if (!p || ulLength < HB6R_BODY)
        return cOut;
    CHB6ReplyReader c(p, ulLength);
    CByteReader& r = c.r();
    cOut.lSlot = r.lInt32();
    const uint32_t ulTotalLength = r.ulUInt32();
    r.lInt32(); // the slot again
    cOut.lType = r.lInt32();
    const uint32_t ulColour = r.ulUInt32();
    const std::string strName = c.strText(HB6_NAME_FIELD_BYTES);
    // Slot and type are already set here, so a pane refused from now on still tells which one it
    // was.
    if (cOut.lSlot < 0 || cOut.lSlot >= HB6_PANE_SLOTS)
        return cOut;
    std::unique_ptr<CHB6ItemData> pcPane = pcCreateHB6Item(cOut.lType);
    if (!pcPane)
        return cOut;
    pcPane->m_strName = strName;
    pcPane->vSetColour(ulColour);
    static_assert(HB6R_NAME + HB6_NAME_FIELD_BYTES == HB6R_BODY);
    if (!bHB6ReadBody(c, *pcPane, ulTotalLength))
        return cOut;
    cOut.pcPane = std::move(pcPane);
    return cOut;
}
