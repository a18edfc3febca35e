#include "families/rz8/RZ8FamilyHandler.h"

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz8/RZ8DeviceState.h"

#include <string>

namespace
{
void vRefuseRZ8Frame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                     const std::string& strWhy)
{
    ++s.m_ulRefused;
    s.m_strLastRefusal = strWhy;
    d.vLog("device " + std::to_string(d.m_ulIndex + 1) + ": not taken, " + f.strDescribe() + ": " + strWhy);
}
} // namespace

CRZ8DeviceState* CRZ8FamilyHandler::pcGetState(CEmulatedDevice& d)
{
    return std::any_cast<CRZ8DeviceState>(&d.m_aFamilyState);
}

const CRZ8DeviceState* CRZ8FamilyHandler::pcGetState(const CEmulatedDevice& d)
{
    return std::any_cast<CRZ8DeviceState>(&d.m_aFamilyState);
}

void CRZ8FamilyHandler::vInitDevice(CEmulatedDevice& d)
{
    CFamilyHandler::vInitDevice(d);
    CRZ8DeviceState s;
    s.vInit(d.m_lModel, d.m_ulMeterLevel);
    d.m_aFamilyState = std::move(s);
}

std::vector<uint8_t> CRZ8FamilyHandler::vecBuildStatus(CEmulatedDevice& d, uint32_t ulTick)
{
    const CRZ8DeviceState* s = pcGetState(d);
    if (!s)
        return CFamilyHandler::vecBuildStatus(d, ulTick);
    return s->vecBuildStatus();
}

void CRZ8FamilyHandler::vHandleFrame(CEmulatedDevice& d, const CEmulatorFrame& f,
                                     std::vector<CEmulatorFrame>& replies)
{
    CRZ8DeviceState* s = pcGetState(d);
    if (!s)
    {
        CFamilyHandler::vHandleFrame(d, f, replies);
        return;
    }
    if (f.m_lChannel >= CHANNELS)
    {
        vRefuseRZ8Frame(d, *s, f, "no channel " + std::to_string(f.m_lChannel));
        return;
    }
    if (f.m_lChannel == -1 && (f.m_lMethod == METHOD_TEMPERATURES || f.m_lMethod == METHOD_FAILOVER_STATUS ||
                               f.m_lMethod == METHOD_EXTENDED_STATUS))
    {
        // Each is asked with the one word 0.
        if (f.m_vecPayload.size() != 4)
        {
            vRefuseRZ8Frame(d, *s, f, "a request of 4 bytes expected");
            return;
        }
        switch (f.m_lMethod)
        {
        case METHOD_TEMPERATURES:
            replies.emplace_back(-1, f.m_lObject, f.m_lMethod, s->vecBuildTemperatures());
            return;
        case METHOD_FAILOVER_STATUS:
            replies.emplace_back(-1, f.m_lObject, f.m_lMethod, s->vecBuildFailoverStatus());
            return;
        default:
            if (!bIsPartnerVariant(d.m_lModel))
            {
                vRefuseRZ8Frame(d, *s, f, "no extended status on model " + std::to_string(d.m_lModel));
                return;
            }
            replies.emplace_back(-1, f.m_lObject, f.m_lMethod, s->vecBuildExtendedStatus());
            return;
        }
    }
    CFamilyHandler::vHandleFrame(d, f, replies);
}
