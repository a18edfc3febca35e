#pragma once
// Frequency response of filter bands for the EQ pictures: every filter type as analogue second-
// and first-order sections evaluated at s = j f/f0 on a logarithmic axis of one point per plot
// column. The graph, graphic EQ and thumbnail controls compute the same responses with a few
// differences, chosen by the variant.

#include <cstdint>

class CEQCurveData;

class CEQResponse
{
public:
    enum EVariant : uint8_t
    {
        VARIANT_GRAPH = 0,      // parametric EQ graphs: B-adjusted peak, section limit, special points
        VARIANT_GRAPHIC_EQ = 1, // table peak, section limit, no special points
        VARIANT_THUMBNAIL = 2,  // symmetric peak, plain first-order phase, no limit, exact peak gain
    };

    // What the owning control supplies.
    struct CSettings
    {
        uint32_t ulLowerFrequency = 1000;    // Hz x 100, left edge
        uint32_t ulUpperFrequency = 2000000; // Hz x 100, right edge
        int32_t lWidth = 0;                  // plot width in pixels: one point per column
        int32_t lLowerGainLimit = -1800;     // dB x 100, where a notch is drawn to (graph only)
        uint32_t ulSampleRate = 96000;       // Hz, limits the shifted crossover sections
        EVariant eVariant = VARIANT_GRAPH;
    };

    // Frequency in Hz of point i: 10^(i (U - L)/W + L).
    static double dPointFrequency(const CSettings& cSettings, int32_t i);

    // Fills the curve from the band values (gain dB x 100, frequency Hz x 100, Q x 100 or for the
    // phase type the angle in degrees). Without accumulation the arrays are cleared first.
    static void vCalculateFilterCurve(CEQCurveData& cCurve, const CSettings& cSettings, uint32_t ulType,
                                      uint32_t ulFrequency, uint32_t ulQ, int32_t lGain, bool bBypass,
                                      bool bAccumulate);

    // Evaluates (b2 s^2 + b1 s + b0)/(a2 s^2 + a1 s + a0) at s = j f_i/f0 over the points and adds
    // magnitude and phase into the arrays. The band type and frequency (Hz x 100) select the
    // special points of the graph variant; pass a type above 12 for none.
    static void vAddSectionResponse(CEQCurveData& cCurve, const CSettings& cSettings, double b2, double b1,
                                    double b0, double a2, double a1, double a0, double f0,
                                    uint32_t ulBandType = 0xFFFFFFFFu, uint32_t ulBandFrequency = 0,
                                    int32_t lBandGain = 0);

    // A shifted crossover section's frequency held below the device's Nyquist range and above 10 Hz.
    static double dLimitSectionFrequency(double x, uint32_t ulSampleRate);

    // Phase wrapped into -pi .. pi by whole turns, as the graphs show the summed phase.
    static double dWrapPhase(double dPhase);

    static constexpr double PI = 3.1415926535;
    static constexpr double TWO_PI = 6.283185307;
};
