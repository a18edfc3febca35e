#pragma once
// A processor of the system for the wall-remote editors' trees: two inputs and two outputs, and the
// targets the trees offer, all of object 0 and without a MAC: gains and mutes 0-3 (0-1 the input
// channels, 2-3 the output channels) and one source of each input channel.

#include "model/RemoteParamTarget.h"
#include "support/TestFamilyDevice.h"

#include <vector>

class CTreeOfferingDevice : public CTestFamilyDevice
{
public:
    CTreeOfferingDevice(CCore* pCore, int32_t lId)
        : CTestFamilyDevice(pCore, 215, lId, CXPString("Offering"), DEVICE_FAMILY_K37)
    {
    }
    uint32_t ulGetNumInputs() override { return 2; }
    uint32_t ulGetNumInputSlots() override { return 2; }
    uint32_t ulGetNumOutputs() override { return 2; }
    uint32_t ulGetNumModuleChannels() override { return 0; }
    uint32_t ulGetNumNetworkInputs() override { return 0; }
    void vGetGainTargets(std::vector<CRemoteParamTarget>& vec, int32_t lKind) override
    {
        if (lKind == 0)
            for (int32_t i = 0; i < 4; ++i)
                vec.push_back(cOffered(0, i));
    }
    void vGetMuteTargets(std::vector<CRemoteParamTarget>& vec) override
    {
        for (int32_t i = 0; i < 4; ++i)
            vec.push_back(cOffered(0, i));
    }
    void vGetSourceTargets(std::vector<CRemoteParamTarget>& vec) override
    {
        for (int32_t i = 0; i < 2; ++i)
            vec.push_back(cOffered(i, 0));
    }
    // This device's target of the object and method words.
    CRemoteParamTarget cOffered(int32_t lObject, int32_t lMethod) const
    {
        CRemoteParamTarget t;
        t.m_alWords[1] = lObject;
        t.m_alWords[2] = lMethod;
        t.m_alWords[5] = static_cast<int32_t>(m_ulDeviceId);
        return t;
    }
};
