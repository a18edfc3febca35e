#pragma once
// The FIR filter of an RZ8 output channel: the family base's (OutputFIRObj.h).

#include "devices/common/OutputFIRObj.h"

using CRZ8OutputFIRObj = COutputFIRObj;
