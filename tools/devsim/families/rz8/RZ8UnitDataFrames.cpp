// The emulated RZ8 unit's event log (211, 212).

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz8/RZ8DeviceState.h"
#include "families/rz8/RZ8FamilyHandler.h"

#include <string>

bool CRZ8FamilyHandler::bHandleUnitDataFrame(CEmulatedDevice& d, CRZ8DeviceState& s, const CEmulatorFrame& f,
                                             std::vector<CEmulatorFrame>& replies)
{
    const std::vector<uint8_t>& p = f.m_vecPayload;
    CRZ8UnitData& u = s.m_cUnitData;
    switch (f.m_lMethod)
    {
    case METHOD_EVENT_LOG_INFO:
        if (p.size() != 4)
        {
            vRefuse(d, s, f, "a request of 4 bytes expected");
            return true;
        }
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, u.vecBuildEventLogInfo());
        return true;
    case METHOD_EVENT_LOG_BLOCK:
    {
        int32_t lSector = 0;
        int32_t lBlock = 0;
        std::vector<uint8_t> v;
        if (p.size() == 8 && bGetInt32At(p.data(), p.size(), 0, lSector) &&
            bGetInt32At(p.data(), p.size(), 4, lBlock))
            v = u.vecBuildEventLogBlock(lSector, lBlock);
        if (v.empty())
        {
            vRefuse(d, s, f,
                    "no event log block {" + std::to_string(lSector) + ", " + std::to_string(lBlock) + "}");
            return true;
        }
        replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v));
        return true;
    }
    default:
        return false;
    }
}
