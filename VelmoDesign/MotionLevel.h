#pragma once

#include "Keyframes.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// How much the interface moves, chosen by the user; the desktop's reduce-motion setting forces `reduced`.
enum class MotionLevel { full, calm, reduced };

// One animated change: a timing curve, its length and how long after the change it starts.
struct MotionAnimation
{
    CubicBezier curve;
    double duration = 0; // seconds
    double delay = 0;    // seconds

    bool operator==(const MotionAnimation &) const = default;
};

namespace Motion {

[[nodiscard]] QString rawValue(MotionLevel level);
// Exactly "full", "calm" or "reduced"; anything else is no level.
[[nodiscard]] std::optional<MotionLevel> fromRaw(QStringView raw);

[[nodiscard]] bool animates(MotionLevel level);
// The level the content sees: reduced while the desktop asks for reduced motion, else the user's.
[[nodiscard]] MotionLevel merged(MotionLevel chosen, bool systemReduce);

// The presets; none means the change takes effect at once.
[[nodiscard]] std::optional<MotionAnimation> snap(MotionLevel level);
[[nodiscard]] std::optional<MotionAnimation> bounce(MotionLevel level);
[[nodiscard]] std::optional<MotionAnimation> rise(MotionLevel level, double delay);
[[nodiscard]] std::optional<MotionAnimation> fill(MotionLevel level);

// The integer a counting number shows: nearest, halves away from zero; non-finite values show 0
// and values beyond 64 bits are clamped.
[[nodiscard]] std::int64_t countUpInteger(double value);

} // namespace Motion
