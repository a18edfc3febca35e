#pragma once
// The part of a panel's picture under its controls (background, frames, headings, labels), painted
// once into an image and drawn from it while it stays the same. A full repaint of a channel-strip
// panel filled and stroked the same tall frames every time, and Qt spreads each such fill over its
// thread pool: most of the repaint went in those hand-overs, more so on a loaded machine.
//
// Whether the picture stays the same is not guessed from a list of what it depends on (sample rate,
// lock options, view, online state, preferences ...): each paint runs the panel's background drawing
// against a recording context, which costs little, and the image is painted again whenever the
// recorded calls differ from the ones it was painted from. Main thread only, as painting is.

#include "foundation/XPRect.h"
#include "graphics/RecordingContext.h"

#include <functional>
#include <memory>
#include <vector>

class IGraphicsContext;
class IGraphicsImage;

class CPanelBackgroundCache
{
public:
    // Paints the background of a panel: rPanel is the whole panel, rDirty what needs painting.
    using PaintFn = std::function<void(IGraphicsContext& c, const CXPRect& rDirty)>;

    CPanelBackgroundCache();
    ~CPanelBackgroundCache();
    CPanelBackgroundCache(const CPanelBackgroundCache&) = delete;
    CPanelBackgroundCache& operator=(const CPanelBackgroundCache&) = delete;

    // The rDirty part of the background of the panel rPanel, from the kept image when fnPaint draws
    // what it drew for it, else painted again into a new image when rDirty is the whole panel and
    // the last whole paint drew the same (or straight into c: the first whole paint of a background,
    // a part of the panel, or when no image can be made).
    void vPaint(IGraphicsContext& c, const CXPRect& rPanel, const CXPRect& rDirty, const PaintFn& fnPaint);
    // Frees the image (a hidden panel need not keep it).
    void vClear();

    // How many times the image was painted (for tests).
    size_t nGetRenders() const { return m_nRenders; }

private:
    std::vector<CDrawCall> m_vecCalls; // what the kept image was painted from
    // What the last whole paint without an image drew, straight.
    std::vector<CDrawCall> m_vecSeenCalls;
    CXPRect m_rSeenPanel{};
    float m_fSeenScale = 0.0f;
    CXPRect m_rPanel{};
    float m_fScale = 0.0f;
    std::unique_ptr<IGraphicsImage> m_pcImage;
    size_t m_nRenders = 0;
};
