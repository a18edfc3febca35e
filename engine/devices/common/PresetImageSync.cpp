#include "devices/common/PresetImageSync.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DSPDevice.h"
#include "devices/common/RoutingWizardSteps.h"
#include "foundation/ByteOrder.h"

#include <cstdio>

CPresetImageSync::CPresetImageSync(CDSPDevice& cDevice, const char* pszFamily,
                                   CSectionTransfer::Layout cLayout, CSectionTransfer::Hooks cHooks,
                                   std::function<uint32_t()> fnUsedPresets)
    : m_cBaseDevice(cDevice), m_fnUsedPresets(std::move(fnUsedPresets))
{
    m_pcTransfer = std::make_unique<CSectionTransfer>(pszFamily, std::move(cLayout), std::move(cHooks));
    // The hooks call the family's overrides, which exist once the family's object is made: the sync
    // runs only after construction.
    CSettingsSync::Hooks cSync;
    cSync.fnQueueFetch = [this] { vQueueFetch(); };
    cSync.fnCountSendReplies = [this] { return ulCountSendReplies(); };
    cSync.fnQueueSend = [this] { vQueueSend(); };
    m_pcSettingsSync = std::make_unique<CSettingsSync>(cDevice, pszFamily, std::move(cSync));
}

CPresetImageSync::~CPresetImageSync() = default;

CSectionTransfer::Layout CPresetImageSync::cSequentialLayout(uint32_t ulPresets, uint32_t ulRecordSize,
                                                             int32_t nBlocks,
                                                             const std::function<uint32_t(int32_t)>& fnSize,
                                                             int32_t lSendWaitMs, int32_t lReadWaitMs)
{
    CSectionTransfer::Layout cLayout;
    cLayout.ulPresets = ulPresets;
    cLayout.ulRecordSize = ulRecordSize;
    for (int32_t b = 0; b < nBlocks; ++b)
    {
        cLayout.vecBlockOrder.push_back(b);
        cLayout.vecBlockSizes.push_back(fnSize(b));
    }
    cLayout.lSendWaitMs = lSendWaitMs;
    cLayout.lReadWaitMs = lReadWaitMs;
    // Block replies carry the preset index, the block and the data length.
    cLayout.ulSectionReplyHead = CSectionTransfer::SECTION_HEAD_SIZE;
    return cLayout;
}

CCommsMessage* CPresetImageSync::pcBuildSectionMessage(uint32_t ulIndex, int32_t lBlock) const
{
    return m_pcTransfer->pcBuildSectionMessage(ulIndex, lBlock);
}

void CPresetImageSync::vQueueImage(uint32_t ulIndex) const
{
    m_pcTransfer->ulQueueImage(ulIndex);
}

void CPresetImageSync::vSync(uint32_t ulMode)
{
    m_pcSettingsSync->vSync(ulMode);
}

uint32_t CPresetImageSync::ulCountSendReplies() const
{
    return m_pcTransfer->ulCountSendReplies(m_fnUsedPresets ? m_fnUsedPresets() : 0);
}

void CPresetImageSync::vQueueRequest(int32_t lMethod, int32_t lWord, bool bNoRepeat, int32_t lWaitMs) const
{
    m_cBaseDevice.vAddCommsMessage(CSectionTransfer::pcBuildRequest(lMethod, {lWord}, bNoRepeat, lWaitMs));
}

// ---- Replies --------------------------------------------------------------------------------------------

void CPresetImageSync::vHandlePresetUsed(uint32_t ulLength, const uint8_t* p)
{
    const int32_t lAsked = m_pcTransfer->lHandlePresetUsed(ulLength, p);
    if (lAsked > 0)
        m_pcSettingsSync->vBeginLoad(static_cast<uint32_t>(lAsked) * m_pcTransfer->ulGetBlockCount());
}

void CPresetImageSync::vHandleSection(uint32_t ulLength, const uint8_t* p)
{
    if (m_pcTransfer->bKeepUnlessAnswered(m_cBaseDevice, CSectionTransfer::GET_SECTION, ulLength, p))
        return;
    const auto lBlocks = static_cast<int32_t>(m_pcTransfer->ulGetBlockCount());
    if (!p || ulLength < 8 || lGet32(p + 4) < 0 || lGet32(p + 4) >= lBlocks)
    {
        std::printf("Message %d refused: no such block (%u bytes)\n", CSectionTransfer::GET_SECTION,
                    ulLength);
        return;
    }
    m_pcTransfer->cHandleSection(ulLength, p);
    // Every answer to a block request counts, so that a load always ends.
    m_pcSettingsSync->vCountLoadReply();
}

void CPresetImageSync::vHandleSendProgress(uint32_t ulLength, const uint8_t* p, bool bAck,
                                           const std::function<void(uint32_t ulPercent)>& fnSheetLine)
{
    // The reply that completes a send of the current settings tells the peer copies of the program
    // to read the unit again, unless the device's progress sheet was open for the transfer. Only
    // that one: the count stops at the total, and the replies after it (a late second answer, the
    // sections of a paste or a module load sent outside a counted send) would each ask again.
    CDSPDevice& d = m_cBaseDevice;
    const uint32_t ulBefore = d.m_ulNetSectionsReceived;
    const bool bSheetShown = m_pcSettingsSync->bCountSendReply(fnSheetLine);
    // Counted (a reply the link matched to no request is not) and the last.
    const bool bCompletes = d.m_ulNetSectionsExpected != 0 && ulBefore + 1 == d.m_ulNetSectionsExpected &&
                            d.m_ulNetSectionsReceived == d.m_ulNetSectionsExpected;
    CCore* pc = d.m_pCore ? d.m_pCore : g_pCore;
    if (bCompletes && !bSheetShown && !bAck && p && ulLength >= 4 && lGet32(p) == 0 && pc)
        vExecuteDeviceResync(*pc, d.m_ulDeviceId);
}
