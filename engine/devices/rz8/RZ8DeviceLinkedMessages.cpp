// A change of a linked parameter travels as the link's own message (method 210): the link slot,
// the way of a module the change addresses, the link's message counter and the wrapped change, so
// that the members apply it in order and a member that missed changes can tell.

#include "devices/rz8/RZ8Device.h"

#include "foundation/ByteOrder.h"

#include <algorithm>
#include <cstdio>
#include <vector>

CCommsMessage* CRZ8Device::pcBuildLinkedParameterMessage(uint32_t ulSlot, const CCommsMessage& cWrapped,
                                                         uint32_t ulCounter, bool bKeepCounter)
{
    if (ulSlot >= RZ8_LINK_GROUP_SLOTS || cWrapped.m_ulLength < 0)
        return nullptr;
    const uint32_t ulWrapped = uint32_t(cWrapped.m_ulLength);
    if (ulWrapped > COMMS_MAX_FRAME_PAYLOAD - 28 || (ulWrapped > 0 && !cWrapped.pchGetPayload()))
        return nullptr;
    CRZ8LinkGroupSlot& cSlot = m_cCurrentLinkGroups[ulSlot];
    if (ulCounter < cSlot.ulMessageCounter)
    {
        std::printf("Link Info MessageCounter error\n");
        std::fflush(stdout);
    }
    if (!bKeepCounter)
        cSlot.ulMessageCounter = ulCounter;

    int32_t lWay = 0;
    if (cSlot.ulKind == 2)
    {
        if (cWrapped.m_lChannel == -2)
            lWay = -2;
        else
        {
            const int32_t lModule = nGetModuleOfChannel(cWrapped.m_lChannel);
            const std::vector<uint32_t> vecWays = vecGetModuleWayOutputs(lModule);
            const auto it =
                std::find(vecWays.begin(), vecWays.end(), uint32_t(cWrapped.m_lChannel) - RZ8_NUM_INPUTS);
            if (it != vecWays.end())
                lWay = int32_t(it - vecWays.begin());
        }
    }
    // A link without members yet carries the header words alone.
    const bool bWithChange = cSlot.ulKind != 0;
    const uint32_t ulFollowing = bWithChange ? 12 + ulWrapped : 0;
    std::vector<uint8_t> vecPayload(16 + ulFollowing);
    vPut32(vecPayload.data(), ulSlot);
    vPut32(vecPayload.data() + 4, uint32_t(lWay));
    vPut32(vecPayload.data() + 8, ulCounter);
    vPut32(vecPayload.data() + 12, ulFollowing);
    if (bWithChange)
    {
        vPut32(vecPayload.data() + 16, uint32_t(cWrapped.m_lObject));
        vPut32(vecPayload.data() + 20, uint32_t(cWrapped.m_ulMethod));
        vPut32(vecPayload.data() + 24, ulWrapped);
        if (ulWrapped > 0)
            std::copy_n(cWrapped.pchGetPayload(), ulWrapped, vecPayload.data() + 28);
    }
    auto* pcMessage = new CCommsMessage();
    pcMessage->vSetMessage(-1, 0, RZ8_METHOD_LINKED_PARAMETER, uint32_t(vecPayload.size()), vecPayload.data(),
                           true);
    pcMessage->m_ulTimeout = cWrapped.m_ulTimeout;
    pcMessage->m_bNoRepeatCheck = cWrapped.m_bNoRepeatCheck;
    pcMessage->m_bAheadOfBulk = cWrapped.m_bAheadOfBulk;
    return pcMessage;
}
