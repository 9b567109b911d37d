#include "gfx/fonts.h"

#include "gfx/fonts_p.h"
