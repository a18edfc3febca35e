#pragma once
// Contract suite every device family instantiates: the PIN in front of what a locked unit keeps
// (a control panel, the unlock command), through the family base's PIN gate. The right PIN
// passes; a wrong one is refused with "Wrong PIN number" and counted by the core's lockout; after
// three wrong ones the entry is locked out, the next attempt asks nothing and says so, whatever PIN
// it would have been given.
//
// A family's contract type is the fixture (a ::testing::Test). It gives
//   void vLockBehindPIN(uint32_t ulPIN);          the unit locked behind the PIN, nothing passed yet
//   void vQueuePINs(const std::vector<int32_t>&); the answers of the family's PIN dialog, in order
//   bool bPassGate();                             the gated action run once; true when it passed
//   size_t nPINDialogs();                         the PIN dialogs shown so far
//   std::vector<std::string> vecAlertTexts();     the alerts shown so far
// and is instantiated with
//   INSTANTIATE_TYPED_TEST_SUITE_P(K37, FamilyPINGate, CK37PINGateContract);

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

template <class TContract> class FamilyPINGate : public TContract
{
};

TYPED_TEST_SUITE_P(FamilyPINGate);

TYPED_TEST_P(FamilyPINGate, TheRightPINPassesAndThreeWrongOnesLockTheEntryOut)
{
    this->vLockBehindPIN(1234);
    this->vQueuePINs({1234});
    EXPECT_TRUE(this->bPassGate()) << "the right PIN";
    EXPECT_EQ(this->nPINDialogs(), 1u);

    this->vLockBehindPIN(1234);
    this->vQueuePINs({1111, 2222, 3333, 1234});
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE("wrong PIN " + std::to_string(i + 1));
        EXPECT_FALSE(this->bPassGate());
        ASSERT_FALSE(this->vecAlertTexts().empty());
        EXPECT_EQ(this->vecAlertTexts().back(), "Wrong PIN number");
    }
    EXPECT_EQ(this->nPINDialogs(), 4u);
    // Locked out: no dialog, the timeout message, and the right PIN never asked for.
    EXPECT_FALSE(this->bPassGate());
    EXPECT_EQ(this->nPINDialogs(), 4u);
    EXPECT_EQ(this->vecAlertTexts().back(),
              "PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.");
}

REGISTER_TYPED_TEST_SUITE_P(FamilyPINGate, TheRightPINPassesAndThreeWrongOnesLockTheEntryOut);
