// A device's name, in every processor family: the unit's field holds 49 bytes and a zero, so a name the
// user types or a unit reports is kept as the unit keeps it (whole characters) and goes to the unit in
// one device-name message, so that the program and the unit show one name.

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "core/DeviceLink.h"
#include "devices/j9/J9Device.h"
#include "devices/k37/K37Device.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/tqn29/TQN29Device.h"
#include "model/ModelObjectFactory.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

struct SNamedFamily
{
    const char* pszFamily;
    int32_t lRenameMethod; // the device-level method the panel's name box executes
    std::function<CDevice*(CCore*, int32_t lId)> fnNew;
};

template <class TDevice, int32_t MODEL> std::function<CDevice*(CCore*, int32_t)> fnMakeNamed()
{
    return [](CCore* pCore, int32_t lId) -> CDevice*
    { return new TDevice(pCore, MODEL, lId, CXPString("Unit")); };
}

const std::vector<SNamedFamily>& vecNamedFamilies()
{
    static const std::vector<SNamedFamily> s_vec = {
        {"K37", 7, fnMakeNamed<CK37Device, 201>()},  {"RZ6", 8, fnMakeNamed<CRZ6Device, 235>()},
        {"RZ7", 10, fnMakeNamed<CRZ7Device, 501>()}, {"TQN29", 8, fnMakeNamed<CTQN29Device, 502>()},
        {"J9", 4, fnMakeNamed<CJ9Device, 223>()},    {"RZ8", 11, fnMakeNamed<CRZ8Device, 600>()},
    };
    return s_vec;
}

class DeviceNames : public ::testing::Test
{
protected:
    DeviceNames()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)), m_pcCore(std::make_unique<CCore>())
    {
    }
    ~DeviceNames() override
    {
        m_pcCore.reset();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    CDevice& cNamedDevice(const SNamedFamily& f)
    {
        CDevice* p = f.fnNew(m_pcCore.get(), ++m_lNextId);
        m_pcCore->vAddDevice(p, 0, false);
        return *p;
    }

    // The name field of the last device-name message queued for d (empty when none is).
    static std::vector<uint8_t> vecLastNameField(CDevice& d)
    {
        std::lock_guard<std::mutex> lock(d.m_pcLink->m_cQueueMutex);
        for (auto it = d.m_pcLink->m_vecQueue.rbegin(); it != d.m_pcLink->m_vecQueue.rend(); ++it)
        {
            const CCommsMessage* m = *it;
            if (m->m_ulSize != 16 + 4 + DEVICE_NAME_FIELD_SIZE || m->m_pchBuffer.get()[8] != SET_DEVICE_NAME)
                continue;
            const uint8_t* p = m->m_pchBuffer.get() + 16;
            EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{50, 0, 0, 0}));
            return std::vector<uint8_t>(p + 4, p + 4 + DEVICE_NAME_FIELD_SIZE);
        }
        return {};
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    std::unique_ptr<CCore> m_pcCore;
    int32_t m_lNextId = 0;
};

TEST_F(DeviceNames, ATypedNameIsKeptAndSentAsTheUnitKeepsIt)
{
    const std::string strAccent = "\xC3\xA9"; // two bytes
    const struct
    {
        std::string strTyped;
        std::string strKept;
    } aCases[] = {
        {"Stage Left", "Stage Left"},
        {std::string(49, 'n'), std::string(49, 'n')},
        // Fifty bytes: the unit keeps 49; the model kept all fifty and never matched the unit's name.
        {std::string(50, 'n'), std::string(49, 'n')},
        {std::string(70, 'n'), std::string(49, 'n')},
        // The 49th byte inside a character: the character is left out whole, not half of it.
        {std::string(48, 'n') + strAccent, std::string(48, 'n')},
        {std::string(47, 'n') + strAccent + "x", std::string(47, 'n') + strAccent},
    };
    for (const SNamedFamily& f : vecNamedFamilies())
        for (const auto& c : aCases)
        {
            SCOPED_TRACE(std::string(f.pszFamily) + " typed " + std::to_string(c.strTyped.size()) + " bytes");
            CDevice& d = cNamedDevice(f);
            CParamValue v(ParamRef{d.m_ulDeviceId, -1, 0, f.lRenameMethod, 0, 0});
            v.ulValueType = PVT_TEXT;
            v.strValue = CXPString(c.strTyped);
            d.ulExecuteCommand(v, CExecuteFlags{.bSend = true});
            EXPECT_EQ(d.m_strName.sGetString(), c.strKept);
            std::vector<uint8_t> vecWant(c.strKept.begin(), c.strKept.end());
            vecWant.resize(DEVICE_NAME_FIELD_SIZE, 0);
            EXPECT_EQ(vecLastNameField(d), vecWant);
        }
}

} // namespace
