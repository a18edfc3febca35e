// The device-level commands of an RZ8 device that start its file operations, the firmware update and
// the reset of the current settings; the output FIR coefficient files; the display flash data file.
//
// Coefficient and flash files are untrusted: the readers bound what they read, refuse a bad file
// with its message and change nothing.

#include "devices/rz8/RZ8Device.h"

#include "core/Core.h"
#include "devices/common/DeviceUIServices.h"
#include "devices/common/FamilyFile.h"
#include "devices/rz8/RZ8Constants.h"
#include "devices/rz8/RZ8Panel.h"
#include "foundation/ByteOrder.h"
#include "foundation/PlatformServices.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
constexpr char s_szRZ8ResetQuestion[] =
    "This action will reset the current settings, mute the device and remove all modules on this device from "
    "any system groups/links, and cannot be undone. Do you wish to continue?";
constexpr char s_szRZ8CannotRelock[] = "Cannot re-lock a preset with locked parameters";
constexpr char s_szRZ8FIRTooMany[] = "Error Reading FIR coefficients file - too many coefficients";
constexpr char s_szRZ8FIRGainTooHigh[] = "Error Reading FIR coefficients file - filter gain too high";
constexpr char s_szRZ8FIRNotANumber[] = "Error Reading FIR coefficients file - value is not a number";
constexpr char s_szRZ8FIRNone[] = "Error Reading FIR coefficients file - no coefficients";
constexpr char s_szRZ8FIRUnreadable[] = "Error Reading FIR coefficients file - cannot read file";
constexpr char s_szRZ8EVEOpen[] = "Error opening EVE flash data file. Aborting.";
constexpr char s_szRZ8EVEHeader[] = "EVE flash data file header invalid. Aborting.";
constexpr char s_szRZ8EVEChecksum[] = "EVE flash data file checksum mismatch. Aborting.";
constexpr char s_szRZ8EVEInvalid[] = "EVE Flash file invalid";

// 1024 values of a few dozen characters each: a file far past this is not a coefficient file.
constexpr uint64_t RZ8_FIR_FILE_MAX_BYTES = 256 * 1024;
// Upper bound on the sum of all coefficients, which is the filter's gain at 0 Hz; 4.0 is about +12
// dB. A sum of exactly 4.0 still passes.
constexpr double RZ8_FIR_MAX_GAIN = 4.0;

constexpr uint32_t RZ8_EVE_BLOCK_SIZE_FIELD = 2048;
// Both the fixed block and the checksummed area begin at this byte. With the 64 fixed bytes after
// it, a file needs at least 80 bytes to be examined at all.
constexpr uint32_t RZ8_EVE_FIXED_OFFSET = 16;
constexpr uint32_t RZ8_EVE_FIXED_BYTES = 64;
constexpr uint8_t s_aucRZ8EVEFixedBlock[RZ8_EVE_FIXED_BYTES] = {
    0xFE, 0xFE, 0x02, 0x00, 0x00, 0x00, 0x06, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, //
    0xFF, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, //
    0xFD, 0xFD, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, //
    0xF4, 0x10, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, //
};

uint32_t ulRZ8BigEndian32(const uint8_t* p)
{
    // Each byte is widened before the shift: left as int, a first byte of 0x80 or more would be
    // shifted into the sign bit. Bytes 00 00 01 00 give 256.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool bRZ8IsBlank(char c)
{
    // The line feed counts as a blank here and also as a separator in nParseFIRCoefficients, which
    // is why empty lines between values do no harm.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

// ---- Commands --------------------------------------------------------------------------------------

bool CRZ8Device::bExecuteFileCommand(const CParamValue& cValue)
{
    const ParamRef& r = cValue.m_cParamRef;
    CCore* pcCore = pcGetCore();
    IDeviceUIServices* pcUI = CDeviceDialogs::pcServicesOf(*this);
    // True means the command belongs to this method, even when it was cancelled, refused or
    // failed. False is kept for method numbers not handled here.
    switch (r.ulMthd)
    {
    case 12:
    {
        const std::wstring strPath = strGetLatestFirmwarePath();
        if (strPath.size() < 3)
        {
            std::printf("Error: firmwareFilename not set.\n");
            std::fflush(stdout);
            return true;
        }
        if (nRunFirmwareLoadDialog(strPath, false) == 1)
            vSetFirmwareUpdated();
        return true;
    }
    case 25:
        bLoadPresetFileDlg();
        if (pcCore)
        {
            pcCore->vClearUndoRedo();
            SendUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
        }
        return true;
    case 26:
        // This test comes before the validation and the dialog, so a refusal leaves the settings
        // as they were. With no UI services Shift counts as not held, and the save goes ahead.
        if (pcUI && pcUI->bIsShiftKeyDown() && m_cCurrentChannels.bHasLockedObjects())
        {
            bShowMessageBox(CXPString(s_szRZ8CannotRelock), 0);
            return true;
        }
        bValidateCurrentSettings(true, true);
        bSavePresetFileDlg();
        return true;
    case 27:
        if (bShowMessageBox(CXPString(s_szRZ8ResetQuestion), 1))
            vResetCurrentSettings();
        if (pcCore)
        {
            pcCore->vClearUndoRedo();
            SendUIMessage(pcCore, UIMSG_REDRAW_TOOLBAR, 0, 0);
        }
        return true;
    case 29:
        bValidateLibraryPresets(true);
        bSaveLibraryFileDlg();
        return true;
    case 30:
        bLoadLibraryFileDlg();
        return true;
    case 36:
    case 37:
    {
        // The index is tested while still signed; after the cast below, -1 would become a huge
        // output number. A bad index is swallowed as handled, without a message.
        if (r.ulExData1 < 0 || r.ulExData1 >= int32_t(RZ8_NUM_OUTPUTS))
            return true;
        if (r.ulMthd == 36)
            vRunFIRFileDialog(uint32_t(r.ulExData1));
        else
        {
            std::printf("Remove Config\n");
            std::fflush(stdout);
            vClearOutputFIR(uint32_t(r.ulExData1));
        }
        if (IRZ8Panel* pcPanel = m_pControlPanel.get())
        {
            // The curves are recalculated before the view is set again to the one already showing,
            // so whatever the panel rebuilds from them is up to date.
            vRecalcFIRCurves();
            pcPanel->vSetView(pcPanel->nGetView());
        }
        vSendPanelMessage(UIMSG_REDRAW_PANEL_ALL);
        return true;
    }
    case 73:
        bLoadEVEFlashFile();
        return true;
    default:
        return false;
    }
}

// ---- Output FIR coefficient files -------------------------------------------------------------------

int32_t CRZ8Device::nParseFIRCoefficients(const char* pchText, size_t nLength, std::vector<float>& vecValues,
                                          double& dSum)
{
    // Both results are reset first and filled as the text is read. After a refusal they hold the
    // values up to that point, so a caller may use them only on RZ8_FIR_OK.
    vecValues.clear();
    dSum = 0.0;
    size_t i = 0;
    const auto skipBlanks = [&]
    {
        while (i < nLength && bRZ8IsBlank(pchText[i]))
            ++i;
    };
    skipBlanks();
    while (i < nLength)
    {
        // Tested before a value is read: a file with exactly TAPS values passes, and one more
        // piece of text after them is refused as too many, whether or not it is a number.
        if (vecValues.size() == CRZ8OutputFIRObj::TAPS)
            return RZ8_FIR_TOO_MANY;
        // A value: optional sign, digits, point, exponent; never a word, an infinity or a NaN.
        size_t nStart = i;
        // std::from_chars takes a leading minus but no plus, so a plus is stepped over by hand.
        if (pchText[nStart] == '+')
            ++nStart;
        float f = 0.0f;
        const auto [pEnd, ec] = std::from_chars(pchText + nStart, pchText + nLength, f);
        // from_chars also reads "inf" and "nan", which the finite test turns away, and a number
        // too large for a float, such as 1e50, comes back as an error. The last condition stops
        // "+-3", which would otherwise pass once its plus was skipped. The error test must stay
        // first: for a lone "+" at the end of the text, nStart equals nLength and must not be
        // read.
        if (ec != std::errc() || !std::isfinite(f) || pEnd == pchText + nStart ||
            (nStart > i && (pchText[nStart] == '-' || pchText[nStart] == '+')))
            return RZ8_FIR_NOT_A_NUMBER;
        vecValues.push_back(f);
        dSum += double(f);
        i = size_t(pEnd - pchText);
        // One separator: "," or a line feed, or one space or carriage return and then one of them.
        if (i < nLength && (pchText[i] == ',' || pchText[i] == '\n'))
            ++i;
        else if (i + 1 < nLength && (pchText[i] == ' ' || pchText[i] == '\r') &&
                 (pchText[i + 1] == ',' || pchText[i + 1] == '\n'))
            i += 2;
        else
        {
            // Only blanks may end the file after the last value.
            skipBlanks();
            // Text remains but no separator was found, so "0.5 0.25" is refused, and so is "0.5
            // ,0.25" with two spaces before the comma.
            if (i < nLength)
                return RZ8_FIR_NOT_A_NUMBER;
        }
        // Blanks after the separator go too: "0.5,\n0.25" is two values, and a comma at the very
        // end is accepted. "0.5,,0.25" fails on its second comma in the next round.
        skipBlanks();
    }
    // Reached by an empty file and by one that holds only blanks.
    if (vecValues.empty())
        return RZ8_FIR_NONE;
    return dSum > RZ8_FIR_MAX_GAIN ? RZ8_FIR_GAIN_TOO_HIGH : RZ8_FIR_OK;
}

bool CRZ8Device::bLoadFIRCoefficientFile(const std::wstring& strPath, uint32_t ulOutput)
{
    if (ulOutput >= RZ8_NUM_OUTPUTS)
        return false;
    std::vector<uint8_t> vecFile;
    if (!familyfile::bReadWholeFile(strPath, vecFile, "RZ8 FIR") || vecFile.size() > RZ8_FIR_FILE_MAX_BYTES)
    {
        // Both failures share this box, and the size of what was read tells them apart: more than
        // 262144 bytes is reported as too many coefficients.
        bShowMessageBox(
            CXPString(vecFile.size() > RZ8_FIR_FILE_MAX_BYTES ? s_szRZ8FIRTooMany : s_szRZ8FIRUnreadable), 0);
        return false;
    }
    std::vector<float> vecValues;
    double dSum = 0.0;
    switch (
        nParseFIRCoefficients(reinterpret_cast<const char*>(vecFile.data()), vecFile.size(), vecValues, dSum))
    {
    case RZ8_FIR_OK:
        break;
    case RZ8_FIR_TOO_MANY:
        bShowMessageBox(CXPString(s_szRZ8FIRTooMany), 0);
        return false;
    case RZ8_FIR_GAIN_TOO_HIGH:
        bShowMessageBox(CXPString(s_szRZ8FIRGainTooHigh), 0);
        return false;
    case RZ8_FIR_NONE:
        bShowMessageBox(CXPString(s_szRZ8FIRNone), 0);
        return false;
    default:
        bShowMessageBox(CXPString(s_szRZ8FIRNotANumber), 0);
        return false;
    }
    // Every refusal has returned by now, so a bad file leaves the output's present filter
    // untouched, and the comms mutex is not held while one of the message boxes is open.
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    CRZ8OutputFIRObj& cFIR = m_cCurrentChannels.m_acOutputs[ulOutput].m_cFIR;
    // Clears the old filter first, as a shorter one overwrites only the end of the array: three
    // values land in TAPS-1, TAPS-2 and TAPS-3, and everything below must be zero.
    cFIR.m_afCoefficients.fill(0.0f);
    // The file's first value is the last entry.
    for (size_t i = 0; i < vecValues.size(); ++i)
        cFIR.m_afCoefficients[CRZ8OutputFIRObj::TAPS - 1 - i] = vecValues[i];
    cFIR.m_lTaps = int32_t(vecValues.size());
    // The text carries coefficients only and no rate, so the default rate is recorded with them.
    cFIR.m_ulSampleRate = CRZ8OutputFIRObj::DEFAULT_SAMPLE_RATE;
    cFIR.m_ulFlags |= CRZ8OutputFIRObj::FLAG_COEFFICIENTS;
    return true;
}

void CRZ8Device::vRunFIRFileDialog(uint32_t ulOutput)
{
    if (ulOutput >= RZ8_NUM_OUTPUTS)
        return;
    const std::wstring strPath = strChooseFileToOpen({"CSV", "TXT"});
    // A refused file has already been reported by the loader, so nothing more is said here.
    if (strPath.empty() || !bLoadFIRCoefficientFile(strPath, ulOutput))
        return;
    const size_t nSlash = strPath.rfind(L'/');
    const std::wstring strName = nSlash == std::wstring::npos ? strPath : strPath.substr(nSlash + 1);
    {
        std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
        m_cCurrentChannels.m_acOutputs[ulOutput].m_cFIR.m_strName = CXPString(sWideToUTF8(strName));
        // Only this step queues the coefficients for the unit; bLoadFIRCoefficientFile by itself
        // changes just the stored settings.
        vQueueFIRCoefficients(ulOutput, 0);
    }
}

bool CRZ8Device::bIsOutputFlagSet(uint32_t ulOutput)
{
    return ulOutput < RZ8_NUM_OUTPUTS && (m_cCurrentChannels.m_acOutputs[ulOutput].m_cFIR.m_ulFlags &
                                          CRZ8OutputFIRObj::FLAG_COEFFICIENTS) != 0;
}

bool CRZ8Device::bIsOutputFIRCurveHidden(uint32_t ulOutput)
{
    // Accepts an output number or a channel number: values from the input slot count upwards are
    // taken as channels and brought down to outputs. The range test below then applies to the
    // result.
    if (ulOutput >= ulGetNumInputSlots())
        ulOutput -= ulGetNumInputSlots();
    return ulOutput < RZ8_NUM_OUTPUTS &&
           (m_cCurrentChannels.m_acOutputs[ulOutput].m_cFIR.m_ulFlags & CRZ8OutputFIRObj::FLAG_HIDDEN) != 0;
}

bool CRZ8Device::bIsOutputFIRInfoHidden(uint32_t ulOutput)
{
    if (ulOutput >= ulGetNumInputSlots())
        ulOutput -= ulGetNumInputSlots();
    return ulOutput < RZ8_NUM_OUTPUTS && (m_cCurrentChannels.m_acOutputs[ulOutput].m_cFIR.m_ulFlags &
                                          CRZ8OutputFIRObj::FLAG_NO_CAPTION) != 0;
}

CXPString CRZ8Device::strGetOutputFIRName(uint32_t ulOutput)
{
    if (ulOutput >= ulGetNumInputSlots())
        ulOutput -= ulGetNumInputSlots();
    if (ulOutput >= RZ8_NUM_OUTPUTS)
        return CXPString();
    // vRunFIRFileDialog replaces the name under this same mutex; without the lock the string could
    // be copied while it is being changed.
    std::lock_guard<std::recursive_mutex> lock(m_cCommsMutex);
    return m_cCurrentChannels.m_acOutputs[ulOutput].m_cFIR.m_strName;
}

// ---- Display flash data file --------------------------------------------------------------------------

int32_t CRZ8Device::nCheckEVEFlashHeader(const uint8_t* pchHead, size_t nLength)
{
    // A file shorter than its header cannot be compared with the fixed block.
    if (!pchHead || nLength < RZ8_EVE_FIXED_OFFSET + RZ8_EVE_FIXED_BYTES)
        return RZ8_EVE_BAD_HEADER;
    // The header mixes byte orders: this 16-bit field has its low byte first, while the entry
    // count and the checksum have their high byte first.
    const uint32_t ulBlockSize = uint32_t(pchHead[2]) | (uint32_t(pchHead[3]) << 8);
    const uint32_t ulEntries = ulRZ8BigEndian32(pchHead + 4);
    if (ulBlockSize != RZ8_EVE_BLOCK_SIZE_FIELD || ulEntries <= 4 ||
        std::memcmp(pchHead + RZ8_EVE_FIXED_OFFSET, s_aucRZ8EVEFixedBlock, RZ8_EVE_FIXED_BYTES) != 0)
        return RZ8_EVE_BAD_HEADER;
    return RZ8_EVE_OK;
}

uint32_t CRZ8Device::ulSumEVEFlashWords(const uint8_t* pch, size_t nLength, uint32_t ulSum,
                                        uint32_t& ulOffset)
{
    // ulOffset: the place in the current word (0-3) where the next byte goes.
    for (size_t i = 0; i < nLength; ++i)
    {
        // Bytes are added as little-endian 32-bit words and the sum wraps at 32 bits. 01 02 03 04
        // 05 gives 0x04030201 + 0x05 = 0x04030206; an incomplete last word counts as if padded
        // with zeros.
        ulSum += uint32_t(pch[i]) << (8 * ulOffset);
        // The caller keeps this offset between calls, so a piece whose length is not a multiple of
        // four is continued correctly by the next one.
        ulOffset = (ulOffset + 1) & 3u;
    }
    return ulSum;
}

int32_t CRZ8Device::nCheckEVEFlashData(const uint8_t* pch, size_t nLength)
{
    // Must come first: it guarantees at least 80 bytes, without which the subtraction below could
    // wrap and the checksum field could lie outside the buffer.
    const int32_t lHeader = nCheckEVEFlashHeader(pch, nLength);
    if (lHeader != RZ8_EVE_OK)
        return lHeader;
    uint32_t ulOffset = 0;
    const uint32_t ulSum =
        ulSumEVEFlashWords(pch + RZ8_EVE_FIXED_OFFSET, nLength - RZ8_EVE_FIXED_OFFSET, 0, ulOffset);
    // The stored sum sits at bytes 12 to 15, ahead of the summed area, so it does not cover
    // itself.
    return ulSum == ulRZ8BigEndian32(pch + 12) ? RZ8_EVE_OK : RZ8_EVE_BAD_CHECKSUM;
}

bool CRZ8Device::bValidateEVEFlashFile()
{
    std::FILE* pFile = m_pEVEFlashFile.get();
    if (!pFile)
    {
        // bLoadEVEFlashFile also relies on this branch for a file whose size could not be found or
        // is too large: it drops the handle and lets this message appear.
        bShowMessageBox(CXPString(s_szRZ8EVEOpen), 0);
        return false;
    }
    uint8_t aucHead[RZ8_EVE_FIXED_OFFSET + RZ8_EVE_FIXED_BYTES] = {};
    // The caller has just measured the size and left the position at the end of the file.
    std::rewind(pFile);
    const size_t nHead = std::fread(aucHead, 1, sizeof aucHead, pFile);
    int32_t lResult = nCheckEVEFlashHeader(aucHead, nHead);
    if (lResult == RZ8_EVE_OK)
    {
        // The sum runs over the whole file from offset 16, read in pieces.
        uint32_t ulOffset = 0;
        // Bytes 16 to 79 were already taken from the file with the header, so they are summed from
        // the buffer and the loop goes on at byte 80.
        uint32_t ulSum =
            ulSumEVEFlashWords(aucHead + RZ8_EVE_FIXED_OFFSET, nHead - RZ8_EVE_FIXED_OFFSET, 0, ulOffset);
        std::vector<uint8_t> vecChunk(64 * 1024);
        size_t n = 0;
        while ((n = std::fread(vecChunk.data(), 1, vecChunk.size(), pFile)) > 0)
            ulSum = ulSumEVEFlashWords(vecChunk.data(), n, ulSum, ulOffset);
        // fread returns 0 at the end of the file and on an error alike. A read error is reported
        // with the header message, not as a checksum mismatch.
        if (std::ferror(pFile))
            lResult = RZ8_EVE_BAD_HEADER;
        else if (ulSum != ulRZ8BigEndian32(aucHead + 12))
            lResult = RZ8_EVE_BAD_CHECKSUM;
    }
    // Leaves the file at its start again, whatever the result.
    std::rewind(pFile);
    if (lResult == RZ8_EVE_OK)
        return true;
    bShowMessageBox(CXPString(lResult == RZ8_EVE_BAD_CHECKSUM ? s_szRZ8EVEChecksum : s_szRZ8EVEHeader), 0);
    return false;
}

bool CRZ8Device::bLoadEVEFlashFile()
{
    const std::wstring strPath = strChooseFileToOpen({"bin"});
    if (strPath.empty())
        return false;
    // A file still held from an earlier choice is closed first, and its transfer ends with it: a
    // late answer to one of its blocks must not send a block of the new file, which is not checked
    // yet (the checks' boxes let the replies in while they are open).
    m_pEVEFlashFile.reset();
    m_ulEVEFlashBlocks = 0;
    m_ulEVEFlashBlock = 0;
    m_cEVEFlashPacing.vStop();
    m_pEVEFlashFile.reset(pfOpenEVEFlashFile(strPath));
    long lSize = -1;
    if (m_pEVEFlashFile && std::fseek(m_pEVEFlashFile.get(), 0, SEEK_END) == 0)
        lSize = std::ftell(m_pEVEFlashFile.get());
    // Refuses sizes above 2147483647 bytes; the -1 set above stands for a failed open or seek.
    if (lSize < 0 || static_cast<unsigned long>(lSize) > 0x7FFFFFFFul)
        m_pEVEFlashFile.reset();
    if (!bValidateEVEFlashFile())
    {
        m_pEVEFlashFile.reset();
        bShowMessageBox(CXPString(s_szRZ8EVEInvalid), 0);
        return true;
    }
    m_ulEVEFlashBlock = 0;
    // Rounds up: a file of exactly RZ8_EVE_BLOCK_BYTES is one block, one byte more makes two. The
    // validation has proved at least 80 bytes, so lSize - 1 cannot be negative.
    m_ulEVEFlashBlocks = static_cast<uint32_t>((lSize - 1) / RZ8_EVE_BLOCK_BYTES + 1);
    // Sent only after the checks have passed and both block counters are set.
    vSendEVEFlashBlock(0);
    if (m_bConnected)
        vRunTransferProgress();
    return true;
}
