/*
 * Passes the limit of six to the shared PIN formatter.
 */
#include "platform/UserPinValueFormatter.h"

UserPinValueFormatter::UserPinValueFormatter(QObject* parent) : CPinValueFormatter(6, parent) {}
