/*
 * Decides which entries a right press on the panel offers and hands the chosen one to the device.
 * The index alone is ambiguous, so it is read together with the view: on views 1 and 2 it is a
 * channel, on view 5 a module slot, and -1 is the device itself. Each entry carries a condition
 * taken from the lock, the copy buffer, the module flags or the connection. vShowContextMenu asks
 * the panel for its view, has vecBuildItems make the list and runs it through the base class.
 */
#include "ui/panels/rz8/RZ8ChannelMenu.h"

#include "core/Core.h"
#include "devices/rz8/RZ8CopyBuffer.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/rz8/RZ8Panel.h"
#include <algorithm>

std::vector<CRZ8ChannelMenu::CItem> CRZ8ChannelMenu::vecBuildItems(CRZ8Device& cDevice, int32_t lIndex,
                                                                   int32_t nView)
{
    std::vector<CItem> vecItems;
    auto fnAdd = [&](bool bShow, const char* pchTitle, uint32_t ulTag, bool bBefore = false,
                     bool bAfter = false) { vAddItem(vecItems, bShow, pchTitle, ulTag, bBefore, bAfter); };
    // The device's own core comes first, then the global one. Both can be null, which is why later
    // reads test pcCore. Without a core the copy state counts as empty and no paste entry is
    // offered.
    CCore* pcCore = cDevice.m_pCore ? cDevice.m_pCore : g_pCore;
    const bool bLocked = cDevice.bIsLocked();
    const int32_t lState = pcCore ? pcCore->m_cRZ8Copy.ulState : RZ8_COPY_EMPTY;
    const bool bChannelView = nView == 1 || nView == 2;
    // The view test keeps a module slot from being taken for a channel: slot 3 on view 5 must not
    // offer the entries of input 3.
    const bool bChannel = lIndex >= 0 && lIndex < int32_t(RZ8_NUM_CHANNELS) && bChannelView && !bLocked;
    if (bChannel && lIndex < int32_t(RZ8_NUM_INPUTS))
    {
        const bool bInputCopied = lState == RZ8_COPY_INPUT_CHANNEL;
        fnAdd(true, "Copy Input Channel", TAG_COPY_INPUT);
        fnAdd(bInputCopied, "Paste Input Channel", TAG_PASTE_INPUT);
        fnAdd(bInputCopied, "Paste Input Channel EQ Only", TAG_PASTE_INPUT_EQ);
        fnAdd(bInputCopied, "Paste Input Channel DEQ Only", TAG_PASTE_INPUT_DEQ);
        fnAdd(true, "Reset EQ", TAG_RESET_EQ, true);
        fnAdd(true, cDevice.m_abEQBypassToggle[size_t(lIndex)] ? "Unbypass Channel EQ" : "Bypass Channel EQ",
              TAG_BYPASS_EQ, false, true);
    }
    else if (bChannel)
    {
        // The EQ of an output whose module forbids EQ editing is the module's alone.
        const int32_t m = cDevice.nGetModuleOfChannel(lIndex);
        // An output without a module (m below 0) keeps this false, so its EQ entries stay
        // available.
        bool bEQLocked = false;
        if (m >= 0 && pcCore)
            bEQLocked = (pcCore->cGetParameter(ParamRef{cDevice.m_ulDeviceId, -2, 101, 118, m, 0}).ulValue &
                         0x2u) != 0;
        if (!bEQLocked)
        {
            fnAdd(true, "Reset EQ", TAG_RESET_EQ);
            fnAdd(true,
                  cDevice.m_abEQBypassToggle[size_t(lIndex)] ? "Unbypass Channel EQ" : "Bypass Channel EQ",
                  TAG_BYPASS_EQ, false, true);
        }
        // This stands outside the EQ lock test, so a module that forbids EQ editing can still
        // offer its export.
        fnAdd(cDevice.bIsModuleExportable(m), "Export Module", TAG_EXPORT_MODULE, false, true);
    }
    fnAdd(!bLocked, "Copy Device", TAG_COPY_DEVICE);
    fnAdd(!bLocked && lState == RZ8_COPY_DEVICE, "Paste Device", TAG_PASTE_DEVICE);
    // Here lIndex is a slot and goes to the export test directly. bChannel is false on view 5, so
    // the export entry cannot appear twice.
    fnAdd(lIndex != -1 && nView == 5 && cDevice.bIsModuleExportable(lIndex), "Export Module",
          TAG_EXPORT_MODULE);
    const auto& aMAC = cDevice.m_ucMAC;
    const bool bHasMAC = std::any_of(std::begin(aMAC), std::end(aMAC), [](uint8_t b) { return b != 0; });
    fnAdd(bHasMAC && !cDevice.bIsConnected() && pcCore && pcCore->m_bOnline && !bLocked, "Replace Device",
          TAG_REPLACE_DEVICE, true);
    return vecItems;
}

void CRZ8ChannelMenu::vShowContextMenu(CRZ8Device& cDevice, int32_t lIndex)
{
    // With no panel the view is -1, which matches no channel or module view, so only the device
    // entries can appear.
    IRZ8Panel* pcPanel = cDevice.pcGetPanel();
    const int32_t nView = pcPanel ? pcPanel->nGetView() : -1;
    vRun(cDevice, vecBuildItems(cDevice, lIndex, nView), uint32_t(lIndex));
}
