#pragma once
// How the RZ8 records read their versions, band pools and whole records: the family base's readers
// of object records (ObjectRecordArchive.h).

#include "devices/common/ObjectRecordArchive.h"
#include "devices/rz8/RZ8Constants.h"
#include "foundation/XPArchive.h"
#include "model/FilterDynObj.h"

namespace rz8archive
{
using familyarchive::bLoadUsedBands;
using familyarchive::bReadVersion;
using familyarchive::bXferAllBands;
using familyarchive::bXferObject;
using familyarchive::ulRecordSize;
using familyarchive::vLoadWhole;
using familyarchive::vStoreUsedBands;
} // namespace rz8archive
