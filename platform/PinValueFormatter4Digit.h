#pragma once
// The number formatter of 4-digit PIN entry fields.

#include "platform/PinValueFormatter.h"

class PinValueFormatter4Digit : public CPinValueFormatter
{
public:
    explicit PinValueFormatter4Digit(QObject* parent = nullptr);
};
