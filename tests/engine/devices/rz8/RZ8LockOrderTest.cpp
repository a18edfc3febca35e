// The lock order of the main thread's RZ8 copy, paste and replace operations, which change a
// device's model and go through the core's command interface: the core's lock before a device's
// comms mutex, as every link handler takes them. Each operation runs after a stand-in for a link
// handler has taken both locks in that order, so that ThreadSanitizer (the tsan phase) reports an
// inversion of any of them deterministically; in the other builds the table checks each one's work.

#include "RZ8ReplyTestSupport.h"

#include <functional>
#include <mutex>
#include <thread>

using namespace rz8reply;

namespace
{

class RZ8LockOrder : public RZ8ReplyFixture
{
protected:
    // What a link handler does on a comms thread: the core's lock, then the device's.
    void vLockAsALinkHandler(CDevice& d)
    {
        std::thread cComms(
            [&]
            {
                std::lock_guard<std::recursive_mutex> lockCore(m_pcCore->m_cMutex);
                std::lock_guard<std::recursive_mutex> lockDevice(d.m_cCommsMutex);
            });
        cComms.join();
    }
};

} // namespace

TEST_F(RZ8LockOrder, CopyPasteAndReplaceTakeTheCoreLockBeforeTheDevices)
{
    const struct
    {
        const char* pchName;
        std::function<void(CRZ8ReplyDevice& cFrom, CRZ8ReplyDevice& cTo)> fnRun;
    } cases[] = {
        {"input channel pasted and placed",
         [](CRZ8ReplyDevice& cFrom, CRZ8ReplyDevice& cTo)
         {
             cFrom.m_cCurrentSettings.m_acInputs[1].m_cInputInfo.m_lFlags = CInputInfo::FLAG_SHOWN;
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
    uint8_t ucLast = 0;
    for (const auto& c : cases)
    {
        // Two devices of their own for each case (the core owns them), told apart by their MACs.
        const uint8_t aucFrom[6] = {0x00, 0x1D, 0xC1, 0x70, 0x10, ++ucLast};
        const uint8_t aucTo[6] = {0x00, 0x1D, 0xC1, 0x70, 0x10, ++ucLast};
        CRZ8ReplyDevice* pcFrom = pcAddDevice(600, aucFrom);
        CRZ8ReplyDevice* pcTo = pcAddDevice(600, aucTo);
        pcFrom->m_cCurrentSettings.m_acInputs[1].m_cGain.m_lGain = -250;
        vLockAsALinkHandler(*pcFrom);
        vLockAsALinkHandler(*pcTo);
        c.fnRun(*pcFrom, *pcTo);
        EXPECT_EQ(pcTo->m_cCurrentSettings.m_acInputs[1].m_cGain.m_lGain, -250) << c.pchName;
    }
}
