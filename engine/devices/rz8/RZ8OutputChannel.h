#pragma once
// One output channel of an RZ8 settings image: the family base's output channel record
// (OutputChannelRecord.h), whose objects the device attaches to the output's edit limits.

#include "devices/common/OutputChannelRecord.h"
#include "devices/rz8/RZ8Constants.h"
#include "devices/rz8/RZ8OutputFIRObj.h"

using CRZ8OutputChannel = COutputChannelRecord;
