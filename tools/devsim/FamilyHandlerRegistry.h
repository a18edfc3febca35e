#pragma once
// The handler each device family uses in the emulator. Families that need more than the generic
// device add their handler class here (one line in FamilyHandlerRegistry.cpp).

#include <cstdint>
#include <memory>

class CFamilyHandler;

class CFamilyHandlerRegistry
{
public:
    // Never null: families without their own handler get the generic one.
    static std::shared_ptr<CFamilyHandler> pcCreate(uint32_t ulFamily);
};
