// Going online and offline.

#include "core/Core.h"

#include "core/Device.h"
#include "foundation/ModelBlocks.h"
#include "foundation/PlatformServices.h"

#include <cstdio>
#include <mutex>

namespace
{

// The preference is stored as a number; anything but "add" or "match" means "ask".
int32_t lGoOnlineModeFromPreference(uint32_t ulPreference)
{
    return ulPreference <= 1 ? static_cast<int32_t>(ulPreference) : 2;
}

// Asks the go-online question; on "Go Online" takes the chosen direction as the core's mode and,
// when asked to, as the new default (written to the preferences file at once). The window's result:
// 0 when cancelled.
int32_t bRunGoOnlineDialog(CCore& core)
{
    const CGoOnlineChoice cChoice = cRunGoOnlineDialog();
    if (cChoice.iResult != 1)
        return cChoice.iResult;
    core.m_ulGoOnlineMode = lGoOnlineModeFromPreference(cChoice.ulOnlineMode);
    if (cChoice.bRemember)
    {
        core.m_cAppPrefs.m_ulGoOnlineDefault = static_cast<uint32_t>(core.m_ulGoOnlineMode);
        const std::wstring strPrefs = core.strGetAppPrefsFilename();
        // The choice holds for this run either way; a file that keeps the old default is said, or
        // the next start would ask again without a word.
        if (!strPrefs.empty() && !core.bSaveAppPreferences(strPrefs))
            bShowMessageBox(CXPString("Error Saving Preferences\nThe preferences file could not be written "
                                      "(check the disk space and the folder's permissions). The new default "
                                      "applies until the program quits."),
                            0);
    }
    return cChoice.iResult;
}

} // namespace

void CCore::vSetOnline(bool bOnline)
{
    if (bOnline)
    {
        // 1-2. The mode, asking the user when the preferences say so.
        m_ulGoOnlineMode = lGoOnlineModeFromPreference(m_cAppPrefs.m_ulGoOnlineDefault);
        if (m_vecDevices.empty())
        {
            m_ulGoOnlineMode = 0;
        }
        else if (m_ulGoOnlineMode == 2 && bRunGoOnlineDialog(*this) == 0)
        {
            return;
        }

        // The units found build models and preset images in the model's memory pieces: the next piece
        // is filled now on a thread of its own, while the units answer, rather than by the thread that
        // first needs it (a comms thread taking a preset section holds the core's lock).
        CModelBlocks::vPrepareProgramPieces();

        // 3. The sockets and discovery.
        if (m_fnCommsStarter)
            m_fnCommsStarter(*this);
        else
            vStartCommsThread();

        if (m_bCommsRunning)
        {
            // 4. A chosen adapter that is not there.
            const bool bPrimaryMissing =
                m_cAppPrefs.m_cPrimaryInterface.m_ulAdapterType != 0 && !m_bPrimaryAdapterFound;
            const bool bSecondaryMissing =
                m_cAppPrefs.m_cSecondaryInterface.m_ulAdapterType != 0 && !m_bSecondaryAdapterFound;
            if (bPrimaryMissing || bSecondaryMissing)
                bShowMessageBox(
                    CXPString("One or more of the selected network interfaces could not be found. "
                              "Network settings can be changed under Application Preferences."),
                    0);

            // 5. With chosen adapters the devices are found again through them.
            if ((m_cAppPrefs.m_cPrimaryInterface.m_ulAdapterType != 0 ||
                 m_cAppPrefs.m_cSecondaryInterface.m_ulAdapterType != 0) &&
                !m_vecDevices.empty())
            {
                for (CDevice* pDevice : m_vecDevices)
                    pDevice->vSetAddresses(CXPString(), CXPString());
            }

            // 6.
            for (CDevice* pDevice : m_vecDevices)
                pDevice->vGoOnline(cNextLinkIOContext(), static_cast<uint32_t>(m_ulGoOnlineMode));
        }
        // 7. Without sockets the core stays offline, and no device link is started: the devices
        // would otherwise talk to their units while the program says it is offline.
        m_bOnline = m_bCommsRunning;
    }
    else
    {
        // The comms thread starts a known device's link again when the unit answers a broadcast
        // while the core is online, and it looks at the flag under the core's lock. Cleared only at
        // the end, a reply handled while the devices below go offline started a link that then
        // outlived the core's sockets: the unit stayed connected, its panel showing it online and
        // its meters live, while the program said it was offline.
        {
            std::lock_guard<std::recursive_mutex> lock(m_cMutex);
            m_bOnline = false;
        }
        // 1.
        for (CDevice* pDevice : m_vecDevices)
            pDevice->vGoOffline();
        // 2.
        vKillCommsThread();
        vCloseDiscoverySockets();
        vClosePeerSockets();
        // 3. No handler can add to the match list once the sockets are closed.
        for (CDevice* pDevice : vecTakeMatchList())
        {
            pDevice->vStopLink();
            delete pDevice;
        }
        // 4.
        m_bOnline = false;
        // Devices found just before the sockets closed join the system, offline.
        vAddPendingDevices();
    }

    PostUIMessage(this, UIMSG_REDRAW_RACK, 0, 0);
    PostUIMessage(this, UIMSG_REDRAW_TOOLBAR, 0, 0);
    PostUIMessage(this, UIMSG_UPDATE_SYSMON_METERS, 0, 0);
    PostUIMessage(this, UIMSG_UPDATE_SYSVIEW_METERS, 0, 0);
}
