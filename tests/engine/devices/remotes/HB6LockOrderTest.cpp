// The touch remote's lock-order contract (engine/devices/families/LockOrderContract.h): the main
// thread's operations that change the remote's model and queue for it (the lock, which clears the
// core's undo history, and an upload started, whose replies the link handler takes).

#include "HB6TestSupport.h"
#include "engine/devices/families/LockOrderContract.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

using family_contract::SLockOrderCase;
using namespace hb6test;

namespace
{

// Gives the shared lock-order suite this remote's cases. A case adds a fresh device to the core,
// hands it to the suite's callback, then runs one operation on it and returns whether that took
// effect. The list holds closures that reach the core and the id counter through the fixture, so
// SetUp must have built the core before a case runs.
class CHB6LockOrderContract : public ::testing::Test
{
protected:
    void SetUp() override { m_pcCore = std::make_unique<CCore>(); }
    void TearDown() override { m_pcCore.reset(); }
    CHB6Device& dev(const char* pchName)
    {
        // The id is raised before use: the first device gets 701, and cases run in one fixture do
        // not share an id.
        auto* p = new CHB6Device(m_pcCore.get(), 405, ++m_lNextId, CXPString(pchName));
        m_pcCore->vAddDevice(p, 0, false);
        return *p;
    }
    std::vector<SLockOrderCase> vecLockOrderCases()
    {
        // A logo of two blocks: the header chunk, data and the end chunk.
        std::vector<uint8_t> v = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0,  0, 0,
                                  13,   'I',  'H',  'D',  'R',  0,    0,    0,    10, 0, 0,
                                  0,    10,   8,    2,    0,    0,    0,    0,    0,  0, 0};
        // The 33 bytes above grow with filler to 1500, and the 12 of the end chunk bring the file
        // to 1512.
        v.resize(1500, 0x5A);
        for (uint8_t b : {0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82})
            v.push_back(b);
        const std::wstring strLogo = (m_cPlatform.cGetRoot() / "logo.png").wstring();
        {
            // The inner scope closes the stream, so the data is flushed before an upload can open
            // the file.
            std::ofstream f(std::filesystem::path(strLogo), std::ios::binary);
            f.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size()));
        }
        const struct SHB6Operation
        {
            const char* pchName;
            std::function<void(CHB6Device&)> fnRun;
            std::function<bool(CHB6Device&)> fnDone;
        } cases[] = {
            {"locked", [](CHB6Device& d) { d.vLockDevice(0x1234); },
             [](CHB6Device& d) { return d.bIsLocked(); }},
            {"logo upload started", [strLogo](CHB6Device& d) { d.bStartUpload(CHB6Uploads::eLogo, strLogo); },
             [](CHB6Device& d)
             {
                 // The upload state is read under the comms mutex; done means running here, not
                 // finished.
                 std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
                 return d.cUploads().bIsRunning(CHB6Uploads::eLogo);
             }},
        };
        std::vector<SLockOrderCase> vec;
        // Each closure copies its operation, because the table is a local that is gone once the
        // list is returned.
        for (const SHB6Operation& op : cases)
            vec.push_back({op.pchName, [this, op](const std::function<void(CDevice&)>& fnLockAsALinkHandler)
                           {
                               CHB6Device& d = dev(op.pchName);
                               fnLockAsALinkHandler(d);
                               op.fnRun(d);
                               return op.fnDone(d);
                           }});
        return vec;
    }

    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    int32_t m_lNextId = 700;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(HB6, FamilyLockOrder, CHB6LockOrderContract);
