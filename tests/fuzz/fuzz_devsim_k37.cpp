// libs: vantor_devsim
// Feeds arbitrary datagrams to an emulated K37 unit as if the program had sent them: no decoder may read
// past a frame, every reply must be one whole frame within the size limit, and the unit must never
// change its settings image for a frame it did not acknowledge. The first byte picks a reply fault, so
// the spoiling code runs on every kind of reply too.
#include "FuzzEmulatedUnit.h"
#include "families/k37/K37DeviceState.h"
#include "families/k37/K37FamilyHandler.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    CReplyFaults faults;
    faults.m_eKind = static_cast<CReplyFaults::EKind>(data[0] % 7);
    faults.m_ulKeepBytes = data[1];
    CK37FamilyHandler handler(faults);
    CEmulatedDevice d;
    d.m_lModel = (data[1] & 1) ? 210 : 201;
    d.m_strName = "Fuzz";
    d.m_aucMAC = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x01};
    handler.vInitDevice(d);
    vFeedEmulatedUnit(handler, d, data + 2, size - 2, [](const CK37DeviceState& s) { return s.m_cCurrent; });
    return 0;
}
