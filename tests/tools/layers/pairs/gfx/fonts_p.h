#pragma once

#include "gfx/fonts.h"
