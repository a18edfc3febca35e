#pragma once
// SHA-256 (FIPS 180-4) over bytes, for the checksums of module library records. The digest text is
// the 32 digest bytes as 64 lower-case hexadecimal digits, most significant nibble first.

#include <cstddef>
#include <memory>
#include <string>

class CSHA256
{
public:
    CSHA256();
    ~CSHA256();
    CSHA256(const CSHA256&) = delete;
    CSHA256& operator=(const CSHA256&) = delete;

    void vUpdate(const void* p, size_t n);
    // The digest of everything added so far; the context can go on taking bytes afterwards, and a
    // second call without new bytes gives the same text.
    std::string strHexDigest() const;

private:
    struct CState;
    std::unique_ptr<CState> m_pcState;
};

std::string strSHA256Hex(const void* p, size_t n);
