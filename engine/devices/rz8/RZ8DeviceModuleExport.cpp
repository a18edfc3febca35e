// Exporting an RZ8 module to a module file, and the small windows around module files: the file
// chooser, the password check and the module channel assignment window. An export makes the edit
// copy of the panel's module the current module, with the name, password, next revision and a new
// identity, gives its outputs the edit limits and FIR flags, tells the unit, and writes the file.
//
// The records change under the device's comms mutex; the core's requests and the file writing run
// outside it, so that reply handling never waits for the disk and the core's own command path can
// come back into the device.

#include "devices/rz8/RZ8Device.h"

#include "devices/common/AskingCommandLock.h"
#include "devices/common/DeviceUIServices.h"
#include "core/Core.h"
#include "core/ModuleLibraryScan.h"
#include "devices/rz8/RZ8ModuleFile.h"
#include "devices/rz8/RZ8Panel.h"
#include "devices/rz8/RZ8UIServices.h"
#include "foundation/PlatformServices.h"
#include "model/LinkGroup.h"
#include "model/ModuleInfo.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace
{
constexpr int32_t RZ8_EXPORT_LINK_KIND = 1;
constexpr char s_szRZ8ModuleExists[] = "Module Already Exists, do you want to overwrite this module?";
constexpr char s_szRZ8ModuleLeavesLink[] = "Module will be removed from its current link.";
constexpr char s_szRZ8ModuleNotWritten[] = "Save Failed - Module file could not be written";
constexpr char s_szRZ8WrongPassword[] = "Load Failed - Password incorrect";
} // namespace

void CRZ8Device::vExportModule(bool bWithPassword)
{
    IRZ8UIServices* pcServices = pcGetRZ8UIServices();
    CCore* pcCore = pcGetCore();
    IRZ8UIServices::ModuleExportAnswer cAnswer;
    if (!pcServices || !pcCore)
        return;
    {
        const CAskingCommandLock::CWindowOpen cOpen;
        if (!pcServices->bRunExportModuleDialog(*this, bWithPassword, cAnswer))
            return;
    }
    const int32_t v = cGetPanelState().nSelectedModule;
    // The module keeps at most 63 bytes of its name, and the file is named after the name it keeps:
    // the library lists the file under that name, and a second module of the same kept name is its
    // file's overwrite, not a second entry of one name.
    const std::string strName = sCutUTF8(cAnswer.strName, MODULE_NAME_MAX);
    if (v < 0 || v >= int32_t(RZ8_MODULE_SLOTS) || strName.empty())
        return;
    std::string strPassword;
    if (bWithPassword)
        strPassword = cAnswer.strPassword;
    else
    {
        const std::string strNotes = sCutUTF8(cAnswer.strNotes, MODULE_NOTES_MAX);
        CParamValue cNotes(ParamRef{m_ulDeviceId, -2, 101, 105, v, 0});
        cNotes.ulValueType = PVT_TEXT;
        cNotes.strValue = CXPString(strNotes);
        delete m_cEditModules[size_t(v)].pcSetParameter(cNotes, false);
    }

    CAppPreferences cPrefs = pcCore->cGetAppPreferences();
    std::wstring strFolder = cPrefs.m_strUserModuleDirectory;
    if (strFolder.empty() || !bFileExists(pcCore, strFolder))
    {
        strFolder = strChooseFolder(pcCore);
        if (strFolder.empty())
            return;
        pcCore->m_cAppPrefs.m_strUserModuleDirectory = strFolder;
        pcCore->bSaveAppPreferences(pcCore->strGetAppPrefsFilename());
    }
    const std::wstring strPath =
        strFolder + L"/" + wstrFromUTF8(sMakeValidUTF8(strRZ8ModuleFileName(strName))) + L".QVLmod";
    if (bFileExists(pcCore, strPath) && !bShowMessageBox(CXPString(s_szRZ8ModuleExists), 1))
        return;

    if (bIsObjectInLinkGroup(uint32_t(v), RZ8_EXPORT_LINK_KIND, -1))
    {
        vTell(s_szRZ8ModuleLeavesLink);
        const int32_t l = nFindObjectInLinkGroups(uint32_t(v), RZ8_EXPORT_LINK_KIND);
        CLinkGroup* pcLink = l >= 0 && l < int32_t(RZ8_LINK_GROUP_SLOTS)
                                 ? pcCore->pcGetLinkGroupFromGUID(m_cCurrentLinkGroups[size_t(l)].cGuid)
                                 : nullptr;
        if (pcLink && pcLink->bHasMember(m_ulDeviceId, m_ucMAC, v))
            pcLink->vRemoveMember(m_ulDeviceId, m_ucMAC, v, true);
    }
    vWriteModuleFile(CXPString(strName), strPath, CXPString(strPassword));
}

void CRZ8Device::vWriteModuleFile(const CXPString& strName, const std::wstring& strPath,
                                  const CXPString& strPassword)
{
    const int32_t v = cGetPanelState().nSelectedModule;
    if (v < 0 || v >= int32_t(RZ8_MODULE_SLOTS))
        return;
    const size_t s = size_t(v);
    CCore* pcCore = pcGetCore();
    const bool bShown = m_cCurrentModules[s].m_bProperty107;
    if (bShown && pcCore && pcCore->m_pSystemView)
        vUpdateSystemViewObject(true, v, false, static_cast<uint64_t>(m_cCurrentModules[s].m_llProperty119));

    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        m_cCurrentModules[s] = m_cEditModules[s];
    }
    // The module's own command path takes the new name, password, revision and identity, so that
    // peers and panels follow.
    const auto vSetProperty =
        [&](int32_t lMethod, int32_t lKind, const std::string& strText, uint32_t ulValue)
    {
        CParamValue c(ParamRef{m_ulDeviceId, -2, 100, lMethod, v, 0});
        c.ulValueType = lKind;
        c.strValue = CXPString(strText);
        c.ulValue = ulValue;
        if (pcCore)
            pcCore->ulExecuteCommand(c, nullptr, nullptr, CExecuteFlags{});
        else
            ulExecuteCommand(c, CExecuteFlags{});
    };
    vSetProperty(101, PVT_TEXT, strName.m_strString, 0);
    vSetProperty(104, PVT_TEXT, strPassword.m_strString, 0);
    vSetProperty(106, PVT_INTEGER, {}, uint32_t(m_cCurrentModules[s].m_ulProperty106 + 1));
    if (!m_cCurrentModules[s].m_cGUID.bIsNil())
        vSetProperty(120, PVT_TEXT, strGuidToString(CGUID()), 0);
    vSendModuleRecord(uint32_t(s));

    CRZ8ModuleFileData cData;
    {
        const std::lock_guard<std::recursive_mutex> cLock(m_cCommsMutex);
        const std::vector<uint32_t> vecOutputs = vecGetModuleWayOutputs(v);
        for (uint32_t o : vecOutputs)
        {
            m_cCurrentLimits[o] = m_cEditLimits[o];
            vAddCommsMessage(pcBuildChannelLimitsMessage(o + RZ8_NUM_INPUTS, 0));
            CRZ8OutputFIRObj& cFIR = m_cCurrentChannels.m_acOutputs[o].m_cFIR;
            if (m_aulEditFIRFlags[o] != cFIR.m_ulFlags)
            {
                cFIR.m_ulFlags = m_aulEditFIRFlags[o];
                vQueueFIRCoefficients(o, 0);
            }
        }
        cData.cModule = m_cCurrentModules[s];
        for (uint32_t o : vecOutputs)
            cData.vecLimits.push_back(m_cCurrentLimits[o]);
        for (uint32_t o : vecOutputs)
        {
            // Bands a system group placed belong to the group, not to the module.
            CRZ8OutputChannel cOutput = m_cCurrentChannels.m_acOutputs[o];
            for (CFilterDynObj& b : cOutput.m_acBands)
                if (b.lGetGroupId() != FILTER_GROUP_FREE && b.lGetGroupId() != FILTER_GROUP_CHANNEL)
                    b.vSetDefaults();
            cData.vecOutputs.push_back(cOutput);
        }
    }
    if (!bWriteRZ8ModuleFile(strPath, strBuildRZ8ModuleBlob(cData)))
    {
        std::printf("RZ8 module file not written: %s\n", sWideToUTF8(strPath).c_str());
        std::fflush(stdout);
        vTell(s_szRZ8ModuleNotWritten);
    }

    if (bShown)
    {
        // Cleared first, so that the core sees a change to execute.
        m_cCurrentModules[s].m_bProperty107 = false;
        CParamValue cShow(ParamRef{m_ulDeviceId, -2, 100, 107, v, 0});
        cShow.ulValueType = PVT_ONOFF;
        cShow.ulValue = 1;
        if (pcCore)
            pcCore->ulExecuteCommand(cShow, nullptr, pcGetControlPanel(),
                                     CExecuteFlags{.bSend = true, .bLinks = true, .bPeers = true});
    }
    if (!m_cCurrentModules[s].m_strPassword.empty())
        m_bModuleUnlocked[s] = 0;
    if (IRZ8Panel* pcPanel = m_pControlPanel.get())
    {
        for (uint32_t o = 0; o < RZ8_NUM_OUTPUTS; ++o)
            pcPanel->vRecalcFIRCurve(o + RZ8_NUM_INPUTS);
        pcPanel->vUpdateModuleToolTips();
    }
    if (pcCore)
        vRefreshModuleLibrary(pcCore);
}

std::wstring CRZ8Device::strChooseModuleFile()
{
    return strChooseFileToOpen({RZ8_MODULE_FILE_TYPE});
}

bool CRZ8Device::bCheckModulePassword(const std::string& strPassword)
{
    IRZ8UIServices* pcServices = pcGetRZ8UIServices();
    std::string strTyped;
    if (!pcServices)
        return false;
    {
        const CAskingCommandLock::CWindowOpen cOpen;
        if (!pcServices->bRunModulePasswordDialog(*this, strTyped))
            return false;
    }
    if (strTyped == strPassword)
        return true;
    nShowAlert("Error", s_szRZ8WrongPassword, {"OK"});
    return false;
}

uint32_t CRZ8Device::ulRunModuleChannelAssignDialog(const uint8_t* pchData, uint32_t ulSize,
                                                    const CModuleInfo& cModule, bool bUnlocked)
{
    return CDeviceDialogs::ulRunModuleChannelAssignDialog(*this, pchData, ulSize, {}, cModule, bUnlocked);
}

uint32_t CRZ8Device::ulRunModuleChannelAssignFileDialog(const std::wstring& strPath,
                                                        const CModuleInfo& cModule, bool bUnlocked)
{
    return CDeviceDialogs::ulRunModuleChannelAssignDialog(*this, nullptr, 0, strPath, cModule, bUnlocked);
}
