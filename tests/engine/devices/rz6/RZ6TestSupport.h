#pragma once
// Shared pieces of the RZ6 device tests.

#include "devices/rz6/RZ6Device.h"

#include <vector>

namespace rz6test
{
// An RZ6 device that records its preset-modified marks instead of making them.
class CMarkingRZ6Device : public CRZ6Device
{
public:
    using CRZ6Device::CRZ6Device;
    void vSetPresetModified(bool bModified) override { m_vecModified.push_back(bModified); }
    std::vector<bool> m_vecModified;
};
} // namespace rz6test
