// Stand-in for the bikes' name tags until the HUD draws them.
#include "frontend/menu.h"

namespace drovane {

void BikeNameTagsDraw() {}

} // namespace drovane
