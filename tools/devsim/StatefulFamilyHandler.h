#pragma once
// The part every family handler with a state of its own per device shares: the state kept in the
// device (CEmulatedDevice::m_aFamilyState) and found again by type, the refusal of a frame the unit
// cannot take (logged and counted in the state's m_ulRefused and m_strLastRefusal, never answered),
// the status report built by the state (vecBuildStatus) and spoiled like every reply, and each frame
// answered by the family (vAnswerFrame) before the device's reply faults spoil what it answered. A
// device the handler did not set up gets the generic device's behaviour.

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "FamilyHandler.h"

#include <any>
#include <cstdint>
#include <string>
#include <vector>

template <class TState> class CStatefulFamilyHandler : public CFamilyHandler
{
public:
    // The unit's state; null for a device this handler did not set up.
    static TState* pcGetState(CEmulatedDevice& d) { return std::any_cast<TState>(&d.m_aFamilyState); }
    static const TState* pcGetState(const CEmulatedDevice& d)
    {
        return std::any_cast<TState>(&d.m_aFamilyState);
    }

    // Logs and counts a frame the unit does not take.
    static void vRefuse(CEmulatedDevice& d, TState& s, const CEmulatorFrame& f, const std::string& strWhy)
    {
        ++s.m_ulRefused;
        s.m_strLastRefusal = strWhy;
        d.vLog("device " + std::to_string(d.m_ulIndex + 1) + ": not taken, " + f.strDescribe() + ": " +
               strWhy);
    }

    std::vector<uint8_t> vecBuildStatus(CEmulatedDevice& d, uint32_t ulTick) override
    {
        const TState* s = pcGetState(d);
        if (!s)
            return CFamilyHandler::vecBuildStatus(d, ulTick);
        std::vector<uint8_t> v = s->vecBuildStatus();
        vSpoilStatus(d, v);
        return v;
    }

    void vHandleFrame(CEmulatedDevice& d, const CEmulatorFrame& f,
                      std::vector<CEmulatorFrame>& replies) override
    {
        TState* s = pcGetState(d);
        if (!s)
        {
            CFamilyHandler::vHandleFrame(d, f, replies);
            return;
        }
        const size_t nFirst = replies.size();
        vAnswerFrame(d, *s, f, replies);
        vSpoilReplies(d, replies, nFirst);
    }

protected:
    // Every frame of a device this handler set up.
    virtual void vAnswerFrame(CEmulatedDevice& d, TState& s, const CEmulatorFrame& f,
                              std::vector<CEmulatorFrame>& replies) = 0;
};
