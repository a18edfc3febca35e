#pragma once
// The processing objects as an emulated unit holds them, and the forms every family's unit exchanges
// them in: the packed forms of the settings sections (a crossover filter has a shorter form of its
// own) and the payloads of the program's parameter frames. Written from the object layouts alone;
// which objects a section carries, in which order, and the read-back records are each family's own.

#include <cstddef>
#include <cstdint>
#include <vector>

class CEmuByteReader;

// What became of a parameter frame given to a settings image: taken, not one the image keeps a value
// of (meters, channel functions: the generic device keeps and acknowledges it), or refused.
enum class EEmuApply
{
    eApplied,
    eNotOurs,
    eRefused,
};

struct SEmuGain
{
    int32_t lGain = 0; // dB x100
    int32_t lExtra1 = 0;
    int32_t lExtra2 = 0;
    uint8_t ucFlags = 0; // bit 0 mute, bit 1 polarity
    uint8_t ucLock = 0;
    bool operator==(const SEmuGain&) const = default;
};

struct SEmuDelay
{
    uint32_t ulDelay = 0; // microseconds
    uint32_t ulSecondDelay = 0;
    uint8_t ucLock = 0;
    bool operator==(const SEmuDelay&) const = default;
};

struct SEmuFilter
{
    int32_t lGain = 0;
    uint32_t ulFrequency = 100000; // Hz x100; 0 when the program sent "out" (10 Hz or less)
    uint32_t ulQ = 300;
    int32_t lType = 0;
    uint8_t ucBypass = 0;
    uint8_t ucLock = 0;
    bool operator==(const SEmuFilter&) const = default;
};

struct SEmuCompressor
{
    int32_t lThreshold = 0; // relative to the dynamics reference
    uint32_t ulRatio = 1;
    uint32_t ulAttack = 45000;
    uint32_t ulRelease = 720000;
    int32_t lKnee = 400;
    int32_t lMode = 0;
    bool operator==(const SEmuCompressor&) const = default;
};

struct SEmuLimiter
{
    int32_t lThreshold = 0; // relative to the limiter reference
    uint32_t ulAttack = 45000;
    uint32_t ulRelease = 16;
    int32_t lClipThreshold = 400;
    uint32_t ulClipRelease = 16;
    uint32_t ulAutomatic = 1;
    uint8_t ucLock = 0;
    bool operator==(const SEmuLimiter&) const = default;
};

struct SEmuDynEQ
{
    int32_t lGain = 1200;
    uint32_t ulFrequency = 100000;
    uint32_t ulQ = 300;
    int32_t lType = 0;
    int32_t lThreshold = 0; // relative to the dynamics reference
    uint32_t ulRatio = 8;
    uint32_t ulAttack = 45000;
    uint32_t ulRelease = 720000;
    int32_t lKnee = 0;
    uint32_t ulModeWord = 0x80000002;
    uint8_t ucEnable = 1;
    uint8_t ucSecondFlag = 0;
    uint8_t ucThirdFlag = 0;
    bool operator==(const SEmuDynEQ&) const = default;
};

class CEmuObjectForms
{
public:
    using Bytes = std::vector<uint8_t>;

    // Payload sizes of the parameter frames of each object.
    static constexpr size_t GAIN_MESSAGE = 14;
    static constexpr size_t GAIN_MESSAGE_ADDRESSED = 22; // a matrix cross-point: two address words first
    static constexpr size_t DELAY_MESSAGE = 9;
    static constexpr size_t FILTER_MESSAGE = 22;
    static constexpr size_t LIMITER_MESSAGE = 25;
    static constexpr size_t COMPRESSOR_MESSAGE = 21;
    static constexpr size_t DYNEQ_MESSAGE = 47;

    // Section forms. An unpack reads through the reader, which fails as a whole when the data ends.
    static void vPackGain(Bytes& v, const SEmuGain& g);
    static void vUnpackGain(CEmuByteReader& r, SEmuGain& g);
    static void vPackDelay(Bytes& v, const SEmuDelay& d);
    static void vUnpackDelay(CEmuByteReader& r, SEmuDelay& d);
    static void vPackBand(Bytes& v, const SEmuFilter& f);
    static void vUnpackBand(CEmuByteReader& r, SEmuFilter& f);
    static void vPackCrossover(Bytes& v, const SEmuFilter& f);
    static void vUnpackCrossover(CEmuByteReader& r, SEmuFilter& f);
    static void vPackCompressor(Bytes& v, const SEmuCompressor& c);
    static void vUnpackCompressor(CEmuByteReader& r, SEmuCompressor& c);
    static void vPackDynEQ(Bytes& v, const SEmuDynEQ& q);
    static void vUnpackDynEQ(CEmuByteReader& r, SEmuDynEQ& q);
    static void vPackLimiter(Bytes& v, const SEmuLimiter& l);
    static void vUnpackLimiter(CEmuByteReader& r, SEmuLimiter& l);

    // Parameter-frame payloads (after a matrix cross-point's address words); the caller has checked
    // the payload's size. The filter and dynamic-EQ frames name their band.
    static void vReadGainMessage(CEmuByteReader& r, SEmuGain& g);
    static void vReadDelayMessage(CEmuByteReader& r, SEmuDelay& d);
    static void vReadFilterMessage(CEmuByteReader& r, SEmuFilter& f, int32_t& lBand);
    static void vReadLimiterMessage(CEmuByteReader& r, SEmuLimiter& l);
    static void vReadCompressorMessage(CEmuByteReader& r, SEmuCompressor& c);
    static void vReadDynEQMessage(CEmuByteReader& r, SEmuDynEQ& q, int32_t& lBand);

    // A parametric band of a reset unit at the given frequency (Hz x100).
    static SEmuFilter cBandAt(uint32_t ulFrequency);
    // The crossovers of a reset unit.
    static SEmuFilter cDefaultHighPass();
    static SEmuFilter cDefaultLowPass();
    // Band frequencies of a reset unit (Hz x100), band 0 upwards.
    static constexpr uint32_t BAND_FREQUENCIES[8] = {6350,   12500,  25000,  50000,
                                                     100000, 200000, 400000, 800000};
};
