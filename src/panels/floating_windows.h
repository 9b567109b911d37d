#pragma once

#include <span>

#include "app/window_row.h"

namespace tav {

// The editor's floating windows, one row each, in the order their steps run in a frame.
extern const std::span<const FloatingWindow> floating_windows;

}  // namespace tav
