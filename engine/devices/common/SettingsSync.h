#pragma once
// Settings sync of a device that goes online, in one of two directions: fetch (the device's
// settings are read section by section into the device object) or send (the object's settings,
// normally from a system file, are written to the device). Both count the replies they expect, so
// that the progress of a transfer can be shown:
//   - fetch: the device's load total and counter (m_ulLoadExpected, m_ulLoadReceived) with the
//     bulk-transfer flag, which orders the queue while a load runs; the base's load-progress step
//     (CDevice::vIncrementLoadProgress) ends the load at the total;
//   - send: the device's section total and counter (m_ulNetSectionsExpected, m_ulNetSectionsReceived);
//     each reply moves the family's transfer sheet and renews or closes the core's
//     network-receiving window (CDSPDevice::vCheckNetworkReceivingDone).
// Settings with lock flags are never sent to a firmware that cannot hold them: the user is told and
// the device's own settings are fetched instead.
//
// The family gives the messages of each direction and the tests on its images as hooks. Threads:
// vSync on whichever thread takes the device online (the comms thread for a device found online);
// the counting steps on the comms thread, in the family's reply handler.

#include <cstdint>
#include <functional>

class CDSPDevice;

class CSettingsSync
{
public:
    struct Hooks
    {
        // Queues the requests of a fetch.
        std::function<void()> fnQueueFetch;
        // Some image to be sent holds lock flags.
        std::function<bool()> fnHoldsLockedSettings;
        // The device's firmware takes settings with lock flags.
        std::function<bool()> fnFirmwareTakesLocks;
        // The replies that a send will bring (its total).
        std::function<uint32_t()> fnCountSendReplies;
        // Queues the messages of a send.
        std::function<void()> fnQueueSend;
        // Optional: after each counted reply of a load, with its percentage (0-100).
        std::function<void(uint32_t ulPercent)> fnLoadProgress;
    };

    // pszFamily opens the lines printed on standard output ("K37 settings with locks not sent: ...").
    CSettingsSync(CDSPDevice& cDevice, const char* pszFamily, Hooks cHooks);

    // 0 fetches; any other mode sends, unless the firmware refuses the locks it holds (then fetches).
    void vSync(uint32_t ulMode);

    // A load of ulExpected replies starts: bulk transfer on, counter 0.
    void vBeginLoad(uint32_t ulExpected);
    // One reply of the load arrived (every answer counts, so that a load always ends).
    void vCountLoadReply();

    // A send of ulExpected replies starts: counter 0.
    void vBeginSend(uint32_t ulExpected);
    // One reply to a message of the send arrived. When the family's transfer sheet is open it shows
    // the percentage (fnBeforeSheet runs first with it); then the core's network-receiving window is
    // closed when the send is complete, or kept open a little longer. A reply the link matched to
    // none of its requests (a late second answer to a message sent again) and one beyond the total
    // are taken silently: they move nothing, and the count never passes the total.
    // True when the device's progress sheet was shown at the count.
    bool bCountSendReply(const std::function<void(uint32_t ulPercent)>& fnBeforeSheet = {});
    void vCountSendReply(const std::function<void(uint32_t ulPercent)>& fnBeforeSheet = {})
    {
        bCountSendReply(fnBeforeSheet);
    }

    // Percentages of the counters so far: load 0 without a total, send 100 without one.
    uint32_t ulGetLoadPercent() const;
    uint32_t ulGetSendPercent() const;

private:
    CDSPDevice& m_cDevice;
    const char* m_pszFamily;
    Hooks m_cHooks;
};
