// A device's name, in every processor family: the unit's field holds 49 bytes and a zero, so a name the
// user types is kept as the unit keeps it (whole characters) and goes to the unit in one device-name
// message, so that the program and the unit show one name.

#include "FamilyUnitsOnACore.h"

#include "core/CommsMessage.h"
#include "core/DeviceLink.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace
{

class DeviceNames : public family_units::CFamilyUnitsOnACore
{
protected:
    // The device-level method the panel's name box executes, by family.
    static int32_t lRenameMethod(const std::string& strFamily)
    {
        static const std::map<std::string, int32_t> s_map = {{"K37", 7},   {"RZ6", 8}, {"RZ7", 10},
                                                             {"TQN29", 8}, {"J9", 4},  {"RZ8", 11}};
        return s_map.at(strFamily);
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
    for (const family_units::SFamilyUnit& f : family_units::vecFamilies())
        for (const auto& c : aCases)
        {
            SCOPED_TRACE(std::string(f.pszFamily) + " typed " + std::to_string(c.strTyped.size()) + " bytes");
            CDevice& d = cAdd(f);
            CParamValue v(ParamRef{d.m_ulDeviceId, -1, 0, lRenameMethod(f.pszFamily), 0, 0});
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
