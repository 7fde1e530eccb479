#include "KibRenderer.h"

#include "BrandFonts.h"
#include "HexColor.h"
#include "Keyframes.h"
#include "MascotKeyframes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

constexpr CubicBezier easeInOut{0.42, 0, 0.58, 1};
constexpr CubicBezier easeOut{0, 0, 0.58, 1};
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

// Saves the painter's state for one part and restores it when the part is done.
class Part
{
public:
    explicit Part(QPainter &painter) : m_painter(painter) { m_painter.save(); }
    ~Part() { m_painter.restore(); }
    Part(const Part &) = delete;
    Part &operator=(const Part &) = delete;

private:
    QPainter &m_painter;
};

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

QPen roundPen(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void strokePath(QPainter &painter, const QPainterPath &path, const QPen &pen)
{
    painter.strokePath(path, pen);
}

// The first `fraction` of a polyline's length.
QPainterPath trimmed(const QList<QPointF> &points, double fraction)
{
    double total = 0;
    for (qsizetype i = 1; i < points.size(); ++i)
        total += QLineF(points[i - 1], points[i]).length();
    double left = total * std::min(fraction, 1.0);
    QPainterPath path(points.front());
    for (qsizetype i = 1; i < points.size() && left > 0; ++i) {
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

// The drawing of one frame: the renderer's inputs, the frame's sampling and the mood's tracks.
class Drawing
{
public:
    Drawing(const KibRenderer &r, QPainter &painter) : r(r), m_painter(painter), frame(r.t), mood(r.mood) {}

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
    void eye(int index, QPointF centre);
    void iris(int index, QPointF centre);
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
};

std::optional<Track> Drawing::bodyTrack() const
{
    switch (mood) {
    case NobiMood::party:
        return track(K::partyHop(), 1.1, easeInOut);
    case NobiMood::puff:
        return track(K::puffShake(), 0.45, easeInOut, 0.3, 3);
    case NobiMood::idle:
    case NobiMood::scan:
    case NobiMood::hoot:
    case NobiMood::confused:
    case NobiMood::clip:
    case NobiMood::wave:
        return track(K::idleBob(), 2.4, easeInOut);
    }
    return std::nullopt;
}

Track Drawing::shadowTrack() const
{
    if (mood == NobiMood::party)
        return track(K::partyShadow(), 1.1, easeInOut);
    return track(K::shadowBreath(), 2.4, easeInOut);
}

std::optional<Track> Drawing::wingTrack(bool right) const
{
    if (mood == NobiMood::party)
        return track(right ? K::partyWingRight() : K::partyWingLeft(), 0.55, easeInOut);
    if (mood == NobiMood::wave && right)
        return track(K::waveWing(), 1.6, easeInOut);
    return std::nullopt;
}

std::optional<Track> Drawing::headTrack() const
{
    if (mood == NobiMood::hoot)
        return track(K::hootHead(), 1.2, easeInOut);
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
    return track(K::blink(), 4.2, easeInOut, 0.18 * eye);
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
    Part fitted(p);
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
}

void Drawing::groundShadow()
{
    QPainter &p = m_painter;
    Part part(p);
    const Track shadow = shadowTrack();
    if (!apply(p, frame.pose(shadow), {120, 226}))
        return;
    multiplyOpacity(p, frame.opacity(shadow, 0.13));
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(50, 218, 140, 16));
    p.fillPath(ellipse, Qt::black);
}

void Drawing::scanBeam()
{
    QPainter &p = m_painter;
    Part part(p);
    const double opacity = r.t ? frame.opacity(track(K::scanBeamPulse(), 1.4, easeInOut)) : 0.17;
    multiplyOpacity(p, opacity);
    QPainterPath beam(QPointF(80, 90));
    beam.lineTo(160, 90);
    beam.lineTo(270, 250);
    beam.lineTo(-30, 250);
    beam.closeSubpath();
    p.fillPath(beam, r.P.beak);
}

void Drawing::bodyGroup()
{
    QPainter &p = m_painter;
    Part part(p);
    if (mood == NobiMood::puff && !apply(p, frame.pose(track(K::puffSwell(), 0.5, easeOut, 0, loop, Fill::forwards)), {120, 222}))
        return;
    if (mood == NobiMood::puff)
        spikes();
    wing(false);
    wing(true);
    p.fillPath(roundedRect({90, 212, 22, 10}, 5), r.P.feet());
    p.fillPath(roundedRect({128, 212, 22, 10}, 5), r.P.feet());
    p.fillPath(roundedRect({44, 116, 152, 104}, 42), r.P.body);
    p.fillPath(roundedRect({76, 140, 88, 68}, 32), r.P.belly);
    {
        Part feathers(p);
        multiplyOpacity(p, 0.6);
        const QPen pen = roundPen(r.P.shade, 3);
        const QPointF marks[5][3] = {
            {{92, 160}, {108, 160}, {100, 168}},  {{112, 160}, {128, 160}, {120, 168}},
            {{132, 160}, {148, 160}, {140, 168}}, {{102, 178}, {118, 178}, {110, 186}},
            {{122, 178}, {138, 178}, {130, 186}},
        };
        for (const auto &mark : marks)
            strokePath(p, quad(mark[0], mark[1], mark[2]), pen);
    }
    headGroup();
}

void Drawing::spikes()
{
    QPainter &p = m_painter;
    Part part(p);
    if (!apply(p, frame.pose(track(K::spikesPop(), 0.5, overshoot, 0, 1, Fill::both)), {120, 117}))
        return;
    const QPointF c(120, 128);
    const double inner = 104 * 0.82;
    const double outer = 104 * 1.12;
    QPainterPath ruff;
    for (int i = 0; i < 20; ++i) {
        const double a = i / 20.0 * 2 * std::numbers::pi;
        if (std::abs(a - std::numbers::pi / 2) < 0.6)
            continue; // none straight down, where the feet stand
        const auto at = [&](double radius, double angle) {
            return c + radius * QPointF(std::cos(angle), std::sin(angle));
        };
        ruff.addPath(triangle(at(inner, a - 0.13), at(outer, a), at(inner, a + 0.13)));
    }
    p.fillPath(ruff, r.P.shade);
}

void Drawing::wing(bool right)
{
    QPainter &p = m_painter;
    Part part(p);
    p.translate(right ? 198 : 42, 130);
    if (!apply(p, frame.pose(wingTrack(right)), {0, 0}))
        return;
    p.fillPath(roundedRect({-14, 0, 28, 74}, 14), r.P.shade);
}

void Drawing::headGroup()
{
    QPainter &p = m_painter;
    Part part(p);
    if (!apply(p, frame.pose(headTrack()), {120, 79}))
        return;
    p.fillPath(triangle({40, 52}, {30, 4}, {84, 30}), r.P.body);
    p.fillPath(triangle({200, 52}, {210, 4}, {156, 30}), r.P.body);
    p.fillPath(roundedRect({24, 26, 192, 128}, 56), r.P.body);
    eye(0, {80, 90});
    eye(1, {160, 90});
    beak();
    if (mood == NobiMood::puff || mood == NobiMood::confused)
        brows();
}

void Drawing::eye(int index, QPointF centre)
{
    QPainter &p = m_painter;
    Part part(p);
    if (mood == NobiMood::scan
        && !apply(p, frame.pose(track(K::scanZoom(), 0.5, overshoot, 0, 1, Fill::forwards)), centre))
        return;
    p.fillPath(circle(centre, 37), r.P.ring);
    const QPainterPath white = circle(centre, 27);
    p.fillPath(white, Qt::white);
    {
        Part inside(p);
        p.setClipPath(white, Qt::IntersectClip);
        iris(index, centre);

        const double rest = lidRest(index);
        Pose lid = frame.pose(blinkTrack(index), Pose{.sy = rest});
        if (lid.sy > 0.001 && apply(p, lid, {centre.x(), centre.y() - 27}))
            p.fillRect(QRectF(centre.x() - 27, centre.y() - 27, 54, 54), r.P.body);
    }
    if (mood == NobiMood::scan) {
        Part reticle(p);
        if (!apply(p, frame.pose(track(K::scanRingSpin(), 4, linear)), centre))
            return;
        QPen pen(r.P.beak, 3);
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern({5.0 / 3, 7.0 / 3}); // QPen counts dashes in pen widths
        strokePath(p, circle(centre, 45), pen);
    }
}

void Drawing::iris(int index, QPointF centre)
{
    QPainter &p = m_painter;
    const double cx = centre.x();
    const double cy = centre.y();
    if (mood == NobiMood::scan) {
        {
            Part hairs(p);
            multiplyOpacity(p, 0.5);
            QPen pen(r.P.beak, 1.5);
            p.setPen(pen);
            p.drawLine(QLineF(cx - 27, cy, cx + 27, cy));
            p.drawLine(QLineF(cx, cy - 27, cx, cy + 27));
        }
        p.fillPath(circle(centre, 0.55 * 13), KibRenderer::ink());
        const Track sweep = track(K::scanSweep(), 0.8, easeInOut, 0.1 * index, loop, Fill::none, true);
        const double v = frame.value(sweep, Keyframes::Channel::scalar, 0);
        Part bar(p);
        multiplyOpacity(p, 0.85);
        p.fillRect(QRectF(cx - 27, cy - 33 + 60 * v, 54, 6), r.P.beak);
        return;
    }
    if (mood == NobiMood::party) {
        strokePath(p, quad({cx - 14.85, cy + 5}, {cx + 14.85, cy + 5}, {cx, cy - 17.55}),
                   roundPen(KibRenderer::ink(), 7));
        return;
    }
    const double radius = mood == NobiMood::puff ? 0.6 * 13 : 13;
    Part pupil(p);
    if (r.look) {
        p.translate(r.look->x, r.look->y);
    } else if (among(mood, {NobiMood::idle, NobiMood::clip, NobiMood::wave})) {
        const Pose wander = frame.pose(track(K::pupilWander(), 5, easeInOut));
        apply(p, wander, {0, 0});
    }
    p.fillPath(circle({cx, cy + 2}, radius), KibRenderer::ink());
    p.fillPath(circle({cx + 0.38 * radius, cy + 2 - 0.4 * radius}, 0.34 * radius), Qt::white);
}

void Drawing::beak()
{
    QPainter &p = m_painter;
    {
        Part lower(p);
        if (apply(p, frame.pose(mood == NobiMood::hoot ? std::optional(track(K::beakOpen(), 0.5, easeInOut)) : std::nullopt),
                  {0, 0}))
            p.fillPath(triangle({110, 118}, {130, 118}, {120, 131}), r.P.beakDark);
    }
    p.fillPath(triangle({106, 108}, {134, 108}, {120, 125}), r.P.beak);
    if (mood != NobiMood::hoot || !r.t)
        return;
    for (int i = 0; i < 3; ++i) {
        Part ring(p);
        const Track hoot = track(K::hootRing(), 1.2, easeOut, 0.4 * i);
        if (!apply(p, frame.pose(hoot), {120, 124}))
            continue;
        multiplyOpacity(p, frame.opacity(hoot));
        strokePath(p, circle({120, 124}, 10), QPen(r.P.beak, 3));
    }
}

void Drawing::brows()
{
    QPainter &p = m_painter;
    const Track pop = track(K::popIn(), 0.4, overshoot, 0, 1, Fill::both);
    const Pose pose = frame.pose(pop);
    for (int index = 0; index < 2; ++index) {
        const double cx = index == 0 ? 80 : 160;
        const double y = 90 - 44;
        QPainterPath brow;
        if (mood == NobiMood::puff) {
            const double w = index == 0 ? 27 : -27;
            brow.moveTo(cx - 0.95 * w, y - 10);
            brow.lineTo(cx + 0.55 * w, y + 4);
        } else if (index == 0) {
            brow.moveTo(cx - 16.2, y + 2);
            brow.lineTo(cx + 16.2, y + 2);
        } else {
            brow = quad({cx - 18.9, y - 4}, {cx + 18.9, y - 6}, {cx, y - 22});
        }
        Part part(p);
        if (apply(p, pose, brow.boundingRect().center()))
            strokePath(p, brow, roundPen(KibRenderer::ink(), 8));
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
    const QPainterPath paper = roundedRect({0, 8, 64, 80}, 8);
    p.fillPath(paper, Color::hex(u"#FFF8EC"));
    strokePath(p, paper, QPen(KibRenderer::ink(), 3.5));
    p.fillPath(roundedRect({18, 2, 28, 14}, 4), KibRenderer::ink());
    for (int j = 0; j < 3; ++j) {
        double v = 1;
        if (r.t) {
            const Track check = track(K::checkDraw(), 0.3, easeOut, 0.7 + 0.35 * j, 1, Fill::forwards);
            v = frame.progress(check) ? frame.value(check, Keyframes::Channel::scalar, 0) : 0;
        }
        if (v > 0) {
            const QList<QPointF> mark = {{9, 34.0 + 18 * j}, {14, 39.0 + 18 * j}, {23, 29.0 + 18 * j}};
            strokePath(p, trimmed(mark, v), roundPen(Color::hex(j == 2 ? u"#E5484D" : u"#19A974"), 4));
        }
        p.fillPath(roundedRect({30, 32.0 + 18 * j, 26, 6}, 3), Color::hex(u"#D9D2C3"));
    }
    p.fillPath(circle({-2, 54}, 10), r.P.shade);
}

void Drawing::speechBubble()
{
    QPainter &p = m_painter;
    Part part(p);
    p.translate(160, -30);
    if (!apply(p, frame.pose(track(K::popIn(), 0.55, overshoot, 0.15, 1, Fill::both)), {0, 66}))
        return;
    QPainterPath shape = roundedRect({0, 0, 86, 52}, 16);
    shape.addPath(triangle({12, 48}, {30, 48}, {6, 66}));
    shape.setFillRule(Qt::WindingFill);
    p.fillPath(shape, KibRenderer::ink());
    // One line centred on the bubble's middle; a long text runs out of the bubble.
    const QFont font = displayFont(30);
    const QFontMetricsF metrics(font);
    QPainterPath text;
    text.addText(43 - metrics.horizontalAdvance(*r.bubble) / 2, 26 + (metrics.ascent() - metrics.descent()) / 2, font,
                 *r.bubble);
    p.fillPath(text, Qt::white);
}

void Drawing::badge()
{
    QPainter &p = m_painter;
    Part part(p);
    const QPointF centre(212, 30);
    if (!apply(p, frame.pose(track(K::popIn(), 0.45, overshoot, 0.2, 1, Fill::both)), centre))
        return;
    p.fillPath(circle(centre, 20), Color::hex(u"#E5484D"));
    // The glyph's own outline is centred, so the mark sits in the middle of the disc.
    QPainterPath mark;
    mark.addText(0, 0, displayFont(30), QStringLiteral("!"));
    p.fillPath(mark.translated(centre - mark.boundingRect().center()), Qt::white);
}

void Drawing::questionMark()
{
    QPainter &p = m_painter;
    Part part(p);
    const Track pop = track(K::questionPop(), 2.8, easeInOut);
    if (!apply(p, frame.pose(pop), {219, 16}))
        return;
    multiplyOpacity(p, frame.opacity(pop));
    const QFont font = displayFont(58);
    const QFontMetricsF metrics(font);
    // The layout box's left edge, 0.78 of its height down, lies on (204, 36).
    const double top = 36 - 0.78 * (metrics.ascent() + metrics.descent());
    QPainterPath mark;
    mark.addText(204, top + metrics.ascent(), font, QStringLiteral("?"));
    p.fillPath(mark, r.P.beak);
}

void Drawing::confetti()
{
    QPainter &p = m_painter;
    const QColor colours[6] = {r.P.body, r.P.beak, Color::hex(u"#FFD23F"), Color::hex(u"#19A974"), r.P.belly,
                               KibRenderer::ink()};
    for (int i = 0; i < 18; ++i) {
        Part piece(p);
        const double x = (53 * i) % 260 - 10;
        const Track fall = track(K::confettiFall(), 1.5 + 0.3 * (i % 4), linear, std::fmod(0.13 * i, 1.4));
        if (!apply(p, frame.pose(fall), {x + 3.5, -24}))
            continue;
        multiplyOpacity(p, frame.opacity(fall));
        p.fillPath(roundedRect({x, -30, 7, 12}, 2), colours[i % 6]);
    }
}

} // namespace

QColor KibRenderer::ink()
{
    return Color::hex(u"#15142E");
}

QRectF KibRenderer::viewBox(bool tight)
{
    return tight ? QRectF(18, 0, 204, 232) : QRectF(-30, -40, 300, 290);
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
