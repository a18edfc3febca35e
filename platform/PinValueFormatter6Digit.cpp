/*
 * Passes six as the limit, so a seventh character is Invalid.
 */
#include "platform/PinValueFormatter6Digit.h"

PinValueFormatter6Digit::PinValueFormatter6Digit(QObject* parent) : CPinValueFormatter(6, parent) {}
