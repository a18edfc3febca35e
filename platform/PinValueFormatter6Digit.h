#pragma once
// The number formatter of 6-digit PIN entry fields.

#include "platform/PinValueFormatter.h"

class PinValueFormatter6Digit : public CPinValueFormatter
{
public:
    explicit PinValueFormatter6Digit(QObject* parent = nullptr);
};
