#pragma once

#include <limits>
#include <optional>
#include <vector>

// A two-dimensional transform key: offsets in points, rotation in degrees, scale factors.
struct Pose
{
    double tx = 0;
    double ty = 0;
    double rotation = 0;
    double sx = 1;
    double sy = 1;

    bool operator==(const Pose &) const = default;
};

// The timing curve from (0, 0) to (1, 1) through two inner control points, as a style-sheet timing function.
struct CubicBezier
{
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    // The eased value at `x` on the time axis.
    [[nodiscard]] double solve(double x) const;

    bool operator==(const CubicBezier &) const = default;
};

// The style sheets' named curves.
namespace Curve {
inline constexpr CubicBezier easeInOut{0.42, 0, 0.58, 1};
inline constexpr CubicBezier easeOut{0, 0, 0.58, 1};
} // namespace Curve

// One keyframe; it may stand at several offsets and carry any of the three channels.
struct KeyStop
{
    std::vector<double> at;
    std::optional<Pose> pose;
    std::optional<double> opacity;
    std::optional<double> scalar;

    bool operator==(const KeyStop &) const = default;
};

struct Keyframes
{
    enum class Channel { opacity, scalar };

    std::vector<KeyStop> stops;

    // The pose channel at `progress`, easing each interval between neighbouring points.
    [[nodiscard]] Pose pose(const Pose &base, double progress, const CubicBezier &ease) const;
    // The opacity or scalar channel at `progress`.
    [[nodiscard]] double value(Channel channel, double base, double progress, const CubicBezier &ease) const;

    bool operator==(const Keyframes &) const = default;
};

// A keyframe animation played over a duration, after a delay, for a number of iterations.
struct CSSAnimation
{
    enum class Fill { none, forwards, both };

    Keyframes keyframes;
    double duration = 1;
    CubicBezier ease;
    double delay = 0;
    double iterations = 1; // infinity plays forever
    bool alternate = false;
    Fill fill = Fill::none;

    static constexpr double infinite = std::numeric_limits<double>::infinity();

    // Progress from 0 to 1 at `elapsed` seconds; none when the animation has no effect then.
    [[nodiscard]] std::optional<double> progress(double elapsed) const;
};
