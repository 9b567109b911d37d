#pragma once
#include "atlas_p.h"
#include "base/point.h"
#include "gfx/atlas_p.h"
