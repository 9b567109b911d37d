#pragma once
#include <vector>
#include "render/board.h"
