/*
 * Forwards the engine's messages, questions, commands and path requests to one installed
 * implementation, held in an atomic pointer, and falls back to a fixed answer when that pointer is
 * null. Each forwarder reads the pointer once and makes its call through that copy, so an
 * implementation must outlive the calls already under way when it is replaced. The text functions
 * for checking, cutting and widening share one strict UTF-8 decoder, and paths pass through the
 * wide-to-UTF-8 conversion before they reach the file system. The file blob builds on both: it is
 * filled from disk or from an archive, and takes over new contents only once they have been read
 * whole.
 */
#include "foundation/PlatformServices.h"

#include "foundation/RegularFile.h"
#include "foundation/XPArchive.h"
#include "foundation/XPRect.h"
#include "foundation/XPString.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <system_error>
#include <type_traits>

namespace
{
std::atomic<IPlatformServices*> g_pcPlatformServices{nullptr};

IPlatformServices* pcImpl()
{
    // Acquire pairs with the release half of the exchange in pcSetPlatformServices: a thread that
    // sees a new pointer also sees the object as it was set up before being installed.
    return g_pcPlatformServices.load(std::memory_order_acquire);
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is ill-formed or cut short
// (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF).
size_t nUTF8SequenceLength(const unsigned char* s, size_t n, size_t i, char32_t* out)
{
    const unsigned char c = s[i];
    if (c < 0x80)
    {
        if (out)
            *out = c;
        return 1;
    }
    size_t len;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    // C0 and C1 could only start overlong forms of values below 0x80, so the two-byte range begins
    // at C2.
    if (c >= 0xC2 && c <= 0xDF)
    {
        len = 2;
        cp = c & 0x1F;
    }
    else if (c >= 0xE0 && c <= 0xEF)
    {
        len = 3;
        cp = c & 0x0F;
        if (c == 0xE0)
            lo = 0xA0; // overlong
        else if (c == 0xED)
            hi = 0x9F; // surrogates
    }
    else if (c >= 0xF0 && c <= 0xF4)
    {
        len = 4;
        cp = c & 0x07;
        if (c == 0xF0)
            lo = 0x90; // overlong
        else if (c == 0xF4)
            hi = 0x8F; // above U+10FFFF
    }
    else
        return 0;
    // Must come before the following bytes are read. The subtraction cannot wrap, because the
    // callers pass an i below n.
    if (n - i < len)
        return 0;
    for (size_t k = 1; k < len; ++k)
    {
        const unsigned char b = s[i + k];
        // Only the second byte has a narrowed range: E0 80 80 fails because 0x80 is below 0xA0.
        if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF))
            return 0;
        // Each following byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Written on success only; after a return of 0 the caller's value is unchanged.
    if (out)
        *out = cp;
    return len;
}

// Bytes of the longest prefix made of whole, well-formed sequences.
size_t nValidUTF8Prefix(const std::string& s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t i = 0;
    while (i < s.size())
    {
        size_t len = nUTF8SequenceLength(p, s.size(), i, nullptr);
        // Valid text after the first bad sequence is not looked at.
        if (len == 0)
            break;
        i += len;
    }
    return i;
}

void vAppendUTF8(std::string& out, char32_t cp)
{
    // A value UTF-8 cannot carry is replaced by U+FFFD (EF BF BD), so what is appended is well
    // formed for any input.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        // The lead byte takes the bits above the low six: 0xE9 gives C3 (0xC0 | 3) and then A9
        // (0x80 | 0x29).
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::wstring wstrJoin(const std::wstring& folder, const wchar_t* name)
{
    // An empty folder means there is none; joining anyway would give a path such as "/Firmware" at
    // the file system's root.
    if (folder.empty())
        return std::wstring();
    if (folder.back() == L'/')
        return folder + name;
    return folder + L"/" + name;
}
} // namespace

// ---------------------------------------------------------------- installation

IPlatformServices* pcSetPlatformServices(IPlatformServices* p)
{
    // Swapping in one step gives the caller exactly the pointer it replaced, so it can be put back
    // later.
    return g_pcPlatformServices.exchange(p, std::memory_order_acq_rel);
}

IPlatformServices* pcGetPlatformServices()
{
    return pcImpl();
}

// ---------------------------------------------------------------- interface messages

namespace
{
// A message nobody will handle (no interface installed: the emulator's own tools, the fuzz
// targets) frees the blocks it owns here, as its handler would. (The parameter lists of messages
// 1019 and 1020 are never made without an interface.)
void vDropUIMessage(uint32_t id, uint64_t data1, uint64_t data2)
{
    // The id decides which word holds the pointer and what type is deleted; both must match what
    // the sender allocated. A new message with an owned block needs a case here, or the block
    // leaks when no interface is installed.
    switch (id)
    {
    case UIMSG_REDRAW_PANEL_RECT:
    case UIMSG_REDRAW_MAIN_VIEW_RECT:
        delete reinterpret_cast<CXPRect*>(static_cast<uintptr_t>(data2));
        break;
    case UIMSG_SHOW_OK_MESSAGE_BOX:
        delete reinterpret_cast<CXPString*>(static_cast<uintptr_t>(data1));
        break;
    case UIMSG_ERASE_FIRMWARE_DIALOG:
        delete reinterpret_cast<CXPString*>(static_cast<uintptr_t>(data2));
        break;
    case UIMSG_MAIN_THREAD_CALL:
        // The function is destroyed without being called, together with what it captured.
        delete reinterpret_cast<std::function<void()>*>(static_cast<uintptr_t>(data2));
        break;
    default:
        break;
    }
}
} // namespace

void SendUIMessage(CCore*, uint32_t id, uint64_t data1, uint64_t data2)
{
    // On either path an owned block is no longer the sender's, which must not use or free it after
    // this call.
    if (auto* p = pcImpl())
        p->vSendUIMessage(id, data1, data2);
    else
        vDropUIMessage(id, data1, data2);
}

void PostUIMessage(CCore*, uint32_t id, uint64_t data1, uint64_t data2)
{
    if (auto* p = pcImpl())
        p->vPostUIMessage(id, data1, data2);
    else
        vDropUIMessage(id, data1, data2);
}

// ---------------------------------------------------------------- message boxes and dialogs

int32_t nShowAlert(const std::string& title, const std::string& text, const std::vector<std::string>& buttons)
{
    // Title and text are cut at their first ill-formed byte; the button texts are passed on
    // unchanged.
    if (auto* p = pcImpl())
        return p->nShowAlert(sMakeValidUTF8(title), sMakeValidUTF8(text), buttons);
    return -1;
}

// Only button 0 counts as yes: "Cancel" (1) and an alert that could not be shown (-1) both give
// false.
bool bShowMessageBox(const CXPString& text, int32_t type)
{
    std::vector<std::string> buttons;
    if (type == 1)
        buttons = {"OK", "Cancel"};
    else if (type == 0)
        buttons = {"OK"};
    // Any other type: the platform's own single button.
    return nShowAlert("Warning", text.m_strString, buttons) == 0;
}

bool bShowMessageBox2(const CXPString& text, int32_t type)
{
    return bShowMessageBox(text, type);
}

int32_t nAskSnapshotOverwrite(const std::string& text)
{
    switch (nShowAlert("New Snapshot", text, {"Create New", "Overwrite", "Cancel"}))
    {
    case 0:
        return 1;
    case 1:
        return 2;
    // Covers "Cancel" (2) and also -1, so an alert that was not shown counts as cancelled.
    default:
        return 0;
    }
}

CGoOnlineChoice cRunGoOnlineDialog()
{
    if (auto* p = pcImpl())
        return p->cRunGoOnlineDialog();
    // The default choice has iResult 0, which callers read as cancelled.
    return CGoOnlineChoice{};
}

int32_t nRunGlobalPresetDialog()
{
    if (auto* p = pcImpl())
        return p->nRunGlobalPresetDialog();
    return 0;
}

std::wstring strChooseFolder(CCore*)
{
    if (auto* p = pcImpl())
        return p->strChooseFolder();
    return std::wstring();
}

void vSetCursor(CCore*, uint32_t index)
{
    // Other indexes stop here, so an implementation receives only 0, 1 or 2 from this function.
    if (index > 2)
        return;
    if (auto* p = pcImpl())
        p->vSetCursor(index);
}

int32_t nRunLockCodeDialog(CCore*, const std::string& title)
{
    if (auto* p = pcImpl())
        return p->nRunLockCodeDialog(title);
    return -1;
}

int32_t nRunPopUpMenu(const std::string& title, const std::vector<CPopUpMenuItem>& items)
{
    if (auto* p = pcImpl())
        return p->nRunPopUpMenu(title, items);
    return -1;
}

std::wstring strChooseFileToOpen(const std::vector<std::string>& extensions)
{
    if (auto* p = pcImpl())
        return p->strChooseFileToOpen(extensions);
    return {};
}

std::wstring strChooseFileToSave(const std::string& extension)
{
    if (auto* p = pcImpl())
        return p->strChooseFileToSave(extension);
    return {};
}

// ---------------------------------------------------------------- application commands

void vRequestFileOpen()
{
    if (auto* p = pcImpl())
        p->vRequestFileOpen();
}

void vRequestFileSave()
{
    if (auto* p = pcImpl())
        p->vRequestFileSave();
}

void vShowDeviceMenu()
{
    if (auto* p = pcImpl())
        p->vShowDeviceMenu();
}

void vShowPreferencesDialog()
{
    if (auto* p = pcImpl())
        p->vShowPreferencesDialog();
}

void vShowColourDialog()
{
    if (auto* p = pcImpl())
        p->vShowColourDialog();
}

void vSetMainWindowPanel()
{
    if (auto* p = pcImpl())
        p->vSetMainWindowPanel();
}

// ---------------------------------------------------------------- paths and files

std::wstring strGetAppDataFolder()
{
    auto* p = pcImpl();
    if (!p)
        return std::wstring();
    std::wstring folder = p->strGetAppDataFolder();
    if (!folder.empty())
    {
        // A folder that cannot be made is reported by the file operations that use it.
        std::error_code ec;
        // Runs on every call; a folder that already exists is not an error. The form with an error
        // code keeps a failure from being thrown as a filesystem_error.
        std::filesystem::create_directories(std::filesystem::path(CFileSystemPath(folder).pchGetPath()), ec);
    }
    return folder;
}

std::wstring strGetTempFilePath()
{
    auto* p = pcImpl();
    // The name is fixed, so all callers share one file as long as the temp folder stays the same.
    return p ? wstrJoin(p->strGetTempFolder(), L"TempFile") : std::wstring();
}

std::wstring strGetFirmwareFolderPath()
{
    auto* p = pcImpl();
    // Only the path is put together; unlike the application data folder, this one is not created.
    return p ? wstrJoin(p->strGetResourceFolder(), L"Firmware") : std::wstring();
}

std::wstring strGetModuleLibrariesFolderPath()
{
    auto* p = pcImpl();
    return p ? wstrJoin(p->strGetResourceFolder(), L"ModuleLibraries") : std::wstring();
}

std::string strGetProgramVersion(CCore*)
{
    auto* p = pcImpl();
    return p ? p->strGetProgramVersion() : std::string();
}

bool bFileExists(CCore*, const std::wstring& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    // A folder counts as existing too, and a path that cannot be examined gives false instead of
    // an exception.
    return std::filesystem::exists(std::filesystem::path(CFileSystemPath(path).pchGetPath()), ec);
}

// The converted bytes live in this object, so the pointer from pchGetPath is good only as long as
// the object is.
CFileSystemPath::CFileSystemPath(const std::wstring& path) : m_strPath(sWideToUTF8(path)) {}

// ---------------------------------------------------------------- text conversions

std::string sWideToUTF8(const std::wstring& s)
{
    std::string out;
    out.reserve(s.size());
    // Each wchar_t is taken as one whole code point, so surrogates are not paired: each becomes
    // its own U+FFFD.
    for (wchar_t c : s)
        vAppendUTF8(out, static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(c)));
    return out;
}

std::wstring wstrFromUTF8(const std::string& s)
{
    std::wstring out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t i = 0;
    while (i < s.size())
    {
        char32_t cp = 0;
        size_t len = nUTF8SequenceLength(p, s.size(), i, &cp);
        // One bad sequence fails the whole text, with no partial result. bIsValidUTF8 uses the
        // same decoder, so text it accepts does not throw here.
        if (len == 0)
            throw std::range_error("invalid UTF-8 text");
        out += static_cast<wchar_t>(cp);
        i += len;
    }
    return out;
}

bool bIsValidUTF8(const std::string& s)
{
    return nValidUTF8Prefix(s) == s.size();
}

std::string sMakeValidUTF8(const std::string& s)
{
    // Dropping bytes from the end until the rest is valid ends exactly at the first ill-formed or
    // cut-short sequence.
    return s.substr(0, nValidUTF8Prefix(s));
}

std::string sCutUTF8(const std::string& s, size_t nMaxBytes)
{
    if (s.size() <= nMaxBytes)
        return s;
    // The character the limit falls in starts at most three bytes before it.
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    // The text is longer than the limit here, so the byte at nMaxBytes exists and can be read.
    size_t nStart = nMaxBytes;
    for (int k = 0; k < 3 && nStart > 0 && (p[nStart] & 0xC0) == 0x80; ++k)
        --nStart;
    // With bytes 61 E2 82 AC 62 and a limit of 3, the steps back from AC end at E2 (index 1); 1 +
    // 3 passes the limit, so only 61 is kept. With a limit of 4 the character starting there is
    // 62, and the first four bytes stay.
    const size_t nLen = nUTF8SequenceLength(p, s.size(), nStart, nullptr);
    return s.substr(0, nLen > 0 && nStart + nLen > nMaxBytes ? nStart : nMaxBytes);
}

// ---------------------------------------------------------------- whole-file blob

CFileData::CFileData(const CFileData& o) : m_strName(o.m_strName), m_ulSize(o.m_ulSize)
{
    // Data and size go together: a source lacking either is copied as no data and size 0.
    if (o.m_pchData && o.m_ulSize)
    {
        m_pchData.reset(new uint8_t[o.m_ulSize]);
        std::memcpy(m_pchData.get(), o.m_pchData.get(), o.m_ulSize);
    }
    else
        m_ulSize = 0;
}

CFileData& CFileData::operator=(const CFileData& o)
{
    if (this != &o)
    {
        // The copy is made first, so if its memory cannot be had the exception leaves this object
        // as it was.
        CFileData copy(o);
        m_strName = copy.m_strName;
        m_pchData = std::move(copy.m_pchData);
        m_ulSize = copy.m_ulSize;
    }
    return *this;
}

void CFileData::vClear()
{
    m_pchData.reset();
    m_ulSize = 0;
    m_strName.vEmpty();
}

void CFileData::vLoadFile(const std::wstring& path, EFileKind eKind)
{
    // Cleared before anything can fail, so no early return leaves the previous file's contents
    // behind.
    vClear();
    const CFileSystemPath cPath(path);
    std::vector<uint8_t> vecData;
    const std::string strWhy = strReadWholeFile(cPath.pchGetPath(), eKind, vecData);
    // An empty reason means the file was read.
    if (!strWhy.empty())
    {
        std::printf("File %s not read: %s\n", cPath.pchGetPath(), strWhy.c_str());
        return;
    }
    // The size is kept in 32 bits; a larger one would be cut to a wrong count.
    if (vecData.size() > 0xFFFFFFFFu)
        return;
    std::unique_ptr<uint8_t[]> data;
    if (!vecData.empty())
    {
        data.reset(new uint8_t[vecData.size()]);
        std::memcpy(data.get(), vecData.data(), vecData.size());
    }
    // An empty regular file loads as a named blob of 0 bytes.
    const size_t cut = path.find_last_of(L"/\\");
    // Both kinds of slash separate: for "/a/b.bin" the last is at 2, and the name is "b.bin".
    m_strName = CXPString(sWideToUTF8(cut == std::wstring::npos ? path : path.substr(cut + 1)));
    m_pchData = std::move(data);
    m_ulSize = static_cast<uint32_t>(vecData.size());
}

void CFileData::vSerialize(CXPArchive& ar)
{
    try
    {
        if (ar.bIsStoring())
        {
            // The record is a version, the name, a size and then that many bytes; the loading half
            // below must keep the same order.
            ar.vWriteInt32(1);
            m_strName.vSerialize(ar);
            // Without data the size is written as 0, so a reader does not look for bytes that were
            // not stored.
            ar.vWriteInt32(static_cast<int32_t>(m_pchData ? m_ulSize : 0));
            if (m_pchData && m_ulSize)
                ar.vWriteBytes(m_pchData.get(), m_ulSize);
            return;
        }

        int32_t version = 0;
        // This return comes before the clearing: when not even the version can be read, the blob
        // keeps its old contents.
        if (!ar.bReadInt32(version))
            return;
        vClear();
        // The rest of such a record stays unread, so the archive is not left at the record's end.
        if (version != 1)
            return;
        // Read into a local first, so a record that breaks off later does not leave a name without
        // its data.
        CXPString name;
        name.vSerialize(ar);
        int32_t size = 0;
        // Loading the name returns no result, so the archive's own state is asked before the size
        // is read.
        if (!ar.bIsGood() || !ar.bReadInt32(size))
            return;
        // A size that is negative or larger than what is left is corrupt: the blob stays empty.
        if (size < 0 || static_cast<uint64_t>(size) > ar.ullGetRemaining())
            return;
        std::unique_ptr<uint8_t[]> data;
        if (size > 0)
        {
            // The size has been checked against what is left in the archive, so a corrupt one
            // cannot ask for more memory than that.
            data.reset(new uint8_t[static_cast<size_t>(size)]);
            if (!ar.bReadBytes(data.get(), static_cast<size_t>(size)))
                return;
        }
        // Reached only when the whole record has been read; until here the cleared blob stays
        // empty.
        m_strName = name;
        m_pchData = std::move(data);
        m_ulSize = static_cast<uint32_t>(size);
    }
    catch (const std::exception&)
    {
        // Stream errors end the record silently.
    }
}
