#pragma once
// A parameter frame of the program applied to an emulated unit's settings image: the frame's payload
// must be its object's message form exactly (EmuObjectForms.h), and its channel, band and matrix
// input ones the image has. Written once for every family's image; TImage gives lGetChannels() and
// the accessors pcGetGain(ch), pcGetMatrix(input, ch), pcGetDelay(ch), pcGetFilter(ch, band),
// pcGetLimiter(ch), pcGetCompressor(ch) and pcGetDynEQ(ch, band), each null where the unit has no
// such object.

#include "EmuByteReader.h"
#include "EmuObjectForms.h"
#include "EmulatorFrame.h"

#include <cstdint>
#include <string>

class CEmuParameterFrame
{
public:
    // False with the reason, and nothing changed, when the unit cannot take the frame.
    template <class TImage> static bool bApply(TImage& img, const CEmulatorFrame& f, std::string& strWhy)
    {
        using Forms = CEmuObjectForms;
        const int32_t ch = f.m_lChannel;
        const std::vector<uint8_t>& p = f.m_vecPayload;
        CEmuByteReader r(p);
        auto refuse = [&strWhy](const std::string& s)
        {
            strWhy = s;
            return false;
        };
        auto sizeIs = [&p](size_t n) { return p.size() == n; };
        auto sizeText = [&p](size_t n)
        { return std::to_string(p.size()) + " payload bytes where " + std::to_string(n) + " belong"; };
        auto methodZero = [&](const char* pszObject)
        {
            if (f.m_lMethod == 0)
                return true;
            return refuse(std::string(pszObject) + " frames carry method 0, not " +
                          std::to_string(f.m_lMethod));
        };

        if (ch < 0 || ch >= img.lGetChannels())
            return refuse("no channel " + std::to_string(ch));
        switch (f.m_lObject)
        {
        case 0:
        {
            if (f.m_lMethod < 0 || f.m_lMethod > 6)
                return refuse("gain method " + std::to_string(f.m_lMethod));
            if (!sizeIs(Forms::GAIN_MESSAGE))
                return refuse(sizeText(Forms::GAIN_MESSAGE));
            Forms::vReadGainMessage(r, *img.pcGetGain(ch));
            return true;
        }
        case 1:
        {
            if (!img.pcGetMatrix(0, ch))
                return refuse("a matrix cross-point on input " + std::to_string(ch));
            if (f.m_lMethod < 0 || f.m_lMethod > 6)
                return refuse("gain method " + std::to_string(f.m_lMethod));
            int32_t input = 0; // the short form is sent when both address words are 0: the first input
            if (sizeIs(Forms::GAIN_MESSAGE_ADDRESSED))
            {
                int32_t exd1 = 0; // the program's device id: nothing for the unit
                r.bInt32(exd1);
                r.bInt32(input);
            }
            else if (!sizeIs(Forms::GAIN_MESSAGE))
                return refuse(sizeText(Forms::GAIN_MESSAGE_ADDRESSED));
            SEmuGain* t = img.pcGetMatrix(input, ch);
            if (!t)
                return refuse("matrix input " + std::to_string(input));
            Forms::vReadGainMessage(r, *t);
            return true;
        }
        case 2:
        {
            if (f.m_lMethod < 0 || f.m_lMethod > 2)
                return refuse("delay method " + std::to_string(f.m_lMethod));
            if (!sizeIs(Forms::DELAY_MESSAGE))
                return refuse(sizeText(Forms::DELAY_MESSAGE));
            Forms::vReadDelayMessage(r, *img.pcGetDelay(ch));
            return true;
        }
        case 3:
        {
            if (!methodZero("filter"))
                return false;
            if (!sizeIs(Forms::FILTER_MESSAGE))
                return refuse(sizeText(Forms::FILTER_MESSAGE));
            SEmuFilter b;
            int32_t band = 0;
            Forms::vReadFilterMessage(r, b, band);
            SEmuFilter* t = img.pcGetFilter(ch, band);
            if (!t)
                return refuse("channel " + std::to_string(ch) + " has no filter band " +
                              std::to_string(band));
            *t = b;
            return true;
        }
        case 4:
        {
            SEmuLimiter* t = img.pcGetLimiter(ch);
            if (!t)
                return refuse("a limiter on input " + std::to_string(ch));
            if (!methodZero("limiter"))
                return false;
            if (!sizeIs(Forms::LIMITER_MESSAGE))
                return refuse(sizeText(Forms::LIMITER_MESSAGE));
            Forms::vReadLimiterMessage(r, *t);
            return true;
        }
        case 5:
        {
            SEmuCompressor* t = img.pcGetCompressor(ch);
            if (!t)
                return refuse("a compressor on output channel " + std::to_string(ch));
            if (!methodZero("compressor"))
                return false;
            if (!sizeIs(Forms::COMPRESSOR_MESSAGE))
                return refuse(sizeText(Forms::COMPRESSOR_MESSAGE));
            Forms::vReadCompressorMessage(r, *t);
            return true;
        }
        case 6:
        {
            if (!methodZero("dynamic-EQ"))
                return false;
            if (!sizeIs(Forms::DYNEQ_MESSAGE))
                return refuse(sizeText(Forms::DYNEQ_MESSAGE));
            int32_t band = 0;
            SEmuDynEQ q;
            Forms::vReadDynEQMessage(r, q, band);
            SEmuDynEQ* t = img.pcGetDynEQ(ch, band);
            if (!t)
                return refuse("dynamic-EQ band " + std::to_string(band));
            *t = q;
            return true;
        }
        default:
            return refuse("object " + std::to_string(f.m_lObject) + " takes no parameter frames");
        }
    }
};
