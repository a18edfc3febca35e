// The device level of the RZ8 parameter address space (channel -1): the views and selections of
// the device's control panel, its presets with their flags and names, texts, the device
// information and network settings, status and transfer progress. Every argument a reference
// carries (preset, input, selector, word, slot) is checked before it indexes anything.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/SharedHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Bits of the recall and store flags.
constexpr uint32_t RZ8_PARTS_INPUT_PROCESSING = 0x002;
// Bit n of these flag words stands for part n, so this one is part 2 and RZ8_PARTS_LINKS is part
// 8. bIsPresetRecallFlagSet and bGetPresetStoreFlag shift by the same part numbers, so a changed
// value here must still agree with them.
constexpr uint32_t RZ8_PARTS_MODULE_SOURCES = 0x004;
constexpr uint32_t RZ8_PARTS_MODULE_PROCESSING = 0x008;
constexpr uint32_t RZ8_PARTS_SYSTEM_GROUPS = 0x080;
constexpr uint32_t RZ8_PARTS_LINKS = 0x100;
// Link kinds of bIsObjectInLinkGroup.
constexpr int32_t RZ8_LINK_KIND_MODULE = 1;
// Passed as the second argument of bIsObjectInLinkGroup: it tells whether the index in the first
// argument counts inputs or modules.
constexpr int32_t RZ8_LINK_KIND_INPUT = 4;

// The value is constructed from the reference, so the answer carries the address it was asked
// under; the helpers below build theirs the same way.
CParamValue cDevValue(const ParamRef& cRef, int32_t lKind, uint32_t ulValue)
{
    CParamValue v(cRef);
    v.ulValueType = lKind;
    v.ulValue = ulValue;
    return v;
}

CParamValue cDevOnOff(const ParamRef& cRef, bool b)
{
    return cDevValue(cRef, PVT_ONOFF, b ? 1 : 0);
}

CParamValue cDevText(const ParamRef& cRef, const std::string& str)
{
    CParamValue v(cRef);
    v.ulValueType = PVT_TEXT;
    v.strValue = CXPString(str);
    return v;
}

// A text of exactly the field's bytes (a shorter text is followed by zero bytes).
CParamValue cDevFixedText(const ParamRef& cRef, const char* pch, size_t nSize)
{
    // The size is passed explicitly, so zero bytes inside or after the text do not shorten it.
    // strDevField is the opposite case and stops at the first zero byte.
    CParamValue v(cRef);
    v.ulValueType = PVT_TEXT;
    v.strValue = CXPString(pch, unsigned(nSize));
    return v;
}

// strnlen keeps the read inside the array, so a field filled to its last byte without a terminator
// gives its N characters and no more.
template <size_t N> std::string strDevField(const std::array<char, N>& ach)
{
    return std::string(ach.data(), strnlen(ach.data(), N));
}

// The answer of another method given for this one: it carries the reference that was asked for,
// which is what the control that asked matches it by.
CParamValue cAnsweredAs(const ParamRef& cRef, CParamValue v)
{
    v.m_cParamRef = cRef;
    return v;
}

// A nil GUID marks a module slot that holds no module. The preset code below uses this test to
// skip empty slots when it counts or numbers modules.
bool bIsNullModuleIdentity(const CModuleInfo& c)
{
    return c.m_cGUID.bIsNil();
}
} // namespace

// The module records of preset p (0-63), its image built at its defaults when first asked for.
const std::array<CModuleInfo, RZ8_MODULE_SLOTS>* CRZ8Device::pcGetPresetModules(uint32_t ulPreset)
{
    // The pointer leads into the preset's image and is null when there is no image for the number.
    // Callers test it in their loop conditions, so a null runs no pass and they end on their
    // fallback value.
    const CRZ8SettingsImage* pcImage = m_cImages.pcGetPreset(ulPreset);
    return pcImage ? &pcImage->m_acModules : nullptr;
}

// ---- Preset flags -----------------------------------------------------------------------------------

bool CRZ8Device::bIsPresetRecallFlagSet(uint32_t ulPreset, uint32_t ulBit) const
{
    // The order of the tests matters: the range check on ulPreset has to come before
    // m_ucPresetInUse is indexed. Callers cast signed words to unsigned, so a -1 arrives as a huge
    // number and is refused here too. Limiting ulBit to 8 also keeps the shift below defined.
    if (ulPreset >= RZ8_PRESET_SLOTS || m_ucPresetInUse[ulPreset] != 1 || ulBit > 8)
        return false;
    return ((m_sPresetInfo[ulPreset].ulRecallFlags >> ulBit) & 1u) != 0;
}

// Parts 0-6 are plain bits of the store flags. Parts 7 and 8 also depend on the recall flags, and
// part 8 further needs an object of the preset that really is in a link, so the answer can be
// false although the stored bit is set.
bool CRZ8Device::bGetPresetStoreFlag(uint32_t ulPreset, uint32_t ulPart)
{
    // A preset that holds nothing, or a part that does not exist, answers true (the store dialog's
    // default), unlike the other preset tests.
    if (ulPreset >= RZ8_PRESET_SLOTS || m_ucPresetInUse[ulPreset] != 1 || ulPart > 8)
        return true;
    const auto& cRecord = m_sPresetInfo[ulPreset];
    const uint32_t R = cRecord.ulStoreFlags;
    const uint32_t S = cRecord.ulRecallFlags;
    // Part 3, for example, tests 0x008, the bit of RZ8_PARTS_MODULE_PROCESSING.
    if (ulPart <= 6)
        return ((R >> ulPart) & 1u) != 0;
    // System groups count as stored only together with module processing, and that second bit is
    // read from the recall flags, not from the store flags.
    if (ulPart == 7)
        return (R & RZ8_PARTS_SYSTEM_GROUPS) != 0 && (S & RZ8_PARTS_MODULE_PROCESSING) != 0;
    // Without the links bit the searches below are skipped. With it, one linked input or module of
    // a kind the recall flags include is enough for true.
    if ((R & RZ8_PARTS_LINKS) == 0)
        return false;
    if (S & RZ8_PARTS_INPUT_PROCESSING)
        for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
            if (bIsObjectInLinkGroup(i, RZ8_LINK_KIND_INPUT, int32_t(ulPreset)))
                return true;
    // The bound is the smaller of the device's module channels and the slot count, so m stays a
    // valid slot number even if the device reports more channels than there are slots.
    if (S & RZ8_PARTS_MODULE_PROCESSING)
        for (uint32_t m = 0; m < std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS); ++m)
            if (bIsObjectInLinkGroup(m, RZ8_LINK_KIND_MODULE, int32_t(ulPreset)))
                return true;
    return false;
}

// The masks record what is left out: a clear bit means included. Which mask is read, and what
// ulItem and ulPart mean, depends on the preset page open in the panel, so the same arguments can
// answer differently after a page change.
bool CRZ8Device::bIsPresetItemIncluded(uint32_t ulItem, uint32_t ulPart)
{
    const uint32_t p = m_ulActivePreset;
    if (p >= RZ8_PRESET_SLOTS || m_ucPresetInUse[p] != 1)
        return false;
    const auto& r = m_sPresetInfo[p];
    // Items on the module pages are numbered without the empty slots. With slots 0, 2 and 5 used,
    // item 1 passes slot 0 (k becomes 1), skips slot 1 and returns slot 2. The result is below
    // RZ8_MODULE_SLOTS in each case, so it can index the masks directly.
    const auto ulUsedModuleSlot = [&]() -> uint32_t
    {
        // The item-th used module slot of the preset; slot 0 when there is none.
        const auto* pcModules = pcGetPresetModules(p);
        uint32_t k = 0;
        for (uint32_t s = 0; pcModules && s < RZ8_MODULE_SLOTS; ++s)
            if (!bIsNullModuleIdentity((*pcModules)[s]))
            {
                if (k == ulItem)
                    return s;
                ++k;
            }
        return 0;
    };
    const auto bClear = [](uint32_t ulField, uint32_t ulBit) { return (ulField & ulBit) == 0; };
    // The page numbers 0-6 are those that methods 78-84 of cGetDeviceParameter report.
    switch (cGetPanelState().nPresetPage)
    {
    case 0:
        if (ulItem >= RZ8_NUM_INPUTS || ulPart > 3)
            return false;
        return bClear(r.ucInputSourceMask[ulItem], 1u << ulPart);
    case 1:
        if (ulItem >= RZ8_NUM_INPUTS || ulPart > 5)
            return false;
        // Part 0 sits in the mask's bit 5 and parts 1-5 in bits 0-4: part 3 tests 1 << 2, which is
        // 0x04.
        return bClear(r.ucInputMask[ulItem], ulPart == 0 ? 0x20u : 1u << (ulPart - 1));
    case 2:
        if (ulPart > 3)
            return false;
        return bClear(r.ucModuleSourceMask[ulUsedModuleSlot()], 1u << ulPart);
    case 3:
        if (ulPart > 4)
            return false;
        // Same arrangement as for the inputs, one bit narrower: part 0 is bit 4 and parts 1-4 are
        // bits 0-3.
        return bClear(r.ucModuleMask[ulUsedModuleSlot()], ulPart == 0 ? 0x10u : 1u << (ulPart - 1));
    case 4:
        // The limit of 32 is tested first because shifting a 32-bit value by 32 or more is
        // undefined; the && keeps the shift from running for such an item.
        return ulItem < 32 && bClear(r.ulFailoverMask, 1u << ulItem);
    case 5:
        return ulItem < 32 && bClear(r.ulDanteNameMask, 1u << ulItem);
    case 6:
        return ulItem < 32 && bClear(r.ulRoutingMask, 1u << ulItem);
    default:
        return false;
    }
}

// ---- Texts ------------------------------------------------------------------------------------------

std::string CRZ8Device::strGetTemperatureText() const
{
    // A copy taken under the readings' lock: the comms thread replaces the list.
    const std::vector<int32_t> alTemperatures = vecGetTemperatures();
    // Readings are in hundredths of a degree. A single reading is shown as it is, even below zero;
    // of several the highest is shown, but not less than 0; an empty list shows 0. So -500 alone
    // gives -5.0, while -500 and -300 together give 0.0.
    int32_t t = 0;
    if (alTemperatures.size() == 1)
        t = alTemperatures.front();
    else if (!alTemperatures.empty())
        t = std::max(0, *std::max_element(alTemperatures.begin(), alTemperatures.end()));
    const int32_t f = iCelsiusToFahrenheit(t);
    char ach[96];
    // The degree sign is written as its two UTF-8 bytes. The literal is split after each one
    // because C and F are hex digits and would otherwise be taken into the escape before them. A
    // reading of 4250 prints as 42.5.
    std::snprintf(ach, sizeof ach,
                  "Temperature: %3.1f\xC2\xB0"
                  "C : %3.1f\xC2\xB0"
                  "F",
                  double(t) / 100.0, double(f) / 100.0);
    return ach;
}

std::string CRZ8Device::strGetActivePresetName() const
{
    // The low seven bits hold the preset number counted from 1, with 0 for none, and the top bit
    // puts an asterisk before the name. A byte of 0x83 therefore names record 2 and starts with
    // the asterisk.
    const uint8_t ucActive = m_cDeviceInfo.m_ucActivePresetFlags;
    const uint32_t ulPreset = ucActive & 0x7Fu;
    if (ulPreset == 0 || ulPreset > RZ8_PRESET_SLOTS)
        return std::string();
    std::string str = strDevField(m_sPresetInfo[ulPreset - 1].szName);
    if (ucActive & 0x80u)
        str.insert(str.begin(), '*');
    return str;
}

// A non-zero first extra word asks for a stored I/O name by its own index. Otherwise ulObj is a
// channel, inputs first and then outputs, and an output takes its name from the module way that
// drives it.
CParamValue CRZ8Device::cGetChannelNameParameter(const ParamRef& cRef)
{
    const int32_t c = cRef.ulObj;
    if (cRef.ulExData1 != 0)
    {
        if (c < 0 || c >= int32_t(RZ8_IO_NAMES))
            return CParamValue();
        return cDevFixedText(cRef, m_szIONames[size_t(c)].data(), RZ8_IO_NAME_SIZE);
    }
    if (c >= 0 && c < int32_t(RZ8_NUM_INPUTS))
        return cDevText(cRef, m_cCurrentChannels.m_acInputs[size_t(c)].m_cInputInfo.strGetName());
    // Here a channel outside the range gets an empty text, while a bad I/O index above gets a
    // value without a reference.
    if (c < int32_t(RZ8_NUM_INPUTS) || c >= int32_t(RZ8_NUM_CHANNELS))
        return cDevText(cRef, std::string());
    // From here on o counts outputs from zero, the numbering that nGetModuleOfChannel and the
    // module's method 112 are compared in.
    const int32_t o = c - int32_t(RZ8_NUM_INPUTS);
    const int32_t m = nGetModuleOfChannel(o);
    // An output that belongs to no module is named by its number counted from 1, so o = 0 reads
    // Output 1.
    if (m < 0 || m >= int32_t(RZ8_MODULE_SLOTS))
        return cDevText(cRef, "Output " + std::to_string(o + 1));
    CModuleInfo& cModule = m_cCurrentModules[size_t(m)];
    // Method 112 tells which output a way drives. Once the way for o is found, the same reference
    // is turned to method 103 to fetch that way's text, so the module and way words must stay as
    // they are between the two calls.
    for (int32_t w = 0; w < MODULE_WAY_COUNT; ++w)
    {
        ParamRef r{m_ulDeviceId, -2, 100, 112, m, w};
        if (int32_t(cModule.cGetParameter(r).ulValue) != o)
            continue;
        r.ulMthd = 103;
        return cDevText(cRef, cModule.cGetParameter(r).strValue.sGetString());
    }
    // Reached when the module was found for this output but none of its ways reports it.
    return cDevText(cRef, std::string());
}

// The first extra word is the preset and the second the channel, counted as inputs first and then
// the used modules of the preset rather than outputs.
CParamValue CRZ8Device::cGetPresetChannelName(const ParamRef& cRef)
{
    const uint32_t p = uint32_t(cRef.ulExData1);
    const int32_t k = cRef.ulExData2;
    if (p >= RZ8_PRESET_SLOTS || k < 0)
        return CParamValue();
    if (k < int32_t(RZ8_NUM_INPUTS))
    {
        const CRZ8SettingsImage* pcImage = m_cImages.pcGetPreset(p);
        // A preset never built holds the defaults of its init, whose names are those of a new image.
        return cDevText(cRef, pcImage ? pcImage->m_cChannels.m_acInputs[size_t(k)].m_cInputInfo.strGetName()
                                      : std::string());
    }
    const int32_t lWanted = k - int32_t(RZ8_NUM_INPUTS);
    const auto* pcModules = pcGetPresetModules(p);
    const uint32_t ulModuleChannels = std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS);
    // n counts used slots only. With slots 0 and 3 used, a wanted index of 1 passes slot 0, skips
    // the two empty ones and returns the label of slot 3.
    int32_t n = 0;
    for (uint32_t s = 0; pcModules && s < ulModuleChannels; ++s)
    {
        if (bIsNullModuleIdentity((*pcModules)[s]))
            continue;
        if (n++ == lWanted)
            return cDevText(cRef, (*pcModules)[s].m_strLabel.c_str());
    }
    // Reached when the preset has fewer used modules than the index asks for; a k of 10 that gets
    // here reads Module 3.
    return cDevText(cRef, "Module " + std::to_string(k - 7));
}

// ---- The table --------------------------------------------------------------------------------------

CParamValue CRZ8Device::cGetDeviceParameter(const ParamRef& cRef)
{
    // One copy of the panel state serves the whole call, so conditions that combine two fields,
    // such as view and sub-page, are judged on the same state. A bad index mostly ends in a
    // default CParamValue, which does not carry the reference, though some methods answer an empty
    // text, off or 0 instead.
    const RZ8PanelState p = cGetPanelState();
    const int32_t lMethod = cRef.ulMthd;
    const int32_t lExData1 = cRef.ulExData1;
    const int32_t lExData2 = cRef.ulExData2;
    const uint32_t ulStatus = m_cDeviceInfo.m_ulFlags;

    switch (lMethod)
    {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 44:
    case 65:
    case 133:
    case 134:
    case 143:
    case 144:
        // For these methods the method number is also the view number: method 44 is on while nView
        // is 44.
        return cDevOnOff(cRef, p.nView == lMethod);
    case 6:
    case 7:
        // The sub-page counts only while view 1 is open, so a remembered sub-page does not light
        // its button under another view.
        return cDevOnOff(cRef, p.nView == 1 && p.nChannelSubPage == lMethod);
    case 8:
        return cDevOnOff(cRef, lExData1 == p.nSelectedModule);
    case 9:
        return cDevOnOff(cRef, lExData1 == p.nEditedChannel);
    case 10:
        // nEditedChannel counts inputs before outputs, while this method's argument counts outputs
        // from zero, hence the subtraction. Method 9 compares the unshifted number.
        return cDevOnOff(cRef, lExData1 == p.nEditedChannel - int32_t(RZ8_NUM_INPUTS));
    case 11:
        return cDevText(cRef, m_strName.sGetString());
    case 12:
    case 36:
    case 46:
    case 47:
    case 49:
    case 50:
    case 51:
    case 62:
    case 63:
    case 1004:
    case 1005:
        // These methods have no state behind them here and report off whatever the arguments are.
        return cDevOnOff(cRef, false);
    case 19:
        // The extra words choose between four answers. With lExData2 at 0, a preset index gives
        // its name or two dashes, and an index equal to the slot count gives the active preset's
        // number. A non-zero lExData2 with a valid index gives the in-use state.
        if (lExData2 == 0 && lExData1 >= 0 && lExData1 < int32_t(RZ8_PRESET_SLOTS))
            return cDevText(cRef, m_ucPresetInUse[size_t(lExData1)] != 0
                                      ? strDevField(m_sPresetInfo[uint32_t(lExData1)].szName)
                                      : std::string("--"));
        if (lExData2 == 0 && lExData1 == int32_t(RZ8_PRESET_SLOTS))
            return cDevValue(cRef, PVT_INTEGER, m_ulActivePreset);
        if (lExData2 != 0 && lExData1 >= 0 && lExData1 < int32_t(RZ8_PRESET_SLOTS))
            return cDevOnOff(cRef, m_ucPresetInUse[size_t(lExData1)] != 0);
        // The remaining combinations are answered with the active preset's text from method 87,
        // relabelled so that the control that asked for method 19 recognises the reply.
        return cAnsweredAs(
            cRef, cGetDeviceParameter(ParamRef{cRef.ulDeviceId, -1, cRef.ulObj, 87, lExData1, lExData2}));
    case 22:
        return cGetChannelNameParameter(cRef);
    case 24:
    case 130:
        return cDevText(cRef, std::string());
    case 31:
        return cDevText(cRef, strGetActivePresetName());
    case 33:
        return cDevOnOff(cRef, m_bShowBandCurves);
    case 38:
        return cDevValue(cRef, PVT_INTEGER, ulPercent(m_ulLoadReceived, m_ulLoadExpected));
    case 45:
        // With an input being edited the difference is negative and travels as its unsigned
        // wrap-around; a receiver that reads it as signed gets the negative number back.
        return cDevValue(cRef, PVT_INTEGER, uint32_t(p.nEditedChannel - int32_t(RZ8_NUM_INPUTS)));
    case 48:
    case 64:
        return cDevText(cRef, p.nSelectedBand >= 0 ? "Band " + std::to_string(p.nSelectedBand + 1)
                                                   : std::string("- - -"));
    case 56:
    case 57:
    case 58:
    case 59:
    case 60:
    case 61:
    {
        const CSourceSelectObj* pcSel = pcGetRoutingSelector(lMethod, lExData1);
        if (!pcSel)
            return CParamValue();
        // The methods go in pairs, one pair per output type: the even one gives the enable byte,
        // the odd one the source.
        if (lMethod == 56 || lMethod == 58 || lMethod == 60)
            return cDevValue(cRef, PVT_INTEGER, pcSel->m_ucEnable);
        // A second extra word of 6 asks for display text: the source counted from 1, or blank
        // while the selector is disabled. Source 0 reads as 1. The sum is made in 64 bits so that
        // the largest source number does not wrap to 0.
        if (lExData2 == 6)
            return cDevText(cRef, pcSel->m_ucEnable ? std::to_string(int64_t(pcSel->m_ulSource) + 1)
                                                    : std::string());
        return cDevValue(cRef, PVT_INTEGER, pcSel->m_ulSource);
    }
    case 66:
    case 67:
    case 100:
    {
        // ulObj is the input and the first extra word the selector within its failover record.
        const CFailoverSourceSelectObj* pcSel = pcGetFailoverSelector(cRef.ulObj, lExData1);
        if (!pcSel)
            return CParamValue();
        if (lMethod == 66)
            return cDevValue(cRef, PVT_INTEGER, pcSel->m_ucSourceType);
        // The byte is sign-extended, so 0xFF is sent as 0xFFFFFFFF while 1 stays 1. Receivers can
        // thus tell a negative flag from a positive one.
        if (lMethod == 100)
            return cDevValue(cRef, PVT_ONOFF, uint32_t(int32_t(int8_t(pcSel->m_ucFlag))));
        if (lExData2 == 6)
            return cDevText(cRef, pcSel->m_ucSourceType ? std::to_string(int64_t(pcSel->m_lSource) + 1)
                                                        : std::string());
        return cDevValue(cRef, PVT_INTEGER, uint32_t(pcSel->m_lSource));
    }
    case 68:
        return cDevOnOff(cRef, m_bShowAdvanced);
    case 69:
        return cDevOnOff(cRef, m_cDeviceInfoCopy.m_ucAddressMode == 0);
    case 70:
    {
        // The advanced view shows the address bytes of the device information copy as a number;
        // the normal view shows the address text held by the device. The value type differs with
        // the branch, so a receiver has to look at it.
        if (m_bShowAdvanced)
        {
            // The first byte ends up highest: bytes 1, 2, 3 and 4 give 0x01020304.
            uint32_t ul = 0;
            for (size_t i = 0; i < 4; ++i)
                ul = (ul << 8) | m_cDeviceInfoCopy.m_aucIPAddress[i];
            return cDevValue(cRef, PVT_IPV4, ul);
        }
        if (m_strIPAddress.sGetString().empty())
            return cDevValue(cRef, PVT_IPV4, 0);
        return cDevText(cRef, m_strIPAddress.sGetString());
    }
    case 71:
        return cDevValue(cRef, PVT_PLAIN, m_cDeviceInfoCopy.m_ucPrefixLength);
    case 74:
        if (cRef.ulObj < 0 || cRef.ulObj >= int32_t(RZ8_NUM_INPUTS))
            return CParamValue();
        return cDevOnOff(cRef, (m_cCurrentChannels.m_acInputs[size_t(cRef.ulObj)].m_cInputInfo.m_lFlags &
                                CInputInfo::FLAG_SHOWN) != 0);
    case 77:
        // Negative words become huge in the cast; for pages that check the item they fail its
        // range test, and on the module pages they fall back to slot 0.
        return cDevOnOff(cRef, bIsPresetItemIncluded(uint32_t(lExData1), uint32_t(lExData2)));
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
    case 83:
    case 84:
        // Methods 78-84 stand for preset pages 0-6.
        return cDevOnOff(cRef, p.nPresetPage == lMethod - 78);
    case 85:
        return cDevValue(cRef, PVT_INTEGER, uint32_t(p.nPresetPage));
    case 86:
        return cDevOnOff(cRef, bIsPresetRecallFlagSet(uint32_t(lExData1), uint32_t(lExData2)));
    case 87:
    {
        if (m_ulActivePreset >= RZ8_PRESET_SLOTS)
            return cDevText(cRef, std::string());
        // The whole field is sent, trailing zero bytes included, so the length of the answer does
        // not depend on the text.
        const auto& cNotes = m_sPresetInfo[m_ulActivePreset].szStoreText;
        return cDevFixedText(cRef, cNotes.data(), cNotes.size());
    }
    case 89:
        return cDevText(cRef, strGetTemperatureText());
    case 90:
        return cDevText(cRef, m_bConnected ? "Online" : "Offline");
    case 91:
        return cDevOnOff(cRef, m_cDeviceInfo.m_aucDeviceValues84[0] != 0);
    case 92:
        return cDevValue(cRef, PVT_INTEGER, m_cDeviceInfo.m_aucDeviceValues84[1]);
    case 93:
        return cDevValue(cRef, PVT_PLAIN, uint32_t(m_cDeviceInfo.m_lDeviceValue80));
    case 101:
    case 109:
    case 110:
    case 111:
        return cDevOnOff(cRef, p.nSettingsPage == lMethod);
    case 102:
    case 103:
    {
        if (lExData1 < 0 || lExData1 > 3)
            return CParamValue();
        // One word packs three fields: bits 0-2 for method 102, bits 3-8 for method 103, and bits
        // 9 and up for method 103 with a second extra word of 1. A word of 0x1234 gives 4, 6 and
        // 9. The cast to unsigned makes the shift by 9 bring in zeros for a negative word.
        const uint32_t ulWord = uint32_t(m_cDeviceInfo.m_alDeviceValues88[size_t(lExData1)]);
        if (lMethod == 102)
            return cDevValue(cRef, PVT_INTEGER, ulWord & 0x7u);
        return cDevValue(cRef, PVT_INTEGER, lExData2 == 1 ? ulWord >> 9 : (ulWord >> 3) & 0x3Fu);
    }
    case 105:
    {
        if (cRef.ulObj < 0 || cRef.ulObj >= int32_t(RZ8_MODULE_SLOTS))
            return CParamValue();
        // The module is asked under its own reference, and its text is then wrapped anew so that
        // the reply carries the device-level one.
        const CParamValue v = m_cCurrentModules[size_t(cRef.ulObj)].cGetParameter(
            ParamRef{m_ulDeviceId, -2, 100, 105, cRef.ulObj, 0});
        return cDevText(cRef, v.strValue.sGetString());
    }
    case 106:
    case 107:
        return cDevOnOff(cRef, p.nView == 0 && p.nOutputSubPage == lMethod);
    case 112:
        return cDevOnOff(cRef, lExData1 == p.nView65SubPage);
    case 114:
        // Bits 3-6 are passed on in place, not shifted down: a status of 0x2C gives 0x28.
        return cDevValue(cRef, PVT_INTEGER, ulStatus & 0x78u);
    case 115:
        // Inverted on purpose of the bit test: the answer is on while bit 2 is clear, whereas
        // method 118 is on while bit 1 is set.
        return cDevOnOff(cRef, (ulStatus & 0x4u) == 0);
    case 116:
        // This method has two uses. A channel number in ulObj asks for the fixed caption, letters
        // for inputs and numbers for outputs, so input 2 reads Input C. Any other ulObj asks
        // whether sub-page 116 of view 1 is open.
        if (cRef.ulObj >= 0 && cRef.ulObj < int32_t(RZ8_NUM_INPUTS))
            return cDevText(cRef, "Input " + std::string(1, char('A' + cRef.ulObj)));
        if (cRef.ulObj >= int32_t(RZ8_NUM_INPUTS) && cRef.ulObj < int32_t(RZ8_NUM_CHANNELS))
            return cDevText(cRef, "Output " + std::to_string(cRef.ulObj - 7));
        return cDevOnOff(cRef, p.nView == 1 && p.nChannelSubPage == 116);
    case 118:
        return cDevOnOff(cRef, (ulStatus & 0x2u) != 0);
    case 120:
        return cDevOnOff(cRef, bGetPresetStoreFlag(uint32_t(lExData1), uint32_t(lExData2)));
    case 121:
        if (lExData1 < 0 || lExData1 >= int32_t(RZ8_PRESET_SLOTS) || m_ucPresetInUse[size_t(lExData1)] != 1)
            return cDevOnOff(cRef, false);
        // The top bit of the recall flags lies outside the parts 0-8, so bIsPresetRecallFlagSet
        // cannot reach it and it is tested here.
        return cDevOnOff(cRef, (m_sPresetInfo[uint32_t(lExData1)].ulRecallFlags & 0x80000000u) != 0);
    case 122:
        return cDevValue(cRef, PVT_PLAIN, uint32_t(m_ulMethod122Value));
    case 124:
        return cDevValue(cRef, PVT_INTEGER, ulPercent(m_ulNetSectionsReceived, m_ulNetSectionsExpected));
    case 125:
    {
        if (lExData1 < 0 || lExData1 >= int32_t(RZ8_PRESET_SLOTS))
            return CParamValue();
        const uint32_t ulModuleChannels = std::min(ulGetNumModuleChannels(), RZ8_MODULE_SLOTS);
        const uint32_t ulStore = m_sPresetInfo[uint32_t(lExData1)].ulStoreFlags;
        // A preset that stores neither module sources nor module processing counts as having no
        // modules. The test comes before pcGetPresetModules, so no image has to be built for such
        // a preset.
        if ((ulStore & (RZ8_PARTS_MODULE_SOURCES | RZ8_PARTS_MODULE_PROCESSING)) == 0 ||
            ulModuleChannels == 0)
            return cDevValue(cRef, PVT_INTEGER, 0);
        const auto* pcModules = pcGetPresetModules(uint32_t(lExData1));
        uint32_t n = 0;
        for (uint32_t s = 0; pcModules && s < ulModuleChannels; ++s)
            n += bIsNullModuleIdentity((*pcModules)[s]) ? 0 : 1;
        return cDevValue(cRef, PVT_INTEGER, n);
    }
    case 126:
        return cGetPresetChannelName(cRef);
    case 131:
        return cDevOnOff(cRef, p.bShowSmaart);
    case 136:
    case 138:
    {
        if (lExData1 < int32_t(RZ8_NUM_INPUTS))
            return cAnsweredAs(cRef, cGetDeviceParameter(ParamRef{cRef.ulDeviceId, -1, cRef.ulObj,
                                                                  lMethod + 1, lExData1, lExData2}));
        const int32_t m = nGetModuleOfChannel(lExData1);
        if (m < 0 || m >= int32_t(RZ8_MODULE_SLOTS))
            return cDevOnOff(cRef, false);
        const CParamValue v = m_cCurrentModules[size_t(m)].cGetParameter(
            ParamRef{m_ulDeviceId, -2, 0, lMethod == 136 ? 1 : 2, m, 0});
        return cDevOnOff(cRef, v.ulValue != 0);
    }
    case 137:
    case 139:
    {
        const int32_t m = nGetModuleOfChannel(lExData1);
        const CParamValue v =
            m_pCore
                ? m_pCore->cGetParameter(ParamRef{m_ulDeviceId, -2, 100, lMethod == 137 ? 117 : 122, m, 0})
                : CParamValue();
        return cDevValue(cRef, v.ulValueType, v.ulValue);
    }
    case 141:
        // A negative edited channel means that none is open, and no highlight is reported then,
        // even if the stored highlight equals the argument.
        if (p.nEditedChannel < 0)
            return cDevOnOff(cRef, false);
        return cDevOnOff(cRef, lExData1 == p.nEQGraphHighlight);
    case 1000:
        return cDevValue(cRef, PVT_INTEGER, uint32_t(p.nSelectedBand));
    case 1003:
    case 1009:
        return cDevValue(cRef, PVT_INTEGER, uint32_t(-1));
    case 1007:
    {
        // Counts the channel's own bands, those that ulCountOwnBands recognises. The output pools
        // are indexed from zero, so the number of inputs is taken off for them.
        if (lExData1 < 0 || lExData1 >= int32_t(RZ8_NUM_CHANNELS))
            return cDevValue(cRef, PVT_INTEGER, 0);
        const CRZ8ChannelSet& s = m_cCurrentChannels;
        return cDevValue(cRef, PVT_INTEGER,
                         lExData1 < int32_t(RZ8_NUM_INPUTS)
                             ? ulCountOwnBands(s.m_acInputs[size_t(lExData1)].m_acBands)
                             : ulCountOwnBands(s.m_acOutputs[size_t(lExData1) - RZ8_NUM_INPUTS].m_acBands));
    }
    default:
        return CParamValue();
    }
}

uint32_t CRZ8Device::ulPercent(uint32_t ulCount, uint32_t ulTotal)
{
    // A transfer whose size is not yet known reports 0 and avoids a division by zero.
    if (ulTotal == 0)
        return 0;
    // The product is made in 64 bits because a count above about 42.9 million times 100 would
    // overflow 32. The result is rounded down and held at 100: 2 of 3 gives 66, 5 of 4 gives 100.
    return uint32_t(std::min<uint64_t>(uint64_t(ulCount) * 100 / ulTotal, 100));
}

// lIndex counts within one output type and is moved to that type's place in the shared table:
// index 3 under method 61 is entry 19. A bad index gives null, which the caller must test.
const CSourceSelectObj* CRZ8Device::pcGetRoutingSelector(int32_t lMethod, int32_t lIndex)
{
    // Analogue outputs at 0-7 (methods 56-57), AES at 8-15 (58-59), network at 16-31 (60-61).
    uint32_t ulFirst = 0, ulCount = RZ8_ANALOGUE_OUTPUTS;
    if (lMethod == 58 || lMethod == 59)
    {
        ulFirst = RZ8_ANALOGUE_OUTPUTS;
        ulCount = RZ8_AES_OUTPUTS;
    }
    else if (lMethod == 60 || lMethod == 61)
    {
        ulFirst = RZ8_ANALOGUE_OUTPUTS + RZ8_AES_OUTPUTS;
        ulCount = RZ8_NETWORK_OUTPUTS;
    }
    // The sign is tested before the cast and the limit is that of the type, so an index too large
    // for AES cannot run on into the network entries.
    if (lIndex < 0 || uint32_t(lIndex) >= ulCount)
        return nullptr;
    return m_cCurrentOutputRouting.pcGetEntry(ulFirst + uint32_t(lIndex));
}

// Points into the current settings, not to a copy, so the caller must not keep it; null stands for
// an input or selector out of range.
const CFailoverSourceSelectObj* CRZ8Device::pcGetFailoverSelector(int32_t lRecord, int32_t lSelector)
{
    if (lRecord < 0 || lRecord >= int32_t(RZ8_NUM_INPUTS) || lSelector < 0 ||
        lSelector >= int32_t(RZ8_FAILOVER_SOURCES))
        return nullptr;
    return &m_cCurrentChannels.m_acFailovers[size_t(lRecord)].m_acSources[size_t(lSelector)];
}
