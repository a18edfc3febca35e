// The wall-remote file of an RZ7 unit on the family base's store: a file of more than two blocks
// stored block by block (158, 159, 160, 176), a locked file in the unit read back rather than
// overwritten (161, 162), and deletion; the core's load and delete of the unit's file under its
// lock code.

#include "core/Core.h"
#include "core/CoreMethods.h"
#include "core/RemoteFileLoadSaveInfo.h"
#include "devices/rz7/RZ7Device.h"
#include "model/ModelObjectFactory.h"
#include "support/HeadlessPlatformServices.h"
#include "support/RemoteFileTestBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace devtest;

namespace
{

// Given to the device, the transfer form and the information replies alike, so the file and the
// unit agree on the address.
const uint8_t kRZ7RemoteMAC[6] = {0x00, 0x1D, 0xC1, 0x57, 0x00, 0x21};

class RZ7RemoteFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CRZ7Device(m_pcCore.get(), 501, 12, CXPString("Zone Matrix"), kRZ7RemoteMAC);
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }
    // Destroys the device with the core, while the platform services still exist; m_pcDevice must
    // not be used afterwards.
    void TearDown() override { m_pcCore.reset(); }
    void vReply(int32_t lMethod, const Bytes& v)
    {
        // Plays the unit's answer. The device queues its next command while handling it, so a test
        // takes the queue after each reply.
        m_pcDevice->vHandleDeviceMessage(lMethod, static_cast<uint32_t>(v.size()), v.data());
    }
    static Bytes vecWords(int32_t a, int32_t b)
    {
        Bytes v;
        vI32(v, a);
        vI32(v, b);
        return v;
    }

    // Declared before the core so that it exists when SetUp builds the core and outlives it.
    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CRZ7Device* m_pcDevice = nullptr; // owned by the core
};

} // namespace

TEST_F(RZ7RemoteFile, StoredBlockByBlockThenItsInformation)
{
    CRemoteFile cFile;
    vFillRemoteFile(cFile, 30, 60); // more than two blocks
    const Bytes file = vecTransferBytes(cFile, kRZ7RemoteMAC);
    // Between 2048 and 3072 bytes means two full blocks of 1024 and a shorter third, which is
    // where the total of 3 comes from.
    ASSERT_GT(file.size(), 2048u);
    ASSERT_LT(file.size(), 3072u);
    CRemoteFileLoadSaveInfo cProgress;
    m_pcDevice->vStoreRemoteFile(cFile, cProgress);
    EXPECT_TRUE(cProgress.bActive);
    EXPECT_EQ(cProgress.total, 3u);
    std::vector<CQueued> q = vecTakeQueued(*m_pcDevice);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 158);
    // The opening command carries the file's size in its first word; no block goes out before the
    // unit has answered.
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), file.size());

    vReply(158, Bytes{0, 0, 0, 0});
    Bytes sent;
    // One block per answer: the block number travels as the object, and the reply repeats it after
    // a zero word. The answer to block 2 leads to command 160 instead of another block.
    for (int32_t b = 0; b < 3; ++b)
    {
        q = vecTakeQueued(*m_pcDevice);
        ASSERT_EQ(q.size(), 1u) << "block " << b;
        EXPECT_EQ(q[0].lMethod, 159);
        EXPECT_EQ(q[0].lObject, b);
        EXPECT_EQ(q[0].payload.size(), b < 2 ? 1024u : file.size() - 2048u);
        sent.insert(sent.end(), q[0].payload.begin(), q[0].payload.end());
        vReply(159, vecWords(0, b));
    }
    EXPECT_EQ(sent, file);
    q = vecTakeQueued(*m_pcDevice);
    ASSERT_EQ(q.size(), 1u); // no block 3: the store finishes
    EXPECT_EQ(q[0].lMethod, 160);
    vReply(160, Bytes{0, 0, 0, 0});
    q = vecTakeQueued(*m_pcDevice);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 176);
    EXPECT_TRUE(m_pcDevice->bHasRemoteFile());

    // The device forgets its copy at once, without waiting for a reply, and queues 176, the same
    // command that ended the store.
    m_pcDevice->vDeleteRemoteFile();
    EXPECT_FALSE(m_pcDevice->bHasRemoteFile());
    q = vecTakeQueued(*m_pcDevice);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 176);
}

TEST_F(RZ7RemoteFile, ALockedFileInTheUnitIsReadBackNotOverwritten)
{
    CRemoteFile cUnits;
    vFillRemoteFile(cUnits, 30, 60, 911631);
    const Bytes file = vecTransferBytes(cUnits, kRZ7RemoteMAC);
    // Lock code 0 on the waiting file; what decides is the code in the unit's reply to 161. With
    // 911631 there, the waiting file is dropped, one message is shown and the read begins.
    vFillRemoteFile(m_pcDevice->m_cReceivedRemoteFile, 2, 8, 0); // waiting to be stored
    vReply(161, vecInfoReply("Lobby", 911631, int32_t(file.size()), kRZ7RemoteMAC));
    EXPECT_TRUE(m_pcDevice->m_cReceivedRemoteFile.bIsEmpty());
    EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX).size(), 1u);
    // Each 162 names the block and, in its first word, the length wanted: 1024, and for the last
    // block only what is left. The next request appears only after the reply to the previous one.
    for (size_t nFrom = 0; nFrom < file.size(); nFrom += 1024)
    {
        const std::vector<CQueued> q = vecTakeQueued(*m_pcDevice);
        ASSERT_EQ(q.size(), 1u) << nFrom;
        EXPECT_EQ(q[0].lMethod, 162);
        EXPECT_EQ(q[0].lObject, int32_t(nFrom / 1024));
        const size_t n = std::min<size_t>(1024, file.size() - nFrom);
        EXPECT_EQ(ulAt(q[0].payload.data(), 0), n);
        vReply(162, vecBlockReply(int32_t(nFrom / 1024), file, nFrom, n));
    }
    EXPECT_TRUE(vecTakeQueued(*m_pcDevice).empty());
    // Compared in transfer form, which covers the whole file that was put together from the
    // blocks.
    EXPECT_EQ(vecTransferBytes(m_pcDevice->m_cRemoteFile, kRZ7RemoteMAC), file);

    // Unlocked: the waiting file goes without a question.
    vFillRemoteFile(m_pcDevice->m_cReceivedRemoteFile, 2, 8, 0);
    // Lock code 0 in the reply: the store starts with 158, and the message count below stays at
    // the one from the locked case.
    vReply(161, vecInfoReply("Lobby", 0, int32_t(file.size()), kRZ7RemoteMAC));
    const std::vector<CQueued> q = vecTakeQueued(*m_pcDevice);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 158);
    EXPECT_EQ(m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX).size(), 1u);
}

// The editor's Load and Delete work on the file the unit holds, behind its lock code.
TEST(RZ7RemoteFileEditor, LoadAndDeleteAskForTheLockCodeOfTheUnitsFile)
{
    CHeadlessPlatformServices cPlatform;
    CModelObjectFactory cObjects;
    // The previous factory is kept and put back at the end. The inner block makes sure the core is
    // gone before that happens.
    ICoreObjectFactory* pcPrevious = pcSetCoreObjectFactory(&cObjects);
    {
        CCore cCore;
        auto* pcDevice = new CRZ7Device(&cCore, 501, 12, CXPString("Zone Matrix"), kRZ7RemoteMAC);
        cCore.vAddDevice(pcDevice, 0, false);
        CRemoteFile cFile;
        vFillRemoteFile(cFile, 3, 8, 4321);
        CRemoteFileLoadSaveInfo cProgress;
        pcDevice->vStoreRemoteFile(cFile, cProgress);
        // Already true although no reply has been handled, so the editor's commands can be tested
        // without playing the block transfer.
        ASSERT_TRUE(pcDevice->bHasRemoteFile());
        const auto vRequest = [&](int32_t lMethod, uint32_t ulValue)
        {
            CParamValue v(ParamRef{PARAMREF_CORE, 0, 0, lMethod, 0, 0});
            v.ulValueType = PVT_INTEGER;
            v.ulValue = ulValue;
            cCore.ulExecuteCommand(v, nullptr, nullptr, EXECUTE_USER_CHANGE);
        };
        // Load and Delete below carry the value 0 and no device, so the target has to be selected
        // first.
        vRequest(CORE_METHOD_SELECT_TARGET_DEVICE, uint32_t(pcDevice->m_ulDeviceId));

        // The right code loads the unit's file into the editor.
        cPlatform.vQueueLockCode(4321);
        vRequest(CORE_METHOD_LOAD_REMOTE_FILE, 0);
        EXPECT_EQ(cPlatform.vecLockCodeTitles(),
                  (std::vector<std::string>{"Enter lock code to load remote file"}));
        // The code 4321 and the three users are those of the file stored above, so the editor now
        // holds that file.
        EXPECT_EQ(cCore.m_pRemoteFile->m_cInfo.m_lLockCode, 4321);
        EXPECT_EQ(cCore.m_pRemoteFile->m_vecUsers.size(), 3u);

        // A wrong code deletes nothing.
        cPlatform.vQueueLockCode(1111);
        vRequest(CORE_METHOD_DELETE_REMOTE_FILE, 0);
        // The titles add up over the test; the last one belongs to the delete.
        EXPECT_EQ(cPlatform.vecLockCodeTitles().back(), "Enter lock code to delete remote file");
        EXPECT_TRUE(pcDevice->bHasRemoteFile());
    }
    pcSetCoreObjectFactory(pcPrevious);
}
