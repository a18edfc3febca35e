// Pictures of the lists and of the progress bar, impedance, graphic EQ and measurement-trace
// graphs, saved in the gallery folder of the build ("toolkit_lists.png", "toolkit_list_graphs.png").

#include "ListTestSupport.h"

#include "core/MeasurementStreams.h"
#include "core/SystemSnapshot.h"
#include "model/FilterObj.h"
#include "model/GEQObj.h"
#include "ui/toolkit/ChannelListControl.h"
#include "ui/toolkit/DeviceGainListControl.h"
#include "ui/toolkit/DeviceListControl.h"
#include "ui/toolkit/GEQControl.h"
#include "ui/toolkit/GFSeriesDSPChannelListControl.h"
#include "ui/toolkit/GFSeriesSourcesEnabledListControl.h"
#include "ui/toolkit/ImpedanceGraphControl.h"
#include "ui/toolkit/LoadProgressControl.h"
#include "ui/toolkit/PEQControl.h"
#include "ui/toolkit/PXRPageListControl.h"
#include "ui/toolkit/SnapshotListControl.h"
#include "ui/toolkit/SourceSelectListControl.h"

#include <cmath>

namespace
{

class CGalleryStreams : public IMeasurementStreams
{
public:
    uint32_t ulGetBanding() override { return m_ulBanding; }
    bool bGetStreamMeasurementColour(uint32_t ulSlot, CXPColour& c) override
    {
        // Only slots 0 and 1 have a colour; for others c is left untouched.
        if (ulSlot > 1)
            return false;
        c = CXPColour(ulSlot == 0 ? 0xFFFFC040 : 0xB040C0FF);
        return true;
    }
    uint32_t m_ulBanding = 0;
};

class ListsGalleryTest : public ListTest
{
};

TEST_F(ListsGalleryTest, Lists)
{
    m_pcPanel->m_bBackground = true;
    // Same size as the picture rendered below, so the panel fills it.
    m_pcPanel->vResize(CXPRect{0, 0, 700, 420});
    CBaseControlPanel* p = m_pcPanel.get();
    CNamedDevice* a = pcAddDevice(11, "Stage Left", 4, 4);
    CNamedDevice* b = pcAddDevice(12, "Stage Right", 4, 4);
    // With 4 inputs, nGetModuleOfChannel maps channels 4 and 6 to these slots. Only this device
    // has used slots.
    a->m_setModuleSlots = {0, 2};

    auto* devices = pcAdd(new CDeviceListControl(p, {10, 10, 170, 100}, ParamRef{}, 0));
    devices->vAddDevice(a);
    devices->vAddDevice(b);
    devices->m_nSelectedRow = 1;

    // More channels than fit: the bar shows, scrolled part way.
    auto* channels = pcAdd(new CChannelListControl(p, {180, 10, 360, 100}, ParamRef{}, 0));
    // Alternates the devices while the channel rises every second row: row 0 is Stage Left channel
    // 0, row 1 Stage Right channel 0, and row 11 Stage Right channel 5. The selected row 3 is
    // therefore Stage Right channel 1, named "Ch 2".
    for (int i = 0; i < 12; ++i)
        channels->vAddChannel(i % 2 ? b : a, i / 2);
    channels->m_nSelectedRow = 3;
    channels->m_nScrollOffset = 30;

    auto* gains =
        pcAdd(new CDeviceGainListControl(p, {370, 10, 690, 100}, ParamRef{7, -1, 0, 16, 0, 0}, 0x03));
    gains->vAddTarget(cTarget(11, 0, 1, 0));
    gains->vAddTarget(cTarget(12, 0, 5, 1));
    // No device was added with id 99, so this target has none behind it.
    gains->vAddTarget(cTarget(99, 0, 2, 0));

    // These snapshots are allocated by the test, which deletes them itself once the picture is
    // drawn.
    for (const char* pch : {"Soundcheck", "Show", "Encore"})
        m_pcCore->m_vecSnapshots.push_back(new CSystemSnapshot(CXPString(pch)));
    m_pcCore->ulExecuteCommand(
        CBaseControl::cMakeValue(ParamRef{PARAMREF_CORE, 0, 0, 28, 0, 0}, PVT_INTEGER, 1), nullptr, nullptr,
        EXECUTE_USER_CHANGE);
    pcAdd(new CSnapshotListControl(p, {10, 110, 170, 170}, ParamRef{}, 0));

    auto* states =
        pcAdd(new CSourceSelectListControl(p, {180, 110, 360, 170}, ParamRef{7, -1, 0, 44, 0, 0}, 0));
    CRemoteSourceState s;
    for (const char* pch : {"Microphone", "Playback", ""})
    {
        s.m_strName = pch;
        states->vAddState(s);
    }

    vSetValue(ParamRef{7, -1, 0, 10, 0, 0}, PVT_INTEGER, 4);
    vSetValue(ParamRef{7, -1, 0, 9, 0, 0}, PVT_INTEGER, 2);
    // Fills indices 0 to 3 with "Zone 1" to "Zone 4", as many names as the value 4 set above.
    for (int i = 0; i < 4; ++i)
        m_pcDevice->vSet(ParamRef{7, -1, 0, 11, i, 0}, PVT_TEXT, 0,
                         ("Zone " + std::to_string(i + 1)).c_str());
    // The editor panel now answers false for items 1 and 2 in bPageItemDevicesAvailable and true
    // for the others.
    m_pcEditor->m_setUnavailable = {1, 2};
    pcAdd(new CPXRPageListControl(p, {370, 110, 690, 170}, ParamRef{7, -1, 0, 9, 0, 0}, 0));

    auto* enabled = pcAdd(new CGFSeriesSourcesEnabledListControl(p, {10, 180, 360, 260}, ParamRef{}, 0));
    enabled->vAddTarget(cTarget(11, 1, 0, 1, 2));
    enabled->vAddTarget(cTarget(11, 5, 1, 3, 0));
    enabled->vAddTarget(cTarget(11, 2, 0, 4, 0));
    enabled->vAddTarget(cTarget(12, 0, 0, 0, 0));

    auto* tree =
        pcAdd(new CGFSeriesDSPChannelListControl(p, {370, 180, 690, 410}, ParamRef{7, -1, 0, 72, 0, 0}, 0));
    tree->vAddTarget(cTarget(11, 1, 0));
    tree->vAddTarget(cTarget(11, 1, 1));
    tree->vAddTarget(cTarget(11, 4, 0));
    tree->vAddTarget(cTarget(12, 0, 0));
    // These indices count the tree's own items, not the targets: only four targets were added, yet
    // item 5 is opened.
    for (int32_t i : {0, 1, 3, 5})
        tree->pcGetItem(i)->vToggleExpanded();
    tree->m_nSelectedRow = 4;

    auto* progress =
        pcAdd(new CLoadProgressControl(p, {10, 280, 360, 310}, ParamRef{7, -1, 0, 40, 0, 0}, 0xFF009CBE, 0));
    progress->m_strCaption = CXPString("Load Progress");
    vSetValue(ParamRef{7, -1, 0, 40, 0, 0}, PVT_INTEGER, 62);
    // Bound to a different parameter from the first bar, so the 62 set above does not reach it.
    auto* store =
        pcAdd(new CLoadProgressControl(p, {10, 320, 360, 350}, ParamRef{7, -1, 0, 41, 0, 0}, 0xFFE04040, 2));
    store->m_strCaption = CXPString("Store Progress");

    const QImage img = cRender(700, 420);
    vSaveToGallery("toolkit_lists", img);
    // The selected device row in the selection colour, the list background black.
    EXPECT_TRUE(bColourNear(img, 100, 33, QColor(0x81, 0x1B, 0x50)));
    EXPECT_TRUE(bColourNear(img, 100, 90, QColor(0, 0, 0)));
    // The progress bar: lit to 62 %, black after.
    EXPECT_TRUE(bColourNear(img, 100, 305, QColor(0x00, 0x9C, 0xBE)));
    EXPECT_TRUE(bColourNear(img, 300, 305, QColor(0, 0, 0)));
    // Has to come after the render, since the core's list still holds these pointers; clearing it
    // afterwards leaves no dangling entries.
    for (CSystemSnapshot* ps : m_pcCore->m_vecSnapshots)
        delete ps;
    m_pcCore->m_vecSnapshots.clear();
}

TEST_F(ListsGalleryTest, Graphs)
{
    m_pcPanel->m_bBackground = true;
    m_pcPanel->vResize(CXPRect{0, 0, 760, 770});
    CBaseControlPanel* p = m_pcPanel.get();
    CGalleryStreams cStreams;
    // Registers the address of a local object, so it must be withdrawn before the test returns. An
    // ASSERT in between would leave early and skip that.
    vSetMeasurementStreams(&cStreams);

    CGEQObj cGEQ;
    // One gain for each of the 28 bands. The lowest, -1200, is at index 10 and the highest, 1200,
    // at index 19, the band selected below.
    const int32_t alGains[28] = {0, 300, 600, 900, 600, 300,  0,   -300, -600, -900, -1200, -900, -600, -300,
                                 0, 0,   0,   300, 600, 1200, 600, 0,    -300, -600, -300,  0,    300,  0};
    for (int i = 0; i < 28; ++i)
        cGEQ.m_alBandGain[static_cast<size_t>(i)] = alGains[i];
    auto* geq = pcAdd(new CGEQControl(p, {10, 10, 380, 250}, cRef(7, 0, 0, 0), 0));
    geq->vSetGEQObj(&cGEQ);
    // One curve per band, matching the 28 gains.
    for (int i = 0; i < 28; ++i)
        geq->vAddCurve();
    geq->vSetSelectedBand(19);

    CGEQObj cBypassed;
    // The second equaliser differs in its bypass flag and keeps the gains it was constructed with,
    // so the two states can be compared side by side.
    cBypassed.m_ucBypass = 1;
    auto* geqOff = pcAdd(new CGEQControl(p, {390, 10, 750, 250}, cRef(7, 1, 0, 0), 0));
    geqOff->vSetGEQObj(&cBypassed);
    for (int i = 0; i < 28; ++i)
        geqOff->vAddCurve();

    // A peak sweep mapped to the plot by its supplier.
    auto* imp = pcAdd(new CImpedanceGraphControl(p, {10, 270, 250, 420}, cRef(7, 0, 500, 0), 0));
    std::vector<CImpedanceGraphControl::CPoint> vecSweep;
    // Gives 81 points: a bell centred on x 60 over a gentle slope. The value is about 30 at x 0,
    // 77.5 at x 60 (30 + 40 + 7.5) and about 50 at x 160, where the bell has died away.
    for (uint32_t x = 0; x <= 160; x += 2)
        vecSweep.push_back(
            {x, static_cast<float>(30 + 40 * std::exp(-std::pow((x - 60.0) / 18.0, 2)) + x / 8.0)});
    imp->vSetData(vecSweep);

    // Measurement traces: two unbanded lines on one graph, third-octave bars on another (the
    // banding is the client's one setting, so one graph shows one kind).
    CFilterObj cBand;
    cBand.m_ulType = 0;
    cBand.m_ulFrequency = 200000;
    cBand.m_lGain = 600;
    cBand.m_ulQ = 200;
    MeasurementTrace vecTrace;
    for (int i = 0; i < 400; ++i)
    {
        // Spaces the frequencies evenly on a logarithmic scale: 20 at i 0, about 632 at i 200 and
        // about 19660 at i 399, just short of 20000. The sine keeps the levels between -9 and 3.
        const float f = 20.0f * std::pow(1000.0f, i / 400.0f);
        vecTrace.push_back({f, static_cast<float>(-3.0 + 6.0 * std::sin(i / 30.0))});
    }
    auto* lines = pcAdd(new CPEQControl(p, {260, 270, 750, 510}, cRef(7, 0, 3, 0), 0));
    lines->vSetRect({260, 270, 750, 510});
    lines->vAddCurve(&cBand);
    // Both lines use the same trace and differ in slot and last argument. Slots 0 and 1 are the
    // two for which CGalleryStreams has a colour.
    lines->vUpdateRTATrace(vecTrace, 0, 0);
    lines->vUpdateRTATrace(vecTrace, 1, -900);
    // The position of this change matters: the lines above received their traces with banding 0,
    // and the bars below receive theirs with 5. Both graphs are drawn later, in one render.
    cStreams.m_ulBanding = 5;
    auto* bars = pcAdd(new CPEQControl(p, {260, 520, 750, 760}, cRef(7, 1, 3, 0), 0));
    bars->vSetRect({260, 520, 750, 760});
    bars->vAddCurve(&cBand);
    bars->vUpdateRTATrace(vecTrace, 1, 0);

    const QImage img = cRender(760, 770);
    vSaveToGallery("toolkit_list_graphs", img);
    // Withdraws cStreams while it still exists, so no later test reaches a dead object.
    vSetMeasurementStreams(nullptr);
    // The graphs are meant to be judged by eye in the gallery; the test itself checks only that an
    // image was produced.
    EXPECT_FALSE(img.isNull());
}

} // namespace
