/*
 * Draws a capture as a phone, tablet or laptop, or bare with rounded corners, with every measure a
 * fraction of the width. paint() moves the origin to the device's top left corner, draws the
 * shadow and hands over to one method per kind, which ends in paintScreen() for the capture
 * itself. The static ratios and size() let a caller place a device before it is painted, so they
 * must agree with the measures in the paint methods. Under a perspective transform the body and
 * screen go through ShotProjective.
 */
#include "ShotDevice.h"

#include "ShotBlur.h"
#include "ShotProjective.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

QColor hexColor(const char *hex)
{
    return QColor::fromString(QLatin1String(hex));
}

// The gradient runs from corner to corner in the painter's coordinates, so `rect` has to be the
// bounds of the shape being filled.
QLinearGradient bodyGradient(const QRectF &rect, const QString &name)
{
    const auto colors = ShotDevice::frameGradient(name);
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, colors[0]);
    gradient.setColorAt(0.5, colors[1]);
    gradient.setColorAt(1, colors[2]);
    return gradient;
}

// A rounded rectangle with continuous corners: each corner's curve starts 1.53 radii from the
// corner and eases into the turn, as the squircle style draws it. A radius too large for that on
// the rectangle falls back to circular corners.
QPainterPath rounded(const QRectF &rect, double radius)
{
    const double half = std::min(rect.width(), rect.height()) / 2;
    const double r = std::clamp(radius, 0.0, std::max(half, 0.0));
    QPainterPath path;
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    // On a 100 × 200 rectangle half the shorter side is 50: a radius of 30 needs 45.9 and gets the
    // continuous curve, while 40 needs 61.1 and gets circular corners. Without this the curves of
    // two corners would overlap on one edge.
    if (1.52866483 * r > half) {
        path.addRoundedRect(rect, r, r);
        return path;
    }
    // Per corner: the corner point, the direction back along the edge that arrives at it and the
    // direction along the edge that leaves it, clockwise from the top right.
    const struct {
        QPointF corner, back, on;
    } corners[] = {{rect.topRight(), {-1, 0}, {0, 1}},
                   {rect.bottomRight(), {0, -1}, {-1, 0}},
                   {rect.bottomLeft(), {1, 0}, {0, -1}},
                   {rect.topLeft(), {0, 1}, {1, 0}}};
    for (const auto &c : corners) {
        // A point `a` radii back from the corner and `b` radii on from it. For a corner at (100,
        // 0) with radius 20, at(1.52866483, 0) is about (69.4, 0) on the top edge.
        const auto at = [&](double a, double b) { return c.corner + c.back * (a * r) + c.on * (b * r); };
        if (path.isEmpty())
            path.moveTo(at(1.52866483, 0));
        else
            path.lineTo(at(1.52866483, 0));
        // The last curve mirrors the first with `a` and `b` swapped and the middle one is its own
        // mirror image, so changing one number means changing its partner.
        path.cubicTo(at(1.08849296, 0), at(0.86840694, 0), at(0.63149399, 0.07491100));
        path.cubicTo(at(0.37282383, 0.16905956), at(0.16905956, 0.37282383), at(0.07491100, 0.63149399));
        path.cubicTo(at(0, 0.86840694), at(0, 1.08849296), at(0, 1.52866483));
    }
    path.closeSubpath();
    return path;
}

// The part of `outer` outside `inner`, which lies within it.
QPainterPath rim(const QPainterPath &outer, const QPainterPath &inner)
{
    QPainterPath path = outer;
    path.addPath(inner);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// The radius is half the shorter side, too large for the continuous curve, so rounded() gives true
// half circles at the ends.
QPainterPath capsule(const QRectF &rect)
{
    return rounded(rect, std::min(rect.width(), rect.height()) / 2);
}

// A rectangle with square top corners and rounded bottom corners.
QPainterPath roundedBottom(const QRectF &rect, double radius)
{
    const double r = std::clamp(radius, 0.0, std::min(rect.width() / 2, rect.height()));
    QPainterPath path;
    path.moveTo(rect.topLeft());
    path.lineTo(rect.topRight());
    path.lineTo(rect.right(), rect.bottom() - r);
    // Qt counts angles anticlockwise from three o'clock, so a sweep of -90 from 0 goes clockwise
    // down to the bottom edge; the second arc goes from the bottom (270) to the left side.
    path.arcTo(QRectF(rect.right() - 2 * r, rect.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(rect.left() + r, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    path.closeSubpath();
    return path;
}

} // namespace

ShotDevice::ShotDevice(QImage capture, QSizeF captureSize, Kind kind, bool framed, QString frameColor, double width)
    : m_capture(std::move(capture))
    , m_captureSize(captureSize)
    , m_kind(kind)
    , m_framed(framed)
    , m_frameColor(std::move(frameColor))
    , m_width(width)
{
}

// The limits themselves belong to the smaller kind: 0.6 is still a phone and 1.05 still a tablet.
// A canvas of 1290 × 2796 (0.46) gives a phone, 2048 × 2732 (0.75) a tablet.
ShotDevice::Kind ShotDevice::kindForRatio(double widthOverHeight)
{
    if (widthOverHeight > 1.05)
        return Kind::Laptop;
    if (widthOverHeight > 0.6)
        return Kind::Tablet;
    return Kind::Phone;
}

double ShotDevice::captureAspect(QSizeF captureSize)
{
    // The lower limit of 1 keeps an empty capture from dividing by zero; a size of 0 × 0 gives 0.
    return captureSize.height() / std::max(captureSize.width(), 1.0);
}

double ShotDevice::framedAspect(QSizeF captureSize, Kind kind, bool framed)
{
    const double a = captureAspect(captureSize);
    if (!framed)
        return a;
    // The factor is the screen's share of the width and the rest is frame. A phone has 0.042 on
    // each side, so the screen is 0.916 wide and the height gains 0.084. A laptop has 0.022 at
    // both sides and below, 0.034 above and a base of 0.045: a 1600 × 1000 capture gives 0.625 ×
    // 0.956 + 0.101 ≈ 0.70.
    switch (kind) {
    case Kind::Phone:
        return a * 0.916 + 0.084;
    case Kind::Tablet:
        return a * 0.928 + 0.072;
    case Kind::Laptop:
        return a * 0.956 + 0.022 + 0.034 + 0.045;
    }
    return a;
}

// The three colours are the start, middle and end of bodyGradient(). A name not listed gets the
// dark finish.
std::array<QColor, 3> ShotDevice::frameGradient(const QString &name)
{
    if (name == QLatin1String("titanium"))
        return {hexColor("#C9C3BA"), hexColor("#7F7A72"), hexColor("#B5AFA6")};
    if (name == QLatin1String("white"))
        return {hexColor("#FFFFFF"), hexColor("#D9D9DE"), hexColor("#F4F4F6")};
    return {hexColor("#3A3A40"), hexColor("#0D0D10"), hexColor("#2A2A2F")};
}

QSizeF ShotDevice::pointSize(const QImage &capture)
{
    // Pixels divided by the image's device pixel ratio: 1290 pixels at a ratio of 3 are 430
    // points.
    return capture.deviceIndependentSize();
}

QSizeF ShotDevice::size() const
{
    const double height = framedAspect(m_captureSize, m_kind, m_framed) * m_width;
    // For a laptop m_width is the width of the lid. The base is wider, so a width of 1000 takes up
    // 1140.
    if (m_framed && m_kind == Kind::Laptop)
        return {1.14 * m_width, height};
    return {m_width, height};
}

bool ShotDevice::hasIsland() const
{
    // A 19.5:9 capture (2.17) gets the island, a 16:9 one (1.78) does not.
    return m_framed && m_kind == Kind::Phone && captureAspect(m_captureSize) > 1.9;
}

// A rectangle, in the device's own coordinates, that the device paints over completely. paint()
// leaves the shadow out there, so a rectangle too large would show as a gap in the shadow. A
// framed device counts even when its capture has transparent parts, because the black bezel or the
// dark lid lies behind the screen.
QRectF ShotDevice::opaqueRect() const
{
    if (!(m_width > 0) || !std::isfinite(m_width))
        return {};
    const double w = m_width;
    const QSizeF outer = size();
    if (!m_framed) {
        // A capture with transparent parts shows what lies behind it.
        if (m_capture.isNull() || m_capture.hasAlphaChannel())
            return {};
        const double radius = m_kind == Kind::Phone ? 0.085 * w : 0.03 * w;
        // A round corner cuts in by 0.29 of its radius along the diagonal, so an inset of 0.35
        // clears it.
        return QRectF(0, 0, w, outer.height()).adjusted(0.35 * radius, 0.35 * radius, -0.35 * radius, -0.35 * radius);
    }
    if (m_kind == Kind::Laptop) {
        const double lidHeight = outer.height() - 0.045 * w;
        return QRectF(0.07 * w, 0, w, lidHeight).adjusted(0.01 * w, 0.01 * w, -0.01 * w, 0);
    }
    const double radius = (m_kind == Kind::Phone ? 0.16 : 0.06) * w;
    return QRectF(0, 0, w, outer.height()).adjusted(0.35 * radius, 0.35 * radius, -0.35 * radius, -0.35 * radius);
}

void ShotDevice::paint(QPainter &painter, QPointF centre) const
{
    // The negated comparison also turns away NaN.
    if (!(m_width > 0) || !std::isfinite(m_width))
        return;
    const QSizeF outer = size();
    painter.save();
    painter.translate(centre.x() - outer.width() / 2, centre.y() - outer.height() / 2);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const double w = m_width;
    // The shadow follows the device's outline; where the device paints over it opaquely it need
    // not be drawn.
    QPainterPath outline;
    // These shapes and radii repeat those of the paint methods; when one changes, the other must
    // follow or the shadow no longer fits the device.
    if (!m_framed) {
        outline = rounded(QRectF(0, 0, w, outer.height()), m_kind == Kind::Phone ? 0.085 * w : 0.03 * w);
    } else if (m_kind == Kind::Laptop) {
        const double lidHeight = outer.height() - 0.045 * w;
        outline = rounded(QRectF(0.07 * w, 0, w, lidHeight), 0.03 * w);
        outline.addPath(roundedBottom(QRectF(0, lidHeight, 1.14 * w, 0.045 * w), 0.03 * w));
    } else {
        outline = rounded(QRectF(0, 0, w, outer.height()), (m_kind == Kind::Phone ? 0.16 : 0.06) * w);
    }
    // Not moved by the shadow's offset: it marks where the device lies, not where its shadow
    // falls.
    const QRectF covered = opaqueRect();
    const double shadowOffset = 0.03 * w;
    ShotBlur::paintBlurred(
        painter, outline.boundingRect().translated(0, shadowOffset), 0.045 * w,
        [&](QPainter &p) { p.fillPath(outline.translated(0, shadowOffset), QColor::fromRgbF(0, 0, 0, 0.3f)); },
        covered);

    if (!m_framed)
        paintScreen(painter, QRectF(0, 0, w, outer.height()), m_kind == Kind::Phone ? 0.085 * w : 0.03 * w);
    else if (m_kind == Kind::Phone)
        paintPhone(painter);
    else if (m_kind == Kind::Tablet)
        paintTablet(painter);
    else
        paintLaptop(painter);
    painter.restore();
}

void ShotDevice::paintScreen(QPainter &painter, const QRectF &rect, double radius) const
{
    if (m_capture.isNull()) {
        painter.fillPath(rounded(rect, radius), Qt::black);
        return;
    }
    // Bilinear drawing holds up down to half size; a capture reduced further (a small preview) is
    // first reduced by area averaging to the pixels it covers.
    const QTransform &world = painter.worldTransform();
    // The lengths of the transformed unit vectors give the scale even when the painter is rotated.
    // A screen 300 wide at scale 0.5 covers 150 pixels, so a capture 1200 wide is first reduced to
    // 150.
    const QSizeF pixels(rect.width() * std::hypot(world.m11(), world.m12()),
                        rect.height() * std::hypot(world.m21(), world.m22()));
    QImage picture = m_capture;
    if (pixels.width() < 0.5 * m_capture.width() || pixels.height() < 0.5 * m_capture.height()) {
        // Rounded up and at least 1, since scaling to a side of 0 would give a null image.
        const QSize size(std::max(1, int(std::ceil(pixels.width()))), std::max(1, int(std::ceil(pixels.height()))));
        picture = m_capture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    ShotProjective::drawImageIn(painter, rounded(rect, radius), rect, picture);
}

void ShotDevice::paintBody(QPainter &painter, const QPainterPath &body, const QBrush &finish, const QPainterPath &bezel,
                           const QRectF &screen, double radius, double under) const
{
    // Without perspective each layer is filled whole and the next simply covers its middle.
    if (!ShotProjective::applies(painter)) {
        painter.fillPath(body, finish);
        painter.fillPath(bezel, Qt::black);
        paintScreen(painter, screen, radius);
        return;
    }
    // In perspective a fill costs by its area, so the finish is filled only outside the bezel and
    // the bezel only around an opaque screen, each reaching `under` (the bezel's width, far more
    // than a smoothed edge) in under what covers it: a rim that stopped at the next edge would let
    // the backdrop show through where the two smoothed edges meet.
    ShotProjective::fillPath(painter, rim(body, rounded(screen, radius)), finish);
    // Through a transparent part of the capture a hollow bezel would show the backdrop, so here it
    // is filled whole.
    if (m_capture.hasAlphaChannel())
        ShotProjective::fillPath(painter, bezel, Qt::black);
    else
        ShotProjective::fillPath(
            painter, rim(bezel, rounded(screen.adjusted(under, under, -under, -under), radius - under)), Qt::black);
    paintScreen(painter, screen, radius);
}

void ShotDevice::paintPhone(QPainter &painter) const
{
    // The finish is m wide and the bezel reaches in to b. Taking m and b off the radius r keeps
    // the three outlines concentric: 0.16, 0.147 and 0.118 of w.
    const double w = m_width;
    const double b = 0.042 * w;
    const double m = 0.013 * w;
    const double r = 0.16 * w;
    const double sw = w - 2 * b;
    const double sh = captureAspect(m_captureSize) * sw;
    const double hd = sh + 2 * b;
    // Side buttons behind the body.
    const struct {
        double x, y, height;
    } buttons[] = {{-0.008 * w, 0.16 * hd, 0.05 * hd},
                   {-0.008 * w, 0.24 * hd, 0.09 * hd},
                   {-0.008 * w, 0.35 * hd, 0.09 * hd},
                   {w - 0.006 * w, 0.27 * hd, 0.13 * hd}};
    for (const auto &button : buttons) {
        const QRectF rect(button.x - 0.007 * w, button.y - button.height / 2, 0.014 * w, button.height);
        painter.fillPath(capsule(rect), bodyGradient(rect, m_frameColor));
    }
    const QRectF body(0, 0, w, hd);
    paintBody(painter, rounded(body, r), bodyGradient(body, m_frameColor), rounded(body.adjusted(m, m, -m, -m), r - m),
              QRectF(b, b, sw, sh), r - b, b - m);
    // After paintBody(), so that the island lies on top of the capture; it is measured in screen
    // widths.
    if (hasIsland()) {
        const QRectF island(0.5 * w - 0.15 * sw, b + 0.03 * sw, 0.3 * sw, 0.085 * sw);
        painter.fillPath(capsule(island), Qt::black);
    }
}

void ShotDevice::paintTablet(QPainter &painter) const
{
    const double w = m_width;
    const double b = 0.036 * w;
    const double m = 0.008 * w;
    const double r = 0.06 * w;
    const double sw = w - 2 * b;
    const double sh = captureAspect(m_captureSize) * sw;
    // The height equals framedAspect() × w. At a width of 1000 the bezel ends 36 in and the screen
    // is 928 wide.
    const QRectF body(0, 0, w, sh + 2 * b);
    paintBody(painter, rounded(body, r), bodyGradient(body, m_frameColor), rounded(body.adjusted(m, m, -m, -m), r - m),
              QRectF(b, b, sw, sh), 0.03 * w, b - m);
}

void ShotDevice::paintLaptop(QPainter &painter) const
{
    const double w = m_width;
    const double s = 0.022 * w;
    const double t = 0.034 * w;
    const double sw = w - 2 * s;
    const double sh = captureAspect(m_captureSize) * sw;
    const double lidX = 0.07 * w; // the lid is centred over the wider base
    const QRectF lid(lidX, 0, w, sh + t + s);
    // The lid is filled whole before the screen, so it also shows behind a transparent capture.
    painter.fillPath(rounded(lid, 0.03 * w), hexColor("#111114"));
    paintScreen(painter, QRectF(lidX + s, t, sw, sh), 0.014 * w);
    // The base starts where the lid ends. At a width of 1000 the lid spans 70 to 1070, the screen
    // 92 to 1048 and the base 0 to 1140.
    const QRectF deck(0, lid.bottom(), 1.14 * w, 0.045 * w);
    painter.fillPath(roundedBottom(deck, 0.03 * w), bodyGradient(deck, m_frameColor));
    // Centred on the base's top edge and drawn after it, because its translucent black darkens the
    // finish below.
    const QRectF notch(deck.center().x() - 0.08 * w, deck.top(), 0.16 * w, 0.012 * w);
    painter.fillPath(roundedBottom(notch, 0.01 * w), QColor::fromRgbF(0, 0, 0, 0.25f));
}
