// The J9's lock-order contract (engine/devices/families/LockOrderContract.h): the main thread's
// operations that change a device's model and then go through the core's command interface (file
// loads, a recall that mutes the outputs, the linking of channels).

#include "J9TestSupport.h"
#include "engine/devices/families/LockOrderContract.h"

#include <functional>
#include <string>

using family_contract::SLockOrderCase;
using namespace j9test;

namespace
{

// Supplies the J9's cases for the shared contract. Each case pairs an operation with a check of
// the model afterwards, so an operation that silently did nothing reports false.
class CJ9LockOrderContract : public J9CoreFixture
{
protected:
    CJ9Device& dev(const char* pchName)
    {
        // The pre-increment gives each device its own id, starting at 601.
        auto* p = new CJ9Device(m_pcCore.get(), 226, ++m_lNextId, CXPString(pchName));
        m_pcCore->vAddDevice(p, 0, false);
        return *p;
    }
    std::wstring strPath(const char* pchName) const { return (m_cPlatform.cGetRoot() / pchName).wstring(); }
    std::vector<SLockOrderCase> vecLockOrderCases()
    {
        // Both files must exist before a case runs, since the load cases only read them.
        CJ9Device& cSource = dev("Source");
        cSource.m_cCurrentSettings.m_cChannelGain[3].m_lGain = -450;
        cSource.bSavePresetFile(strPath("current.m62pre"));
        // A library without a used preset is refused on load, so slot 1 is marked before saving;
        // the library case then looks for that same slot.
        cSource.m_ucPresetUsed[1] = 1;
        cSource.bSaveLibraryFile(strPath("presets.J9lib"));
        const struct SJ9Operation
        {
            const char* pchName;
            std::function<void(CJ9Device&)> fnRun;
            std::function<bool(const CJ9Device&)> fnDone;
        } cases[] = {
            {"preset file loaded", [this](CJ9Device& d) { d.bLoadPresetFile(strPath("current.m62pre")); },
             [](const CJ9Device& d) { return d.m_cCurrentSettings.m_cChannelGain[3].m_lGain == -450; }},
            {"library loaded", [this](CJ9Device& d) { d.bLoadLibraryFile(strPath("presets.J9lib")); },
             [](const CJ9Device& d) { return d.bIsPresetUsed(1); }},
            {"recall that mutes the outputs",
             [](CJ9Device& d)
             {
                 d.m_ucPresetUsed[2] = 1;
                 // Flag 0x1 recalls everything and then mutes the outputs; channel 2, the first
                 // output after two inputs, shows the mute.
                 d.m_sPresetMemoryInfo[2].vSetRecallFlags(0x1);
                 d.m_nSelectedPreset = 2;
                 d.vRecallSelectedPreset();
             },
             [](const CJ9Device& d) { return (d.m_cCurrentSettings.m_cChannelGain[2].m_ucFlags & 1) != 0; }},
            {"outputs linked",
             [](CJ9Device& d)
             {
                 d.m_cCurrentSettings.m_cLimiter[0].m_lThreshold = 300;
                 // Entries 4 to 7 are the outputs. Mask 3 (bits 0 and 1) in entries 4 and 5 groups
                 // the first two, so limiter 1 takes the 300 of limiter 0, the lowest member.
                 const uint8_t aucMasks[8] = {1, 2, 4, 8, 3, 3, 4, 8};
                 d.vSetLinking(aucMasks);
             },
             [](const CJ9Device& d) { return d.m_cCurrentSettings.m_cLimiter[1].m_lThreshold == 300; }},
        };
        std::vector<SLockOrderCase> v;
        // The operation is captured by value because the array is gone once this function returns.
        for (const SJ9Operation& op : cases)
            v.push_back({op.pchName, [this, op](const std::function<void(CDevice&)>& fnLockAsALinkHandler)
                         {
                             // A fresh device per case keeps one operation's changes from
                             // satisfying another's check.
                             CJ9Device& d = dev(op.pchName);
                             fnLockAsALinkHandler(d);
                             op.fnRun(d);
                             return op.fnDone(d);
                         }});
        return v;
    }
    int32_t m_lNextId = 600;
};

} // namespace

// Runs the shared typed suite with this fixture as its type.
INSTANTIATE_TYPED_TEST_SUITE_P(J9, FamilyLockOrder, CJ9LockOrderContract);
