/*
 * Holds one set of K37 settings and converts it to and from the unit's wire forms: section blocks,
 * channel read-backs, single-object reports and single values by object and method. Packing and
 * unpacking walk the same objects in the same order, so a change to one needs the same change to
 * the other. Limiter, compressor and dynamic EQ thresholds are stored relative to two model
 * references, which vSetDefaults sets and the value getters add back. The const accessors check
 * channel, band and input and answer null, and the getters build on that.
 */
#include "families/k37/K37EmulatedImage.h"

#include "EmuByteReader.h"
#include "EmuChannelObjects.h"
#include "EmuParameterFrame.h"
#include "EmulatorFrame.h"
#include "families/k37/K37ModelInfo.h"

#include <utility>

namespace
{
using Bytes = std::vector<uint8_t>;

// Section data sizes.
constexpr size_t INPUT_BLOCK = 244;  // gain, 6 bands, compressor, delay, high-pass, 2 dynamic-EQ bands
constexpr size_t OUTPUT_BLOCK = 296; // 4 matrix gains, 8 bands, high-pass, low-pass, 2 dynamic-EQ bands
constexpr size_t OUTPUT_TAIL = 56;   // gain, limiter, delay

void vU8(Bytes& v, uint8_t b)
{
    v.push_back(b);
}

// Inputs are channels 0-3 and outputs 4-11. A negative or too large channel fails both tests, so
// callers that branch on them need no further range check.
bool bIsInput(int32_t ch)
{
    return ch >= 0 && ch < CK37EmulatedImage::INPUTS;
}

bool bIsOutput(int32_t ch)
{
    return ch >= CK37EmulatedImage::INPUTS && ch < CK37EmulatedImage::CHANNELS;
}

// --- Read-back records ----------------------------------------------------------------------------

void vGainRecord(Bytes& v, const SK37EmuGain& g) // 14
{
    // The read-back records put flags and locks in single bytes without padding: three words and
    // two bytes make the 14 here.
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

// A high-pass or low-pass record leaves out gain and Q, which makes it 8 bytes shorter than a band
// record.
void vPassRecord(Bytes& v, const SK37EmuFilter& f) // 10
{
    vAppendInt32(v, f.lType);
    vAppendUInt32(v, f.ulFrequency);
    vU8(v, f.ucBypass);
    vU8(v, f.ucLock);
}

// The three flag bytes are not together: two follow the Q and the third ends the record, so 16 + 2
// + 24 + 1 gives 43 bytes.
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

} // namespace

// Starts again from a fresh image, so nothing of the earlier settings remains. In the matrix, flag
// value 1 is the bit bIsMuted tests: input 0 to output 0 gives an even sum and stays open, input 0
// to output 1 gives an odd sum and is muted.
void CK37EmulatedImage::vSetDefaults(int32_t lModel)
{
    *this = CK37EmulatedImage{};
    // The references are set after the reset, which would wipe them.
    m_lDynamicsReference = CK37ModelInfo::lGetDynamicsReference(lModel);
    m_lLimiterReference = CK37ModelInfo::lGetLimiterReference(lModel);
    for (int32_t i = 0; i < INPUTS; ++i)
    {
        // Input and output bands share one frequency table, so the inputs use just its first
        // entries.
        for (int32_t b = 0; b < INPUT_BANDS; ++b)
            m_acInputPEQ[i][b] = CEmuObjectForms::cBandAt(CEmuObjectForms::BAND_FREQUENCIES[b]);
        m_acInputHighPass[i] = CEmuObjectForms::cDefaultHighPass();
    }
    for (int32_t o = 0; o < OUTPUTS; ++o)
    {
        for (int32_t b = 0; b < OUTPUT_BANDS; ++b)
            m_acOutputPEQ[o][b] = CEmuObjectForms::cBandAt(CEmuObjectForms::BAND_FREQUENCIES[b]);
        m_acOutputHighPass[o] = CEmuObjectForms::cDefaultHighPass();
        m_acOutputLowPass[o] = CEmuObjectForms::cDefaultLowPass();
        // Inputs A and C feed the odd outputs, B and D the even ones.
        for (int32_t k = 0; k < INPUTS; ++k)
            m_acMatrix[k][o].ucFlags = ((k + o) % 2 == 1) ? 1 : 0;
    }
}

// The sizes come to 976 bytes for section 0, 1184 each for 1 and 2, and 448 for 3. The 0 for
// another section is what bUnpackSection takes as unknown.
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

// The order of the calls is the block's layout, as there are no tags or lengths between objects.
// An unknown section gives an empty vector.
std::vector<uint8_t> CK37EmulatedImage::vecPackSection(int32_t lSection) const
{
    Bytes v;
    v.reserve(ulGetSectionSize(lSection));
    switch (lSection)
    {
    case 0:
        for (int32_t i = 0; i < INPUTS; ++i)
        {
            CEmuObjectForms::vPackGain(v, m_acGain[i]);
            for (const SK37EmuFilter& f : m_acInputPEQ[i])
                CEmuObjectForms::vPackBand(v, f);
            CEmuObjectForms::vPackCompressor(v, m_acCompressor[i]);
            CEmuObjectForms::vPackDelay(v, m_acDelay[i]);
            CEmuObjectForms::vPackCrossover(v, m_acInputHighPass[i]);
            for (const SK37EmuDynEQ& q : m_acInputDynEQ[i])
                CEmuObjectForms::vPackDynEQ(v, q);
        }
        break;
    case 1:
    case 2:
        // Section 1 covers output indexes 0-3 and section 2 covers 4-7.
        for (int32_t o = (lSection - 1) * 4; o < lSection * 4; ++o)
        {
            // The matrix is stored by input first, but each output's block begins with the gains
            // of all its inputs, so the loop runs over the input index.
            for (int32_t k = 0; k < INPUTS; ++k)
                CEmuObjectForms::vPackGain(v, m_acMatrix[k][o]);
            for (const SK37EmuFilter& f : m_acOutputPEQ[o])
                CEmuObjectForms::vPackBand(v, f);
            CEmuObjectForms::vPackCrossover(v, m_acOutputHighPass[o]);
            CEmuObjectForms::vPackCrossover(v, m_acOutputLowPass[o]);
            for (const SK37EmuDynEQ& q : m_acOutputDynEQ[o])
                CEmuObjectForms::vPackDynEQ(v, q);
        }
        break;
    case 3:
        for (int32_t o = 0; o < OUTPUTS; ++o)
        {
            // Gain and delay are indexed by channel and need the offset past the inputs; the
            // limiter is indexed by output.
            CEmuObjectForms::vPackGain(v, m_acGain[INPUTS + o]);
            CEmuObjectForms::vPackLimiter(v, m_acLimiter[o]);
            CEmuObjectForms::vPackDelay(v, m_acDelay[INPUTS + o]);
        }
        break;
    default:
        break;
    }
    return v;
}

// Takes a block all or nothing: a wrong section, length or null pointer, or a read that fails,
// returns false with the image as it was.
bool CK37EmulatedImage::bUnpackSection(int32_t lSection, const uint8_t* p, size_t ulSize)
{
    const size_t need = ulGetSectionSize(lSection);
    // The test for 0 is needed apart from the length comparison, since an empty block for an
    // unknown section would otherwise match.
    if (need == 0 || ulSize != need || p == nullptr)
        return false;
    CEmuByteReader r(p, ulSize);
    // Starting from the present image, not an empty one, keeps the other sections and the model
    // references when the copy is assigned back.
    CK37EmulatedImage t = *this; // changed only when the whole block was read
    switch (lSection)
    {
    case 0:
        for (int32_t i = 0; i < INPUTS; ++i)
        {
            CEmuObjectForms::vUnpackGain(r, t.m_acGain[i]);
            for (SK37EmuFilter& f : t.m_acInputPEQ[i])
                CEmuObjectForms::vUnpackBand(r, f);
            CEmuObjectForms::vUnpackCompressor(r, t.m_acCompressor[i]);
            CEmuObjectForms::vUnpackDelay(r, t.m_acDelay[i]);
            CEmuObjectForms::vUnpackCrossover(r, t.m_acInputHighPass[i]);
            for (SK37EmuDynEQ& q : t.m_acInputDynEQ[i])
                CEmuObjectForms::vUnpackDynEQ(r, q);
        }
        break;
    case 1:
    case 2:
        // The same output range and object order as in vecPackSection; a swap here would still use
        // up the right number of bytes and so pass the final check with values in the wrong
        // fields.
        for (int32_t o = (lSection - 1) * 4; o < lSection * 4; ++o)
        {
            for (int32_t k = 0; k < INPUTS; ++k)
                CEmuObjectForms::vUnpackGain(r, t.m_acMatrix[k][o]);
            for (SK37EmuFilter& f : t.m_acOutputPEQ[o])
                CEmuObjectForms::vUnpackBand(r, f);
            CEmuObjectForms::vUnpackCrossover(r, t.m_acOutputHighPass[o]);
            CEmuObjectForms::vUnpackCrossover(r, t.m_acOutputLowPass[o]);
            for (SK37EmuDynEQ& q : t.m_acOutputDynEQ[o])
                CEmuObjectForms::vUnpackDynEQ(r, q);
        }
        break;
    case 3:
        for (int32_t o = 0; o < OUTPUTS; ++o)
        {
            CEmuObjectForms::vUnpackGain(r, t.m_acGain[INPUTS + o]);
            CEmuObjectForms::vUnpackLimiter(r, t.m_acLimiter[o]);
            CEmuObjectForms::vUnpackDelay(r, t.m_acDelay[INPUTS + o]);
        }
        break;
    default:
        return false;
    }
    // Catches a disagreement between the section sizes and the object forms: the reader must
    // neither run short nor have bytes left.
    if (!r.bOk() || r.ulGetRemaining() != 0)
        return false;
    *this = t;
    return true;
}

// Joins the packed records of one channel: 248 bytes for an input, 354 for an output, and an empty
// vector for any other channel. Thresholds go out as stored, relative to the reference, unlike in
// bGetValue.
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
        // The compressor has no record function of its own; its five words and one byte take 21
        // bytes.
        const SK37EmuCompressor& c = m_acCompressor[i];
        vAppendInt32(v, c.lThreshold);
        vAppendUInt32(v, c.ulAttack);
        vAppendUInt32(v, c.ulRelease);
        vAppendInt32(v, c.lKnee);
        vAppendUInt32(v, c.ulRatio);
        // Only the low byte of the mode fits the record: 0x0102 goes out as 0x02.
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
        // An output starts with its matrix gains, and its own gain comes only after the filters
        // and dynamic EQ, whereas an input starts with its own gain.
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

// Builds the report of a single object: gain (0), delay (2), filter (3) or limiter (4). Other
// objects, or a channel or band that does not exist, return false, and out is replaced only on
// success.
bool CK37EmulatedImage::bBuildReport(int32_t lChannel, int32_t lObject, int32_t lBand,
                                     std::vector<uint8_t>& out) const
{
    Bytes v;
    switch (lObject)
    {
    case 0:
        // The lookup serves as the range check for the array index that follows.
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
        // The band number goes ahead of the filter, so a parametric band takes 22 bytes and a
        // high-pass or low-pass 14.
        vAppendInt32(v, lBand);
        // The limit depends on the side: band 6 is the high-pass of an input but still parametric
        // on an output.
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
        // A limiter was found, so the channel is an output and the subtraction cannot go negative.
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
    return CEmuParameterFrame::bApply(*this, f, strWhy);
}

// Reads one setting by the object and method numbers. lExData1 selects the band of a filter or
// dynamic EQ, lExData2 the matrix input. The 64-bit result holds signed gains and full unsigned
// words alike; on false, value is left untouched.
bool CK37EmulatedImage::bGetValue(int32_t lChannel, int32_t lObject, int32_t lMethod, int32_t lExData1,
                                  int32_t lExData2, int64_t& value) const
{
    // Channel gains and matrix gains share this; a null from either lookup becomes false.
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
            // Methods 1-3 read flag bits 0-2, mute being bit 0 and polarity bit 1: flags of 5 give
            // 1, 0 and 1.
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
        // The method range must be checked first, because the choice below takes whatever is not 0
        // or 1 as the lock.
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
            // The cast makes the type unsigned before it is widened: a stored -1 reads as
            // 4294967295.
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
            // Widened before the addition, so the sum cannot overflow 32 bits. The limiter has its
            // own reference; compressor and dynamic EQ share the other.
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
        // Method 6 has no value on a limiter and falls to the default; the lock is 7 here but 6 on
        // gains and filters.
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
            // One stored word serves two methods: the low 28 bits here, the top four under method
            // 12. For 0x20000003 this gives 3.
            value = q->ulModeWord & 0x0FFFFFFFu;
            return true;
        case 11:
            value = q->ucEnable;
            return true;
        case 12:
            // The top bits stay in place and are not shifted down: 0x20000003 gives 0x20000000,
            // not 2.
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
    // The output is given by channel number, so channel 4 becomes matrix column 0 and an input
    // channel gives null.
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
    return CEmuChannelObjects::pcFilter(*this, INPUTS, CHANNELS, lChannel, lBand);
}

const SK37EmuDynEQ* CK37EmulatedImage::pcGetDynEQ(int32_t lChannel, int32_t lBand) const
{
    return CEmuChannelObjects::pcDynEQ(*this, INPUTS, CHANNELS, lChannel, lBand);
}

const SK37EmuCompressor* CK37EmulatedImage::pcGetCompressor(int32_t lChannel) const
{
    // Compressors exist on inputs only and limiters on outputs only; the other side gets null.
    return bIsInput(lChannel) ? &m_acCompressor[lChannel] : nullptr;
}

const SK37EmuLimiter* CK37EmulatedImage::pcGetLimiter(int32_t lChannel) const
{
    return bIsOutput(lChannel) ? &m_acLimiter[lChannel - INPUTS] : nullptr;
}

SK37EmuGain* CK37EmulatedImage::pcGetGain(int32_t lChannel)
{
    // as_const selects the const overload, which holds the checks; without it this method would
    // call itself without end. Casting the const away is allowed because this image is not const.
    // The writable accessors below work the same way.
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
    // An unknown channel also gives 0, so a caller cannot tell it from a real gain of 0.
    return g ? g->lGain : 0;
}

bool CK37EmulatedImage::bIsMuted(int32_t lChannel) const
{
    const SK37EmuGain* g = pcGetGain(lChannel);
    // A channel that does not exist counts as not muted.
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
    // Gives the absolute threshold: a stored -20 with a reference of 500 returns 480. An input has
    // no limiter and gives 0.
    return l ? l->lThreshold + m_lLimiterReference : 0;
}

int32_t CK37EmulatedImage::lGetCompressorThreshold(int32_t lChannel) const
{
    const SK37EmuCompressor* c = pcGetCompressor(lChannel);
    // The same for inputs, with the dynamics reference; an output gives 0.
    return c ? c->lThreshold + m_lDynamicsReference : 0;
}

void CK37EmulatedImage::vCopyInputsFrom(const CK37EmulatedImage& src)
{
    CEmuChannelObjects::vCopyInputs(*this, src, INPUTS);
}

void CK37EmulatedImage::vCopyMatrixFrom(const CK37EmulatedImage& src)
{
    // The whole array is assigned, so levels, flags and locks of every crosspoint change together.
    m_acMatrix = src.m_acMatrix;
}

void CK37EmulatedImage::vCopyOutputsFrom(const CK37EmulatedImage& src)
{
    CEmuChannelObjects::vCopyOutputs(*this, src, INPUTS, OUTPUTS);
    // A K37 recall takes the outputs' dynamic EQ along, so it is copied here beside the shared
    // output copy.
    m_acOutputDynEQ = src.m_acOutputDynEQ;
}

// bRecallPreset calls this as its last change to the image, when recall option 0 is on.
void CK37EmulatedImage::vMuteOutputs()
{
    CEmuChannelObjects::vMuteOutputs(*this, INPUTS, OUTPUTS);
}
