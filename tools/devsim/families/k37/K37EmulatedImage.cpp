#include "families/k37/K37EmulatedImage.h"

#include "EmuByteReader.h"
#include "EmulatorFrame.h"
#include "families/k37/K37ModelInfo.h"

#include <utility>

namespace
{
using Bytes = std::vector<uint8_t>;

// Band frequencies of a reset unit (Hz x100), band 0 upwards; inputs use the first six.
constexpr uint32_t g_aulBandFrequencies[8] = {6350, 12500, 25000, 50000, 100000, 200000, 400000, 800000};

// Section data sizes.
constexpr size_t INPUT_BLOCK = 244;  // gain, 6 bands, compressor, delay, high-pass, 2 dynamic-EQ bands
constexpr size_t OUTPUT_BLOCK = 296; // 4 matrix gains, 8 bands, high-pass, low-pass, 2 dynamic-EQ bands
constexpr size_t OUTPUT_TAIL = 56;   // gain, limiter, delay

// Message payload sizes of the parameter frames.
constexpr size_t GAIN_MESSAGE = 14;
constexpr size_t GAIN_MESSAGE_ADDRESSED = 22;
constexpr size_t DELAY_MESSAGE = 9;
constexpr size_t FILTER_MESSAGE = 22;
constexpr size_t LIMITER_MESSAGE = 25;
constexpr size_t COMPRESSOR_MESSAGE = 21;
constexpr size_t DYNEQ_MESSAGE = 47;

void vU8(Bytes& v, uint8_t b)
{
    v.push_back(b);
}

void vPad(Bytes& v, size_t n)
{
    v.insert(v.end(), n, 0); // bytes the layouts leave open go out as zeros
}

bool bIsInput(int32_t ch)
{
    return ch >= 0 && ch < CK37EmulatedImage::INPUTS;
}

bool bIsOutput(int32_t ch)
{
    return ch >= CK37EmulatedImage::INPUTS && ch < CK37EmulatedImage::CHANNELS;
}

// --- Settings-block forms -------------------------------------------------------------------------

void vPackGain(Bytes& v, const SK37EmuGain& g)
{
    vAppendInt32(v, g.lGain);
    vAppendInt32(v, g.lExtra1);
    vAppendInt32(v, g.lExtra2);
    vU8(v, g.ucFlags);
    vU8(v, g.ucLock);
    vPad(v, 2);
}

void vUnpackGain(CEmuByteReader& r, SK37EmuGain& g)
{
    r.bInt32(g.lGain);
    r.bInt32(g.lExtra1);
    r.bInt32(g.lExtra2);
    r.bUInt8(g.ucFlags);
    r.bUInt8(g.ucLock);
    r.bSkip(2);
}

void vPackDelay(Bytes& v, const SK37EmuDelay& d)
{
    vAppendUInt32(v, d.ulDelay);
    vAppendUInt32(v, d.ulSecondDelay);
    vU8(v, d.ucLock);
    vPad(v, 3);
}

void vUnpackDelay(CEmuByteReader& r, SK37EmuDelay& d)
{
    r.bUInt32(d.ulDelay);
    r.bUInt32(d.ulSecondDelay);
    r.bUInt8(d.ucLock);
    r.bSkip(3);
}

void vPackBand(Bytes& v, const SK37EmuFilter& f)
{
    vAppendUInt32(v, f.ulFrequency);
    vAppendInt32(v, f.lGain);
    vAppendUInt32(v, f.ulQ);
    vU8(v, static_cast<uint8_t>(f.lType & 0xFF));
    vU8(v, f.ucBypass);
    vU8(v, f.ucLock);
    vPad(v, 1);
}

void vUnpackBand(CEmuByteReader& r, SK37EmuFilter& f)
{
    int8_t type = 0;
    r.bUInt32(f.ulFrequency);
    r.bInt32(f.lGain);
    r.bUInt32(f.ulQ);
    if (r.bInt8(type))
        f.lType = type; // a signed byte in this form
    r.bUInt8(f.ucBypass);
    r.bUInt8(f.ucLock);
    r.bSkip(1);
}

void vPackCrossover(Bytes& v, const SK37EmuFilter& f)
{
    vAppendUInt32(v, f.ulFrequency);
    vU8(v, static_cast<uint8_t>(f.lType & 0xFF));
    vU8(v, f.ucBypass);
    vU8(v, f.ucLock);
    vPad(v, 1);
}

void vUnpackCrossover(CEmuByteReader& r, SK37EmuFilter& f)
{
    uint8_t type = 0;
    r.bUInt32(f.ulFrequency);
    if (r.bUInt8(type))
        f.lType = type; // an unsigned byte in this form
    r.bUInt8(f.ucBypass);
    r.bUInt8(f.ucLock);
    r.bSkip(1);
}

void vPackCompressor(Bytes& v, const SK37EmuCompressor& c)
{
    vAppendInt32(v, c.lThreshold);
    vAppendUInt32(v, c.ulAttack);
    vAppendUInt32(v, c.ulRelease);
    vAppendUInt32(v, c.ulRatio);
    vAppendInt32(v, c.lKnee);
    vU8(v, static_cast<uint8_t>(c.lMode & 0xFF));
    vPad(v, 3);
}

void vUnpackCompressor(CEmuByteReader& r, SK37EmuCompressor& c)
{
    int8_t mode = 0;
    r.bInt32(c.lThreshold);
    r.bUInt32(c.ulAttack);
    r.bUInt32(c.ulRelease);
    r.bUInt32(c.ulRatio);
    r.bInt32(c.lKnee);
    if (r.bInt8(mode))
        c.lMode = mode;
    r.bSkip(3);
}

void vPackDynEQ(Bytes& v, const SK37EmuDynEQ& q)
{
    vAppendInt32(v, q.lThreshold);
    vAppendUInt32(v, q.ulAttack);
    vAppendUInt32(v, q.ulRelease);
    vAppendUInt32(v, q.ulRatio);
    vAppendInt32(v, q.lKnee);
    vU8(v, q.ucThirdFlag);
    vPad(v, 3);
    vAppendUInt32(v, q.ulFrequency);
    vAppendInt32(v, q.lGain);
    vAppendUInt32(v, q.ulQ);
    vU8(v, static_cast<uint8_t>(q.lType & 0xFF));
    vU8(v, q.ucEnable);
    vU8(v, q.ucSecondFlag);
    vPad(v, 1);
    vAppendUInt32(v, q.ulModeWord);
}

void vUnpackDynEQ(CEmuByteReader& r, SK37EmuDynEQ& q)
{
    int8_t type = 0;
    r.bInt32(q.lThreshold);
    r.bUInt32(q.ulAttack);
    r.bUInt32(q.ulRelease);
    r.bUInt32(q.ulRatio);
    r.bInt32(q.lKnee);
    r.bUInt8(q.ucThirdFlag);
    r.bSkip(3);
    r.bUInt32(q.ulFrequency);
    r.bInt32(q.lGain);
    r.bUInt32(q.ulQ);
    if (r.bInt8(type))
        q.lType = type;
    r.bUInt8(q.ucEnable);
    r.bUInt8(q.ucSecondFlag);
    r.bSkip(1);
    r.bUInt32(q.ulModeWord);
}

void vPackLimiter(Bytes& v, const SK37EmuLimiter& l)
{
    vAppendInt32(v, l.lThreshold);
    vAppendUInt32(v, l.ulAttack);
    vAppendUInt32(v, l.ulRelease);
    vAppendInt32(v, l.lClipThreshold);
    vAppendUInt32(v, l.ulClipRelease);
    vAppendUInt32(v, l.ulAutomatic);
    vU8(v, l.ucLock);
    vPad(v, 3);
}

void vUnpackLimiter(CEmuByteReader& r, SK37EmuLimiter& l)
{
    r.bInt32(l.lThreshold);
    r.bUInt32(l.ulAttack);
    r.bUInt32(l.ulRelease);
    r.bInt32(l.lClipThreshold);
    r.bUInt32(l.ulClipRelease);
    r.bUInt32(l.ulAutomatic);
    r.bUInt8(l.ucLock);
    r.bSkip(3);
}

// --- Read-back records ----------------------------------------------------------------------------

void vGainRecord(Bytes& v, const SK37EmuGain& g) // 14
{
    vAppendInt32(v, g.lGain);
    vAppendInt32(v, g.lExtra1);
    vAppendInt32(v, g.lExtra2);
    vU8(v, g.ucFlags);
    vU8(v, g.ucLock);
}

void vBandRecord(Bytes& v, const SK37EmuFilter& f) // 18
{
    vAppendInt32(v, f.lType);
    vAppendUInt32(v, f.ulFrequency);
    vAppendInt32(v, f.lGain);
    vAppendUInt32(v, f.ulQ);
    vU8(v, f.ucBypass);
    vU8(v, f.ucLock);
}

void vPassRecord(Bytes& v, const SK37EmuFilter& f) // 10
{
    vAppendInt32(v, f.lType);
    vAppendUInt32(v, f.ulFrequency);
    vU8(v, f.ucBypass);
    vU8(v, f.ucLock);
}

void vDynEQRecord(Bytes& v, const SK37EmuDynEQ& q) // 43
{
    vAppendInt32(v, q.lType);
    vAppendUInt32(v, q.ulFrequency);
    vAppendInt32(v, q.lGain);
    vAppendUInt32(v, q.ulQ);
    vU8(v, q.ucEnable);
    vU8(v, q.ucSecondFlag);
    vAppendInt32(v, q.lThreshold);
    vAppendUInt32(v, q.ulAttack);
    vAppendUInt32(v, q.ulRelease);
    vAppendInt32(v, q.lKnee);
    vAppendUInt32(v, q.ulRatio);
    vAppendUInt32(v, q.ulModeWord);
    vU8(v, q.ucThirdFlag);
}

void vDelayRecord(Bytes& v, const SK37EmuDelay& d) // 9
{
    vAppendUInt32(v, d.ulDelay);
    vAppendUInt32(v, d.ulSecondDelay);
    vU8(v, d.ucLock);
}

void vLimiterRecord(Bytes& v, const SK37EmuLimiter& l) // 25
{
    vAppendInt32(v, l.lThreshold);
    vAppendUInt32(v, l.ulAttack);
    vAppendUInt32(v, l.ulRelease);
    vAppendInt32(v, l.lClipThreshold);
    vAppendUInt32(v, l.ulClipRelease);
    vAppendUInt32(v, l.ulAutomatic);
    vU8(v, l.ucLock);
}

void vResetBand(SK37EmuFilter& f, uint32_t ulFrequency)
{
    f = SK37EmuFilter{};
    f.ulFrequency = ulFrequency;
}
} // namespace

void CK37EmulatedImage::vSetDefaults(int32_t lModel)
{
    *this = CK37EmulatedImage{};
    m_lDynamicsReference = CK37ModelInfo::lGetDynamicsReference(lModel);
    m_lLimiterReference = CK37ModelInfo::lGetLimiterReference(lModel);
    for (int32_t i = 0; i < INPUTS; ++i)
    {
        for (int32_t b = 0; b < INPUT_BANDS; ++b)
            vResetBand(m_acInputPEQ[i][b], g_aulBandFrequencies[b]);
        m_acInputHighPass[i] = SK37EmuFilter{0, 1000, 100, 108, 0, 0};
    }
    for (int32_t o = 0; o < OUTPUTS; ++o)
    {
        for (int32_t b = 0; b < OUTPUT_BANDS; ++b)
            vResetBand(m_acOutputPEQ[o][b], g_aulBandFrequencies[b]);
        m_acOutputHighPass[o] = SK37EmuFilter{0, 1000, 100, 108, 0, 0};
        m_acOutputLowPass[o] = SK37EmuFilter{0, 2000000, 100, 208, 1, 0};
        // Inputs A and C feed the odd outputs, B and D the even ones.
        for (int32_t k = 0; k < INPUTS; ++k)
            m_acMatrix[k][o].ucFlags = ((k + o) % 2 == 1) ? 1 : 0;
    }
}

size_t CK37EmulatedImage::ulGetSectionSize(int32_t lSection)
{
    switch (lSection)
    {
    case 0:
        return INPUTS * INPUT_BLOCK;
    case 1:
    case 2:
        return 4 * OUTPUT_BLOCK;
    case 3:
        return OUTPUTS * OUTPUT_TAIL;
    default:
        return 0;
    }
}

std::vector<uint8_t> CK37EmulatedImage::vecPackSection(int32_t lSection) const
{
    Bytes v;
    v.reserve(ulGetSectionSize(lSection));
    switch (lSection)
    {
    case 0:
        for (int32_t i = 0; i < INPUTS; ++i)
        {
            vPackGain(v, m_acGain[i]);
            for (const SK37EmuFilter& f : m_acInputPEQ[i])
                vPackBand(v, f);
            vPackCompressor(v, m_acCompressor[i]);
            vPackDelay(v, m_acDelay[i]);
            vPackCrossover(v, m_acInputHighPass[i]);
            for (const SK37EmuDynEQ& q : m_acInputDynEQ[i])
                vPackDynEQ(v, q);
        }
        break;
    case 1:
    case 2:
        for (int32_t o = (lSection - 1) * 4; o < lSection * 4; ++o)
        {
            for (int32_t k = 0; k < INPUTS; ++k)
                vPackGain(v, m_acMatrix[k][o]);
            for (const SK37EmuFilter& f : m_acOutputPEQ[o])
                vPackBand(v, f);
            vPackCrossover(v, m_acOutputHighPass[o]);
            vPackCrossover(v, m_acOutputLowPass[o]);
            for (const SK37EmuDynEQ& q : m_acOutputDynEQ[o])
                vPackDynEQ(v, q);
        }
        break;
    case 3:
        for (int32_t o = 0; o < OUTPUTS; ++o)
        {
            vPackGain(v, m_acGain[INPUTS + o]);
            vPackLimiter(v, m_acLimiter[o]);
            vPackDelay(v, m_acDelay[INPUTS + o]);
        }
        break;
    default:
        break;
    }
    return v;
}

bool CK37EmulatedImage::bUnpackSection(int32_t lSection, const uint8_t* p, size_t ulSize)
{
    const size_t need = ulGetSectionSize(lSection);
    if (need == 0 || ulSize != need || p == nullptr)
        return false;
    CEmuByteReader r(p, ulSize);
    CK37EmulatedImage t = *this; // changed only when the whole block was read
    switch (lSection)
    {
    case 0:
        for (int32_t i = 0; i < INPUTS; ++i)
        {
            vUnpackGain(r, t.m_acGain[i]);
            for (SK37EmuFilter& f : t.m_acInputPEQ[i])
                vUnpackBand(r, f);
            vUnpackCompressor(r, t.m_acCompressor[i]);
            vUnpackDelay(r, t.m_acDelay[i]);
            vUnpackCrossover(r, t.m_acInputHighPass[i]);
            for (SK37EmuDynEQ& q : t.m_acInputDynEQ[i])
                vUnpackDynEQ(r, q);
        }
        break;
    case 1:
    case 2:
        for (int32_t o = (lSection - 1) * 4; o < lSection * 4; ++o)
        {
            for (int32_t k = 0; k < INPUTS; ++k)
                vUnpackGain(r, t.m_acMatrix[k][o]);
            for (SK37EmuFilter& f : t.m_acOutputPEQ[o])
                vUnpackBand(r, f);
            vUnpackCrossover(r, t.m_acOutputHighPass[o]);
            vUnpackCrossover(r, t.m_acOutputLowPass[o]);
            for (SK37EmuDynEQ& q : t.m_acOutputDynEQ[o])
                vUnpackDynEQ(r, q);
        }
        break;
    case 3:
        for (int32_t o = 0; o < OUTPUTS; ++o)
        {
            vUnpackGain(r, t.m_acGain[INPUTS + o]);
            vUnpackLimiter(r, t.m_acLimiter[o]);
            vUnpackDelay(r, t.m_acDelay[INPUTS + o]);
        }
        break;
    default:
        return false;
    }
    if (!r.bOk() || r.ulGetRemaining() != 0)
        return false;
    *this = t;
    return true;
}

std::vector<uint8_t> CK37EmulatedImage::vecBuildReadBack(int32_t lChannel) const
{
    Bytes v;
    if (bIsInput(lChannel))
    {
        const int32_t i = lChannel;
        v.reserve(INPUT_READBACK_SIZE);
        vGainRecord(v, m_acGain[i]);
        for (const SK37EmuFilter& f : m_acInputPEQ[i])
            vBandRecord(v, f);
        const SK37EmuCompressor& c = m_acCompressor[i];
        vAppendInt32(v, c.lThreshold);
        vAppendUInt32(v, c.ulAttack);
        vAppendUInt32(v, c.ulRelease);
        vAppendInt32(v, c.lKnee);
        vAppendUInt32(v, c.ulRatio);
        vU8(v, static_cast<uint8_t>(c.lMode & 0xFF));
        vDelayRecord(v, m_acDelay[i]);
        vPassRecord(v, m_acInputHighPass[i]);
        for (const SK37EmuDynEQ& q : m_acInputDynEQ[i])
            vDynEQRecord(v, q);
    }
    else if (bIsOutput(lChannel))
    {
        const int32_t o = lChannel - INPUTS;
        v.reserve(OUTPUT_READBACK_SIZE);
        for (int32_t k = 0; k < INPUTS; ++k)
            vGainRecord(v, m_acMatrix[k][o]);
        for (const SK37EmuFilter& f : m_acOutputPEQ[o])
            vBandRecord(v, f);
        vPassRecord(v, m_acOutputHighPass[o]);
        vPassRecord(v, m_acOutputLowPass[o]);
        for (const SK37EmuDynEQ& q : m_acOutputDynEQ[o])
            vDynEQRecord(v, q);
        vGainRecord(v, m_acGain[lChannel]);
        vLimiterRecord(v, m_acLimiter[o]);
        vDelayRecord(v, m_acDelay[lChannel]);
    }
    return v;
}

bool CK37EmulatedImage::bBuildReport(int32_t lChannel, int32_t lObject, int32_t lBand,
                                     std::vector<uint8_t>& out) const
{
    Bytes v;
    switch (lObject)
    {
    case 0:
        if (!pcGetGain(lChannel))
            return false;
        vGainRecord(v, m_acGain[lChannel]);
        break;
    case 2:
        if (!pcGetDelay(lChannel))
            return false;
        vDelayRecord(v, m_acDelay[lChannel]);
        break;
    case 3:
    {
        const SK37EmuFilter* f = pcGetFilter(lChannel, lBand);
        if (!f)
            return false;
        vAppendInt32(v, lBand);
        const bool bPass = lBand >= (bIsInput(lChannel) ? INPUT_BANDS : OUTPUT_BANDS);
        vAppendInt32(v, f->lType);
        vAppendUInt32(v, f->ulFrequency);
        if (!bPass)
        {
            vAppendInt32(v, f->lGain);
            vAppendUInt32(v, f->ulQ);
        }
        vU8(v, f->ucBypass);
        vU8(v, f->ucLock);
        break;
    }
    case 4:
        if (!pcGetLimiter(lChannel))
            return false;
        vLimiterRecord(v, m_acLimiter[lChannel - INPUTS]);
        break;
    default:
        return false;
    }
    out = std::move(v);
    return true;
}

bool CK37EmulatedImage::bApplyParameterFrame(const CEmulatorFrame& f, std::string& strWhy)
{
    const int32_t ch = f.m_lChannel;
    const Bytes& p = f.m_vecPayload;
    CEmuByteReader r(p);
    auto refuse = [&strWhy](const std::string& s)
    {
        strWhy = s;
        return false;
    };
    auto size = [&p](size_t n) { return p.size() == n; };
    auto sizeText = [&p](size_t n)
    { return std::to_string(p.size()) + " payload bytes where " + std::to_string(n) + " belong"; };

    if (ch < 0 || ch >= CHANNELS)
        return refuse("no channel " + std::to_string(ch));
    switch (f.m_lObject)
    {
    case 0:
    {
        if (f.m_lMethod < 0 || f.m_lMethod > 6)
            return refuse("gain method " + std::to_string(f.m_lMethod));
        if (!size(GAIN_MESSAGE))
            return refuse(sizeText(GAIN_MESSAGE));
        SK37EmuGain g;
        r.bInt32(g.lGain);
        r.bUInt8(g.ucFlags);
        r.bUInt8(g.ucLock);
        r.bInt32(g.lExtra1);
        r.bInt32(g.lExtra2);
        m_acGain[ch] = g;
        return true;
    }
    case 1:
    {
        if (!bIsOutput(ch))
            return refuse("a matrix cross-point on input " + std::to_string(ch));
        if (f.m_lMethod < 0 || f.m_lMethod > 6)
            return refuse("gain method " + std::to_string(f.m_lMethod));
        int32_t input = 0; // the short form is sent when both address words are 0: input A
        if (size(GAIN_MESSAGE_ADDRESSED))
        {
            int32_t exd1 = 0; // the program's device id: nothing for the unit
            r.bInt32(exd1);
            r.bInt32(input);
        }
        else if (!size(GAIN_MESSAGE))
            return refuse(sizeText(GAIN_MESSAGE_ADDRESSED));
        if (input < 0 || input >= INPUTS)
            return refuse("matrix input " + std::to_string(input));
        SK37EmuGain g;
        r.bInt32(g.lGain);
        r.bUInt8(g.ucFlags);
        r.bUInt8(g.ucLock);
        r.bInt32(g.lExtra1);
        r.bInt32(g.lExtra2);
        m_acMatrix[input][ch - INPUTS] = g;
        return true;
    }
    case 2:
    {
        if (f.m_lMethod < 0 || f.m_lMethod > 2)
            return refuse("delay method " + std::to_string(f.m_lMethod));
        if (!size(DELAY_MESSAGE))
            return refuse(sizeText(DELAY_MESSAGE));
        SK37EmuDelay d;
        r.bUInt32(d.ulDelay);
        r.bUInt32(d.ulSecondDelay);
        r.bUInt8(d.ucLock);
        m_acDelay[ch] = d;
        return true;
    }
    case 3:
    {
        if (f.m_lMethod != 0)
            return refuse("filter frames carry method 0, not " + std::to_string(f.m_lMethod));
        if (!size(FILTER_MESSAGE))
            return refuse(sizeText(FILTER_MESSAGE));
        SK37EmuFilter b;
        int32_t band = 0;
        uint32_t type = 0;
        r.bInt32(b.lGain);
        r.bUInt32(b.ulFrequency);
        r.bUInt32(b.ulQ);
        r.bUInt32(type);
        r.bInt32(band);
        r.bUInt8(b.ucBypass);
        r.bUInt8(b.ucLock);
        b.lType = static_cast<int32_t>(type);
        SK37EmuFilter* t = pcGetFilter(ch, band);
        if (!t)
            return refuse("channel " + std::to_string(ch) + " has no filter band " + std::to_string(band));
        *t = b;
        return true;
    }
    case 4:
    {
        if (!bIsOutput(ch))
            return refuse("a limiter on input " + std::to_string(ch));
        if (f.m_lMethod != 0)
            return refuse("limiter frames carry method 0, not " + std::to_string(f.m_lMethod));
        if (!size(LIMITER_MESSAGE))
            return refuse(sizeText(LIMITER_MESSAGE));
        SK37EmuLimiter l;
        r.bInt32(l.lThreshold);
        r.bUInt32(l.ulAttack);
        r.bUInt32(l.ulRelease);
        r.bInt32(l.lClipThreshold);
        r.bUInt32(l.ulClipRelease);
        r.bUInt32(l.ulAutomatic);
        r.bUInt8(l.ucLock);
        m_acLimiter[ch - INPUTS] = l;
        return true;
    }
    case 5:
    {
        if (!bIsInput(ch))
            return refuse("a compressor on output channel " + std::to_string(ch));
        if (f.m_lMethod != 0)
            return refuse("compressor frames carry method 0, not " + std::to_string(f.m_lMethod));
        if (!size(COMPRESSOR_MESSAGE))
            return refuse(sizeText(COMPRESSOR_MESSAGE));
        SK37EmuCompressor c;
        uint8_t mode = 0;
        r.bInt32(c.lThreshold);
        r.bUInt32(c.ulRatio);
        r.bUInt32(c.ulAttack);
        r.bUInt32(c.ulRelease);
        r.bInt32(c.lKnee);
        r.bUInt8(mode);
        c.lMode = static_cast<int8_t>(mode); // the block form holds it as a signed byte
        m_acCompressor[ch] = c;
        return true;
    }
    case 6:
    {
        if (f.m_lMethod != 0)
            return refuse("dynamic-EQ frames carry method 0, not " + std::to_string(f.m_lMethod));
        if (!size(DYNEQ_MESSAGE))
            return refuse(sizeText(DYNEQ_MESSAGE));
        int32_t band = 0;
        uint32_t type = 0;
        uint32_t gain = 0;
        SK37EmuDynEQ q;
        r.bInt32(band);
        r.bUInt32(gain);
        r.bUInt32(q.ulFrequency);
        r.bUInt32(q.ulQ);
        r.bUInt32(type);
        r.bInt32(q.lThreshold);
        r.bUInt32(q.ulRatio);
        r.bUInt32(q.ulAttack);
        r.bUInt32(q.ulRelease);
        r.bInt32(q.lKnee);
        r.bUInt32(q.ulModeWord);
        r.bUInt8(q.ucEnable);
        r.bUInt8(q.ucSecondFlag);
        r.bUInt8(q.ucThirdFlag);
        q.lGain = static_cast<int32_t>(gain);
        q.lType = static_cast<int32_t>(type);
        SK37EmuDynEQ* t = pcGetDynEQ(ch, band);
        if (!t)
            return refuse("dynamic-EQ band " + std::to_string(band));
        *t = q;
        return true;
    }
    default:
        return refuse("object " + std::to_string(f.m_lObject) + " takes no parameter frames");
    }
}

bool CK37EmulatedImage::bGetValue(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lExData1,
                                  int32_t lExData2, int64_t& value) const
{
    auto gainValue = [&](const SK37EmuGain* g) -> bool
    {
        if (!g)
            return false;
        switch (lMethod)
        {
        case 0:
            value = g->lGain;
            return true;
        case 1:
        case 2:
        case 3:
            value = (g->ucFlags >> (lMethod - 1)) & 1;
            return true;
        case 4:
            value = g->lExtra1;
            return true;
        case 5:
            value = g->lExtra2;
            return true;
        case 6:
            value = g->ucLock;
            return true;
        default:
            return false;
        }
    };
    switch (lObject)
    {
    case 0:
        return gainValue(pcGetGain(lChannel));
    case 1:
        return gainValue(pcGetMatrix(lExData2, lChannel));
    case 2:
    {
        const SK37EmuDelay* d = pcGetDelay(lChannel);
        if (!d || lMethod < 0 || lMethod > 2)
            return false;
        value = lMethod == 0 ? d->ulDelay : lMethod == 1 ? d->ulSecondDelay : d->ucLock;
        return true;
    }
    case 3:
    {
        const SK37EmuFilter* f = pcGetFilter(lChannel, lExData1);
        if (!f)
            return false;
        switch (lMethod)
        {
        case 1:
            value = f->lGain;
            return true;
        case 2:
            value = f->ulFrequency;
            return true;
        case 3:
            value = f->ulQ;
            return true;
        case 4:
            value = static_cast<uint32_t>(f->lType);
            return true;
        case 5:
            value = f->ucBypass;
            return true;
        case 6:
            value = f->ucLock;
            return true;
        default:
            return false;
        }
    }
    case 4:
    {
        const SK37EmuLimiter* l = pcGetLimiter(lChannel);
        if (!l)
            return false;
        switch (lMethod)
        {
        case 0:
            value = static_cast<int64_t>(l->lThreshold) + m_lLimiterReference;
            return true;
        case 1:
            value = l->ulAttack;
            return true;
        case 2:
            value = l->ulRelease;
            return true;
        case 3:
            value = l->lClipThreshold;
            return true;
        case 4:
            value = l->ulClipRelease;
            return true;
        case 5:
            value = l->ulAutomatic;
            return true;
        case 7:
            value = l->ucLock;
            return true;
        default:
            return false;
        }
    }
    case 5:
    {
        const SK37EmuCompressor* c = pcGetCompressor(lChannel);
        if (!c)
            return false;
        switch (lMethod)
        {
        case 0:
            value = static_cast<int64_t>(c->lThreshold) + m_lDynamicsReference;
            return true;
        case 1:
            value = c->ulRatio;
            return true;
        case 2:
            value = c->ulAttack;
            return true;
        case 3:
            value = c->ulRelease;
            return true;
        case 4:
            value = c->lKnee;
            return true;
        default:
            return false;
        }
    }
    case 6:
    {
        const SK37EmuDynEQ* q = pcGetDynEQ(lChannel, lExData1);
        if (!q)
            return false;
        switch (lMethod)
        {
        case 1:
            value = q->lGain;
            return true;
        case 2:
            value = q->ulFrequency;
            return true;
        case 3:
            value = q->ulQ;
            return true;
        case 4:
            value = static_cast<uint32_t>(q->lType);
            return true;
        case 5:
            value = static_cast<int64_t>(q->lThreshold) + m_lDynamicsReference;
            return true;
        case 6:
            value = q->ulRatio;
            return true;
        case 7:
            value = q->ulAttack;
            return true;
        case 8:
            value = q->ulRelease;
            return true;
        case 9:
            value = q->lKnee;
            return true;
        case 10:
            value = q->ulModeWord & 0x0FFFFFFFu;
            return true;
        case 11:
            value = q->ucEnable;
            return true;
        case 12:
            value = q->ulModeWord & 0xF0000000u;
            return true;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

const SK37EmuGain* CK37EmulatedImage::pcGetGain(int32_t lChannel) const
{
    return (lChannel >= 0 && lChannel < CHANNELS) ? &m_acGain[lChannel] : nullptr;
}

const SK37EmuGain* CK37EmulatedImage::pcGetMatrix(int32_t lInput, int32_t lOutputChannel) const
{
    if (lInput < 0 || lInput >= INPUTS || !bIsOutput(lOutputChannel))
        return nullptr;
    return &m_acMatrix[lInput][lOutputChannel - INPUTS];
}

const SK37EmuDelay* CK37EmulatedImage::pcGetDelay(int32_t lChannel) const
{
    return (lChannel >= 0 && lChannel < CHANNELS) ? &m_acDelay[lChannel] : nullptr;
}

const SK37EmuFilter* CK37EmulatedImage::pcGetFilter(int32_t lChannel, int32_t lBand) const
{
    if (bIsInput(lChannel))
    {
        if (lBand >= 0 && lBand < INPUT_BANDS)
            return &m_acInputPEQ[lChannel][lBand];
        return lBand == INPUT_BANDS ? &m_acInputHighPass[lChannel] : nullptr;
    }
    if (bIsOutput(lChannel))
    {
        const int32_t o = lChannel - INPUTS;
        if (lBand >= 0 && lBand < OUTPUT_BANDS)
            return &m_acOutputPEQ[o][lBand];
        if (lBand == OUTPUT_BANDS)
            return &m_acOutputHighPass[o];
        return lBand == OUTPUT_BANDS + 1 ? &m_acOutputLowPass[o] : nullptr;
    }
    return nullptr;
}

const SK37EmuDynEQ* CK37EmulatedImage::pcGetDynEQ(int32_t lChannel, int32_t lBand) const
{
    if (lBand < 0 || lBand > 1)
        return nullptr;
    if (bIsInput(lChannel))
        return &m_acInputDynEQ[lChannel][lBand];
    if (bIsOutput(lChannel))
        return &m_acOutputDynEQ[lChannel - INPUTS][lBand];
    return nullptr;
}

const SK37EmuCompressor* CK37EmulatedImage::pcGetCompressor(int32_t lChannel) const
{
    return bIsInput(lChannel) ? &m_acCompressor[lChannel] : nullptr;
}

const SK37EmuLimiter* CK37EmulatedImage::pcGetLimiter(int32_t lChannel) const
{
    return bIsOutput(lChannel) ? &m_acLimiter[lChannel - INPUTS] : nullptr;
}

SK37EmuGain* CK37EmulatedImage::pcGetGain(int32_t lChannel)
{
    return const_cast<SK37EmuGain*>(std::as_const(*this).pcGetGain(lChannel));
}

SK37EmuGain* CK37EmulatedImage::pcGetMatrix(int32_t lInput, int32_t lOutputChannel)
{
    return const_cast<SK37EmuGain*>(std::as_const(*this).pcGetMatrix(lInput, lOutputChannel));
}

SK37EmuDelay* CK37EmulatedImage::pcGetDelay(int32_t lChannel)
{
    return const_cast<SK37EmuDelay*>(std::as_const(*this).pcGetDelay(lChannel));
}

SK37EmuFilter* CK37EmulatedImage::pcGetFilter(int32_t lChannel, int32_t lBand)
{
    return const_cast<SK37EmuFilter*>(std::as_const(*this).pcGetFilter(lChannel, lBand));
}

SK37EmuDynEQ* CK37EmulatedImage::pcGetDynEQ(int32_t lChannel, int32_t lBand)
{
    return const_cast<SK37EmuDynEQ*>(std::as_const(*this).pcGetDynEQ(lChannel, lBand));
}

SK37EmuCompressor* CK37EmulatedImage::pcGetCompressor(int32_t lChannel)
{
    return const_cast<SK37EmuCompressor*>(std::as_const(*this).pcGetCompressor(lChannel));
}

SK37EmuLimiter* CK37EmulatedImage::pcGetLimiter(int32_t lChannel)
{
    return const_cast<SK37EmuLimiter*>(std::as_const(*this).pcGetLimiter(lChannel));
}

int32_t CK37EmulatedImage::lGetGain(int32_t lChannel) const
{
    const SK37EmuGain* g = pcGetGain(lChannel);
    return g ? g->lGain : 0;
}

bool CK37EmulatedImage::bIsMuted(int32_t lChannel) const
{
    const SK37EmuGain* g = pcGetGain(lChannel);
    return g && (g->ucFlags & 1) != 0;
}

bool CK37EmulatedImage::bIsPolarityInverted(int32_t lChannel) const
{
    const SK37EmuGain* g = pcGetGain(lChannel);
    return g && (g->ucFlags & 2) != 0;
}

uint32_t CK37EmulatedImage::ulGetDelay(int32_t lChannel) const
{
    const SK37EmuDelay* d = pcGetDelay(lChannel);
    return d ? d->ulDelay : 0;
}

int32_t CK37EmulatedImage::lGetLimiterThreshold(int32_t lChannel) const
{
    const SK37EmuLimiter* l = pcGetLimiter(lChannel);
    return l ? l->lThreshold + m_lLimiterReference : 0;
}

int32_t CK37EmulatedImage::lGetCompressorThreshold(int32_t lChannel) const
{
    const SK37EmuCompressor* c = pcGetCompressor(lChannel);
    return c ? c->lThreshold + m_lDynamicsReference : 0;
}

void CK37EmulatedImage::vCopyInputsFrom(const CK37EmulatedImage& src)
{
    for (int32_t i = 0; i < INPUTS; ++i)
    {
        m_acGain[i] = src.m_acGain[i];
        m_acDelay[i] = src.m_acDelay[i];
        m_acCompressor[i] = src.m_acCompressor[i];
        m_acInputPEQ[i] = src.m_acInputPEQ[i];
        m_acInputHighPass[i] = src.m_acInputHighPass[i];
        m_acInputDynEQ[i] = src.m_acInputDynEQ[i];
    }
}

void CK37EmulatedImage::vCopyMatrixFrom(const CK37EmulatedImage& src)
{
    m_acMatrix = src.m_acMatrix;
}

void CK37EmulatedImage::vCopyOutputsFrom(const CK37EmulatedImage& src)
{
    for (int32_t o = 0; o < OUTPUTS; ++o)
    {
        m_acGain[INPUTS + o] = src.m_acGain[INPUTS + o];
        m_acDelay[INPUTS + o] = src.m_acDelay[INPUTS + o];
        m_acLimiter[o] = src.m_acLimiter[o];
        m_acOutputPEQ[o] = src.m_acOutputPEQ[o];
        m_acOutputHighPass[o] = src.m_acOutputHighPass[o];
        m_acOutputLowPass[o] = src.m_acOutputLowPass[o];
        m_acOutputDynEQ[o] = src.m_acOutputDynEQ[o];
    }
}

void CK37EmulatedImage::vMuteOutputs()
{
    for (int32_t o = 0; o < OUTPUTS; ++o)
        m_acGain[INPUTS + o].ucFlags |= 1;
}
