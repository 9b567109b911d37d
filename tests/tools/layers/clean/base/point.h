#pragma once
#include "base/version_number.h"
