/*
 * Answers the frames particular to a TQN29 unit and supplies the hooks its base class calls:
 * making the initial state, building output reports, spreading a parameter change to linked
 * outputs and taking written sections. Requests are checked in full before anything is stored, so
 * a refused one leaves the settings as they were. Replies are built from the current image, a
 * preset image or the device's information bytes and are appended to the caller's list.
 */
#include "families/tqn29/TQN29FamilyHandler.h"

#include "EmuLinkedChannels.h"

#include <algorithm>
#include <string>

CTQN29DeviceState CTQN29FamilyHandler::cMakeState(const CEmulatedDevice& d) const
{
    CTQN29DeviceState s;
    s.vInit(d.m_ulMeterLevel);
    s.m_lModel = d.m_lModel;
    return s;
}

std::vector<uint8_t> CTQN29FamilyHandler::vecBuildChannelReport(const CTQN29DeviceState& s,
                                                                int32_t lChannel) const
{
    return s.m_cCurrent.vecBuildReport(lChannel);
}

bool CTQN29FamilyHandler::bMarksPresetModified(const CEmulatorFrame& f) const
{
    return !(f.m_lObject == 0 && f.m_lMethod == 1);
}

// Spreads a frame for one output to the outputs linked with it. Other objects, such as the network
// input gains, and channels outside 0-15 are left alone.
void CTQN29FamilyHandler::vApplyToLinked(CTQN29DeviceState& s, const CEmulatorFrame& f)
{
    using Img = CTQN29EmulatedImage;
    const int32_t lObject = f.m_lObject;
    const int32_t o = f.m_lChannel;
    if ((lObject != 0 && lObject != 2 && lObject != 3 && lObject != 4 && lObject != 13) || o < 0 ||
        o >= Img::OUTPUTS)
        return;
    // The first of the record's link arrays: a word per output, bit r set = output r linked with it.
    Img& img = s.m_cCurrent;
    // Output index 5, for instance, has its mask word at record offset 276 + 4 x 5 = 296.
    uint32_t ulMask = 0;
    bGetUInt32At(img.m_vecRecord.data(), img.m_vecRecord.size(), Img::REC_LINKS + 4 * static_cast<size_t>(o),
                 ulMask);
    // A 507 has one volume: an output gain level moves all sixteen outputs, whatever the masks say.
    if (s.m_lModel == MODEL_ONE_VOLUME && lObject == 0 && f.m_lMethod == 0)
        ulMask = 0xFFFFu;
    const std::vector<int32_t> vecLinked = CEmuLinkedChannels::vecFromMask(ulMask, 0, Img::OUTPUTS, o);
    CEmuLinkedChannels::vApply(img, f, vecLinked,
                               [&](int32_t c) -> SEmuGain*
                               {
                                   // Object 0 resolves to the output gain and 13 to the offset
                                   // gain; 2, 3 and 4 yield no gain pointer.
                                   if (lObject == 0)
                                       return img.pcGetGain(c);
                                   return lObject == 13 ? img.pcGetOffsetGain(c) : nullptr;
                               });
}

bool CTQN29FamilyHandler::bTakeBlock(CTQN29DeviceState& s, CTQN29EmulatedImage& img, int32_t lSettings,
                                     int32_t lBlock, const uint8_t* p, size_t ulSize)
{
    // Unpacking comes first: a section of the wrong size or number fails here, before the preset
    // is marked used or the count goes up.
    if (!img.bUnpackBlock(lBlock, p, ulSize))
        return false;
    // lSettings 0 means the current settings and 1-30 a preset, so preset 30 marks slot 29.
    if (lSettings > 0)
        s.m_cPresets.vSetUsed(lSettings - 1, true);
    ++s.m_ulSectionsReceived;
    return true;
}

// True means the frame is dealt with, a refused one included; false is kept for methods this
// family does not list here.
bool CTQN29FamilyHandler::bAnswerOwnFrame(CEmulatedDevice& d, CTQN29DeviceState& s, const CEmulatorFrame& f,
                                          std::vector<CEmulatorFrame>& replies)
{
    using Img = CTQN29EmulatedImage;
    const std::vector<uint8_t>& p = f.m_vecPayload;
    const size_t n = p.size();
    const int32_t w0 = lWordAt(p, 0);
    const int32_t w1 = lWordAt(p, 4);
    auto ack = [&] { replies.push_back(CEmulatorFrame::cMakeAck(f)); };
    auto refused = [&](const std::string& strWhy)
    {
        Base::vRefuse(d, s, f, strWhy);
        return true;
    };
    switch (f.m_lMethod)
    {
    case METHOD_PRESET_SECTION:  // {preset 0-29, section}: {preset, section, size, the section}
    case METHOD_CURRENT_SECTION: // {section}: {section, size, the section}
    {
        const bool bPreset = f.m_lMethod == METHOD_PRESET_SECTION;
        const int32_t lSection = bPreset ? w1 : w0;
        // The preset number here counts from 0 and indexes m_acPresets directly, unlike lSettings
        // in bTakeBlock, which counts from 1.
        if (n != (bPreset ? 8u : 4u) || (bPreset && !s.m_cPresets.bIsSlot(w0)) ||
            Img::ulGetBlockSize(lSection) == 0)
            return refused(bPreset ? "a section request {preset 0-29, section 0-9} expected"
                                   : "a section request {section 0-9} expected");
        const Img& img = bPreset ? s.m_acPresets[static_cast<size_t>(w0)] : s.m_cCurrent;
        const std::vector<uint8_t> vecData = img.vecPackSection(lSection);
        std::vector<uint8_t> v;
        if (bPreset)
            vAppendInt32(v, w0);
        vAppendInt32(v, lSection);
        // For section 0, of 192 bytes, the payload is 12 + 192 = 204 bytes for a preset and 8 +
        // 192 = 200 for the current settings.
        vAppendInt32(v, static_cast<int32_t>(vecData.size()));
        v.insert(v.end(), vecData.begin(), vecData.end());
        replies.emplace_back(-1, 0, f.m_lMethod, std::move(v));
        return true;
    }
    case METHOD_LINKS: // a word per output
        // 192 / 3 = 64 bytes are 16 words of 4, the first link array; the other two arrays in the
        // record keep their contents.
        if (n != Img::REC_LINKS_SIZE / 3)
            return refused("16 link words expected");
        std::copy(p.begin(), p.end(), s.m_cCurrent.m_vecRecord.begin() + std::ptrdiff_t(Img::REC_LINKS));
        ack();
        return true;
    case METHOD_SWITCH_BITS: // {bits}: answered with the bits the unit now holds
        if (n != 4)
            return refused("one word expected");
        d.vSetInfoByte(INFO_SWITCH_BITS, p[0]);
        replies.emplace_back(-1, 0, f.m_lMethod, std::vector<uint8_t>{p[0], 0, 0, 0});
        return true;
    case METHOD_GET_GPIO:
        if (n != 4)
            return refused("one word expected");
        replies.emplace_back(-1, 0, f.m_lMethod,
                             std::vector<uint8_t>{d.ucGetInfoByte(INFO_GPIO), d.ucGetInfoByte(INFO_GPIO + 1),
                                                  d.ucGetInfoByte(INFO_GPIO + 2),
                                                  d.ucGetInfoByte(INFO_GPIO + 3)});
        return true;
    case METHOD_SET_GPIO:         // the four contact-input bytes
    case METHOD_NETWORK_SETTINGS: // static flag, four address bytes, prefix length
    {
        const bool bGPIO = f.m_lMethod == METHOD_SET_GPIO;
        if (n != (bGPIO ? 4u : 6u))
            return refused(bGPIO ? "four contact-input bytes expected" : "six network bytes expected");
        // Bytes go to 88-91 for the contact inputs and to 92-97 for the network settings, in
        // payload order.
        for (size_t k = 0; k < n; ++k)
            d.vSetInfoByte((bGPIO ? INFO_GPIO : INFO_NETWORK) + k, p[k]);
        ack();
        return true;
    }
    case METHOD_NETWORK_NAMES: // {page 0-1}: {0, page, eight names of 64 bytes}
        if (n != 4 || (w0 != 0 && w0 != 1))
            return refused("a name page {0-1} expected");
        replies.emplace_back(-1, 0, f.m_lMethod, s.vecBuildNetworkNames(w0));
        return true;
    default:
        return false;
    }
}
