/*
 * Turns a motion level into text and back, combines the user's level with the desktop's wish, and
 * picks the timing of each kind of change for a level. In the presets, full gets the longest and
 * liveliest curve, calm a shorter ease-out, and reduced no animation. The functions keep no state.
 */
#include "MotionLevel.h"

#include <cmath>
#include <limits>

namespace Motion {

QString rawValue(MotionLevel level)
{
    switch (level) {
    case MotionLevel::full:
        return QStringLiteral("full");
    case MotionLevel::calm:
        return QStringLiteral("calm");
    case MotionLevel::reduced:
        return QStringLiteral("reduced");
    }
    // Reached only by a value outside the enumerators; the result is a null string.
    return {};
}

std::optional<MotionLevel> fromRaw(QStringView raw)
{
    // Comparing against rawValue keeps the spellings in one place, but a new level must be added
    // to this list too or its text won't be recognised.
    for (MotionLevel level : {MotionLevel::full, MotionLevel::calm, MotionLevel::reduced}) {
        if (raw == rawValue(level))
            return level;
    }
    return std::nullopt;
}

bool animates(MotionLevel level)
{
    return level != MotionLevel::reduced;
}

MotionLevel merged(MotionLevel chosen, bool systemReduce)
{
    return systemReduce ? MotionLevel::reduced : chosen;
}

std::optional<MotionAnimation> snap(MotionLevel level)
{
    switch (level) {
    case MotionLevel::full:
        // The control value 1.4 lies above the end value 1, so the change overshoots its target
        // and then settles back.
        return MotionAnimation{.curve = {0.3, 1.4, 0.5, 1.0}, .duration = 0.3};
    case MotionLevel::calm:
        return MotionAnimation{.curve = Curve::easeOut, .duration = 0.2};
    case MotionLevel::reduced:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<MotionAnimation> bounce(MotionLevel level)
{
    switch (level) {
    case MotionLevel::full:
        return MotionAnimation{.curve = {0.3, 1.5, 0.5, 1.0}, .duration = 0.45};
    case MotionLevel::calm:
        return MotionAnimation{.curve = Curve::easeOut, .duration = 0.25};
    case MotionLevel::reduced:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<MotionAnimation> rise(MotionLevel level, double delay)
{
    switch (level) {
    case MotionLevel::full:
        return MotionAnimation{.curve = {0.2, 0.9, 0.25, 1.05}, .duration = 0.55, .delay = delay};
    case MotionLevel::calm:
        // Calm also halves the wait, so a delay of 0.2 s becomes 0.1 s and staggered items follow
        // each other faster.
        return MotionAnimation{.curve = Curve::easeOut, .duration = 0.3, .delay = delay / 2};
    case MotionLevel::reduced:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<MotionAnimation> fill(MotionLevel level)
{
    switch (level) {
    case MotionLevel::full:
        return MotionAnimation{.curve = {0.2, 0.9, 0.25, 1.0}, .duration = 0.9};
    case MotionLevel::calm:
        return MotionAnimation{.curve = Curve::easeOut, .duration = 0.4};
    case MotionLevel::reduced:
        return std::nullopt;
    }
    return std::nullopt;
}

std::int64_t countUpInteger(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::round(value);
    // The literal rounds to 2^63 as a double, one more than the largest 64-bit integer, so
    // equality has to clamp as well: casting 2^63 would be undefined behaviour.
    if (rounded >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (rounded <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

} // namespace Motion
