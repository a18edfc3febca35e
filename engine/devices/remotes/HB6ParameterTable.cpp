#include "devices/remotes/HB6ParameterTable.h"

#include "core/Core.h"
#include "devices/common/ParamValueMakers.h"
#include "devices/remotes/HB6Device.h"
#include "foundation/PlatformServices.h"

#include <algorithm>

namespace
{

using CT = CParameterTable;
namespace PV = familyparams;

constexpr uint32_t HB6_MAX_TIMEOUT = 120;
constexpr uint32_t HB6_RTC_LOWEST = 3275889;
constexpr uint32_t HB6_RTC_HIGHEST = 3277696;

CHB6Device& hb6Of(CDevice& d)
{
    return static_cast<CHB6Device&>(d);
}

// A row of one device-level id: its read, and its change (true when anything changed).
void vAddHB6Row(CParameterTable& t, const char* pszName, int32_t lId, int32_t lKind,
                std::function<CParamValue(CHB6Device&, const ParamRef&)> fnGet,
                std::function<bool(CHB6Device&, const CParamValue&)> fnApply)
{
    CT::Row r;
    r.pszName = pszName;
    r.ulKinds = CT::ulKindBit(CT::KIND_DEVICE);
    r.cObject = CT::ANY;
    r.cMethod = CT::ONE(lId);
    r.lValueKind = lKind;
    r.fnGet = [fnGet](CDevice& d, const ParamRef& ref) { return fnGet(hb6Of(d), ref); };
    if (fnApply)
        r.fnApply = [fnApply](CDevice& d, const CParamValue& v, CExecuteFlags)
        { return fnApply(hb6Of(d), v); };
    else
        r.fnApply = [](CDevice&, const CParamValue&, CExecuteFlags) { return false; }; // read only
    t.vAdd(r);
}

// A display setting changed: the display-settings message goes when anything changed.
bool bHB6Display(CHB6Device& d, bool bChanged)
{
    if (bChanged)
        d.vSendDisplaySettingsMessage();
    return bChanged;
}

template <class T> bool bHB6Set(T& tField, T tValue)
{
    if (tField == tValue)
        return false;
    tField = tValue;
    return true;
}

CParameterTable cMakeHB6Table()
{
    CT::Hooks h;
    h.fnChannelKind = [](const CDevice&, int32_t c) -> int32_t
    { return c == -1 ? CT::KIND_DEVICE : CT::KIND_NONE; };
    CParameterTable t(std::move(h));
    vAddHB6Row(
        t, "device name", HB6_PARAM_DEVICE_NAME, PVT_TEXT,
        [](CHB6Device& d, const ParamRef& ref) { return PV::cText(ref, d.m_strName); },
        [](CHB6Device& d, const CParamValue& v)
        {
            // The remote keeps 49 characters: the model keeps what the remote shows.
            std::string str = v.strValue.sGetString();
            if (str.size() > HB6_NAME_FIELD - 1)
                str.resize(HB6_NAME_FIELD - 1);
            d.m_strName = CXPString(str);
            d.m_cSettings.vSetName(str);
            d.vSendDeviceNameMessage();
            CCore* pcCore = d.m_pCore ? d.m_pCore : g_pCore;
            PostUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
            PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
            return true;
        });
    vAddHB6Row(
        t, "pane count", HB6_PARAM_PANE_COUNT, PVT_INTEGER,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_INTEGER, d.ulGetUsedRowCount()); },
        nullptr);
    vAddHB6Row(
        t, "screensaver timeout", HB6_PARAM_SCREENSAVER_TIMEOUT, PVT_PLAIN,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_PLAIN, static_cast<uint32_t>(d.m_cSettings.m_ulScreensaverTimeout)); },
        [](CHB6Device& d, const CParamValue& v)
        {
            const uint32_t ul = std::min(v.ulValue, HB6_MAX_TIMEOUT);
            return bHB6Display(d, bHB6Set(d.m_cSettings.m_ulScreensaverTimeout, static_cast<int32_t>(ul)));
        });
    vAddHB6Row(
        t, "display off timeout", HB6_PARAM_DISPLAY_OFF_TIMEOUT, PVT_PLAIN,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_PLAIN, static_cast<uint32_t>(d.m_cSettings.m_ulDisplayOffTimeout)); },
        [](CHB6Device& d, const CParamValue& v)
        {
            const uint32_t ul = std::clamp(v.ulValue, 1u, HB6_MAX_TIMEOUT);
            return bHB6Display(d, bHB6Set(d.m_cSettings.m_ulDisplayOffTimeout, static_cast<int32_t>(ul)));
        });
    {
        CT::Row r;
        r.pszName = "lock";
        r.ulKinds = CT::ulKindBit(CT::KIND_DEVICE);
        r.cObject = CT::ANY;
        r.cMethod = CT::ONE(HB6_PARAM_LOCK);
        r.lValueKind = PVT_ONOFF;
        r.ulFlags = CT::ASKS_USER;
        r.fnGet = [](CDevice& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_ONOFF, d.bIsLocked() ? 1 : 0); };
        r.fnApply = [](CDevice& d, const CParamValue&, CExecuteFlags)
        {
            hb6Of(d).vLockCommand();
            return true;
        };
        t.vAdd(r);
    }
    vAddHB6Row(
        t, "user count", HB6_PARAM_USER_COUNT, PVT_INTEGER,
        [](CHB6Device& d, const ParamRef& ref)
        {
            uint32_t n = 0;
            while (n < HB6_MAX_USERS && d.m_apcUsers[n])
                ++n;
            return PV::cValueOf(ref, PVT_INTEGER, n);
        },
        nullptr);
    const struct
    {
        const char* pszName;
        int32_t lId;
        int32_t lOrientation;
    } aOrientations[] = {{"orientation left", HB6_PARAM_ORIENTATION_LEFT, 1},
                         {"orientation vertical", HB6_PARAM_ORIENTATION_VERTICAL, 0},
                         {"orientation right", HB6_PARAM_ORIENTATION_RIGHT, 2}};
    for (const auto& o : aOrientations)
    {
        const int32_t lOrientation = o.lOrientation;
        vAddHB6Row(
            t, o.pszName, o.lId, PVT_ONOFF,
            [lOrientation](CHB6Device& d, const ParamRef& ref)
            { return PV::cValueOf(ref, PVT_ONOFF, d.m_cSettings.m_ulOrientation == lOrientation ? 1 : 0); },
            [lOrientation](CHB6Device& d, const CParamValue&)
            { return bHB6Display(d, bHB6Set(d.m_cSettings.m_ulOrientation, lOrientation)); });
    }
    vAddHB6Row(
        t, "bezel follows pane", HB6_PARAM_BEZEL_FOLLOWS_PANE, PVT_ONOFF,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_ONOFF, d.m_cSettings.m_ucBezelFollowsPane ? 1 : 0); },
        [](CHB6Device& d, const CParamValue&)
        {
            d.m_cSettings.m_ucBezelFollowsPane = d.m_cSettings.m_ucBezelFollowsPane ? 0 : 1;
            return bHB6Display(d, true);
        });
    vAddHB6Row(
        t, "timed preset count", HB6_PARAM_TIMED_PRESET_COUNT, PVT_INTEGER,
        [](CHB6Device&, const ParamRef& ref) { return PV::cValueOf(ref, PVT_INTEGER, HB6_TIMED_PRESETS); },
        nullptr);
    vAddHB6Row(
        t, "RTC frequency", HB6_PARAM_RTC_FREQUENCY, PVT_PLAIN,
        [](CHB6Device& d, const ParamRef& ref) { return PV::cValueOf(ref, PVT_PLAIN, d.m_ulRTCFrequency); },
        [](CHB6Device& d, const CParamValue& v)
        { return bHB6Set(d.m_ulRTCFrequency, std::clamp(v.ulValue, HB6_RTC_LOWEST, HB6_RTC_HIGHEST)); });
    vAddHB6Row(
        t, "daylight saving", HB6_PARAM_DST_ENABLE, PVT_ONOFF,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_ONOFF, d.m_cSettings.m_ucDaylightSaving ? 1 : 0); },
        [](CHB6Device& d, const CParamValue& v) {
            return bHB6Display(d, bHB6Set(d.m_cSettings.m_ucDaylightSaving, uint8_t(v.ulValue == 1 ? 1 : 0)));
        });
    vAddHB6Row(
        t, "daylight saving region", HB6_PARAM_DST_REGION, PVT_INTEGER,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_INTEGER, d.m_cSettings.m_ucDSTRegion); },
        [](CHB6Device& d, const CParamValue& v)
        { return bHB6Display(d, bHB6Set(d.m_cSettings.m_ucDSTRegion, uint8_t(v.ulValue & 0xFF))); });
    vAddHB6Row(
        t, "bezel off timeout", HB6_PARAM_BEZEL_OFF_TIMEOUT, PVT_PLAIN,
        [](CHB6Device& d, const ParamRef& ref)
        { return PV::cValueOf(ref, PVT_PLAIN, d.m_cSettings.m_ucBezelOffTimeout); },
        [](CHB6Device& d, const CParamValue& v)
        {
            const uint8_t uc = static_cast<uint8_t>(std::min<uint32_t>(v.ulValue & 0xFF, HB6_MAX_TIMEOUT));
            return bHB6Display(d, bHB6Set(d.m_cSettings.m_ucBezelOffTimeout, uc));
        });
    return t;
}

} // namespace

const CParameterTable& CHB6ParameterTable::cGet()
{
    static const CParameterTable s_cTable = cMakeHB6Table();
    return s_cTable;
}
