// libs: vantor_devsim
// Feeds arbitrary datagrams to an emulated RZ8 unit as if the program had sent them: no decoder may read
// past a frame, every reply must be one whole frame within the size limit, a refused frame must be left
// unanswered with the unit's kept parameters, name records, presets in use and routing as they were,
// and every name record keeps its 420 bytes; the settings images (channel records, limits, failover,
// modules, FIR, groups, names) keep their layouts and a refused frame changes none of them.
#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Every image as it stands (an image never written is the reset one).
std::vector<CRZ8EmulatedImage> vecFuzzRZ8Images(const CRZ8DeviceState& s)
{
    std::vector<CRZ8EmulatedImage> v;
    for (int32_t i = 0; i <= CRZ8DeviceState::PRESETS; ++i)
        if (s.m_apcImages[static_cast<size_t>(i)])
            v.push_back(*s.m_apcImages[static_cast<size_t>(i)]);
    return v;
}

void vCheckFuzzRZ8Image(const CRZ8EmulatedImage& img)
{
    using I = CRZ8EmulatedImage;
    for (size_t c = 0; c < I::CHANNELS; ++c)
        if (img.m_avecChannels[c].size() != I::ulRecordSize(c))
            std::abort();
    for (size_t o = 0; o < I::OUTPUTS; ++o)
        if (!I::bIsLimitsBodyValid(img.m_avecLimits[o]) ||
            img.m_avecFIR[o].size() != I::FIR_COEFFICIENT_BYTES)
            std::abort();
    for (const auto& m : img.m_avecModules)
        if (m.size() != I::MODULE_FORM_SIZE)
            std::abort();
    for (const auto& g : img.m_avecSystemGroups)
        if (g.size() != I::SYSTEM_GROUP_SIZE)
            std::abort();
    for (const auto& l : img.m_avecLinkGroups)
        if (l.size() != I::LINK_GROUP_SIZE)
            std::abort();
    if (img.m_vecFailover.size() != I::FAILOVERS * I::FAILOVER_RECORD_SIZE ||
        img.m_vecNetworkInputNames.size() != I::NETWORK_INPUTS * I::NETWORK_NAME_SIZE)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const int32_t kModels[] = {319, 600, 601, 602, 611, 612};
    // An exact-size copy, so that a read past the datagram is caught.
    std::vector<uint8_t> datagram(data + 1, data + size);
    std::vector<CEmulatorFrame> frames;
    std::string err;
    CEmulatorFrame::bParseDatagram(datagram.data(), datagram.size(), frames, err);

    CRZ8FamilyHandler handler;
    CEmulatedDevice d;
    d.m_lModel = kModels[data[0] % 6];
    d.m_strName = "Fuzz";
    d.m_aucMAC = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x01};
    handler.vInitDevice(d);
    for (const CEmulatorFrame& f : frames)
    {
        const uint32_t refusedBefore = CRZ8FamilyHandler::pcGetState(d)->m_ulRefused;
        const auto paramsBefore = d.m_cSettings.m_mapParameters;
        const auto recordsBefore = CRZ8FamilyHandler::pcGetState(d)->m_avecNameRecords;
        const auto usedBefore = CRZ8FamilyHandler::pcGetState(d)->m_cPresets.m_vecUsed;
        const auto routingBefore = CRZ8FamilyHandler::pcGetState(d)->m_avecRouting;
        const auto imagesBefore = vecFuzzRZ8Images(*CRZ8FamilyHandler::pcGetState(d));
        std::vector<CEmulatorFrame> replies;
        handler.vHandleDiscoveryFrame(d, f, replies);
        handler.vHandleFrame(d, f, replies);
        for (const CEmulatorFrame& r : replies)
        {
            const std::vector<uint8_t> bytes = r.vecEncode();
            std::vector<CEmulatorFrame> back;
            if (!CEmulatorFrame::bParseDatagram(bytes.data(), bytes.size(), back, err) || back.size() != 1)
                std::abort();
        }
        const CRZ8DeviceState* s = CRZ8FamilyHandler::pcGetState(d);
        if (s->m_ulRefused != refusedBefore &&
            (!replies.empty() || d.m_cSettings.m_mapParameters != paramsBefore ||
             s->m_avecNameRecords != recordsBefore || s->m_cPresets.m_vecUsed != usedBefore ||
             s->m_avecRouting != routingBefore || vecFuzzRZ8Images(*s) != imagesBefore))
            std::abort(); // a refused frame was answered or kept
        for (const auto& rec : s->m_avecNameRecords)
            if (rec.size() != CRZ8DeviceState::NAME_RECORD_SIZE)
                std::abort();
        for (int32_t i = 0; i <= CRZ8DeviceState::PRESETS; ++i)
            vCheckFuzzRZ8Image(s->cGetImage(i));
        d.m_vecPendingLog.clear();
    }
    const std::vector<uint8_t> status = handler.vecBuildStatus(d, 0);
    if (status.size() != 4 * CRZ8DeviceState::STATUS_WORDS)
        std::abort();
    return 0;
}
