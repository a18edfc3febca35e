// Device-level replies of an RZ8 unit that carry texts, access data and reports: the physical I/O
// names (216), the security settings (217), the network input names (221), the device record with
// the serial number (128) and its setting (129), two FIR reports (146, 149), the network input and
// output labels (153, 154) and the firmware images (237) with the results of erasing one (238, 239).
// Comms thread, under the device's comms mutex.
//
// Every count and index the unit reports is checked against the frame and the table it addresses;
// a frame too short for its layout is refused whole, and every stored text ends inside its field.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

constexpr uint32_t RZ8_DEVICE_RECORD_SIZE = RZ8_DEVICE_RECORD_VALUES * 4 + 4; // values, serial number
constexpr uint32_t RZ8_NAME_ENTRY_HALF = RZ8_NETWORK_INPUT_NAME_SIZE / 2;     // one of the two texts
constexpr uint32_t RZ8_FIRMWARE_IMAGES_SIZE = 16;
constexpr int32_t RZ8_IO_NAMES_VIEW = 4;

// A text of at most nField bytes (up to its first zero) into a field of the same size: at most
// nField - 1 characters, the rest of the field cleared, so that a shorter text replaces a longer one.
void vStoreRZ8FieldText(char* pchField, const uint8_t* pchText, size_t nField)
{
    const size_t n = strnlen(reinterpret_cast<const char*>(pchText), nField - 1);
    std::memset(pchField, 0, nField);
    std::memcpy(pchField, pchText, n);
}

// A label of a 32-byte field: the text up to its first zero, at most 32 characters.
std::string strRZ8Label(const uint8_t* pchField)
{
    return std::string(reinterpret_cast<const char*>(pchField),
                       strnlen(reinterpret_cast<const char*>(pchField), RZ8_NETWORK_LABEL_SIZE));
}

// Posts a message whose text the interface frees; without an interface nobody would.
void vPostRZ8Text(CCore* pcCore, uint32_t ulId, uintptr_t ulData1, const std::string& strText,
                  bool bTextFirst)
{
    if (!pcGetPlatformServices())
        return;
    const auto ulText = reinterpret_cast<uintptr_t>(new CXPString(strText));
    PostUIMessage(pcCore, ulId, bTextFirst ? ulText : ulData1, bTextFirst ? 0 : ulText);
}

} // namespace

bool CRZ8Device::bHandleNameAndInfoReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    if (!p)
        ulLength = 0;
    switch (lMethod)
    {
    case 128:
        vHandleDeviceRecord(ulLength, p);
        return true;
    case 129:
    case 146:
        if (ulLength < 4)
            vRefuseReply(lMethod, "too short", ulLength);
        else if (lMethod == 129)
            std::printf("SET_CAL_INFO retval = %d\n", lGet32(p));
        else
            std::printf("SET_FIR_CONFIG retval = %d\n", lGet32(p));
        return true;
    case 149:
        if (ulLength < 16)
            vRefuseReply(lMethod, "too short", ulLength);
        else
            std::printf("GET_FIR_DATA_BLOCK presetIndex = %d, blockIndex = %d, blockSize = %d\n",
                        lGet32(p + 4), lGet32(p + 8), lGet32(p + 12));
        return true;
    case 153:
    case 154:
        vHandleNetworkLabels(lMethod == 154, ulLength, p);
        return true;
    case 216:
        vHandleIONames(ulLength, p);
        return true;
    case 217:
        vHandleSecuritySettings(ulLength, p);
        return true;
    case 221:
        vHandleNetworkInputNames(ulLength, p);
        return true;
    case 237:
        vHandleFirmwareImages(ulLength, p);
        return true;
    case 238:
    case 239:
        vHandleEraseResult(lMethod, ulLength, p);
        return true;
    default:
        return bHandleFirmwareReply(lMethod, ulLength, p);
    }
}

void CRZ8Device::vPostPanelRedraw()
{
    if (m_pControlPanel)
        PostUIMessage(pcGetCore(), UIMSG_REDRAW_PANEL_ALL_2,
                      reinterpret_cast<uintptr_t>(m_pControlPanel->pcGetBasePanel()), 0);
}

uint32_t CRZ8Device::ulRefillSourceCombos(const std::function<bool(uint32_t)>& fnKind)
{
    IRZ8Panel* pcPanel = m_pControlPanel.get();
    if (!pcPanel)
        return 0;
    uint32_t ulRefilled = 0;
    for (uint32_t i = 0; i < RZ8_NUM_INPUTS; ++i)
        for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
        {
            const uint32_t ulKind = m_cCurrentChannels.m_acInputs[i].m_acSourceSelects[k].m_ucEnable;
            if (!fnKind(ulKind))
                continue;
            pcPanel->vFillSourceCombo(IRZ8Panel::INDICATOR_INPUT_SOURCE, i, k, ulKind);
            ++ulRefilled;
        }
    for (uint32_t o = 0; o < std::min(ulGetNumOutputs(), RZ8_NUM_OUTPUTS); ++o)
        for (uint32_t k = 0; k < RZ8_SOURCES; ++k)
        {
            const uint32_t ulKind = m_cCurrentChannels.m_acOutputs[o].m_acSourceSelects[k].m_ucEnable;
            if (!fnKind(ulKind))
                continue;
            pcPanel->vFillSourceCombo(IRZ8Panel::INDICATOR_OUTPUT_SOURCE, o, k, ulKind);
            ++ulRefilled;
        }
    return ulRefilled;
}

// ---- Physical I/O names, security settings, network input names ------------------------------------

void CRZ8Device::vHandleIONames(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuseReply(216, "too short", ulLength);
        return;
    }
    const int32_t lCount = lGet32(p);
    if (lCount < 0)
    {
        vRefuseReply(216, "negative name count", ulLength);
        return;
    }
    // Names past the table's 32 entries, or past the frame, are not taken.
    const uint32_t ulCount =
        std::min({static_cast<uint32_t>(lCount), RZ8_IO_NAMES, (ulLength - 4) / RZ8_IO_NAME_SIZE});
    for (uint32_t i = 0; i < ulCount; ++i)
        vStoreRZ8FieldText(m_szIONames[i].data(), p + 4 + i * RZ8_IO_NAME_SIZE, RZ8_IO_NAME_SIZE);
    // Sources shown by their physical names.
    ulRefillSourceCombos([](uint32_t ulKind)
                         { return ulKind == RZ8_SOURCE_ANALOGUE || ulKind == RZ8_SOURCE_AES; });
    if (m_pControlPanel && m_pControlPanel->nGetView() == RZ8_IO_NAMES_VIEW)
        vPostPanelRedraw();
}

void CRZ8Device::vHandleSecuritySettings(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < CSecuritySettings::PACKED_SIZE)
    {
        vRefuseReply(217, "too short", ulLength);
        return;
    }
    m_cSecuritySettings.vUnpack(p);
    // Security set up on the unit; the bit is cleared only by the device information.
    if (m_cSecuritySettings.m_sUserProfile[0].ulPIN != SecurityUserProfile::NO_PIN)
        m_cDeviceInfo.m_ulFlags |= RZ8_FLAG_SECURED;
    if (bIsPanelInOwnWindow())
        vPostPanelRedraw();
}

void CRZ8Device::vHandleNetworkInputNames(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 8)
    {
        vRefuseReply(221, "too short", ulLength);
        return;
    }
    const int32_t lPreset = lGet32(p);
    const int32_t lIndex = lGet32(p + 4);
    const int32_t lInputs = static_cast<int32_t>(std::min(ulGetNumDanteInputs(), RZ8_NETWORK_INPUTS));
    if (lIndex < 0 || lIndex > lInputs)
        return; // -1 and anything outside the table: no name
    if (lPreset < 0 || lPreset > static_cast<int32_t>(RZ8_PRESET_SLOTS))
    {
        vRefuseReply(221, "preset outside 0-64", ulLength);
        return;
    }
    const uint32_t ulEntries = lIndex == lInputs ? static_cast<uint32_t>(lInputs) : 1;
    if (ulLength < 8 + ulEntries * RZ8_NETWORK_INPUT_NAME_SIZE)
    {
        vRefuseReply(221, "shorter than its names", ulLength);
        return;
    }
    // A single name belongs to the table the preset word names, as the whole table does: written
    // into the current table it would overwrite a current name with a preset's.
    CRZ8SettingsImage* pcImage = pcGetImage(static_cast<uint32_t>(lPreset));
    if (!pcImage)
        return;
    const uint32_t ulFirst = lIndex == lInputs ? 0 : static_cast<uint32_t>(lIndex);
    for (uint32_t i = 0; i < ulEntries; ++i)
    {
        char* pchEntry = pcImage->m_aszDanteInputNames[ulFirst + i].data();
        const uint8_t* pchFrom = p + 8 + i * RZ8_NETWORK_INPUT_NAME_SIZE;
        vStoreRZ8FieldText(pchEntry, pchFrom, RZ8_NAME_ENTRY_HALF);
        vStoreRZ8FieldText(pchEntry + RZ8_NAME_ENTRY_HALF, pchFrom + RZ8_NAME_ENTRY_HALF,
                           RZ8_NAME_ENTRY_HALF);
    }
}

// ---- Device record, FIR reports, network labels --------------------------------------------------

void CRZ8Device::vHandleDeviceRecord(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < RZ8_DEVICE_RECORD_SIZE)
    {
        vRefuseReply(128, "too short", ulLength);
        return;
    }
    // The record is taken whole.
    for (uint32_t i = 0; i < RZ8_DEVICE_RECORD_VALUES; ++i)
        m_aulDeviceRecordValues[i] = ulGet32(p + 4 * i);
    m_ulSerialNumber = ulGet32(p + 4 * RZ8_DEVICE_RECORD_VALUES);
}

void CRZ8Device::vHandleNetworkLabels(bool bOutputs, uint32_t ulLength, const uint8_t* p)
{
    const int32_t lMethod = bOutputs ? 154 : 153;
    if (ulLength < 4)
    {
        vRefuseReply(lMethod, "too short", ulLength);
        return;
    }
    const int32_t lSelector = lGet32(p);
    if (lSelector == -1)
        return;
    const uint32_t ulCount = bOutputs ? std::min(ulGetNumDanteOutputs(), RZ8_NETWORK_OUTPUTS)
                                      : std::min(ulGetNumDanteInputs(), RZ8_NETWORK_INPUTS);
    std::array<std::string, RZ8_NETWORK_INPUTS>& astrLabels =
        bOutputs ? m_astrNetworkOutLabels : m_astrNetworkInLabels;
    const uint32_t ulFields = (ulLength - 4) / RZ8_NETWORK_LABEL_SIZE;
    {
        std::lock_guard<std::mutex> cLock(m_cReportedTextMutex);
        if (lSelector >= 0 && static_cast<uint32_t>(lSelector) == ulCount)
        {
            // Every label; a frame cut short renames only the labels it holds.
            for (uint32_t i = 0; i < std::min(ulCount, ulFields); ++i)
                astrLabels[i] = strRZ8Label(p + 4 + i * RZ8_NETWORK_LABEL_SIZE);
            if (ulFields < ulCount)
                vRefuseReply(lMethod, "shorter than its labels (the rest kept)", ulLength);
        }
        else if (lSelector >= 0 && static_cast<uint32_t>(lSelector) < ulCount && ulFields >= 1)
            astrLabels[static_cast<uint32_t>(lSelector)] = strRZ8Label(p + 4);
    }
    vRefreshControlPanel();
    if (!m_pControlPanel)
        return;
    const int32_t nView = m_pControlPanel->nGetView();
    if (bOutputs)
    {
        if (nView == 0)
            vPostPanelRedraw();
        return;
    }
    const uint32_t ulRefilled =
        ulRefillSourceCombos([](uint32_t ulKind) { return ulKind == RZ8_SOURCE_NETWORK; });
    if (ulRefilled > 0 && (nView == 1 || nView == 2))
        vPostPanelRedraw();
}

std::string CRZ8Device::strGetNetworkOutputLabel(uint32_t n) const
{
    std::lock_guard<std::mutex> cLock(m_cReportedTextMutex);
    return n < RZ8_NETWORK_OUTPUTS ? m_astrNetworkOutLabels[n] : std::string();
}

// ---- Firmware images ----------------------------------------------------------------------------

void CRZ8Device::vHandleFirmwareImages(uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < RZ8_FIRMWARE_IMAGES_SIZE)
    {
        vRefuseReply(237, "too short", ulLength);
        return;
    }
    const int32_t lResult = lGet32(p);
    const uint32_t aulVersions[3] = {ulGet32(p + 4), ulGet32(p + 8), ulGet32(p + 12)};
    const std::string strReport = "Handling Get Firmware Images: " + std::string("\nFactory FW Version : ") +
                                  strFormatPackedVersion(aulVersions[0]) + "\n" +
                                  "\nUpgrade1 FW Version : " + strFormatPackedVersion(aulVersions[1]) + "\n" +
                                  "\nUpgrade2 FW Version : " + strFormatPackedVersion(aulVersions[2]) + "\n";
    std::printf("%s", strReport.c_str());
    CCore* pcCore = pcGetCore();
    if (lResult != 0)
    {
        vPostRZ8Text(pcCore, UIMSG_SHOW_OK_MESSAGE_BOX, 0, "Unsuccessful Getting Firmware Images.", true);
        return;
    }
    const std::string strVersions = std::to_string(aulVersions[0]) + "," + std::to_string(aulVersions[1]) +
                                    "," + std::to_string(aulVersions[2]);
    vPostRZ8Text(pcCore, UIMSG_ERASE_FIRMWARE_DIALOG,
                 reinterpret_cast<uintptr_t>(static_cast<CDevice*>(this)), strVersions, false);
}

void CRZ8Device::vHandleEraseResult(int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    if (ulLength < 4)
    {
        vRefuseReply(lMethod, "too short", ulLength);
        return;
    }
    const bool bErased = lGet32(p) == 0;
    const char* pszText =
        lMethod == 238
            ? (bErased ? "Successfully Erased Upgrade Image 1." : "Failed To Erase Upgrade Image 1.")
            : (bErased ? "Successfully Erased Upgrade Image 2." : "Failed To Erase Upgrade Image 2.");
    vPostRZ8Text(pcGetCore(), UIMSG_SHOW_OK_MESSAGE_BOX, 0, pszText, true);
}
