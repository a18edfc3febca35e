#pragma once
// The formatter of the user list's in-place PIN editor: the empty text, or at most six characters
// that are all digits (no sign, so that no typed PIN can wrap to a negative number).

#include "platform/PinValueFormatter.h"

class UserPinValueFormatter : public CPinValueFormatter
{
public:
    explicit UserPinValueFormatter(QObject* parent = nullptr);
};
