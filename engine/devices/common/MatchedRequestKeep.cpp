#include "devices/common/MatchedRequestKeep.h"

#include "core/CommsMessage.h"
#include "core/Device.h"
#include "core/DeviceLink.h"
#include "foundation/ByteOrder.h"

#include <vector>

namespace
{
// The request the frame being handled matched, or null.
const CCommsMessage* pcMatchedRequest(CDevice& cDevice)
{
    CDeviceLink* pcLink = cDevice.m_pcLink.get();
    return pcLink ? pcLink->pcGetMatchedRequest() : nullptr;
}

// Whether the request's first words name another item than alItem (never when it holds fewer).
bool bAsksOtherItem(const CCommsMessage& cAsked, std::span<const int32_t> alItem)
{
    const uint8_t* pAsked = cAsked.pchGetPayload();
    if (alItem.empty() || !pAsked || cAsked.m_ulLength < 0 ||
        static_cast<uint64_t>(cAsked.m_ulLength) < uint64_t{4} * alItem.size())
        return false;
    for (size_t k = 0; k < alItem.size(); ++k)
        if (lGet32(pAsked + 4 * k) != alItem[k])
            return true;
    return false;
}
} // namespace

bool bKeepRequestUnlessItemAnswered(CDevice& cDevice, bool bCutShort, std::span<const int32_t> alItem)
{
    const CCommsMessage* pcAsked = pcMatchedRequest(cDevice);
    if (!pcAsked || (!bCutShort && !bAsksOtherItem(*pcAsked, alItem)))
        return false;
    // The link says so in its log; on its last send it takes the reply as the answer.
    return cDevice.m_pcLink->bKeepMatchedRequest();
}

bool bKeepRequestUnlessItemAnswered(CDevice& cDevice, uint32_t ulLength, const uint8_t* p,
                                    uint32_t ulItemWords, uint32_t ulWhole, uint32_t ulItemOffset)
{
    if (!pcMatchedRequest(cDevice))
        return false;
    if (!p)
        ulLength = 0;
    const uint64_t ulItemEnd = ulItemOffset + uint64_t{4} * ulItemWords;
    const bool bCutShort = ulLength < ulWhole || ulLength < ulItemEnd;
    std::vector<int32_t> alItem;
    if (!bCutShort)
        for (uint32_t k = 0; k < ulItemWords; ++k)
            alItem.push_back(lGet32(p + ulItemOffset + 4 * k));
    return bKeepRequestUnlessItemAnswered(cDevice, bCutShort, alItem);
}

bool bKeepRequestPastUnitReport(CDevice& cDevice)
{
    return cDevice.m_pcLink && cDevice.m_pcLink->bKeepMatchedRequestPastReport();
}

bool bKeepRequestPastPresetReport(CDevice& cDevice, int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    // Store, recall, delete and rename of a preset.
    constexpr int32_t FIRST_PRESET_METHOD = 114;
    constexpr int32_t LAST_PRESET_METHOD = 117;
    if (lMethod < FIRST_PRESET_METHOD || lMethod > LAST_PRESET_METHOD)
        return false;
    if (p && ulLength == 4 && lGet32(p) == DEVICE_ACK_VALUE)
        return false;
    return bKeepRequestPastUnitReport(cDevice);
}

uint32_t ulSendsOfAnsweredRequest(CDevice& cDevice)
{
    CDeviceLink* pcLink = cDevice.m_pcLink.get();
    return pcLink ? pcLink->ulGetSendsOfMatchedRequest() : 0;
}
