// Every case here runs with the program's own vector engine: the process-wide slot loads it on
// first use from the path this names, and each file's first use runs in the check program built
// beside it.
#include <cstdlib>

#include "render/thorvg/vector_check.h"

#include "tests/platform/build_tree.h"

namespace {

const bool engine_named = [] {
    tav::set_vector_check_limits({.program = TAV_VECTOR_CHECK});
    return setenv("BRENSO_THORVG", TAV_REAL_THORVG, 1) == 0;
}();

}  // namespace
