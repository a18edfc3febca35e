#include "FamilyHandlerRegistry.h"

#include "FamilyHandler.h"
#include "K37FamilyHandler.h"

std::shared_ptr<CFamilyHandler> CFamilyHandlerRegistry::pcCreate(uint32_t ulFamily)
{
    switch (ulFamily)
    {
    case 1:
        return std::make_shared<CK37FamilyHandler>();
    default:
        return std::make_shared<CFamilyHandler>();
    }
}
