#pragma once
// The touch remote's file uploads: the screensaver and logo images (PNG) and the display
// controller's flash data. A file is checked whole, then sent in numbered blocks of 1024 bytes
// (1036-byte messages: int32 index, int32 block count, int32 bytes in this block, the bytes), one
// block per acknowledgement, so that at most one block of each upload is in flight.
//
// A block is kept in the queue whatever follows it (a block of the same upload has the same
// channel, object, method and length, and would otherwise replace it), and only the reply to the
// block in flight moves the upload on: a late copy of a reply (the link resent the block and both
// answers came) or a reply while no block is out changes nothing, so no block is ever skipped, and
// an upload that reached its end stays there.
//
// The progress is told after every reply and can be asked at any time, so that a progress sheet
// shown after a short upload already ended still learns it is complete.
//
// Threads: bStart* on the main thread, vHandleReply on the comms thread under the device's comms
// mutex; the device serialises them (its queue mutex, and the link's lock around both).

#include "devices/remotes/HB6Constants.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCommsMessage;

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

    explicit CHB6Uploads(Hooks cHooks);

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

    // 137, 175 or 169.
    static bool bIsUploadMethod(int32_t lMethod);
    // A reply to a block: int32 return value first (-1 ends the upload with its error box).
    // bUnasked: the frame answered no request of the link (a late copy).
    void vHandleReply(int32_t lMethod, uint32_t ulLength, const uint8_t* p, bool bUnasked);

    // Share of the upload of the kind acknowledged: block x 100 / count; 0 before any upload.
    int32_t nGetPercent(EKind eKind) const;
    // The upload of the kind has blocks left to send or acknowledge.
    bool bIsRunning(EKind eKind) const;
    uint32_t ulGetBlockCount(EKind eKind) const;

    // One block's message of a file: null past the end.
    static CCommsMessage* pcBuildBlock(int32_t lMethod, const std::vector<uint8_t>& vecFile,
                                       uint32_t ulBlock);

private:
    struct SUpload
    {
        std::vector<uint8_t> vecFile;
        int32_t lMethod = 0;
        uint32_t ulBlockCount = 0;
        uint32_t ulBlock = 0;
        bool bInFlight = false;
    };
    SUpload& sUploadOf(EKind eKind);
    const SUpload& sUploadOf(EKind eKind) const;
    static bool bReadFile(const std::wstring& strPath, std::vector<uint8_t>& vecFile);
    void vBegin(SUpload& s, int32_t lMethod, std::vector<uint8_t> vecFile);
    void vSendBlock(SUpload& s);

    Hooks m_cHooks;
    SUpload m_sImage; // screensaver or logo, one at a time
    SUpload m_sEVE;
};
