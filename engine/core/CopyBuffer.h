#pragma once
// A copy-and-paste buffer of one device family: a state word (0 empty) and the family's record.
// The record's type belongs to the family, which creates it (its deleter goes with it).

#include <cstdint>
#include <memory>

struct CCopyBuffer
{
    int32_t ulState = 0;
    std::shared_ptr<void> pcRecord;
};
