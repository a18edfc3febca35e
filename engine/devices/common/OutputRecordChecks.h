#pragma once
// Range checks of the output channel records and edit limits that a multi-way processor keeps and
// that a module carries for each way. Whatever arrives from a file, a library or a unit passes
// these before it is taken.

class CModuleInfo;
class COutputChannelRecord;
class COutputEditLimits;

// One limit record keeps within the bounds (gain -3000..1500, delay up to 1300000, limiter
// thresholds -5200..2200, crossover frequencies 1000..2000000, band gain -3000..1500, Q 40..12800,
// frequency 2000..2000000), no minimum lies above its maximum, and every lock mask holds only the
// bits its part defines. A record out of these would let the objects it limits be clamped out of
// their own ranges (a minimum above the maximum) or lock what no control can unlock.
bool bIsChannelLimitsValid(const COutputEditLimits& cLimits);
// Both module delays at most 1300000 and the module gain in its range.
bool bIsModuleDataValid(const CModuleInfo& cModule);
// The gain, both delays, limiter, high-pass, low-pass, every band (free ones too) and the source
// gains of one output record in range.
bool bIsOutputRecordInRange(const COutputChannelRecord& cOutput);
