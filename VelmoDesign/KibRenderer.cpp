#include "KibRenderer.h"

#include "BrandFonts.h"
#include "HexColor.h"
#include "Keyframes.h"
#include "MascotKeyframes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEngine>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <span>

namespace {

constexpr CubicBezier linear{0, 0, 1, 1};
constexpr CubicBezier overshoot{0.3, 1.6, 0.5, 1};
constexpr CubicBezier boardOvershoot{0.3, 1.4, 0.5, 1};
constexpr CubicBezier spinEase{0.5, 0, 0.3, 1};

constexpr double loop = CSSAnimation::infinite;

// One animated part: the stop list it samples and the timing it plays with. The timing's own stop
// list stays empty, so building a track per frame allocates nothing.
struct Track
{
    const Keyframes *frames = nullptr;
    CSSAnimation timing;
};

Track track(const Keyframes &frames, double duration, CubicBezier ease, double delay = 0, double iterations = loop,
            CSSAnimation::Fill fill = CSSAnimation::Fill::none, bool alternate = false)
{
    return Track{&frames, CSSAnimation{.keyframes = {}, .duration = duration, .ease = ease, .delay = delay,
                                       .iterations = iterations, .alternate = alternate, .fill = fill}};
}

using Fill = CSSAnimation::Fill;
namespace K = MascotKeyframes;

const Pose identity{};

bool among(NobiMood mood, std::initializer_list<NobiMood> moods)
{
    return std::find(moods.begin(), moods.end(), mood) != moods.end();
}

// A frame's sampling: every track is read at the frame's time, or shows its base.
class Frame
{
public:
    explicit Frame(std::optional<double> t) : m_t(t) {}

    [[nodiscard]] std::optional<double> progress(const std::optional<Track> &track) const
    {
        if (!m_t || !track)
            return std::nullopt;
        return track->timing.progress(*m_t);
    }

    [[nodiscard]] Pose pose(const std::optional<Track> &track, const Pose &base = identity) const
    {
        const std::optional<double> p = progress(track);
        return p ? track->frames->pose(base, *p, track->timing.ease) : base;
    }

    [[nodiscard]] double value(const std::optional<Track> &track, Keyframes::Channel channel, double base) const
    {
        const std::optional<double> p = progress(track);
        return p ? track->frames->value(channel, base, *p, track->timing.ease) : base;
    }

    [[nodiscard]] double opacity(const std::optional<Track> &track, double base = 1) const
    {
        return value(track, Keyframes::Channel::opacity, base);
    }

private:
    std::optional<double> m_t;
};

// Concatenates a sampled pose about `pivot`; false when the pose squashes the part to nothing.
bool apply(QPainter &painter, const Pose &pose, QPointF pivot)
{
    if (std::abs(pose.sx) < 1e-6 || std::abs(pose.sy) < 1e-6)
        return false;
    painter.translate(pivot.x() + pose.tx, pivot.y() + pose.ty);
    painter.rotate(pose.rotation);
    painter.scale(pose.sx, pose.sy);
    painter.translate(-pivot.x(), -pivot.y());
    return true;
}

void multiplyOpacity(QPainter &painter, double opacity)
{
    painter.setOpacity(painter.opacity() * opacity);
}

// Keeps the painter's transform and opacity for one part and puts them back when the part is done.
// Parts change nothing else, and this is far cheaper than a full save and restore.
class Part
{
public:
    explicit Part(QPainter &painter) : m_painter(painter), m_transform(painter.transform()), m_opacity(painter.opacity())
    {
    }
    ~Part()
    {
        m_painter.setTransform(m_transform);
        m_painter.setOpacity(m_opacity);
    }
    Part(const Part &) = delete;
    Part &operator=(const Part &) = delete;

private:
    QPainter &m_painter;
    QTransform m_transform;
    double m_opacity;
};

// The painter's drawing-space-to-pixel transform, when it draws into an image whose pixels can be
// blended directly.
std::optional<QTransform> pixelTransform(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return std::nullopt;
    const int type = painter.device()->devType();
    if (type != QInternal::Image && type != QInternal::Pixmap)
        return std::nullopt;
    return painter.deviceTransform();
}

// Draws `pixels` (device pixels, origin at `at`) through the painter at its opacity, unscaled.
void blendPixels(QPainter &painter, const QImage &pixels, QPoint at, const QRect &source)
{
    const QTransform world = painter.worldTransform();
    // The world transform that makes the whole transform the identity (the device may add a scale).
    const QTransform toDevice = world.inverted() * painter.deviceTransform();
    painter.setWorldTransform(toDevice.inverted());
    painter.drawImage(at, pixels, source);
    painter.setWorldTransform(world);
}

// The pixels of `path` filled with opaque `colour` under `device`, cut to `bounds`; `area` says where
// they lie in device pixels.
struct OpaquePixels
{
    QImage pixels;
    QRect area;
};

void rasterise(OpaquePixels &into, std::span<const QPainterPath> paths, const QColor &colour,
               const QTransform &device, const QRect &bounds, QPainter::RenderHints hints)
{
    QRectF extent;
    for (const QPainterPath &path : paths)
        extent |= path.controlPointRect();
    into.area = device.mapRect(extent).toAlignedRect().adjusted(-1, -1, 1, 1) & bounds;
    if (into.area.isEmpty())
        return;
    QImage &image = into.pixels;
    if (image.width() < into.area.width() || image.height() < into.area.height()) {
        image = QImage(std::max(image.width(), into.area.width()), std::max(image.height(), into.area.height()),
                       QImage::Format_ARGB32_Premultiplied);
    }
    for (int y = 0; y < into.area.height(); ++y)
        std::memset(image.scanLine(y), 0, size_t(into.area.width()) * 4);
    QPainter opaque(&image);
    opaque.setRenderHints(hints);
    opaque.setPen(Qt::NoPen);
    opaque.setTransform(device * QTransform::fromTranslate(-into.area.x(), -into.area.y()));
    for (const QPainterPath &path : paths)
        opaque.fillPath(path, colour);
}

QRect deviceBounds(const QPainter &painter)
{
    return QRect(0, 0, painter.device()->width(), painter.device()->height());
}

// Fills `paths` with `colour` at the painter's opacity; the paths must not overlap. Qt's raster
// engine hands a translucent fill with more than a few dozen spans to a thread pool in small pieces,
// and those hand-offs cost several times the fill itself; an opaque fill does not. So a translucent
// fill is made opaque in a scratch image and blended in one pass: the same pixels, a fraction of the
// time. Several small paths cost less as several fills than as one path around them all: the
// rasteriser's work grows faster than the area it covers.
void fill(QPainter &painter, std::span<const QPainterPath> paths, const QColor &colour)
{
    const double opacity = painter.opacity();
    if (opacity <= 0 || colour.alpha() == 0)
        return;
    const std::optional<QTransform> device = opacity < 1 ? pixelTransform(painter) : std::nullopt;
    if (!device || colour.alpha() != 255) {
        for (const QPainterPath &path : paths)
            painter.fillPath(path, colour);
        return;
    }
    thread_local OpaquePixels scratch;
    rasterise(scratch, paths, colour, *device, deviceBounds(painter), painter.renderHints());
    if (!scratch.area.isEmpty())
        blendPixels(painter, scratch.pixels, scratch.area.topLeft(), QRect(QPoint(0, 0), scratch.area.size()));
}

void fill(QPainter &painter, const QPainterPath &path, const QColor &colour)
{
    fill(painter, std::span(&path, 1), colour);
}

// As `fill`, for a large shape that keeps its place on the canvas while only its opacity changes (the
// scan's light cone): its pixels are kept from frame to frame, per thread, for the last few canvases.
void fillKept(QPainter &painter, const QPainterPath &path, const QColor &colour)
{
    const std::optional<QTransform> device = pixelTransform(painter);
    if (!device || painter.opacity() >= 1 || colour.alpha() != 255) {
        fill(painter, path, colour);
        return;
    }
    struct Kept
    {
        const QPainterPath *path = nullptr;
        QTransform device;
        QRgb colour = 0;
        QRect bounds;
        QPainter::RenderHints hints;
        OpaquePixels pixels;
    };
    thread_local std::array<Kept, 4> kept;
    thread_local size_t next = 0;
    const QRect bounds = deviceBounds(painter);
    auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept &k) {
        return k.path == &path && k.device == *device && k.colour == colour.rgba() && k.bounds == bounds
            && k.hints == painter.renderHints();
    });
    if (found == kept.end()) {
        found = kept.begin() + std::ptrdiff_t(next);
        next = (next + 1) % kept.size();
        *found = Kept{.path = &path, .device = *device, .colour = colour.rgba(), .bounds = bounds,
                      .hints = painter.renderHints(), .pixels = std::move(found->pixels)};
        rasterise(found->pixels, std::span(&path, 1), colour, *device, bounds, painter.renderHints());
    }
    if (!found->pixels.area.isEmpty())
        blendPixels(painter, found->pixels.pixels, found->pixels.area.topLeft(),
                    QRect(QPoint(0, 0), found->pixels.area.size()));
}

QPainterPath roundedRect(const QRectF &rect, double corner)
{
    QPainterPath path;
    path.addRoundedRect(rect, corner, corner);
    return path;
}

QPainterPath circle(QPointF centre, double radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath triangle(QPointF a, QPointF b, QPointF c)
{
    QPainterPath path(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

QPainterPath quad(QPointF from, QPointF to, QPointF control)
{
    QPainterPath path(from);
    path.quadTo(control, to);
    return path;
}

// The outline a stroke with round caps and joins covers, to be filled in place of stroking: the
// stroker then runs once per process instead of once per frame. The fine curve threshold keeps the
// outline as close to the curve as a stroke at any canvas size would be.
QPainterPath strokeOutline(const QPainterPath &path, double width, Qt::PenCapStyle cap = Qt::RoundCap,
                           const QList<qreal> &dashes = {})
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCurveThreshold(0.02);
    if (!dashes.isEmpty())
        stroker.setDashPattern(dashes);
    return stroker.createStroke(path);
}

// The first `fraction` of a polyline's length.
QPainterPath trimmed(const std::array<QPointF, 3> &points, double fraction)
{
    double total = 0;
    for (size_t i = 1; i < points.size(); ++i)
        total += QLineF(points[i - 1], points[i]).length();
    double left = total * std::min(fraction, 1.0);
    QPainterPath path(points.front());
    for (size_t i = 1; i < points.size() && left > 0; ++i) {
        const QLineF segment(points[i - 1], points[i]);
        if (segment.length() <= left) {
            path.lineTo(points[i]);
            left -= segment.length();
        } else {
            path.lineTo(segment.pointAt(left / segment.length()));
            left = 0;
        }
    }
    return path;
}

QFont displayFont(double size)
{
    return BrandFonts::display(size, QFont::ExtraBold);
}

// The part of a circle above the line y = `bottom`: what an eyelid covering the top of the white
// shows, with no clip to set up.
QPainterPath capAbove(QPointF centre, double radius, double bottom)
{
    QPainterPath path;
    if (bottom <= centre.y() - radius)
        return path;
    if (bottom >= centre.y() + radius)
        return circle(centre, radius);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // Angles count counter-clockwise from three o'clock with y upwards, as QPainterPath's arcs do.
    const double chord = std::asin((centre.y() - bottom) / radius) * 180 / std::numbers::pi;
    path.arcMoveTo(box, chord);
    path.arcTo(box, chord, 180 - 2 * chord);
    path.closeSubpath();
    return path;
}

// The band between the lines y = `top` and y = `bottom` inside a circle: the sweep bar cut to the eye.
QPainterPath bandInside(QPointF centre, double radius, double top, double bottom)
{
    top = std::max(top, centre.y() - radius);
    bottom = std::min(bottom, centre.y() + radius);
    QPainterPath path;
    if (bottom <= top)
        return path;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const auto angle = [&](double y) { return std::asin((centre.y() - y) / radius) * 180 / std::numbers::pi; };
    const double upper = angle(top);
    const double lower = angle(bottom);
    path.arcMoveTo(box, upper);
    path.arcTo(box, upper, lower - upper); // down the right side
    path.arcTo(box, 180 - lower, lower - upper); // across, then up the left side
    path.closeSubpath();
    return path;
}

// The fixed colours of the drawing, read once.
struct Colours
{
    QColor ink = Color::hex(u"#15142E");
    QColor yellow = Color::hex(u"#FFD23F");
    QColor green = Color::hex(u"#19A974");
    QColor red = Color::hex(u"#E5484D");
    QColor paper = Color::hex(u"#FFF8EC");
    QColor lines = Color::hex(u"#D9D2C3");
};

const Colours &colours()
{
    static const Colours fixed;
    return fixed;
}

constexpr QPointF eyeCentres[2] = {{80, 90}, {160, 90}};
constexpr double whiteRadius = 27;
constexpr double pupilRadius = 13;
constexpr QPointF badgeCentre(212, 30);

// Every fixed shape of the drawing, in the drawing space, built on first use and shared by all
// frames (and threads: render threads draw concurrently, and a built path is only read). A frame
// only places these with its sampled poses; shapes that are the same stroke in every frame are
// kept as their filled outline.
struct Shapes
{
    struct Eye
    {
        QPainterPath ring;
        QPainterPath white;
        QPainterPath pupil[2]; // normal, small (puff)
        QPainterPath highlight[2];
        QPainterPath happy;    // the closed eye of a party
        QPainterPath reticle;  // the dashed ring of a scan
        QPainterPath hairs;    // the cross-hairs of a scan, with flat ends at the rim of the white
    };

    QPainterPath shadow;
    QPainterPath beam;
    std::vector<QPainterPath> ruff; // one spike a path
    QPainterPath wing;
    QPainterPath feet;
    QPainterPath body;
    QPainterPath belly;
    std::array<QPainterPath, 5> feathers;
    QPainterPath tuft[2];
    QPainterPath head;
    Eye eye[2];
    QPainterPath lowerBeak;
    QPainterPath upperBeak;
    QPainterPath hootRing;
    struct Brow
    {
        QPainterPath outline;
        QPointF pivot; // the centre of the line's bounding box
    };
    Brow puffBrow[2];
    Brow confusedBrow[2];
    QPainterPath paper;
    QPainterPath paperEdge;
    QPainterPath clamp;
    QPainterPath textLines;
    QPainterPath hand;
    QPainterPath check[3];
    QPainterPath bubble;
    QPainterPath badge;
    QPainterPath bang;
    QPainterPath question;
    QPainterPath confetti[18];

    Shapes();
};

// A check mark of the clipboard's row j.
std::array<QPointF, 3> checkMark(int j)
{
    return {QPointF(9, 34.0 + 18 * j), QPointF(14, 39.0 + 18 * j), QPointF(23, 29.0 + 18 * j)};
}

Shapes::Brow brow(NobiMood mood, int index)
{
    const double cx = eyeCentres[index].x();
    const double y = eyeCentres[index].y() - 44;
    QPainterPath line;
    if (mood == NobiMood::puff) {
        const double w = index == 0 ? 27 : -27;
        line.moveTo(cx - 0.95 * w, y - 10);
        line.lineTo(cx + 0.55 * w, y + 4);
    } else if (index == 0) {
        line.moveTo(cx - 16.2, y + 2);
        line.lineTo(cx + 16.2, y + 2);
    } else {
        line = quad({cx - 18.9, y - 4}, {cx + 18.9, y - 6}, {cx, y - 22});
    }
    return {.outline = strokeOutline(line, 8), .pivot = line.boundingRect().center()};
}

Shapes::Shapes()
{
    shadow.addEllipse(QRectF(50, 218, 140, 16));
    beam.moveTo(80, 90);
    beam.lineTo(160, 90);
    beam.lineTo(270, 250);
    beam.lineTo(-30, 250);
    beam.closeSubpath();

    const QPointF c(120, 128);
    const double inner = 104 * 0.82;
    const double outer = 104 * 1.12;
    for (int i = 0; i < 20; ++i) {
        const double a = i / 20.0 * 2 * std::numbers::pi;
        if (std::abs(a - std::numbers::pi / 2) < 0.6)
            continue; // none straight down, where the feet stand
        const auto at = [&](double radius, double angle) {
            return c + radius * QPointF(std::cos(angle), std::sin(angle));
        };
        ruff.push_back(triangle(at(inner, a - 0.13), at(outer, a), at(inner, a + 0.13)));
    }

    wing = roundedRect({-14, 0, 28, 74}, 14);
    feet = roundedRect({90, 212, 22, 10}, 5);
    feet.addPath(roundedRect({128, 212, 22, 10}, 5));
    body = roundedRect({44, 116, 152, 104}, 42);
    belly = roundedRect({76, 140, 88, 68}, 32);
    const QPointF marks[5][3] = {
        {{92, 160}, {108, 160}, {100, 168}},  {{112, 160}, {128, 160}, {120, 168}},
        {{132, 160}, {148, 160}, {140, 168}}, {{102, 178}, {118, 178}, {110, 186}},
        {{122, 178}, {138, 178}, {130, 186}},
    };
    for (size_t i = 0; i < feathers.size(); ++i)
        feathers[i] = strokeOutline(quad(marks[i][0], marks[i][1], marks[i][2]), 3);

    tuft[0] = triangle({40, 52}, {30, 4}, {84, 30});
    tuft[1] = triangle({200, 52}, {210, 4}, {156, 30});
    head = roundedRect({24, 26, 192, 128}, 56);
    for (int i = 0; i < 2; ++i) {
        const QPointF centre = eyeCentres[i];
        const double cx = centre.x();
        const double cy = centre.y();
        Eye &e = eye[i];
        e.ring = circle(centre, 37);
        e.white = circle(centre, whiteRadius);
        for (int small = 0; small < 2; ++small) {
            const double r = small ? 0.6 * pupilRadius : pupilRadius;
            e.pupil[small] = circle({cx, cy + 2}, r);
            e.highlight[small] = circle({cx + 0.38 * r, cy + 2 - 0.4 * r}, 0.34 * r);
        }
        e.happy = strokeOutline(quad({cx - 14.85, cy + 5}, {cx + 14.85, cy + 5}, {cx, cy - 17.55}), 7);
        e.reticle = strokeOutline(circle(centre, 45), 3, Qt::FlatCap, {5.0 / 3, 7.0 / 3}); // in pen widths
        // Two lines 1.5 wide across the white; where they cross the pupil covers them.
        e.hairs.addRect(QRectF(cx - whiteRadius, cy - 0.75, 2 * whiteRadius, 1.5));
        e.hairs.addRect(QRectF(cx - 0.75, cy - whiteRadius, 1.5, 2 * whiteRadius));
        e.hairs.setFillRule(Qt::WindingFill);
        puffBrow[i] = brow(NobiMood::puff, i);
        confusedBrow[i] = brow(NobiMood::confused, i);
    }

    lowerBeak = triangle({110, 118}, {130, 118}, {120, 131});
    upperBeak = triangle({106, 108}, {134, 108}, {120, 125});
    hootRing = strokeOutline(circle({120, 124}, 10), 3, Qt::SquareCap);

    paper = roundedRect({0, 8, 64, 80}, 8);
    paperEdge = strokeOutline(paper, 3.5, Qt::SquareCap);
    clamp = roundedRect({18, 2, 28, 14}, 4);
    for (int j = 0; j < 3; ++j) {
        textLines.addPath(roundedRect({30, 32.0 + 18 * j, 26, 6}, 3));
        check[j] = strokeOutline(trimmed(checkMark(j), 1), 4);
    }
    hand = circle({-2, 54}, 10);

    bubble = roundedRect({0, 0, 86, 52}, 16);
    bubble.addPath(triangle({12, 48}, {30, 48}, {6, 66}));
    bubble.setFillRule(Qt::WindingFill);

    badge = circle(badgeCentre, 20);
    // The glyph's own outline is centred, so the mark sits in the middle of the disc.
    QPainterPath mark;
    mark.addText(0, 0, displayFont(30), QStringLiteral("!"));
    bang = mark.translated(badgeCentre - mark.boundingRect().center());
    // The layout box's left edge, 0.78 of its height down, lies on (204, 36).
    const QFont font = displayFont(58);
    const QFontMetricsF metrics(font);
    const double top = 36 - 0.78 * (metrics.ascent() + metrics.descent());
    question.addText(204, top + metrics.ascent(), font, QStringLiteral("?"));

    for (int i = 0; i < 18; ++i) {
        const double x = (53 * i) % 260 - 10;
        confetti[i] = roundedRect({x, -30, 7, 12}, 2);
    }
}

const Shapes &shapes()
{
    static const Shapes built;
    return built;
}

// The bubble's text as a filled outline: one line centred on the bubble's middle, running out of the
// bubble when it is long. A view keeps its text from frame to frame, so each thread keeps the last.
QPainterPath bubbleText(const QString &text)
{
    thread_local QString lastText;
    thread_local QPainterPath lastPath;
    if (lastPath.isEmpty() || text != lastText) {
        const QFont font = displayFont(30);
        const QFontMetricsF metrics(font);
        QPainterPath path;
        path.addText(43 - metrics.horizontalAdvance(text) / 2, 26 + (metrics.ascent() - metrics.descent()) / 2, font,
                     text);
        lastText = text;
        lastPath = path;
    }
    return lastPath;
}

// The drawing of one frame: the renderer's inputs, the frame's sampling and the mood's tracks.
class Drawing
{
public:
    Drawing(const KibRenderer &r, QPainter &painter)
        : r(r), m_painter(painter), frame(r.t), mood(r.mood), shape(shapes()), colour(colours())
    {
    }

    void draw(const QSizeF &canvas, bool tight);

private:
    // The mood choreography: which stop list moves which part, with what timing.
    [[nodiscard]] std::optional<Track> bodyTrack() const;
    [[nodiscard]] Track shadowTrack() const;
    [[nodiscard]] std::optional<Track> wingTrack(bool right) const;
    [[nodiscard]] std::optional<Track> headTrack() const;
    [[nodiscard]] std::optional<Track> blinkTrack(int eye) const;
    [[nodiscard]] double lidRest(int eye) const;

    void groundShadow();
    void scanBeam();
    void bodyGroup();
    void spikes();
    void wing(bool right);
    void headGroup();
    void eye(int index);
    void iris(int index);
    void beak();
    void brows();
    void clipboard();
    void speechBubble();
    void badge();
    void questionMark();
    void confetti();

    const KibRenderer &r;
    QPainter &m_painter;
    Frame frame;
    NobiMood mood;
    const Shapes &shape;
    const Colours &colour;
};

std::optional<Track> Drawing::bodyTrack() const
{
    switch (mood) {
    case NobiMood::party:
        return track(K::partyHop(), 1.1, Curve::easeInOut);
    case NobiMood::puff:
        return track(K::puffShake(), 0.45, Curve::easeInOut, 0.3, 3);
    case NobiMood::idle:
    case NobiMood::scan:
    case NobiMood::hoot:
    case NobiMood::confused:
    case NobiMood::clip:
    case NobiMood::wave:
        return track(K::idleBob(), 2.4, Curve::easeInOut);
    }
    return std::nullopt;
}

Track Drawing::shadowTrack() const
{
    if (mood == NobiMood::party)
        return track(K::partyShadow(), 1.1, Curve::easeInOut);
    return track(K::shadowBreath(), 2.4, Curve::easeInOut);
}

std::optional<Track> Drawing::wingTrack(bool right) const
{
    if (mood == NobiMood::party)
        return track(right ? K::partyWingRight() : K::partyWingLeft(), 0.55, Curve::easeInOut);
    if (mood == NobiMood::wave && right)
        return track(K::waveWing(), 1.6, Curve::easeInOut);
    return std::nullopt;
}

std::optional<Track> Drawing::headTrack() const
{
    if (mood == NobiMood::hoot)
        return track(K::hootHead(), 1.2, Curve::easeInOut);
    if (mood == NobiMood::confused)
        return track(K::headSpin(), 2.8, spinEase);
    return std::nullopt;
}

std::optional<Track> Drawing::blinkTrack(int eye) const
{
    if (mood == NobiMood::confused && eye == 1)
        return std::nullopt;
    if (!among(mood, {NobiMood::idle, NobiMood::clip, NobiMood::hoot, NobiMood::wave, NobiMood::confused}))
        return std::nullopt;
    return track(K::blink(), 4.2, Curve::easeInOut, 0.18 * eye);
}

double Drawing::lidRest(int eye) const
{
    if (mood == NobiMood::puff)
        return 0.38;
    if (mood == NobiMood::confused && eye == 1)
        return 0.32;
    return 0;
}

void Drawing::draw(const QSizeF &canvas, bool tight)
{
    QPainter &p = m_painter;
    p.save(); // the caller's painter comes back as it was handed in
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setTransform(KibRenderer::fit(KibRenderer::viewBox(tight), canvas), true);

    if (r.t)
        groundShadow();
    if (mood == NobiMood::scan)
        scanBeam();
    {
        Part posed(p);
        if (apply(p, frame.pose(bodyTrack()), {120, 222})) {
            bodyGroup();
            if (mood == NobiMood::clip)
                clipboard();
            if (r.bubble)
                speechBubble();
            if (mood == NobiMood::puff)
                badge();
            if (mood == NobiMood::confused)
                questionMark();
        }
    }
    if (mood == NobiMood::party && r.t)
        confetti();
    p.restore();
}

void Drawing::groundShadow()
{
    QPainter &p = m_painter;
    Part part(p);
    const Track shadow = shadowTrack();
    if (!apply(p, frame.pose(shadow), {120, 226}))
        return;
    multiplyOpacity(p, frame.opacity(shadow, 0.13));
    fill(p, shape.shadow, Qt::black);
}

void Drawing::scanBeam()
{
    QPainter &p = m_painter;
    Part part(p);
    const double opacity = r.t ? frame.opacity(track(K::scanBeamPulse(), 1.4, Curve::easeInOut)) : 0.17;
    multiplyOpacity(p, opacity);
    fillKept(p, shape.beam, r.P.beak);
}

void Drawing::bodyGroup()
{
    QPainter &p = m_painter;
    Part part(p);
    if (mood == NobiMood::puff && !apply(p, frame.pose(track(K::puffSwell(), 0.5, Curve::easeOut, 0, loop, Fill::forwards)), {120, 222}))
        return;
    if (mood == NobiMood::puff)
        spikes();
    wing(false);
    wing(true);
    fill(p, shape.feet, r.P.feet());
    fill(p, shape.body, r.P.body);
    fill(p, shape.belly, r.P.belly);
    {
        Part feathers(p);
        multiplyOpacity(p, 0.6);
        fill(p, shape.feathers, r.P.shade);
    }
    headGroup();
}

void Drawing::spikes()
{
    QPainter &p = m_painter;
    Part part(p);
    if (!apply(p, frame.pose(track(K::spikesPop(), 0.5, overshoot, 0, 1, Fill::both)), {120, 117}))
        return;
    fill(p, shape.ruff, r.P.shade);
}

void Drawing::wing(bool right)
{
    QPainter &p = m_painter;
    Part part(p);
    p.translate(right ? 198 : 42, 130);
    if (!apply(p, frame.pose(wingTrack(right)), {0, 0}))
        return;
    fill(p, shape.wing, r.P.shade);
}

void Drawing::headGroup()
{
    QPainter &p = m_painter;
    Part part(p);
    if (!apply(p, frame.pose(headTrack()), {120, 79}))
        return;
    fill(p, shape.tuft[0], r.P.body);
    fill(p, shape.tuft[1], r.P.body);
    fill(p, shape.head, r.P.body);
    eye(0);
    eye(1);
    beak();
    if (mood == NobiMood::puff || mood == NobiMood::confused)
        brows();
}

void Drawing::eye(int index)
{
    QPainter &p = m_painter;
    const QPointF centre = eyeCentres[index];
    const Shapes::Eye &e = shape.eye[index];
    Part part(p);
    if (mood == NobiMood::scan
        && !apply(p, frame.pose(track(K::scanZoom(), 0.5, overshoot, 0, 1, Fill::forwards)), centre))
        return;
    fill(p, e.ring, r.P.ring);
    fill(p, e.white, Qt::white);
    // What lies inside the white is drawn cut to it by its own shape: no clip path per frame.
    iris(index);
    const Pose lid = frame.pose(blinkTrack(index), Pose{.sy = lidRest(index)});
    // The lid grows down from the top of the white; its track only ever scales it vertically.
    if (lid.sy > 0.001)
        fill(p, capAbove(centre, whiteRadius, centre.y() - whiteRadius + 2 * whiteRadius * lid.sy), r.P.body);
    if (mood == NobiMood::scan) {
        Part reticle(p);
        if (apply(p, frame.pose(track(K::scanRingSpin(), 4, linear)), centre))
            fill(p, e.reticle, r.P.beak);
    }
}

void Drawing::iris(int index)
{
    QPainter &p = m_painter;
    const QPointF centre = eyeCentres[index];
    const Shapes::Eye &e = shape.eye[index];
    const double cy = centre.y();
    if (mood == NobiMood::scan) {
        {
            Part hairs(p);
            multiplyOpacity(p, 0.5);
            fill(p, e.hairs, r.P.beak);
        }
        fill(p, circle(centre, 0.55 * pupilRadius), colour.ink);
        const Track sweep = track(K::scanSweep(), 0.8, Curve::easeInOut, 0.1 * index, loop, Fill::none, true);
        const double v = frame.value(sweep, Keyframes::Channel::scalar, 0);
        const double top = cy - 33 + 60 * v;
        const QPainterPath bar = bandInside(centre, whiteRadius, top, top + 6);
        if (!bar.isEmpty()) {
            Part part(p);
            multiplyOpacity(p, 0.85);
            fill(p, bar, r.P.beak);
        }
        return;
    }
    if (mood == NobiMood::party) {
        fill(p, e.happy, colour.ink);
        return;
    }
    // The pupil never reaches the rim: at most 7 + 13 from the centre, inside the white's 27.
    const int small = mood == NobiMood::puff ? 1 : 0;
    Part pupil(p);
    if (r.look) {
        p.translate(r.look->x, r.look->y);
    } else if (among(mood, {NobiMood::idle, NobiMood::clip, NobiMood::wave})) {
        const Pose wander = frame.pose(track(K::pupilWander(), 5, Curve::easeInOut));
        apply(p, wander, {0, 0});
    }
    fill(p, e.pupil[small], colour.ink);
    fill(p, e.highlight[small], Qt::white);
}

void Drawing::beak()
{
    QPainter &p = m_painter;
    {
        Part lower(p);
        if (apply(p, frame.pose(mood == NobiMood::hoot ? std::optional(track(K::beakOpen(), 0.5, Curve::easeInOut)) : std::nullopt),
                  {0, 0}))
            fill(p, shape.lowerBeak, r.P.beakDark);
    }
    fill(p, shape.upperBeak, r.P.beak);
    if (mood != NobiMood::hoot || !r.t)
        return;
    for (int i = 0; i < 3; ++i) {
        Part ring(p);
        const Track hoot = track(K::hootRing(), 1.2, Curve::easeOut, 0.4 * i);
        if (!apply(p, frame.pose(hoot), {120, 124}))
            continue;
        multiplyOpacity(p, frame.opacity(hoot));
        fill(p, shape.hootRing, r.P.beak);
    }
}

void Drawing::brows()
{
    QPainter &p = m_painter;
    const Track pop = track(K::popIn(), 0.4, overshoot, 0, 1, Fill::both);
    const Pose pose = frame.pose(pop);
    for (int index = 0; index < 2; ++index) {
        const Shapes::Brow &brow = mood == NobiMood::puff ? shape.puffBrow[index] : shape.confusedBrow[index];
        Part part(p);
        if (apply(p, pose, brow.pivot))
            fill(p, brow.outline, colour.ink);
    }
}

void Drawing::clipboard()
{
    QPainter &p = m_painter;
    Part part(p);
    p.translate(128, 134);
    const Track board = track(K::boardIn(), 0.7, boardOvershoot, 0, 1, Fill::both);
    if (!apply(p, frame.pose(board, Pose{.rotation = -8}), {26, 45}))
        return;
    multiplyOpacity(p, frame.opacity(board));
    fill(p, shape.paper, colour.paper);
    fill(p, shape.paperEdge, colour.ink);
    fill(p, shape.clamp, colour.ink);
    for (int j = 0; j < 3; ++j) {
        double v = 1;
        if (r.t) {
            const Track check = track(K::checkDraw(), 0.3, Curve::easeOut, 0.7 + 0.35 * j, 1, Fill::forwards);
            v = frame.progress(check) ? frame.value(check, Keyframes::Channel::scalar, 0) : 0;
        }
        const QColor &ink = j == 2 ? colour.red : colour.green;
        if (v >= 1)
            fill(p, shape.check[j], ink);
        else if (v > 0)
            fill(p, strokeOutline(trimmed(checkMark(j), v), 4), ink); // only while the mark is drawn
    }
    fill(p, shape.textLines, colour.lines);
    fill(p, shape.hand, r.P.shade);
}

void Drawing::speechBubble()
{
    QPainter &p = m_painter;
    Part part(p);
    p.translate(160, -30);
    if (!apply(p, frame.pose(track(K::popIn(), 0.55, overshoot, 0.15, 1, Fill::both)), {0, 66}))
        return;
    fill(p, shape.bubble, colour.ink);
    fill(p, bubbleText(*r.bubble), Qt::white);
}

void Drawing::badge()
{
    QPainter &p = m_painter;
    Part part(p);
    if (!apply(p, frame.pose(track(K::popIn(), 0.45, overshoot, 0.2, 1, Fill::both)), badgeCentre))
        return;
    fill(p, shape.badge, colour.red);
    fill(p, shape.bang, Qt::white);
}

void Drawing::questionMark()
{
    QPainter &p = m_painter;
    Part part(p);
    const Track pop = track(K::questionPop(), 2.8, Curve::easeInOut);
    if (!apply(p, frame.pose(pop), {219, 16}))
        return;
    multiplyOpacity(p, frame.opacity(pop));
    fill(p, shape.question, r.P.beak);
}

void Drawing::confetti()
{
    QPainter &p = m_painter;
    const QColor pieceColours[6] = {r.P.body, r.P.beak, colour.yellow, colour.green, r.P.belly, colour.ink};
    for (int i = 0; i < 18; ++i) {
        Part piece(p);
        const double x = (53 * i) % 260 - 10;
        const Track fall = track(K::confettiFall(), 1.5 + 0.3 * (i % 4), linear, std::fmod(0.13 * i, 1.4));
        if (!apply(p, frame.pose(fall), {x + 3.5, -24}))
            continue;
        multiplyOpacity(p, frame.opacity(fall));
        fill(p, shape.confetti[i], pieceColours[i % 6]);
    }
}

} // namespace

QColor KibRenderer::ink()
{
    return colours().ink;
}

QRectF KibRenderer::viewBox(bool tight)
{
    return tight ? QRectF(18, 0, 204, 232) : QRectF(-30, -40, 300, 290);
}

double KibRenderer::reach(bool tight)
{
    return tight ? 0.25 : 0.06;
}

QTransform KibRenderer::fit(const QRectF &box, const QSizeF &canvas)
{
    const double s = std::min(canvas.width() / box.width(), canvas.height() / box.height());
    QTransform transform;
    transform.translate((canvas.width() - box.width() * s) / 2, (canvas.height() - box.height() * s) / 2);
    transform.scale(s, s);
    transform.translate(-box.x(), -box.y());
    return transform;
}

void KibRenderer::draw(QPainter &painter, const QSizeF &canvas, bool tight) const
{
    if (canvas.isEmpty())
        return;
    Drawing(*this, painter).draw(canvas, tight);
}
