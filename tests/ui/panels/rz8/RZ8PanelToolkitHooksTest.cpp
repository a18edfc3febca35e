// What the RZ8 panel answers the shared controls' hooks: a source kind's drop-down names the source
// drop-down that depends on it and how many sources each kind offers on the device; the compressor
// threshold at its top reads "Off" (the device says so, for every text control that shows it); the
// add-band buttons' command is a view command with the panel's own undo step. Other references are
// none of the panel's business.

#include "RZ8PanelTestSupport.h"

#include "model/UndoRedoObject.h"

using namespace rz8panel;

TEST_F(RZ8PanelTest, SourceKindsNameTheirSourceAndCountTheDevicesSources)
{
    ParamRef cDependent{};
    ASSERT_TRUE(panel().bGetDependentSelection(ParamRef{id(), 3, 17, 1, 2, 0}, cDependent));
    EXPECT_TRUE(bIsSameParamRef(cDependent, ParamRef{id(), 3, 17, 0, 2, 0}));

    const struct
    {
        uint32_t ulKind;
        uint32_t ulCount;
    } rows[] = {
        {1, m_pcDevice->ulGetNumAnalogueInputs()},
        {2, m_pcDevice->ulGetNumAESInputs()},
        {3, m_pcDevice->ulGetNumDanteInputs()},
        {4, m_pcDevice->ulGetNumFailoverSources()},
        {5, m_pcDevice->ulGetNumInputs()},
        {6, m_pcDevice->ulGetNumOutputs()},
        {0, 0},
        {7, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(panel().ulGetDependentCount(ParamRef{id(), 3, 17, 1, 2, 0}, row.ulKind), row.ulCount)
            << "kind " << row.ulKind;
    EXPECT_NE(m_pcDevice->ulGetNumAESInputs(), 0u);

    // The source drop-down itself, another object, a device the core does not know: none.
    EXPECT_FALSE(panel().bGetDependentSelection(ParamRef{id(), 3, 17, 0, 2, 0}, cDependent));
    EXPECT_FALSE(panel().bGetDependentSelection(ParamRef{id(), 3, 16, 1, 2, 0}, cDependent));
    EXPECT_FALSE(panel().bGetDependentSelection(ParamRef{id() + 50, 3, 17, 1, 2, 0}, cDependent));
}

TEST_F(RZ8PanelTest, TheCompressorThresholdAtItsTopReadsOff)
{
    const struct
    {
        int32_t lObj, lMthd, lValue;
        bool bOff;
    } rows[] = {
        {5, 0, 2200, true},
        {5, 0, 2199, false},
        {5, 4, 2200, false}, // the knee
        {0, 0, 2200, false}, // a gain
    };
    for (const auto& row : rows)
        EXPECT_EQ(m_pcDevice->bIsLevelOff(ParamRef{id(), 2, row.lObj, row.lMthd, 0, 0}, row.lValue), row.bOff)
            << "object " << row.lObj << " method " << row.lMthd << " value " << row.lValue;
}

TEST_F(RZ8PanelTest, AddBandCommandsTakeThePanelsOwnUndoStep)
{
    const ParamRef cAddBand{id(), -1, 0, 1003, 8, -1};
    EXPECT_TRUE(panel().bIsOwnUndoCommand(cAddBand));
    std::unique_ptr<CUndoRedoObject> pcStep(panel().pcCreateUndoObject(cAddBand));
    EXPECT_NE(pcStep, nullptr);
    EXPECT_FALSE(panel().bIsOwnUndoCommand(ParamRef{id(), 0, 3, 1003, 8, -1})); // a channel's
}
