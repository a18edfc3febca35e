// The event log an RZ8 unit keeps in its flash, read block by block into the core's event log file
// (211, 212), and the diagnostics it reports when asked: temperatures (213), serial number (214),
// failover input status (215), the extended status of the partner variants (236) and the impedance
// curve of an output (240). Comms thread, under the device's comms mutex.
//
// Every count the unit reports is held to the payload it came in and to the unit's own geometry
// before anything is queued or stored.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/EventLogFile.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int32_t RZ8_EVENT_LOG_WAIT_MS = 300;
constexpr uint32_t RZ8_FAILOVER_STATUS_SIZE = 8 + 4 + 16;
constexpr uint32_t RZ8_IMPEDANCE_POINT_SIZE = 8;

} // namespace

bool CRZ8Device::bHandleDiagnosticsReply(int32_t ulMethod, uint32_t ulLength, const uint8_t* p)
{
    if (!p)
        ulLength = 0;
    switch (ulMethod)
    {
    case 211:
        vHandleEventLogSectors(ulLength, p);
        return true;
    case 212:
        vHandleEventLogBlock(ulLength, p);
        return true;
    case 213:
        vHandleTemperatures(ulLength, p);
        return true;
    case 214:
        vHandleSerialNumber(ulLength, p);
        return true;
    case 215:
        vHandleFailoverStatus(ulLength, p);
        return true;
    case 236:
        vHandleExtendedStatus(ulLength, p);
        return true;
    case 240:
        vHandleImpedanceCurve(ulLength, p);
        return true;
    default:
        return false;
    }
}

// ---- Event log ----------------------------------------------------------------------------------------

void CRZ8Device::vHandleEventLogSectors(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 8)
    {
        vRefuseReply(211, "too short", ulLength);
        return;
    }
    const int32_t lSectors = lGet32(p);
    const int32_t lBlocks = lGet32(p + 4);
    std::printf("ulSectorIndex: %d ulBlockNumber: %d\n", lSectors, lBlocks);

    // Sector 0 is being written and holds n blocks; sectors 1 to S are full. Counts beyond the
    // unit's flash are held to it: a corrupt reply must not queue billions of reads.
    const uint32_t ulSectors =
        static_cast<uint32_t>(std::clamp<int32_t>(lSectors, 0, int32_t(RZ8_EVENT_LOG_SECTORS - 1)));
    const uint32_t ulBlocks =
        static_cast<uint32_t>(std::clamp<int32_t>(lBlocks, 0, int32_t(RZ8_EVENT_LOG_BLOCKS_PER_SECTOR)));
    if (ulSectors != static_cast<uint32_t>(lSectors) || ulBlocks != static_cast<uint32_t>(lBlocks))
        std::printf("RZ8 event log: read as %u sectors and %u blocks\n", ulSectors, ulBlocks);

    const auto vQueueBlock = [this](uint32_t ulSector, uint32_t ulBlock)
    {
        vAddCommsMessage(
            pcBuildDeviceRequest(212, {int32_t(ulSector), int32_t(ulBlock)}, true, RZ8_EVENT_LOG_WAIT_MS));
    };
    for (uint32_t b = ulBlocks; b-- > 0;)
        vQueueBlock(0, b);
    for (uint32_t s = 1; s <= ulSectors; ++s)
        for (uint32_t b = RZ8_EVENT_LOG_BLOCKS_PER_SECTOR; b-- > 0;)
            vQueueBlock(s, b);
}

void CRZ8Device::vHandleEventLogBlock(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 12)
    {
        vRefuseReply(212, "too short", ulLength);
        return;
    }
    const int32_t lCount = lGet32(p + 8);
    // Only the records the payload holds.
    const uint32_t ulFit = (ulLength - 12) / RZ8_EVENT_RECORD_SIZE;
    const uint32_t ulCount = lCount <= 0 ? 0 : std::min(static_cast<uint32_t>(lCount), ulFit);
    if (lCount > 0 && ulCount != static_cast<uint32_t>(lCount))
        std::printf("RZ8 event log block: %u of %d records in the payload\n", ulCount, lCount);
    vAppendEventRecords(p + 12, ulCount);
    std::printf("Debug Size: %d\n", lCount);
}

void CRZ8Device::vAppendEventRecords(const uint8_t* pchRecords, uint32_t ulCount)
{
    CCore* pcCore = pcGetCore();
    if (!pchRecords || ulCount == 0 || !pcCore)
        return;
    std::vector<CXPString> vecLines;
    vecLines.reserve(ulCount);
    for (uint32_t i = ulCount; i-- > 0;)
        vecLines.emplace_back(CEventLogFile::strFormatEventRecord(pchRecords + i * RZ8_EVENT_RECORD_SIZE));
    pcCore->m_cEventLogFile.vAddEntries(vecLines);
}

// ---- Diagnostics --------------------------------------------------------------------------------------

void CRZ8Device::vHandleTemperatures(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuseReply(213, "too short", ulLength);
        return;
    }
    const int32_t lCount = lGet32(p);
    if (lCount < 0 || static_cast<uint32_t>(lCount) > RZ8_STATUS_VALUES_MAX ||
        static_cast<uint32_t>(lCount) > (ulLength - 4) / 4)
    {
        vRefuseReply(213, "count does not fit", ulLength);
        return;
    }
    std::vector<int32_t> vecValues(static_cast<size_t>(lCount));
    for (size_t i = 0; i < vecValues.size(); ++i)
        vecValues[i] = lGet32(p + 4 + 4 * i);
    vStoreTemperatures(std::move(vecValues));

    if (m_pControlPanel && m_pControlPanel->nGetView() == 4)
        if (CCore* pcCore = pcGetCore())
        {
            std::vector<CXPRect> vecRects;
            pcCore->vUpdatePanelsForParameter(cGetParameter(ParamRef{m_ulDeviceId, -1, 0, 89, 0, 0}),
                                              vecRects, nullptr);
        }
}

void CRZ8Device::vHandleSerialNumber(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuseReply(214, "too short", ulLength);
        return;
    }
    m_ulSerialNumber = ulGet32(p);
    if (m_pControlPanel && m_pControlPanel->nGetView() == 4)
        PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL_2,
                      reinterpret_cast<uintptr_t>(m_pControlPanel->pcGetBasePanel()), 0);
}

void CRZ8Device::vHandleFailoverStatus(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < RZ8_FAILOVER_STATUS_SIZE)
    {
        vRefuseReply(215, "too short", ulLength);
        return;
    }
    bool bChanged = false;
    for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
    {
        // An input uses one of its three failover sources; anything else is none.
        const uint8_t ucSource = p[i] < RZ8_FAILOVER_SOURCES ? p[i] : 255;
        bChanged |= m_ucActiveFailoverSource[i] != ucSource;
        m_ucActiveFailoverSource[i] = ucSource;
    }
    for (uint32_t k = 0; k < RZ8_AES_INPUTS / 2; ++k)
    {
        const uint8_t ucStatus = p[8 + k];
        // A pair whose two entries differed counts as a change even when the new byte matches one.
        bChanged |= m_ucAESInputStatus[2 * k] != ucStatus || m_ucAESInputStatus[2 * k + 1] != ucStatus;
        m_ucAESInputStatus[2 * k] = ucStatus;
        m_ucAESInputStatus[2 * k + 1] = ucStatus;
    }
    for (uint32_t i = 0; i < RZ8_NETWORK_INPUTS; ++i)
    {
        bChanged |= m_ucNetworkInputStatus[i] != p[12 + i];
        m_ucNetworkInputStatus[i] = p[12 + i];
    }

    if (!m_pControlPanel)
        return;
    m_pControlPanel->vUpdateFailoverIndicators(0);
    const int32_t nView = m_pControlPanel->nGetView();
    if (bChanged && (nView == 65 || nView == 4))
        PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL,
                      reinterpret_cast<uintptr_t>(m_pControlPanel->pcGetBasePanel()), 0);
}

void CRZ8Device::vHandleExtendedStatus(uint32_t ulLength, const uint8_t* p)
{
    // Three counted lists one after the other: the whole reply is checked before any is taken. A list
    // longer than any unit reports is refused with the reply.
    std::vector<int32_t> avecLists[3];
    uint32_t ulOffset = 0;
    for (std::vector<int32_t>& vec : avecLists)
    {
        if (ulLength - ulOffset < 4)
        {
            vRefuseReply(236, "too short", ulLength);
            return;
        }
        const int32_t lCount = lGet32(p + ulOffset);
        ulOffset += 4;
        if (lCount < 0 || static_cast<uint32_t>(lCount) > RZ8_STATUS_VALUES_MAX ||
            static_cast<uint32_t>(lCount) > (ulLength - ulOffset) / 4)
        {
            vRefuseReply(236, "count does not fit", ulLength);
            return;
        }
        for (int32_t i = 0; i < lCount; ++i, ulOffset += 4)
            vec.push_back(lGet32(p + ulOffset));
    }
    vStoreExtendedStatus(std::move(avecLists[0]), std::move(avecLists[1]), std::move(avecLists[2]));

    if (bIsPanelInOwnWindow())
    {
        const int32_t nView = m_pControlPanel->nGetView();
        if (nView == 133 || nView == 4)
            PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL_2,
                          reinterpret_cast<uintptr_t>(m_pControlPanel->pcGetBasePanel()), 0);
    }
}

void CRZ8Device::vHandleImpedanceCurve(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4 + RZ8_IMPEDANCE_POINTS * RZ8_IMPEDANCE_POINT_SIZE)
    {
        vRefuseReply(240, "too short", ulLength);
        return;
    }
    const int32_t lChannel = lGet32(p);
    std::printf("Channel: %d\n", lChannel);
    if (lChannel < 0 || lChannel >= static_cast<int32_t>(RZ8_NUM_CHANNELS))
    {
        vRefuseReply(240, "no such channel", ulLength);
        return;
    }
    std::vector<std::pair<int32_t, float>> vecPoints;
    vecPoints.reserve(RZ8_IMPEDANCE_POINTS);
    std::string strLines = "\n";
    for (uint32_t i = 0; i < RZ8_IMPEDANCE_POINTS; ++i)
    {
        const uint8_t* q = p + 4 + i * RZ8_IMPEDANCE_POINT_SIZE;
        const int32_t lFrequency = lGet32(q);
        float fImpedance = 0.0f;
        const uint32_t ulBits = ulGet32(q + 4);
        std::memcpy(&fImpedance, &ulBits, sizeof fImpedance);
        vecPoints.emplace_back(lFrequency, fImpedance);
        char szLine[96];
        std::snprintf(szLine, sizeof szLine, "Freq: %d Float: %f\n", lFrequency,
                      static_cast<double>(fImpedance));
        strLines += szLine;
    }
    std::printf("%s", strLines.c_str());
    if (m_pControlPanel)
        m_pControlPanel->vSetImpedanceData(static_cast<uint32_t>(lChannel), vecPoints);
}
