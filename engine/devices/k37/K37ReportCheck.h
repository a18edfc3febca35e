#pragma once
// The check every value a K37 device reports passes before it enters the model: applied to a copy
// of its object, the object stays in range (a saved system with a value out of range would not open
// again).

class CK37Device;
class CParamValue;

bool bIsK37ReportedValueValid(CK37Device& d, const CParamValue& cValue);

// Values of a frame that was checked whole are executed without a second check: one by one, a value
// could meet a state between two of the frame's values that neither the old nor the new settings
// hold. Set for the length of a scope.
class CK37FrameCheckedScope
{
public:
    CK37FrameCheckedScope();
    ~CK37FrameCheckedScope();
    CK37FrameCheckedScope(const CK37FrameCheckedScope&) = delete;
    CK37FrameCheckedScope& operator=(const CK37FrameCheckedScope&) = delete;
};
