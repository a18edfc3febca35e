// An RZ8 device's network settings (fixed address or DHCP), its clock set to the computer's, the
// security commands (settings window, log-in, lock, log-out, full unlock) and the firmware version
// recorded after an update.
//
// PINs are checked by the family base's PIN gate, so that wrong PINs count towards the core's
// lockout like those of every family.

#include "devices/rz8/RZ8Device.h"

#include "devices/common/AskingCommandLock.h"
#include "core/Core.h"
#include "devices/rz8/RZ8Panel.h"
#include "devices/rz8/RZ8UIServices.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace
{
constexpr int32_t RZ8_METHOD_NETWORK_SETTINGS = 188;
constexpr int32_t RZ8_METHOD_SET_CLOCK = 167;
// Bit 7 of m_cDeviceInfo.m_ulFlags marks the unit as locked: vLockWithPin sets it and
// vRemoveSecurity clears it. A log-out leaves it as it is.
constexpr uint32_t RZ8_SECURITY_FLAG = 0x80;
constexpr uint8_t RZ8_DEFAULT_PREFIX = 16;
constexpr uint8_t RZ8_PREFIX_LENGTH_MAX = 32;
constexpr int32_t RZ8_VIEW_SYSTEM = 4;
constexpr int32_t RZ8_VIEW_SYSTEM_602 = 144;
constexpr char s_szRZ8AddressTaken[] =
    "This IP is already taken by a connected device. \nPlease Enter a Unique IP";
constexpr char s_szRZ8AddressInvalid[] =
    "This IP and Subnet Mask configuration is invalid or reserved. \nPlease Enter a Valid IP and Subnet Mask";
constexpr char s_szRZ8RemoveLock[] = "Are you sure you want to fully unlock this device?";
constexpr char s_szRZ8LoggedOut[] = "Logged out succesfully.";
// Closing the advanced settings is a matter of the program's own display, so the command runs with
// sending off, while links and peers stay on.
constexpr CExecuteFlags s_cRZ8AdvancedOff{.bSend = false, .bLinks = true, .bPeers = true};

std::string strRZ8Dotted(const std::array<uint8_t, 4>& a)
{
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
           std::to_string(a[3]);
}
} // namespace

// Returns true for each method listed here, even when the user cancels a window or a check refuses
// the input, and false for any other method. Methods 68 to 71 work on m_cDeviceInfoCopy alone;
// nothing reaches m_cDeviceInfo or the unit until 72 applies it.
bool CRZ8Device::bExecuteSecurityCommand(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    CCore* pcCore = pcGetCore();
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    switch (r.ulMthd)
    {
    case 68:
        m_bShowAdvanced = cValue.ulValue != 0;
        // The working copy is taken afresh on closing as well as on opening, so edits that were
        // never applied are dropped.
        m_cDeviceInfoCopy = m_cDeviceInfo;
        // The stored address is all zeros after a switch away from a fixed address, for instance.
        // The user then starts from the address the link uses instead of an empty one.
        if (m_bShowAdvanced && m_cDeviceInfoCopy.m_aucIPAddress == std::array<uint8_t, 4>{})
        {
            // The unit's address as the program sees it, parsed strictly: a text that is no
            // address leaves 0.0.0.0.
            in_addr cAddress{};
            const std::string strAddress = m_strIPAddress.sGetString();
            if (!strAddress.empty() && inet_pton(AF_INET, strAddress.c_str(), &cAddress) == 1)
            {
                // inet_pton leaves s_addr in network byte order, so a plain copy puts the first
                // part of the address at index 0, whatever the byte order of the computer.
                std::memcpy(m_cDeviceInfoCopy.m_aucIPAddress.data(), &cAddress.s_addr, 4);
                m_cDeviceInfoCopy.m_ucPrefixLength = RZ8_DEFAULT_PREFIX;
            }
        }
        if (pcPanel)
            pcPanel->vSetView(pcPanel->nGetView());
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return true;
    case 69:
    case 70:
    case 71:
        // The value of 69 is inverted: 0 selects mode 1, the fixed address, and anything else mode
        // 0. For 70 the first part of the address sits in the top byte, so 0xC0A8000A becomes 192,
        // 168, 0, 10. Neither address nor prefix is checked here; vApplyNetworkSettings does that.
        if (r.ulMthd == 69)
            m_cDeviceInfoCopy.m_ucAddressMode = cValue.ulValue == 0 ? 1 : 0;
        else if (r.ulMthd == 70)
            for (uint32_t i = 0; i < 4; ++i)
                m_cDeviceInfoCopy.m_aucIPAddress[i] = uint8_t(cValue.ulValue >> (24 - 8 * i));
        else
            m_cDeviceInfoCopy.m_ucPrefixLength = uint8_t(cValue.ulValue);
        if (r.ulMthd == 69 && pcPanel)
            pcPanel->vSetView(pcPanel->nGetView());
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return true;
    case 72:
        vApplyNetworkSettings();
        return true;
    case 75:
    {
        const std::time_t t = std::time(nullptr);
        std::tm tmLocal{};
        // If the local time cannot be worked out, nothing is sent, but the command still counts as
        // handled.
        if (localtime_r(&t, &tmLocal))
            vSetDeviceClock(tmLocal);
        return true;
    }
    case 94:
        vRunSecuritySettings();
        vAddCommsMessage(pcBuildIOConfigMessage());
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return true;
    case 95:
        vRunLoginDialog();
        return true;
    case 96:
        vRunLockDialog();
        return true;
    case 97:
        // Logging out only forgets the active user (-1 means none). The profiles and the security
        // flag stay, unlike in vRemoveSecurity.
        m_nActiveSecurityUser = -1;
        vLeaveSecureState(bIsUGF35() || bIsGF35());
        bShowMessageBox(CXPString(s_szRZ8LoggedOut), 0);
        return true;
    case 119:
        if (bShowMessageBox(CXPString(s_szRZ8RemoveLock), 1))
            vRemoveSecurity();
        return true;
    default:
        (void)pcCore;
        return false;
    }
}

// Sends the mode, the four address bytes and the prefix length, in that order. They are read from
// m_cDeviceInfo, not from the working copy, so the caller has to store the new values first. An
// acknowledgement of this method is only logged by vHandleDeviceMessage.
void CRZ8Device::vSendIPSettings()
{
    const uint8_t auc[6] = {m_cDeviceInfo.m_ucAddressMode,   m_cDeviceInfo.m_aucIPAddress[0],
                            m_cDeviceInfo.m_aucIPAddress[1], m_cDeviceInfo.m_aucIPAddress[2],
                            m_cDeviceInfo.m_aucIPAddress[3], m_cDeviceInfo.m_ucPrefixLength};
    auto* p = new CCommsMessage();
    p->vSetMessage(-1, 0, RZ8_METHOD_NETWORK_SETTINGS, sizeof auc, auc, true);
    vAddCommsMessage(p);
}

void CRZ8Device::vApplyNetworkSettings()
{
    // Without a fixed address there is nothing to check: address and prefix go out as zeros, and
    // whatever was typed for them is ignored.
    if (m_cDeviceInfoCopy.m_ucAddressMode != 1)
    {
        m_cDeviceInfo.m_ucAddressMode = m_cDeviceInfoCopy.m_ucAddressMode;
        m_cDeviceInfo.m_aucIPAddress = {};
        m_cDeviceInfo.m_ucPrefixLength = 0;
        vSendIPSettings();
        return;
    }
    const std::string strAddress = strRZ8Dotted(m_cDeviceInfoCopy.m_aucIPAddress);
    CCore* pcCore = pcGetCore();
    // The core counts the unit's own address as taken too, so an address equal to the present one
    // passes. That lets the user change only the prefix.
    if (pcCore && !pcCore->bIsIPAddressFree(strAddress) && strAddress != m_strIPAddress.sGetString())
    {
        bShowMessageBox(CXPString(s_szRZ8AddressTaken), 0);
        return;
    }
    // A prefix longer than the address is no mask: the unit could not be reached by it.
    if (m_cDeviceInfoCopy.m_ucPrefixLength > RZ8_PREFIX_LENGTH_MAX ||
        !CCore::bIsValidDeviceIPAddress(strAddress, m_cDeviceInfoCopy.m_ucPrefixLength))
    {
        bShowMessageBox(CXPString(s_szRZ8AddressInvalid), 0);
        return;
    }
    // Reached only when both checks have passed. A refusal above leaves m_cDeviceInfo and the unit
    // unchanged and keeps the typed values in the working copy for correction.
    m_cDeviceInfo.m_ucAddressMode = 1;
    m_cDeviceInfo.m_aucIPAddress = m_cDeviceInfoCopy.m_aucIPAddress;
    m_cDeviceInfo.m_ucPrefixLength = m_cDeviceInfoCopy.m_ucPrefixLength;
    vSendIPSettings();
}

void CRZ8Device::vSetDeviceClock(const std::tm& tmLocal)
{
    // The last four bytes, 13 to 16, are never filled and go out as zeros.
    uint8_t auc[17] = {};
    vPut32(auc, 13);
    // std::tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 are sent as
    // 2024 and 1.
    vPut32(auc + 4, uint32_t(tmLocal.tm_year + 1900));
    auc[8] = uint8_t(tmLocal.tm_mon + 1);
    auc[9] = uint8_t(tmLocal.tm_mday);
    auc[10] = uint8_t(tmLocal.tm_hour);
    auc[11] = uint8_t(tmLocal.tm_min);
    auc[12] = uint8_t(tmLocal.tm_sec);
    auto* p = new CCommsMessage();
    p->vSetMessage(-1, 0, RZ8_METHOD_SET_CLOCK, sizeof auc, auc, true);
    p->m_bNoRepeatCheck = true;
    vAddCommsMessage(p);
    // The offset is taken as gone once the message is queued, without waiting for the unit's
    // answer.
    m_nClockOffset = 0;
    if (IRZ8Panel* pcPanel = m_pControlPanel.get())
        pcPanel->vUpdateEdfFileButton();
    if (CCore* pcCore = pcGetCore())
        PostUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
    vPostPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

void CRZ8Device::vRemoveSecurity()
{
    m_nActiveSecurityUser = -1;
    // Only bit 7 is cleared. The other flags must survive, among them bit 0, which
    // vHandleDeviceInfo compares with the global mute: 0x81 becomes 0x01.
    m_cDeviceInfo.m_ulFlags &= ~RZ8_SECURITY_FLAG;
    m_cSecuritySettings.vSetDefaults();
    // The message builder is given no arguments, so the flag and the profiles have to be changed
    // before it is called.
    vAddCommsMessage(pcBuildIOConfigMessage());
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

void CRZ8Device::vLockWithPin(uint32_t ulPIN)
{
    // The lock always uses the first profile, whose name and PIN are overwritten. The other
    // profiles are left alone.
    SecurityUserProfile& s = m_cSecuritySettings.m_sUserProfile[0];
    // Six bytes: the name and its zero; what stood behind stays.
    std::memcpy(s.chUsername.data(), "admin", 6);
    s.ulPIN = ulPIN;
    m_cDeviceInfo.m_ulFlags |= RZ8_SECURITY_FLAG;
    if ((m_cDeviceInfo.m_ulFlags & RZ8_SECURITY_FLAG) != 0)
        vAddCommsMessage(pcBuildIOConfigMessage());
    vLeaveSecureState(m_ulModelId == RZ8_MODEL_UGF35);
    if (CCore* pcCore = pcGetCore())
    {
        SendUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        SendUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
    }
}

// Shared by lock and log-out. The argument picks view 144 instead of view 4. Without a core only
// the view changes.
void CRZ8Device::vLeaveSecureState(bool bSystemView144)
{
    if (IRZ8Panel* pcPanel = m_pControlPanel.get())
        pcPanel->vSetView(bSystemView144 ? RZ8_VIEW_SYSTEM_602 : RZ8_VIEW_SYSTEM);
    CCore* pcCore = pcGetCore();
    if (!pcCore)
        return;
    // The System page's advanced settings close.
    CParamValue cAdvanced(ParamRef{m_ulDeviceId, -1, 0, 68, 0, 0});
    // Method 68 with value 0 is the command that turns m_bShowAdvanced off and discards the
    // working copy.
    cAdvanced.ulValueType = PVT_ONOFF;
    cAdvanced.ulValue = 0;
    pcCore->ulExecuteCommand(cAdvanced, nullptr, nullptr, s_cRZ8AdvancedOff);
    // Steps recorded before the lock or log-out can no longer be undone or redone after it.
    // Clearing comes after the command above, so nothing that command may record is left behind
    // either.
    pcCore->vClearUndoRedo();
    SendUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
}

// Stores the index unchecked; vRunLoginDialog tests the range and the profile before it calls
// this.
void CRZ8Device::vSetActiveUser(int32_t lUser)
{
    m_nActiveSecurityUser = lUser;
    vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
    if (CCore* pcCore = pcGetCore())
    {
        SendUIMessage(pcCore, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
        SendUIMessage(pcCore, UIMSG_REDRAW_RACK, 0, 0);
    }
}

void CRZ8Device::vRunLoginDialog()
{
    IRZ8UIServices* pcUI = pcGetRZ8UIServices();
    if (!pcUI)
        return;
    // The window works on a copy, so the profiles it shows hold still while it is open. The live
    // ones may change meanwhile, which is why the chosen profile is looked up again below.
    const CSecuritySettings cProfiles = m_cSecuritySettings;
    int32_t lUser = -1;
    {
        // The scope ends as soon as the window closes, so the result is handled with this object
        // already destroyed.
        const CAskingCommandLock::CWindowOpen cOpen;
        lUser = pcUI->nRunLoginDialog(*this, cProfiles);
    }
    // A cancelled window keeps whoever is logged in.
    if (lUser < 0 || lUser >= int32_t(CSecuritySettings::PROFILES))
        return;
    // A profile freed while the window was open is no user.
    if (m_cSecuritySettings.m_sUserProfile[size_t(lUser)].ulPIN == SecurityUserProfile::NO_PIN)
        return;
    vSetActiveUser(lUser);
}

void CRZ8Device::vRunLockDialog()
{
    IRZ8UIServices* pcUI = pcGetRZ8UIServices();
    if (!pcUI)
        return;
    // Starts negative, the value that means no PIN. Zero counts as an accepted PIN.
    int32_t lPIN = -1;
    {
        const CAskingCommandLock::CWindowOpen cOpen;
        lPIN = pcUI->nRunLockDialog(*this);
    }
    // A window closed without an accepted PIN changes nothing.
    if (lPIN >= 0)
        vLockWithPin(uint32_t(lPIN));
}

// For other models the call does nothing. The value lasts until the next accepted device
// information reply, which replaces the whole record.
void CRZ8Device::vStoreFirmwareVersion(uint32_t ulVersion)
{
    if (bIsGFModel() || bIsOEMVariant())
        m_cDeviceInfo.m_ulFirmwareVersion = ulVersion;
}

void CRZ8Device::vShowFirmwareUpdated()
{
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    // Sets the view again only if view 4 is the one on display, so a user on another page is not
    // moved away from it.
    if (pcPanel && pcPanel->nGetView() == RZ8_VIEW_SYSTEM)
    {
        pcPanel->vSetView(RZ8_VIEW_SYSTEM);
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
    }
}
