#pragma once
// Common root of devices and controls. It holds no data; its two operations have no caller and keep
// their slots only so that both class trees start alike.

#include <cstdint>

class CObjectProperties
{
public:
    virtual void vReserved0() {}
    virtual uint32_t ulReserved1() { return 0; }
    virtual ~CObjectProperties() = default;
};
