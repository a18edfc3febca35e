#pragma once
// For the tests of the wall-remote editors' trees: a processor of the system that offers the trees
// their targets, and any of the three trees (gain, mute, GF channel) through the few operations the
// tests use.

#include "model/RemoteParamTarget.h"
#include "support/TestFamilyDevice.h"
#include "ui/toolkit/ScrollableListControl.h"

#include <functional>
#include <vector>

// Two inputs and two outputs, and the targets the trees offer, all without a MAC: gains and mutes of
// object 0, 0-3 (0-1 the input channels, 2-3 the output channels), and one source of each input
// channel.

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

// One of the editors' trees: its items, their shown flags and depths, where a target is.
struct STreeView
{
    std::function<int32_t()> fnCount;
    std::function<bool(int32_t)> fnShown;
    std::function<void(int32_t, bool)> fnShow;
    std::function<int32_t(const CRemoteParamTarget&)> fnFind;
    std::function<int32_t(int32_t)> fnDepth;
    CScrollableListControl* pcList = nullptr;

    // The shown line of item n.
    int32_t nLineOf(int32_t n) const
    {
        int32_t nLine = 0;
        for (int32_t k = 0; k < n; ++k)
            nLine += fnShown(k) ? 1 : 0;
        return nLine;
    }
};

// The view of a tree that finds a target's item with pfnFind.
template <class TTree>
STreeView cTreeView(TTree& c, int32_t (TTree::*pfnFind)(const CRemoteParamTarget&) const)
{
    TTree* pc = &c;
    return {[pc] { return pc->nGetItemCount(); },
            [pc](int32_t n) { return pc->bIsItemVisible(n); },
            [pc](int32_t n, bool b) { pc->vSetItemVisible(n, b); },
            [pc, pfnFind](const CRemoteParamTarget& t) { return (pc->*pfnFind)(t); },
            [pc](int32_t n) { return pc->pcGetItem(n)->m_nDepth; },
            pc};
}
