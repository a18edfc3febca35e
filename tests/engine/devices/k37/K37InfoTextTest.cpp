// The K37 information text, line by line as the unit's reports fill it (the MAC it reports, the
// serial line only for a real serial word, the error-count line only from firmware 0.6.0.303 on),
// and which models offer the input and output pair selectors.

#include "K37TestSupport.h"

#include "devices/k37/K37DeviceInfoText.h"

using namespace k37test;

namespace
{

class K37InfoTextTest : public K37CoreFixture
{
};

} // namespace

TEST_F(K37InfoTextTest, TheLinesFollowWhatTheUnitReported)
{
    struct CCase
    {
        const char* pchName;
        const char* pchAddress;
        uint32_t ulVersion;
        uint32_t ulSerial;
        uint32_t ulErrors;
        const char* pchText;
    };
    const CCase aCases[] = {
        {"offline, nothing reported", "", 0, 0, 0,
         "IP : \nMAC : 2:0:171:1:2:3 / 02:00:AB:01:02:03\nSample Rate : 48000\nFirmware Version : 0.0.0.0\n"},
        {"serial word 1, firmware just before the error count", "10.77.0.10", 600302, 1, 9,
         "IP : 10.77.0.10\nMAC : 2:0:171:1:2:3 / 02:00:AB:01:02:03\nSample Rate : 48000\n"
         "Firmware Version : 0.6.0.302\nSerial Number : 1\n"},
        {"no serial (all ones), error count from 0.6.0.303", "10.77.0.11", 600303, 0xFFFFFFFFu, 4000000000u,
         "IP : 10.77.0.11\nMAC : 2:0:171:1:2:3 / 02:00:AB:01:02:03\nSample Rate : 48000\n"
         "Firmware Version : 0.6.0.303\nMessage Error Count : 4000000000\n"},
        {"both lines", "192.168.1.20", 12345678, 4000123456u, 0,
         "IP : 192.168.1.20\nMAC : 2:0:171:1:2:3 / 02:00:AB:01:02:03\nSample Rate : 48000\n"
         "Firmware Version : 1.23.45.678\nSerial Number : 4000123456\nMessage Error Count : 0\n"},
    };
    for (const CCase& c : aCases)
    {
        CK37Device* p = pcAddDevice();
        // The discovery MAC is not the one shown: the unit's own report is.
        const uint8_t aucDiscovery[6] = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
        std::copy(aucDiscovery, aucDiscovery + 6, p->m_ucMAC);
        const uint8_t aucReported[6] = {2, 0, 171, 1, 2, 3};
        std::copy(aucReported, aucReported + 6, p->m_sDeviceInfo.m_ucDeviceMAC);
        p->m_strIPAddress = CXPString(c.pchAddress);
        p->m_sDeviceInfo.m_ulSampleRate = 48000;
        p->m_sDeviceInfo.m_ulFirmwareVersion = c.ulVersion;
        p->m_sCalibrationInfo.ulSerialNumber = c.ulSerial;
        p->m_ulStatusWord = c.ulErrors;
        EXPECT_EQ(strGetDeviceInfoText(*p).sGetString(), c.pchText) << c.pchName;
    }
}

TEST_F(K37InfoTextTest, PairSelectorsByModel)
{
    struct CCase
    {
        int32_t lModel;
        bool bMatrix, bLockable;
    };
    const CCase aCases[] = {{201, true, true},   {202, true, false},  {209, false, false},
                            {217, true, true},   {218, true, true},   {220, true, false},
                            {215, false, false}, {200, false, false}, {243, false, false},
                            {244, false, false}, {-1, false, false},  {458, false, false}};
    for (const CCase& c : aCases)
    {
        EXPECT_EQ(bIsMatrixModel(c.lModel), c.bMatrix) << c.lModel;
        EXPECT_EQ(bIsLockableModel(c.lModel), c.bLockable) << c.lModel;
    }
}
