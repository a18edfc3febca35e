#pragma once
// What the families' end-to-end network tests share beyond the family network rig: the time a run
// gets for its share of lost frames, a device taken online and read to the end, a change made as the
// panel makes it, a unit's family state copied or changed under the emulator's lock, and the names of
// the loss cases.

#include "support/FamilyNetRig.h"
#include "support/NetNamespace.h"

#include "core/Core.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

class CFamilyEndToEnd
{
public:
    // Lost frames cost resends, and at three tenths lost links; the namespace's run gets room for them.
    static CNetNamespace::SOptions cOptions(double dLoss)
    {
        CNetNamespace::SOptions c;
        c.m_timeout = std::chrono::seconds(dLoss > 0.2 ? 300 : 120);
        return c;
    }

    static std::chrono::seconds cWait(double dLoss)
    {
        using namespace std::chrono_literals;
        return dLoss > 0.2 ? 240s : dLoss > 0 ? 60s : 20s;
    }

    // Started, found and read to the end; null (with a failure) otherwise.
    template <class TDevice> static TDevice* pcOnline(CFamilyNetRig& rig, double dLoss)
    {
        if (dLoss > 0.2) // the program's own discovery period: links are lost now and then
            rig.m_pCore->m_cCommsSettings.m_ulDiscoveryPeriodMs = 1000;
        if (!rig.bStartOnline())
        {
            ADD_FAILURE() << rig.m_strError;
            return nullptr;
        }
        TDevice* p = rig.pcWaitForDevice<TDevice>(rig.cWait() * 4);
        if (!p)
            ADD_FAILURE() << "no device of the family came online";
        else if (!rig.bWaitSettled(*p, cWait(dLoss)))
        {
            ADD_FAILURE() << "the settings read did not end: " << CFamilyNetRig::strLinkState(*p);
            return nullptr;
        }
        return p;
    }

    // A change as the panel makes it.
    static void vExecute(CCore& core, CDevice& d, ParamRef r, uint32_t ulType, int64_t value)
    {
        r.ulDeviceId = d.m_ulDeviceId;
        CParamValue v(r);
        v.ulValueType = ulType;
        if (ulType == PVT_LEVEL)
            v.lValue = int32_t(value);
        else
            v.ulValue = uint32_t(value);
        core.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
    }

    // A copy of unit ulUnit's family state (THandler's), taken under the emulator's lock.
    template <class THandler, class TState> static TState cUnitState(CFamilyNetRig& rig, uint32_t ulUnit = 0)
    {
        TState s;
        rig.m_pEmulator->vInspectDevice(ulUnit,
                                        [&](const CEmulatedDevice& e) { s = *THandler::pcGetState(e); });
        return s;
    }

    // fn(device, state) on unit ulUnit under the emulator's lock (before or after it starts).
    template <class THandler, typename F> static void vModifyUnit(CFamilyNetRig& rig, uint32_t ulUnit, F&& fn)
    {
        rig.m_pEmulator->vModifyDevice(ulUnit, [&](CEmulatedDevice& d) { fn(d, *THandler::pcGetState(d)); });
    }

    static std::string strLossName(const ::testing::TestParamInfo<double>& i)
    {
        return i.param == 0 ? "NoneLost" : i.param < 0.2 ? "TenPercentLost" : "ThirtyPercentLost";
    }
};
