#pragma once
// What a unit with in-unit links does with a change on a linked channel: the same object of every
// channel its link masks tie to the addressed one takes the change too. The program sends the
// addressed channel's frame only (it keeps the linked channels in step on its own side and reads
// them back later), so a unit that did not follow its links would hold other values than the
// program shows. A gain-form frame carries the whole form whichever of its methods changed, so a
// linked channel takes from it only what that method names, and only for the methods its program
// links: the level (method 0) alone; every method but mute and polarity (methods 1 and 2), which stay
// each channel's own; or every method, each its own field.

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

    // Which methods of a gain form a linked channel takes.
    enum class EGainLinks
    {
        eLevelOnly,             // the level (method 0) alone
        eAllButMuteAndPolarity, // every method but 1 and 2 (flag bits 0 and 1)
        eEachMethod,            // every method: 0 the level, 1-3 flag bits 0-2 (mute, polarity, ...), 4
                                // and 5 the extra levels, 6 the lock byte
    };

    // Whether a linked channel takes method lMethod of a gain form.
    static bool bLinksGainMethod(EGainLinks eGainLinks, int32_t lMethod)
    {
        switch (eGainLinks)
        {
        case EGainLinks::eLevelOnly:
            return lMethod == 0;
        case EGainLinks::eAllButMuteAndPolarity:
            return lMethod != 1 && lMethod != 2;
        case EGainLinks::eEachMethod:
            return true;
        }
        return false;
    }

    // Applies the frame the image took to each channel of vecLinked. fnGainOf(channel): the
    // gain-form object the frame names on that channel, null when the frame's object is no gain
    // form. A linked channel that cannot take the frame keeps what it holds.
    template <class TImage, class FnGainOf>
    static void vApply(TImage& img, const CEmulatorFrame& f, const std::vector<int32_t>& vecLinked,
                       FnGainOf fnGainOf, EGainLinks eGainLinks = EGainLinks::eLevelOnly)
    {
        if (const SEmuGain* pcFrom = fnGainOf(f.m_lChannel))
        {
            if (!bLinksGainMethod(eGainLinks, f.m_lMethod))
                return;
            for (int32_t b : vecLinked)
                if (SEmuGain* pcTo = fnGainOf(b))
                    vCopyGainMethod(*pcFrom, *pcTo, f.m_lMethod);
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

    // The field method lMethod of a gain form names; another method copies nothing. For a unit that
    // keeps its gains as bytes, which reads and writes the forms itself.
    static void vCopyGainMethod(const SEmuGain& from, SEmuGain& to, int32_t lMethod)
    {
        switch (lMethod)
        {
        case 0:
            to.lGain = from.lGain;
            break;
        case 1:
        case 2:
        case 3:
        {
            const auto ucBit = static_cast<uint8_t>(1u << (lMethod - 1));
            to.ucFlags = static_cast<uint8_t>((to.ucFlags & ~ucBit) | (from.ucFlags & ucBit));
            break;
        }
        case 4:
            to.lExtra1 = from.lExtra1;
            break;
        case 5:
            to.lExtra2 = from.lExtra2;
            break;
        case 6:
            to.ucLock = from.ucLock;
            break;
        default:
            break;
        }
    }
};
