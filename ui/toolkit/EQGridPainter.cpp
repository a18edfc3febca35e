/*
 * Paints the EQ grid in one pass: background, vertical frequency lines, horizontal gain lines,
 * then the frame on top. Positions are worked out in unscaled control coordinates and the context
 * scales them by s. Labels are drawn outside the plot, so the caller needs margins to the left of
 * and below rPlot.
 */
#include "ui/toolkit/EQGridPainter.h"

#include "graphics/DrawPrimitives.h"
#include "graphics/GraphicsContext.h"
#include "ui/toolkit/GraphBackground.h"

#include <cmath>
#include <cstdio>

void vPaintEQGrid(IGraphicsContext& c, double s, const CEQGridSpec& g)
{
    const CXPRect& p = g.rPlot;
    const int32_t W = p.right - p.left;
    const int32_t H = p.bottom - p.top;
    const CGfxColour cWhite{1.0, 1.0, 1.0, 1.0};
    const CGfxColour cMinor{0.5, 0.6, 0.5, 1.0};
    const CXPColour cLabel(0xFFFFFFFF);
    c.vSaveGState();
    c.vScale(s, s);
    // The half-unit shift puts one-unit lines on whole units instead of across two, which would
    // blur them at scale 1.
    c.vTranslate(0.5, 0.5);
    c.vSetLineWidth(1.0);
    CGraphBackground::vFillPlot(c, CGfxRect{double(p.left), double(p.top), double(W), double(H)},
                                g.cBackground, CGfxPoint{double(p.left), double(p.top)},
                                CGfxPoint{double(p.left), double(p.bottom)});

    const double L = std::log10(g.ulLowerFrequency / 100.0);
    const double U = std::log10(g.ulUpperFrequency / 100.0);
    for (int32_t D = 10; D <= 100000 && U > L; D *= 10)
        for (int32_t k = 1; k <= 9 && k * D <= 29999; ++k)
        {
            const int32_t F = k * D;
            // With the default limits L is 1 and U about 4.3, so a plot 331 wide puts 100 Hz at x
            // = 100 and 1 kHz at x = 200. The lower limit itself falls at 0 and is skipped, as the
            // frame covers it.
            const int32_t x = static_cast<int32_t>((std::log10(double(F)) - L) / (U - L) * W);
            if (x <= 0 || x > W)
                continue;
            c.vSetStrokeColour(k == 1 ? cWhite : cMinor);
            c.vStrokeLine(p.left + x, p.top, p.left + x, p.bottom);
            if ((k == 1 || k == 2 || k == 5) && F >= 11)
            {
                c.vSetStrokeColour(cWhite);
                c.vStrokeLine(p.left + x, p.bottom, p.left + x, p.bottom + 3);
                char ach[16];
                if (F < 1000)
                    std::snprintf(ach, sizeof ach, "%dHz", F);
                else
                    std::snprintf(ach, sizeof ach, "%dkHz", F / 1000);
                vDrawText(c, CXPRect{p.left + x - 20, p.bottom + 4, p.left + x + 20, p.bottom + 14},
                          CXPString("Oxygen"), g.nLabelSize, CXPString(ach), 0x22, cLabel);
            }
        }

    const int32_t lSpan = g.lUpperGain - g.lLowerGain;
    const bool bLabelAll = g.lLowerGain % 2 == 0;
    for (int32_t gain = g.lLowerGain; gain <= g.lUpperGain && lSpan > 0; gain += 300)
    {
        // Counted up from the bottom edge: with limits of -1800 and 1800 and a height of 180, 0 dB
        // lies 90 above it. The steps hit 0 dB only when lLowerGain is a multiple of 300.
        const int32_t y = p.bottom - static_cast<int32_t>(double(gain - g.lLowerGain) / lSpan * H);
        c.vSetStrokeColour(gain == 0 ? cWhite : cMinor);
        c.vStrokeLine(p.left, y, p.right, y);
        if (gain != 0 && !bLabelAll)
            continue;
        c.vSetStrokeColour(cWhite);
        c.vStrokeLine(p.left - 3, y, p.left, y);
        char ach[16];
        std::snprintf(ach, sizeof ach, "%ddB", gain / 100);
        vDrawText(c, CXPRect{0, y - 5, p.left - 4, y + 5}, CXPString("Oxygen"), g.nLabelSize, CXPString(ach),
                  0x24, cLabel);
    }
    c.vSetStrokeColour(cWhite);
    c.vStrokeRect(CGfxRect{double(p.left), double(p.top), double(W), double(H)});
    c.vRestoreGState();
}
