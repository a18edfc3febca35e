// A wall-remote file stored into an emulated TQN29 unit and read back from it, end to end inside a
// private network namespace (RemoteFileRoundTrip.h).

#include "net/RemoteFileRoundTrip.h"
#include "net/TQN29NetRig.h"

#include <gtest/gtest.h>

TEST(TQN29RemoteFileEndToEnd, AFileStoredInTheUnitIsReadBackByteForByte)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CTQN29NetRig rig(0, STQN29NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x73, 0x00, 0x01}, .ulSeed = 15});
            remotefiletrip::vRoundTrip<CTQN29Device>(rig);
        });
}
