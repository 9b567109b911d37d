#pragma once
#include "widgets/button.h"
