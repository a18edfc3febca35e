// Device-level commands of an RZ8 device that name things and send records again: the device name
// (11), identify (13), input, output and physical I/O names (22), an input shown in the system view
// (74) and the resends (39, 42, 43, 76); the input information record (method 209) and the channel
// commands of the input information object (401).
//
// Indexes come from controls, peers and the system file: each is checked before use, and a command
// naming no record changes nothing.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t RZ8_METHOD_INPUT_INFO = 209;
constexpr int32_t RZ8_INPUT_INFO_WAIT_MS = 200;
// Twelve bytes of head (input, settings image, length) and 28 of record: three 4-byte values, then
// the name from byte 24 to the end.
constexpr uint32_t RZ8_INPUT_INFO_BYTES = 40;
constexpr size_t RZ8_WAY_NAME_CHARACTERS = 11;
constexpr size_t RZ8_CHANNEL_NAME_CHARACTERS = 15;
// Interface messages of the shell that have no name of their own: a module label change (not
// handled by the shell) and the device's name change.
constexpr uint32_t RZ8_UIMSG_LABEL_CHANGED = 1024;
constexpr uint32_t RZ8_UIMSG_DEVICE_RENAMED = 1035;

// A name cut to what its field holds ends on a whole character: a character cut in two would show
// as a stray sign on the panel and on the unit's display.
void vRZ8PutName(char* pchField, size_t nField, const std::string& str)
{
    // Clearing the whole field first removes what a longer old name left behind. The text is cut
    // to one byte less than the field, so a zero stays at the end; nField must be at least 1.
    std::memset(pchField, 0, nField);
    const std::string strKept = sCutUTF8(str, nField - 1);
    std::memcpy(pchField, strKept.data(), strKept.size());
}
} // namespace

// Packs the position, flags and name of one input as they stand in the current channels, so a
// caller changes the record first and builds afterwards. lImage only goes into the head. The
// caller owns the returned message; an input past the last gives null, which the callers here pass
// on as nothing to send.
CCommsMessage* CRZ8Device::pcBuildInputInfoMessage(uint32_t ulInput, int32_t lImage)
{
    if (ulInput >= RZ8_NUM_INPUTS)
        return nullptr;
    const CInputInfo& c = m_cCurrentChannels.m_acInputs[ulInput].m_cInputInfo;
    uint8_t auc[RZ8_INPUT_INFO_BYTES] = {};
    vPut32(auc, ulInput);
    vPut32(auc + 4, uint32_t(lImage));
    // The length counts only what follows the head: 40 - 12 = 28.
    vPut32(auc + 8, RZ8_INPUT_INFO_BYTES - 12);
    vPut32(auc + 12, uint32_t(c.m_lX));
    vPut32(auc + 16, uint32_t(c.m_lY));
    vPut32(auc + 20, uint32_t(c.m_lFlags));
    std::memcpy(auc + 24, c.m_achName.data(), CInputInfo::NAME_SIZE);
    auto* p = new CCommsMessage();
    p->vSetMessage(-1, 0, RZ8_METHOD_INPUT_INFO, sizeof auc, auc, true);
    p->m_ulTimeout = RZ8_INPUT_INFO_WAIT_MS;
    return p;
}

// True means that the method number belongs to this group, not that anything changed: a bad index
// also returns true, with no new message. A record to send is handed back in pcMessage, with
// bToTail set beside it.
bool CRZ8Device::bExecuteNameCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                                     std::unique_ptr<CCommsMessage>& pcMessage, bool& bToTail)
{
    const ParamRef& r = cValue.m_cParamRef;
    CCore* pcCore = pcGetCore();
    // Cleared before the switch because the rename and system view handlers set it only once they
    // have a message; their early returns rely on false.
    bToTail = false;
    switch (r.ulMthd)
    {
    case 11:
    {
        // The name is kept before it is sent, since vSendDeviceName is given no text of its own.
        vKeepDeviceName(cValue.strValue);
        vSendDeviceName();
        if (pcCore)
        {
            PostUIMessage(pcCore, RZ8_UIMSG_DEVICE_RENAMED, ullPanelData(), 0);
            PostUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
            PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
            PostUIMessage(pcCore, UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
        }
        return true;
    }
    case 13:
        vFlashID();
        return true;
    case 22:
        vRenameChannelOrIO(cValue, cFlags, pcMessage, bToTail);
        return true;
    case 39:
        pcMessage.reset(r.ulExData1 >= 0 ? pcBuildModuleInfoMessage(uint32_t(r.ulExData1), 0) : nullptr);
        bToTail = true;
        return true;
    case 42:
        // Channel settings number the inputs first and the outputs after them, so output 3 is
        // asked for as channel RZ8_NUM_INPUTS + 3.
        pcMessage.reset(r.ulExData1 >= 0 && r.ulExData1 < int32_t(RZ8_NUM_OUTPUTS)
                            ? pcBuildChannelSettingsMessage(RZ8_NUM_INPUTS + uint32_t(r.ulExData1), 0)
                            : nullptr);
        bToTail = true;
        return true;
    case 43:
        pcMessage.reset(r.ulExData1 >= 0 && r.ulExData1 < int32_t(RZ8_NUM_INPUTS)
                            ? pcBuildFailoverMessage(uint32_t(r.ulExData1), 0)
                            : nullptr);
        bToTail = true;
        return true;
    case 74:
        vShowInputInSystemView(cValue, pcMessage, bToTail);
        return true;
    case 76:
        // Only a negative index has to be stopped before the cast; the builder itself answers null
        // from RZ8_NUM_INPUTS upwards.
        pcMessage.reset(r.ulExData1 >= 0 ? pcBuildInputInfoMessage(uint32_t(r.ulExData1), 0) : nullptr);
        bToTail = true;
        return true;
    default:
        return false;
    }
}

// The base panel's address as a number for a message parameter, 0 without a panel. It means
// something only while that panel exists.
uint64_t CRZ8Device::ullPanelData() const
{
    return m_pControlPanel ? reinterpret_cast<uintptr_t>(m_pControlPanel->pcGetBasePanel()) : 0;
}

// ulExData1 of 1 selects a physical I/O name by ulObj; otherwise ulObj is a channel, inputs before
// outputs. An output has no name field of its own here: its name is stored as the name of the
// module way that feeds it.
void CRZ8Device::vRenameChannelOrIO(const CParamValue& cValue, CExecuteFlags cFlags,
                                    std::unique_ptr<CCommsMessage>& pcMessage, bool& bToTail)
{
    const ParamRef& r = cValue.m_cParamRef;
    CCore* pcCore = pcGetCore();
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    std::string str = cValue.strValue.sGetString();
    if (r.ulExData1 == 1)
    {
        if (r.ulObj < 0 || r.ulObj >= int32_t(RZ8_IO_NAMES))
            return;
        const uint32_t e = uint32_t(r.ulObj);
        vRZ8PutName(m_szIONames[e].data(), RZ8_IO_NAME_SIZE, str);
        // A command to be sent goes out with the matrix block and leaves pcMessage alone.
        // Otherwise only the panel is redrawn, and only if it is shown in view 4 or 0.
        if (cFlags.bSend)
            vSendMatrixBlock();
        else if (pcPanel && pcPanel->bIsShown() && (pcPanel->nGetView() == 4 || pcPanel->nGetView() == 0))
            vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL_2);
        // The drop-downs whose sources the entry may name.
        const uint32_t ulAnalogue = ulGetNumAnalogueInputs();
        const uint32_t ulAES = ulGetNumAESInputs();
        // With 8 analogue and 4 AES inputs, entry 3 refills types 1 and 2, entry 9 only type 2 (9
        // < 12), and entry 12 neither.
        ulRefillSourceCombos([e, ulAnalogue, ulAES](uint32_t t)
                             { return (t == 1 && e < ulAnalogue) || (t == 2 && e < ulAnalogue + ulAES); });
        return;
    }
    if (r.ulObj < 0 || r.ulObj >= int32_t(RZ8_NUM_CHANNELS))
        return;
    if (r.ulObj < int32_t(RZ8_NUM_INPUTS))
    {
        const uint32_t c = uint32_t(r.ulObj);
        // Cut before storing, so the record and the message built from it carry the same text.
        str = sCutUTF8(str, RZ8_CHANNEL_NAME_CHARACTERS);
        m_cCurrentChannels.m_acInputs[c].m_cInputInfo.vSetName(str);
        pcMessage.reset(pcBuildInputInfoMessage(c, 0));
        if (pcPanel)
        {
            pcPanel->vUpdateChannelNames();
            ulRefillSourceCombos([](uint32_t t) { return t == RZ8_SOURCE_INPUT_CHANNEL; });
        }
        if (pcCore)
        {
            PostUIMessage(pcCore, RZ8_UIMSG_LABEL_CHANGED, 0, 0);
            PostUIMessage(pcCore, RZ8_UIMSG_LABEL_CHANGED, 0, 0);
            PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        }
        bToTail = true;
        return;
    }
    // Back to an output index from zero: channel RZ8_NUM_INPUTS + 2 becomes 2.
    const int32_t o = r.ulObj - int32_t(RZ8_NUM_INPUTS);
    str = sCutUTF8(str, RZ8_WAY_NAME_CHARACTERS);
    const int32_t m0 = nGetModuleOfChannel(o);
    int32_t lWay = -1;
    // Stops at the first way whose output (112) is this one: with ways on outputs 4 and 5, output
    // 5 gives way 1. A negative module slot skips the loop and leaves lWay at -1.
    for (int32_t j = 0; j < 6 && m0 >= 0 && lWay < 0; ++j)
    {
        const CParamValue cOut = cGetParameter(ParamRef{m_ulDeviceId, -2, 100, 112, m0, j});
        if (int32_t(cOut.ulValue) == o)
            lWay = j;
    }
    // No way feeds this output, so there is no place to keep the name: nothing is stored or sent.
    if (lWay < 0)
    {
        if (pcCore)
            PostUIMessage(pcCore, UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
        return;
    }
    CParamValue cName(ParamRef{m_ulDeviceId, -2, 100, 103, m0, lWay});
    cName.ulValueType = PVT_TEXT;
    cName.strValue = CXPString(str);
    m_cCurrentModules[size_t(m0)].pcSetParameter(cName, false);
    pcMessage.reset(pcBuildModuleInfoMessage(uint32_t(m0), 0));
    if (pcPanel)
        pcPanel->vUpdateChannelNames();
    vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
    if (pcCore)
        PostUIMessage(pcCore, UIMSG_UPDATE_REMOTE_PANELS, 0, 0);
    bToTail = true;
}

// Shows or hides an input by its flag in the input record, then sends the whole record. ulExData2
// of 1 forces the hiding of a linked input.
void CRZ8Device::vShowInputInSystemView(const CParamValue& cValue, std::unique_ptr<CCommsMessage>& pcMessage,
                                        bool& bToTail)
{
    const ParamRef& r = cValue.m_cParamRef;
    if (r.ulObj < 0 || r.ulObj >= int32_t(RZ8_NUM_INPUTS))
        return;
    const uint32_t c = uint32_t(r.ulObj);
    CInputInfo& cInfo = m_cCurrentChannels.m_acInputs[c].m_cInputInfo;
    const bool bShown = cValue.ulValue != 0;
    // A linked input stays in the system view unless the hiding is forced.
    if (!bShown && r.ulExData2 != 1 && bIsObjectInLinkGroup(c, 4, 0))
        return;
    // Only the shown bit changes; the other flags go back to the unit as they were.
    cInfo.m_lFlags =
        bShown ? (cInfo.m_lFlags | CInputInfo::FLAG_SHOWN) : (cInfo.m_lFlags & ~CInputInfo::FLAG_SHOWN);
    // X sits in the low half and Y in the high half. The step through uint32_t keeps a negative X
    // from spreading its sign into Y: X -1 and Y 2 give 0x00000002FFFFFFFF.
    const uint64_t ullPosition = uint64_t(uint32_t(cInfo.m_lX)) | (uint64_t(uint32_t(cInfo.m_lY)) << 32);
    vUpdateSystemViewObject(false, int32_t(c), bShown, ullPosition);
    pcMessage.reset(pcBuildInputInfoMessage(c, 0));
    if (CCore* pcCore = pcGetCore())
        PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    bToTail = true;
}

// Returns true on every path, also for an input out of range or another method; pcMessage is then
// left as it came.
bool CRZ8Device::bExecuteInputInfoCommand(const CParamValue& cValue, CExecuteFlags cFlags,
                                          std::unique_ptr<CCommsMessage>& pcMessage)
{
    const ParamRef& r = cValue.m_cParamRef;
    if (r.ulChIdx < 0 || r.ulChIdx >= int32_t(RZ8_NUM_INPUTS))
        return true;
    const uint32_t c = uint32_t(r.ulChIdx);
    CInputInfo& cInfo = m_cCurrentChannels.m_acInputs[c].m_cInputInfo;
    CCore* pcCore = pcGetCore();
    if (r.ulMthd == 405)
    {
        // The first 16 bytes of the text, without a zero when it has 16 or more.
        const std::string str = cValue.strValue.sGetString();
        // Zeros first, so a shorter name keeps no tail of the old one: a 3-byte name leaves 13
        // zeros.
        cInfo.m_achName.fill('\0');
        std::memcpy(cInfo.m_achName.data(), str.data(), std::min(str.size(), size_t(CInputInfo::NAME_SIZE)));
        pcMessage.reset(pcBuildInputInfoMessage(c, 0));
        if (m_pControlPanel)
            m_pControlPanel->vUpdateChannelNames();
        if (pcCore)
        {
            PostUIMessage(pcCore, RZ8_UIMSG_LABEL_CHANGED, 0, 0);
            PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        }
    }
    else if (r.ulMthd == 406)
    {
        // The reverse of the packing in vShowInputInSystemView: a low half of 0xFFFFFFFF comes
        // back as X -1.
        const uint64_t ull = uint64_t(cValue.llValue);
        cInfo.m_lX = int32_t(uint32_t(ull));
        cInfo.m_lY = int32_t(uint32_t(ull >> 32));
        pcMessage.reset(pcBuildInputInfoMessage(c, 0));
        // A move keeps the input shown or hidden as its flag says.
        vUpdateSystemViewObject(false, int32_t(c), (cInfo.m_lFlags & CInputInfo::FLAG_SHOWN) != 0, ull);
        if (!cFlags.bSend && pcCore)
            PostUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    }
    return true;
}
