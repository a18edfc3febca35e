#include "ui/panels/common/SharedImageCache.h"

#include "graphics/XPImage.h"

CSharedImageCache::CSharedImageCache(const char* const* ppchNames, size_t nCount)
    : m_vecNames(ppchNames, ppchNames + nCount)
{
}

CSharedImageCache::~CSharedImageCache() = default;

CSharedImageCache::CUser::CUser(CSharedImageCache& rcCache) : m_rcCache(rcCache)
{
    m_rcCache.vAcquire();
}

CSharedImageCache::CUser::~CUser()
{
    m_rcCache.vRelease();
}

void CSharedImageCache::vAcquire()
{
    if (m_nUsers++ != 0)
        return;
    m_vecImages.reserve(m_vecNames.size());
    for (const char* pchName : m_vecNames)
        m_vecImages.push_back(std::make_unique<CXPImage>(pchName));
}

void CSharedImageCache::vRelease()
{
    // A share is only given back by the CUser that took it, so the count cannot go below zero.
    if (--m_nUsers == 0)
        m_vecImages.clear();
}

CXPImage* CSharedImageCache::pcImage(size_t n) const
{
    return n < m_vecImages.size() ? m_vecImages[n].get() : nullptr;
}
