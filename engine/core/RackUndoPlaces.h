#pragma once
// Undo steps name a device's rack by its place in CCore::m_vecRacks. A rack deleted (which cannot be
// undone) moves the racks after it up one place and its devices to the rack before it: the steps are
// made to name the same racks again.

#include <cstddef>

class CCore;

// Rack iRack has been taken out of the list (its devices went to the rack before it).
void vRackRemovedFromUndoSteps(CCore& core, size_t iRack);
