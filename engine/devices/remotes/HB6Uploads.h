#pragma once
// The touch remote's file uploads: the screensaver and logo images (PNG) and the display
// controller's flash data. A file is checked whole, then sent in numbered blocks of 1024 bytes
// (1036-byte messages: int32 index, int32 block count, int32 bytes in this block, the bytes), one
// block per acknowledgement, so that at most one block of each upload is in flight.
//
// A block is kept in the queue whatever follows it (a block of the same upload has the same
// channel, object, method and length, and would otherwise replace it). The reply names no block:
// each upload is paced by the answers to its block out (CBlockAnswerPacing), so a late copy of a
// reply (the link resent the block and both answers came) or a reply while no block is out changes
// nothing, no block is ever skipped, and an upload that reached its end stays there.
//
// The progress is told after every reply and can be asked at any time, so that a progress sheet
// shown after a short upload already ended still learns it is complete.
//
// Threads: bStart* on the main thread, vHandleReply on the comms thread under the device's comms
// mutex; the device serialises them (its queue mutex, and the link's lock around both).

#include "devices/common/BlockAnswerPacing.h"
#include "devices/remotes/HB6Constants.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCommsMessage;
class CDevice;

class CHB6Uploads
{
public:
    enum EKind
    {
        eScreensaver = 0,
        eLogo = 1,
        eEVEFlash = 2,
    };
    struct Hooks
    {
        // Queues a block (owned by the queue from then on).
        std::function<void(CCommsMessage*)> fnQueue;
        // An error box with OK (posted: the reply handler never waits for the interface).
        std::function<void(const std::string&)> fnShowMessage;
        // The share sent, 0-100, after each reply (100 also ends an upload refused by the unit).
        std::function<void(EKind, int32_t)> fnProgress;
    };

    // cDevice: the remote, whose link tells which request a reply answers.
    CHB6Uploads(CDevice& cDevice, Hooks cHooks);

    // The checks of a picked file. Images: the PNG end chunk in the last 12 bytes, width and height
    // (the header chunk's) at most 320 x 320 for the screensaver and 180 x 60 for the logo, bit depth
    // 8, colour type not 4 (greyscale with alpha), no interlacing. Display flash: format word
    // 0x0700, count word (big-endian) at least 5, the fixed block at bytes 16-79 and the checksum
    // (big-endian at 12) equal to the 32-bit sum of the little-endian words from byte 16 on.
    static bool bIsAcceptedImage(EKind eKind, const std::vector<uint8_t>& vecFile);
    enum EEVECheck
    {
        eEVEValid,
        eEVEHeaderInvalid,
        eEVEChecksumMismatch,
    };
    static EEVECheck eCheckEVEFlash(const std::vector<uint8_t>& vecFile);
    static const char* pszImageRefusal(EKind eKind);

    // Reads and checks the file, then sends block 0. False, with the refusal shown and nothing
    // sent, for a file that cannot be read, is empty or too big, or fails its checks. A new upload
    // of a kind replaces the one before it (screensaver and logo are one kind of upload).
    bool bStartImage(EKind eKind, const std::wstring& strPath);
    bool bStartEVEFlash(const std::wstring& strPath);
    // The same over bytes already read (tests, and the two above).
    bool bStartImageBytes(EKind eKind, std::vector<uint8_t> vecFile);
    bool bStartEVEFlashBytes(std::vector<uint8_t> vecFile);
    // Checks the open display-flash file, each failure shown in its own box ("Error opening EVE
    // flash data file. Aborting." when none is open, then the header and checksum messages).
    bool bCheckEVEFlashFile();

    // One block of the open file, queued (wait 30 ms, 150 ms for the last block, after which the
    // file is closed). Nothing without an open file or past its end.
    void vSendScreensaverBlock(uint32_t ulBlock);
    void vSendLogoBlock(uint32_t ulBlock);
    void vSendEVEFlashBlock(uint32_t ulBlock);

    // 137, 175 or 169.
    static bool bIsUploadMethod(int32_t lMethod);
    // A reply to a block: int32 return value first (-1 ends the upload with its error box).
    void vHandleReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p);
    // The block held after a resent one goes now (the hold's end); nothing when none is held.
    void vSendHeldBlock(EKind eKind);

    // Share of the upload of the kind acknowledged: block x 100 / count; 0 before any upload.
    int32_t nGetPercent(EKind eKind) const;
    // The upload of the kind has blocks left to send or acknowledge.
    bool bIsRunning(EKind eKind) const;
    uint32_t ulGetBlockCount(EKind eKind) const;

    // One block's message of a file: null past the end.
    static CCommsMessage* pcBuildBlock(int32_t lMethod, const std::vector<uint8_t>& vecFile,
                                       uint32_t ulBlock);

private:
    static bool bReadFile(const std::wstring& strPath, std::vector<uint8_t>& vecFile);
    void vSendBlock(int32_t lMethod, std::unique_ptr<std::vector<uint8_t>>& pfFile, uint32_t ulCount,
                    uint32_t ulBlock, CBlockAnswerPacing& cPacing);
    static uint32_t ulBlockCountOf(const std::vector<uint8_t>& vecFile);

    Hooks m_cHooks;
    // The screensaver or logo upload (one at a time) and the display-flash upload: the file's bytes
    // while blocks of it are left to send (null once its last block is out or none was taken), its
    // block count and the block the next reply answers (the count once the upload has ended).
    std::unique_ptr<std::vector<uint8_t>> m_pfImageFile;
    uint32_t m_ulImageBlockCount = 0;
    uint32_t m_ulImageBlock = 0;
    int32_t m_lImageMethod = 0; // 137 screensaver or 175 logo
    CBlockAnswerPacing m_cImagePacing;
    std::unique_ptr<std::vector<uint8_t>> m_pfEVEFile;
    uint32_t m_ulEVEBlockCount = 0;
    uint32_t m_ulEVEBlock = 0;
    CBlockAnswerPacing m_cEVEPacing;
};
