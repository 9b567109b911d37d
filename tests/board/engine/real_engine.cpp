// Every case here runs with the program's own vector engine: the process-wide slot loads it on
// first use from the path this names.
#include <cstdlib>

namespace {

const bool engine_named = [] { return setenv("BRENSO_THORVG", TAV_REAL_THORVG, 1) == 0; }();

}  // namespace
