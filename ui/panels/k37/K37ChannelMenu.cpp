/*
 * Reduces the device's restriction bits to a few yes or no answers and combines them with the copy
 * state and the sample rate to choose the menu items. vecBuildItems takes these decisions;
 * vShowContextMenu calls it anew each time, so the menu follows the present state, and hands the
 * list to the base to run.
 */
#include "ui/panels/k37/K37ChannelMenu.h"

#include "core/Core.h"
#include "devices/common/RestrictionWord.h"
#include "devices/k37/K37Device.h"

#include <initializer_list>

bool CK37ChannelMenu::bIsPermitted(CK37Device& cDevice, uint32_t ulBit)
{
    // The restriction word in force: locked with the restricted panel.
    return !CRestrictionWord(cDevice.m_sDeviceInfo.m_ulLockCode, cDevice.m_sDeviceInfo.m_ulLockOptions)
                .bIsRestricted(ulBit);
}

std::vector<CK37ChannelMenu::CItem> CK37ChannelMenu::vecBuildItems(CK37Device& cDevice, uint32_t ulChannel)
{
    auto fnAll = [&cDevice](std::initializer_list<uint32_t> bits)
    {
        for (uint32_t b : bits)
            if (!bIsPermitted(cDevice, b))
                return false;
        return true;
    };
    // Copying and saving need the Views sets; full pastes and loading need the larger All sets,
    // which contain them. With only bit 2 restricted, Copy Input Channel stays, but Paste Input
    // Channel goes, and so does the EQ-only paste, which needs bits 2 and 3.
    const bool bInputViews = fnAll({1, 3, 5, 7, 9, 22});
    const bool bInputAll = fnAll({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 22});
    const bool bOutputViews = fnAll({13, 15, 19, 21, 23, 25});
    const bool bOutputAll = fnAll({12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24, 25});
    // Bits 10 and 11 are in neither side's sets and matter only for the whole-device items.
    const bool bDeviceViews = bInputViews && bOutputViews && fnAll({11});
    const bool bDeviceAll = bInputAll && bOutputAll && fnAll({10, 11});

    // Falls back to the global core; with neither, both copy states read 0.
    const CCore* pcCore = cDevice.m_pCore ? cDevice.m_pCore : g_pCore;
    const int32_t lK37State = pcCore ? pcCore->m_cK37Copy.ulState : 0;
    const int32_t lRZ6State = pcCore ? pcCore->m_cRZ6Copy.ulState : 0;
    const bool b48k = cDevice.m_sDeviceInfo.m_ulSampleRate == 48000;

    std::vector<CItem> vecItems;
    auto fnAdd = [&vecItems](bool bShow, const char* pchTitle, uint32_t ulTag, bool bSeparator = false)
    { vAddItem(vecItems, bShow, pchTitle, ulTag, false, bSeparator); };
    if (ulChannel < cDevice.ulGetNumInputs())
    {
        const bool bInputCopied = lK37State == COPY_INPUT_CHANNEL;
        fnAdd(bInputViews, "Copy Input Channel", TAG_COPY_INPUT);
        fnAdd(bInputCopied && bInputAll, "Paste Input Channel", TAG_PASTE_INPUT);
        fnAdd(bInputCopied && fnAll({2, 3}), "Paste Input Channel EQ Only", TAG_PASTE_INPUT_EQ);
        fnAdd(bInputCopied && fnAll({4, 5}) && b48k, "Paste Input Channel DEQ Only", TAG_PASTE_INPUT_DEQ);
        fnAdd(bDeviceViews, "Copy Device", TAG_COPY_DEVICE);
        fnAdd(bDeviceAll && lK37State == COPY_DEVICE, "Paste Device", TAG_PASTE_DEVICE);
    }
    else
    {
        const bool bOutputCopied = lK37State == COPY_OUTPUT_CHANNEL;
        fnAdd(bOutputAll, "Load Output Channel Settings", TAG_LOAD_OUTPUT_CHANNEL);
        fnAdd(bOutputViews, "Save Output Channel Settings", TAG_SAVE_OUTPUT_CHANNEL, true);
        fnAdd(bOutputViews, "Copy Output Channel", TAG_COPY_OUTPUT);
        fnAdd(bOutputCopied && bOutputAll, "Paste Output Channel", TAG_PASTE_OUTPUT);
        fnAdd(bOutputCopied && fnAll({14, 15}), "Paste Output Channel EQ + Xover Only",
              TAG_PASTE_OUTPUT_EQ_XOVER);
        fnAdd(bOutputCopied && fnAll({16, 17}) && b48k, "Paste Output Channel DEQ Only",
              TAG_PASTE_OUTPUT_DEQ);
        // Offered only while the K37 buffer holds no output channel, so this item and Paste Output
        // Channel never appear together.
        fnAdd(!bOutputCopied && bOutputAll && lRZ6State == COPY_OUTPUT_CHANNEL, "Paste RZ6 Output Channel",
              TAG_PASTE_RZ6_OUTPUT);
        fnAdd(bDeviceViews, "Copy Device", TAG_COPY_DEVICE);
        fnAdd(bDeviceAll && lK37State == COPY_DEVICE, "Paste Device", TAG_PASTE_DEVICE);
    }
    return vecItems;
}

void CK37ChannelMenu::vShowContextMenu(CK37Device& cDevice, uint32_t ulChannel)
{
    vRun(cDevice, vecBuildItems(cDevice, ulChannel), ulChannel);
}
