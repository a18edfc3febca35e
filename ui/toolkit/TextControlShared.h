#pragma once
// What the text control's drawing and its gestures (two files) both use.

#include "core/Core.h"

#include <cstdint>

// The filter type whose "Q" is an angle in whole degrees.
constexpr uint32_t TEXT_FILTER_TYPE_DEGREES = 6;

// The program's preferences now (defaults before the core exists).
inline CAppPreferences cTextControlPrefs()
{
    return g_pCore ? g_pCore->m_cAppPrefs : CAppPreferences();
}
