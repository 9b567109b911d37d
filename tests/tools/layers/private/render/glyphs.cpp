#include "fonts/faces_p.h"
