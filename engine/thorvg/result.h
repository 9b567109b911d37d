#pragma once

namespace tav::engine {

// The result codes of the C entry points, numbered as ThorVG's C API numbers them: 0 is success.
enum Result : int {
    success = 0,
    invalid_argument = 1,
    insufficient_condition = 2,  // the object is not in a state to answer (nothing loaded, ...)
    failed_allocation = 3,
    not_supported = 5,
    unknown = 255,
};

}  // namespace tav::engine
