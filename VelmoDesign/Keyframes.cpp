/*
 * Turns elapsed time into animated values. CSSAnimation::progress maps seconds to a position from
 * 0 to 1, or to none; Keyframes::pose and Keyframes::value take such a position and gather one
 * channel's points in offset order. Both hand them to sample, which finds the interval around the
 * position, eases within it through CubicBezier::solve and blends its two end values.
 */
#include "Keyframes.h"

#include <QVarLengthArray>

#include <cmath>

namespace {

constexpr double epsilon = 0.000001;

double bezierPoint(double s, double p1, double p2)
{
    const double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

// Sampling runs for several parts on every frame: the points stay on the stack and are sorted
// by insertion, which keeps equal offsets in collection order.
template<typename T>
struct Point
{
    double offset;
    T value;
};

template<typename T>
using Points = QVarLengthArray<Point<T>, 16>;

template<typename T>
void insertSorted(Points<T> &points, Point<T> point)
{
    qsizetype i = points.size();
    points.append(point);
    while (i > 0 && points[i - 1].offset > point.offset) {
        points[i] = points[i - 1];
        --i;
    }
    points[i] = point;
}

double mix(double a, double b, double t)
{
    // An overshooting curve gives t above 1, and the result then runs past b.
    return a + (b - a) * t;
}

Pose mix(const Pose &a, const Pose &b, double t)
{
    // Rotation blends as a plain number, so 0 to 360 is a full turn.
    return Pose{
        .tx = mix(a.tx, b.tx, t),
        .ty = mix(a.ty, b.ty, t),
        .rotation = mix(a.rotation, b.rotation, t),
        .sx = mix(a.sx, b.sx, t),
        .sy = mix(a.sy, b.sy, t),
    };
}

template<typename T>
T sample(Points<T> &points, const T &base, double progress, const CubicBezier &ease)
{
    if (points.isEmpty())
        return base;
    // An end without a key takes the base value, so the points span 0 to 1.
    if (points.front().offset > 0)
        points.insert(points.cbegin(), Point<T>{0, base});
    if (points.back().offset < 1)
        points.append(Point<T>{1, base});

    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const Point<T> &a = points[i];
        const Point<T> &b = points[i + 1];
        if (b.offset < progress)
            continue;
        // Equal offsets leave no length to divide by, so the later value applies. Otherwise
        // progress 0.3 between 0.2 and 0.6 gives 0.25.
        double local = 1;
        if (b.offset != a.offset)
            local = std::max(0.0, (progress - a.offset) / (b.offset - a.offset));
        return mix(a.value, b.value, ease.solve(local));
    }
    return points.back().value;
}

} // namespace

double CubicBezier::solve(double x) const
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;

    // Newton's method seeks the s whose x coordinate is x. A nearly flat slope would throw the
    // step far off, so it gives up there.
    double s = x;
    for (int step = 0; step < 8; ++step) {
        const double error = bezierPoint(s, x1, x2) - x;
        if (std::abs(error) < epsilon)
            return bezierPoint(s, y1, y2);
        const double u = 1 - s;
        const double slope = 3 * u * u * x1 + 6 * u * s * (x2 - x1) + 3 * s * s * (1 - x2);
        if (std::abs(slope) < epsilon)
            break;
        s -= error / slope;
    }

    // Halving starts afresh and relies on the x coordinate rising with s, as it does while x1 and
    // x2 lie within 0 to 1.
    double low = 0;
    double high = 1;
    s = x;
    for (int trial = 0; trial < 30; ++trial) {
        const double value = bezierPoint(s, x1, x2);
        if (std::abs(value - x) < epsilon)
            return bezierPoint(s, y1, y2);
        if (value < x)
            low = s;
        else
            high = s;
        s = (low + high) / 2;
    }
    return bezierPoint(s, y1, y2);
}

Pose Keyframes::pose(const Pose &base, double progress, const CubicBezier &ease) const
{
    Points<Pose> points;
    for (const KeyStop &stop : stops) {
        // A stop without a pose adds no point, so its neighbours blend straight across it.
        if (!stop.pose)
            continue;
        for (double offset : stop.at)
            insertSorted(points, Point<Pose>{offset, *stop.pose});
    }
    return sample(points, base, progress, ease);
}

double Keyframes::value(Channel channel, double base, double progress, const CubicBezier &ease) const
{
    Points<double> points;
    for (const KeyStop &stop : stops) {
        const std::optional<double> &value = channel == Channel::opacity ? stop.opacity : stop.scalar;
        if (!value)
            continue;
        for (double offset : stop.at)
            insertSorted(points, Point<double>{offset, *value});
    }
    return sample(points, base, progress, ease);
}

std::optional<double> CSSAnimation::progress(double elapsed) const
{
    const double x = elapsed - delay;
    if (x < 0) {
        if (fill == Fill::both)
            return 0.0;
        return std::nullopt;
    }
    if (x >= duration * iterations) {
        if (fill == Fill::none)
            return std::nullopt;
        // With alternate, 2 iterations end on a backward run, so the held position is 0; 3 end at
        // 1.
        const double n = std::ceil(iterations);
        const bool endedBackwards = alternate && std::fmod(n - 1, 2.0) == 1.0;
        return endedBackwards ? 0.0 : 1.0;
    }
    const double p = x / duration;
    const double i = std::floor(p);
    const double f = p - i;
    // Odd runs play backwards: 2.5 seconds after the delay with duration 2, p is 1.25, f is 0.25
    // and the result 0.75.
    if (alternate && std::fmod(i, 2.0) == 1.0)
        return 1 - f;
    return f;
}
