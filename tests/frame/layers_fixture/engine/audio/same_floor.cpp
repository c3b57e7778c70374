// The same floor: not counted.
#include "input/services.h"
#include "physics/services.h"
