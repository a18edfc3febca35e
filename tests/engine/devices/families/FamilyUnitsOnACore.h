#pragma once
// The six processor families, one model of each, and a core to add their devices to: the fixture of
// tests that hold one rule of the family base against every family.

#include "core/Core.h"
#include "devices/j9/J9Device.h"
#include "devices/k37/K37Device.h"
#include "devices/rz6/RZ6Device.h"
#include "devices/rz7/RZ7Device.h"
#include "devices/rz8/RZ8Device.h"
#include "devices/tqn29/TQN29Device.h"
#include "model/ModelObjectFactory.h"
#include "support/HeadlessPlatformServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace family_units
{

struct SFamilyUnit
{
    const char* pszFamily;
    std::function<CDevice*(CCore*, int32_t lId)> fnMake;
};

template <class TDevice, int32_t MODEL> SFamilyUnit sUnit(const char* pszFamily)
{
    return {pszFamily, [](CCore* pCore, int32_t lId) -> CDevice* {
                return new TDevice(pCore, MODEL, lId, CXPString("Unit"));
            }};
}

// K37, RZ6 235, RZ7 TQW57, TQN29, J9 2x4, RZ8 GF73.
inline const std::vector<SFamilyUnit>& vecFamilies()
{
    static const std::vector<SFamilyUnit> s_vec = {
        sUnit<CK37Device, 201>("K37"),     sUnit<CRZ6Device, 235>("RZ6"), sUnit<CRZ7Device, 501>("RZ7"),
        sUnit<CTQN29Device, 502>("TQN29"), sUnit<CJ9Device, 223>("J9"),   sUnit<CRZ8Device, 600>("RZ8"),
    };
    return s_vec;
}

class CFamilyUnitsOnACore : public ::testing::Test
{
protected:
    CFamilyUnitsOnACore()
        : m_pcPreviousObjects(pcSetCoreObjectFactory(&m_cObjects)), m_pcCore(std::make_unique<CCore>())
    {
    }
    ~CFamilyUnitsOnACore() override
    {
        m_pcCore.reset();
        pcSetCoreObjectFactory(m_pcPreviousObjects);
    }

    // A device of the family, added to the core (offline).
    CDevice& cAdd(const SFamilyUnit& f)
    {
        CDevice* p = f.fnMake(m_pcCore.get(), ++m_lNextId);
        m_pcCore->vAddDevice(p, 0, false);
        return *p;
    }

    CHeadlessPlatformServices m_cPlatform;
    CModelObjectFactory m_cObjects;
    ICoreObjectFactory* m_pcPreviousObjects;
    std::unique_ptr<CCore> m_pcCore;
    int32_t m_lNextId = 100;
};

} // namespace family_units
