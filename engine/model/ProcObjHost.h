#pragma once
// What processing objects need from the core: panel refreshes for values that a change moved, and
// read access to neighbouring parameters (crossover ordering). The core installs one implementation
// at start; tests install a recording one. With none installed, refreshes are dropped and lookups
// find nothing.

#include "core/ParamValue.h"

#include <cstdint>
#include <vector>

class IProcObjHost
{
public:
    virtual ~IProcObjHost() = default;

    // One moved value (reference, kind and current value).
    virtual void vUpdatePanelsForParameter(const CParamValue& cValue) = 0;
    // Several values moved by one edit; panels merge their redraws.
    virtual void vUpdatePanelsForParameters(const std::vector<CParamValue>& vecValues) = 0;
    // Input channel count of a device; false when the core has no such device.
    virtual bool bGetDeviceNumInputs(int32_t lDeviceId, uint32_t& ulNumInputs) = 0;
    // The core's parameter query; kind 0 when nothing answers.
    virtual CParamValue cGetParameter(const ParamRef& cRef) = 0;
};

// Installs the implementation (not owned); null removes it. Returns the previous one.
IProcObjHost* pcSetProcObjHost(IProcObjHost* pcHost);
IProcObjHost* pcGetProcObjHost();
