/*
 * Holds what the eight pane kinds share: the archive frame, the message frame, the factory and the
 * list writers. A pane is made from its type word, then bSerialize handles the common part and
 * calls the kind's vSerializeBody. For sending, nEncode writes the header and calls vEncodeBody,
 * using llGetBodySize beforehand to learn the length. Those two overrides must therefore agree to
 * the byte.
 */
#include "devices/remotes/HB6ItemData.h"

#include "devices/remotes/HB6GFSeriesSourceSelectItemData.h"
#include "devices/remotes/HB6GainChangeItemData.h"
#include "devices/remotes/HB6IPCommandItemData.h"
#include "devices/remotes/HB6KVXGainChangeItemData.h"
#include "devices/remotes/HB6KVXSourceSelectItemData.h"
#include "devices/remotes/HB6PresetRecallItemData.h"
#include "devices/remotes/HB6RoutingChangeItemData.h"
#include "devices/remotes/HB6SourceSelectItemData.h"
#include "foundation/XPArchive.h"
#include "model/ByteWriter.h"
#include "model/RemoteControlItemData.h"
#include "model/RemoteParamTarget.h"
#include "model/RemotePresetTarget.h"
#include "model/RemoteSourceState.h"

#include <algorithm>
#include <cstring>

CHB6ItemData::CHB6ItemData(const std::string& strName, uint32_t ulColour) : CWallRemoteItem(strName)
{
    vSetColour(ulColour);
}

uint32_t CHB6ItemData::ulGetColour() const
{
    return ulRemoteColourFromBytes(m_ucColour);
}

// As an example, 0xFF102030 is held as 255, 16, 32, 48, and ulGetColour joins the bytes into the
// same word again.
void CHB6ItemData::vSetColour(uint32_t ulColour)
{
    vRemoteColourToBytes(ulColour, m_ucColour);
}

bool CHB6ItemData::bSerialize(CXPArchive& ar)
{
    vSerializeRemoteItemBase(m_strName, m_ucColour, ar);
    // The body follows the base part directly in the archive, so it is not attempted once the base
    // part has failed.
    if (ar.bIsGood())
        vSerializeBody(ar);
    return ar.bIsGood();
}

// lVersion goes both ways: callers set it to the version they write, and a load replaces it with
// the stored one. That is why the same check after the call passes on every store and filters only
// loads.
bool CHB6ItemData::bXferBodyVersion(CXPArchive& ar, int32_t& lVersion)
{
    return ar.bXfer(lVersion);
}

size_t CHB6ItemData::nEncode(int32_t lSlot, uint8_t* pchBuffer, size_t nCapacity) const
{
    const int64_t llSize = llGetEncodedSize();
    // Compared in 64 bits, before the length is narrowed for the message. An IP command pane needs
    // 76 + 3 × 337 = 1087 bytes, so a 1500-byte buffer takes it and a 1000-byte one gives 0.
    if (!pchBuffer || llSize > static_cast<int64_t>(nCapacity))
        return 0;
    CByteWriter w(pchBuffer, nCapacity);
    // The length word counts itself and the rest of the header: four words and the 60-byte name
    // make the 76 bytes.
    w.vInt32(static_cast<int32_t>(llSize));
    w.vInt32(lSlot);
    w.vInt32(nGetType());
    w.vUInt32(ulGetColour());
    vPutHB6Text(w, m_strName, HB6_NAME_FIELD_BYTES);
    vEncodeBody(w);
    // A body that wrote more or less than it declared yields 0, since the length word already sent
    // ahead of it would be wrong. The buffer has been written to by then, so its content must not
    // be used.
    return w.nGetPosition() == static_cast<size_t>(llSize) ? w.nGetPosition() : 0;
}

// The cases must match each class's nGetType, because that is the type word nEncode sends. A new
// kind needs its own case here, or its type word gives null.
std::unique_ptr<CHB6ItemData> pcCreateHB6Item(int32_t lType)
{
    const std::string strEmpty;
    constexpr uint32_t ulBlack = 0xFF000000;
    switch (lType)
    {
    case HB6_PANE_PRESET_RECALL:
        return std::make_unique<CHB6PresetRecallItemData>(strEmpty, ulBlack);
    case HB6_PANE_GAIN_CHANGE:
        return std::make_unique<CHB6GainChangeItemData>(strEmpty, ulBlack);
    case HB6_PANE_ROUTING_CHANGE:
        return std::make_unique<CHB6RoutingChangeItemData>(strEmpty, ulBlack);
    case HB6_PANE_SOURCE_SELECT:
        return std::make_unique<CHB6SourceSelectItemData>(strEmpty, ulBlack);
    case HB6_PANE_IP_COMMAND:
        return std::make_unique<CHB6IPCommandItemData>();
    case HB6_PANE_KVX_GAIN_CHANGE:
        return std::make_unique<CHB6KVXGainChangeItemData>(strEmpty, ulBlack);
    case HB6_PANE_KVX_SOURCE_SELECT:
        return std::make_unique<CHB6KVXSourceSelectItemData>(strEmpty, ulBlack);
    case HB6_PANE_GF_SERIES_SOURCE_SELECT:
        return std::make_unique<CHB6GFSeriesSourceSelectItemData>(strEmpty, ulBlack);
    default:
        return nullptr;
    }
}

void vPutHB6PresetTargets(CByteWriter& w, const std::vector<CRemotePresetTarget>& vec)
{
    w.vInt32(static_cast<int32_t>(vec.size()));
    for (const CRemotePresetTarget& t : vec)
    {
        w.vBytes(t.m_ucMAC, sizeof t.m_ucMAC);
        w.vInt32(t.m_lPresetIndex);
    }
}

// Must count exactly what vPutHB6States writes for the same nWords. One state with two five-word
// targets takes 4 + 60 + 4 + 2 × 26 = 120 bytes; an empty list takes 4.
int64_t llHB6StatesSize(const std::vector<CRemoteSourceState>& vec, int nWords)
{
    int64_t llSize = 4;
    for (const CRemoteSourceState& s : vec)
        llSize += static_cast<int64_t>(HB6_NAME_FIELD_BYTES) + llHB6ParamTargetsSize(s.m_vecTargets, nWords);
    return llSize;
}

void vPutHB6States(CByteWriter& w, const std::vector<CRemoteSourceState>& vec, int nWords)
{
    w.vInt32(static_cast<int32_t>(vec.size()));
    for (const CRemoteSourceState& s : vec)
    {
        vPutHB6Text(w, s.m_strName, HB6_NAME_FIELD_BYTES);
        vPutHB6ParamTargets(w, s.m_vecTargets, nWords);
    }
}
