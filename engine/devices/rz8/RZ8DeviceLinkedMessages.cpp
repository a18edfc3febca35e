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
        else if (cWrapped.m_lChannel >= int32_t(RZ8_NUM_INPUTS))
        {
            // The way's own number: the members find their output of the same way by it, so a way
            // without an output before this one still counts.
            const int32_t lModule = nGetModuleOfChannel(cWrapped.m_lChannel);
            if (lModule >= 0 && lModule < int32_t(RZ8_MODULE_SLOTS))
            {
                const CModuleInfo& c = m_cCurrentModules[size_t(lModule)];
                const int32_t lWays = std::clamp<int32_t>(c.m_ulNumWays, 0, MODULE_WAY_COUNT);
                const uint32_t ulOutput = uint32_t(cWrapped.m_lChannel) - RZ8_NUM_INPUTS;
                for (int32_t w = 0; w < lWays; ++w)
                    if (c.m_ucWayOutputs[size_t(w)] == ulOutput)
                    {
                        lWay = w;
                        break;
                    }
            }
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
