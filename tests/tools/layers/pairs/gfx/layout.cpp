#include "gfx/layout.h"

#include "gfx/fonts.h"
