// The lock order of the main thread's K37 operations that change a device's model and then go
// through the core's command interface (routing wizard, family files, copies, resets): the core's
// lock before a device's comms mutex, as every link handler takes them. A path that held the
// device's mutex and then asked for the core's lock could hang against a link handler. The table
// runs each operation after a stand-in for a link handler has taken both locks in the program's
// order, so that ThreadSanitizer (the tsan phase) reports a lock-order inversion of any of them
// deterministically, whether or not the two threads ever meet; in the other builds the table checks
// that each operation did its work.

#include "K37TestSupport.h"

#include "support/HeadlessPlatformServices.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

using namespace k37test;

namespace
{

class K37LockOrderTest : public K37CoreFixture
{
protected:
    CK37Device& dev(const char* pchName)
    {
        auto* p = new CK37Device(m_pcCore.get(), 201, ++m_lNextId, CXPString(pchName));
        m_pcCore->vAddDevice(p, 0, false);
        p->vBuildControlPanel();
        return *p;
    }
    // A device at 96 kHz whose outputs 1-3 are linked and whose output 1 runs filter types that a
    // 96 kHz copy must step down: the copies and file loads then change values through the core.
    CK37Device& devAt96k(const char* pchName)
    {
        CK37Device& d = dev(pchName);
        d.m_sCurrentMemoryInfo.ulSampleRate = 96000;
        for (uint32_t c = K37_NUM_INPUTS; c < K37_NUM_INPUTS + 3; ++c)
            d.m_sCurrentMemoryInfo.ucLinks[c] = 0x07;
        d.m_cCurrentSettings.m_cOutputHighPass[0].m_ulType = 110;
        d.m_cCurrentSettings.m_cOutputLowPass[0].m_ulType = 210;
        d.m_cCurrentSettings.m_cChannelGain[K37_NUM_INPUTS].m_lGain = -450;
        return d;
    }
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
    std::wstring strPath(const std::string& strName) const
    {
        return wstrFromUTF8((m_cPlatform.cGetRoot() / strName).string());
    }
};

} // namespace

TEST_F(K37LockOrderTest, MainThreadOperationsTakeTheCoreLockBeforeTheDevices)
{
    CK37Device& cSource = devAt96k("Source");
    cSource.vSaveOutputChannelFile(K37_NUM_INPUTS, strPath("out.k37opc"));
    cSource.vSavePresetFile(strPath("current.k37pre"));
    cSource.m_ucPresetUsed[1] = 1;
    cSource.vSaveLibraryFile(strPath("presets.k37lib"));

    XoverInfo cXover{};
    for (uint32_t k = 0; k < 5; ++k)
    {
        cXover.ulFreqs[k] = 10000 * (k + 1);
        cXover.ulXoverTypes[k] = 104;
    }
    const uint8_t aucLinks[12] = {0x01, 0x02, 0x04, 0x08, 0x03, 0x03, 0x0C, 0x0C, 0x10, 0x20, 0x40, 0x80};

    const struct
    {
        const char* pchName;
        std::function<void(CK37Device&)> fnRun;
        // Something the operation must have done (checked in every build).
        std::function<bool(const CK37Device&)> fnDone;
    } cases[] = {
        {"routing wizard with reset and crossover",
         [&](CK37Device& d) { d.vApplyRoutingWizard(4, aucLinks, cXover, true, true); },
         [](const CK37Device& d) { return d.m_sCurrentMemoryInfo.ucRoutingMode == 4; }},
        {"channel names of the routing mode",
         [](CK37Device& d)
         {
             d.m_sCurrentMemoryInfo.ucRoutingMode = 3;
             d.vRenameChannelsForRouting();
         },
         [](const CK37Device& d)
         {
             return std::string(reinterpret_cast<const char*>(d.m_sCurrentMemoryInfo.ucChannelNames[0])) ==
                    "In Left";
         }},
        {"output-channel file into linked outputs",
         [&](CK37Device& d) { d.vLoadOutputChannelFile(K37_NUM_INPUTS, strPath("out.k37opc")); },
         [](const CK37Device& d)
         {
             return d.m_cCurrentSettings.m_cChannelGain[K37_NUM_INPUTS + 2].m_lGain == -450 &&
                    d.m_cCurrentSettings.m_cOutputHighPass[2].m_ulType == 108;
         }},
        {"preset file", [&](CK37Device& d) { d.vLoadPresetFile(strPath("current.k37pre")); },
         [](const CK37Device& d)
         { return d.m_cCurrentSettings.m_cChannelGain[K37_NUM_INPUTS].m_lGain == -450; }},
        {"library file", [&](CK37Device& d) { (void)d.bLoadLibraryFile(strPath("presets.k37lib")); },
         [](const CK37Device& d) { return d.m_ucPresetUsed[1] == 1; }},
        {"whole device copied at 96 kHz", [&](CK37Device& d) { d.vCopySettingsFromDevice(&cSource, 0); },
         [](const CK37Device& d) { return d.m_cCurrentSettings.m_cOutputHighPass[0].m_ulType == 108; }},
        {"one channel copied at 96 kHz",
         [&](CK37Device& d) { d.vCopyChannelFromDevice(&cSource, K37_NUM_INPUTS, K37_NUM_INPUTS + 3, 0); },
         [](const CK37Device& d) { return d.m_cCurrentSettings.m_cOutputLowPass[3].m_ulType == 208; }},
        {"device copied and pasted through the menu",
         [&](CK37Device& d)
         {
             cSource.vHandleDeviceMenuCommand(5, K37_NUM_INPUTS);
             d.vHandleDeviceMenuCommand(8, K37_NUM_INPUTS);
         },
         [](const CK37Device& d)
         { return d.m_cCurrentSettings.m_cChannelGain[K37_NUM_INPUTS].m_lGain == -450; }},
        {"current settings reset", [](CK37Device& d) { d.vResetCurrentSettings(); },
         [](const CK37Device& d) { return d.m_cCurrentSettings.m_cOutputHighPass[0].m_ulType != 110; }},
    };
    for (const auto& c : cases)
    {
        CK37Device& d = devAt96k(c.pchName);
        d.m_cCurrentSettings.m_cChannelGain[K37_NUM_INPUTS].m_lGain = 0;
        d.m_cCurrentSettings.m_cOutputHighPass[2].m_ulType = 110;
        d.m_cCurrentSettings.m_cOutputLowPass[3].m_ulType = 210;
        vLockAsALinkHandler(d);
        vLockAsALinkHandler(cSource);
        c.fnRun(d);
        EXPECT_TRUE(c.fnDone(d)) << c.pchName;
    }
}
