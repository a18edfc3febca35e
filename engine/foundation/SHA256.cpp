/*
 * Hashes bytes piece by piece through an OpenSSL digest context, which lives from constructor to
 * destructor. vUpdate feeds the running context, and strHexDigest finishes a copy of it and turns
 * the result into text. The one-shot function takes the same path with a local object.
 */
#include "foundation/SHA256.h"

#include <openssl/evp.h>

#include <stdexcept>

struct CSHA256::CState
{
    EVP_MD_CTX* pCtx = nullptr;
};

CSHA256::CSHA256() : m_pcState(std::make_unique<CState>())
{
    m_pcState->pCtx = EVP_MD_CTX_new();
    if (!m_pcState->pCtx || EVP_DigestInit_ex(m_pcState->pCtx, EVP_sha256(), nullptr) != 1)
    {
        // A throwing constructor never reaches the destructor, so the context is freed here;
        // EVP_MD_CTX_free accepts null.
        EVP_MD_CTX_free(m_pcState->pCtx);
        throw std::runtime_error("SHA-256 is not available");
    }
}

CSHA256::~CSHA256()
{
    EVP_MD_CTX_free(m_pcState->pCtx);
}

void CSHA256::vUpdate(const void* p, size_t n)
{
    // With n 0 the digest stays unchanged and p is not used, so it may be null.
    if (n != 0)
        EVP_DigestUpdate(m_pcState->pCtx, p, n);
}

std::string CSHA256::strHexDigest() const
{
    // Finishing a copy keeps the running context open for more bytes.
    unsigned char aucDigest[EVP_MAX_MD_SIZE];
    unsigned int uLen = 0;
    EVP_MD_CTX* pCopy = EVP_MD_CTX_new();
    if (!pCopy || EVP_MD_CTX_copy_ex(pCopy, m_pcState->pCtx) != 1 ||
        EVP_DigestFinal_ex(pCopy, aucDigest, &uLen) != 1)
    {
        EVP_MD_CTX_free(pCopy);
        throw std::runtime_error("SHA-256 failed");
    }
    EVP_MD_CTX_free(pCopy);
    static const char hex[] = "0123456789abcdef";
    std::string s;
    s.reserve(size_t(uLen) * 2);
    for (unsigned i = 0; i < uLen; ++i)
    {
        // Byte 0xA5 gives index 10, then 5, and so the text "a5".
        s += hex[aucDigest[i] >> 4];
        s += hex[aucDigest[i] & 0x0F];
    }
    return s;
}

std::string strSHA256Hex(const void* p, size_t n)
{
    CSHA256 c;
    c.vUpdate(p, n);
    return c.strHexDigest();
}
