#pragma once
// The emulated touch-screen wall remote: the generic device, and the remote's own messages written
// from its tables: display settings (138), name (113), users (165, read back by 164), page table
// (163, read back by 118), panes (114, read back by 120), timed presets (173 and 171, read back by
// 170 and 172), lock (131), clock (166), service flag (168) and the screensaver, logo and display
// flash uploads (137, 175, 169) in 1036-byte blocks taken in index order.

#include "FamilyHandler.h"
#include "families/remotes/HB6UnitState.h"

class CHB6FamilyHandler : public CFamilyHandler
{
public:
    void vInitDevice(CEmulatedDevice& d) override;
    void vHandleFrame(CEmulatedDevice& d, const CEmulatorFrame& f,
                      std::vector<CEmulatorFrame>& replies) override;

    static CHB6UnitState* pcGetState(CEmulatedDevice& d);
    static const CHB6UnitState* pcGetState(const CEmulatedDevice& d);

private:
    static void vTakeUploadBlock(CEmulatedDevice& d, CHB6UnitState& s, const CEmulatorFrame& f,
                                 std::vector<CEmulatorFrame>& replies);
};
