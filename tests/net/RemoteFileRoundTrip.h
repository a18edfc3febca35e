#pragma once
// A wall-remote file through an emulated unit that keeps one, end to end inside a private network
// namespace: the program stores a file of several blocks into the unit, the unit keeps it byte for
// byte as the program serialised it, and the program, having forgotten it, reads it back whole from
// the unit's information record and blocks. For every family whose device moves its file through
// the family base's CRemoteFileTransfer (the rig: the family's network rig; the device: its class).

#include "EmulatedRemoteFile.h"
#include "core/RemoteFileLoadSaveInfo.h"
#include "devices/common/RemoteFileTransfer.h"
#include "devices/common/SectionTransfer.h"
#include "model/RemoteFile.h"
#include "model/RemoteFileBasicPage.h"
#include "support/FamilyNetRig.h"
#include "support/LoopbackRig.h"
#include "support/NetNamespace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace remotefiletrip
{

// The file as the program serialises it for a store.
inline std::vector<uint8_t> vecTransferBytes(CRemoteFile& f)
{
    std::vector<uint8_t> v;
    for (uint32_t b = 0; b < f.ulGetTransferBlockCount(); ++b)
    {
        int32_t lLength = 0;
        std::unique_ptr<uint8_t[]> p(f.pchGetTransferBlock(int32_t(b), lLength));
        if (p)
            v.insert(v.end(), p.get(), p.get() + lLength);
    }
    return v;
}

// The file stored into the unit and read back: fnStore(d, file, progress) stores it (under the
// device's lock), fnUnitFile() is what the unit keeps (a CEmulatedRemoteFile), fnForgetAndAsk(d)
// makes the program forget the file and ask for the unit's information (under the lock).
template <class TDevice, class FStore, class FUnitFile, class FForgetAndAsk>
void vStoreAndReadBack(CFamilyNetRig& rig, TDevice& d, FStore fnStore, FUnitFile fnUnitFile,
                       FForgetAndAsk fnForgetAndAsk)
{
    using namespace std::chrono_literals;
    // A file of several blocks: users, a page.
    CRemoteFile cFile;
    cFile.m_cInfo.m_strName = "Foyer";
    for (int i = 0; i < 150; ++i)
        cFile.m_vecUsers.push_back(new CRemoteFileUser("User " + std::to_string(i), 100000 + i, i));
    cFile.m_vecPages.push_back(new CRemoteFileBasicPage("Main"));
    CRemoteFile cExpected;
    cExpected = cFile;
    cExpected.vPrepareForStore(d.m_ucMAC);
    const std::vector<uint8_t> bytes = vecTransferBytes(cExpected);
    ASSERT_GT(bytes.size(), 3u * 1024u);

    CRemoteFileLoadSaveInfo cProgress;
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        fnStore(d, cFile, cProgress);
    }
    const auto bStored = [&]
    {
        const CEmulatedRemoteFile u = fnUnitFile();
        return u.m_vecFile == bytes && !u.m_vecInfo.empty();
    };
    EXPECT_TRUE(bWaitUntil(bStored, 10s))
        << "the unit holds " << fnUnitFile().m_vecFile.size() << " of " << bytes.size() << " bytes";
    ASSERT_TRUE(rig.bWaitSettled(d, 10s));

    // The program forgets the file and asks for the unit's information: with no file waiting it
    // reads the unit's file back.
    {
        std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
        fnForgetAndAsk(d);
    }
    const bool bRead = bWaitUntil(
        [&]
        {
            std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
            return d.m_cRemoteFile.m_vecUsers.size() == 150;
        },
        10s);
    ASSERT_TRUE(bRead) << "the file was not read back";
    std::lock_guard<std::recursive_mutex> lock(d.m_cCommsMutex);
    CRemoteFile cRead;
    cRead = d.m_cRemoteFile;
    cRead.vPrepareForStore(d.m_ucMAC);
    EXPECT_EQ(vecTransferBytes(cRead), bytes);
    EXPECT_EQ(d.m_cRemoteFile.m_cInfo.m_strName, "Foyer");
}

// The same for a device that moves its file through the family base's CRemoteFileTransfer, once
// it is online and read.
template <class TDevice, class TRig> void vRoundTrip(TRig& rig)
{
    using namespace std::chrono_literals;
    ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
    ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
    TDevice* p = rig.template pcWaitForDevice<TDevice>(20s);
    ASSERT_NE(p, nullptr) << "no device came online";
    ASSERT_TRUE(rig.bWaitSettled(*p, 60s)) << "the settings read did not end";
    vStoreAndReadBack(
        rig, *p,
        [](TDevice& d, const CRemoteFile& f, CRemoteFileLoadSaveInfo& c)
        { d.cGetRemoteFileTransfer().vStore(f, c); },
        [&rig] { return rig.cUnitState().m_cRemoteFile; },
        [](TDevice& d)
        {
            d.m_cRemoteFile.vClear();
            d.vAddCommsMessage(
                CSectionTransfer::pcBuildRequest(CRemoteFileTransfer::GET_INFO, {0}, true, 150));
        });
}

} // namespace remotefiletrip
