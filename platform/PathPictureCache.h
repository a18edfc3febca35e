#pragma once
// The pixels a path paint (a stroke or a fill of one path in one solid colour) leaves, kept by what
// decides them: the path's points relative to a whole device pixel, the pen or fill rule, the
// colour, the transform's scale, whether edges are smoothed, and the pixels under it before. A
// panel paints the same shapes on the same ground many times over (the ticks of every fader of a
// strip, the box of every value field, the frames of like strips), and rasterising a path costs far
// more than comparing and copying its pixels.
//
// The pixels under the shape are part of the key because the raster engine blends an opaque
// colour's edges in one step with the ground (a picture of the shape alone, drawn over it, would
// round some edge pixels one step apart). So a kept result is the very pixels the paint gave on
// that ground, copied back where the same shape meets the same ground. A shape is kept from the
// second time it is painted, so a one-off paint costs only its key. A line of text is kept the same
// way (its font, characters, colour and place within the picture's pixels). Main thread only, as
// painting is.

#include <QImage>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CPathPictureCache
{
public:
    // The cache of the calling (main) thread.
    static CPathPictureCache& cInstance();

    // The kept result of the shape (its hash and values) on the ground that cDevice holds at r, or null.
    const QImage* pcFind(uint64_t ullShape, const std::vector<double>& vecValues, const QImage& cDevice,
                         const QRect& r);
    // Whether the shape was painted before (on any ground); from now on it has been.
    bool bSeen(uint64_t ullShape);
    // Keeps cResult, the pixels the shape left on cGround.
    void vKeep(uint64_t ullShape, const std::vector<double>& vecValues, QImage cGround, QImage cResult);
    void vClear();

    // Off: every shape is painted straight (tests compare both ways).
    void vSetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    bool bIsEnabled() const { return m_bEnabled; }
    // Paints copied from kept pixels, and results kept, since the cache was made or cleared.
    size_t nGetHits() const { return m_nHits; }
    size_t nGetPictures() const { return m_nPictures; }

    // Limits: a larger picture costs more to compare and copy than its shape to rasterise; the
    // grounds kept for one shape; the kept pictures' bytes together (grounds included); the shapes
    // remembered as painted once.
    static constexpr int64_t MAX_PICTURE_PIXELS = 128 * 128;
    static constexpr size_t MAX_GROUNDS = 8;
    static constexpr size_t MAX_KEPT_BYTES = size_t{16} << 20;
    static constexpr size_t MAX_SEEN = 16384;

private:
    struct SEntry
    {
        std::vector<double> vecValues;
        QImage cGround;
        QImage cResult;
    };

    std::unordered_map<uint64_t, std::vector<SEntry>> m_mapShapes;
    std::unordered_set<uint64_t> m_setSeen;
    size_t m_nKeptBytes = 0;
    size_t m_nHits = 0;
    size_t m_nPictures = 0;
    bool m_bEnabled = true;
};
