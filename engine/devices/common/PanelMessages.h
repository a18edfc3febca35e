#pragma once
// A device's messages to its control panel (a redraw of the whole panel, of the main view, a family's
// own): from the comms thread they are posted, since that thread never waits for the interface (a
// peer's change or a reply runs there); from any other thread they are sent, so that the panel is
// drawn again before the caller goes on. The interface drops a message whose panel has gone.

#include <cstdint>

class CCore;

// ulMessage with the panel's word as data1 (0 where the message names no panel).
void vPostOrSendPanelMessage(CCore* pcCore, uint32_t ulMessage, uint64_t ullPanel);
// The whole panel drawn again (UIMSG_REDRAW_PANEL_ALL); nothing without a panel.
void vPostOrSendPanelRedraw(CCore* pcCore, const void* pPanel);
