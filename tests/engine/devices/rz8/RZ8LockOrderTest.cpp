// The RZ8's lock-order contract (engine/devices/families/LockOrderContract.h): the main thread's copy,
// paste and replace operations, which change a device's model and go through the core's command
// interface.

#include "RZ8ReplyTestSupport.h"
#include "engine/devices/families/LockOrderContract.h"

#include <functional>
#include <vector>

using namespace rz8reply;
using family_contract::SLockOrderCase;

namespace
{

// Supplies a shared, typed test suite with three operations to run on a pair of devices. Each
// becomes a case that builds its own source and target, passes both to a callback from the suite,
// runs the operation, and reports whether the gain of input 1 reached the target. The cases share
// the fixture's core and the counter that numbers the MACs.
class CRZ8LockOrderContract : public RZ8ReplyFixture
{
protected:
    std::vector<SLockOrderCase> vecLockOrderCases()
    {
        const struct SOperation
        {
            const char* pchName;
            std::function<void(CRZ8ReplyDevice& cFrom, CRZ8ReplyDevice& cTo)> fnRun;
        } cases[] = {
            {"input channel pasted and placed",
             [](CRZ8ReplyDevice& cFrom, CRZ8ReplyDevice& cTo)
             {
                 cFrom.m_cCurrentChannels.m_acInputs[1].m_cInputInfo.m_lFlags = CInputInfo::FLAG_SHOWN;
                 cFrom.vHandleDeviceMenuCommand(3, 1);
                 cTo.vHandleDeviceMenuCommand(6, 1);
             }},
            {"device pasted",
             [](CRZ8ReplyDevice& cFrom, CRZ8ReplyDevice& cTo)
             {
                 cFrom.vHandleDeviceMenuCommand(5, 0);
                 cTo.vHandleDeviceMenuCommand(8, 0);
             }},
            {"device replaced",
             [](CRZ8ReplyDevice& cFrom, CRZ8ReplyDevice& cTo) { cFrom.vReplaceByDevice(cTo.m_ulDeviceId); }},
        };
        std::vector<SLockOrderCase> v;
        // The lambda copies op because the array of operations is gone by the time the suite calls
        // the case. It holds the fixture by pointer, so the cases must not outlive it.
        for (const SOperation& op : cases)
            v.push_back({op.pchName, [this, op](const std::function<void(CDevice&)>& fnLockAsALinkHandler)
                         {
                             // Two devices of their own for each case (the core owns them), told apart
                             // by their MACs.
                             const uint8_t aucFrom[6] = {0x00, 0x1D, 0xC1, 0x70, 0x10, ++m_ucLast};
                             const uint8_t aucTo[6] = {0x00, 0x1D, 0xC1, 0x70, 0x10, ++m_ucLast};
                             CRZ8ReplyDevice* pcFrom = pcAddDevice(600, aucFrom);
                             CRZ8ReplyDevice* pcTo = pcAddDevice(600, aucTo);
                             // Only the source gets this gain, so finding -250 in the target shows
                             // that the operation carried it over.
                             pcFrom->m_cCurrentChannels.m_acInputs[1].m_cGain.m_lGain = -250;
                             fnLockAsALinkHandler(*pcFrom);
                             fnLockAsALinkHandler(*pcTo);
                             op.fnRun(*pcFrom, *pcTo);
                             return pcTo->m_cCurrentChannels.m_acInputs[1].m_cGain.m_lGain == -250;
                         }});
        return v;
    }

    uint8_t m_ucLast = 0;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ8, FamilyLockOrder, CRZ8LockOrderContract);
