// The RZ6's lock-order contract (engine/devices/families/LockOrderContract.h): the main thread's
// operations that change a device's settings under its comms mutex and reach the core (presets
// stored, deleted and recalled, the current settings reset, a snapshot applied, a system file's
// device record read).

#include "engine/devices/families/LockOrderContract.h"

#include "core/DeviceSettingsBlob.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz6/RZ6DeviceSync.h"
#include "foundation/XPArchive.h"
#include "support/HeadlessPlatformServices.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using family_contract::SLockOrderCase;

namespace
{

// Supplies the typed lock-order suite with its cases through vecLockOrderCases.
class CRZ6LockOrderContract : public ::testing::Test
{
protected:
    CRZ6LockOrderContract() : m_pcCore(std::make_unique<CCore>()) {}
    // The core, and with it the devices handed to it, goes before the platform.
    ~CRZ6LockOrderContract() override { m_pcCore.reset(); }

    CRZ6Device& dev(const std::string& strName)
    {
        // The core takes over the raw pointer; nothing here deletes it. Ids run from 601, so no
        // two devices of a test share one.
        auto* p = new CRZ6Device(m_pcCore.get(), 301, ++m_lNextId, CXPString(strName));
        m_pcCore->vAddDevice(p, 0, false);
        return *p;
    }
    std::vector<SLockOrderCase> vecLockOrderCases()
    {
        CRZ6Device& cSource = dev("Source");
        // The delay of 1500 and the used flag of index 9 are the marks by which the last two cases
        // recognise the source's data.
        cSource.m_cCurrentProcObjs.m_cDelay[5].m_ulDelay = 1500;
        cSource.m_abPresetUsed[9] = 1;
        // The cases run after this function has returned. Shared pointers, captured by value, keep
        // the snapshot and the record bytes alive until then.
        auto pcBlob = std::shared_ptr<CDeviceSettingsBlob>(cSource.pcGetSettingsBlob());
        CXPArchive ar;
        cSource.cGetSync().vSerialize(ar);
        int32_t lLength = 0;
        std::shared_ptr<uint8_t[]> pchRecord(ar.pchCopyStreamData(lLength));

        // Each operation comes with a check that it took effect, so a case cannot pass by doing
        // nothing.
        const struct SRZ6Operation
        {
            const char* pchName;
            std::function<void(CRZ6Device&)> fnRun;
            std::function<bool(const CRZ6Device&)> fnDone;
        } cases[] = {
            {"preset stored",
             [](CRZ6Device& d)
             {
                 d.m_ulSelectedPreset = 4;
                 d.vStoreSelectedPreset();
             },
             [](const CRZ6Device& d) { return d.m_abPresetUsed[4] == 1; }},
            {"preset deleted",
             [](CRZ6Device& d)
             {
                 // Marked as used first; otherwise the cleared flag would prove nothing.
                 d.m_abPresetUsed[3] = 1;
                 d.m_ulSelectedPreset = 3;
                 d.vDeleteSelectedPreset();
             },
             [](const CRZ6Device& d) { return d.m_abPresetUsed[3] == 0; }},
            {"recall that mutes the outputs",
             [](CRZ6Device& d)
             {
                 d.m_abPresetUsed[2] = 1;
                 d.vRecallPreset(2);
             },
             [](const CRZ6Device& d) { return (d.m_cCurrentProcObjs.m_cChannelGain[4].m_ucFlags & 1) != 0; }},
            {"current settings reset",
             [](CRZ6Device& d)
             {
                 // Moved off the default of 0, so the reset has something to undo.
                 d.m_cCurrentProcObjs.m_cDelay[1].m_ulDelay = 50;
                 d.vResetCurrentSettings();
             },
             [](const CRZ6Device& d) { return d.m_cCurrentProcObjs.m_cDelay[1].m_ulDelay == 0; }},
            {"snapshot applied", [pcBlob](CRZ6Device& d) { d.vApplySettingsBlob(pcBlob.get()); },
             [](const CRZ6Device& d) { return d.m_cCurrentProcObjs.m_cDelay[5].m_ulDelay == 1500; }},
            {"device record read",
             [pchRecord, lLength](CRZ6Device& d)
             {
                 // An archive built on a buffer makes vSerialize read instead of write. A new one
                 // for each run starts at the first byte.
                 CXPArchive cLoad(pchRecord.get(), lLength);
                 d.cGetSync().vSerialize(cLoad);
             },
             [](const CRZ6Device& d) { return d.m_abPresetUsed[9] == 1; }},
        };
        std::vector<SLockOrderCase> v;
        // The operation is copied into the lambda because the table is local to this function; the
        // fixture is held by pointer and has to outlive the cases.
        for (const SRZ6Operation& op : cases)
            v.push_back({op.pchName, [this, op](const std::function<void(CDevice&)>& fnLockAsALinkHandler)
                         {
                             CRZ6Device& d = dev(op.pchName);
                             // The suite's callback gets the device before the operation runs on
                             // it.
                             fnLockAsALinkHandler(d);
                             op.fnRun(d);
                             return op.fnDone(d);
                         }});
        return v;
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    int32_t m_lNextId = 600;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ6, FamilyLockOrder, CRZ6LockOrderContract);
