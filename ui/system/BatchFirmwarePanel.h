#pragma once
// The batch firmware page of the main view: one row per device whose firmware is older than the
// newest image the system knows for its family (a tick box with the version on offer, an "ID"
// button, the name and a progress bar). "Start Updating" checks each ticked device and its image,
// starts every accepted device at once, follows their progress and reports per row why a device was
// not updated or failed.
//
// Main thread, except bIsUpdateRunning (read from any thread) and vOnDeviceFailed, which the core
// calls on the comms thread and which hands its work to the main thread.

#include "ui/toolkit/ScrollableBaseControlPanel.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

class CButtonControl;
class CCheckBoxControl;
class CDevice;
class CLoadProgressControl;

class CBatchFirmwarePanel : public CScrollableBaseControlPanel
{
public:
    static constexpr uint32_t SIGNATURE_BIT_REVERSED = 0x00FF51DE;
    static constexpr uint32_t SIGNATURE_PLAIN = 0x00FF8A7B;
    static constexpr uint32_t HEADER_SIZE = 30;

    explicit CBatchFirmwarePanel(CCore* pCore);
    ~CBatchFirmwarePanel() override;

    void vPaint(IGraphicsContext& cContext, const CXPRect& rDirty) override;
    void vResize(const CXPRect& cRect) override;
    void vOnMouse(int32_t nType, const CXPPoint& cPoint, int32_t nReserved, std::vector<CXPRect>& vecDirty,
                  int32_t nWheel) override;
    CXPString strGetTitle() override { return CXPString("Batch Firmware"); }
    CXPPoint cGetContentSize() override;
    // Clip, scroll bars, background, the row controls placed for the scroll offset, the vertical bar.
    void vDrawPanelBackground(IGraphicsContext& cContext, const CXPRect& rDirty);

    // Rows for every device with a newer image (nothing while a run is in progress).
    void vRebuildDeviceList();
    bool bIsDeviceSelected(int32_t lDeviceId) const;
    // The row of the device the reference's ulChIdx names is ticked or not, by the value; during a
    // run, not a row whose load the run started and that has not finished.
    void vSetDeviceSelected(const CParamValue& cValue);
    void vStartUpdate();
    // The device's progress-bar rectangle, empty without a row.
    CXPRect cGetDeviceRowRect(int32_t lDeviceId) const;
    // A device reported 100 % (0: only the completion check).
    void vOnDeviceFinished(int32_t lDeviceId);
    // A device's link broke; any thread (the row work runs on the main thread).
    // strReason: the row's message ("Failed: Lost Connection During Update" for a lost link).
    void vOnDeviceFailed(int32_t lDeviceId,
                         const std::string& strReason = "Failed: Lost Connection During Update");
    bool bIsUpdateRunning() const { return m_bRunning.load() != 0; }

    // "v%d.%d.%d.%d available" of the newest version in the device's header kind.
    static std::string strVersionText(uint32_t ulVersion, bool bPlainHeader);
    // The first HEADER_SIZE bytes of the image, zero-filled past the end or when it cannot be read.
    static std::vector<uint8_t> vecReadHeader(const std::wstring& strPath);
    // The row of the device, or -1 (also when it has left the system).
    int32_t nGetRow(int32_t lDeviceId) const;
    // The device is still one of the core's (rows are built once and may outlive a deletion).
    bool bIsPresent(const CDevice* pDevice) const;
    // What the row's bar shows, 0-100: how much of the device's firmware image has gone, 100 once
    // the row is done (the bar then gives way to "Update Complete, Restart Device.").
    uint32_t ulGetRowPercent(size_t nRow) const;

    // ---- Members, in order
    CXPTextStyle m_cPanelTextStyle;
    std::vector<CDevice*> m_vecDevices; // owned by the core
    std::vector<CCheckBoxControl*> m_vecTickBoxes;
    std::vector<CButtonControl*> m_vecIDButtons;
    std::vector<CLoadProgressControl*> m_vecProgress;
    CButtonControl* m_pcStartButton = nullptr;
    std::vector<bool> m_vecTicked;
    std::vector<bool> m_vecDone;
    // The device was started in this run: only started rows hold a run open.
    std::vector<bool> m_vecStarted;
    std::map<int32_t, std::string> m_mapRowMessages;
    std::atomic<uint8_t> m_bRunning{0};
    uint8_t m_bPressed = 0;

private:
    void vPlaceRowControls();
    void vAddStartButton();
    // Checks the image of the row's device and starts it; false (with the row unticked and perhaps
    // a message) when it is not started.
    bool bStartRow(size_t nRow);
    void vUntick(size_t nRow, const char* pchMessage = nullptr);
};
