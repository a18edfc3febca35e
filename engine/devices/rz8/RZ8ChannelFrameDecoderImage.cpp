// A channel's image (device frame 179) decoded from its bytes alone, with the link's lock only: the
// values it reports in the order the device applies them, its PEQ entries and the lines it prints.
// What the device alone can tell (which system group slots stand for a group of the system) and
// every check against its settings come when it is applied (CRZ8Device::vApplyChannelImage).

#include "devices/rz8/RZ8ChannelFrameDecoder.h"

#include "core/ParamValue.h"
#include "devices/rz8/RZ8Constants.h"
#include "model/ByteReader.h"
#include "model/DBLimiterObj.h"
#include "model/FilterDynObj.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t RZ8_IMAGE_COMMON_SIZE = 24;   // channel, 8 bytes, gain, flags, delay
constexpr uint32_t RZ8_INPUT_IMAGE_SIZE = 1492;  // to the end of the input name
constexpr uint32_t RZ8_OUTPUT_IMAGE_SIZE = 1368; // to the end of the source entries
constexpr uint32_t RZ8_IMAGE_NAME_SIZE = 16;
constexpr int32_t RZ8_IMAGE_OBJ_DB_LIMITER = 16;

// The link flag off and the peer flag on, unless a value says otherwise.
constexpr CExecuteFlags RZ8_IMAGE_VALUE{.bLinks = false, .bPeers = true};
constexpr CExecuteFlags RZ8_IMAGE_LINKED_VALUE{.bLinks = true, .bPeers = true};

// Thresholds travel in absolute terms; a nonsensical word wraps rather than overflows.
int32_t lRZ8ImageThreshold(int32_t lValue)
{
    return static_cast<int32_t>(static_cast<uint32_t>(lValue) + 2200u);
}

// "%f" of l / 1000.0: the three decimals of the thousandths and three zeros (the double lies far nearer to
// them than half a millionth), "-" before any negative value, as printf writes them.
void vAppendThousandthsToSixPlaces(CDiagnosticLines& cLines, int32_t l)
{
    const uint64_t ullAbs =
        l < 0 ? uint64_t(0) - static_cast<uint64_t>(static_cast<int64_t>(l)) : static_cast<uint64_t>(l);
    char ach[32];
    char* p = ach;
    if (l < 0)
        *p++ = '-';
    p = std::to_chars(p, ach + sizeof ach, ullAbs / 1000).ptr;
    const auto uFraction = static_cast<unsigned>(ullAbs % 1000);
    *p++ = '.';
    *p++ = static_cast<char>('0' + uFraction / 100);
    *p++ = static_cast<char>('0' + uFraction / 10 % 10);
    *p++ = static_cast<char>('0' + uFraction % 10);
    for (int i = 0; i < 3; ++i)
        *p++ = '0';
    cLines << std::string_view(ach, static_cast<size_t>(p - ach));
}

// A line as printf formats it, gathered with the image's others.
__attribute__((format(printf, 2, 3))) void vRZ8ImageLine(CDiagnosticLines& cLines, const char* pszFormat, ...)
{
    char ach[1024];
    va_list args;
    va_start(args, pszFormat);
    const int n = std::vsnprintf(ach, sizeof ach, pszFormat, args);
    va_end(args);
    if (n > 0)
        cLines << std::string_view(ach, std::min<size_t>(size_t(n), sizeof ach - 1));
}

// Two entries whose lines differ only in the band's number.
bool bPrintsAlike(const CRZ8ChannelFrameDecoder::CImageBand& a, const CRZ8ChannelFrameDecoder::CImageBand& b)
{
    return a.lType == b.lType && a.lFrequency == b.lFrequency && a.lGain == b.lGain && a.lQ == b.lQ &&
           a.ucBypass == b.ucBypass && a.ucBandIndex == b.ucBandIndex;
}

// A value of the image: its reference on the image's channel, the PEQ entry it came from (-1 none).
void vRZ8ImageAdd(CRZ8ChannelFrameDecoder::CChannelImage& c, int32_t lDeviceId, int32_t lBand,
                  int32_t lObject, int32_t lMethod, int32_t lKind, int32_t lValue, int32_t lExData1 = 0,
                  int32_t lExData2 = 0, CExecuteFlags cFlags = RZ8_IMAGE_VALUE)
{
    c.m_cBatch.vAdd(ParamRef{lDeviceId, c.m_lChannel, lObject, lMethod, lExData1, lExData2}, lKind, lValue,
                    cFlags);
    c.m_vecValueBand.push_back(lBand);
}
} // namespace

int32_t CRZ8ChannelFrameDecoder::lImageBandOwner(int32_t lGroup)
{
    if (lGroup == FILTER_GROUP_CHANNEL || (lGroup >= 0 && lGroup < int32_t(RZ8_SYSTEM_GROUP_SLOTS)))
        return lGroup;
    return FILTER_GROUP_FREE;
}

std::unique_ptr<CPreparedChannelFrame>
CRZ8ChannelFrameDecoder::pcPrepareDeviceFrame(const CFrameView& cFrame) const
{
    if (cFrame.lMethod != METHOD_CHANNEL_IMAGE)
        return nullptr;
    return pcDecodeChannelImage(m_lDeviceId, cFrame.ulLength, cFrame.pchPayload);
}

std::unique_ptr<CRZ8ChannelFrameDecoder::CChannelImage>
CRZ8ChannelFrameDecoder::pcDecodeChannelImage(int32_t lDeviceId, uint32_t ulLength, const uint8_t* p)
{
    auto pc = std::make_unique<CChannelImage>();
    CChannelImage& c = *pc;
    if (!p)
        ulLength = 0;
    // A reply too short for its channel's layout changes nothing; it still counts as the section it
    // answers.
    CByteReader r(p, ulLength);
    const int32_t lChannel = ulLength >= 4 ? r.lInt32() : -1;
    const bool bInput = lChannel >= 0 && lChannel < int32_t(RZ8_NUM_INPUTS);
    const bool bOutput = lChannel >= int32_t(RZ8_NUM_INPUTS) && lChannel < int32_t(RZ8_NUM_CHANNELS);
    const uint32_t ulNeeded = bInput    ? RZ8_INPUT_IMAGE_SIZE
                              : bOutput ? RZ8_OUTPUT_IMAGE_SIZE
                                        : RZ8_IMAGE_COMMON_SIZE;
    c.m_lChannel = lChannel;
    c.m_bCutShort = ulLength < ulNeeded;
    if (ulLength < ulNeeded || lChannel < 0)
    {
        vRZ8ImageLine(c.m_cLines, "RZ8 channel image refused: channel %d, %u bytes\n", lChannel, ulLength);
        return pc;
    }
    r.vSkip(8);
    const int32_t lGain = r.lInt32();
    const uint8_t ucFlags = r.ucUInt8();
    r.vSkip(3);
    const int32_t lDelay = r.lInt32();
    r.vSkip(8);
    // The lines of an image are many (one per band): written without printf's conversions of doubles,
    // the same text (CDiagnosticLines).
    c.m_cLines << "CRZ8Device::bHandleChannelMessage channel = " << lChannel
               << "\nGain = " << CHundredths{lGain} << ", mute = " << int32_t(ucFlags)
               << "\nDelay = " << CThousandths{lDelay} << "ms\n";
    // Beyond the 16 channel records nothing of the device's settings answers to the channel.
    if (!bInput && !bOutput)
        return pc;
    c.m_bDecoded = true;
    c.m_bInput = bInput;
    c.m_bOutput = bOutput;
    c.m_cBatch.vReserve(512);
    c.m_vecValueBand.reserve(512);

    vRZ8ImageAdd(c, lDeviceId, -1, 0, 0, PVT_LEVEL, lGain);
    vRZ8ImageAdd(c, lDeviceId, -1, 0, 1, PVT_ONOFF, ucFlags & 0x01);
    vRZ8ImageAdd(c, lDeviceId, -1, 0, 2, PVT_ONOFF, (ucFlags >> 1) & 0x01);
    vRZ8ImageAdd(c, lDeviceId, -1, 2, 0, PVT_DELAY, lDelay);

    c.m_vecBands.resize(RZ8_PEQ_BANDS);
    for (CImageBand& b : c.m_vecBands)
    {
        b.lType = r.lInt32();
        b.lFrequency = r.lInt32();
        b.lGain = r.lInt32();
        b.lQ = r.lInt32();
        b.ucBypass = r.ucUInt8();
        b.ucBandIndex = r.ucUInt8();
        r.vSkip(2);
        b.lGroup = r.lInt32();
    }

    // The channel's own bands are numbered first; the pass filters follow them.
    // Entries alike (a unit's free bands, most of the fifty) print the same line but for its number:
    // the rest of the line is written once and copied while the entries stay alike.
    int32_t lOwn = 0;
    std::string strLineRest;
    const CImageBand* pcRestOf = nullptr;
    for (size_t i = 0; i < RZ8_PEQ_BANDS; ++i)
    {
        const CImageBand& b = c.m_vecBands[i];
        const int32_t lOwner = lImageBandOwner(b.lGroup);
        c.m_cLines << "Filter " << uint32_t(i);
        if (pcRestOf && bPrintsAlike(*pcRestOf, b))
            c.m_cLines << std::string_view(strLineRest);
        else
        {
            const size_t nFrom = c.m_cLines.nGetLength();
            c.m_cLines << " : Type=" << b.lType << ", Freq=" << CHundredths{b.lFrequency}
                       << ", Gain=" << CHundredths{b.lGain} << ", Q=" << CHundredths{b.lQ}
                       << ", bypass=" << int32_t(b.ucBypass);
            if (!bInput)
                c.m_cLines << ", lock=" << int32_t(b.ucBandIndex);
            c.m_cLines << '\n';
            strLineRest.assign(c.m_cLines.svGetTextFrom(nFrom));
            pcRestOf = &b;
        }
        if (lOwner == FILTER_GROUP_FREE)
        {
            if (b.lGain != 0)
                c.m_cLines << "STOP;";
            continue;
        }
        const int32_t lBand = int32_t(i);
        const int32_t lExData2 = bInput ? 0 : lOwner;
        vRZ8ImageAdd(c, lDeviceId, lBand, 3, 4, PVT_INTEGER, b.lType, b.ucBandIndex, lExData2);
        vRZ8ImageAdd(c, lDeviceId, lBand, 3, 2, PVT_FREQUENCY, b.lFrequency, b.ucBandIndex, lExData2);
        vRZ8ImageAdd(c, lDeviceId, lBand, 3, 1, PVT_LEVEL, b.lGain, b.ucBandIndex, lExData2);
        vRZ8ImageAdd(c, lDeviceId, lBand, 3, 3, PVT_Q, b.lQ, b.ucBandIndex, lExData2);
        vRZ8ImageAdd(c, lDeviceId, lBand, 3, 5, PVT_ONOFF, b.ucBypass, b.ucBandIndex, lExData2);
        if (bInput || lOwner == FILTER_GROUP_CHANNEL)
            ++lOwn;
    }

    if (bInput)
        vDecodeInputImage(c, lDeviceId, lOwn, r);
    else
        vDecodeOutputImage(c, lDeviceId, lOwn, r);
    return pc;
}

void CRZ8ChannelFrameDecoder::vDecodeInputImage(CChannelImage& c, int32_t lDeviceId, int32_t lOwn,
                                                CByteReader& r)
{
    auto fnAdd = [&](int32_t lObject, int32_t lMethod, int32_t lKind, int32_t lValue, int32_t lExData1 = 0)
    { vRZ8ImageAdd(c, lDeviceId, -1, lObject, lMethod, lKind, lValue, lExData1); };

    const int32_t lHPType = r.lInt32(), lHPFreq = r.lInt32();
    const uint8_t ucHPBypass = r.ucUInt8();
    r.vSkip(3);
    c.m_cLines << "HPF : Type=" << lHPType << ", Freq=" << CHundredths{lHPFreq}
               << "Hz, Bypass=" << int32_t(ucHPBypass) << '\n';
    fnAdd(3, 4, PVT_INTEGER, lHPType, lOwn);
    fnAdd(3, 2, PVT_FREQUENCY, lHPFreq, lOwn);
    fnAdd(3, 5, PVT_ONOFF, ucHPBypass, lOwn);

    const int32_t lThreshold = r.lInt32(), lAttack = r.lInt32(), lRelease = r.lInt32();
    const int32_t lKnee = r.lInt32(), lRatio = r.lInt32();
    r.vSkip(4);
    c.m_cLines << "Compressor : Threshold=" << CHundredths{lThreshold}
               << "dB, Attack=" << CThousandths{lAttack} << "ms, Release=" << CThousandths{lRelease}
               << "ms, Soft Knee=" << CHundredths{lKnee} << "dB, Ratio=" << lRatio << '\n';
    fnAdd(5, 0, PVT_LEVEL, lRZ8ImageThreshold(lThreshold));
    fnAdd(5, 2, PVT_TIME, lAttack);
    fnAdd(5, 3, PVT_TIME, lRelease);
    fnAdd(5, 4, PVT_LEVEL, lKnee);
    fnAdd(5, 1, PVT_PLAIN, lRatio);

    for (int32_t k = 0; k < int32_t(RZ8_DEQ_BANDS); ++k)
    {
        // The dynamic EQ's values carry the batch's default flags, as a read-back's do.
        const size_t nBefore = c.m_cBatch.nSize();
        vAddDynEQBand(c.m_cBatch, c.m_cLines, lDeviceId, c.m_lChannel, k, r);
        c.m_vecValueBand.resize(c.m_vecValueBand.size() + (c.m_cBatch.nSize() - nBefore), -1);
    }

    vDecodeImageSources(c, lDeviceId, r, false);

    c.m_cInfo.m_lX = r.lInt32();
    c.m_cInfo.m_lY = r.lInt32();
    c.m_cInfo.m_lFlags = r.lInt32();
    char achName[RZ8_IMAGE_NAME_SIZE] = {};
    r.vBytes(achName, sizeof achName);
    // At most 15 characters: the stored name always ends in a zero.
    c.m_cInfo.vSetName(std::string(achName, strnlen(achName, RZ8_IMAGE_NAME_SIZE - 1)));
}

void CRZ8ChannelFrameDecoder::vDecodeOutputImage(CChannelImage& c, int32_t lDeviceId, int32_t lOwn,
                                                 CByteReader& r)
{
    auto fnAdd = [&](int32_t lObject, int32_t lMethod, int32_t lKind, int32_t lValue, int32_t lExData1 = 0,
                     int32_t lExData2 = 0, CExecuteFlags cFlags = RZ8_IMAGE_VALUE)
    { vRZ8ImageAdd(c, lDeviceId, -1, lObject, lMethod, lKind, lValue, lExData1, lExData2, cFlags); };

    const struct
    {
        int32_t lBand;
        const char* pszName;
        bool bLock; // the line shows the lock byte
    } aPass[] = {{lOwn, "HPF", false}, {lOwn + 1, "LPF", true}};
    for (const auto& pass : aPass)
    {
        const int32_t lType = r.lInt32(), lFreq = r.lInt32();
        const uint8_t ucBypass = r.ucUInt8(), ucLock = r.ucUInt8();
        r.vSkip(2);
        c.m_cLines << pass.pszName << " : Type=" << lType << ", Freq=" << CHundredths{lFreq}
                   << "Hz, Bypass=" << int32_t(ucBypass);
        if (pass.bLock)
            c.m_cLines << ", Lock=" << CHex{ucLock};
        c.m_cLines << '\n';
        fnAdd(3, 6, PVT_INTEGER, ucLock, pass.lBand, FILTER_GROUP_CHANNEL);
        fnAdd(3, 4, PVT_INTEGER, lType, pass.lBand, FILTER_GROUP_CHANNEL);
        fnAdd(3, 2, PVT_FREQUENCY, lFreq, pass.lBand, FILTER_GROUP_CHANNEL);
        fnAdd(3, 5, PVT_ONOFF, ucBypass, pass.lBand, FILTER_GROUP_CHANNEL);
    }

    int32_t alLimiter[10] = {};
    for (int32_t& l : alLimiter)
        l = r.lInt32();
    const int32_t lCrossover = r.lInt32();
    const uint8_t ucAuto = r.ucUInt8(), ucMode = r.ucUInt8();
    r.vSkip(2);
    const int32_t lLFThreshold = lRZ8ImageThreshold(alLimiter[0]);
    const int32_t lHFThreshold = lRZ8ImageThreshold(alLimiter[5]);
    c.m_cLines << "\nLimiter : \nLFThreshold=" << CHundredths{lLFThreshold}
               << "dB, LFAttack=" << CThousandths{alLimiter[1]}
               << "ms, LFRelease=" << CThousandths{alLimiter[2]}
               << "ms, LFClipThreshold=" << CHundredths{alLimiter[3]}
               << "dB, LFClipRelease=" << CThousandths{alLimiter[4]} << "ms, Auto=" << ucAuto
               << ", Lock=" << ucMode << "\nHFThreshold=" << CHundredths{lHFThreshold}
               << "dB, HFAttack=" << CThousandths{alLimiter[6]}
               << "ms, HFRelease=" << CThousandths{alLimiter[7]}
               << "ms, HFClipThreshold=" << CHundredths{alLimiter[8]}
               << "dB, HFClipRelease=" << CThousandths{alLimiter[9]} << "ms, Auto=" << ucAuto
               << ", Lock=" << ucMode << ", Xover=";
    vAppendThousandthsToSixPlaces(c.m_cLines, lCrossover);
    const int32_t o = RZ8_IMAGE_OBJ_DB_LIMITER;
    fnAdd(o, CDBLimiterObj::AUTOMATIC, PVT_ONOFF, ucAuto);
    fnAdd(o, CDBLimiterObj::MODE, PVT_ONOFF, ucMode);
    fnAdd(o, CDBLimiterObj::BAND1_THRESHOLD, PVT_LEVEL, lLFThreshold);
    fnAdd(o, CDBLimiterObj::BAND1_ATTACK, PVT_TIME, alLimiter[1]);
    fnAdd(o, CDBLimiterObj::BAND1_RELEASE, PVT_INTEGER, alLimiter[2]);
    fnAdd(o, CDBLimiterObj::BAND1_CLIP_THRESHOLD, PVT_LEVEL, alLimiter[3]);
    fnAdd(o, CDBLimiterObj::BAND1_CLIP_RELEASE, PVT_INTEGER, alLimiter[4]);
    fnAdd(o, CDBLimiterObj::BAND2_THRESHOLD, PVT_LEVEL, lHFThreshold, 0, 0, RZ8_IMAGE_LINKED_VALUE);
    fnAdd(o, CDBLimiterObj::BAND2_ATTACK, PVT_TIME, alLimiter[6]);
    fnAdd(o, CDBLimiterObj::BAND2_RELEASE, PVT_INTEGER, alLimiter[7]);
    fnAdd(o, CDBLimiterObj::BAND2_CLIP_THRESHOLD, PVT_LEVEL, alLimiter[8]);
    fnAdd(o, CDBLimiterObj::BAND2_CLIP_RELEASE, PVT_INTEGER, alLimiter[9]);
    fnAdd(o, CDBLimiterObj::CROSSOVER, PVT_FREQUENCY, lCrossover);
    if (ucAuto == 1 && ucMode == 1)
        fnAdd(o, CDBLimiterObj::BAND2_ATTACK_FROM_FREQUENCY, PVT_FREQUENCY, lCrossover);

    vDecodeImageSources(c, lDeviceId, r, true);
}

void CRZ8ChannelFrameDecoder::vDecodeImageSources(CChannelImage& c, int32_t lDeviceId, CByteReader& r,
                                                  bool bPrint)
{
    for (int32_t j = 0; j < int32_t(RZ8_SOURCES); ++j)
    {
        const int32_t lGain = r.lInt32();
        const int32_t lMute = r.ucUInt8() != 0 ? 1 : 0;
        r.vSkip(3);
        const int32_t lSource = r.lInt32();
        const uint8_t ucEnable = r.ucUInt8();
        r.vSkip(3);
        if (bPrint)
            c.m_cLines << "Matrix ch" << j << " = " << CHundredths{lGain} << ", mute = " << lMute << '\n';
        auto fnAdd = [&](int32_t lObject, int32_t lMethod, int32_t lKind, int32_t lValue, int32_t lExData1,
                         int32_t lExData2)
        {
            vRZ8ImageAdd(c, lDeviceId, -1, lObject, lMethod, lKind, lValue, lExData1, lExData2,
                         RZ8_IMAGE_LINKED_VALUE);
        };
        fnAdd(1, 0, PVT_LEVEL, lGain, lDeviceId, j);
        fnAdd(1, 1, PVT_ONOFF, lMute, lDeviceId, j);
        fnAdd(17, 1, PVT_INTEGER, ucEnable, j, 0);
        fnAdd(17, 0, PVT_INTEGER, lSource, j, 0);
    }
}
