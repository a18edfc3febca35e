#include "devices/common/MatchedRequestKeep.h"

#include "core/CommsMessage.h"
#include "core/Device.h"
#include "core/DeviceLink.h"

#include <cstring>

bool bKeepRequestUnlessItemAnswered(CDevice& cDevice, uint32_t ulLength, const uint8_t* p,
                                    uint32_t ulItemWords, uint32_t ulWhole)
{
    CDeviceLink* pcLink = cDevice.m_pcLink.get();
    const CCommsMessage* pcAsked = pcLink ? pcLink->pcGetMatchedRequest() : nullptr;
    if (!pcAsked)
        return false;
    if (!p)
        ulLength = 0;
    const uint64_t ulItemBytes = uint64_t{4} * ulItemWords;
    const uint8_t* pAsked = pcAsked->pchGetPayload();
    const bool bCutShort = ulLength < ulWhole || ulLength < ulItemBytes;
    const bool bOtherItem = !bCutShort && pAsked && pcAsked->m_ulLength >= 0 &&
                            static_cast<uint64_t>(pcAsked->m_ulLength) >= ulItemBytes &&
                            std::memcmp(p, pAsked, static_cast<size_t>(ulItemBytes)) != 0;
    if (!bCutShort && !bOtherItem)
        return false;
    // The link says so in its log; on its last send it takes the reply as the answer.
    return pcLink->bKeepMatchedRequest();
}
