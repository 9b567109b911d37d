/*
 * Trims glibc's heap, asking for no spare space at its top.
 */
#include "platform/free_memory.h"

#include <malloc.h>

namespace tav {

void return_free_memory() {
    malloc_trim(0);
}

}  // namespace tav
