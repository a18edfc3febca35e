#pragma once
// What a unit with in-unit links does with a change on a linked channel: the same object of every
// channel its link masks tie to the addressed one takes the change too. The program sends the
// addressed channel's frame only (it keeps the linked channels in step on its own side and reads
// them back later), so a unit that did not follow its links would hold other values than the
// program shows. A gain-form object's level (method 0) moves the level alone: mute, polarity and
// lock stay each channel's own, and the form's other methods (mute, polarity) are not linked.

#include "EmuObjectForms.h"
#include "EmulatorFrame.h"

#include <cstdint>
#include <string>
#include <vector>

class CEmuLinkedChannels
{
public:
    // The channels lFirst .. lFirst + lCount - 1 whose bit (bit j for channel lFirst + j) is set in
    // ulMask, the addressed channel left out.
    static std::vector<int32_t> vecFromMask(uint32_t ulMask, int32_t lFirst, int32_t lCount,
                                            int32_t lAddressed)
    {
        std::vector<int32_t> v;
        for (int32_t j = 0; j < lCount && j < 32; ++j)
            if (((ulMask >> j) & 1u) != 0 && lFirst + j != lAddressed)
                v.push_back(lFirst + j);
        return v;
    }

    // Applies the frame the image took to each channel of vecLinked. fnGainOf(channel): the
    // gain-form object the frame names on that channel, null when the frame's object is no gain
    // form. A linked channel that cannot take the frame keeps what it holds.
    template <class TImage, class FnGainOf>
    static void vApply(TImage& img, const CEmulatorFrame& f, const std::vector<int32_t>& vecLinked,
                       FnGainOf fnGainOf)
    {
        if (const SEmuGain* pcFrom = fnGainOf(f.m_lChannel))
        {
            if (f.m_lMethod != 0)
                return;
            for (int32_t b : vecLinked)
                if (SEmuGain* pcTo = fnGainOf(b))
                    pcTo->lGain = pcFrom->lGain;
            return;
        }
        for (int32_t b : vecLinked)
        {
            CEmulatorFrame g = f;
            g.m_lChannel = b;
            std::string strWhy;
            img.eApplyParameterFrame(g, strWhy);
        }
    }
};
