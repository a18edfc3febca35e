// libs: vantor_devsim
// Feeds arbitrary datagrams to an emulated unit of a family that keeps its settings as a current set
// and presets with memory records (the RZ6's, the RZ7's and the TQN29's handlers, on the emulator's shared
// preset family base) as if the program had sent them: no decoder may read past a frame, every reply must be
// one whole frame within the size limit, and a frame the unit refused must leave its current settings
// as they were. Byte 0 picks a reply fault, so the spoiling code runs on every kind of reply too; byte
// 1 the family (modulo 3: the RZ6, the RZ7, the TQN29). The rest is the datagram.
#include "FuzzEmulatedUnit.h"
#include "families/rz6/RZ6FamilyHandler.h"
#include "families/rz7/RZ7FamilyHandler.h"
#include "families/tqn29/TQN29FamilyHandler.h"

#include <cstdint>

namespace
{

template <class THandler>
void vFeedPresetUnit(int32_t lModel, CReplyFaults::EKind eFault, const uint8_t* data, size_t size)
{
    CReplyFaults faults;
    faults.m_eKind = eFault;
    THandler handler;
    handler.vSetInitialReplyFaults(faults);
    CEmulatedDevice d;
    d.m_lModel = lModel;
    d.m_strName = "Fuzz";
    d.m_strAddress = "127.0.0.1";
    d.m_aucMAC = {0x00, 0x1D, 0xC1, 0x00, 0x00, 0x01};
    handler.vInitDevice(d);
    vFeedEmulatedUnit(handler, d, data, size, [](const auto& s) { return s.m_cCurrent; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const auto eFault = static_cast<CReplyFaults::EKind>(data[0] % 7);
    switch (data[1] % 3)
    {
    case 1:
        vFeedPresetUnit<CRZ7FamilyHandler>(501, eFault, data + 2, size - 2);
        break;
    case 2:
        vFeedPresetUnit<CTQN29FamilyHandler>(502, eFault, data + 2, size - 2);
        break;
    default:
        vFeedPresetUnit<CRZ6FamilyHandler>(301, eFault, data + 2, size - 2);
        break;
    }
    return 0;
}
