#pragma once
// The images every panel of one family shows (fader caps, button faces, logos), loaded once per
// process and shared by all the family's panels: the first panel to take a share loads them by
// asset name, in the order given; the last to give its share back frees them; a panel built after
// that loads them again. Each family keeps one cache as a static object of its panel source.
//
// A panel holds its share in a CUser member, so the images outlive every control the panel deletes
// in its destructor body. Main thread only, as panels are built and deleted there.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CXPImage;

class CSharedImageCache
{
public:
    // The asset names, in load order. A name may stand twice: it is then loaded as two images.
    CSharedImageCache(const char* const* ppchNames, size_t nCount);
    ~CSharedImageCache();
    CSharedImageCache(const CSharedImageCache&) = delete;
    CSharedImageCache& operator=(const CSharedImageCache&) = delete;

    // One panel's share of the cache.
    class CUser
    {
    public:
        explicit CUser(CSharedImageCache& rcCache);
        ~CUser();
        CUser(const CUser&) = delete;
        CUser& operator=(const CUser&) = delete;

    private:
        CSharedImageCache& m_rcCache;
    };

    // The image at position n of the name list; null while nothing is loaded or n is out of range.
    CXPImage* pcImage(size_t n) const;
    // Number of panels holding a share, and whether the images are loaded now.
    int32_t nGetUserCount() const { return m_nUsers; }
    bool bIsLoaded() const { return !m_vecImages.empty(); }
    size_t nGetImageCount() const { return m_vecNames.size(); }

private:
    void vAcquire();
    void vRelease();

    std::vector<const char*> m_vecNames;
    std::vector<std::unique_ptr<CXPImage>> m_vecImages;
    int32_t m_nUsers = 0;
};
