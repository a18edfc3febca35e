// The K37's lock-order contract (engine/devices/families/LockOrderContract.h): the main thread's
// operations that change a device's model and then go through the core's command interface (routing
// wizard, family files, copies, resets).

#include "K37TestSupport.h"

#include "engine/devices/families/LockOrderContract.h"
#include "support/HeadlessPlatformServices.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

using namespace k37test;
using family_contract::SLockOrderCase;

namespace
{

// Supplies the shared contract with one case per operation. A case builds a fresh target device,
// sets the values its check looks at to something else, passes target and source to the contract's
// locking callback, runs the operation and reports whether its effect arrived. The source device
// and the files it saved are prepared once, before the list is built, and serve all the cases.
class CK37LockOrderContract : public K37CoreFixture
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
        // Link masks of outputs count from output 1, so 0x07 (bits 0, 1 and 2) on each of the
        // three channels joins outputs 1 to 3.
        for (uint32_t c = K37_NUM_INPUTS; c < K37_NUM_INPUTS + 3; ++c)
            d.m_sCurrentMemoryInfo.ucLinks[c] = 0x07;
        // At 96 kHz a copy turns type 110 into 108 and type 210 into 208, which is what the checks
        // below look for.
        d.m_cCurrentSettings.m_cOutputHighPass[0].m_ulType = 110;
        d.m_cCurrentSettings.m_cOutputLowPass[0].m_ulType = 210;
        d.m_cCurrentSettings.m_cChannelGain[K37_NUM_INPUTS].m_lGain = -450;
        return d;
    }
    std::wstring strPath(const std::string& strName) const
    {
        return wstrFromUTF8((m_cPlatform.cGetRoot() / strName).string());
    }

    std::vector<SLockOrderCase> vecLockOrderCases()
    {
        // Must come first: the files are saved from this device, and the copy operations read
        // m_pcSource when they run.
        m_pcSource = &devAt96k("Source");
        CK37Device& cSource = *m_pcSource;
        cSource.vSaveOutputChannelFile(K37_NUM_INPUTS, strPath("out.k37opc"));
        cSource.vSavePresetFile(strPath("current.k37pre"));
        // Marked as used before the library is saved. The target never sets this flag itself, so
        // finding it there shows that the library was loaded.
        cSource.m_ucPresetUsed[1] = 1;
        cSource.vSaveLibraryFile(strPath("presets.k37lib"));

        for (uint32_t k = 0; k < 5; ++k)
        {
            m_cXover.ulFreqs[k] = 10000 * (k + 1);
            m_cXover.ulXoverTypes[k] = 104;
        }

        // The table is local, but the cases run after this method has returned. The operations
        // therefore capture only the fixture, and each case below takes its own copy of the row.
        const struct SOperation
        {
            const char* pchName;
            std::function<void(CK37Device&)> fnRun;
            // Something the operation must have done (checked in every build).
            std::function<bool(const CK37Device&)> fnDone;
        } cases[] = {
            {"routing wizard with reset and crossover",
             [this](CK37Device& d) { d.vApplyRoutingWizard(4, m_aucLinks, m_cXover, true, true); },
             [](const CK37Device& d) { return d.m_sCurrentMemoryInfo.ucRoutingMode == 4; }},
            {"channel names of the routing mode",
             [](CK37Device& d)
             {
                 d.m_sCurrentMemoryInfo.ucRoutingMode = 3;
                 d.vRenameChannelsForRouting();
             },
             [](const CK37Device& d)
             {
                 // The name is stored as unsigned bytes; the cast lets it be read as text up to
                 // its first zero.
                 return std::string(reinterpret_cast<const char*>(
                            d.m_sCurrentMemoryInfo.ucChannelNames[0])) == "In Left";
             }},
            {"output-channel file into linked outputs",
             [this](CK37Device& d) { d.vLoadOutputChannelFile(K37_NUM_INPUTS, strPath("out.k37opc")); },
             [](const CK37Device& d)
             {
                 // Looks at output 3 although the file is loaded into output 1, so the values must
                 // have travelled over the link, with the filter type stepped down on the way.
                 return d.m_cCurrentSettings.m_cChannelGain[K37_NUM_INPUTS + 2].m_lGain == -450 &&
                        d.m_cCurrentSettings.m_cOutputHighPass[2].m_ulType == 108;
             }},
            {"preset file", [this](CK37Device& d) { d.vLoadPresetFile(strPath("current.k37pre")); },
             [](const CK37Device& d)
             { return d.m_cCurrentSettings.m_cChannelGain[K37_NUM_INPUTS].m_lGain == -450; }},
            {"library file", [this](CK37Device& d) { (void)d.bLoadLibraryFile(strPath("presets.k37lib")); },
             [](const CK37Device& d) { return d.m_ucPresetUsed[1] == 1; }},
            {"whole device copied at 96 kHz",
             [this](CK37Device& d) { d.vCopySettingsFromDevice(m_pcSource, 0); },
             [](const CK37Device& d) { return d.m_cCurrentSettings.m_cOutputHighPass[0].m_ulType == 108; }},
            {"one channel copied at 96 kHz",
             [this](CK37Device& d)
             { d.vCopyChannelFromDevice(m_pcSource, K37_NUM_INPUTS, K37_NUM_INPUTS + 3, 0); },
             [](const CK37Device& d) { return d.m_cCurrentSettings.m_cOutputLowPass[3].m_ulType == 208; }},
            {"device copied and pasted through the menu",
             [this](CK37Device& d)
             {
                 // The source has to be copied before the target can paste, so command 5 on the
                 // source goes before command 8 on the target.
                 m_pcSource->vHandleDeviceMenuCommand(5, K37_NUM_INPUTS);
                 d.vHandleDeviceMenuCommand(8, K37_NUM_INPUTS);
             },
             [](const CK37Device& d)
             { return d.m_cCurrentSettings.m_cChannelGain[K37_NUM_INPUTS].m_lGain == -450; }},
            {"current settings reset", [](CK37Device& d) { d.vResetCurrentSettings(); },
             [](const CK37Device& d) { return d.m_cCurrentSettings.m_cOutputHighPass[0].m_ulType != 110; }},
        };
        std::vector<SLockOrderCase> v;
        for (const SOperation& op : cases)
            v.push_back({op.pchName, [this, op](const std::function<void(CDevice&)>& fnLockAsALinkHandler)
                         {
                             CK37Device& d = devAt96k(op.pchName);
                             // devAt96k has already set this gain to -450, the value several
                             // checks expect. Zeroing it means the operation itself must bring it
                             // back.
                             d.m_cCurrentSettings.m_cChannelGain[K37_NUM_INPUTS].m_lGain = 0;
                             // Output 3's high-pass and output 4's low-pass start from the types
                             // that need stepping down, so a later 108 or 208 can only come from
                             // the operation.
                             d.m_cCurrentSettings.m_cOutputHighPass[2].m_ulType = 110;
                             d.m_cCurrentSettings.m_cOutputLowPass[3].m_ulType = 210;
                             fnLockAsALinkHandler(d);
                             // The source is prepared as well, since the copy operations involve
                             // both devices.
                             fnLockAsALinkHandler(*m_pcSource);
                             op.fnRun(d);
                             return op.fnDone(d);
                         }});
        return v;
    }

    CK37Device* m_pcSource = nullptr;
    XoverInfo m_cXover{};
    // One link mask per channel: the four inputs stand alone, outputs 1 and 2 share 0x03, outputs
    // 3 and 4 share 0x0C, and outputs 5 to 8 stand alone.
    const uint8_t m_aucLinks[12] = {0x01, 0x02, 0x04, 0x08, 0x03, 0x03, 0x0C, 0x0C, 0x10, 0x20, 0x40, 0x80};
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(K37, FamilyLockOrder, CK37LockOrderContract);
