/*
 * Builds the list of menu commands for one output from the restriction word, the copy buffers and
 * the view on show, then hands it to the shared channel menu to run. vShow asks the panel for its
 * current view and passes it to vecItems, which first turns lock bits and copied kinds into a few
 * flags and then picks the items by view.
 */
#include "ui/panels/tqn29/TQN29ChannelMenu.h"

#include "core/Core.h"
#include "devices/tqn29/TQN29CopyRecord.h"
#include "devices/tqn29/TQN29Device.h"
#include "devices/tqn29/TQN29Panel.h"
#include "ui/panels/tqn29/TQN29ControlPanel.h"

#include <algorithm>
#include <initializer_list>

std::vector<CChannelMenu::CItem> CTQN29ChannelMenu::vecItems(CTQN29Device& d, uint32_t ulOutput,
                                                             int32_t nView)
{
    (void)ulOutput;
    const CCore* pcCore = d.m_pCore ? d.m_pCore : g_pCore;
    const CRestrictionWord cLock = d.cRestrictions();
    const auto R = [&cLock](uint32_t b) { return cLock.bIsRestricted(b); };
    const auto bAnyOf = [&](std::initializer_list<uint32_t> bits)
    { return std::any_of(bits.begin(), bits.end(), R); };
    const bool bEQ = !R(2) && !R(3);
    const bool bViews = !bAnyOf({1, 3, 7, 9, 10, 12});
    // The flags build on each other: bOutputs needs bits 0 to 3 and 6 to 12 clear, and
    // bPasteDevice adds bits 4 and 5, so a single set bit from 0 to 12 takes Paste Device away.
    // Copying asks for less: with only bit 2 set, bCopy stays true.
    const bool bOutputs = bEQ && !bAnyOf({0, 1, 6, 7, 8, 9, 10, 11, 12});
    const bool bCopy = bViews && !R(5);
    const bool bPasteDevice = bOutputs && !R(4) && !R(5);
    const int32_t lTQN29Copied = pcCore ? pcCore->m_cTQN29Copy.ulState : 0;
    // A TQN29 output takes an RZ7 output too.
    const bool bOutputCopied = lTQN29Copied == TQN29_COPY_OUTPUT_CHANNEL ||
                               (pcCore && pcCore->m_cRZ7Copy.ulState == CChannelMenu::COPY_OUTPUT_CHANNEL);
    const bool bDeviceCopied = lTQN29Copied == TQN29_COPY_DEVICE;

    std::vector<CChannelMenu::CItem> v;
    const auto vAdd = [&v](bool bShow, const char* pszTitle, uint32_t ulTag, bool bSeparatorBefore = false)
    { CChannelMenu::vAddItem(v, bShow, pszTitle, ulTag, bSeparatorBefore); };
    if (nView == CTQN29ControlPanel::VIEW_MATRIX)
    {
        vAdd(!R(4), "Mute Whole Matrix", 8);
        vAdd(!R(4), "Unmute Whole Matrix", 9);
        vAdd(!R(4), "Reset Matrix Gains", 10);
    }
    else if (nView == CTQN29ControlPanel::VIEW_PRESETS || nView == CTQN29ControlPanel::VIEW_SYSTEM)
    {
        vAdd(bCopy, "Copy Device", 4);
        vAdd(bPasteDevice && bDeviceCopied, "Paste Device", 6);
    }
    else
    {
        vAdd(bOutputs, "Load Output Channel Settings", 1);
        vAdd(bCopy, "Save Output Channel Settings", 2);
        vAdd(bCopy, "Copy Output Channel", 3, true);
        vAdd(bOutputs && bOutputCopied, "Paste Output Channel", 5);
        vAdd(bEQ && bOutputCopied, "Paste Output Channel EQ", 7);
        vAdd(bCopy, "Copy Device", 4);
        vAdd(bPasteDevice && bDeviceCopied, "Paste Device", 6);
    }
    // One non-zero byte of the six is enough to count as an address. The item below stands outside
    // the view branches, so it can follow any of the lists above.
    const bool bHasMAC = std::any_of(d.m_ucMAC, d.m_ucMAC + 6, [](uint8_t b) { return b != 0; });
    vAdd(bHasMAC && !d.m_bConnected && pcCore && pcCore->m_bOnline && !cLock.bIsRestrictedMode(),
         "Replace Device", 11, true);
    return v;
}

void CTQN29ChannelMenu::vShow(CTQN29Device& d, uint32_t ulOutput)
{
    ITQN29Panel* pcPanel = d.pcFamilyPanel();
    const int32_t nView = pcPanel ? pcPanel->nGetView() : CTQN29ControlPanel::VIEW_OUTPUTS_1_8;
    CChannelMenu::vRun(d, vecItems(d, ulOutput, nView), ulOutput);
}
