/*
 * Fixes the length limit at four; the base class does the validating.
 */
#include "platform/PinValueFormatter4Digit.h"

PinValueFormatter4Digit::PinValueFormatter4Digit(QObject* parent) : CPinValueFormatter(4, parent) {}
