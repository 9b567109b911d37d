#pragma once
#include "gfx/atlas_p.h"
