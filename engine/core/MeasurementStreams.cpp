/*
 * Keeps the registered client in one atomic pointer; nothing here owns or deletes it.
 */
#include "core/MeasurementStreams.h"

#include <atomic>

namespace
{
std::atomic<IMeasurementStreams*> s_pStreams{nullptr};
}

IMeasurementStreams* pcGetMeasurementStreams()
{
    return s_pStreams.load();
}

void vSetMeasurementStreams(IMeasurementStreams* pStreams)
{
    s_pStreams.store(pStreams);
}
