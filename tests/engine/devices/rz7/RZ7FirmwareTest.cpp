// The RZ7 lock word (131), the firmware upgrade's start and transfer on the family base (the family
// contract suite), the factory reset (194) and the firmware images' report and erasure (237-239).

#include "engine/devices/families/FirmwareUpgradeContract.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceLink.h"
#include "devices/rz7/RZ7Device.h"
#include "foundation/PlatformServices.h"
#include "support/DeviceTestBytes.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace devtest;

namespace
{

// Drives one RZ7 device by feeding it raw reply payloads through its message handler, then reads
// the result from the device's lock fields or from the UI messages the headless platform recorded.
// No link is opened, so a test is a sequence of replies and checks. The same fixture is the type
// parameter of the family upgrade suite, so its helper names and signatures must keep to what that
// suite calls.
class RZ7Firmware : public ::testing::Test
{
protected:
    RZ7Firmware()
    {
        m_pcCore = std::make_unique<CCore>();
        m_pcDevice = new CRZ7Device(m_pcCore.get(), 501, 41, CXPString("Zone Matrix"));
        // The device goes to the core as a raw pointer and the fixture never deletes it, so
        // m_pcDevice must not be used once m_pcCore is reset.
        m_pcCore->vAddDevice(m_pcDevice, 0, false);
    }
    ~RZ7Firmware() override { m_pcCore.reset(); }

    CRZ7Device& d() { return *m_pcDevice; }
    void vReply(int32_t lMethod, const Bytes& payload)
    {
        d().vHandleDeviceMessage(lMethod, static_cast<uint32_t>(payload.size()), payload.data());
    }
    void vAnswer(int32_t lMethod, int32_t lWord) { vReply(lMethod, vecWordBytes(lWord)); }
    static const char* pszImagePrefix() { return "TQW57_"; }
    static const char* pszForeignImage() { return "RZ6_2.1.bin"; }
    static const char* pszImage() { return "TQW57_2.0.154.bin"; }
    static Bytes vecWordBytes(int32_t l)
    {
        Bytes v;
        vI32(v, l);
        return v;
    }
    // Writes a file of nBytes under the platform's root with a counting pattern, so byte 255 is
    // 0xFF and byte 256 is 0x00 again. The stream closes on return, so the caller gets the path of
    // a complete file.
    std::wstring strImage(const std::string& strName, size_t nBytes)
    {
        const std::filesystem::path path = m_cPlatform.cGetRoot() / strName;
        std::ofstream f(path, std::ios::binary);
        for (size_t i = 0; i < nBytes; ++i)
            f.put(static_cast<char>(i & 0xFF));
        return path.wstring();
    }
    std::vector<std::string> vecShownTexts() const
    {
        std::vector<std::string> v;
        for (const CRecordedUIMessage& m : m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX))
            v.push_back(m.pcText()->sGetString());
        return v;
    }

    // Declared before the core so that it is built first and destroyed last.
    CHeadlessPlatformServices m_cPlatform;
    std::unique_ptr<CCore> m_pcCore;
    CRZ7Device* m_pcDevice = nullptr;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(RZ7, FamilyFirmwareUpgrade, RZ7Firmware);

TEST_F(RZ7Firmware, LockWordTakesPINAndMode)
{
    // The low half of the word is the PIN and the high half the mode: 0x00021234 gives code 0x1234
    // and mode 2.
    vReply(131, vecWordBytes(0x00021234));
    EXPECT_EQ(d().m_cDeviceInfo.usLockCode, 0x1234);
    EXPECT_EQ(d().m_cDeviceInfo.usLockMode, 2);
    EXPECT_TRUE(d().bIsLocked());
    // Two bytes are too short for a lock word, so the earlier code must survive.
    vReply(131, Bytes{1, 2});
    EXPECT_EQ(d().m_cDeviceInfo.usLockCode, 0x1234);
    vReply(131, vecWordBytes(0));
    EXPECT_FALSE(d().bIsLocked());
}

TEST_F(RZ7Firmware, FactoryResetAndImageErasureAreTold)
{
    struct Row
    {
        int32_t lMethod;
        Bytes payload;
        const char* pszText;
    };
    // For 194 any non-zero word is printed in the text as the error code, while 238 and 239 tell
    // only success or failure and leave the number out.
    const Row rows[] = {
        {194, vecWordBytes(0), "Device reset to factory firmware - please reboot device"},
        {194, vecWordBytes(2222), "Failed to erase boot images - Error code 2222kB"},
        {194, vecWordBytes(3), "Failed to erase boot images - Error code 3kB"},
        {238, vecWordBytes(0), "Successfully Erased Upgrade Image 1."},
        {238, vecWordBytes(2222), "Failed To Erase Upgrade Image 1."},
        {239, vecWordBytes(0), "Successfully Erased Upgrade Image 2."},
        {239, vecWordBytes(9), "Failed To Erase Upgrade Image 2."},
    };
    for (const Row& r : rows)
    {
        // The recorder accumulates, so each row starts empty; comparing the whole list then also
        // proves that exactly one box was shown.
        m_cPlatform.vClearMessages();
        vReply(r.lMethod, r.payload);
        EXPECT_EQ(vecShownTexts(), std::vector<std::string>{r.pszText}) << r.lMethod;
    }
}

TEST_F(RZ7Firmware, ImagesReportOpensTheEraseDialogWithTheirVersions)
{
    Bytes v;
    // The report is a status word, zero for success, followed by three version words. These reach
    // the dialog as plain decimals joined by commas, with a zero version kept as "0".
    vI32(v, 0);
    vU32(v, 10050102);
    vU32(v, 20015400);
    vU32(v, 0);
    vReply(237, v);
    const std::vector<CRecordedUIMessage> m = m_cPlatform.vecMessages(UIMSG_ERASE_FIRMWARE_DIALOG);
    ASSERT_EQ(m.size(), 1u);
    // The dialog message carries the device's address as an integer, which ties the erase dialog
    // to this unit.
    EXPECT_EQ(m[0].ullData1, reinterpret_cast<uint64_t>(&d()));
    EXPECT_EQ(m[0].pcText()->sGetString(), "10050102,20015400,0");

    m_cPlatform.vClearMessages();
    // Turns the status non-zero and leaves the versions in place, so the failure text must replace
    // the dialog even though the versions are readable.
    vPutAt(v, 0, 1);
    vReply(237, v);
    EXPECT_EQ(vecShownTexts(), std::vector<std::string>{"Unsuccessful Getting Firmware Images."});
    EXPECT_TRUE(m_cPlatform.vecMessages(UIMSG_ERASE_FIRMWARE_DIALOG).empty());
    // An acknowledgement, or a report cut short, names no image.
    m_cPlatform.vClearMessages();
    vReply(237, vecWordBytes(2222));
    // The status in v is still 1 here, yet one missing byte must silence the failure text too: an
    // incomplete report is dropped whatever its status says.
    vReply(237, Bytes(v.begin(), v.end() - 1));
    EXPECT_TRUE(m_cPlatform.vecMessages().empty());
}
