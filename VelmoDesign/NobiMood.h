#pragma once

#include "MotionLevel.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// What the mascot is doing; each mood has its own choreography.
enum class NobiMood { idle, scan, hoot, party, puff, confused, clip, wave };

// Where the mascot looks: pupil offset in drawing points (y grows downwards) and body tilt in degrees,
// clockwise.
struct Look
{
    double x = 0;
    double y = 0;
    double tilt = 0;

    bool operator==(const Look &) const = default;
};

namespace Nobi {

inline constexpr std::array<NobiMood, 8> allMoods = {NobiMood::idle,  NobiMood::scan,     NobiMood::hoot,
                                                     NobiMood::party, NobiMood::puff,     NobiMood::confused,
                                                     NobiMood::clip,  NobiMood::wave};

[[nodiscard]] QString rawValue(NobiMood mood);
// Exactly one of the eight raw values (case-sensitive); anything else is no mood.
[[nodiscard]] std::optional<NobiMood> fromRaw(QStringView raw);

// The mascot holds still when asked to or when motion is reduced; calm animates as full does.
[[nodiscard]] bool holdsStill(bool still, MotionLevel motion);

// The gaze toward `pointer` of a mascot whose frame is `frame`, both in the window's coordinates.
// No pointer yet gives a zero gaze, which still keeps the pupils from wandering.
[[nodiscard]] Look gaze(const QRectF &frame, std::optional<QPointF> pointer);

} // namespace Nobi
