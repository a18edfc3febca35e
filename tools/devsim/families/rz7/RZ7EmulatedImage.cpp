/*
 * Holds one complete set of unit settings and converts it to and from the byte layouts exchanged
 * with the program. Typed objects carry the gains, filters, dynamics, delays and matrices, while
 * m_vecRecord carries names, links and flags as raw bytes. Settings come in whole through
 * bUnpackBlock or singly through eApplyParameterFrame, and go out through vecPackBlock or, in a
 * different layout, vecBuildReport. vSetDefaults must run before the record is used, because it
 * gives the record its size. The pcGet methods hand out pointers into the image itself, or null
 * for an address it does not have.
 */
#include "families/rz7/RZ7EmulatedImage.h"

#include "EmuByteReader.h"
#include "EmuChannelObjects.h"
#include "EmuParameterFrame.h"
#include "EmulatorFrame.h"

#include <algorithm>
#include <cstring>

namespace
{
using Bytes = std::vector<uint8_t>;
using Forms = CEmuObjectForms;

// Band frequencies (Hz x100) of a reset unit.
constexpr std::array<uint32_t, 8> kRZ7InputBandFrequency = {3175,  6250,   12500,  25000,
                                                            50000, 100000, 200000, 400000};
constexpr std::array<uint32_t, 16> kRZ7OutputBandFrequency = {3175,   4375,   6250,   8750,  12500,  17500,
                                                              25000,  35000,  50000,  70000, 100000, 140000,
                                                              200000, 280000, 400000, 560000};

// The terms stand in packing order: gain, bands, high-pass, compressor and dynamic EQ for an
// input; bands, two crossovers, two gains and limiter for an output. They must agree with what
// vecPackBlock writes, because bUnpackBlock rejects a block with bytes missing or left over.
constexpr size_t RZ7_INPUT_FORM = 16 + 8 * 16 + 8 + 24 + 2 * 44;  // 264
constexpr size_t RZ7_OUTPUT_FORM = 16 * 16 + 2 * 8 + 2 * 16 + 28; // 332
constexpr size_t RZ7_MATRIX_FORM = 8 * 8 * 16;                    // 1024

// A band of a channel report: type, frequency, gain, Q, bypass, lock (outputs only), two spare.
void vRZ7ReportBand(Bytes& v, const SEmuFilter& f, bool bLock)
{
    // A band takes 20 bytes here against 16 in a settings block, so the two forms cannot be
    // exchanged.
    vAppendInt32(v, f.lType);
    vAppendUInt32(v, f.ulFrequency);
    vAppendInt32(v, f.lGain);
    vAppendUInt32(v, f.ulQ);
    v.push_back(f.ucBypass);
    v.push_back(bLock ? f.ucLock : 0);
    v.insert(v.end(), 2, 0);
}

// A crossover of a channel report: type, frequency, bypass, lock (outputs only), two spare.
void vRZ7ReportCrossover(Bytes& v, const SEmuFilter& f, bool bLock)
{
    vAppendInt32(v, f.lType);
    vAppendUInt32(v, f.ulFrequency);
    v.push_back(f.ucBypass);
    v.push_back(bLock ? f.ucLock : 0);
    v.insert(v.end(), 2, 0);
}

// A dynamic-EQ band of an input report: type, frequency, gain, Q, enable and three spare, threshold,
// attack, release, knee, ratio, mode word.
void vRZ7ReportDynEQ(Bytes& v, const SEmuDynEQ& q)
{
    vAppendInt32(v, q.lType);
    vAppendUInt32(v, q.ulFrequency);
    vAppendInt32(v, q.lGain);
    vAppendUInt32(v, q.ulQ);
    v.push_back(q.ucEnable);
    v.insert(v.end(), 3, 0);
    vAppendInt32(v, q.lThreshold);
    vAppendUInt32(v, q.ulAttack);
    vAppendUInt32(v, q.ulRelease);
    vAppendInt32(v, q.lKnee);
    vAppendUInt32(v, q.ulRatio);
    vAppendUInt32(v, q.ulModeWord);
}
} // namespace

void CRZ7EmulatedImage::vSetDefaults(const std::string& strName, bool bLettered)
{
    *this = CRZ7EmulatedImage{};
    // The assignment above has already dropped earlier settings, so only values that differ from a
    // fresh object need setting from here on.
    for (int32_t i = 0; i < INPUTS; ++i)
    {
        for (int32_t b = 0; b < INPUT_BANDS; ++b)
            m_acInputPEQ[i][b] = Forms::cBandAt(kRZ7InputBandFrequency[size_t(b)]);
        m_acInputHighPass[i] = Forms::cDefaultHighPass();
    }
    for (int32_t o = 0; o < OUTPUTS; ++o)
    {
        for (int32_t b = 0; b < OUTPUT_BANDS; ++b)
            m_acOutputPEQ[o][b] = Forms::cBandAt(kRZ7OutputBandFrequency[size_t(b)]);
        m_acOutputHighPass[o] = Forms::cDefaultHighPass();
        m_acOutputLowPass[o] = Forms::cDefaultLowPass();
        // Input i reaches output i at 0 dB on both matrices; every other crossing is muted.
        for (int32_t i = 0; i < INPUTS; ++i)
        {
            m_acLocalMatrix[i][o].ucFlags = i == o ? 0 : 1;
            m_acNetworkMatrix[i][o].ucFlags = i == o ? 0 : 1;
        }
    }
    // The record needs its full size before anything is written to it: vSetName fills from its
    // start without a check, and vSetRecordWord drops a write past the end.
    m_vecRecord.assign(RECORD_SIZE, 0);
    vSetName(strName);
    for (int32_t c = 0; c < CHANNELS; ++c)
    {
        // Numbering restarts on each side: channel 10 has k = 2 and is called "Output 3", or
        // "Output C" when lettered.
        const int32_t k = c % 8;
        const std::string n = std::string(c < INPUTS ? "Input " : "Output ") +
                              (bLettered ? std::string(1, char('A' + k)) : std::to_string(k + 1));
        // At most 11 of the 12 bytes are filled, which leaves a closing zero from the assign
        // above.
        std::memcpy(&m_vecRecord[REC_CHANNEL_NAMES + 12 * size_t(c)], n.data(),
                    std::min<size_t>(n.size(), 11));
        // In each of the three link tables a channel starts with only its own bit, so nothing is
        // linked: channel 10 gets 0x04.
        for (size_t a = 0; a < 3; ++a)
            m_vecRecord[REC_LINKS + 16 * a + size_t(c)] = uint8_t(1u << k);
    }
    vSetRecordWord(REC_SAMPLE_RATE, 96000);
}

// Gives 1056 bytes for an input block, 192 for the delays, 1024 for a matrix and 1328 for an
// output block. A size of 0 means that there is no such block, which bUnpackBlock relies on.
size_t CRZ7EmulatedImage::ulGetBlockSize(int32_t lBlock)
{
    switch (lBlock)
    {
    case 0:
    case 1:
        return 4 * RZ7_INPUT_FORM;
    case 2:
        return CHANNELS * 12;
    case 3:
    case 4:
        return RZ7_MATRIX_FORM;
    case 5:
    case 6:
        return 4 * RZ7_OUTPUT_FORM;
    default:
        return 0;
    }
}

// The order of the calls is the wire layout, and bUnpackBlock must read in exactly the same order.
// A change to one needs the same change in the other and in the form sizes.
std::vector<uint8_t> CRZ7EmulatedImage::vecPackBlock(int32_t lBlock) const
{
    Bytes v;
    v.reserve(ulGetBlockSize(lBlock));
    switch (lBlock)
    {
    case 0:
    case 1:
        // Each block holds four inputs: block 0 has inputs 0-3 and block 1 inputs 4-7.
        for (int32_t i = 4 * lBlock; i < 4 * lBlock + 4; ++i)
        {
            Forms::vPackGain(v, m_acGain[i]);
            for (const SEmuFilter& f : m_acInputPEQ[i])
                Forms::vPackBand(v, f);
            Forms::vPackCrossover(v, m_acInputHighPass[i]);
            Forms::vPackCompressor(v, m_acCompressor[i]);
            for (const SEmuDynEQ& q : m_acInputDynEQ[i])
                Forms::vPackDynEQ(v, q);
        }
        break;
    case 2:
        for (const SEmuDelay& d : m_acDelay)
            Forms::vPackDelay(v, d);
        break;
    case 3:
    case 4:
        // The output is the outer loop although the arrays are indexed by input first. The
        // crossing of input 2 and output 1 is therefore entry 8 * 1 + 2 = 10, at byte 160.
        for (int32_t o = 0; o < OUTPUTS; ++o)
            for (int32_t i = 0; i < INPUTS; ++i)
                Forms::vPackGain(v, (lBlock == 3 ? m_acLocalMatrix : m_acNetworkMatrix)[i][o]);
        break;
    case 5:
    case 6:
        // Block 5 holds outputs 0-3 and block 6 outputs 4-7.
        for (int32_t o = 4 * (lBlock - 5); o < 4 * (lBlock - 5) + 4; ++o)
        {
            for (const SEmuFilter& f : m_acOutputPEQ[o])
                Forms::vPackBand(v, f);
            Forms::vPackCrossover(v, m_acOutputHighPass[o]);
            Forms::vPackCrossover(v, m_acOutputLowPass[o]);
            Forms::vPackGain(v, m_acOutputEQGain[o]);
            // An output's level sits behind the inputs in the shared gain array, while its EQ gain
            // has an array of its own counted from 0.
            Forms::vPackGain(v, m_acGain[INPUTS + o]);
            Forms::vPackLimiter(v, m_acLimiter[o]);
        }
        break;
    // An unknown block number gives an empty vector.
    default:
        break;
    }
    return v;
}

bool CRZ7EmulatedImage::bUnpackBlock(int32_t lBlock, const uint8_t* p, size_t ulSize)
{
    const size_t n = ulGetBlockSize(lBlock);
    // Null data, an unknown block or a length that differs by even one byte is turned down before
    // anything is read.
    if (n == 0 || ulSize != n || p == nullptr)
        return false;
    CRZ7EmulatedImage c = *this; // read whole into a copy: a block is taken whole or not at all
    CEmuByteReader r(p, ulSize);
    switch (lBlock)
    {
    case 0:
    case 1:
        for (int32_t i = 4 * lBlock; i < 4 * lBlock + 4; ++i)
        {
            Forms::vUnpackGain(r, c.m_acGain[i]);
            for (SEmuFilter& f : c.m_acInputPEQ[i])
                Forms::vUnpackBand(r, f);
            Forms::vUnpackCrossover(r, c.m_acInputHighPass[i]);
            Forms::vUnpackCompressor(r, c.m_acCompressor[i]);
            for (SEmuDynEQ& q : c.m_acInputDynEQ[i])
                Forms::vUnpackDynEQ(r, q);
        }
        break;
    case 2:
        for (SEmuDelay& d : c.m_acDelay)
            Forms::vUnpackDelay(r, d);
        break;
    case 3:
    case 4:
        for (int32_t o = 0; o < OUTPUTS; ++o)
            for (int32_t i = 0; i < INPUTS; ++i)
                Forms::vUnpackGain(r, (lBlock == 3 ? c.m_acLocalMatrix : c.m_acNetworkMatrix)[i][o]);
        break;
    // Only blocks 5 and 6 get here, since a number without a size has already returned.
    default:
        for (int32_t o = 4 * (lBlock - 5); o < 4 * (lBlock - 5) + 4; ++o)
        {
            for (SEmuFilter& f : c.m_acOutputPEQ[o])
                Forms::vUnpackBand(r, f);
            Forms::vUnpackCrossover(r, c.m_acOutputHighPass[o]);
            Forms::vUnpackCrossover(r, c.m_acOutputLowPass[o]);
            Forms::vUnpackGain(r, c.m_acOutputEQGain[o]);
            Forms::vUnpackGain(r, c.m_acGain[INPUTS + o]);
            Forms::vUnpackLimiter(r, c.m_acLimiter[o]);
        }
        break;
    }
    // The copy replaces the image only if no read ran short and no byte is left, so a failure
    // leaves the settings untouched.
    if (!r.bOk() || r.ulGetRemaining() != 0)
        return false;
    *this = std::move(c);
    return true;
}

// Builds the read-back of one channel: 304 bytes for an input and 520 for an output, each with its
// own order of parts. The order differs from the settings blocks as well, so the packing code can
// be shared only for an output's gain and limiter.
std::vector<uint8_t> CRZ7EmulatedImage::vecBuildReport(int32_t lChannel) const
{
    Bytes v;
    if (lChannel >= 0 && lChannel < INPUTS)
    {
        const int32_t i = lChannel;
        const SEmuGain& g = m_acGain[i];
        vAppendInt32(v, g.lGain);
        vAppendInt32(v, g.lExtra1);
        vAppendInt32(v, g.lExtra2);
        v.push_back(g.ucFlags);
        v.insert(v.end(), 3, 0);
        const SEmuCompressor& c = m_acCompressor[i];
        vAppendInt32(v, c.lThreshold);
        vAppendUInt32(v, c.ulAttack);
        vAppendUInt32(v, c.ulRelease);
        vAppendInt32(v, c.lKnee);
        vAppendUInt32(v, c.ulRatio);
        // Four zero bytes bring the compressor to 24 bytes.
        v.insert(v.end(), 4, 0);
        for (const SEmuDynEQ& q : m_acInputDynEQ[i])
            vRZ7ReportDynEQ(v, q);
        // Inputs send 0 in the lock byte whatever the filter holds.
        for (const SEmuFilter& f : m_acInputPEQ[i])
            vRZ7ReportBand(v, f, false);
        vRZ7ReportCrossover(v, m_acInputHighPass[i], false);
        vAppendUInt32(v, m_acDelay[i].ulDelay);
        return v;
    }
    // A channel outside both sides gives an empty report.
    if (lChannel < INPUTS || lChannel >= CHANNELS)
        return v;
    const int32_t o = lChannel - INPUTS;
    for (const SEmuFilter& f : m_acOutputPEQ[o])
        vRZ7ReportBand(v, f, true);
    vRZ7ReportCrossover(v, m_acOutputHighPass[o], true);
    vRZ7ReportCrossover(v, m_acOutputLowPass[o], true);
    Forms::vPackGain(v, m_acGain[lChannel]);
    Forms::vPackLimiter(v, m_acLimiter[o]);
    // Only the local matrix is reported, as this output's column over all inputs; the network
    // matrix and the EQ gain do not appear.
    for (int32_t i = 0; i < INPUTS; ++i)
    {
        const SEmuGain& m = m_acLocalMatrix[i][o];
        vAppendInt32(v, m.lGain);
        vAppendInt32(v, m.lExtra1);
        vAppendInt32(v, m.lExtra2);
        // Only bit 0, the mute, goes out for a crossing, whereas an input's own gain above sends
        // its whole flag byte.
        v.push_back(m.ucFlags & 1);
        v.insert(v.end(), 3, 0);
    }
    vAppendUInt32(v, m_acDelay[lChannel].ulDelay);
    return v;
}

// Writes one parameter frame into the image. strWhy is filled in by the refusals made here, while
// eNotOurs leaves it alone and means that the frame is valid for a channel but sets nothing in
// this image.
CRZ7EmulatedImage::EApply CRZ7EmulatedImage::eApplyParameterFrame(const CEmulatorFrame& f,
                                                                  std::string& strWhy)
{
    const int32_t ch = f.m_lChannel;
    const std::vector<uint8_t>& p = f.m_vecPayload;
    if (ch < 0 || ch >= CHANNELS)
    {
        strWhy = "no channel " + std::to_string(ch);
        return EApply::eRefused;
    }
    if ((f.m_lObject >= 7 && f.m_lObject <= 10) || f.m_lObject == -1)
        return EApply::eNotOurs; // meters and channel functions keep nothing here
    if (f.m_lObject == 12 || f.m_lObject == 13)
    {
        // The network matrix (addressed by its input like the local one) and the outputs' EQ gain.
        const bool bMatrix = f.m_lObject == 12;
        // The addressed form carries two extra words in front of the gain, so the expected length
        // depends on the object.
        const size_t ulSize = bMatrix ? Forms::GAIN_MESSAGE_ADDRESSED : Forms::GAIN_MESSAGE;
        // The method only has to lie within 0-6; it does not select a field, and the whole gain
        // message is taken below.
        if (f.m_lMethod < 0 || f.m_lMethod > 6 || p.size() != ulSize)
        {
            strWhy = "a gain frame of " + std::to_string(ulSize) + " bytes expected";
            return EApply::eRefused;
        }
        CEmuByteReader r(p);
        int32_t lInput = 0;
        if (bMatrix)
        {
            int32_t lDeviceId = 0;
            // The device id is read only to move on to the input number. The exact length check
            // above guarantees that both words are there.
            r.bInt32(lDeviceId);
            r.bInt32(lInput);
        }
        // For the matrix the frame's channel is the output and the payload names the input. The EQ
        // gain exists on outputs only, so channel 10 reaches entry 2 and an input channel gives
        // null.
        SEmuGain* g = bMatrix ? pcGetNetworkMatrix(lInput, ch)
                              : (ch >= INPUTS ? &m_acOutputEQGain[size_t(ch - INPUTS)] : nullptr);
        if (!g)
        {
            strWhy = "no such gain on channel " + std::to_string(ch);
            return EApply::eRefused;
        }
        Forms::vReadGainMessage(r, *g);
        return EApply::eApplied;
    }
    // The remaining objects go to the shared parameter code, whose failure counts as a refusal.
    return CEmuParameterFrame::bApply(*this, f, strWhy) ? EApply::eApplied : EApply::eRefused;
}

void CRZ7EmulatedImage::vCopyInputsFrom(const CRZ7EmulatedImage& src)
{
    CEmuChannelObjects::vCopyInputs(*this, src, INPUTS);
}

void CRZ7EmulatedImage::vCopyMatricesFrom(const CRZ7EmulatedImage& src)
{
    m_acLocalMatrix = src.m_acLocalMatrix;
    m_acNetworkMatrix = src.m_acNetworkMatrix;
}

void CRZ7EmulatedImage::vCopyOutputsFrom(const CRZ7EmulatedImage& src)
{
    CEmuChannelObjects::vCopyOutputs(*this, src, INPUTS, OUTPUTS);
    // The EQ gain is copied here in addition to the output objects that the shared helper handles.
    m_acOutputEQGain = src.m_acOutputEQGain;
}

void CRZ7EmulatedImage::vMuteOutputs()
{
    CEmuChannelObjects::vMuteOutputs(*this, INPUTS, OUTPUTS);
}

SEmuGain* CRZ7EmulatedImage::pcGetGain(int32_t lChannel)
{
    return (lChannel >= 0 && lChannel < CHANNELS) ? &m_acGain[size_t(lChannel)] : nullptr;
}

// The output is given as a channel number of the whole unit, not as an index within the outputs:
// input 2 and channel 11 address the crossing [2][3]. An input number in its place gives null.
SEmuGain* CRZ7EmulatedImage::pcGetMatrix(int32_t lInput, int32_t lOutputChannel)
{
    if (lInput < 0 || lInput >= INPUTS || lOutputChannel < INPUTS || lOutputChannel >= CHANNELS)
        return nullptr;
    return &m_acLocalMatrix[size_t(lInput)][size_t(lOutputChannel - INPUTS)];
}

SEmuGain* CRZ7EmulatedImage::pcGetNetworkMatrix(int32_t lInput, int32_t lOutputChannel)
{
    if (lInput < 0 || lInput >= INPUTS || lOutputChannel < INPUTS || lOutputChannel >= CHANNELS)
        return nullptr;
    return &m_acNetworkMatrix[size_t(lInput)][size_t(lOutputChannel - INPUTS)];
}

SEmuDelay* CRZ7EmulatedImage::pcGetDelay(int32_t lChannel)
{
    return (lChannel >= 0 && lChannel < CHANNELS) ? &m_acDelay[size_t(lChannel)] : nullptr;
}

SEmuLimiter* CRZ7EmulatedImage::pcGetLimiter(int32_t lChannel)
{
    return (lChannel >= INPUTS && lChannel < CHANNELS) ? &m_acLimiter[size_t(lChannel - INPUTS)] : nullptr;
}

SEmuCompressor* CRZ7EmulatedImage::pcGetCompressor(int32_t lChannel)
{
    return (lChannel >= 0 && lChannel < INPUTS) ? &m_acCompressor[size_t(lChannel)] : nullptr;
}

// Crossovers are numbered right after the bands of their side. On an input, 0-7 are bands and 8 is
// the high-pass; on an output, 0-15 are bands, 16 is the high-pass and 17 the low-pass. Other
// numbers give null.
SEmuFilter* CRZ7EmulatedImage::pcGetFilter(int32_t lChannel, int32_t lBand)
{
    if (lChannel >= 0 && lChannel < INPUTS)
    {
        if (lBand >= 0 && lBand < INPUT_BANDS)
            return &m_acInputPEQ[size_t(lChannel)][size_t(lBand)];
        return lBand == INPUT_BANDS ? &m_acInputHighPass[size_t(lChannel)] : nullptr;
    }
    if (lChannel >= CHANNELS || lChannel < INPUTS)
        return nullptr;
    const size_t o = size_t(lChannel - INPUTS);
    if (lBand >= 0 && lBand < OUTPUT_BANDS)
        return &m_acOutputPEQ[o][size_t(lBand)];
    if (lBand == OUTPUT_BANDS)
        return &m_acOutputHighPass[o];
    return lBand == OUTPUT_BANDS + 1 ? &m_acOutputLowPass[o] : nullptr;
}

SEmuDynEQ* CRZ7EmulatedImage::pcGetDynEQ(int32_t lChannel, int32_t lBand)
{
    // Only inputs have dynamic EQ, with bands 0 and 1.
    if (lChannel < 0 || lChannel >= INPUTS || lBand < 0 || lBand > 1)
        return nullptr;
    return &m_acInputDynEQ[size_t(lChannel)][size_t(lBand)];
}

uint32_t CRZ7EmulatedImage::ulGetRecordWord(size_t ulOffset) const
{
    uint32_t u = 0;
    bGetUInt32At(m_vecRecord.data(), m_vecRecord.size(), ulOffset, u);
    return u;
}

void CRZ7EmulatedImage::vSetRecordWord(size_t ulOffset, uint32_t ulValue)
{
    // A word that would not fit entirely is dropped without notice, so the record never grows.
    if (ulOffset + 4 <= m_vecRecord.size())
        vPutUInt32At(m_vecRecord, ulOffset, ulValue);
}

std::string CRZ7EmulatedImage::strGetName() const
{
    // The name ends at its first zero, or at the end of the field if there is none. The record
    // must be at least REC_NAME_SIZE bytes long.
    const auto it = std::find(m_vecRecord.begin(), m_vecRecord.begin() + REC_NAME_SIZE, uint8_t{0});
    return std::string(m_vecRecord.begin(), it);
}

void CRZ7EmulatedImage::vSetName(const std::string& strName)
{
    // Clearing the field first keeps the tail of a longer old name from showing behind a shorter
    // one. The copy leaves the last byte free, so the name stays terminated.
    std::fill_n(m_vecRecord.begin(), REC_NAME_SIZE, uint8_t{0});
    std::memcpy(m_vecRecord.data(), strName.data(), std::min(strName.size(), REC_NAME_SIZE - 1));
}
