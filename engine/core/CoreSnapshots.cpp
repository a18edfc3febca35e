// System snapshots: the settings image of every device at one moment, stored, overwritten, deleted
// and recalled.

#include "core/Core.h"

#include "core/Device.h"
#include "core/DeviceLink.h"
#include "core/ExecuteFlags.h"
#include "core/ParamValue.h"
#include "core/SnapshotImageCheck.h"
#include "core/SystemSnapshot.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

// The device method through which a device's settings changed as a whole reach the peer copies of the
// program: with value 0 they read the device again.
constexpr int32_t DEVICE_METHOD_SETTINGS_NOTICE = 1009;

std::mutex s_cImageCheckMutex;

std::vector<FnSnapshotImageCheck>& vecImageChecks()
{
    static std::vector<FnSnapshotImageCheck> s_vecChecks;
    return s_vecChecks;
}

// Images of every device that gives one, in device order. The comms thread applies a unit's reports
// under the core's lock and the device's: each image is taken whole, as a save takes the records.
void vTakeImages(CCore& core, CSystemSnapshot& cSnapshot)
{
    std::lock_guard<std::recursive_mutex> lock(core.m_cMutex);
    for (CDevice* pDevice : core.m_vecDevices)
    {
        std::lock_guard<std::recursive_mutex> lockDevice(pDevice->m_cCommsMutex);
        if (CDeviceSettingsBlob* pBlob = pDevice->pcGetSettingsBlob())
            cSnapshot.m_vecEntries.push_back(pBlob);
    }
}

} // namespace

void vAddSnapshotImageCheck(FnSnapshotImageCheck fnCheck)
{
    std::lock_guard<std::mutex> lock(s_cImageCheckMutex);
    std::vector<FnSnapshotImageCheck>& vec = vecImageChecks();
    if (fnCheck && std::find(vec.begin(), vec.end(), fnCheck) == vec.end())
        vec.push_back(fnCheck);
}

bool bIsSnapshotImageValid(CDevice& cDevice, const CDeviceSettingsBlob& cImage)
{
    std::vector<FnSnapshotImageCheck> vecChecks;
    {
        std::lock_guard<std::mutex> lock(s_cImageCheckMutex);
        vecChecks = vecImageChecks();
    }
    for (FnSnapshotImageCheck fn : vecChecks)
        if (!fn(cDevice, cImage))
            return false;
    return true;
}

void CCore::vStoreNewSnapshot()
{
    char chName[40];
    std::snprintf(chName, sizeof chName, "Snapshot %d", static_cast<int>(m_vecSnapshots.size() + 1));
    auto pSnapshot = std::make_unique<CSystemSnapshot>(CXPString(chName));
    vTakeImages(*this, *pSnapshot);
    m_vecSnapshots.push_back(pSnapshot.release());
    // Snapshots are the system file's: Save is offered and closing asks.
    vSetModified();
    PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    if (m_vecSnapshots.size() == 1)
        PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
}

void CCore::vOverwriteSnapshot()
{
    if (m_ulSelectedSnapshot >= m_vecSnapshots.size())
        return;
    CSystemSnapshot* pSelected = m_vecSnapshots[m_ulSelectedSnapshot];
    CSystemSnapshot cTemporary(pSelected->m_strName);
    vTakeImages(*this, cTemporary);
    // The selected snapshot keeps its name and identifier and takes copies of the new images.
    vAssignSnapshotEntries(*pSelected, cTemporary);
    vSetModified();
    PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
    if (m_vecSnapshots.size() == 1)
        PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
}

void CCore::vDeleteSnapshot()
{
    if (m_ulSelectedSnapshot >= m_vecSnapshots.size())
        return;
    delete m_vecSnapshots[m_ulSelectedSnapshot];
    m_vecSnapshots.erase(m_vecSnapshots.begin() + m_ulSelectedSnapshot);
    if (m_ulSelectedSnapshot == m_vecSnapshots.size() && !m_vecSnapshots.empty())
        m_ulSelectedSnapshot = static_cast<uint32_t>(m_vecSnapshots.size() - 1);
    vSetModified();
    if (m_vecSnapshots.empty())
        PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
    PostUIMessage(this, UIMSG_REDRAW_MAIN_VIEW, 0, 0);
}

bool CCore::bConfirmSnapshotRecall()
{
    if (!m_bOnline)
        return true;
    if (m_ulSelectedSnapshot >= m_vecSnapshots.size())
        return false;
    for (const CDeviceSettingsBlob* pEntry : m_vecSnapshots[m_ulSelectedSnapshot]->m_vecEntries)
    {
        CDevice* pDevice = pcGetDevice(pEntry->m_ulDeviceId);
        if (pDevice && !pDevice->bIsConnected())
            return bShowMessageBox(
                CXPString("Not all devices in this snapshot are online. Continue snapshot recall?"), 1);
    }
    vApplySnapshot();
    return false;
}

void CCore::vApplySnapshot()
{
    if (m_ulSelectedSnapshot >= m_vecSnapshots.size())
        return;
    const CSystemSnapshot* pSnapshot = m_vecSnapshots[m_ulSelectedSnapshot];
    // Every image is checked before any is applied: a recall is whole or nothing, and a damaged
    // image never reaches a unit.
    for (const CDeviceSettingsBlob* pEntry : pSnapshot->m_vecEntries)
    {
        CDevice* pDevice = pEntry ? pcGetDevice(pEntry->m_ulDeviceId) : nullptr;
        if (pDevice && !bIsSnapshotImageValid(*pDevice, *pEntry))
        {
            CXPString strText("Snapshot \"");
            strText += pSnapshot->m_strName;
            strText += CXPString("\" was not recalled: its settings for \"");
            strText += pDevice->m_strName;
            strText += CXPString("\" are damaged or out of range. No device has been changed.");
            bShowMessageBox(strText, 0);
            return;
        }
    }
    // An online unit is sent the settings as a transfer: should its link be lost before they all
    // reach it, they go on when it is back. A unit away while the core is online is sent the
    // program's settings when it is back, instead of being read over the recalled ones.
    CDevice* pcRecalled = nullptr;
    for (CDeviceSettingsBlob* pEntry : pSnapshot->m_vecEntries)
        if (CDevice* pDevice = pEntry ? pcGetDevice(pEntry->m_ulDeviceId) : nullptr)
        {
            if (pDevice->m_pcLink)
            {
                pDevice->m_pcLink->vTransferStarting();
                if (m_bOnline)
                    pDevice->m_pcLink->vSettingsReplacedWhileAway();
            }
            pDevice->vApplySettingsBlob(pEntry);
            pcRecalled = pDevice;
            // The unit now takes what the other copies of the program have not seen. As after any
            // change of a device's settings as a whole, its settings notice (device method 1009, value
            // 0) has them read the device again, but only once the unit holds all of it: read sooner,
            // they would take some channels from before the recall and some from after it.
            if (pDevice->m_pcLink)
            {
                CCore* pCore = this;
                const int32_t lDeviceId = pDevice->m_ulDeviceId;
                pDevice->m_pcLink->bWhenTransferEnds([pCore, lDeviceId]
                                                     { pCore->vSendSettingsNotice(lDeviceId); });
            }
        }
    // Like a preset's, a snapshot's recall cannot be undone.
    if (pcRecalled)
        pcRecalled->vForgetUndoSteps();
}

void CCore::vSendSettingsNotice(int32_t lDeviceId)
{
    // The device itself does nothing with it; the command interface passes it on to the peers while
    // the device is connected.
    CParamValue cNotice(ParamRef{lDeviceId, -1, 0, DEVICE_METHOD_SETTINGS_NOTICE, 0, 0});
    cNotice.ulValueType = PVT_INTEGER;
    cNotice.ulValue = 0;
    ulExecuteCommand(cNotice, nullptr, nullptr, EXECUTE_USER_CHANGE);
}
