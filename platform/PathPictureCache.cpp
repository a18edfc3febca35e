/*
 * Keeps result pictures, each filed under a shape number with the values and the ground pixels it
 * belongs to. pcFind hands a result back only when number, values and the device's present pixels
 * all match; vKeep adds one within limits on bytes and on grounds per shape. bSeen separately
 * remembers which shape numbers have come up.
 */
#include "platform/PathPictureCache.h"

#include <cstring>
#include <utility>

CPathPictureCache& CPathPictureCache::cInstance()
{
    // One cache per thread, so its maps and counters need no lock.
    thread_local CPathPictureCache t_cCache;
    return t_cCache;
}

namespace
{
// Whether cDevice holds at r the pixels of cGround (both premultiplied, cGround of r's size).
bool bSameGround(const QImage& cGround, const QImage& cDevice, const QRect& r)
{
    if (cGround.size() != r.size() || !cDevice.rect().contains(r))
        return false;
    const size_t nRowBytes = static_cast<size_t>(r.width()) * 4;
    const qsizetype nGroundLine = cGround.bytesPerLine(), nDeviceLine = cDevice.bytesPerLine();
    const uchar* pucGround = cGround.constBits();
    // Four bytes a pixel: with r.left() 10 and width 20, each row compares 80 bytes from byte 40,
    // leaving out line padding, which may differ between the images.
    const uchar* pucDevice = cDevice.constBits() + r.top() * nDeviceLine + qsizetype(r.left()) * 4;
    for (int y = 0; y < r.height(); ++y, pucGround += nGroundLine, pucDevice += nDeviceLine)
        if (std::memcmp(pucGround, pucDevice, nRowBytes) != 0)
            return false;
    return true;
}
} // namespace

const QImage* CPathPictureCache::pcFind(uint64_t ullShape, const std::vector<double>& vecValues,
                                        const QImage& cDevice, const QRect& r)
{
    if (!m_bEnabled)
        return nullptr;
    const auto it = m_mapShapes.find(ullShape);
    if (it == m_mapShapes.end())
        return nullptr;
    for (const SEntry& c : it->second)
        if (c.vecValues == vecValues && bSameGround(c.cGround, cDevice, r))
        {
            ++m_nHits;
            // Points into the cache: a later vKeep or vClear can invalidate it.
            return &c.cResult;
        }
    return nullptr;
}

bool CPathPictureCache::bSeen(uint64_t ullShape)
{
    if (m_setSeen.count(ullShape))
        return true;
    // After this clearing, shapes met earlier count as new once more.
    if (m_setSeen.size() >= MAX_SEEN)
        m_setSeen.clear();
    m_setSeen.insert(ullShape);
    return false;
}

void CPathPictureCache::vKeep(uint64_t ullShape, const std::vector<double>& vecValues, QImage cGround,
                              QImage cResult)
{
    if (!m_bEnabled)
        return;
    const size_t nBytes = static_cast<size_t>(cGround.sizeInBytes() + cResult.sizeInBytes());
    // Changing values keep making new shapes: the cache starts again rather than growing without end.
    if (m_nKeptBytes + nBytes > MAX_KEPT_BYTES)
    {
        // Must come before the reference into the map is taken below.
        m_mapShapes.clear();
        m_nKeptBytes = 0;
    }
    std::vector<SEntry>& vec = m_mapShapes[ullShape];
    // The oldest ground makes way.
    if (vec.size() >= MAX_GROUNDS)
    {
        m_nKeptBytes -=
            static_cast<size_t>(vec.front().cGround.sizeInBytes() + vec.front().cResult.sizeInBytes());
        vec.erase(vec.begin());
    }
    vec.push_back(SEntry{vecValues, std::move(cGround), std::move(cResult)});
    m_nKeptBytes += nBytes;
    // Counts pictures ever added since vClear; dropping some does not lower it.
    ++m_nPictures;
}

void CPathPictureCache::vClear()
{
    m_mapShapes.clear();
    m_setSeen.clear();
    m_nKeptBytes = 0;
    m_nHits = 0;
    m_nPictures = 0;
}
