// Storing, deleting and renaming presets on the emulated RZ8 unit: 114 {preset 0-63, 68, name of 64
// bytes, store flags} copies the current settings (channels, limits, failovers, modules, FIR, group
// and link slots, network input names and the routing) into the preset, which is then in use under
// that name with those store flags; 116 {preset} frees it, its name back to "Preset n" and its
// recall flags and notes cleared (its settings stay); 117 {preset, 64, name of 64 bytes} renames it.
// Each is acknowledged.

#include "families/rz8/RZ8FamilyHandler.h"

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz8/RZ8DeviceState.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{

constexpr size_t STORE_NAME_OFFSET = 8;
constexpr size_t STORE_NAME_SIZE = 64;
constexpr size_t STORE_PAYLOAD = 76;
constexpr size_t RENAME_PAYLOAD = 72;
constexpr size_t RECORD_RECALL_FLAGS = 64;
constexpr size_t RECORD_NOTES = 160;

void vPutStoreWord(std::vector<uint8_t>& v, size_t nOffset, uint32_t x)
{
    for (size_t i = 0; i < 4; ++i)
        v[nOffset + i] = uint8_t(x >> (8 * i));
}

// The name field: at most 63 bytes of the text (up to its first zero), then zeros.
void vPutStoreName(std::vector<uint8_t>& rec, const uint8_t* pchName, size_t nAvailable)
{
    const uint8_t* pEnd = std::find(pchName, pchName + std::min(nAvailable, STORE_NAME_SIZE - 1), uint8_t{0});
    std::fill(rec.begin(), rec.begin() + STORE_NAME_SIZE, uint8_t{0});
    std::copy(pchName, pEnd, rec.begin());
}

} // namespace

bool CRZ8FamilyHandler::bHandlePresetStoreFrame(CEmulatedDevice& d, CRZ8DeviceState& s,
                                                const CEmulatorFrame& f, std::vector<CEmulatorFrame>& replies)
{
    if (f.m_lMethod != METHOD_STORE_PRESET && f.m_lMethod != METHOD_DELETE_PRESET &&
        f.m_lMethod != METHOD_RENAME_PRESET)
        return false;
    const std::vector<uint8_t>& p = f.m_vecPayload;
    int32_t lPreset = -1;
    int32_t lSize = 0;
    bGetInt32At(p.data(), p.size(), 0, lPreset);
    bGetInt32At(p.data(), p.size(), 4, lSize);
    if (!s.m_cPresets.bIsSlot(lPreset))
    {
        vRefuse(d, s, f, "no preset " + std::to_string(lPreset));
        return true;
    }
    const size_t n = size_t(lPreset) + 1;
    std::vector<uint8_t>& rec = s.m_avecNameRecords[n];
    if (rec.size() != CRZ8DeviceState::NAME_RECORD_SIZE)
        rec = CRZ8DeviceState::vecDefaultNameRecord(d.m_lModel, int32_t(n));
    switch (f.m_lMethod)
    {
    case METHOD_STORE_PRESET:
    {
        if (p.size() != STORE_PAYLOAD || lSize != 68)
        {
            vRefuse(d, s, f, "a store {preset, 68, name of 64 bytes, flags} expected");
            return true;
        }
        s.m_apcImages[n] = std::make_shared<CRZ8EmulatedImage>(s.cGetImage(0));
        s.m_avecRouting[n] = s.m_avecRouting[0];
        s.m_cPresets.vSetUsed(lPreset, true);
        rec = s.m_avecNameRecords[0];
        rec.resize(CRZ8DeviceState::NAME_RECORD_SIZE, 0);
        vPutStoreName(rec, p.data() + STORE_NAME_OFFSET, STORE_NAME_SIZE);
        int32_t lFlags = 0;
        bGetInt32At(p.data(), p.size(), STORE_NAME_OFFSET + STORE_NAME_SIZE, lFlags);
        vPutStoreWord(rec, CRZ8DeviceState::NAME_RECORD_STORE_FLAGS, uint32_t(lFlags));
        vPutStoreWord(rec, RECORD_RECALL_FLAGS, uint32_t(lFlags));
        break;
    }
    case METHOD_DELETE_PRESET:
    {
        if (p.size() != 4)
        {
            vRefuse(d, s, f, "a delete {preset} expected");
            return true;
        }
        s.m_cPresets.vSetUsed(lPreset, false);
        const std::string strName = "Preset " + std::to_string(n);
        vPutStoreName(rec, reinterpret_cast<const uint8_t*>(strName.data()), strName.size());
        vPutStoreWord(rec, RECORD_RECALL_FLAGS, 0);
        rec[RECORD_NOTES] = 0;
        break;
    }
    default:
        if (p.size() != RENAME_PAYLOAD || lSize != int32_t(STORE_NAME_SIZE))
        {
            vRefuse(d, s, f, "a name {preset, 64, name of 64 bytes} expected");
            return true;
        }
        vPutStoreName(rec, p.data() + 8, STORE_NAME_SIZE);
        break;
    }
    replies.push_back(CEmulatorFrame::cMakeAck(f));
    return true;
}
