#include "ui/panels/rz7/RZ7ChannelMenu.h"

#include "core/Core.h"
#include "devices/rz7/RZ7Device.h"

#include <initializer_list>
#include <mutex>

namespace
{
// The views whose menu is the matrix's, and those that show device items only.
constexpr int32_t RZ7_MENU_LOCAL_MATRIX_VIEW = 4;
constexpr int32_t RZ7_MENU_NETWORK_MATRIX_VIEW = 5;
constexpr int32_t RZ7_MENU_PRESETS_VIEW = 6;
constexpr int32_t RZ7_MENU_SYSTEM_VIEW = 7;
constexpr int32_t RZ7_MENU_NETWORK_OUT_VIEW = 39;
// The model without network channels: its copies ignore the network matrix's bits.
constexpr int32_t RZ7_MENU_NO_NETWORK_MODEL = 508;
} // namespace

std::vector<CChannelMenu::CItem> CRZ7ChannelMenu::vecBuildItems(CRZ7Device& cDevice, uint32_t ulChannel,
                                                                int32_t nView)
{
    uint32_t ulInForce = 0;
    bool bRestrictedLock = false;
    {
        std::lock_guard<std::recursive_mutex> lock(cDevice.m_cCommsMutex);
        ulInForce = cDevice.cRestrictions().ulInForce();
        bRestrictedLock = cDevice.cRestrictions().bIsRestrictedMode();
    }
    // An item shows when none of its bits is restricted.
    const auto bFree = [ulInForce](std::initializer_list<uint32_t> bits)
    {
        for (uint32_t b : bits)
            if ((ulInForce >> b) & 1u)
                return false;
        return true;
    };
    const bool bNoNetwork = cDevice.m_ulModelId == RZ7_MENU_NO_NETWORK_MODEL;
    const bool bNetworkMatrixFree = bNoNetwork || bFree({17});
    const bool bInputDEQ = bFree({4, 5}), bInputEQ = bFree({2, 3});
    const bool bCopyInput = bFree({1, 3, 5, 7, 9, 22});
    const bool bPasteInput = bInputEQ && bInputDEQ && bFree({0, 1, 6, 7, 8, 9, 22});
    const bool bOutputEQ = bFree({14, 15});
    const bool bCopyOutput = bFree({13, 15, 19, 21, 23, 25});
    const bool bPasteOutput = bOutputEQ && bFree({12, 13, 18, 19, 20, 21, 23, 24, 25});
    const bool bCopyDevice = bCopyInput && bCopyOutput && bFree({11}) && bNetworkMatrixFree;
    const bool bPasteDevice = bPasteInput && bPasteOutput && bFree({10, 11}) && bNetworkMatrixFree;

    const CCore* pcCore = cDevice.m_pCore ? cDevice.m_pCore : g_pCore;
    const int32_t lRZ7 = pcCore ? pcCore->m_cRZ7Copy.ulState : COPY_EMPTY;
    const int32_t lRZ6 = pcCore ? pcCore->m_cRZ6Copy.ulState : COPY_EMPTY;
    const int32_t lTQN29 = pcCore ? pcCore->m_cTQN29Copy.ulState : COPY_EMPTY;

    std::vector<CItem> vecItems;
    const auto vAdd =
        [&vecItems](bool bShow, const char* pszTitle, uint32_t ulTag, bool bSeparatorBefore = false)
    { vAddItem(vecItems, bShow, pszTitle, ulTag, bSeparatorBefore); };
    const auto vMatrixItems = [&vAdd]
    {
        vAdd(true, "Mute Whole Matrix", TAG_MUTE_MATRIX);
        vAdd(true, "Unmute Whole Matrix", TAG_UNMUTE_MATRIX);
        vAdd(true, "Reset Matrix Gains", TAG_RESET_MATRIX);
    };
    // On an output "Paste Device" follows the paste permission; elsewhere the copy permission.
    const auto vDeviceItems = [&](bool bPasteAllowed)
    {
        vAdd(bCopyDevice, "Copy Device", TAG_COPY_DEVICE);
        vAdd(bPasteAllowed && lRZ7 == COPY_DEVICE, "Paste Device", TAG_PASTE_DEVICE);
    };

    if (nView == RZ7_MENU_LOCAL_MATRIX_VIEW)
    {
        if (bFree({10}))
            vMatrixItems();
    }
    else if (nView == RZ7_MENU_NETWORK_MATRIX_VIEW)
    {
        if (bFree({16}) && !bNoNetwork)
            vMatrixItems();
    }
    else if (nView == RZ7_MENU_PRESETS_VIEW || nView == RZ7_MENU_SYSTEM_VIEW ||
             nView == RZ7_MENU_NETWORK_OUT_VIEW)
        vDeviceItems(bCopyDevice);
    else if (ulChannel < cDevice.ulGetNumInputs())
    {
        const bool bInputHeld = lRZ7 == COPY_INPUT_CHANNEL;
        vAdd(bCopyInput, "Copy Input Channel", TAG_COPY_INPUT);
        vAdd(bInputHeld && bPasteInput, "Paste Input Channel", TAG_PASTE_INPUT);
        vAdd(bInputHeld && bInputEQ, "Paste Input Channel EQ Only", TAG_PASTE_INPUT_EQ);
        vAdd(bInputHeld && bInputDEQ, "Paste Input Channel DEQ Only", TAG_PASTE_INPUT_DEQ);
        vDeviceItems(bCopyDevice);
    }
    else if (ulChannel >= RZ7_NUM_INPUTS)
    {
        const bool bOutputHeld =
            lRZ7 == COPY_OUTPUT_CHANNEL || lRZ6 == COPY_OUTPUT_CHANNEL || lTQN29 == COPY_OUTPUT_CHANNEL;
        // The RZ6's output has no crossover to give: only the TQN29's and our own paste EQ + Xover.
        const bool bXoverHeld = lRZ7 == COPY_OUTPUT_CHANNEL || lTQN29 == COPY_OUTPUT_CHANNEL;
        vAdd(bPasteOutput, "Load Output Channel Settings", TAG_LOAD_OUTPUT_CHANNEL);
        vAdd(bCopyOutput, "Save Output Channel Settings", TAG_SAVE_OUTPUT_CHANNEL);
        vAdd(bCopyOutput, "Copy Output Channel", TAG_COPY_OUTPUT, true);
        vAdd(bPasteOutput && bOutputHeld, "Paste Output Channel", TAG_PASTE_OUTPUT);
        vAdd(bOutputEQ && bXoverHeld, "Paste Output Channel EQ + Xover Only", TAG_PASTE_OUTPUT_EQ_XOVER);
        vDeviceItems(bPasteDevice);
    }
    // An input slot the model lacks (4-7 on a four-input model) has no channel items.

    // A unit that has been seen but is away can be replaced by another while the program is online.
    bool bHasMAC = false;
    for (uint8_t uc : cDevice.m_ucMAC)
        bHasMAC = bHasMAC || uc != 0;
    vAdd(bHasMAC && !cDevice.bIsConnected() && pcCore && pcCore->m_bOnline && !bRestrictedLock,
         "Replace Device", TAG_REPLACE_DEVICE, true);
    return vecItems;
}

void CRZ7ChannelMenu::vShowContextMenu(CRZ7Device& cDevice, uint32_t ulChannel, int32_t nView)
{
    vRun(cDevice, vecBuildItems(cDevice, ulChannel, nView), ulChannel);
}
