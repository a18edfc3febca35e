#pragma once
// Contract suite of a family's firmware upgrade on the family base's block transfer: only a readable
// image named for the family starts (another family's image, a missing file and an empty one start
// nothing and say why); the image goes out as the start (100: its size and 7, a one-second timeout),
// blocks of 512 bytes each answered before the next (101, the block's index as the object, the last
// block the rest), the end (102) and a reboot that expects no reply (108); a block the unit refuses
// ends the transfer with nothing more sent.
//
// A family's contract type is the fixture (a ::testing::Test). It gives
//   CDevice& d();                                           the family's device on a core
//   std::wstring strImage(const std::string&, size_t);      a file of that name and size in the test folder
//   CHeadlessPlatformServices m_cPlatform;                  the recorded alerts, the test folder
//   void vAnswer(int32_t lMethod, int32_t lWord);           the unit's one-word reply to a method
//   static const char* pszImagePrefix();                    what the family's image names start with
//   static const char* pszForeignImage();                   an image name of another family
//   static const char* pszImage();                          a whole image name of the family
// and is instantiated with
//   INSTANTIATE_TYPED_TEST_SUITE_P(RZ7, FamilyFirmwareUpgrade, RZ7Firmware);

#include "support/DeviceTestBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

template <class TContract> class FamilyFirmwareUpgrade : public TContract
{
};

TYPED_TEST_SUITE_P(FamilyFirmwareUpgrade);

TYPED_TEST_P(FamilyFirmwareUpgrade, OnlyAReadableImageOfTheFamilyStarts)
{
    const std::string strPrefix = TypeParam::pszImagePrefix();
    EXPECT_FALSE(this->d().bStartFirmwareUpgrade(this->strImage(TypeParam::pszForeignImage(), 1024)));
    const std::wstring strMissing = this->m_cPlatform.cGetRoot().wstring() + L"/" +
                                    std::wstring(strPrefix.begin(), strPrefix.end()) + L"missing.bin";
    EXPECT_FALSE(this->d().bStartFirmwareUpgrade(strMissing));
    EXPECT_FALSE(this->d().bStartFirmwareUpgrade(this->strImage(strPrefix + "empty.bin", 0)));
    EXPECT_FALSE(this->d().m_bFirmwareLoading);
    EXPECT_TRUE(devtest::vecTakeQueued(this->d()).empty());
    const std::vector<std::string> texts = this->m_cPlatform.vecAlertTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Error : Incompatible firmware file, aborting");
    EXPECT_EQ(texts[1], "Error : Unable to read the firmware file, aborting");
}

TYPED_TEST_P(FamilyFirmwareUpgrade, ImageGoesBlockByBlockThenEndsAndReboots)
{
    for (size_t nBytes : {size_t(1024), size_t(1025)})
    {
        SCOPED_TRACE(std::to_string(nBytes) + " bytes");
        ASSERT_TRUE(this->d().bStartFirmwareUpgrade(this->strImage(TypeParam::pszImage(), nBytes)));
        EXPECT_TRUE(this->d().m_bFirmwareLoading);
        std::vector<devtest::CQueued> q = devtest::vecTakeQueued(this->d());
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].lMethod, 100);
        devtest::Bytes start;
        devtest::vU32(start, static_cast<uint32_t>(nBytes));
        devtest::vU32(start, 7);
        EXPECT_EQ(q[0].payload, start);
        EXPECT_EQ(q[0].lTimeout, 1000);

        this->vAnswer(100, 0);
        const int32_t lBlocks = static_cast<int32_t>((nBytes + 511) / 512);
        for (int32_t lBlock = 0; lBlock < lBlocks; ++lBlock)
        {
            q = devtest::vecTakeQueued(this->d());
            ASSERT_EQ(q.size(), 1u) << "block " << lBlock;
            EXPECT_EQ(q[0].lMethod, 101);
            EXPECT_EQ(q[0].lObject, lBlock);
            EXPECT_EQ(q[0].payload.size(), lBlock + 1 < lBlocks ? 512u : nBytes - 512u * size_t(lBlock));
            this->vAnswer(101, 0);
        }
        q = devtest::vecTakeQueued(this->d());
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].lMethod, 102);
        this->vAnswer(102, 0);
        q = devtest::vecTakeQueued(this->d());
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].lMethod, 108);
        EXPECT_FALSE(q[0].bExpectingReply);
        EXPECT_FALSE(this->d().m_bFirmwareLoading);
    }
}

TYPED_TEST_P(FamilyFirmwareUpgrade, ARefusedBlockEndsTheTransfer)
{
    ASSERT_TRUE(this->d().bStartFirmwareUpgrade(this->strImage(TypeParam::pszImage(), 2048)));
    this->vAnswer(100, 0);
    devtest::vecTakeQueued(this->d());
    this->vAnswer(101, 5);
    EXPECT_FALSE(this->d().m_bFirmwareLoading);
    EXPECT_TRUE(devtest::vecTakeQueued(this->d()).empty());
}

REGISTER_TYPED_TEST_SUITE_P(FamilyFirmwareUpgrade, OnlyAReadableImageOfTheFamilyStarts,
                            ImageGoesBlockByBlockThenEndsAndReboots, ARefusedBlockEndsTheTransfer);
