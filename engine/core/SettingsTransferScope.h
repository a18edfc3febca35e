#pragma once
// Opened by a device, with its link's lock held, around the messages of a change that gives the unit
// settings as a whole (a reset of its current settings): they go to the unit as a settings transfer.
// A lost link keeps them as it keeps the transfer of going online, and they go on at the unit's
// return instead of the unit being read over a half-taken reset; so they carry no user change of
// their own (CUserChangeScope), which the link would keep apart and not send again. The change being
// executed is marked, so that the command interface tells the peer copies of the program of it only
// once the transfer has ended and the unit holds all of it (CDeviceLink::bWhenTransferEnds): told
// sooner, they would read some channels from before the change and some from after it. Written with
// the command interface (CoreExecute.cpp), whose step it is.

class CDevice;
class CUserChangeScope;

class CSettingsTransferScope
{
public:
    explicit CSettingsTransferScope(CDevice& cDevice);
    ~CSettingsTransferScope();
    CSettingsTransferScope(const CSettingsTransferScope&) = delete;
    CSettingsTransferScope& operator=(const CSettingsTransferScope&) = delete;

private:
    CUserChangeScope* m_pcHidden; // the change whose messages these are, given back at the end
};
