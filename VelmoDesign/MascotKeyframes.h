/*
 * Declares one accessor per animation list, all returning a const reference that stays valid until
 * the program ends. Each name is paired with a definition made by a macro in the .cpp, so adding,
 * renaming or dropping a list means changing both places.
 */
#pragma once

#include "Keyframes.h"

// The mascot's fixed stop lists, each built once on first use and shared read-only.
namespace MascotKeyframes {

[[nodiscard]] const Keyframes &idleBob();
[[nodiscard]] const Keyframes &shadowBreath();
[[nodiscard]] const Keyframes &blink();
[[nodiscard]] const Keyframes &pupilWander();
[[nodiscard]] const Keyframes &headSpin();
[[nodiscard]] const Keyframes &questionPop();
[[nodiscard]] const Keyframes &spikesPop();
[[nodiscard]] const Keyframes &puffShake();
[[nodiscard]] const Keyframes &puffSwell();
[[nodiscard]] const Keyframes &beakOpen();
[[nodiscard]] const Keyframes &hootRing();
[[nodiscard]] const Keyframes &popIn();
[[nodiscard]] const Keyframes &hootHead();
[[nodiscard]] const Keyframes &scanRingSpin();
[[nodiscard]] const Keyframes &scanZoom();
// Holds opacity stops only, no pose.
[[nodiscard]] const Keyframes &scanBeamPulse();
[[nodiscard]] const Keyframes &boardIn();
[[nodiscard]] const Keyframes &partyHop();
[[nodiscard]] const Keyframes &partyShadow();
[[nodiscard]] const Keyframes &partyWingLeft();
[[nodiscard]] const Keyframes &partyWingRight();
[[nodiscard]] const Keyframes &confettiFall();
[[nodiscard]] const Keyframes &waveWing();
// This list and the next hold a scalar from 0 to 1 and no pose.
[[nodiscard]] const Keyframes &scanSweep();
[[nodiscard]] const Keyframes &checkDraw();

} // namespace MascotKeyframes
