// The RZ8 System page's settings end to end inside a private network namespace: the display timeout,
// daylight saving and its region, FIR delay compensation, the failover check box and a GPIO mode,
// changed through the core's command interface as the panel gives them, reach the emulated unit,
// and the device information the unit reports next carries them: what the page shows stays as the
// user set it.

#include "net/RZ8NetRig.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{

const SRZ8NetUnit kRZ8SystemPageUnit{RZ8_MODEL_GF73, {0x00, 0x1D, 0xC1, 0x6C, 0x00, 0x01}, 21};

// One System-page setting: the command (device-level id, first extra) with the value the user gives
// it, and the value the page reads back.
struct SRZ8SystemPageSetting
{
    const char* pszName;
    int32_t lMethod;
    int32_t lExData1;
    uint32_t ulValue;
    uint32_t ulShown;
};

const SRZ8SystemPageSetting kRZ8SystemPageSettings[] = {
    {"display timeout", 93, 0, 120, 120},         {"daylight saving", 91, 0, 1, 1},
    {"daylight-saving region", 92, 0, 5, 5},      {"FIR delay compensation", 118, 0, 1, 1},
    {"failover check box cleared", 115, 0, 0, 0}, {"GPIO 2 mode", 102, 2, 1, 1},
};

void vRZ8SystemPageCommand(CCore& core, int32_t lDevice, const SRZ8SystemPageSetting& s)
{
    CParamValue c(ParamRef{lDevice, -1, 0, s.lMethod, s.lExData1, 0});
    c.ulValueType = PVT_INTEGER;
    c.ulValue = s.ulValue;
    core.ulExecuteCommand(c, nullptr, nullptr, EXECUTE_USER_CHANGE);
}

uint32_t ulRZ8SystemPageShown(CCore& core, int32_t lDevice, const SRZ8SystemPageSetting& s)
{
    std::lock_guard<std::recursive_mutex> lock(core.m_cMutex);
    return core.cGetParameter(ParamRef{lDevice, -1, 0, s.lMethod, s.lExData1, 0}).ulValue;
}

// The unit's information block as it would report it now: the screen record (80-86), the status
// flags (68) and GPIO word 2 (96).
struct SRZ8UnitSystemPage
{
    uint32_t ulNumber = 0;
    uint8_t ucEnable = 0;
    uint8_t ucRegion = 0;
    uint32_t ulFlags = 0;
    uint32_t ulGPIO2 = 0;
};

SRZ8UnitSystemPage cRZ8UnitSystemPage(CRZ8NetRig& rig)
{
    SRZ8UnitSystemPage c;
    rig.m_pEmulator->vInspectDevice(0,
                                    [&](const CEmulatedDevice& d)
                                    {
                                        c.ulNumber = d.ulGetInfoWord(CRZ8FamilyHandler::INFO_SCREEN);
                                        c.ucEnable = d.ucGetInfoByte(CRZ8FamilyHandler::INFO_SCREEN + 4);
                                        c.ucRegion = d.ucGetInfoByte(CRZ8FamilyHandler::INFO_SCREEN + 5);
                                        c.ulFlags = d.ulGetInfoWord(CRZ8FamilyHandler::INFO_STATUS_FLAGS);
                                        c.ulGPIO2 = d.ulGetInfoWord(CRZ8FamilyHandler::INFO_GPIO + 8);
                                    });
    return c;
}

uint32_t ulRZ8DiscoveryAnswers(CRZ8NetRig& rig)
{
    uint32_t n = 0;
    rig.m_pEmulator->vInspectDevice(0, [&](const CEmulatedDevice& d) { n = d.m_ulDiscoveryAnswers; });
    return n;
}

} // namespace

TEST(RZ8SystemPageEndToEnd, SettingsStayAsSetAfterTheUnitsNextDeviceInformation)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CRZ8NetRig rig(0, kRZ8SystemPageUnit);
            ASSERT_TRUE(rig.m_bPrivate) << rig.m_strError;
            ASSERT_TRUE(rig.bStartOnline()) << rig.m_strError;
            CRZ8Device* p = rig.pcWaitForDevice();
            ASSERT_NE(p, nullptr) << "no RZ8 device came online";
            ASSERT_TRUE(rig.bWaitSettled(*p, 60s)) << "the settings read did not end";
            const int32_t id = p->m_ulDeviceId;
            // A new unit: none of the values below yet.
            for (const SRZ8SystemPageSetting& s : kRZ8SystemPageSettings)
                ASSERT_NE(ulRZ8SystemPageShown(*rig.m_pCore, id, s), s.ulShown) << s.pszName;

            for (const SRZ8SystemPageSetting& s : kRZ8SystemPageSettings)
                vRZ8SystemPageCommand(*rig.m_pCore, id, s);
            // The unit keeps them where its information block reports them.
            ASSERT_TRUE(bWaitUntil(
                [&]
                {
                    const SRZ8UnitSystemPage u = cRZ8UnitSystemPage(rig);
                    return u.ulNumber == 120 && u.ucEnable == 1 && u.ucRegion == 5 &&
                           (u.ulFlags & 0x6u) == 0x6u && u.ulGPIO2 == 1;
                },
                10s))
                << "the unit did not keep the settings";
            ASSERT_TRUE(rig.bWaitSettled(*p, 10s));

            // The unit's next device information, asked as the link asks it, is applied to the device.
            const uint32_t ulAnswers = ulRZ8DiscoveryAnswers(rig);
            const uint8_t aucZero[4] = {};
            auto* pcAsk = new CCommsMessage();
            pcAsk->vSetMessage(-1, 0, 104, sizeof aucZero, aucZero, true);
            pcAsk->m_bNoRepeatCheck = true;
            p->vAddCommsMessage(pcAsk);
            ASSERT_TRUE(rig.bWaitSettled(*p, 10s)) << "the device information was not answered";
            // And the answer to the program's periodic discovery, which reaches the device as well.
            ASSERT_TRUE(bWaitUntil([&] { return ulRZ8DiscoveryAnswers(rig) > ulAnswers; }, rig.cWait()))
                << "no discovery answer came";
            ASSERT_TRUE(rig.bWaitSettled(*p, 10s));

            for (const SRZ8SystemPageSetting& s : kRZ8SystemPageSettings)
                EXPECT_EQ(ulRZ8SystemPageShown(*rig.m_pCore, id, s), s.ulShown) << s.pszName;
        });
}
