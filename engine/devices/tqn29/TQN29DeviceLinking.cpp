// The TQN29 device's output links as the linking window sets them.

#include "devices/tqn29/TQN29Device.h"

#include "core/CommsMessage.h"
#include "core/Core.h"
#include "devices/common/PanelMessages.h"
#include "devices/tqn29/TQN29DeviceSync.h"
#include "devices/tqn29/TQN29Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <mutex>

void CTQN29Device::vSetLinking(const uint32_t* pulMasks)
{
    if (!pulMasks)
        return;
    // The smaller count bounds both the caller's array and the record's; outputs beyond it keep
    // their masks.
    const uint32_t ulOutputs = std::min<uint32_t>(ulGetNumOutputs(), TQN29_NUM_OUTPUTS);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        for (uint32_t o = 0; o < ulOutputs; ++o)
            m_sCurrentMemoryInfo.aulLinkMask[o] = pulMasks[o];
        // The message carries all the masks, including those not changed above, at four bytes per
        // output.
        uint8_t achLinks[4 * TQN29_NUM_OUTPUTS] = {};
        for (uint32_t o = 0; o < TQN29_NUM_OUTPUTS; ++o)
            vPut32(achLinks + 4 * o, m_sCurrentMemoryInfo.aulLinkMask[o]);
        auto* pMessage = new CCommsMessage();
        pMessage->vSetMessage(-1, 0, TQN29_METHOD_LINK_MASKS, sizeof achLinks, achLinks, true);
        pMessage->m_ulTimeout = TQN29_NAMES_WAIT_MS;
        vAddCommsMessage(pMessage);
        // Each group takes the settings of its lowest output.
        for (uint32_t i = 0; i < TQN29_NUM_OUTPUTS; ++i)
        {
            const uint32_t ulMask = m_sCurrentMemoryInfo.aulLinkMask[i] & 0xFFFFu;
            // Goes on only for the lowest output of a group with other members. With mask 0x0034
            // (bits 2, 4 and 5), output index 2 has nothing below it and copies to 4 and 5; index
            // 4 finds bit 2 below itself and is skipped. An output linked with itself alone has no
            // higher bit and is skipped too.
            if ((ulMask & ((1u << i) - 1)) != 0 || (ulMask >> (i + 1)) == 0)
                continue;
            for (uint32_t j = i + 1; j < TQN29_NUM_OUTPUTS; ++j)
                if ((ulMask >> j) & 1u)
                    vCopyChannelSettings(i, j);
        }
        // The four sections' acknowledgements are counted as a send; the read's count stays.
        m_pcSync->cSettingsSync().vBeginSend(4);
        // The number given to vBeginSend is the length of this list, so the two change together.
        for (int32_t lBlock : {6, 7, 8, 9})
            if (CCommsMessage* p = m_pcSync->cTransfer().pcBuildSectionMessage(0, lBlock))
                vAddCommsMessage(p);
    }
    // The panel and toolbar work runs after the comms mutex is released.
    if (ITQN29Panel* pcPanel = pcFamilyPanel())
    {
        pcPanel->vSetView(pcPanel->nGetView());
        vRebuildPanelCurves();
        vMessagePanel(UIMSG_REDRAW_PANEL_ALL_2);
    }
    // The device's own core comes first, the global one only when it has none.
    if (CCore* pcCore = m_pCore ? m_pCore : g_pCore)
    {
        pcCore->vClearUndoRedo();
        PostUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
    }
}
