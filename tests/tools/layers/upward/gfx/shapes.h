#pragma once
#include "../render/board.h"
