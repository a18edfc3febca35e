// The touch remote's uploads: file checks, the 1036-byte block messages written out by hand, and
// the pacing by replies, where a late copy of a reply never skips a block and a block is never
// replaced in the queue by the next.

#include "HB6TestSupport.h"
#include "engine/devices/common/ScriptedDeviceUIServices.h"

#include "core/DeviceLink.h"
#include "devices/remotes/HB6Uploads.h"
#include "support/MatchedRequestProbe.h"

#include <cstdio>
#include <filesystem>
#include <functional>

using namespace hb6test;

namespace
{

// A PNG's signature, header chunk and end chunk, with room for nBody bytes between.
Bytes vecPNG(uint32_t ulWidth, uint32_t ulHeight, uint8_t ucDepth, uint8_t ucColour, uint8_t ucInterlace,
             size_t nBody = 0)
{
    Bytes v = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t x : {ulWidth, ulHeight})
        for (int s = 24; s >= 0; s -= 8)
            v.push_back(uint8_t(x >> s));
    for (uint8_t b : {ucDepth, ucColour, uint8_t(0), uint8_t(0), ucInterlace})
        v.push_back(b);
    vZeros(v, 4 + nBody); // header CRC and the image data
    for (uint8_t b : {0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82})
        v.push_back(b);
    return v;
}

void vBE32(Bytes& v, uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(uint8_t(x >> s));
}

// A display-flash file: format word 0x0700, count word, the fixed block, nData bytes and the sum.
Bytes vecEVE(uint32_t ulCount, size_t nData, int32_t lSumError = 0)
{
    Bytes v = {0x12, 0x34, 0x00, 0x07};
    vBE32(v, ulCount);
    vZeros(v, 4);
    Bytes data = {0xfe, 0xfe, 0x02, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                  0x00, 0x00, 0x00, 0xff, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xfd, 0xfd, 0x00, 0x01, 0x00, 0x00, 0x00,
                  0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf4, 0x10, 0x00, 0x01,
                  0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    for (size_t i = 0; i < nData; ++i)
        data.push_back(uint8_t(i * 7 + 1));
    uint32_t ulSum = 0;
    for (size_t o = 0; o < data.size(); o += 4)
    {
        uint32_t w = 0;
        for (size_t b = 0; b < 4 && o + b < data.size(); ++b)
            w |= uint32_t(data[o + b]) << (8 * b);
        ulSum += w;
    }
    vBE32(v, ulSum + static_cast<uint32_t>(lSumError));
    v.insert(v.end(), data.begin(), data.end());
    return v;
}

Bytes vecRetval(int32_t l)
{
    Bytes v;
    vI32(v, l);
    return v;
}

} // namespace

TEST(HB6Uploads, ImageChecks)
{
    struct Row
    {
        const char* pszName;
        Bytes vecFile;
        bool bScreensaver, bLogo;
    };
    Bytes noEnd = vecPNG(100, 50, 8, 2, 0);
    noEnd.back() = 0x83;
    const Row rows[] = {
        {"321x100", vecPNG(321, 100, 8, 2, 0), false, false},
        {"180x60", vecPNG(180, 60, 8, 2, 0), true, true},
        {"320x320", vecPNG(320, 320, 8, 6, 0), true, false},
        {"181x60", vecPNG(181, 60, 8, 2, 0), true, false},
        {"colour type 6", vecPNG(10, 10, 8, 6, 0), true, true},
        {"colour type 4", vecPNG(10, 10, 8, 4, 0), false, false},
        {"bit depth 16", vecPNG(10, 10, 16, 2, 0), false, false},
        {"interlaced", vecPNG(10, 10, 8, 2, 1), false, false},
        {"no end chunk", noEnd, false, false},
        {"too short", Bytes(20, 0), false, false},
    };
    for (const Row& r : rows)
    {
        EXPECT_EQ(CHB6Uploads::bIsAcceptedImage(CHB6Uploads::eScreensaver, r.vecFile), r.bScreensaver)
            << r.pszName;
        EXPECT_EQ(CHB6Uploads::bIsAcceptedImage(CHB6Uploads::eLogo, r.vecFile), r.bLogo) << r.pszName;
    }
}

TEST(HB6Uploads, DisplayFlashChecks)
{
    EXPECT_EQ(CHB6Uploads::eCheckEVEFlash(vecEVE(5, 37)), CHB6Uploads::eEVEValid);
    EXPECT_EQ(CHB6Uploads::eCheckEVEFlash(vecEVE(4, 37)), CHB6Uploads::eEVEHeaderInvalid);
    EXPECT_EQ(CHB6Uploads::eCheckEVEFlash(vecEVE(5, 37, 1)), CHB6Uploads::eEVEChecksumMismatch);
    Bytes wrongFormat = vecEVE(5, 8);
    wrongFormat[3] = 0x08;
    EXPECT_EQ(CHB6Uploads::eCheckEVEFlash(wrongFormat), CHB6Uploads::eEVEHeaderInvalid);
    Bytes wrongBlock = vecEVE(5, 8);
    wrongBlock[16 + 33] ^= 1;
    EXPECT_EQ(CHB6Uploads::eCheckEVEFlash(wrongBlock), CHB6Uploads::eEVEHeaderInvalid);
    EXPECT_EQ(CHB6Uploads::eCheckEVEFlash(Bytes(40, 0)), CHB6Uploads::eEVEHeaderInvalid);
}

TEST(HB6Uploads, BlockMessagesAndTheirCount)
{
    struct Row
    {
        size_t nSize;
        uint32_t ulCount, ulLastBytes;
    };
    for (const Row& r : {Row{1024, 1, 1024}, Row{1025, 2, 1}, Row{3000, 3, 952}})
    {
        Bytes file(r.nSize);
        for (size_t i = 0; i < file.size(); ++i)
            file[i] = uint8_t(i * 13);
        for (uint32_t b = 0; b < r.ulCount; ++b)
        {
            std::unique_ptr<CCommsMessage> pc(CHB6Uploads::pcBuildBlock(175, file, b));
            ASSERT_TRUE(pc) << r.nSize << " " << b;
            const bool bLast = b + 1 == r.ulCount;
            const uint32_t ulBytes = bLast ? r.ulLastBytes : 1024;
            Bytes expected;
            vU32(expected, b);
            vU32(expected, r.ulCount);
            vU32(expected, ulBytes);
            expected.insert(expected.end(), file.begin() + b * 1024, file.begin() + b * 1024 + ulBytes);
            vZeros(expected, 1036 - expected.size());
            EXPECT_EQ(Bytes(pc->pchGetPayload(), pc->pchGetPayload() + pc->m_ulLength), expected) << b;
            EXPECT_EQ(pc->m_lChannel, -1);
            EXPECT_EQ(pc->m_lObject, 0);
            EXPECT_EQ(pc->m_ulMethod, 175);
            EXPECT_TRUE(pc->m_bExpectingReply);
            EXPECT_TRUE(pc->m_bNoRepeatCheck);
            EXPECT_EQ(pc->m_ulTimeout, bLast ? 150 : 30);
        }
        EXPECT_EQ(CHB6Uploads::pcBuildBlock(175, file, r.ulCount), nullptr);
    }
}

class HB6UploadPacing : public HB6Fixture
{
};

TEST_F(HB6UploadPacing, OneBlockPerReplyAndProgressToTheEnd)
{
    CHB6Uploads& c = m_pcDevice->cUploads();
    ASSERT_TRUE(
        c.bStartImageBytes(CHB6Uploads::eLogo, vecPNG(180, 60, 8, 2, 0, 2100))); // 2145 bytes: 3 blocks
    std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].lMethod, 175);
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 0u);
    EXPECT_EQ(ulAt(q[0].payload.data(), 4), 3u);
    EXPECT_EQ(c.nGetPercent(CHB6Uploads::eLogo), 0);

    vReply(175, vecRetval(0));
    EXPECT_EQ(c.nGetPercent(CHB6Uploads::eLogo), 33);
    q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 1u);
    vReply(175, vecRetval(0));
    EXPECT_EQ(c.nGetPercent(CHB6Uploads::eLogo), 66);
    q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 2u);
    EXPECT_EQ(ulAt(q[0].payload.data(), 8), 2145u - 2048u);
    vReply(175, vecRetval(0));
    EXPECT_EQ(c.nGetPercent(CHB6Uploads::eLogo), 100);
    EXPECT_FALSE(c.bIsRunning(CHB6Uploads::eLogo));
    // After the end, further replies send nothing and change nothing.
    vReply(175, vecRetval(0));
    EXPECT_TRUE(vecTake().empty());
    EXPECT_EQ(c.nGetPercent(CHB6Uploads::eLogo), 100);
}

TEST_F(HB6UploadPacing, ASecondReplyToOneBlockSendsNoFurtherBlock)
{
    CHB6Uploads& c = m_pcDevice->cUploads();
    ASSERT_TRUE(
        c.bStartImageBytes(CHB6Uploads::eScreensaver, vecPNG(10, 10, 8, 2, 0, 3100))); // 3145 bytes: 4 blocks
    vecTake();
    vReply(137, vecRetval(0)); // block 0 answered: block 1 out
    // A copy of block 0's answer that the link matches to no request of its own arrives while block 1
    // waits: it must not release block 2, which would replace or overtake block 1.
    matchedprobe::vHandFrame(*m_pcDevice, -1, 0, 137, vecRetval(0));
    std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 1u);
    EXPECT_EQ(c.nGetPercent(CHB6Uploads::eScreensaver), 25);
}

// The remote's reply to a block names no block. Through the link as the socket hands them, for each
// of the three uploads: each block taken from the queue into the link's slot (sent once, or twice
// when its wait ran out) and answered. A late second answer to a block sent twice comes while the
// next block is held back, matches no request and moves nothing; so does a second answer while the
// next block waits in the queue, and answers after the end. The upload ends with the answer to its
// last block and not one reply before it.
TEST_F(HB6UploadPacing, OnlyTheAnswerToTheBlockOutMovesAnUpload)
{
    const struct
    {
        CHB6Uploads::EKind eKind;
        int32_t lMethod;
    } acKinds[] = {
        {CHB6Uploads::eScreensaver, 137}, {CHB6Uploads::eLogo, 175}, {CHB6Uploads::eEVEFlash, 169}};
    CHB6Uploads& c = m_pcDevice->cUploads();
    CDeviceLink& cLink = *m_pcDevice->m_pcLink;
    const Bytes ok = vecRetval(0);
    for (const auto& k : acKinds)
    {
        SCOPED_TRACE(testing::Message() << "method " << k.lMethod);
        // 6 blocks each.
        ASSERT_TRUE(k.eKind == CHB6Uploads::eEVEFlash
                        ? c.bStartEVEFlashBytes(vecEVE(5, 5 * 1024))
                        : c.bStartImageBytes(k.eKind, vecPNG(10, 10, 8, 2, 0, 5 * 1024)));
        const uint32_t ulCount = c.ulGetBlockCount(k.eKind);
        ASSERT_EQ(ulCount, 6u);
        for (uint32_t ulBlock = 0; ulBlock < ulCount; ++ulBlock)
        {
            SCOPED_TRACE(testing::Message() << "block " << ulBlock);
            const std::vector<CQueued> q = vecTake();
            ASSERT_EQ(q.size(), 1u);
            ASSERT_EQ(q[0].lMethod, k.lMethod);
            ASSERT_EQ(ulAt(q[0].payload.data(), 0), ulBlock);
            // Blocks 1 and 4 went twice, and both sends are answered.
            const bool bResent = ulBlock % 3 == 1;
            matchedprobe::pcPutInFlight(*m_pcDevice, -1, 0, k.lMethod, q[0].payload);
            cLink.m_ulSendsOfInFlight = bResent ? 2 : 1;
            matchedprobe::vHandFrame(*m_pcDevice, -1, 0, k.lMethod, ok);
            EXPECT_FALSE(cLink.m_pcInFlight); // answered
            const int32_t nPercent = static_cast<int32_t>((ulBlock + 1) * 100 / ulCount);
            EXPECT_EQ(c.nGetPercent(k.eKind), nPercent);
            if (bResent && ulBlock + 1 < ulCount)
            {
                // Held back: the late answer finds no block asked.
                EXPECT_TRUE(vecQueued(*m_pcDevice).empty());
                matchedprobe::vHandFrame(*m_pcDevice, -1, 0, k.lMethod, ok);
                EXPECT_EQ(c.nGetPercent(k.eKind), nPercent);
                c.vSendHeldBlock(k.eKind);
            }
            // A second answer to the block just answered, while the next one waits in the queue.
            matchedprobe::vHandFrame(*m_pcDevice, -1, 0, k.lMethod, ok);
            EXPECT_EQ(c.nGetPercent(k.eKind), nPercent);
        }
        EXPECT_FALSE(c.bIsRunning(k.eKind));
        EXPECT_TRUE(vecTake().empty());
        vReply(k.lMethod, ok);
        c.vSendHeldBlock(k.eKind);
        EXPECT_TRUE(vecTake().empty());
        EXPECT_EQ(c.nGetPercent(k.eKind), 100);
    }
}

// An answer cut short (no whole return word) that the link matched to the block out keeps that block
// in flight, to go again after its wait: taken as the answer, the block was never sent again and
// the upload waited for good. The full answer then moves the upload on.
TEST_F(HB6UploadPacing, AnAnswerCutShortSendsTheBlockAgain)
{
    CHB6Uploads& c = m_pcDevice->cUploads();
    const struct
    {
        CHB6Uploads::EKind eKind;
        int32_t lMethod;
    } acKinds[] = {{CHB6Uploads::eLogo, 175}, {CHB6Uploads::eEVEFlash, 169}};
    for (const auto& k : acKinds)
    {
        SCOPED_TRACE(testing::Message() << "method " << k.lMethod);
        ASSERT_TRUE(k.eKind == CHB6Uploads::eEVEFlash
                        ? c.bStartEVEFlashBytes(vecEVE(5, 1500))
                        : c.bStartImageBytes(k.eKind, vecPNG(10, 10, 8, 2, 0, 1500)));
        const std::vector<CQueued> q = vecTake();
        ASSERT_EQ(q.size(), 1u);
        for (const Bytes& cut : {Bytes{}, Bytes{0, 0, 0}})
            EXPECT_TRUE(matchedprobe::bRequestStaysInFlight(*m_pcDevice, k.lMethod, q[0].payload, cut))
                << cut.size() << " bytes";
        EXPECT_EQ(c.nGetPercent(k.eKind), 0);
        EXPECT_FALSE(matchedprobe::bRequestStaysInFlight(*m_pcDevice, k.lMethod, q[0].payload, vecRetval(0)));
        EXPECT_EQ(c.nGetPercent(k.eKind), 50);
        EXPECT_EQ(vecTake().size(), 1u); // block 1
    }
}

TEST_F(HB6UploadPacing, QueuedBlocksAreNotRepeatsOfEachOther)
{
    // Two uploads' blocks of one method share channel, object, method and length.
    CHB6Uploads& c = m_pcDevice->cUploads();
    ASSERT_TRUE(c.bStartImageBytes(CHB6Uploads::eLogo, vecPNG(10, 10, 8, 2, 0, 3000)));
    ASSERT_TRUE(c.bStartImageBytes(CHB6Uploads::eLogo, vecPNG(10, 10, 8, 2, 0, 10)));
    EXPECT_EQ(vecTake().size(), 2u);
}

TEST_F(HB6UploadPacing, AnErrorReplyEndsTheUploadWithItsBox)
{
    CHB6Uploads& c = m_pcDevice->cUploads();
    ASSERT_TRUE(c.bStartEVEFlashBytes(vecEVE(5, 3000)));
    vecTake();
    vReply(169, vecRetval(-1));
    EXPECT_TRUE(vecTake().empty());
    EXPECT_EQ(c.nGetPercent(CHB6Uploads::eEVEFlash), 100);
    EXPECT_FALSE(c.bIsRunning(CHB6Uploads::eEVEFlash));
    const auto boxes = m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].pcText()->sGetString(), "Error loading EVE flash file. Aborting.");
}

TEST_F(HB6UploadPacing, RefusedFilesSendNothingAndSaySo)
{
    CHB6Uploads& c = m_pcDevice->cUploads();
    EXPECT_FALSE(c.bStartImageBytes(CHB6Uploads::eLogo, vecPNG(181, 60, 8, 2, 0)));
    EXPECT_FALSE(c.bStartEVEFlashBytes(vecEVE(5, 30, 1)));
    EXPECT_FALSE(c.bStartImage(CHB6Uploads::eScreensaver, L"/nonexistent/hb6/logo.png"));
    EXPECT_TRUE(vecTake().empty());
    std::vector<std::string> texts;
    for (const auto& m : m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX))
        texts.push_back(m.pcText()->sGetString());
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], CHB6Uploads::pszImageRefusal(CHB6Uploads::eLogo));
    EXPECT_EQ(texts[1], "EVE flash data file checksum mismatch. Aborting.");
    EXPECT_EQ(texts[2], "EVE Flash file invalid. Aborting");
    EXPECT_EQ(texts[3], CHB6Uploads::pszImageRefusal(CHB6Uploads::eScreensaver));
}

TEST_F(HB6UploadPacing, AFileOnDiskIsReadWhole)
{
    const Bytes png = vecPNG(50, 50, 8, 2, 0, 1500);
    const std::filesystem::path cPath = std::filesystem::temp_directory_path() / "hb6_upload_test.png";
    {
        std::FILE* pf = std::fopen(cPath.c_str(), "wb");
        ASSERT_TRUE(pf);
        std::fwrite(png.data(), 1, png.size(), pf);
        std::fclose(pf);
    }
    ASSERT_TRUE(m_pcDevice->cUploads().bStartImage(CHB6Uploads::eScreensaver, cPath.wstring()));
    std::filesystem::remove(cPath);
    const std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(Bytes(q[0].payload.begin() + 12, q[0].payload.end()), Bytes(png.begin(), png.begin() + 1024));
}

TEST_F(HB6UploadPacing, ARefusedFileLeavesTheRunningUploadAsItWas)
{
    CHB6Uploads& c = m_pcDevice->cUploads();
    ASSERT_TRUE(c.bStartEVEFlashBytes(vecEVE(5, 3000))); // 3080 bytes: 4 blocks
    ASSERT_TRUE(c.bStartImageBytes(CHB6Uploads::eLogo, vecPNG(10, 10, 8, 2, 0, 3000)));
    EXPECT_EQ(vecTake().size(), 2u);
    EXPECT_FALSE(c.bStartEVEFlashBytes(vecEVE(4, 10)));
    EXPECT_FALSE(c.bStartEVEFlash(L"/nonexistent/hb6/eve.bin"));
    EXPECT_FALSE(c.bStartImageBytes(CHB6Uploads::eScreensaver, vecPNG(321, 10, 8, 2, 0)));
    EXPECT_TRUE(vecTake().empty());

    // Both uploads go on from their own files.
    vReply(169, vecRetval(0));
    vReply(175, vecRetval(0));
    const std::vector<CQueued> q = vecTake();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].lMethod, 169);
    EXPECT_EQ(ulAt(q[0].payload.data(), 0), 1u);
    EXPECT_EQ(ulAt(q[0].payload.data(), 4), 4u);
    EXPECT_EQ(q[1].lMethod, 175);
    EXPECT_EQ(ulAt(q[1].payload.data(), 0), 1u);

    std::vector<std::string> texts;
    for (const auto& m : m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX))
        texts.push_back(m.pcText()->sGetString());
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "EVE flash data file header invalid. Aborting.", "EVE Flash file invalid. Aborting",
                         "Error opening EVE flash data file. Aborting.", "EVE Flash file invalid. Aborting",
                         CHB6Uploads::pszImageRefusal(CHB6Uploads::eScreensaver)}));
}

TEST_F(HB6UploadPacing, TheLastBlockClosesTheFile)
{
    CHB6Uploads& c = m_pcDevice->cUploads();
    ASSERT_TRUE(c.bStartEVEFlashBytes(vecEVE(5, 100))); // one block
    EXPECT_EQ(vecTake().size(), 1u);
    // Nothing is left to send again, and the check finds no file open.
    c.vSendEVEFlashBlock(0);
    EXPECT_TRUE(vecTake().empty());
    EXPECT_FALSE(c.bCheckEVEFlashFile());
    const auto boxes = m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].pcText()->sGetString(), "Error opening EVE flash data file. Aborting.");
}

// The upload commands run the progress sheet while the remote is online, until the upload ends.
// The first block is out before the sheet takes replies: a one-block logo answered before the sheet
// was set up is seen as ended then (the sheet would otherwise wait for a 100 that had gone by).
TEST_F(HB6UploadPacing, TheUploadCommandsRunTheProgressSheetUntilTheUploadEnds)
{
    class CSheetUI : public CScriptedDeviceUIServices
    {
    public:
        CSheetUI() : CScriptedDeviceUIServices(DEVICE_FAMILY_HB6) {}
        void vRunTransferProgressDialogUntil(CDevice&, const std::function<bool()>& fnFinished) override
        {
            ++m_nSheets;
            if (fnReplies)
                fnReplies();
            m_vecFinished.push_back(fnFinished && fnFinished());
        }
        int m_nSheets = 0;
        std::vector<bool> m_vecFinished;
        std::function<void()> fnReplies;
    } cUI;
    const std::filesystem::path cPath = std::filesystem::temp_directory_path() / "hb6_upload_sheet.png";
    const Bytes png = vecPNG(100, 40, 8, 2, 0, 500); // one block
    {
        std::FILE* pf = std::fopen(cPath.c_str(), "wb");
        ASSERT_TRUE(pf);
        std::fwrite(png.data(), 1, png.size(), pf);
        std::fclose(pf);
    }
    m_pcDevice->m_bConnected = true;

    // Cancelled: no sheet. Chosen: one sheet, not ended while its block waits for the reply.
    m_cPlatform.vQueueFileToOpen(L"");
    EXPECT_FALSE(m_pcDevice->vLoadLogoImage());
    EXPECT_EQ(cUI.m_nSheets, 0);
    m_cPlatform.vQueueFileToOpen(cPath.wstring());
    EXPECT_TRUE(m_pcDevice->vLoadLogoImage());
    EXPECT_EQ(cUI.m_nSheets, 1);
    EXPECT_EQ(vecTake().size(), 1u);
    vReply(175, vecRetval(0));

    // The reply comes before the sheet asks: the sheet learns the upload has ended.
    cUI.fnReplies = [&] { vReply(137, vecRetval(0)); };
    m_cPlatform.vQueueFileToOpen(cPath.wstring());
    EXPECT_TRUE(m_pcDevice->vLoadScreensaverImage());
    EXPECT_EQ(cUI.m_nSheets, 2);
    EXPECT_EQ(cUI.m_vecFinished, (std::vector<bool>{false, true}));

    // Offline, or a file refused: the sheet is not run.
    cUI.fnReplies = nullptr;
    m_pcDevice->m_bConnected = false;
    m_cPlatform.vQueueFileToOpen(cPath.wstring());
    EXPECT_TRUE(m_pcDevice->vLoadLogoImage());
    m_pcDevice->m_bConnected = true;
    m_cPlatform.vQueueFileToOpen(L"/nonexistent/hb6/logo.png");
    EXPECT_TRUE(m_pcDevice->vLoadLogoImage());
    EXPECT_EQ(cUI.m_nSheets, 2);
    m_pcDevice->m_bConnected = false;
    std::filesystem::remove(cPath);
}
