#pragma once
// Helpers for the archive tests: expected bytes are spelled out by hand, independently of the
// archive's own writer, and blobs are loaded through a memory-load archive.

#include "foundation/XPArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Builds little-endian byte sequences by hand.
class CBytes
{
public:
    CBytes& i32(int32_t v)
    {
        const uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i)
            m_v.push_back(uint8_t(u >> (8 * i)));
        return *this;
    }
    CBytes& u8(uint8_t v)
    {
        m_v.push_back(v);
        return *this;
    }
    CBytes& raw(const std::string& s)
    {
        m_v.insert(m_v.end(), s.begin(), s.end());
        return *this;
    }
    CBytes& raw(const Bytes& b)
    {
        m_v.insert(m_v.end(), b.begin(), b.end());
        return *this;
    }
    // int32 length, then the bytes.
    CBytes& str(const std::string& s) { return i32(int32_t(s.size())).raw(s); }
    const Bytes& v() const { return m_v; }
    size_t size() const { return m_v.size(); }

private:
    Bytes m_v;
};

// The archive header that opens every stream (2, little-endian).
inline CBytes cHeader()
{
    return CBytes().i32(2);
}

// Everything a memory-store archive holds after the writer ran, header included.
inline Bytes vecStore(const std::function<void(CXPArchive&)>& writer)
{
    CXPArchive ar;
    writer(ar);
    int32_t len = 0;
    uint8_t* p = ar.pchCopyStreamData(len);
    Bytes out(p, p + len);
    delete[] p;
    return out;
}

inline Bytes vecReadFile(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void vWriteFile(const std::filesystem::path& p, const Bytes& b)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// A fresh folder for one test, removed afterwards.
class CTempDir
{
public:
    CTempDir()
    {
        std::random_device rd;
        m_cPath = std::filesystem::temp_directory_path() /
                  ("vantor-found-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(m_cPath);
    }
    ~CTempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_cPath, ec);
    }
    const std::filesystem::path& path() const { return m_cPath; }
    std::filesystem::path operator/(const std::string& name) const { return m_cPath / name; }

private:
    std::filesystem::path m_cPath;
};
