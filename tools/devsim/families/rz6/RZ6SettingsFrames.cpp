// The settings an RZ6 unit exchanges with the program beside the memory record and the blocks written
// (CPresetFamilyHandler): a preset's five settings blocks (120), and the FIR coefficients and names
// (149, 151 read; 147, 150 written and placed by the FIR configuration 146). Index 0 is the current
// settings and 1-100 a preset in the FIR methods; 120 names the preset 0-99 itself.

#include "EmulatedDevice.h"
#include "EmulatorFrame.h"
#include "families/rz6/RZ6DeviceState.h"
#include "families/rz6/RZ6FamilyHandler.h"

#include <algorithm>
#include <string>

namespace
{
using Img = CRZ6EmulatedImage;

// Places the coefficient blocks and names a send delivered for an image by its new FIR mode and mask:
// an output outside the mask holds no taps and no name. An output in the mask keeps what it held where
// nothing new came for it: a configuration repeated because its answer was lost (the blocks were
// placed by the first one) leaves the filters as they are.
void vRZ6PlaceFIR(Img& img, const CRZ6DeviceState::SPendingFIR* pPending)
{
    std::vector<int32_t> taps(Img::OUTPUTS * Img::TAPS, 0);
    std::vector<uint8_t> names(Img::OUTPUTS * Img::FIR_NAME, 0);
    const uint8_t ucMask = img.m_vecRecord[Img::REC_FIR_MASK];
    for (size_t o = 0; o < size_t(Img::OUTPUTS); ++o)
        if (ucMask & (1u << o))
        {
            if (img.m_vecTaps.size() == taps.size())
                std::copy_n(img.m_vecTaps.begin() + std::ptrdiff_t(Img::TAPS * o), Img::TAPS,
                            taps.begin() + std::ptrdiff_t(Img::TAPS * o));
            const auto from =
                (pPending && !pPending->vecNames.empty() ? pPending->vecNames : img.m_vecFIRNames).begin() +
                std::ptrdiff_t(Img::FIR_NAME * o);
            std::copy_n(from, Img::FIR_NAME, names.begin() + std::ptrdiff_t(Img::FIR_NAME * o));
        }
    for (uint32_t b = 0; pPending && b < img.ulGetFIRBlocks(); ++b)
    {
        uint32_t o = 0, t = 0;
        const auto it = pPending->mapBlocks.find(b);
        if (it != pPending->mapBlocks.end() && img.bLocateFIRBlock(b, o, t))
            std::copy(it->second.begin(), it->second.end(), taps.begin() + std::ptrdiff_t(Img::TAPS * o + t));
    }
    img.m_vecTaps = std::move(taps);
    img.m_vecFIRNames = std::move(names);
}
} // namespace

bool CRZ6FamilyHandler::bHandleSettingsFrame(CEmulatedDevice& d, CRZ6DeviceState& s, const CEmulatorFrame& f,
                                             std::vector<CEmulatorFrame>& replies)
{
    const std::vector<uint8_t>& p = f.m_vecPayload;
    const size_t n = p.size();
    const int32_t w0 = lWordAt(p, 0);
    const int32_t w1 = lWordAt(p, 4);
    auto reply = [&](std::vector<uint8_t> v)
    { replies.emplace_back(-1, f.m_lObject, f.m_lMethod, std::move(v)); };
    auto head = [&](int32_t a, int32_t b)
    {
        std::vector<uint8_t> v;
        vAppendInt32(v, a);
        vAppendInt32(v, b);
        return v;
    };
    // The settings a frame names by its first word (0 current, 1-100 presets); null, refused, otherwise.
    auto image = [&](size_t ulSize, const char* pszWhat) -> Img*
    {
        Img* img = n == ulSize ? s.pcGetImage(w0) : nullptr;
        if (!img)
            vRefuse(d, s, f,
                    std::string(pszWhat) + " {settings 0-100, ...} of " + std::to_string(ulSize) +
                        " bytes expected");
        return img;
    };
    switch (f.m_lMethod)
    {
    case METHOD_BLOCK:
    {
        // {preset 0-99, block 0-4}: the block's packed objects follow the two words, no length word.
        if (n != 8 || !s.m_cPresets.bIsSlot(w0) || Img::ulGetBlockSize(w1) == 0)
        {
            vRefuse(d, s, f, "a block request {preset 0-99, block 0-4} expected");
            return true;
        }
        std::vector<uint8_t> v = head(w0, w1);
        const std::vector<uint8_t>& b = s.m_acPresets[size_t(w0)].vecGetBlock(w1);
        v.insert(v.end(), b.begin(), b.end());
        reply(std::move(v));
        return true;
    }
    case METHOD_FIR_BLOCK:
    {
        // {settings, block}: {settings, block, 1024, 256 taps} of a block the record's mode and mask have.
        const Img* img = n == 8 ? s.pcGetImage(w0) : nullptr;
        std::vector<uint8_t> taps =
            img && w1 >= 0 ? img->vecGetFIRBlock(uint32_t(w1)) : std::vector<uint8_t>();
        if (taps.empty())
        {
            vRefuse(d, s, f, "a coefficient block {settings 0-100, a block of its FIR mode} expected");
            return true;
        }
        std::vector<uint8_t> v = head(w0, w1);
        vAppendInt32(v, int32_t(taps.size()));
        v.insert(v.end(), taps.begin(), taps.end());
        reply(std::move(v));
        return true;
    }
    case METHOD_FIR_NAMES:
        if (const Img* img = image(4, "a FIR names request"))
        {
            std::vector<uint8_t> v;
            vAppendInt32(v, w0);
            const std::vector<uint8_t> names = img->vecGetFIRNames();
            v.insert(v.end(), names.begin(), names.end());
            reply(std::move(v));
        }
        return true;
    case METHOD_SEND_FIR_BLOCK:
    {
        // {settings, block 0-7, 256 taps}: kept until the FIR configuration places it.
        if (!image(8 + 4 * Img::TAP_BLOCK, "a coefficient block"))
            return true;
        if (w1 < 0 || w1 >= Img::OUTPUTS)
        {
            vRefuse(d, s, f, "coefficient block " + std::to_string(w1) + " of 0-7");
            return true;
        }
        std::vector<int32_t>& taps = s.m_mapPendingFIR[w0].mapBlocks[uint32_t(w1)];
        taps.resize(Img::TAP_BLOCK);
        for (size_t i = 0; i < Img::TAP_BLOCK; ++i)
            taps[i] = lWordAt(p, 8 + 4 * i);
        replies.push_back(CEmulatorFrame::cMakeAck(f));
        return true;
    }
    case METHOD_SEND_FIR_NAMES:
        if (image(4 + Img::OUTPUTS * Img::FIR_NAME, "FIR names"))
        {
            std::vector<uint8_t> names(p.begin() + 4, p.end());
            for (size_t o = 0; o < size_t(Img::OUTPUTS); ++o) // each name ends within its field
                names[Img::FIR_NAME * o + Img::FIR_NAME - 1] = 0;
            s.m_mapPendingFIR[w0].vecNames = std::move(names);
            replies.push_back(CEmulatorFrame::cMakeAck(f));
        }
        return true;
    case METHOD_FIR_CONFIG:
    {
        // {settings, mode 0-3, channel mask, flags, 8 x uint16 delay compensation}: answered with 0.
        Img* img = image(26, "a FIR configuration");
        if (!img)
            return true;
        if (p[4] > 3)
        {
            vRefuse(d, s, f, "FIR mode " + std::to_string(p[4]) + " of 0-3");
            return true;
        }
        img->m_vecRecord[Img::REC_FIR_MODE] = p[4];
        img->m_vecRecord[Img::REC_FIR_MASK] = p[5];
        img->vSetRecordWord(Img::REC_FIR_FLAGS, uint32_t(lWordAt(p, 6)));
        std::copy_n(p.begin() + 10, 16, img->m_vecRecord.begin() + std::ptrdiff_t(Img::REC_FIR_DELAY));
        const auto it = s.m_mapPendingFIR.find(w0);
        vRZ6PlaceFIR(*img, it == s.m_mapPendingFIR.end() ? nullptr : &it->second);
        if (it != s.m_mapPendingFIR.end())
            s.m_mapPendingFIR.erase(it);
        replies.push_back(CEmulatorFrame::cMakeReply(f, 0));
        return true;
    }
    default:
        return false;
    }
}
