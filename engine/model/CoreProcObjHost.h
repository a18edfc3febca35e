#pragma once
// The processing objects' host in the running program: refreshes go to the core's panel fan-out
// (no origin panel, so every open panel gets its redraw messages), input counts come from the
// device, values from the core's parameter query. The application installs one at start
// (pcSetProcObjHost); it serves whichever core is running (g_pCore) unless given one.
//
// Called on the main thread and on the comms thread (objects changed by device replies).

#include "model/ProcObjHost.h"

class CCore;

class CCoreProcObjHost : public IProcObjHost
{
public:
    // pCore null: the running core at the time of each call.
    explicit CCoreProcObjHost(CCore* pCore = nullptr) : m_pCore(pCore) {}

    void vUpdatePanelsForParameter(const CParamValue& cValue) override;
    void vUpdatePanelsForParameters(const std::vector<CParamValue>& vecValues) override;
    bool bGetDeviceNumInputs(int32_t lDeviceId, uint32_t& ulNumInputs) override;
    CParamValue cGetParameter(const ParamRef& cRef) override;

private:
    CCore* pcCore() const;

    CCore* m_pCore = nullptr;
};
