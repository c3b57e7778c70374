// The session values that index the race's tables, brought into range at every race start
// whoever set them (the menus, a settings file, or a network host).
#pragma once

namespace drovane {

// Track one of 0, 1, 2, 3, 10 (else the menu track), mode 0..5, class 0..3, difficulty 0..4,
// computer bikes 0..39, reverse 0 or 1.
void RaceSessionValuesClamp();

} // namespace drovane
