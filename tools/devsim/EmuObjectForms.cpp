/*
 * Converts the processing objects between their structs and two byte layouts: the padded section
 * forms, which are packed and unpacked in mirrored order, and the unpadded parameter-frame
 * payloads, which are only read here. The functions keep no state: packing appends to the caller's
 * buffer and reading advances the caller's reader, so the caller sets the order of the objects.
 * None of the readers returns a result, so the caller has to check the payload size beforehand or
 * the reader afterwards. The last three functions build the filters of a reset unit.
 */
#include "EmuObjectForms.h"

#include "EmuByteReader.h"
#include "EmulatorFrame.h"

namespace
{
using Bytes = std::vector<uint8_t>;

void vEmuFormByte(Bytes& v, uint8_t b)
{
    v.push_back(b);
}

void vEmuFormPad(Bytes& v, size_t n)
{
    v.insert(v.end(), n, 0); // bytes the layouts leave open go out as zeros
}
} // namespace

// Sixteen bytes: three words, flags, lock and two zeros. vUnpackGain reads the same order, so a
// field moved here has to move there too.
void CEmuObjectForms::vPackGain(Bytes& v, const SEmuGain& g)
{
    vAppendInt32(v, g.lGain);
    vAppendInt32(v, g.lExtra1);
    vAppendInt32(v, g.lExtra2);
    vEmuFormByte(v, g.ucFlags);
    vEmuFormByte(v, g.ucLock);
    vEmuFormPad(v, 2);
}

void CEmuObjectForms::vUnpackGain(CEmuByteReader& r, SEmuGain& g)
{
    r.bInt32(g.lGain);
    r.bInt32(g.lExtra1);
    r.bInt32(g.lExtra2);
    r.bUInt8(g.ucFlags);
    r.bUInt8(g.ucLock);
    // Steps over the padding so that the reader stands at the next object; without it the rest of
    // the section would be read two bytes early.
    r.bSkip(2);
}

void CEmuObjectForms::vPackDelay(Bytes& v, const SEmuDelay& d)
{
    vAppendUInt32(v, d.ulDelay);
    vAppendUInt32(v, d.ulSecondDelay);
    vEmuFormByte(v, d.ucLock);
    vEmuFormPad(v, 3);
}

void CEmuObjectForms::vUnpackDelay(CEmuByteReader& r, SEmuDelay& d)
{
    r.bUInt32(d.ulDelay);
    r.bUInt32(d.ulSecondDelay);
    r.bUInt8(d.ucLock);
    r.bSkip(3);
}

// Sixteen bytes. The band number is not among them, so the reading side has to know it from the
// band's place in the section.
void CEmuObjectForms::vPackBand(Bytes& v, const SEmuFilter& f)
{
    vAppendUInt32(v, f.ulFrequency);
    vAppendInt32(v, f.lGain);
    vAppendUInt32(v, f.ulQ);
    // Only the low byte goes out, so types from -128 to 127 come back unchanged: -1 is sent as
    // 0xFF and vUnpackBand reads it as -1.
    vEmuFormByte(v, static_cast<uint8_t>(f.lType & 0xFF));
    vEmuFormByte(v, f.ucBypass);
    vEmuFormByte(v, f.ucLock);
    vEmuFormPad(v, 1);
}

void CEmuObjectForms::vUnpackBand(CEmuByteReader& r, SEmuFilter& f)
{
    int8_t type = 0;
    r.bUInt32(f.ulFrequency);
    r.bInt32(f.lGain);
    r.bUInt32(f.ulQ);
    // The local signed byte carries the sign into the wider field, and a failed read leaves lType
    // as it was.
    if (r.bInt8(type))
        f.lType = type; // a signed byte in this form
    r.bUInt8(f.ucBypass);
    r.bUInt8(f.ucLock);
    r.bSkip(1);
}

// Eight bytes, half of a band's form: gain and Q are not carried.
void CEmuObjectForms::vPackCrossover(Bytes& v, const SEmuFilter& f)
{
    vAppendUInt32(v, f.ulFrequency);
    vEmuFormByte(v, static_cast<uint8_t>(f.lType & 0xFF));
    vEmuFormByte(v, f.ucBypass);
    vEmuFormByte(v, f.ucLock);
    vEmuFormPad(v, 1);
}

// Leaves lGain and ulQ as the caller had them, since the form has neither. A fresh SEmuFilter
// therefore keeps its Q of 300, while one from cDefaultHighPass keeps 100.
void CEmuObjectForms::vUnpackCrossover(CEmuByteReader& r, SEmuFilter& f)
{
    // Unsigned because crossover types go above 127: the default low-pass type 208 is sent as
    // 0xD0, which a signed byte would turn into -48.
    uint8_t type = 0;
    r.bUInt32(f.ulFrequency);
    if (r.bUInt8(type))
        f.lType = type; // an unsigned byte in this form
    r.bUInt8(f.ucBypass);
    r.bUInt8(f.ucLock);
    r.bSkip(1);
}

// Twenty-four bytes, with the ratio after attack and release; the parameter frame puts it before
// them.
void CEmuObjectForms::vPackCompressor(Bytes& v, const SEmuCompressor& c)
{
    vAppendInt32(v, c.lThreshold);
    vAppendUInt32(v, c.ulAttack);
    vAppendUInt32(v, c.ulRelease);
    vAppendUInt32(v, c.ulRatio);
    vAppendInt32(v, c.lKnee);
    vEmuFormByte(v, static_cast<uint8_t>(c.lMode & 0xFF));
    vEmuFormPad(v, 3);
}

void CEmuObjectForms::vUnpackCompressor(CEmuByteReader& r, SEmuCompressor& c)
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

// Forty-four bytes: the dynamics fields, then the filter fields, then the mode word. Flag bytes
// are padded to four after each group, and ucThirdFlag closes the first group, apart from the
// other two flags.
void CEmuObjectForms::vPackDynEQ(Bytes& v, const SEmuDynEQ& q)
{
    vAppendInt32(v, q.lThreshold);
    vAppendUInt32(v, q.ulAttack);
    vAppendUInt32(v, q.ulRelease);
    vAppendUInt32(v, q.ulRatio);
    vAppendInt32(v, q.lKnee);
    vEmuFormByte(v, q.ucThirdFlag);
    vEmuFormPad(v, 3);
    vAppendUInt32(v, q.ulFrequency);
    vAppendInt32(v, q.lGain);
    vAppendUInt32(v, q.ulQ);
    vEmuFormByte(v, static_cast<uint8_t>(q.lType & 0xFF));
    vEmuFormByte(v, q.ucEnable);
    vEmuFormByte(v, q.ucSecondFlag);
    vEmuFormPad(v, 1);
    vAppendUInt32(v, q.ulModeWord);
}

void CEmuObjectForms::vUnpackDynEQ(CEmuByteReader& r, SEmuDynEQ& q)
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

// Twenty-eight bytes. ulAutomatic takes a whole word, while the lock is a single byte padded to
// four.
void CEmuObjectForms::vPackLimiter(Bytes& v, const SEmuLimiter& l)
{
    vAppendInt32(v, l.lThreshold);
    vAppendUInt32(v, l.ulAttack);
    vAppendUInt32(v, l.ulRelease);
    vAppendInt32(v, l.lClipThreshold);
    vAppendUInt32(v, l.ulClipRelease);
    vAppendUInt32(v, l.ulAutomatic);
    vEmuFormByte(v, l.ucLock);
    vEmuFormPad(v, 3);
}

void CEmuObjectForms::vUnpackLimiter(CEmuByteReader& r, SEmuLimiter& l)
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

// Fourteen bytes, as GAIN_MESSAGE says. Flags and lock come before the extra levels here but after
// them in the section form, so vUnpackGain cannot read this payload.
void CEmuObjectForms::vReadGainMessage(CEmuByteReader& r, SEmuGain& g)
{
    r.bInt32(g.lGain);
    r.bUInt8(g.ucFlags);
    r.bUInt8(g.ucLock);
    r.bInt32(g.lExtra1);
    r.bInt32(g.lExtra2);
}

void CEmuObjectForms::vReadDelayMessage(CEmuByteReader& r, SEmuDelay& d)
{
    r.bUInt32(d.ulDelay);
    r.bUInt32(d.ulSecondDelay);
    r.bUInt8(d.ucLock);
}

// Gain leads here, where the section form starts with the frequency. lBand is passed on unchecked,
// so the caller has to look the band up before storing: CEmuParameterFrame reads into a temporary
// and copies it only once the band is found.
void CEmuObjectForms::vReadFilterMessage(CEmuByteReader& r, SEmuFilter& f, int32_t& lBand)
{
    uint32_t type = 0;
    r.bInt32(f.lGain);
    r.bUInt32(f.ulFrequency);
    r.bUInt32(f.ulQ);
    r.bUInt32(type);
    r.bInt32(lBand);
    r.bUInt8(f.ucBypass);
    r.bUInt8(f.ucLock);
    f.lType = static_cast<int32_t>(type);
}

void CEmuObjectForms::vReadLimiterMessage(CEmuByteReader& r, SEmuLimiter& l)
{
    r.bInt32(l.lThreshold);
    r.bUInt32(l.ulAttack);
    r.bUInt32(l.ulRelease);
    r.bInt32(l.lClipThreshold);
    r.bUInt32(l.ulClipRelease);
    r.bUInt32(l.ulAutomatic);
    r.bUInt8(l.ucLock);
}

void CEmuObjectForms::vReadCompressorMessage(CEmuByteReader& r, SEmuCompressor& c)
{
    uint8_t mode = 0;
    r.bInt32(c.lThreshold);
    r.bUInt32(c.ulRatio);
    r.bUInt32(c.ulAttack);
    r.bUInt32(c.ulRelease);
    r.bInt32(c.lKnee);
    r.bUInt8(mode);
    // Going through int8_t makes a sent 255 into -1, the same value vUnpackCompressor gives after
    // a pack, so both routes compare equal.
    c.lMode = static_cast<int8_t>(mode); // the block form holds it as a signed byte
}

// Forty-seven bytes with the band first and all three flags together at the end. As with the
// filter frame, the band is for the caller to check.
void CEmuObjectForms::vReadDynEQMessage(CEmuByteReader& r, SEmuDynEQ& q, int32_t& lBand)
{
    uint32_t type = 0;
    uint32_t gain = 0;
    r.bInt32(lBand);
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
    // The cast keeps the bits, so a word of 0xFFFFFF9C becomes a gain of -100.
    q.lGain = static_cast<int32_t>(gain);
    q.lType = static_cast<int32_t>(type);
}

// Everything but the frequency keeps the struct's defaults: gain 0, Q 300, type 0, not bypassed.
SEmuFilter CEmuObjectForms::cBandAt(uint32_t ulFrequency)
{
    SEmuFilter f;
    f.ulFrequency = ulFrequency;
    return f;
}

SEmuFilter CEmuObjectForms::cDefaultHighPass()
{
    // Values follow the member order of SEmuFilter: gain, frequency, Q, type, bypass, lock.
    // Reordering the struct would silently change them. 1000 is 10 Hz.
    return SEmuFilter{0, 1000, 100, 108, 0, 0};
}

SEmuFilter CEmuObjectForms::cDefaultLowPass()
{
    // 2000000 is 20 kHz; unlike the high-pass, this one starts bypassed.
    return SEmuFilter{0, 2000000, 100, 208, 1, 0};
}
