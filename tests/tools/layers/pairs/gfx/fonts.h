#pragma once

#include "gfx/layout.h"
