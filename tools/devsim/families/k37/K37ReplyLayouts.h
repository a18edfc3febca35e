#pragma once
// Where a K37 unit's replies carry what a reply fault of a layout kind spoils (CReplyFaults): the size
// and count words of the memory record (119), a section (120), the used-preset flags (118) and the
// gain and mute tables (136, 139); the version byte of the memory record and the firmware word of
// the device information; indexes and values no unit holds in a channel read-back, the device
// information, the status report, the preset and section replies, the lock word and the tables.

#include "ReplyFaults.h"

class CEmulatorFrame;

class CK37ReplyLayouts
{
public:
    static CReplyFaults::ELayoutSpoil eSpoil(CReplyFaults::EKind eKind, CEmulatorFrame& f);
};
