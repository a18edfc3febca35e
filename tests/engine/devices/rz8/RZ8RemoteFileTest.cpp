// The wall-remote file of an RZ8 unit: which models keep one, the store block by block (158, 159,
// 160, 176), the choice made on the unit's file information (161) and the read-back (162), from
// payloads written by hand from their layouts.

#include "RZ8ReplyTestSupport.h"
#include "support/RemoteFileTestBytes.h"

#include "core/RemoteFileLoadSaveInfo.h"
#include "foundation/ByteOrder.h"
#include "foundation/XPArchive.h"
#include "model/RemoteFileBasicPage.h"

#include <memory>
#include <string>

using namespace rz8reply;
using namespace devtest;

namespace
{

const uint8_t kRZ8RemoteMAC[6] = {0x00, 0x1D, 0xC1, 0x25, 0x00, 0x07};

class RZ8RemoteFileTest : public RZ8ReplyFixture
{
protected:
    CRZ8ReplyDevice* pcRemoteDevice(int32_t lModel = 611) { return pcAddDevice(lModel, kRZ8RemoteMAC); }
};

} // namespace

TEST_F(RZ8RemoteFileTest, ModelsThatKeepAFile)
{
    struct Row
    {
        int32_t lModel;
        uint32_t ulFirmware;
        bool bSupports;
    };
    for (const Row& r : {Row{600, 10100849, false}, Row{600, 10100850, true}, Row{600, 0, true},
                         Row{611, 1, true}, Row{611, 0, true}, Row{612, 20000000, false}, Row{601, 0, false},
                         Row{602, 0, false}, Row{319, 0, false}})
    {
        CRZ8ReplyDevice* d = pcAddDevice(r.lModel);
        d->m_cDeviceInfo.m_ulFirmwareVersion = r.ulFirmware;
        EXPECT_EQ(d->bSupportsRemoteFile(), r.bSupports) << r.lModel << " " << r.ulFirmware;
    }
}

TEST_F(RZ8RemoteFileTest, StoreSendsTheFileBlockByBlockThenItsInformation)
{
    CRZ8ReplyDevice* d = pcRemoteDevice();
    CRemoteFile cFile;
    vFillRemoteFile(cFile, 60, 20);
    const Bytes file = vecTransferBytes(cFile, kRZ8RemoteMAC);
    ASSERT_GT(file.size(), 2048u);
    ASSERT_LT(file.size(), 3072u);

    CRemoteFileLoadSaveInfo cProgress;
    d->vStoreRemoteFile(cFile, cProgress);
    EXPECT_TRUE(cProgress.bActive);
    EXPECT_EQ(cProgress.total, 3u);
    EXPECT_EQ(cProgress.done, 0u);
    EXPECT_TRUE(d->bHasRemoteFile());
    auto q = vecRZ8Queued(*d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 158);
    EXPECT_EQ(q[0].payload, vecRZ8Words({int32_t(file.size())}));
    EXPECT_EQ(q[0].lTimeout, 30);

    Bytes sent;
    d->vClearQueue();
    testing::internal::CaptureStdout();
    d->vReply(158, vecRZ8Words({5})); // whatever the code
    for (int32_t b = 0; b < 3; ++b)
    {
        q = vecRZ8Queued(*d);
        ASSERT_EQ(q.size(), 1u) << b;
        EXPECT_EQ(q[0].lMethod, 159);
        EXPECT_EQ(q[0].lObject, b);
        EXPECT_EQ(q[0].lTimeout, 150);
        sent.insert(sent.end(), q[0].payload.begin(), q[0].payload.end());
        d->vClearQueue();
        d->vReply(159, vecRZ8Words({0, b}));
    }
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(sent, file);
    EXPECT_NE(strOut.find("Sending remote file block 0"), std::string::npos);
    EXPECT_NE(strOut.find("Sending remote file block 2\n"), std::string::npos);
    EXPECT_NE(strOut.find("Finishing remote file load..."), std::string::npos);
    q = vecRZ8Queued(*d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 160);
    EXPECT_EQ(q[0].payload, vecRZ8Words({0}));

    d->vClearQueue();
    testing::internal::CaptureStdout();
    d->vReply(160, vecRZ8Words({0}));
    q = vecRZ8Queued(*d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 176);
    EXPECT_EQ(q[0].lTimeout, 150);
    // The information record names the unit that holds the file and the file's size.
    CRemoteFileInfo cInfo;
    CRemoteFile::vReadInfoFromBuffer(q[0].payload.data(), int32_t(q[0].payload.size()), cInfo);
    EXPECT_EQ(cInfo.m_strName, "Lobby");
    EXPECT_EQ(cInfo.m_lSize, int32_t(file.size()));
    EXPECT_EQ(0, std::memcmp(cInfo.m_ucStorageMAC, kRZ8RemoteMAC, 6));

    // Without peer programs the last step only redraws the main view.
    d->vClearQueue();
    m_cPlatform.vClearMessages();
    d->vReply(176, vecRZ8Words({0}));
    const std::string strTail = testing::internal::GetCapturedStdout();
    EXPECT_NE(strTail.find("Received FINISH_REMOTE_FILE_STORE retVal = 0\n"), std::string::npos);
    EXPECT_NE(strTail.find("Received SET_REMOTE_FILE_INFO retVal = 0\n"), std::string::npos);
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW), 1u);
    EXPECT_TRUE(d->m_vecExecuted.empty());
    EXPECT_TRUE(vecRZ8Queued(*d).empty());
}

TEST_F(RZ8RemoteFileTest, AFileOfExactlyOneBlockAndARefusedBlock)
{
    CRZ8ReplyDevice* d = pcRemoteDevice();
    CRemoteFile cFile;
    // Grow a user's name until the serialised file is exactly 1024 bytes.
    size_t nName = 1;
    for (; nName < 1200; ++nName)
    {
        vFillRemoteFile(cFile, 1, nName);
        if (vecTransferBytes(cFile, kRZ8RemoteMAC).size() >= 1024)
            break;
    }
    ASSERT_EQ(vecTransferBytes(cFile, kRZ8RemoteMAC).size(), 1024u);
    CRemoteFileLoadSaveInfo cProgress;
    d->vStoreRemoteFile(cFile, cProgress);
    EXPECT_EQ(cProgress.total, 1u);
    d->vClearQueue();
    testing::internal::CaptureStdout();
    d->vReply(158, vecRZ8Words({0}));
    auto q = vecRZ8Queued(*d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].payload.size(), 1024u);
    d->vClearQueue();
    d->vReply(159, vecRZ8Words({0, 0}));
    q = vecRZ8Queued(*d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 160);

    // A block the unit did not store ends the store; so do replies that are cut short or name a
    // block the file does not have.
    d->vClearQueue();
    for (const Bytes& v : {vecRZ8Words({-1, 0}), vecRZ8Words({0}), vecRZ8Words({0, 7}), vecRZ8Words({0, -3})})
        d->vReply(159, v);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(vecRZ8Queued(*d).empty());
}

TEST_F(RZ8RemoteFileTest, TheUnitsFileInformationDecidesBetweenStoreAndReadBack)
{
    enum EOutcome
    {
        eNothing,
        eStore,
        eReadBack,
        eRefuseAndReadBack
    };
    struct Row
    {
        const char* pszName;
        const char* pszUnitFile; // "" none
        int32_t lUnitLock;
        bool bWaiting;
        int32_t lWaitingLock;
        EOutcome eOutcome;
    };
    const Row aRows[] = {
        {"no file anywhere", "", 0, false, 0, eNothing},
        {"only a waiting file", "", 0, true, 0, eStore},
        {"unit's file unlocked, a file waiting", "Hall", 0, true, 0, eStore},
        {"unit's file locked, the waiting file has its code", "Hall", 4711, true, 4711, eStore},
        {"unit's file locked, the waiting file unlocked", "Hall", 4711, true, 0, eRefuseAndReadBack},
        {"unit's file locked, another code waiting", "Hall", 4711, true, 12, eRefuseAndReadBack},
        {"only the unit's file", "Hall", 0, false, 0, eReadBack},
    };
    for (const Row& r : aRows)
    {
        CRZ8ReplyDevice* d = pcRemoteDevice();
        m_cPlatform.vClearMessages();
        if (r.bWaiting)
            vFillRemoteFile(d->m_cDeviceRemoteFile, 2, 8, r.lWaitingLock);
        testing::internal::CaptureStdout();
        d->vReply(161, vecInfoReply(r.pszUnitFile, r.lUnitLock, 1500, kRZ8RemoteMAC));
        testing::internal::GetCapturedStdout();
        const auto q = vecRZ8Queued(*d);
        EXPECT_TRUE(d->m_cDeviceRemoteFile.bIsEmpty()) << r.pszName;
        switch (r.eOutcome)
        {
        case eNothing:
            EXPECT_TRUE(q.empty()) << r.pszName;
            EXPECT_FALSE(d->bHasRemoteFile()) << r.pszName;
            break;
        case eStore:
            ASSERT_EQ(q.size(), 1u) << r.pszName;
            EXPECT_EQ(q[0].lMethod, 158) << r.pszName;
            EXPECT_EQ(d->m_cRemoteFile.m_vecUsers.size(), 2u) << r.pszName;
            break;
        case eReadBack:
        case eRefuseAndReadBack:
            ASSERT_EQ(q.size(), 1u) << r.pszName;
            EXPECT_EQ(q[0].lMethod, 162) << r.pszName;
            EXPECT_EQ(q[0].lObject, 0) << r.pszName;
            EXPECT_EQ(q[0].payload, vecRZ8Words({1024})) << r.pszName;
            EXPECT_EQ(d->m_cRemoteFile.m_cInfo.m_strName, "Hall") << r.pszName;
            break;
        }
        const auto boxes = m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX);
        ASSERT_EQ(boxes.size(), r.eOutcome == eRefuseAndReadBack ? 1u : 0u) << r.pszName;
        if (!boxes.empty())
        {
            EXPECT_EQ(
                boxes[0].pcText()->sGetString(),
                "Unable to Store HB-Remote File as there is a locked HB-Remote file present in the device.");
        }
    }

    // An information record longer than its reply is not read.
    CRZ8ReplyDevice* d = pcRemoteDevice();
    Bytes v = vecInfoReply("Hall", 0, 1500, kRZ8RemoteMAC);
    v.pop_back();
    testing::internal::CaptureStdout();
    d->vReply(161, v);
    d->vReply(161, vecRZ8Words({-4}));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(d->bHasRemoteFile());
    EXPECT_TRUE(vecRZ8Queued(*d).empty());
}

TEST_F(RZ8RemoteFileTest, ReadBackTakesTheBlocksInOrderUpToTheAnnouncedSize)
{
    CRemoteFile cFile;
    vFillRemoteFile(cFile, 60, 20);
    const Bytes file = vecTransferBytes(cFile, kRZ8RemoteMAC);
    ASSERT_GT(file.size(), 2048u);
    ASSERT_LT(file.size(), 3072u);
    const int32_t lSize = int32_t(file.size());

    // Read whole: three blocks, the last one short.
    CRZ8ReplyDevice* d = pcRemoteDevice();
    testing::internal::CaptureStdout();
    d->vReply(161, vecInfoReply("Lobby", 0, lSize, kRZ8RemoteMAC));
    for (int32_t b = 0; b < 3; ++b)
    {
        const auto q = vecRZ8Queued(*d);
        ASSERT_EQ(q.size(), 1u) << b;
        EXPECT_EQ(q[0].lMethod, 162);
        EXPECT_EQ(q[0].lObject, b);
        const size_t nCount = std::min<size_t>(1024, file.size() - size_t(b) * 1024);
        EXPECT_EQ(q[0].payload, vecRZ8Words({int32_t(nCount)})) << b;
        d->vClearQueue();
        d->vReply(162, vecBlockReply(b, file, size_t(b) * 1024, nCount));
    }
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(vecRZ8Queued(*d).empty());
    EXPECT_NE(strOut.find("Got Remote File for RZ8 Device : "), std::string::npos);
    EXPECT_EQ(d->m_cRemoteFile.m_vecUsers.size(), 60u);
    EXPECT_EQ(vecTransferBytes(d->m_cRemoteFile, kRZ8RemoteMAC), file);

    // Blocks that do not follow, overrun the size or their payload end the read-back: nothing more
    // is asked and the file is not replaced.
    struct Row
    {
        const char* pszName;
        Bytes reply;
    };
    const Row aRows[] = {
        {"block 1 before block 0", vecBlockReply(1, file, 1024, 1024)},
        {"block 0 twice", vecBlockReply(0, file, 0, 1024)},
        {"more than a block", vecRZ8Words({0, 1025})},
        {"count beyond the payload", vecRZ8Words({0, 1024, 1, 2})},
        {"a negative count", vecRZ8Words({0, -1})},
        {"short before the end", vecBlockReply(0, file, 0, 1000)},
    };
    for (const Row& r : aRows)
    {
        CRZ8ReplyDevice* e = pcRemoteDevice();
        testing::internal::CaptureStdout();
        e->vReply(161, vecInfoReply("Lobby", 0, lSize, kRZ8RemoteMAC));
        e->vClearQueue();
        if (std::string(r.pszName) == "block 0 twice")
        {
            e->vReply(162, vecBlockReply(0, file, 0, 1024));
            e->vClearQueue();
        }
        e->vReply(162, r.reply);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(vecRZ8Queued(*e).empty()) << r.pszName;
        EXPECT_TRUE(e->m_cRemoteFile.m_vecUsers.empty()) << r.pszName;
        // A late block after the end is not taken either.
        e->vReply(162, vecBlockReply(1, file, 1024, 1024));
        EXPECT_TRUE(vecRZ8Queued(*e).empty()) << r.pszName;
    }

    // A size no remote file has is not read at all.
    CRZ8ReplyDevice* f = pcRemoteDevice();
    testing::internal::CaptureStdout();
    f->vReply(161, vecInfoReply("Huge", 0, int32_t(CRZ8Device::RZ8_REMOTE_FILE_MAX_SIZE + 1), kRZ8RemoteMAC));
    f->vReply(161, vecInfoReply("Negative", 0, -5, kRZ8RemoteMAC));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(vecRZ8Queued(*f).empty());
}

TEST_F(RZ8RemoteFileTest, DeleteSendsAnEmptyInformationRecord)
{
    CRZ8ReplyDevice* d = pcRemoteDevice();
    vFillRemoteFile(d->m_cRemoteFile, 3, 5);
    d->m_cRemoteFile.vPrepareForStore(kRZ8RemoteMAC);
    ASSERT_TRUE(d->bHasRemoteFile());
    testing::internal::CaptureStdout();
    d->vDeleteRemoteFile();
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(strOut.find("vDeleteRemoteFile()"), std::string::npos);
    EXPECT_FALSE(d->bHasRemoteFile());
    const auto q = vecRZ8Queued(*d);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 176);
    CRemoteFileInfo cInfo;
    cInfo.m_strName = "stale";
    cInfo.m_lSize = 9;
    CRemoteFile::vReadInfoFromBuffer(q[0].payload.data(), int32_t(q[0].payload.size()), cInfo);
    EXPECT_TRUE(cInfo.bIsEmpty());
}

TEST_F(RZ8RemoteFileTest, AUnitFileThatDoesNotReadKeepsItsLock)
{
    // The information record reads (a locked file of 8 bytes), the file itself does not (a version
    // this program does not know): the unit still holds a file, and its lock still guards it.
    const Bytes file = vecRZ8Words({7, 0});
    CRZ8ReplyDevice* d = pcRemoteDevice();
    testing::internal::CaptureStdout();
    d->vReply(161, vecInfoReply("Hall", 4711, int32_t(file.size()), kRZ8RemoteMAC));
    ASSERT_EQ(vecRZ8Queued(*d).size(), 1u);
    d->vClearQueue();
    d->vReply(162, vecBlockReply(0, file, 0, file.size()));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(strOut.find("does not load"), std::string::npos);
    EXPECT_TRUE(vecRZ8Queued(*d).empty());
    EXPECT_TRUE(d->bHasRemoteFile());
    EXPECT_EQ(d->m_cRemoteFile.m_cInfo.m_lLockCode, 4711);
    EXPECT_EQ(d->m_cRemoteFile.m_cInfo.m_strName, "Hall");

    // An information record that does not read decides nothing: the lock of the unit's file is not
    // known, so the waiting file is neither stored over it nor given up, and nothing is read back.
    CRZ8ReplyDevice* e = pcRemoteDevice();
    vFillRemoteFile(e->m_cDeviceRemoteFile, 2, 8, 0);
    testing::internal::CaptureStdout();
    e->vReply(161, vecRZ8Words({8, 7, 0})); // a record of version 7
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(vecRZ8Queued(*e).empty());
    EXPECT_FALSE(e->m_cDeviceRemoteFile.bIsEmpty());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_SHOW_OK_MESSAGE_BOX), 0u);
}

// A request the link sent twice may be answered twice. The blocks' answers bear their block in the
// header, so the second answer comes when the link has moved on and matches no request of its own:
// it moves neither transfer. Before, a late copy of a block's answer ended the read-back (a block out
// of order), and one of the information answer started it over; a copy during a store asked for the
// blocks and the information record again.
TEST_F(RZ8RemoteFileTest, AnswersTheLinkMatchedToNoRequestMoveNeitherTransfer)
{
    CRemoteFile cFile;
    vFillRemoteFile(cFile, 60, 20);
    const Bytes file = vecTransferBytes(cFile, kRZ8RemoteMAC);
    ASSERT_GT(file.size(), 2048u);
    ASSERT_LT(file.size(), 3072u);
    const Bytes info = vecInfoReply("Lobby", 0, int32_t(file.size()), kRZ8RemoteMAC);

    // Read-back: after each block's answer, a late copy of it and one of the information answer.
    CRZ8ReplyDevice* d = pcRemoteDevice();
    d->vReply(161, info);
    for (int32_t b = 0; b < 3; ++b)
    {
        const auto q = vecRZ8Queued(*d);
        ASSERT_EQ(q.size(), 1u) << b;
        ASSERT_EQ(q[0].lObject, b);
        d->vClearQueue();
        const Bytes reply =
            vecBlockReply(b, file, size_t(b) * 1024, std::min<size_t>(1024, file.size() - b * 1024));
        matchedprobe::pcPutInFlight(*d, -1, b, 162, q[0].payload);
        matchedprobe::vHandFrame(*d, -1, b, 162, reply);
        EXPECT_FALSE(d->m_pcLink->m_pcInFlight) << b; // answered
        matchedprobe::vHandFrame(*d, -1, b, 162, reply);
        matchedprobe::vHandFrame(*d, -1, 0, 161, info);
    }
    EXPECT_TRUE(vecRZ8Queued(*d).empty());
    EXPECT_EQ(d->m_cRemoteFile.m_vecUsers.size(), 60u);
    EXPECT_EQ(vecTransferBytes(d->m_cRemoteFile, kRZ8RemoteMAC), file);

    // Store: while block 0 waits in the queue, copies of each answer of a store change nothing.
    CRZ8ReplyDevice* e = pcRemoteDevice();
    CRemoteFileLoadSaveInfo cProgress;
    e->vStoreRemoteFile(cFile, cProgress);
    e->vClearQueue();
    e->vReply(158, vecRZ8Words({0}));
    ASSERT_EQ(vecRZ8Queued(*e).size(), 1u); // block 0
    e->vClearQueue();
    const struct
    {
        int32_t lMethod, lObject;
        Bytes reply;
    } aCopies[] = {{158, 0, vecRZ8Words({0})},
                   {159, 0, vecRZ8Words({0, 0})},
                   {159, 1, vecRZ8Words({0, 1})},
                   {160, 0, vecRZ8Words({0})},
                   {176, 0, vecRZ8Words({0})}};
    for (const auto& c : aCopies)
    {
        matchedprobe::vHandFrame(*e, -1, c.lObject, c.lMethod, c.reply);
        EXPECT_TRUE(vecRZ8Queued(*e).empty()) << c.lMethod << " " << c.lObject;
    }
    EXPECT_TRUE(e->m_vecExecuted.empty());
    EXPECT_EQ(m_cPlatform.nCount(UIMSG_REDRAW_MAIN_VIEW), 0u);
}
