#pragma once
// Three buttons, each sending a network command.

#include "devices/remotes/HB6ItemData.h"
#include "model/RemoteIPCommand.h"

inline constexpr int HB6_IP_COMMAND_BUTTONS = 3;

class CHB6IPCommandItemData : public CHB6ItemData
{
public:
    // Empty name, opaque black, the buttons reset and labelled "Button 1" to "Button 3", port 1.
    CHB6IPCommandItemData();
    CHB6IPCommandItemData(const std::string& strName, uint32_t ulColour);

    int32_t nGetType() const override { return HB6_PANE_IP_COMMAND; }

    CRemoteIPCommand m_acButtons[HB6_IP_COMMAND_BUTTONS];

protected:
    // Version 1: per button the enabled byte, format, label, data, data length, address, port, protocol.
    void vSerializeBody(CXPArchive& ar) override;
    // Per button 337 bytes: enabled, port, address, format, protocol, data length, label, data.
    int64_t llGetBodySize() const override { return HB6_IP_COMMAND_BUTTONS * 337; }
    void vEncodeBody(CByteWriter& w) const override;

private:
    void vSetDefaultButtons();
};
