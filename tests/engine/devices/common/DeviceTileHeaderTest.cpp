// The names of a device tile's header band, as the side bar's rows show them: the name and the model
// under it, each on one line inside the band, a name too wide for the band cut with an ellipsis.

#include "devices/common/DeviceTileHeader.h"

#include "foundation/XPString.h"
#include "graphics/RecordingContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DeviceTileHeader, NameAndModelStayOneLineEachInsideTheBand)
{
    // A side-bar row: 40 high, the logo ending 60 in.
    const CXPRect rcRow{0, 0, 212, 40};
    const std::string strEllipsis = "\xE2\x80\xA6";
    struct
    {
        const char* pchName;
        bool bCut;
    } const aCases[] = {
        {"Sim600 1", false},
        {"Left Array Processor Main Hall", true},
        {"LeftArrayProcessorMainHallBalconyDelay", true},
        // A wall remote keeps 49 characters.
        {"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", true},
    };
    for (const auto& k : aCases)
    {
        SCOPED_TRACE(k.pchName);
        CRecordingContext c;
        vDrawDeviceTileNames(c, rcRow, 60, CXPString(k.pchName), CXPColour(255, 255, 255, 255),
                             CXPString("GF73"), CXPColour(255, 0, 160, 200));
        const std::vector<CDrawCall> v = c.vecGetCalls(EDrawOp::Text);
        ASSERT_EQ(v.size(), 2u) << "one line for the name, one for the model";
        const CDrawCall& cName = v[0];
        const CDrawCall& cModel = v[1];
        if (k.bCut)
        {
            ASSERT_GT(cName.strText.size(), strEllipsis.size());
            EXPECT_EQ(cName.strText.substr(cName.strText.size() - strEllipsis.size()), strEllipsis);
            EXPECT_EQ(std::string(k.pchName).rfind(
                          cName.strText.substr(0, cName.strText.size() - strEllipsis.size()), 0),
                      0u);
        }
        else
            EXPECT_EQ(cName.strText, k.pchName);
        EXPECT_EQ(cModel.strText, "GF73");
        // Both stand on baselines inside the band, the model under the name.
        EXPECT_GT(cName.cPoint.y - cName.cFont.dSize, rcRow.top);
        EXPECT_LT(cName.cPoint.y, cModel.cPoint.y);
        EXPECT_LE(cModel.cPoint.y, rcRow.bottom);
    }
}
