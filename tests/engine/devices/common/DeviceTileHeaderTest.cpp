// The name and model lines of a device tile's header: a name stays on one line inside its band,
// whatever its length, and the model line stands under it inside the tile.

#include "devices/common/DeviceTileHeader.h"
#include "foundation/XPString.h"
#include "graphics/RecordingContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DeviceTileHeader, TheNameIsOneLineInsideTheTileWhateverItsLength)
{
    const std::string strEllipsis = "\xE2\x80\xA6";
    const struct
    {
        const char* pchCase;
        std::string strName;
        bool bWhole;
    } aRows[] = {
        {"a short name", "Lobby", true},
        // A wall remote keeps 49 characters: wrapped, the name grew upwards out of its row and
        // over the row above it in the side bar.
        {"a remote's longest name", std::string(49, 'A'), false},
        {"words", "Main hall stage left wall remote by the fire exit", false},
    };
    const CXPRect rcTile{0, 100, 212, 140};
    for (const auto& r : aRows)
    {
        CRecordingContext c;
        vDrawDeviceTileNames(c, rcTile, 40, CXPString(r.strName), CXPColour(0xFFC8C8C8), CXPString("HB6"),
                             CXPColour(0xFF009CBE));
        const std::vector<CDrawCall> vecTexts = c.vecGetCalls(EDrawOp::Text);
        ASSERT_EQ(vecTexts.size(), 2u) << r.pchCase; // one name line, one model line
        const CDrawCall& cName = vecTexts[0];
        const CDrawCall& cModel = vecTexts[1];
        if (r.bWhole)
            EXPECT_EQ(cName.strText, r.strName) << r.pchCase;
        else
        {
            ASSERT_GT(cName.strText.size(), strEllipsis.size()) << r.pchCase;
            EXPECT_EQ(cName.strText.substr(cName.strText.size() - strEllipsis.size()), strEllipsis)
                << r.pchCase;
            EXPECT_EQ(r.strName.compare(0, 3, cName.strText, 0, 3), 0) << r.pchCase;
        }
        EXPECT_EQ(cModel.strText, "HB6") << r.pchCase;
        // Both baselines inside the tile, the model's under the name's.
        EXPECT_GT(cName.cPoint.y, rcTile.top) << r.pchCase;
        EXPECT_LT(cName.cPoint.y, cModel.cPoint.y) << r.pchCase;
        EXPECT_LT(cModel.cPoint.y, rcTile.bottom) << r.pchCase;
    }
}
