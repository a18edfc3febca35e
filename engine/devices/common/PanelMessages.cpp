/*
 * Chooses between posting and sending a panel message by the calling thread; the redraw call wraps
 * the same choice.
 */
#include "devices/common/PanelMessages.h"

#include "core/Core.h"
#include "foundation/PlatformServices.h"

void vPostOrSendPanelMessage(CCore* pcCore, uint32_t ulMessage, uint64_t ullPanel)
{
    // Without a core the thread cannot be asked, so the message is sent.
    if (pcCore && pcCore->bIsCommsThread())
        PostUIMessage(pcCore, ulMessage, ullPanel, 0);
    else
        SendUIMessage(pcCore, ulMessage, ullPanel, 0);
}

void vPostOrSendPanelRedraw(CCore* pcCore, const void* pPanel)
{
    if (pPanel)
        vPostOrSendPanelMessage(pcCore, UIMSG_REDRAW_PANEL_ALL, reinterpret_cast<uintptr_t>(pPanel));
}
