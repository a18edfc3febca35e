#pragma once
// The emulated button wall remote (family 4, type 401): the generic device (information block,
// identify, firmware), and the remote's own messages written from its tables: display settings
// (138), name (113), pages (114, deleted by 116, listed by 118, read back by 120), lock (131),
// network settings (188) and the screen's bitmap in 256 blocks of 64 pixels (137). What it takes it
// acknowledges with 2222; what it cannot take as it came it answers with -1.

#include "StatefulFamilyHandler.h"
#include "families/remotes/PXRUnitState.h"

class CPXRFamilyHandler : public CStatefulFamilyHandler<CPXRUnitState>
{
public:
    void vInitDevice(CEmulatedDevice& d) override;

protected:
    void vAnswerFrame(CEmulatedDevice& d, CPXRUnitState& s, const CEmulatorFrame& f,
                      std::vector<CEmulatorFrame>& replies) override;
};
