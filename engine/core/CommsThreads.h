#pragma once
// How many threads run the core's comms context.

#include <cstddef>

namespace corecomms
{

// A few, so that the replies of different units are read, checked and answered side by side, and
// never more than half the processors.
size_t nCommsThreadCount();

} // namespace corecomms
