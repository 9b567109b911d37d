#pragma once
#include "render/fonts/faces.h"
