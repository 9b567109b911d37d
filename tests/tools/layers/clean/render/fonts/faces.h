#pragma once
#include "embedded/clean_font.h"
#include "gfx/painter.h"
