/*
 * Builds the context menu for one channel from a snapshot of the device's restrictions and routing
 * mode, plus the state of the core's copy buffers. Restriction bits are first reduced to one flag
 * per action, then the view and the channel's side decide which groups are added. vShowContextMenu
 * passes the list and the channel to the base class, which runs the choice.
 */
#include "ui/panels/rz6/RZ6ChannelMenu.h"

#include "core/Core.h"
#include "devices/rz6/RZ6Device.h"

#include <initializer_list>
#include <mutex>

namespace
{
constexpr int32_t RZ6_MENU_DEVICE_VIEWS_FIRST = 4; // the Presets and System views show device items only
constexpr int32_t RZ6_MENU_DEVICE_VIEWS_LAST = 5;
constexpr int32_t RZ6_MENU_MAIN_VIEW = 0;
} // namespace

std::vector<CChannelMenu::CItem> CRZ6ChannelMenu::vecBuildItems(CRZ6Device& cDevice, uint32_t ulChannel,
                                                                int32_t nView)
{
    uint32_t ulInForce = 0;
    uint8_t ucRouting = 0;
    {
        // Both values are copied under one lock so they belong together; the lock is released
        // before the menu is built.
        std::lock_guard<std::recursive_mutex> lock(cDevice.m_cCommsMutex);
        ulInForce = cDevice.cRestrictions().ulInForce();
        ucRouting = cDevice.m_cCurrentMemoryInfo.ucRoutingMode;
    }
    // An item shows when none of its bits is restricted.
    const auto bFree = [ulInForce](std::initializer_list<uint32_t> bits)
    {
        // One restricted bit is enough to refuse. With only bit 3 in force, copying and pasting an
        // input channel and its EQ paste go, and so do both whole-device items, while the output
        // items stay.
        for (uint32_t b : bits)
            if ((ulInForce >> b) & 1u)
                return false;
        return true;
    };
    const bool bInputEQ = bFree({2, 3}), bInputDEQ = bFree({4, 5}), bInputGEQ = bFree({16, 17});
    const bool bCopyInput = bFree({1, 3, 5, 7, 9, 17, 22});
    // Full pastes build on the partial flags, so a restriction on any section also blocks the full
    // paste. The device flags below combine both sides in the same way.
    const bool bPasteInput = bInputEQ && bInputDEQ && bInputGEQ && bFree({0, 1, 6, 7, 8, 9, 22});
    const bool bOutputEQ = bFree({14, 15});
    const bool bCopyOutput = bFree({13, 15, 19, 21, 23, 25});
    const bool bPasteOutput = bOutputEQ && bFree({12, 13, 18, 19, 20, 21, 23, 24, 25});
    const bool bCopyDevice = bCopyInput && bCopyOutput && bFree({11});
    const bool bPasteDevice = bPasteInput && bPasteOutput && bFree({10, 11});

    const CCore* pcCore = cDevice.m_pCore ? cDevice.m_pCore : g_pCore;
    // Without a core, every buffer state reads as 0.
    const int32_t lRZ6 = pcCore ? pcCore->m_cRZ6Copy.ulState : 0;
    const int32_t lK37 = pcCore ? pcCore->m_cK37Copy.ulState : 0;
    const int32_t lRZ7 = pcCore ? pcCore->m_cRZ7Copy.ulState : 0;
    // RZ6 and K37 buffers are interchangeable for these items. The RZ7 buffer is consulted only
    // for the full output channel paste.
    const auto bHolds = [lRZ6, lK37](int32_t lState) { return lRZ6 == lState || lK37 == lState; };

    std::vector<CItem> vecItems;
    const auto vAdd =
        [&vecItems](bool bShow, const char* pszTitle, uint32_t ulTag, bool bSeparatorBefore = false)
    { vAddItem(vecItems, bShow, pszTitle, ulTag, bSeparatorBefore); };
    const auto vDeviceItems = [&]
    {
        vAdd(bCopyDevice, "Copy Device", TAG_COPY_DEVICE);
        vAdd(bPasteDevice && bHolds(COPY_DEVICE), "Paste Device", TAG_PASTE_DEVICE);
    };
    // Tested before the channel, so in these views the channel number has no effect on the device
    // items.
    if (nView >= RZ6_MENU_DEVICE_VIEWS_FIRST && nView <= RZ6_MENU_DEVICE_VIEWS_LAST)
        vDeviceItems();
    else if (ulChannel < cDevice.ulGetNumInputs())
    {
        vAdd(bCopyInput, "Copy Input Channel", TAG_COPY_INPUT);
        if (bHolds(COPY_INPUT_CHANNEL))
        {
            vAdd(bPasteInput, "Paste Input Channel", TAG_PASTE_INPUT);
            vAdd(bInputEQ, "Paste Input Channel EQ Only", TAG_PASTE_INPUT_EQ);
            vAdd(bInputDEQ, "Paste Input Channel DEQ Only", TAG_PASTE_INPUT_DEQ);
            vAdd(bInputGEQ, "Paste Input Channel GEQ Only", TAG_PASTE_INPUT_GEQ);
        }
        vDeviceItems();
    }
    else
    {
        vAdd(bPasteOutput, "Load Output Channel Settings", TAG_LOAD_OUTPUT_CHANNEL);
        vAdd(bCopyOutput, "Save Output Channel Settings", TAG_SAVE_OUTPUT_CHANNEL);
        vAdd(bCopyOutput, "Copy Output Channel", TAG_COPY_OUTPUT, true);
        vAdd(bPasteOutput && (bHolds(COPY_OUTPUT_CHANNEL) || lRZ7 == COPY_OUTPUT_CHANNEL),
             "Paste Output Channel", TAG_PASTE_OUTPUT);
        vAdd(bOutputEQ && bHolds(COPY_OUTPUT_CHANNEL), "Paste Output Channel EQ + Xover Only",
             TAG_PASTE_OUTPUT_EQ_XOVER);
        vDeviceItems();
        // Whole-matrix actions need the main view, routing mode 0 and bit 10 free, and appear only
        // for output channels.
        if (nView == RZ6_MENU_MAIN_VIEW && ucRouting == 0 && bFree({10}))
        {
            vAdd(true, "Mute Whole Matrix", TAG_MUTE_MATRIX, true);
            vAdd(true, "Unmute Whole Matrix", TAG_UNMUTE_MATRIX);
            vAdd(true, "Reset Matrix Gains", TAG_RESET_MATRIX);
        }
    }
    // An offline unit that has been seen can be replaced by another while the program is online.
    bool bHasMAC = false;
    // The address counts as known once one byte is non-zero.
    for (uint8_t uc : cDevice.m_ucMAC)
        bHasMAC = bHasMAC || uc != 0;
    const bool bRestrictedLock = cDevice.cRestrictions().bIsRestrictedMode();
    // Added after the view branches, so it can appear in every view.
    vAdd(bHasMAC && !cDevice.bIsConnected() && pcCore && pcCore->m_bOnline && !bRestrictedLock,
         "Replace Device", TAG_REPLACE_DEVICE, true);
    return vecItems;
}

void CRZ6ChannelMenu::vShowContextMenu(CRZ6Device& cDevice, uint32_t ulChannel, int32_t nView)
{
    // The channel is used twice: to choose the items, and again as the target of the chosen
    // command.
    vRun(cDevice, vecBuildItems(cDevice, ulChannel, nView), ulChannel);
}
