#pragma once
// How many threads run the core's comms context.

#include <cstddef>

namespace corecomms
{

// Two on a machine of four processors or more, so that one unit's reply is read and its next request
// sent while another's is applied; one otherwise.
size_t nCommsThreadCount();

} // namespace corecomms
