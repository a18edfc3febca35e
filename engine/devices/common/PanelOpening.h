#pragma once
// The last step of opening a device's control panel, once its PIN (if any) is passed: a unit that the
// program is online with but cannot reach on its subnet offers to reset its address to DHCP instead of
// the panel; any other shows its panel. Main thread, without the core's lock (the question waits for
// the user).

class CDevice;

class CPanelOpening
{
public:
    static void vShowUnlessOutOfReach(CDevice& cDevice);
};
