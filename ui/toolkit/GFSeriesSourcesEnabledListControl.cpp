/*
 * Builds the text of each output row from its target's words and the current names of the device,
 * and tests whether an output is already listed. The object and method words identify the output,
 * while the two extra words give the kind and number of its source. Names are looked up at each
 * call under the device model lock, so a row follows a rename.
 */
#include "ui/toolkit/GFSeriesSourcesEnabledListControl.h"

#include "core/Device.h"
#include "core/DeviceModelLock.h"
#include "core/DeviceSourceNames.h"
#include "foundation/SharedHelpers.h"
#include "model/RemoteTargetText.h"

CGFSeriesSourcesEnabledListControl::~CGFSeriesSourcesEnabledListControl() = default;

std::string CGFSeriesSourcesEnabledListControl::strGetRowText(uint32_t ulRow)
{
    std::string s = strRowNumber(ulRow);
    CDevice* pDevice = ulRow < m_vecTargets.size() ? pcTargetDevice(m_vecTargets[ulRow]) : nullptr;
    // Covers a row past the end as well as a device that is not found; either way the row keeps
    // its number.
    if (!pDevice)
        return s + "Device Unavailable";
    // A read-back writes the names on the comms thread under these: the row copies them out.
    const CDeviceModelLock cLock = cLockDeviceModel(*pDevice);
    const CRemoteParamTarget& t = m_vecTargets[ulRow];
    s += pDevice
             ->strGetSourceItemText(static_cast<uint32_t>(t.m_alWords[TARGET_WORD_OBJECT]),
                                    static_cast<uint32_t>(t.m_alWords[TARGET_WORD_METHOD]))
             .sGetString();
    s += ": From ";
    // The input names of a device that names its sources; other devices show the kind alone.
    IDeviceSourceNames* pNames = pDevice->pcGetSourceNames();
    // Gives an empty string for a device without source names, so the callers need no null test of
    // their own.
    auto strInput = [&](uint32_t n, bool bProcessing)
    { return pNames ? pNames->strGetInputName(n, bProcessing).sGetString() : std::string(); };
    const uint32_t n = static_cast<uint32_t>(t.m_alWords[TARGET_WORD_EXDATA2]);
    switch (t.m_alWords[TARGET_WORD_EXDATA1])
    {
    case SOURCE_NONE:
        s += "Unused Source";
        break;
    case SOURCE_ANALOGUE:
        s += strInput(n, false);
        break;
    case SOURCE_AES:
        // AES inputs follow the analogue ones in the input name numbering: with 8 analogue inputs,
        // AES input 2 is looked up as 10.
        s += strInput(n + pDevice->ulGetNumAnalogueInputs(), false);
        break;
    case SOURCE_NETWORK:
        s += "Dante - " + (pNames ? pNames->strGetNetworkInputName(n).sGetString() : std::string());
        break;
    case SOURCE_FAILOVER:
        // Numbered from 1 for display; the 64-bit sum keeps the largest value from wrapping to 0.
        s += "Failover Channel " + std::to_string(static_cast<uint64_t>(n) + 1);
        break;
    case SOURCE_INPUT_PROCESSING:
        s += "Input Proc. - " + strInput(n, true);
        break;
    // An unknown kind adds nothing, so the row ends after ": From ".
    default:
        break;
    }
    return s;
}

bool CGFSeriesSourcesEnabledListControl::bHasTarget(const CRemoteParamTarget& cTarget)
{
    // The MAC of the target passed in decides the comparison for the whole list, whatever the
    // listed targets carry. An output listed with another source still counts as present.
    const bool bById = bIsZeroMAC(cTarget.m_ucMAC);
    for (const CRemoteParamTarget& t : m_vecTargets)
    {
        const bool bSameDevice =
            bById ? t.lGetDeviceId() == cTarget.lGetDeviceId() : bIsSameMAC(t.m_ucMAC, cTarget.m_ucMAC);
        if (bSameDevice && t.m_alWords[TARGET_WORD_OBJECT] == cTarget.m_alWords[TARGET_WORD_OBJECT] &&
            t.m_alWords[TARGET_WORD_METHOD] == cTarget.m_alWords[TARGET_WORD_METHOD])
            return true;
    }
    return false;
}
