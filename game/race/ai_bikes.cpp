#include "race/ai_bikes.h"

namespace drovane {

void AIBikeLoad(int) {}
void AIBikeFrame(int) {}
void NetBikeFrame(int) {}
void AIBikeUnload(int) {}

} // namespace drovane
