// Device-level replies of an RZ8 unit that carry names, security settings, the device record,
// network labels and firmware images, from payloads written by hand from their layouts; and the
// device information and status texts built from what they store.

#include "RZ8ReplyTestSupport.h"

#include <tuple>

using namespace rz8reply;

namespace
{

// A panel that records the source drop-downs it is asked to refill.
class CRZ8NamesPanel : public CRZ8ReplyPanel
{
public:
    // Stores the arguments in call order as list, row, column and kind, so a test can compare the
    // whole vector. In the expected values list 5 goes with inputs and 6 with outputs, the row is
    // the channel, the column its source select, and the kind 1, 2 or 3 goes with analogue, AES or
    // network.
    void vFillSourceCombo(int32_t nList, uint32_t ulRow, uint32_t ulColumn, uint32_t ulKind) override
    {
        m_vecFills.emplace_back(nList, ulRow, ulColumn, ulKind);
    }
    // A bare count is enough here: the label test compares it before and after a reply to tell
    // whether the panel was refreshed at all.
    void vSetSourceIndicatorColour(int32_t, uint32_t, uint32_t, uint32_t) override { ++m_nIndicatorUpdates; }

    std::vector<std::tuple<int32_t, uint32_t, uint32_t, uint32_t>> m_vecFills;
    int m_nIndicatorUpdates = 0;
};

// Gives each test a model 600 device with a recording panel attached, so a test can feed a reply
// in with vReply and then look at the device's tables, the panel's records and the platform's
// messages.
class RZ8NameReplies : public RZ8ReplyFixture
{
protected:
    void SetUp() override
    {
        RZ8ReplyFixture::SetUp();
        m_pcDevice = pcAddDevice(600);
        auto p = std::make_unique<CRZ8NamesPanel>();
        // The raw pointer has to be taken before the move below, which leaves p null. The device
        // owns the panel from then on, and m_pcPanel must not be deleted or used after the device
        // is gone.
        m_pcPanel = p.get();
        m_pcDevice->m_pControlPanel = std::move(p);
    }
    // A running total, not a count per reply: expected values such as 1, 2 and 3 within one test
    // add up over the replies sent so far.
    size_t nRedraws() const { return m_cPlatform.nCount(UIMSG_REDRAW_PANEL_ALL_2); }
    std::string strNetworkName(uint32_t ulImage, uint32_t ulEntry, uint32_t ulHalf)
    {
        // An entry holds two 32-byte names back to back, so half 1 starts at byte 32. The strnlen
        // bound below keeps a half without a zero byte from reading on into its neighbour.
        const char* pch = m_pcDevice->pcGetImage(ulImage)->m_aszDanteInputNames[ulEntry].data() + 32 * ulHalf;
        return std::string(pch, strnlen(pch, 32));
    }

    // Neither pointer owns its object; both are set in SetUp and are null before it.
    CRZ8ReplyDevice* m_pcDevice = nullptr;
    CRZ8NamesPanel* m_pcPanel = nullptr;
};

// Builds just the entries, 64 bytes for each pair of names. The caller puts the two header words,
// preset and index, in front.
Bytes vecNetworkNameEntries(const std::vector<std::pair<std::string, std::string>>& vecNames)
{
    Bytes v;
    for (const auto& [strFirst, strSecond] : vecNames)
    {
        vText(v, strFirst, 32);
        vText(v, strSecond, 32);
    }
    return v;
}

} // namespace

TEST_F(RZ8NameReplies, IONamesFillTheTableBoundedByItsEntriesAndTheFrame)
{
    auto& d = *m_pcDevice;
    // Input 1 takes AES sources, output 0 analogue ones; the rest none or network.
    for (auto& c : d.m_cCurrentChannels.m_acInputs)
        for (auto& s : c.m_acSourceSelects)
            s.m_ucEnable = RZ8_SOURCE_NONE;
    for (auto& c : d.m_cCurrentChannels.m_acOutputs)
        for (auto& s : c.m_acSourceSelects)
            s.m_ucEnable = RZ8_SOURCE_NONE;
    // With all selects cleared first, the expected refills can come from these three alone. AES
    // and analogue must each cause one; the network select must cause none, as this reply does not
    // name network sources.
    d.m_cCurrentChannels.m_acInputs[1].m_acSourceSelects[2].m_ucEnable = RZ8_SOURCE_AES;
    d.m_cCurrentChannels.m_acOutputs[0].m_acSourceSelects[0].m_ucEnable = RZ8_SOURCE_ANALOGUE;
    d.m_cCurrentChannels.m_acInputs[3].m_acSourceSelects[0].m_ucEnable = RZ8_SOURCE_NETWORK;

    // The payload is one count word followed by 16 bytes for each name.
    Bytes b = vecRZ8Words({3});
    vText(b, "Kick", 16);
    vText(b, std::string(16, 'X'), 16); // fills its field: 15 characters are kept
    vText(b, "Snare", 16);
    d.vReply(216, b);
    EXPECT_STREQ(d.m_szIONames[0].data(), "Kick");
    EXPECT_EQ(std::string(d.m_szIONames[1].data()), std::string(15, 'X'));
    EXPECT_STREQ(d.m_szIONames[2].data(), "Snare");
    using Fill = std::tuple<int32_t, uint32_t, uint32_t, uint32_t>;
    // The comparison is of the whole vector, so it also fixes the order, inputs before outputs,
    // and rules out a refill for the network select on input 3.
    EXPECT_EQ(m_pcPanel->m_vecFills, (std::vector<Fill>{Fill{5, 1, 2, 2}, Fill{6, 0, 0, 1}}));
    EXPECT_EQ(nRedraws(), 0u); // view 0

    // A count above the table, and one above the frame, write no entry past either.
    Bytes big = vecRZ8Words({40});
    for (int i = 0; i < 40; ++i)
        vText(big, "N" + std::to_string(i), 16);
    // View 4 is redrawn by this reply, whereas view 0 above was not.
    m_pcPanel->m_nView = 4;
    d.vReply(216, big);
    EXPECT_STREQ(d.m_szIONames[31].data(), "N31");
    EXPECT_EQ(nRedraws(), 1u);
    // The count promises five names but the frame has bytes for one. Entry 0 is replaced, and
    // entry 1 must still hold the N1 of the frame before.
    Bytes cut = vecRZ8Words({5});
    vText(cut, "Only", 16);
    d.vReply(216, cut);
    EXPECT_STREQ(d.m_szIONames[0].data(), "Only");
    EXPECT_STREQ(d.m_szIONames[1].data(), "N1");
    // A negative count changes nothing.
    Bytes neg = vecRZ8Words({-1});
    // A name is supplied although the count is -1, so a count misread as a large unsigned number
    // would show up as Bad in entry 0.
    vText(neg, "Bad", 16);
    d.vReply(216, neg);
    EXPECT_STREQ(d.m_szIONames[0].data(), "Only");
}

TEST_F(RZ8NameReplies, SecuritySettingsAreStoredAndOnlyEverSetTheSecuredBit)
{
    auto& d = *m_pcDevice;
    // Builds six user records of 36 bytes: a 16-byte name, the PIN and four permission words. 6 x
    // 36 gives the 216 bytes the reply needs. The permissions are multiples of i + 1, so a swapped
    // field or user gives a different number.
    auto fnSettings = [](uint32_t ulFirstPIN)
    {
        Bytes b;
        for (uint32_t i = 0; i < 6; ++i)
        {
            vText(b, i == 0 ? "admin" : "user" + std::to_string(i), 16);
            // 0xFFFFFFFF stands for no PIN. The first user's PIN is the one varied, and it decides
            // whether bit 0x80 is set.
            vU32(b, i == 0 ? ulFirstPIN : 0xFFFFFFFFu);
            vU32(b, 0x11 * (i + 1)); // device can view
            vU32(b, 0x22 * (i + 1)); // device can edit
            vU32(b, 0x33 * (i + 1)); // system can view
            vU32(b, 0x44 * (i + 1)); // system can edit
        }
        return b;
    };
    struct Row
    {
        uint32_t ulFlagsBefore;
        uint32_t ulPIN;
        uint32_t ulFlagsAfter;
    };
    // A real PIN turns 8 into 0x88. Without a PIN, 8 stays 8, and 0x88 also stays, so the reply
    // never clears the bit.
    for (const Row& r : {Row{8, 1234, 0x88}, Row{8, 0xFFFFFFFFu, 8}, Row{0x88, 0xFFFFFFFFu, 0x88}})
    {
        d.m_cDeviceInfo.m_ulFlags = r.ulFlagsBefore;
        d.vReply(217, fnSettings(r.ulPIN));
        EXPECT_EQ(d.m_cDeviceInfo.m_ulFlags, r.ulFlagsAfter) << r.ulPIN;
        const SecurityUserProfile& s = d.m_cSecuritySettings.m_sUserProfile[0];
        EXPECT_STREQ(s.chUsername.data(), "admin");
        EXPECT_EQ(s.ulPIN, r.ulPIN);
        const SecurityUserProfile& t = d.m_cSecuritySettings.m_sUserProfile[5];
        EXPECT_STREQ(t.chUsername.data(), "user5");
        // User 5 is built with i + 1 = 6: 0x11 x 6 is 0x66 and 0x44 x 6 is 0x198.
        EXPECT_EQ(t.ulPermissionsDeviceCanView, 0x66u);
        EXPECT_EQ(t.ulPermissionsSystemCanEdit, 0x198u);
    }
    // A frame short of the 216 bytes is refused.
    d.m_cDeviceInfo.m_ulFlags = 8;
    // PIN 99 would both set bit 0x80 and replace the stored PIN, so the two checks after the short
    // frame would each notice a partial store. The PIN expected there is the one left by the last
    // row above.
    Bytes b = fnSettings(99);
    b.pop_back();
    d.vReply(217, b);
    EXPECT_EQ(d.m_cDeviceInfo.m_ulFlags, 8u);
    EXPECT_EQ(d.m_cSecuritySettings.m_sUserProfile[0].ulPIN, 0xFFFFFFFFu);
    // A panel in its own window is redrawn.
    m_pcPanel->m_bShown = true;
    d.vReply(217, fnSettings(7));
    EXPECT_EQ(nRedraws(), 1u);
}

TEST_F(RZ8NameReplies, NetworkInputNamesGoToTheTableThePresetWordNames)
{
    auto& d = *m_pcDevice;
    std::vector<std::pair<std::string, std::string>> vecAll;
    for (int i = 0; i < 16; ++i)
        vecAll.emplace_back("In " + std::to_string(i), "Alt " + std::to_string(i));

    // All 16 names of preset 3; the current table is left.
    Bytes all = vecRZ8Words({3, 16});
    // The header words are the preset and the index. Index 16 announces all 16 names, while 0 to
    // 15 picks a single one.
    const Bytes entries = vecNetworkNameEntries(vecAll);
    all.insert(all.end(), entries.begin(), entries.end());
    d.vReply(221, all);
    EXPECT_EQ(strNetworkName(3, 0, 0), "In 0");
    EXPECT_EQ(strNetworkName(3, 15, 1), "Alt 15");
    // Image 0 is the current table, and an empty name there shows that the reply for preset 3 did
    // not spill into it.
    EXPECT_EQ(strNetworkName(0, 0, 0), "");

    // A single name of preset 3 replaces that preset's entry, not the current table's.
    Bytes one = vecRZ8Words({3, 2});
    const Bytes single = vecNetworkNameEntries({{"Mix", "B"}});
    one.insert(one.end(), single.begin(), single.end());
    d.vReply(221, one);
    EXPECT_EQ(strNetworkName(3, 2, 0), "Mix");
    EXPECT_EQ(strNetworkName(3, 2, 1), "B");
    EXPECT_EQ(strNetworkName(0, 2, 0), "");

    // A shorter name replaces a longer one whole; a name filling its field keeps 31 characters.
    auto fnCurrent = [&](const std::string& strFirst, const std::string& strSecond)
    {
        // Preset word 0 addresses the current table, here at entry 5.
        Bytes b = vecRZ8Words({0, 5});
        const Bytes e = vecNetworkNameEntries({{strFirst, strSecond}});
        b.insert(b.end(), e.begin(), e.end());
        d.vReply(221, b);
    };
    fnCurrent("Stage Left", std::string(32, 'z'));
    fnCurrent("Mix", std::string(32, 'z'));
    EXPECT_EQ(strNetworkName(0, 5, 0), "Mix");
    EXPECT_EQ(strNetworkName(0, 5, 1), std::string(31, 'z'));

    // Index -1, an index past the table, a preset past 64 and a frame short of its names: nothing.
    for (const Bytes& b :
         {vecRZ8Words({0, -1}), vecRZ8Words({0, 17}), vecRZ8Words({65, 5}), vecRZ8Words({0, 16})})
    {
        // Each frame carries one 64-byte entry. That would satisfy a single-name index, so the
        // first three are refused for their header words; the last announces 16 names, 1024 bytes,
        // and is refused for its length.
        Bytes f = b;
        const Bytes e = vecNetworkNameEntries({{"Gone", "Gone"}});
        f.insert(f.end(), e.begin(), e.end());
        d.vReply(221, f);
    }
    EXPECT_EQ(strNetworkName(0, 5, 0), "Mix");
    EXPECT_EQ(strNetworkName(0, 0, 0), "");
}

TEST_F(RZ8NameReplies, DeviceRecordIsTakenWholeAndTheSerialNumberShowsOnlyWhenSet)
{
    auto& d = *m_pcDevice;
    Bytes b;
    for (uint32_t i = 0; i < 20; ++i)
        vU32(b, 1000 + i);
    // The serial number is the 21st word, after the 20 record values. 0xFFFFFFFF is stored like
    // any other number, but the information text treats it as not set and leaves the line out.
    vU32(b, 0xFFFFFFFFu);
    d.vReply(128, b);
    EXPECT_EQ(d.m_aulDeviceRecordValues[0], 1000u);
    EXPECT_EQ(d.m_aulDeviceRecordValues[19], 1019u);
    EXPECT_EQ(d.m_ulSerialNumber, 0xFFFFFFFFu);
    EXPECT_EQ(d.strGetDeviceInfoText().find("Serial"), std::string::npos);
    // Offset 80 is 20 words of 4 bytes, the place of the serial number.
    vPutAt(b, 80, 4711);
    d.vReply(128, b);
    EXPECT_NE(d.strGetDeviceInfoText().find("Serial Number : 4711\n"), std::string::npos);
    // One byte short: the record stays.
    vPutAt(b, 80, 5);
    b.pop_back();
    d.vReply(128, b);
    EXPECT_EQ(d.m_ulSerialNumber, 4711u);
}

TEST_F(RZ8NameReplies, NetworkLabelsBySelectorRefreshThePanelAndRedrawWhenShown)
{
    auto& d = *m_pcDevice;
    // A frame is a selector word and then 32 bytes for each label. Selectors 0 to 15 name one
    // label and 16 names all.
    auto fnLabels = [](int32_t lSelector, const std::vector<std::string>& vecNames)
    {
        Bytes b = vecRZ8Words({lSelector});
        for (const std::string& s : vecNames)
            vText(b, s, 32);
        return b;
    };
    std::vector<std::string> vecAll;
    for (int i = 0; i < 16; ++i)
        vecAll.push_back("Stage " + std::to_string(i));

    // All 16, then only label 5; no selector takes network sources, so nothing is redrawn.
    m_pcPanel->m_nView = 1;
    d.vReply(153, fnLabels(16, vecAll));
    EXPECT_EQ(d.strGetNetworkInputName(15).m_strString, "Stage 15");
    d.vReply(153, fnLabels(5, {"Lectern"}));
    EXPECT_EQ(d.strGetNetworkInputName(5).m_strString, "Lectern");
    EXPECT_EQ(d.strGetNetworkInputName(4).m_strString, "Stage 4");
    EXPECT_TRUE(m_pcPanel->m_vecFills.empty());
    EXPECT_EQ(nRedraws(), 0u);

    // Selector -1 does not even refresh the panel; an unknown selector still does.
    const int nBefore = m_pcPanel->m_nIndicatorUpdates;
    d.vReply(153, fnLabels(-1, {"X"}));
    EXPECT_EQ(m_pcPanel->m_nIndicatorUpdates, nBefore);
    // Selector 40 matches no label, so the refresh happens although nothing is renamed; label 0 is
    // checked below for that.
    d.vReply(153, fnLabels(40, {"X"}));
    EXPECT_GT(m_pcPanel->m_nIndicatorUpdates, nBefore);
    EXPECT_EQ(d.strGetNetworkInputName(0).m_strString, "Stage 0");

    // A network source on input 2: its drop-down is refilled and the channel view redrawn.
    d.m_cCurrentChannels.m_acInputs[2].m_acSourceSelects[1].m_ucEnable = RZ8_SOURCE_NETWORK;
    d.vReply(153, fnLabels(0, {std::string(32, 'L')})); // a full field keeps 32 characters
    EXPECT_EQ(d.strGetNetworkInputName(0).m_strString, std::string(32, 'L'));
    using Fill = std::tuple<int32_t, uint32_t, uint32_t, uint32_t>;
    // List 5, input 2, select 1, kind 3 for network.
    EXPECT_EQ(m_pcPanel->m_vecFills, (std::vector<Fill>{Fill{5, 2, 1, 3}}));
    EXPECT_EQ(nRedraws(), 1u);

    // A frame that announces all labels but holds two renames those two only.
    d.vReply(153, fnLabels(16, {"A", "B"}));
    // The 64 bytes after the selector hold two labels, so the copy stops there and label 2 keeps
    // its text from the first frame.
    EXPECT_EQ(d.strGetNetworkInputName(1).m_strString, "B");
    EXPECT_EQ(d.strGetNetworkInputName(2).m_strString, "Stage 2");
    EXPECT_EQ(nRedraws(), 2u);

    // Output labels redraw view 0 only.
    d.vReply(154, fnLabels(3, {"Sub"}));
    // The view is still 1 here, so the label is stored and the redraw total stays at 2 until the
    // view changes to 0.
    EXPECT_EQ(d.strGetNetworkOutputLabel(3), "Sub");
    EXPECT_EQ(nRedraws(), 2u);
    m_pcPanel->m_nView = 0;
    d.vReply(154, fnLabels(16, vecAll));
    EXPECT_EQ(d.strGetNetworkOutputLabel(15), "Stage 15");
    EXPECT_EQ(nRedraws(), 3u);
}

TEST_F(RZ8NameReplies, FirmwareImagesOpenTheEraseWindowAndEraseResultsAreShown)
{
    auto& d = *m_pcDevice;
    // The first word is a status, with 0 for success; the other three are image versions, passed
    // on to the window as comma-separated text.
    d.vReply(237, vecRZ8Words({0, 10200850, 0, 10100849}));
    auto vecErase = m_cPlatform.vecMessages(UIMSG_ERASE_FIRMWARE_DIALOG);
    ASSERT_EQ(vecErase.size(), 1u);
    // The message carries the device as an integer. The cast to CDevice first matters because a
    // base pointer can differ in value from the derived one, and the two integers must match.
    EXPECT_EQ(vecErase[0].ullData1, reinterpret_cast<uintptr_t>(static_cast<CDevice*>(&d)));
    EXPECT_EQ(vecErase[0].pcText()->m_strString, "10200850,0,10100849");
    // The digits read as 1, 02, 0 and 0850, and the leading zeros are dropped in the text.
    EXPECT_EQ(CRZ8Device::strFormatPackedVersion(10200850), "1.2.0.850");
    EXPECT_EQ(CRZ8Device::strFormatPackedVersion(10100849), "1.1.0.849");

    struct Row
    {
        int32_t lMethod;
        Bytes payload;
        const char* pszText;
    };
    const Row aRows[] = {
        {237, vecRZ8Words({5, 1, 2, 3}), "Unsuccessful Getting Firmware Images."},
        {238, vecRZ8Words({0}), "Successfully Erased Upgrade Image 1."},
        {238, vecRZ8Words({3}), "Failed To Erase Upgrade Image 1."},
        {239, vecRZ8Words({0}), "Successfully Erased Upgrade Image 2."},
        {239, vecRZ8Words({-1}), "Failed To Erase Upgrade Image 2."},
    };
    for (const Row& r : aRows)
    {
        // Clearing before each reply makes the count of one box belong to this row, and removes
        // the erase window message sent by the successful reply above.
        m_cPlatform.vClearMessages();
        d.vReply(r.lMethod, r.payload);
        auto vecBoxes = m_cPlatform.vecMessages(UIMSG_SHOW_OK_MESSAGE_BOX);
        ASSERT_EQ(vecBoxes.size(), 1u) << r.pszText;
        EXPECT_EQ(vecBoxes[0].pcText()->m_strString, r.pszText);
        // This matters for the 237 row: a non-zero status must give the message box instead of the
        // erase window.
        EXPECT_EQ(m_cPlatform.nCount(UIMSG_ERASE_FIRMWARE_DIALOG), 0u);
    }
    // Frames short of their layout show nothing.
    m_cPlatform.vClearMessages();
    // Three words are one short of the four that 237 needs, and the empty 238 payload lacks even
    // its result word.
    d.vReply(237, vecRZ8Words({0, 1, 2}));
    d.vReply(238, {});
    EXPECT_TRUE(m_cPlatform.vecMessages().empty());
}

TEST(RZ8DeviceTexts, DeviceInformationText)
{
    CRZ8Device d(nullptr, 600, 1, CXPString("Info"));
    // The text shows the address twice, in plain decimal and in two-digit hex: 0x1B appears as 27
    // and 1B, 0xAB as 171 and AB.
    d.m_cDeviceInfo.m_aucMAC = {0x00, 0x1B, 0x05, 0xAB, 0xFF, 0x10};
    d.m_cDeviceInfo.m_ulSampleRate = 48000;
    d.m_cDeviceInfo.m_ulFirmwareVersion = 10102005; // last five digits 02005
    d.m_ulMessageErrorCount = 3;
    EXPECT_EQ(d.strGetDeviceInfoText(), "MAC : 0:27:5:171:255:16 / 00:1B:05:AB:FF:10\n"
                                        "Sample Rate : 48000\n"
                                        "Firmware Version : 1.1.0.2005\n"
                                        "Message Error Count : 3\n");
    d.m_cDeviceInfo.m_ulFirmwareVersion = 0;
    d.m_ulSerialNumber = 0;
    // The searched text runs on into the next line's first word, which also proves that a serial
    // number of 0 puts no line in between.
    EXPECT_NE(d.strGetDeviceInfoText().find("Firmware Version : 0.0.0.0\nMessage"), std::string::npos);
}

TEST(RZ8DeviceTexts, StatusTextByModelAndReadings)
{
    // These are the two UTF-8 bytes of the degree sign. They are kept in a string of their own
    // because a C written straight after \xB0 would be read as another hex digit.
    const std::string strDeg = "\xC2\xB0";
    struct Row
    {
        const char* pszName;
        int32_t lModel;
        std::vector<int32_t> alTemperatures;
        std::vector<int32_t> alFans;
        std::vector<int32_t> alSupply;
        std::string strText;
    };
    // Temperatures and supply values are in hundredths, fan readings are shown as they come. 2550
    // gives 25.5 C, and 25.5 x 1.8 + 32 = 77.9 F; -4800 gives -48.00. The rows with three and five
    // supply values expect no text at all, unlike the row with four.
    const Row aRows[] = {
        {"nothing", 611, {}, {}, {}, ""},
        {"a 600 shows no temperatures", 600, {2550}, {1200}, {}, "Fan Tacho 1: 1200 \n"},
        {"labels by entry",
         612,
         {2550, 4000, 0, 0, 0, 3000, 0, 0, 100, 2000},
         {},
         {},
         "System Temp: 25.5" + strDeg + "C : 77.9" + strDeg + "F\n" + "Ch 1 Heatsink Temp: 40.0" + strDeg +
             "C : 104.0" + strDeg + "F\n" + "Ch 2 Heatsink Temp: 0.0" + strDeg + "C : 32.0" + strDeg + "F\n" +
             "Ch 3 Heatsink Temp: 0.0" + strDeg + "C : 32.0" + strDeg + "F\n" + "Ch 4 Heatsink Temp: 0.0" +
             strDeg + "C : 32.0" + strDeg + "F\n" + "PSU IGBT Heatsink 1 Temp: 30.0" + strDeg + "C : 86.0" +
             strDeg + "F\n" + "PSU IGBT Heatsink 2 Temp: 0.0" + strDeg + "C : 32.0" + strDeg + "F\n" +
             "PSU Secondary Heatsink Temp: 0.0" + strDeg + "C : 32.0" + strDeg + "F\n" +
             "PSU Rectifier Heatsink Temp: 1.0" + strDeg + "C : 33.8" + strDeg + "F\n" + strDeg + "C : 68.0" +
             strDeg + "F\n"},
        {"below zero", 611, {-1000}, {}, {}, "System Temp: -10.0" + strDeg + "C : 14.0" + strDeg + "F\n"},
        {"four supply values, signed",
         611,
         {},
         {10, 20},
         {-4800, 4800, 125, 23000},
         "Fan Tacho 1: 10 \nFan Tacho 2: 20 \n"
         "Voltage Rail - (V) : -48.00 \nVoltage Rail + (V) : 48.00 \n"
         "Power Supply Current (A) : 1.25 \nPower Supply Voltage (V) : 230.00 \n"},
        {"three supply values", 600, {}, {}, {1, 2, 3}, ""},
        {"five supply values", 600, {}, {}, {1, 2, 3, 4, 5}, ""},
    };
    for (const Row& r : aRows)
    {
        // Each row gets a new device, so no readings carry over from the row before.
        CRZ8Device d(nullptr, r.lModel, 1, CXPString("Status"));
        d.vStoreExtendedStatus(r.alTemperatures, r.alFans, r.alSupply);
        EXPECT_EQ(d.strGetStatusText(), r.strText) << r.pszName;
    }
    // Readings are capped to what a status text can hold.
    CRZ8Device d(nullptr, 611, 1, CXPString("Status"));
    // 5000 readings go in, and the stored count must equal the limit exactly, so the surplus is
    // cut off and the list is not refused as a whole.
    d.vStoreTemperatures(std::vector<int32_t>(5000, 100));
    EXPECT_EQ(d.vecGetTemperatures().size(), RZ8_STATUS_VALUES_MAX);
}
