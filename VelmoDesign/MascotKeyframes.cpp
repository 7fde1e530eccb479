/*
 * Builds the mascot's animation tables, each a Keyframes value made from stops placed on a 0 to 1
 * timeline. Three helpers fill a KeyStop with a pose, an opacity or a scalar and leave the tracks
 * they don't set empty, and a macro turns one list of stops into one accessor function. The
 * accessors return references to const statics that live until the program ends, and no list
 * depends on another or on an order of calls.
 */
#include "MascotKeyframes.h"

#include <initializer_list>

namespace {

// One pose shared by every position in the list, so {0, 1} makes an animation start and end alike
// and lets it repeat without a jump. An opacity left out stays none rather than 1, which keeps a
// stop that says nothing about opacity apart from one that sets it to full.
KeyStop pose(std::initializer_list<double> at, double tx, double ty, double rotation, double sx, double sy,
             std::optional<double> opacity = std::nullopt)
{
    // Designated initialisers have to follow the order in which KeyStop declares its members.
    return KeyStop{.at = at, .pose = Pose{tx, ty, rotation, sx, sy}, .opacity = opacity, .scalar = std::nullopt};
}

// A stop for opacity alone. In confettiFall the one at 0.1 sets 1 between end stops of 0, without
// giving a position or rotation for that moment.
KeyStop opacity(std::initializer_list<double> at, double value)
{
    return KeyStop{.at = at, .pose = std::nullopt, .opacity = value, .scalar = std::nullopt};
}

// A stop for a bare number with no pose, used by scanSweep and checkDraw to run from 0 to 1.
KeyStop scalar(std::initializer_list<double> at, double value)
{
    return KeyStop{.at = at, .pose = std::nullopt, .opacity = std::nullopt, .scalar = value};
}

} // namespace

// Function-local statics: built on first use, safe when first touched from several threads.
#define VELMO_KEYFRAMES(name, ...)                                                                                    \
    const Keyframes &MascotKeyframes::name()                                                                           \
    {                                                                                                                  \
        static const Keyframes list{{__VA_ARGS__}};                                                                    \
        return list;                                                                                                   \
    }

// The commas inside braces such as {0, 1} split the macro's arguments, and its variadic part joins
// them again unchanged. Stops aren't always written in time order: blink gives 0, 0.9 and 1 first,
// then 0.94. A new list also needs a declaration in the header, because the macro defines a
// qualified name.
VELMO_KEYFRAMES(idleBob, pose({0, 1}, 0, 0, 0, 1, 1), pose({0.5}, 0, -5, 0, 1, 1))
VELMO_KEYFRAMES(shadowBreath, pose({0, 1}, 0, 0, 0, 1, 1), pose({0.5}, 0, 0, 0, 0.93, 1))
VELMO_KEYFRAMES(blink, pose({0, 0.9, 1}, 0, 0, 0, 1, 0), pose({0.94}, 0, 0, 0, 1, 1))
VELMO_KEYFRAMES(pupilWander, pose({0, 0.4}, 0, 0, 0, 1, 1), pose({0.5, 0.68}, 5, -1, 0, 1, 1),
                pose({0.78, 0.9}, -5, 1, 0, 1, 1), pose({1}, 0, 0, 0, 1, 1))
VELMO_KEYFRAMES(headSpin, pose({0}, 0, 0, 0, 1, 1), pose({0.3}, 0, 0, 292, 1, 1), pose({0.38}, 0, 0, 260, 1, 1),
                pose({0.46}, 0, 0, 274, 1, 1), pose({0.52, 0.7}, 0, 0, 270, 1, 1), pose({0.88}, 0, 0, -14, 1, 1),
                pose({1}, 0, 0, 0, 1, 1))
VELMO_KEYFRAMES(questionPop, pose({0, 0.4}, 0, 0, -30, 0, 0, 0), pose({0.5}, 0, 0, 0, 1.3, 1.3, 1),
                pose({0.6, 0.85}, 0, 0, 8, 1, 1, 1), pose({1}, 0, 0, 0, 0.6, 0.6, 0))
VELMO_KEYFRAMES(spikesPop, pose({0}, 0, 0, 0, 0.4, 0.4), pose({0.4}, 0, 0, 0, 1.18, 1.18),
                pose({0.6}, 0, 0, 0, 0.95, 0.95), pose({1}, 0, 0, 0, 1, 1))
VELMO_KEYFRAMES(puffShake, pose({0, 1}, 0, 0, 0, 1, 1), pose({0.2}, -5, 0, -2, 1, 1), pose({0.4}, 5, 0, 2, 1, 1),
                pose({0.6}, -3, 0, 0, 1, 1), pose({0.8}, 3, 0, 0, 1, 1))
VELMO_KEYFRAMES(puffSwell, pose({0}, 0, 0, 0, 1, 1), pose({0.35}, 0, 0, 0, 1.12, 1.07),
                pose({1}, 0, 0, 0, 1.07, 1.04))
VELMO_KEYFRAMES(beakOpen, pose({0, 1}, 0, 0, 0, 1, 1), pose({0.5}, 0, 8, 0, 1, 1))
VELMO_KEYFRAMES(hootRing, pose({0}, 0, 0, 0, 0.3, 0.3, 0.9), pose({1}, 0, 0, 0, 3.4, 3.4, 0))
VELMO_KEYFRAMES(popIn, pose({0}, 0, 0, -12, 0, 0), pose({0.6}, 0, 0, 4, 1.18, 1.18), pose({0.8}, 0, 0, 0, 0.95, 0.95),
                pose({1}, 0, 0, 0, 1, 1))
VELMO_KEYFRAMES(hootHead, pose({0, 1}, 0, 0, 0, 1, 1), pose({0.3}, 0, -5, -10, 1, 1), pose({0.6}, 0, 0, -6, 1, 1))
VELMO_KEYFRAMES(scanRingSpin, pose({0}, 0, 0, 0, 1, 1), pose({1}, 0, 0, 360, 1, 1))
VELMO_KEYFRAMES(scanZoom, pose({0}, 0, 0, 0, 1, 1), pose({1}, 0, 0, 0, 1.16, 1.16))
VELMO_KEYFRAMES(scanBeamPulse, opacity({0, 1}, 0.08), opacity({0.5}, 0.26))
VELMO_KEYFRAMES(boardIn, pose({0}, 70, 20, 30, 1, 1, 0), pose({0.6}, -4, 0, -12, 1, 1, 1), pose({1}, 0, 0, -8, 1, 1, 1))
VELMO_KEYFRAMES(partyHop, pose({0, 1}, 0, 0, 0, 1, 1), pose({0.15}, 0, 0, 0, 1.1, 0.88),
                pose({0.45}, 0, -38, 0, 0.94, 1.07), pose({0.7}, 0, 0, 0, 1.07, 0.93), pose({0.85}, 0, 0, 0, 1, 1))
VELMO_KEYFRAMES(partyShadow, pose({0, 1}, 0, 0, 0, 1, 1), pose({0.45}, 0, 0, 0, 0.55, 1, 0.05))
VELMO_KEYFRAMES(partyWingLeft, pose({0, 1}, 0, 0, 0, 1, 1), pose({0.5}, 0, 0, 125, 1, 1))
VELMO_KEYFRAMES(partyWingRight, pose({0, 1}, 0, 0, 0, 1, 1), pose({0.5}, 0, 0, -125, 1, 1))
VELMO_KEYFRAMES(confettiFall, pose({0}, 0, -40, 0, 1, 1, 0), opacity({0.1}, 1), pose({1}, 0, 260, 560, 1, 1, 0))
VELMO_KEYFRAMES(waveWing, pose({0, 1}, 0, 0, 0, 1, 1), pose({0.25, 0.75}, 0, 0, -150, 1, 1),
                pose({0.5}, 0, 0, -120, 1, 1))
VELMO_KEYFRAMES(scanSweep, scalar({0}, 0), scalar({1}, 1))
VELMO_KEYFRAMES(checkDraw, scalar({0}, 0), scalar({1}, 1))

#undef VELMO_KEYFRAMES
