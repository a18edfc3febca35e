#pragma once
// How CCore::ulExecuteCommand (and after it the device, CDevice::ulExecuteCommand) treats a change,
// named at the call site so that a caller cannot swap two flags unnoticed. Every flag is off unless
// set:
//   bSend          queue the change to the unit (a value the unit reported is applied with it off);
//   bNoRepeatCheck the queued message is kept even when a later one repeats it;
//   bLinks         link groups and channel links copy the change;
//   bPeers         a shared change goes to peer copies of the program;
//   bEvenIfSame    executed even where the device holds the value already (the replay after a lost
//                  link: the model kept the user's values while the unit was read again).
struct CExecuteFlags
{
    bool bSend = false;
    bool bNoRepeatCheck = false;
    bool bLinks = false;
    bool bPeers = false;
    bool bEvenIfSame = false;
};

// A change the user makes: sent, copied through links, shared with peers.
inline constexpr CExecuteFlags EXECUTE_USER_CHANGE{.bSend = true, .bLinks = true, .bPeers = true};
// A value the unit reported: applied, copied through links and shared, not sent back to the unit.
inline constexpr CExecuteFlags EXECUTE_DEVICE_REPORT{.bLinks = true, .bPeers = true};
