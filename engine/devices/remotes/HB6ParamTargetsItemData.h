#pragma once
// A pane acting on one list of DSP parameter targets (the gain and routing panes).

#include "devices/remotes/HB6ItemData.h"
#include "devices/remotes/WallRemoteParamTargets.h"

using CHB6ParamTargetsItemData = TWallRemoteParamTargets<CHB6ItemData>;
