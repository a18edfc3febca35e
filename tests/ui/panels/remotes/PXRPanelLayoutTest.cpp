// Layout of the button remote panel: every rectangle at the design size and at twice its width
// (horizontal gaps written with sx double, sizes written with s stay), every control inside the
// panel at both, the firmware button's visibility, and construction (sizes, shared images, the
// gain list's drag reference).

#include "PXRPanelTestSupport.h"

#include "support/FamilyPanelFixture.h"
#include "support/PanelCaptionFit.h"
#include "ui/toolkit/ButtonControl.h"
#include "ui/toolkit/CheckBoxControl.h"
#include "ui/toolkit/ComboBoxControl.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceGainTreeviewControl.h"
#include "ui/toolkit/DeviceMuteListControl.h"
#include "ui/toolkit/DeviceMuteTreeviewControl.h"
#include "ui/toolkit/DevicePresetListControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/GFSeriesSourcesEnabledListControl.h"
#include "ui/toolkit/ImageControl.h"
#include "ui/toolkit/PXRPageListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"
#include "ui/toolkit/TextControl.h"

#include <functional>

using namespace pxrpanel;

namespace
{
// One expected rectangle. The control is fetched through a function instead of a stored pointer,
// so a row names a panel member without needing a panel to exist when the table is written.
struct SPXRRectRow
{
    // Printed when the row fails. All rows are compared by the same statement in the loop below,
    // so the reported source position can't tell them apart.
    const char* pszName;
    std::function<CBaseControl*(CPXRControlPanel&)> fnControl;
    // Edges, not position and size: the logo's 6, 6, 106, 46 means 100 wide and 40 high.
    int32_t l, t, r, b;
};

// Builds a row from a member name, used twice: as text for the failure message and as the member
// the lambda reads from whatever panel it is given. The lambda returns the base type, so the
// member's class must be fully defined here for the pointer to convert; a row for a new kind of
// control needs that control's header included above.
#define PXR_ROW(member, l, t, r, b)                                                                          \
    {                                                                                                        \
#member, [](CPXRControlPanel & p) -> CBaseControl* { return p.member; }, l, t, r, b                  \
    }

// Compares each row with the rectangle the control holds now, so the caller must resize the panel
// first. The control pointer is dereferenced unchecked, so each listed member has to exist.
void vCheckPXRRows(CPXRControlPanel& cPanel, const std::vector<SPXRRectRow>& vecRows)
{
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, and one run lists every
    // wrong row.
    for (const SPXRRectRow& row : vecRows)
        EXPECT_TRUE(bRectIs(row.fnControl(cPanel)->m_cRect, row.l, row.t, row.r, row.b)) << row.pszName;
}
} // namespace

// The table has 55 rows, the same number as the control count expected in the construction test,
// so a new control means changing both. Visibility is not looked at. Groups share the area right
// of the page list, so rows overlap: the preset, routing and source output lists all start at 316,
// 150.
TEST_F(PXRPanelTest, LayoutAtTheDesignSize)
{
    // Both scales are 1 at this size, so the numbers are the unscaled design values. The height is
    // 681, not the 700 the panel requests.
    vResize(840, 681);
    // The maker's logo is 200 x 80: 100 wide, 40 high.
    vCheckPXRRows(panel(), {
                               PXR_ROW(m_pcLogoImage, 6, 6, 106, 46),
                               PXR_ROW(m_pcNameText, 111, 6, 677, 31),
                               PXR_ROW(m_pcIdentifyButton, 759, 6, 834, 31),
                               PXR_ROW(m_pcStatusText, 682, 6, 754, 31),
                               PXR_ROW(m_pcSetBitmapButton, 714, 36, 834, 56),
                               PXR_ROW(m_pcUpgradeFirmwareButton, 714, 61, 834, 81),
                               PXR_ROW(m_pcLockButton, 714, 86, 834, 106),
                               PXR_ROW(m_pcPageList, 11, 110, 311, 460),
                               PXR_ROW(m_pcAddPageButton, 81, 85, 101, 105),
                               PXR_ROW(m_pcRemovePageButton, 106, 85, 126, 105),
                               PXR_ROW(m_pcScreensaverTimeoutText, 11, 465, 61, 480),
                               PXR_ROW(m_pcDisplayOffTimeoutText, 11, 485, 61, 500),
                               PXR_ROW(m_pcIPAddressText, 31, 540, 131, 555),
                               PXR_ROW(m_pcAdvancedButton, 181, 540, 231, 555),
                               PXR_ROW(m_pcDHCPCheck, 56, 558, 66, 568),
                               PXR_ROW(m_pcSubnetBitsText, 86, 571, 131, 586),
                               PXR_ROW(m_pcApplyIPButton, 181, 560, 231, 575),
                               PXR_ROW(m_pcPresetTargetList, 316, 150, 834, 300),
                               PXR_ROW(m_pcAddPresetButton, 510, 305, 570, 329),
                               PXR_ROW(m_pcRemovePresetButton, 580, 305, 640, 329),
                               PXR_ROW(m_pcDevicePresetList, 316, 334, 834, 675),
                               PXR_ROW(m_pcGainTargetList, 316, 230, 834, 330),
                               PXR_ROW(m_pcMinGainText, 386, 140, 436, 155),
                               PXR_ROW(m_pcMaxGainText, 506, 140, 556, 155),
                               PXR_ROW(m_pcGainIncrementCombo, 626, 140, 676, 155),
                               PXR_ROW(m_pcDisplayOffsetText, 766, 140, 816, 155),
                               PXR_ROW(m_pcDisplayAsPercentageCheck, 331, 165, 531, 180),
                               PXR_ROW(m_pcMinimumValueMutesCheck, 331, 190, 531, 205),
                               PXR_ROW(m_pcAddGainButton, 510, 335, 570, 359),
                               PXR_ROW(m_pcRemoveGainButton, 580, 335, 640, 359),
                               PXR_ROW(m_pcDeviceGainTree, 316, 364, 834, 675),
                               PXR_ROW(m_pcRoutingTargetList, 316, 150, 834, 250),
                               PXR_ROW(m_pcAddRoutingButton, 510, 255, 570, 279),
                               PXR_ROW(m_pcRemoveRoutingButton, 580, 255, 640, 279),
                               PXR_ROW(m_pcDeviceMuteTree, 316, 284, 834, 675),
                               PXR_ROW(m_pcSourceOutputList, 316, 150, 550, 250),
                               PXR_ROW(m_pcDeviceOutputList, 600, 150, 834, 250),
                               PXR_ROW(m_pcAddSourceOutputButton, 555, 175, 595, 195),
                               PXR_ROW(m_pcRemoveSourceOutputButton, 555, 205, 595, 225),
                               PXR_ROW(m_pcSourceStateList, 316, 280, 466, 380),
                               PXR_ROW(m_pcAddSourceStateButton, 471, 305, 511, 325),
                               PXR_ROW(m_pcRemoveSourceStateButton, 471, 335, 511, 355),
                               PXR_ROW(m_pcStateSourceList, 316, 400, 834, 480),
                               PXR_ROW(m_pcAddStateSourceButton, 510, 485, 570, 509),
                               PXR_ROW(m_pcRemoveStateSourceButton, 580, 485, 640, 509),
                               PXR_ROW(m_pcDeviceSourceList, 316, 514, 834, 675),
                               PXR_ROW(m_pcGFSourceStateList, 316, 180, 466, 280),
                               PXR_ROW(m_pcAddGFStateButton, 471, 205, 511, 225),
                               PXR_ROW(m_pcRemoveGFStateButton, 471, 235, 511, 255),
                               PXR_ROW(m_pcGFSourcesEnabledList, 316, 300, 834, 380),
                               PXR_ROW(m_pcGFDSPChannelList, 316, 415, 590, 675),
                               PXR_ROW(m_pcAddGFSourceButton, 647, 385, 707, 409),
                               PXR_ROW(m_pcRemoveGFSourceButton, 717, 385, 777, 409),
                               PXR_ROW(m_pcGFSourceTypeCombo, 595, 435, 712, 455),
                               PXR_ROW(m_pcGFSourceChannelCombo, 717, 435, 834, 455),
                           });
}

// A selection of the controls, with the height kept at 681 so that only horizontal numbers can
// move. Every top and bottom therefore equals its value in the design-size table.
TEST_F(PXRPanelTest, LayoutAtTwiceTheWidthDoublesOnlyTheGapsWrittenWithSx)
{
    vResize(1680, 681); // sx 2, sy 1, s 1
    // Some worked cases. From the minimum to the maximum gain text the gap grows from 506 - 436 =
    // 70 to 876 - 736 = 140, while both stay 50 wide. The page list goes from 300 to 600 wide, but
    // the area beside it still starts 5 after its edge, at 616. Add and remove pairs keep 60 wide
    // buttons 10 apart and stay centred: the gain pair's middle is (316 + 834) / 2 = 575 at first
    // and (616 + 1674) / 2 = 1145 here.
    vCheckPXRRows(panel(), {
                               PXR_ROW(m_pcLogoImage, 6, 6, 106, 46),
                               PXR_ROW(m_pcNameText, 116, 6, 1354, 31),
                               PXR_ROW(m_pcIdentifyButton, 1524, 6, 1674, 31),
                               PXR_ROW(m_pcStatusText, 1359, 6, 1519, 31),
                               PXR_ROW(m_pcSetBitmapButton, 1554, 36, 1674, 56),
                               PXR_ROW(m_pcLockButton, 1554, 86, 1674, 106),
                               PXR_ROW(m_pcPageList, 11, 110, 611, 460),
                               PXR_ROW(m_pcAddPageButton, 81, 85, 101, 105),
                               PXR_ROW(m_pcDisplayOffTimeoutText, 11, 485, 61, 500),
                               PXR_ROW(m_pcGainTargetList, 616, 230, 1674, 330),
                               PXR_ROW(m_pcMinGainText, 686, 140, 736, 155),
                               PXR_ROW(m_pcMaxGainText, 876, 140, 926, 155),
                               PXR_ROW(m_pcGainIncrementCombo, 1066, 140, 1116, 155),
                               PXR_ROW(m_pcDisplayOffsetText, 1296, 140, 1346, 155),
                               PXR_ROW(m_pcDisplayAsPercentageCheck, 631, 165, 831, 180),
                               PXR_ROW(m_pcAddGainButton, 1080, 335, 1140, 359),
                               PXR_ROW(m_pcRemoveGainButton, 1150, 335, 1210, 359),
                               PXR_ROW(m_pcDeviceGainTree, 616, 364, 1674, 675),
                               PXR_ROW(m_pcSourceOutputList, 616, 150, 1100, 250),
                               PXR_ROW(m_pcDeviceOutputList, 1190, 150, 1674, 250),
                               PXR_ROW(m_pcAddSourceOutputButton, 1125, 175, 1165, 195),
                               PXR_ROW(m_pcSourceStateList, 616, 280, 916, 380),
                               PXR_ROW(m_pcAddSourceStateButton, 926, 305, 966, 325),
                               PXR_ROW(m_pcAddStateSourceButton, 1080, 485, 1140, 509),
                               PXR_ROW(m_pcGFSourceStateList, 616, 180, 916, 280),
                               PXR_ROW(m_pcGFDSPChannelList, 616, 415, 1180, 675),
                               PXR_ROW(m_pcAddGFSourceButton, 1362, 385, 1422, 409),
                               PXR_ROW(m_pcRemoveGFSourceButton, 1432, 385, 1492, 409),
                               PXR_ROW(m_pcGFSourceTypeCombo, 1185, 435, 1427, 455),
                               PXR_ROW(m_pcGFSourceChannelCombo, 1432, 435, 1674, 455),
                               PXR_ROW(m_pcIPAddressText, 31, 540, 131, 555),
                               PXR_ROW(m_pcApplyIPButton, 181, 560, 231, 575),
                           });
}

// Catches what the fixed tables can't: rectangles turned inside out or pushed past an edge when
// the width and height scale by different amounts.
TEST_F(PXRPanelTest, EveryControlLiesInsideThePanelAtEachSize)
{
    // The requested size, a size larger in both directions, a very wide one and a very tall one.
    for (const auto& [w, h] :
         {std::pair{840, 700}, std::pair{1280, 800}, std::pair{1680, 681}, std::pair{900, 1200}})
    {
        vResize(w, h);
        // Hidden controls are checked too. An edge may touch the panel's border and an empty
        // rectangle passes, since the comparisons allow equality. The command number in the
        // message identifies the control.
        for (CBaseControl* pc : panel().m_vecControls)
        {
            const CXPRect& r = pc->m_cRect;
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h && r.left <= r.right &&
                        r.top <= r.bottom)
                << pc->cGetParamRef().ulMthd << " at " << w << " x " << h << ": {" << r.left << ", " << r.top
                << ", " << r.right << ", " << r.bottom << "}";
        }
        // Comparing with an empty string, instead of testing for emptiness, makes a failure print
        // the text the helper returned.
        EXPECT_EQ(panelcheck::strCrampedCaptions(panel().m_vecControls), "") << w << " x " << h;
    }
}

// Being online is not enough to show the button. Its place from 61 to 81 stays reserved while it
// is hidden, which is why the lock button keeps its top at 86 = 36 + 2 * 25 (20 high plus a gap of
// 5).
TEST_F(PXRPanelTest, FirmwareButtonOnlyWhileOnlineWithNewerFirmware)
{
    // No newer firmware is known here: hidden online or not, and the lock stays two rows below the
    // bitmap button.
    for (const bool bOnline : {false, true})
    {
        // Set before the resize, so the layout that follows runs with the new connection state.
        m_pcDevice->m_bConnected = bOnline;
        vResize(840, 681);
        EXPECT_FALSE(panel().m_pcUpgradeFirmwareButton->bIsVisible()) << bOnline;
        EXPECT_TRUE(bRectIs(panel().m_pcLockButton->m_cRect, 714, 86, 834, 106));
    }
}

// Checks what the constructor leaves behind, so no resize is done first.
TEST_F(PXRPanelTest, ConstructionSizesImagesAndReferences)
{
    EXPECT_EQ(panel().m_cRequestedSize.x, 840);
    EXPECT_EQ(panel().m_cRequestedSize.y, 700);
    EXPECT_EQ(panel().m_cMinSize.y, 700);
    // Guards the loops over this vector: a control created but not added to it would escape the
    // bounds check and the parameter check below.
    EXPECT_EQ(panel().m_vecControls.size(), 55u);
    // The logo alone is on no channel, as object 500; every other control is a device command.
    EXPECT_EQ(panel().m_pcLogoImage->cGetParamRef().ulObj, 500);
    EXPECT_EQ(panel().m_pcLogoImage->cGetParamRef().ulChIdx, 0);
    // The logo is skipped because its parameters differ: index 0, where the others carry -1 and
    // the id of the fixture's device.
    for (CBaseControl* pc : panel().m_vecControls)
        if (pc != panel().m_pcLogoImage)
        {
            EXPECT_EQ(pc->cGetParamRef().ulChIdx, -1) << pc->cGetParamRef().ulMthd;
            EXPECT_EQ(pc->cGetParamRef().ulDeviceId, id());
        }
    // Only the gain targets can be dragged; the drag names the list by its command 16.
    EXPECT_EQ(panel().m_pcGainTargetList->cGetParamRef().ulMthd, 16);
    // Masked before comparing, so other style bits may change without breaking the test.
    EXPECT_EQ(panel().m_pcGainTargetList->ulGetStyle() & CDeviceGainListControl::STYLE_REORDER,
              CDeviceGainListControl::STYLE_REORDER);
    EXPECT_EQ(panel().m_pcStateSourceList->ulGetStyle() & CDeviceGainListControl::STYLE_REORDER, 0u);
    // The arrow buttons take their picture's size until the first layout.
    CXPImage* pcAdd = CPXRControlPanel::pcGetSharedImage(2);
    // Must stop here on null: if the image were missing, the button's pointers could be null as
    // well and the two comparisons below would pass without proving anything.
    ASSERT_NE(pcAdd, nullptr);
    EXPECT_EQ(panel().m_pcAddPresetButton->m_pOffImage, pcAdd);
    // The same picture for on and off, so pressing the button doesn't swap the image.
    EXPECT_EQ(panel().m_pcAddPresetButton->m_pOnImage, pcAdd);
}

// Follows the user count through 1, 2, 1, 0. The images must survive the first panel's end while a
// second one still uses them, and be gone after the last.
TEST_F(PXRPanelTest, SharedImagesLiveFromTheFirstPanelToTheLast)
{
    // The fixture's own panel is the one user. The count is static, so this also needs every
    // earlier panel in the process to have been destroyed.
    EXPECT_EQ(CPXRControlPanel::nGetSharedImageUsers(), 1);
    CXPImage* pcLogo = CPXRControlPanel::pcGetSharedImage(0);
    ASSERT_NE(pcLogo, nullptr);
    CPXRDevice* pcSecond = pcAddRemote();
    EXPECT_EQ(CPXRControlPanel::nGetSharedImageUsers(), 2);
    EXPECT_EQ(CPXRControlPanel::pcGetSharedImage(0), pcLogo); // reused, not loaded again
    // Taken out of the system, the device is the caller's to delete.
    m_pcCore->vDeleteDevice(id(), false);
    // The count drops to 1 after this, so the panel goes away with its device. The removal comes
    // first, so the system isn't left holding a deleted device.
    delete m_pcDevice;
    // Keeps the fixture's pointer on a live device once the first is gone. From here it and
    // pcSecond name the same object, which must be deleted only once.
    m_pcDevice = pcSecond;
    EXPECT_EQ(CPXRControlPanel::nGetSharedImageUsers(), 1);
    EXPECT_EQ(CPXRControlPanel::pcGetSharedImage(0), pcLogo);
    m_pcCore->vDeleteDevice(pcSecond->m_ulDeviceId, false);
    delete pcSecond;
    // Cleared because the object it named was just deleted through pcSecond.
    m_pcDevice = nullptr;
    EXPECT_EQ(CPXRControlPanel::nGetSharedImageUsers(), 0);
    // Null shows the images were released and the stored pointer reset. The local pcLogo is stale
    // by now and must not be used.
    EXPECT_EQ(CPXRControlPanel::pcGetSharedImage(0), nullptr);
}
