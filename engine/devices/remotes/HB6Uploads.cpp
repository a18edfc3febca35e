/*
 * Sends a screensaver image, a logo or a display flash file to the remote in numbered blocks, each
 * later block following the answer to the one before. A start method checks the file, resets the
 * counters and sends block 0; vHandleReply then counts each answer and hands the next send to the
 * pacing object. The two image kinds share one file, counter and pacing, so starting one replaces
 * the other, while the flash file has its own set and can run beside them. User messages, progress
 * and built blocks leave through the hooks.
 */
#include "devices/remotes/HB6Uploads.h"

#include "core/CommsMessage.h"
#include "foundation/ByteOrder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace
{

constexpr uint8_t s_aucPNGEnd[12] = {0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
constexpr uint8_t s_aucPNGSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// The display controller's fixed block at bytes 16-79 of its flash file.
constexpr uint8_t s_aucEVEFixed[64] = {
    0xfe, 0xfe, 0x02, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xff, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xfd, 0xfd, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xf4, 0x10, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint32_t HB6U_EVE_DATA = 16;
constexpr uint32_t HB6U_BLOCK_WAIT_MS = 30;
constexpr uint32_t HB6U_LAST_BLOCK_WAIT_MS = 150;

// Reads high byte first, as PNG sizes and the flash file's header fields are stored: 00 00 01 40
// gives 320.
uint32_t ulHB6GetBE32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// pszRetval and pszNext are printf formats that take exactly one int; a row with another
// conversion breaks the printf calls of vHandleReply. pszError goes to the user as it stands.
struct SHB6UploadLines
{
    int32_t lMethod;
    const char* pszRetval;
    const char* pszError;
    const char* pszNext;
    const char* pszFinished;
};
// A method counts as an upload only with a row here: bIsUploadMethod and vHandleReply both go
// through this table, so a new upload kind needs its row first.
constexpr SHB6UploadLines s_asHB6UploadLines[] = {
    {HB6_SCREENSAVER_BLOCK, "CONTROL_PANEL_SET_BITMAP retval = %d\n",
     "Error loading screensaver bitmap file. Aborting.", "Sending bitmap block %d\n",
     "Finished sending bitmap\n"},
    {HB6_LOGO_BLOCK, "CONTROL_PANEL_SET_LOGO_BITMAP retval = %d\n",
     "Error loading logo bitmap file. Aborting.", "Sending logo bitmap block %d\n",
     "Finished sending logo bitmap\n"},
    {HB6_EVE_FLASH_BLOCK, "SET_EVE_FLASH retval = %d\n", "Error loading EVE flash file. Aborting.",
     "Sending EVE Flash block %d\n", "Finished sending EVE Flash\n"},
};

const SHB6UploadLines* psHB6UploadLines(int32_t lMethod)
{
    for (const SHB6UploadLines& s : s_asHB6UploadLines)
        if (s.lMethod == lMethod)
            return &s;
    return nullptr;
}

} // namespace

CHB6Uploads::CHB6Uploads(CDevice& cDevice, Hooks cHooks)
    : m_cHooks(std::move(cHooks)), m_cImagePacing(cDevice), m_cEVEPacing(cDevice)
{
}

// ---- Checks -------------------------------------------------------------------------------------------

bool CHB6Uploads::bIsAcceptedImage(EKind eKind, const std::vector<uint8_t>& vecFile)
{
    // Signature, the header chunk (length, "IHDR", width, height, depth, colour type, compression,
    // filter, interlace) and the end chunk.
    if (eKind == eEVEFlash || vecFile.size() < 33 + sizeof s_aucPNGEnd)
        return false;
    // The size test leaves at least 45 bytes (signature 8, header chunk 25, end chunk 12), so the
    // fixed offsets up to byte 28 and the compare of the tail stay inside the file.
    const uint8_t* p = vecFile.data();
    if (std::memcmp(p, s_aucPNGSignature, sizeof s_aucPNGSignature) != 0 ||
        std::memcmp(p + 12, "IHDR", 4) != 0)
        return false;
    if (std::memcmp(p + vecFile.size() - sizeof s_aucPNGEnd, s_aucPNGEnd, sizeof s_aucPNGEnd) != 0)
        return false;
    const uint32_t ulWidth = ulHB6GetBE32(p + 16);
    const uint32_t ulHeight = ulHB6GetBE32(p + 20);
    // The limits are inclusive: 180x60 passes as a logo and 181x60 does not, while as a
    // screensaver either size is within bounds.
    const uint32_t ulMaxWidth = eKind == eLogo ? 180 : 320;
    const uint32_t ulMaxHeight = eKind == eLogo ? 60 : 320;
    return ulWidth <= ulMaxWidth && ulHeight <= ulMaxHeight && p[24] == 8 && p[25] != 4 && p[28] == 0;
}

CHB6Uploads::EEVECheck CHB6Uploads::eCheckEVEFlash(const std::vector<uint8_t>& vecFile)
{
    if (vecFile.size() < HB6U_EVE_DATA + sizeof s_aucEVEFixed)
        return eEVEHeaderInvalid;
    const uint8_t* p = vecFile.data();
    if (p[2] != 0x00 || p[3] != 0x07 || ulHB6GetBE32(p + 4) < 5 ||
        std::memcmp(p + HB6U_EVE_DATA, s_aucEVEFixed, sizeof s_aucEVEFixed) != 0)
        return eEVEHeaderInvalid;
    // The sum starts at byte 16, so the expected value at byte 12 is not part of it, and it wraps
    // modulo 2^32.
    uint32_t ulSum = 0;
    for (size_t o = HB6U_EVE_DATA; o < vecFile.size(); o += 4)
    {
        // The zeroed word pads a last word cut short: in a file of 82 bytes the two bytes at
        // offset 80 are summed with two zero bytes behind them.
        uint8_t aucWord[4] = {};
        std::memcpy(aucWord, p + o, std::min<size_t>(4, vecFile.size() - o));
        ulSum += ulGet32(aucWord);
    }
    return ulSum == ulHB6GetBE32(p + 12) ? eEVEValid : eEVEChecksumMismatch;
}

const char* CHB6Uploads::pszImageRefusal(EKind eKind)
{
    return eKind == eLogo
               ? "Bitmap file must be a PNG file no bigger than 180x60 pixels, 8/24/32 bit colour depth, "
                 "no interlacing, no grayscale or alpha colour type"
               : "Bitmap file must be a PNG file no bigger than 320x320 pixels, 8/24/32 bit colour depth, "
                 "no interlacing, no grayscale or alpha colour type";
}

bool CHB6Uploads::bReadFile(const std::wstring& strPath, std::vector<uint8_t>& vecFile)
{
    vecFile.clear();
    std::error_code ec;
    const std::filesystem::path cPath(strPath);
    // The error_code form reports a missing file through ec instead of throwing. The size is
    // tested before the resize, so an oversized file is refused without allocating room for it.
    const auto ulSize = std::filesystem::file_size(cPath, ec);
    if (ec || ulSize == 0 || ulSize > HB6_UPLOAD_MAX_FILE)
        return false;
    std::ifstream cFile(cPath, std::ios::binary);
    if (!cFile)
        return false;
    vecFile.resize(static_cast<size_t>(ulSize));
    cFile.read(reinterpret_cast<char*>(vecFile.data()), static_cast<std::streamsize>(ulSize));
    // Fewer bytes than the size promised, say because the file shrank meanwhile, count as a
    // failure; the part that was read is dropped so that callers get an empty vector.
    if (cFile.gcount() != static_cast<std::streamsize>(ulSize))
    {
        vecFile.clear();
        return false;
    }
    return true;
}

// ---- Starting -----------------------------------------------------------------------------------------

bool CHB6Uploads::bStartImage(EKind eKind, const std::wstring& strPath)
{
    std::vector<uint8_t> vecFile;
    if (!bReadFile(strPath, vecFile))
    {
        // A file that cannot be read is refused as an image that fails its checks.
        if (m_cHooks.fnShowMessage)
            m_cHooks.fnShowMessage(pszImageRefusal(eKind));
        return false;
    }
    return bStartImageBytes(eKind, std::move(vecFile));
}

bool CHB6Uploads::bStartImageBytes(EKind eKind, std::vector<uint8_t> vecFile)
{
    // A refused file leaves the upload before it as it was.
    if (!bIsAcceptedImage(eKind, vecFile) || vecFile.size() > HB6_UPLOAD_MAX_FILE)
    {
        if (m_cHooks.fnShowMessage)
            m_cHooks.fnShowMessage(pszImageRefusal(eKind));
        return false;
    }
    // From here on the image upload before it is replaced, whichever kind it was; vHandleReply
    // refuses an answer whose method is not m_lImageMethod.
    m_lImageMethod = eKind == eLogo ? HB6_LOGO_BLOCK : HB6_SCREENSAVER_BLOCK;
    m_ulImageBlockCount = ulBlockCountOf(vecFile);
    m_ulImageBlock = 0;
    m_cImagePacing.vStop();
    m_pfImageFile = std::make_unique<std::vector<uint8_t>>(std::move(vecFile));
    if (eKind == eLogo)
        vSendLogoBlock(0);
    else
        vSendScreensaverBlock(0);
    return true;
}

bool CHB6Uploads::bStartEVEFlash(const std::wstring& strPath)
{
    std::vector<uint8_t> vecFile;
    if (!bReadFile(strPath, vecFile))
    {
        // No file is open: the check says so. The upload before it stays as it was.
        std::unique_ptr<std::vector<uint8_t>> pfPrevious = std::move(m_pfEVEFile);
        // With m_pfEVEFile empty the check shows its opening error and fails, so its result is not
        // needed; the general refusal below follows as a second message.
        bCheckEVEFlashFile();
        m_pfEVEFile = std::move(pfPrevious);
        if (m_cHooks.fnShowMessage)
            m_cHooks.fnShowMessage("EVE Flash file invalid. Aborting");
        return false;
    }
    return bStartEVEFlashBytes(std::move(vecFile));
}

bool CHB6Uploads::bStartEVEFlashBytes(std::vector<uint8_t> vecFile)
{
    // A refused file leaves the upload before it as it was.
    std::unique_ptr<std::vector<uint8_t>> pfPrevious = std::move(m_pfEVEFile);
    // The new file takes the member's place first because bCheckEVEFlashFile reads m_pfEVEFile.
    // Counters and pacing change only after the check, so an upload in progress keeps its own
    // numbers when the file is refused.
    m_pfEVEFile = std::make_unique<std::vector<uint8_t>>(std::move(vecFile));
    if (!bCheckEVEFlashFile())
    {
        m_pfEVEFile = std::move(pfPrevious);
        if (m_cHooks.fnShowMessage)
            m_cHooks.fnShowMessage("EVE Flash file invalid. Aborting");
        return false;
    }
    m_ulEVEBlockCount = ulBlockCountOf(*m_pfEVEFile);
    m_ulEVEBlock = 0;
    m_cEVEPacing.vStop();
    vSendEVEFlashBlock(0);
    return true;
}

bool CHB6Uploads::bCheckEVEFlashFile()
{
    const char* pszRefusal = nullptr;
    if (!m_pfEVEFile)
        pszRefusal = "Error opening EVE flash data file. Aborting.";
    else if (m_pfEVEFile->size() > HB6_UPLOAD_MAX_FILE)
        pszRefusal = "EVE flash data file header invalid. Aborting.";
    else if (const EEVECheck eCheck = eCheckEVEFlash(*m_pfEVEFile); eCheck != eEVEValid)
        pszRefusal = eCheck == eEVEChecksumMismatch ? "EVE flash data file checksum mismatch. Aborting."
                                                    : "EVE flash data file header invalid. Aborting.";
    if (pszRefusal && m_cHooks.fnShowMessage)
        m_cHooks.fnShowMessage(pszRefusal);
    return pszRefusal == nullptr;
}

uint32_t CHB6Uploads::ulBlockCountOf(const std::vector<uint8_t>& vecFile)
{
    // Rounds up: one byte past two full blocks gives 3, exactly two full blocks give 2, and an
    // empty file gives 0.
    return static_cast<uint32_t>((vecFile.size() + HB6_UPLOAD_BLOCK_DATA - 1) / HB6_UPLOAD_BLOCK_DATA);
}

// Returns a new message that the caller must pass on or delete, or null for a block past the end.
// The payload has a fixed size: block number, block count and data length as 32-bit words, then
// the data from byte 12. In a short last block the rest stays zero and the length tells where the
// data ends.
CCommsMessage* CHB6Uploads::pcBuildBlock(int32_t lMethod, const std::vector<uint8_t>& vecFile,
                                         uint32_t ulBlock)
{
    const size_t nOffset = size_t{ulBlock} * HB6_UPLOAD_BLOCK_DATA;
    if (nOffset >= vecFile.size())
        return nullptr;
    const uint32_t ulCount = ulBlockCountOf(vecFile);
    const uint32_t ulBytes =
        static_cast<uint32_t>(std::min<size_t>(HB6_UPLOAD_BLOCK_DATA, vecFile.size() - nOffset));
    uint8_t aucPayload[HB6_UPLOAD_BLOCK_SIZE] = {};
    vPut32(aucPayload, ulBlock);
    vPut32(aucPayload + 4, ulCount);
    vPut32(aucPayload + 8, ulBytes);
    std::memcpy(aucPayload + 12, vecFile.data() + nOffset, ulBytes);
    auto* pMessage = new CCommsMessage;
    pMessage->vSetMessage(-1, 0, lMethod, HB6_UPLOAD_BLOCK_SIZE, aucPayload, true);
    // The last block gets the longer wait, 150 instead of 30. Block numbers start at 0, so of 4
    // blocks number 3 is the last.
    pMessage->m_ulTimeout = ulBlock + 1 == ulCount ? HB6U_LAST_BLOCK_WAIT_MS : HB6U_BLOCK_WAIT_MS;
    // Kept: the next block of the upload must never replace this one in the queue.
    pMessage->m_bNoRepeatCheck = true;
    return pMessage;
}

void CHB6Uploads::vSendScreensaverBlock(uint32_t ulBlock)
{
    vSendBlock(HB6_SCREENSAVER_BLOCK, m_pfImageFile, m_ulImageBlockCount, ulBlock, m_cImagePacing);
}

void CHB6Uploads::vSendLogoBlock(uint32_t ulBlock)
{
    vSendBlock(HB6_LOGO_BLOCK, m_pfImageFile, m_ulImageBlockCount, ulBlock, m_cImagePacing);
}

void CHB6Uploads::vSendEVEFlashBlock(uint32_t ulBlock)
{
    vSendBlock(HB6_EVE_FLASH_BLOCK, m_pfEVEFile, m_ulEVEBlockCount, ulBlock, m_cEVEPacing);
}

void CHB6Uploads::vSendBlock(int32_t lMethod, std::unique_ptr<std::vector<uint8_t>>& pfFile, uint32_t ulCount,
                             uint32_t ulBlock, CBlockAnswerPacing& cPacing)
{
    CCommsMessage* pMessage = pfFile ? pcBuildBlock(lMethod, *pfFile, ulBlock) : nullptr;
    if (!pMessage)
        return;
    // Announced before the message is queued, so that an answer arriving at once finds its block
    // in flight; vHandleReply would refuse it otherwise.
    cPacing.vBlockOut();
    if (ulBlock + 1 == ulCount)
        pfFile.reset(); // the last block is out: the file is closed
    if (m_cHooks.fnQueue)
        m_cHooks.fnQueue(pMessage);
    else
        delete pMessage;
}

// ---- Replies ------------------------------------------------------------------------------------------

bool CHB6Uploads::bIsUploadMethod(int32_t lMethod)
{
    return psHB6UploadLines(lMethod) != nullptr;
}

void CHB6Uploads::vSendHeldBlock(EKind eKind)
{
    (eKind == eEVEFlash ? m_cEVEPacing : m_cImagePacing).vSendHeld();
}

void CHB6Uploads::vHandleReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p)
{
    const SHB6UploadLines* psLines = psHB6UploadLines(lMethod);
    if (!psLines)
        return;
    const bool bEVE = lMethod == HB6_EVE_FLASH_BLOCK;
    uint32_t& ulBlock = bEVE ? m_ulEVEBlock : m_ulImageBlock;
    const uint32_t ulCount = bEVE ? m_ulEVEBlockCount : m_ulImageBlockCount;
    CBlockAnswerPacing& cPacing = bEVE ? m_cEVEPacing : m_cImagePacing;
    if (!p || ulLength < 4)
    {
        // The block goes again rather than the upload waiting for good.
        if (bEVE || m_lImageMethod == lMethod)
            cPacing.bKeepCutShort(ulLength, p, 4);
        std::printf("HB6 reply %d refused: too short (payload %u bytes)\n", lMethod, ulLength);
        return;
    }
    // Only the answer to the block in flight moves the upload on.
    if ((!bEVE && m_lImageMethod != lMethod) || !cPacing.bTakeAnswer())
    {
        std::printf("HB6 reply %d refused: no block of it in flight\n", lMethod);
        return;
    }
    const int32_t lRetval = lGet32(p);
    std::printf(psLines->pszRetval, lRetval);
    // Any value but -1 counts as accepted. On -1 the counter jumps to the count, so bIsRunning
    // turns false and the progress sent below is 100; with the file dropped, vSendBlock has
    // nothing more to send.
    if (lRetval == -1)
    {
        ulBlock = ulCount;
        (bEVE ? m_pfEVEFile : m_pfImageFile).reset();
        if (m_cHooks.fnShowMessage)
            m_cHooks.fnShowMessage(psLines->pszError);
    }
    else if (++ulBlock < ulCount)
    {
        std::printf(psLines->pszNext, static_cast<int32_t>(ulBlock));
        // The send may run after this method has returned. ulBlock refers to a member, so the
        // captured reference stays valid as long as the object lives, and the block number is read
        // when the send runs.
        cPacing.vSendNext(HB6U_BLOCK_WAIT_MS,
                          [this, lMethod, &ulBlock]
                          {
                              if (lMethod == HB6_EVE_FLASH_BLOCK)
                                  vSendEVEFlashBlock(ulBlock);
                              else if (lMethod == HB6_LOGO_BLOCK)
                                  vSendLogoBlock(ulBlock);
                              else
                                  vSendScreensaverBlock(ulBlock);
                          });
    }
    else
        std::printf("%s", psLines->pszFinished);
    if (m_cHooks.fnProgress)
        m_cHooks.fnProgress(bEVE ? eEVEFlash : (lMethod == HB6_LOGO_BLOCK ? eLogo : eScreensaver),
                            static_cast<int32_t>(uint64_t{ulBlock} * 100 / ulCount));
}

// ---- State --------------------------------------------------------------------------------------------

int32_t CHB6Uploads::nGetPercent(EKind eKind) const
{
    const uint32_t ulCount = ulGetBlockCount(eKind);
    if (ulCount == 0)
        return 0;
    const uint32_t ulBlock = eKind == eEVEFlash ? m_ulEVEBlock : m_ulImageBlock;
    // Counts answered blocks, in 64 bits so that the product with 100 cannot overflow: 3 of 8
    // gives 300 / 8 = 37.
    return static_cast<int32_t>(uint64_t{ulBlock} * 100 / ulCount);
}

// Compares answered blocks, not sent ones: once the last block is out the file is closed, yet the
// upload counts as running until that block's answer is taken.
bool CHB6Uploads::bIsRunning(EKind eKind) const
{
    return eKind == eEVEFlash ? m_ulEVEBlock < m_ulEVEBlockCount : m_ulImageBlock < m_ulImageBlockCount;
}

// Screensaver and logo give the same count, that of the image upload started last. nGetPercent and
// bIsRunning share this, so neither tells which of the two kinds is under way.
uint32_t CHB6Uploads::ulGetBlockCount(EKind eKind) const
{
    return eKind == eEVEFlash ? m_ulEVEBlockCount : m_ulImageBlockCount;
}
