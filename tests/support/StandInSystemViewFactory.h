#pragma once
// A side-panel factory whose system view is a stand-in (the address of a member): what runs only
// when the core has a system view (a system file's device records adopted into it) runs, and the
// device objects put in it are recorded. Installed for the object's life, then the previous one.

#include "support/QuietSidePanelFactory.h"

#include <cstdint>
#include <vector>

struct CStandInViewObject
{
    int32_t lDeviceId;
    int32_t lKind;
    int32_t lIndex;
    int64_t llPosition;
    bool operator==(const CStandInViewObject&) const = default;
};

class CStandInSystemViewFactory : public CQuietSidePanelFactory
{
public:
    CStandInSystemViewFactory() { m_cSet.pSystemView = reinterpret_cast<CSystemView*>(&m_iViewStandIn); }
    void vRemoveDeviceObjects(CSystemView*, CDevice* pDevice) override { m_vecRemoved.push_back(pDevice); }
    void vAddDeviceObject(CSystemView*, int32_t lDeviceId, const uint8_t*, int32_t lKind, int32_t lIndex,
                          int64_t llPosition) override
    {
        m_vecAdded.push_back({lDeviceId, lKind, lIndex, llPosition});
    }

    std::vector<CDevice*> m_vecRemoved;
    std::vector<CStandInViewObject> m_vecAdded;

private:
    int m_iViewStandIn = 0;
};
