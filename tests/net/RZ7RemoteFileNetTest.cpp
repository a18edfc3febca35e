// A wall-remote file stored into an emulated RZ7 unit and read back from it, end to end inside a
// private network namespace (RemoteFileRoundTrip.h).

#include "net/RZ7NetRig.h"
#include "net/RemoteFileRoundTrip.h"

#include <gtest/gtest.h>

TEST(RZ7RemoteFileEndToEnd, AFileStoredInTheUnitIsReadBackByteForByte)
{
    VANTOR_RUN_IN_NET_NAMESPACE(
        []
        {
            CRZ7NetRig rig(0, SRZ7NetUnit{.aucMac = {0x00, 0x1D, 0xC1, 0x72, 0x00, 0x01}, .ulSeed = 14});
            remotefiletrip::vRoundTrip<CRZ7Device>(rig);
        });
}
