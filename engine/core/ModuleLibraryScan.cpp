#include "core/ModuleLibraryScan.h"

#include "core/Core.h"
#include "core/Device.h"
#include "core/ModuleLibraryEntry.h"
#include "core/ModuleLibraryFolder.h"
#include "core/ModuleLibraryManufacturer.h"
#include "core/SidePanelFactory.h"
#include "foundation/BoundedFileRead.h"
#include "foundation/PlatformServices.h"
#include "foundation/SHA256.h"
#include "foundation/XPArchive.h"
#include "foundation/XPString.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
constexpr int32_t USER_LIBRARY_ID = 100000;
constexpr std::array<int32_t, 10> KNOWN_MANUFACTURERS = {100000, 919211, 613857, 460295, 257822,
                                                         866424, 193114, 793290, 519938, 392375};
// A module is a few ways of channel data (tens of kilobytes): data beyond a module file's limit is
// not module data.
const uint64_t MAX_MODULE_FILE = ullGetFileSizeLimit(EFileKind::ModuleFile);
constexpr int32_t MAX_WAYS = 6;
constexpr int MAX_FOLDER_DEPTH = 32;

const std::string PATH_PREFIX = "// Relative path: ";
const std::string CHECKSUM_PREFIX = "// SHA256 Checksum: ";
const std::string MODULE_EXTENSION = ".QVLmod";
const std::string LIBRARY_EXTENSION = ".QVLlib";

bool bStartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool bEndsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void vLogSkipped(const std::string& strWhat, const std::string& strWhy)
{
    std::printf("Module library: skipped %s (%s)\n", strWhat.c_str(), strWhy.c_str());
    std::fflush(stdout);
}

// The leading fields of a module: the blob's format and the record's texts and way count (the
// record's first fields; the channel data that follows belongs to the family that loads it).
struct CModuleHead
{
    bool bRecord = false; // the record's version, three texts and way count read
    int32_t lFormat = 0;
    int32_t lRecordVersion = 0;
    std::string strLabel;
    std::string strName;
    std::string strNotes;
    int32_t lNumWays = 0;
    std::vector<uint8_t> vecBlob; // the decoded blob, for the channel reader
};

std::mutex s_mtxChannelReader;
ModuleChannelReader s_fnChannelReader;

ModuleChannelReader fnGetChannelReader()
{
    const std::lock_guard<std::mutex> lock(s_mtxChannelReader);
    return s_fnChannelReader;
}

// The ways' channel data as the installed reader finds it; null without a reader.
std::unique_ptr<ModuleChannelCheck> pcCheckChannels(const CModuleHead& h)
{
    const ModuleChannelReader fn = fnGetChannelReader();
    if (!fn)
        return nullptr;
    auto pc = std::make_unique<ModuleChannelCheck>(fn(h.vecBlob.data(), h.vecBlob.size()));
    // A reader that reports other ways than the record has is not believed.
    if (pc->vecWays.size() != size_t(h.lNumWays))
        pc->bValid = false;
    return pc;
}

CModuleHead cReadModuleHead(const std::string& strData)
{
    CModuleHead h;
    const std::unique_ptr<CXPArchive> pcDecoded = pcDecodeModuleData(strData);
    if (!pcDecoded)
        return h;
    int32_t lLength = 0;
    const std::unique_ptr<uint8_t[]> pchBlob(pcDecoded->pchCopyStreamData(lLength));
    if (!pchBlob)
        return h;

    // The load consumes the fresh header; the blob's own header word (2) is not used.
    CXPArchive cBlob(pchBlob.get(), lLength);
    int32_t lBlobHeader = 0;
    if (!cBlob.bIsGood() || !cBlob.bReadInt32(lBlobHeader) || !cBlob.bReadInt32(h.lFormat))
        return h;

    if (!cBlob.bReadInt32(h.lRecordVersion) || (h.lRecordVersion != 1 && h.lRecordVersion != 2))
        return h;
    vArchiveReadString(cBlob, h.strLabel);
    vArchiveReadString(cBlob, h.strName);
    vArchiveReadString(cBlob, h.strNotes);
    if (!cBlob.bReadInt32(h.lNumWays) || !cBlob.bIsGood())
        return h;
    h.bRecord = true;
    // The blob without the fresh header the store archive put in front of it.
    if (lLength > 4)
        h.vecBlob.assign(pchBlob.get() + 4, pchBlob.get() + lLength);
    return h;
}

uint32_t ulCapabilities(const CModuleLibraryEntry& e)
{
    static constexpr std::array<std::pair<uint32_t, uint32_t>, 5> TESTS = {
        {{2, 0}, {5, 0}, {8, 0}, {6, 0}, {8, 16}}};
    uint32_t ul = 0;
    for (size_t i = 0; i < TESTS.size(); ++i)
        if (bModuleFitsFamily(e, TESTS[i].first, TESTS[i].second))
            ul |= 1u << i;
    return ul;
}

// Builds the entry, tests it and appends it with its capability bits; false when it is not valid.
bool bAddEntry(CModuleLibraryFolder* pFolder, std::string strName, std::string strNotes, std::string strData)
{
    auto* pEntry = new CModuleLibraryEntry;
    pEntry->m_strName = std::move(strName);
    pEntry->m_strNotes = std::move(strNotes);
    pEntry->m_strData = std::move(strData);
    if (!bIsModuleValid(*pEntry))
    {
        delete pEntry;
        return false;
    }
    pEntry->m_ulCapabilities = ulCapabilities(*pEntry);
    pFolder->m_vecEntries.push_back(pEntry);
    return true;
}

// Reads a whole file within the limit of its kind; false (and why) when it cannot be read or is larger.
bool bReadWholeFile(const std::string& strPath, EFileKind eKind, std::string& strOut, std::string& strWhy)
{
    strWhy = strReadWholeFile(strPath, eKind, strOut);
    return strWhy.empty();
}

// The folder's entries in name order (the platform's listing order is arbitrary).
std::vector<fs::directory_entry> vecListFolder(const std::string& strFolder)
{
    std::vector<fs::directory_entry> v;
    std::error_code ec;
    fs::directory_iterator it(fs::path(strFolder), ec);
    if (ec)
        return v;
    for (const fs::directory_entry& e : it)
        v.push_back(e);
    std::sort(v.begin(), v.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return v;
}

bool bIsDirectory(const fs::directory_entry& e)
{
    std::error_code ec;
    return e.is_directory(ec) && !ec;
}

bool bIsRegularFile(const fs::directory_entry& e)
{
    std::error_code ec;
    return e.is_regular_file(ec) && !ec;
}

CModuleLibraryFolder* pcFindOrAddFolder(std::vector<CModuleLibraryFolder*>& vecFolders,
                                        const std::string& strName)
{
    for (CModuleLibraryFolder* p : vecFolders)
        if (p->m_strName == strName)
            return p;
    auto* p = new CModuleLibraryFolder;
    p->m_strName = strName;
    vecFolders.push_back(p);
    return p;
}

// A folder as the file system knows it, whatever path (or link) leads to it.
struct CFolderIdentity
{
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const CFolderIdentity&) const = default;
};

// The folders being walked, from the top folder down to the one being listed.
using FolderWalk = std::vector<CFolderIdentity>;

bool bGetFolderIdentity(const std::string& strPath, CFolderIdentity& cOut)
{
    struct stat st = {};
    if (::stat(strPath.c_str(), &st) != 0)
        return false;
    cOut = CFolderIdentity{st.st_dev, st.st_ino};
    return true;
}

// Enters strFolder for the walk: false (with a log line) when it is a link back to a folder the walk
// is already in, which would be entered again at every level (two such links double the walk at
// each one), or when the walk is as deep as a library may be.
bool bEnterFolder(const std::string& strFolder, FolderWalk& vecWalk)
{
    if (vecWalk.size() > size_t(MAX_FOLDER_DEPTH))
        return false;
    CFolderIdentity cId;
    if (!bGetFolderIdentity(strFolder, cId))
        return false;
    if (std::find(vecWalk.begin(), vecWalk.end(), cId) != vecWalk.end())
    {
        vLogSkipped(strFolder, "a link to a folder it is in");
        return false;
    }
    vecWalk.push_back(cId);
    return true;
}

void vScanUserLibraryFolderAt(CCore* pCore, const std::string& strFolder, FolderWalk& vecWalk)
{
    if (!bEnterFolder(strFolder, vecWalk))
        return;
    for (const fs::directory_entry& e : vecListFolder(strFolder))
    {
        const std::string strPath = e.path().string();
        if (bIsDirectory(e))
            vScanUserLibraryFolderAt(pCore, strPath, vecWalk);
        else if (bIsRegularFile(e) && bEndsWith(e.path().filename().string(), LIBRARY_EXTENSION))
            bReadModuleLibraryFile(pCore, strPath);
    }
    vecWalk.pop_back();
}

void vScanUserModuleFolderAt(const std::string& strFolder, CModuleLibraryFolder* pFolder, FolderWalk& vecWalk)
{
    if (!bEnterFolder(strFolder, vecWalk))
        return;
    for (const fs::directory_entry& e : vecListFolder(strFolder))
    {
        const std::string strPath = e.path().string();
        const std::string strName = e.path().filename().string();
        if (bIsDirectory(e))
        {
            CFolderIdentity cId;
            if (!bGetFolderIdentity(strPath, cId) ||
                std::find(vecWalk.begin(), vecWalk.end(), cId) != vecWalk.end())
            {
                vLogSkipped(strPath, "a link to a folder it is in");
                continue;
            }
            auto* pSub = new CModuleLibraryFolder;
            pSub->m_strName = strName;
            pFolder->m_vecFolders.push_back(pSub);
            vScanUserModuleFolderAt(strPath, pSub, vecWalk);
            continue;
        }
        if (!bIsRegularFile(e) || !bEndsWith(strName, MODULE_EXTENSION))
            continue;
        std::string strData, strWhy;
        if (!bReadWholeFile(strPath, EFileKind::ModuleFile, strData, strWhy))
        {
            vLogSkipped(strPath, strWhy);
            continue;
        }
        const CModuleHead h = cReadModuleHead(strData);
        if (!h.bRecord)
        {
            vLogSkipped(strPath, "not a module file");
            continue;
        }
        if (!bAddEntry(pFolder, h.strName, h.strNotes, std::move(strData)))
            vLogSkipped(strPath, "invalid module");
    }
}

std::string strUserModuleFolder(CCore* pCore)
{
    return pCore ? sWideToUTF8(pCore->cGetAppPreferences().m_strUserModuleDirectory) : std::string();
}
} // namespace

// ---------------------------------------------------------------- module data

std::unique_ptr<CXPArchive> pcDecodeModuleData(const std::string& strData)
{
    if (strData.size() > MAX_MODULE_FILE)
        return nullptr;
    CXPArchive cFile(strData.data(), int(strData.size()));
    if (!cFile.bIsGood() || cFile.m_ulHeader != 2)
        return nullptr;
    int32_t lTextVersion = 0, lTextLength = 0;
    if (!cFile.bReadInt32(lTextVersion) || lTextVersion != 1 || !cFile.bReadInt32(lTextLength) ||
        lTextLength < 0 || uint64_t(lTextLength) > cFile.ullGetRemaining())
        return nullptr;
    CXPString strText;
    strText.m_strString.resize(size_t(lTextLength));
    if (lTextLength > 0 && !cFile.bReadBytes(strText.m_strString.data(), size_t(lTextLength)))
        return nullptr;
    const std::string strBlob = strText.strBase64Decode().m_strString;
    auto pcOut = std::make_unique<CXPArchive>(); // writes its header word first
    pcOut->vWriteBytes(strBlob.data(), strBlob.size());
    return pcOut;
}

std::string strGetModuleNotes(const std::string& strData)
{
    return cReadModuleHead(strData).strNotes;
}

void vSetModuleChannelReader(ModuleChannelReader fnReader)
{
    const std::lock_guard<std::mutex> lock(s_mtxChannelReader);
    s_fnChannelReader = std::move(fnReader);
}

bool bIsModuleValid(const CModuleLibraryEntry& cEntry)
{
    // The module must decode, be of format 1 and fit the record's way slots; the ways' channel
    // data is checked against its ranges by the family that reads it.
    const CModuleHead h = cReadModuleHead(cEntry.m_strData);
    if (!h.bRecord || h.lFormat != 1 || h.lNumWays < 0 || h.lNumWays > MAX_WAYS)
        return false;
    const std::unique_ptr<ModuleChannelCheck> pcCheck = pcCheckChannels(h);
    return !pcCheck || pcCheck->bValid;
}

bool bModuleFitsFamily(const CModuleLibraryEntry& cEntry, uint32_t ulFamily, uint32_t ulFlags)
{
    const CModuleHead h = cReadModuleHead(cEntry.m_strData);
    if (!h.bRecord || h.lFormat != 1 || h.lNumWays < 0 || h.lNumWays > MAX_WAYS)
        return false;
    if (h.lNumWays == 0)
        return true;
    switch (ulFamily)
    {
    case 8:
        return h.lNumWays <= 4 || (ulFlags & 0x10) == 0;
    case 2:
    case 5:
    case 6:
    {
        // These families limit the ways' limiter locks, FIR taps and grouped bands, which only
        // the channel reader can tell; without it the module is not offered.
        const std::unique_ptr<ModuleChannelCheck> pcCheck = pcCheckChannels(h);
        if (!pcCheck || !pcCheck->bValid)
            return false;
        int64_t llTotalTaps = 0;
        for (const ModuleWayFacts& w : pcCheck->vecWays)
        {
            if (w.bLimiterLocked || w.ulGroupedBands > 16)
                return false;
            if (ulFamily != 2 && w.lFIRTaps != 0)
                return false;
            if (w.lFIRTaps > 1024)
                return false;
            llTotalTaps += w.lFIRTaps;
        }
        return llTotalTaps <= 2048;
    }
    default:
        return true;
    }
}

std::string strGetChecksumFromLine(const std::string& strLine)
{
    return bStartsWith(strLine, CHECKSUM_PREFIX) ? strLine.substr(CHECKSUM_PREFIX.size()) : std::string();
}

std::string strGetPathFolder(const std::string& strPath, int32_t n)
{
    if (n < 1)
        return "Default folder";
    size_t pos = std::string::npos;
    for (int32_t i = 0; i < n; ++i)
    {
        pos = strPath.find('\\', pos == std::string::npos ? 0 : pos + 1);
        if (pos == std::string::npos)
            return "Default folder";
    }
    const size_t next = strPath.find('\\', pos + 1);
    if (next == std::string::npos)
        return "Default folder";
    return strPath.substr(pos + 1, next - pos - 1);
}

std::string strGetModuleNameFromPath(const std::string& strPath)
{
    const size_t slash = strPath.rfind('\\');
    if (slash == std::string::npos)
        return std::string();
    const std::string strFile = strPath.substr(slash + 1);
    const size_t dot = strFile.rfind('.');
    if (dot != std::string::npos && strFile.compare(dot, std::string::npos, MODULE_EXTENSION) == 0)
        return strFile.substr(0, dot);
    return strFile;
}

std::string strBase64DecodeText(const std::string& strText)
{
    return CXPString(strText).strBase64Decode().m_strString;
}

bool bIsKnownManufacturerID(const std::string& strText)
{
    int32_t lId = 0;
    const char* pEnd = strText.data() + strText.size();
    const auto r = std::from_chars(strText.data(), pEnd, lId, 10);
    if (r.ec != std::errc() || r.ptr != pEnd)
        return false;
    return std::find(KNOWN_MANUFACTURERS.begin(), KNOWN_MANUFACTURERS.end(), lId) !=
           KNOWN_MANUFACTURERS.end();
}

// ---------------------------------------------------------------- library files

bool bReadModuleLibraryFile(CCore* pCore, const std::string& strPath)
{
    if (!pCore)
        return false;
    std::string strContent, strWhy;
    if (!bReadWholeFile(strPath, EFileKind::ModuleLibrary, strContent, strWhy))
    {
        vLogSkipped(strPath, strWhy);
        return false;
    }
    return bReadModuleLibraryText(pCore, strPath, strContent);
}

bool bReadModuleLibraryText(CCore* pCore, const std::string& strPath, const std::string& strContent)
{
    if (!pCore)
        return false;

    // Lines end with a line feed, which is not part of the line; a carriage return is.
    size_t pos = 0;
    auto bNextLine = [&](std::string& strLine)
    {
        if (pos >= strContent.size())
            return false;
        const size_t end = strContent.find('\n', pos);
        const size_t stop = end == std::string::npos ? strContent.size() : end;
        strLine.assign(strContent, pos, stop - pos);
        pos = end == std::string::npos ? strContent.size() : end + 1;
        return true;
    };

    static const std::array<std::string, 5> HEADERS = {
        "// File Version: ", "// ID: ", "// Manufacturer: ", "// Version: ", "// Version Notes: "};
    std::array<std::string, 5> astrHeader;
    for (size_t i = 0; i < HEADERS.size(); ++i)
    {
        std::string strLine;
        if (!bNextLine(strLine))
        {
            vLogSkipped(strPath, "header ends early");
            return false;
        }
        const std::string strDecoded = strBase64DecodeText(strLine);
        if (!bStartsWith(strDecoded, HEADERS[i]))
        {
            vLogSkipped(strPath, "header line " + std::to_string(i + 1) + " is not \"" + HEADERS[i] + "\"");
            return false;
        }
        astrHeader[i] = strDecoded.substr(HEADERS[i].size());
    }
    if (!bIsKnownManufacturerID(astrHeader[1]))
    {
        vLogSkipped(strPath, "unknown manufacturer id");
        return false;
    }

    auto* pNode = new CModuleLibraryManufacturer;
    pNode->m_strName = astrHeader[2];
    pNode->m_strVersion = astrHeader[3];
    pNode->m_strVersionNotes = astrHeader[4];
    std::from_chars(astrHeader[1].data(), astrHeader[1].data() + astrHeader[1].size(),
                    pNode->m_lManufacturerId);
    pCore->m_vecModuleLibrary.push_back(pNode);

    std::string strLine;
    while (bNextLine(strLine))
    {
        if (!bStartsWith(strLine, PATH_PREFIX))
            continue;
        const std::string strRelative = strLine.substr(PATH_PREFIX.size());
        // \Folder\Subfolder\Name.QVLmod: the parts between the first and the last backslash are
        // folders, from the manufacturer node down; a path naming no folder is no record.
        std::vector<std::string> vecParts;
        size_t start = 0;
        for (size_t b = strRelative.find('\\'); b != std::string::npos; b = strRelative.find('\\', start))
        {
            vecParts.push_back(strRelative.substr(start, b - start));
            start = b + 1;
        }
        if (vecParts.size() < 2)
        {
            vLogSkipped(strPath + ": " + strRelative, "no folder in the path");
            continue;
        }
        std::string strChecksumLine, strData;
        if (!bNextLine(strChecksumLine) || !bNextLine(strData))
        {
            vLogSkipped(strPath + ": " + strRelative, "record ends early");
            break;
        }
        // The tree is walked (and freed) folder by folder: a path of thousands of folders would
        // nest that deep and take the stack with it. No library goes deeper than a user's folders.
        if (vecParts.size() - 1 > size_t(MAX_FOLDER_DEPTH))
        {
            vLogSkipped(strPath + ": " + strRelative.substr(0, 200), "folder path too deep");
            continue;
        }
        CModuleLibraryFolder* pFolder = pcFindOrAddFolder(pNode->m_vecFolders, vecParts[1]);
        for (size_t i = 2; i < vecParts.size(); ++i)
            pFolder = pcFindOrAddFolder(pFolder->m_vecFolders, vecParts[i]);

        if (strSHA256Hex(strData.data(), strData.size()) != strGetChecksumFromLine(strChecksumLine))
        {
            vLogSkipped(strPath + ": " + strRelative, "checksum does not match");
            continue;
        }
        std::string strNotes = strGetModuleNotes(strData);
        if (!bAddEntry(pFolder, strGetModuleNameFromPath(strRelative), std::move(strNotes),
                       std::move(strData)))
            vLogSkipped(strPath + ": " + strRelative, "invalid module");
    }
    return true;
}

void vScanModuleLibraries(CCore* pCore)
{
    const std::string strFolder = sWideToUTF8(strGetModuleLibrariesFolderPath());
    if (!pCore || strFolder.empty())
        return;
    for (const fs::directory_entry& e : vecListFolder(strFolder))
        if (bIsRegularFile(e) && bEndsWith(e.path().filename().string(), LIBRARY_EXTENSION))
            bReadModuleLibraryFile(pCore, e.path().string());
}

void vScanUserLibraryFolder(CCore* pCore, const std::string& strFolder)
{
    FolderWalk vecWalk;
    vScanUserLibraryFolderAt(pCore, strFolder, vecWalk);
}

void vScanUserModuleDirectory(CCore* pCore)
{
    const std::string strFolder = strUserModuleFolder(pCore);
    if (!strFolder.empty())
        vScanUserLibraryFolder(pCore, strFolder);
}

void vScanUserModuleFolder(const std::string& strFolder, CModuleLibraryFolder* pFolder)
{
    FolderWalk vecWalk;
    if (pFolder)
        vScanUserModuleFolderAt(strFolder, pFolder, vecWalk);
}

void vLoadUserModuleLibrary(CCore* pCore)
{
    if (!pCore)
        return;
    auto* pNode = new CModuleLibraryManufacturer;
    pNode->m_strName = "User Library";
    pNode->m_lManufacturerId = USER_LIBRARY_ID;
    auto* pFolder = new CModuleLibraryFolder;
    pFolder->m_strName = "User Modules";
    pNode->m_vecFolders.push_back(pFolder);
    pCore->m_vecModuleLibrary.push_back(pNode);
    const std::string strFolder = strUserModuleFolder(pCore);
    if (!strFolder.empty())
        vScanUserModuleFolder(strFolder, pFolder);
}

void vRefreshModuleLibrary(CCore* pCore)
{
    if (!pCore)
        return;
    std::vector<CModuleLibraryManufacturer*>& vecLibrary = pCore->m_vecModuleLibrary;
    if (!vecLibrary.empty() && vecLibrary.back() && vecLibrary.back()->m_strName == "User Library")
    {
        delete vecLibrary.back();
        vecLibrary.pop_back();
    }
    else
        vScanUserModuleDirectory(pCore);
    vLoadUserModuleLibrary(pCore);

    ISidePanelFactory* pcPanels = pcGetSidePanelFactory();
    for (CDevice* pDevice : pCore->m_vecDevices)
        if (pDevice && pDevice->m_ulModelId != PEER_MODEL_ID && pcPanels)
            if (CBaseControlPanel* pPanel = pDevice->pcGetControlPanel())
                pcPanels->vOnLibraryChanged(pPanel);
}
