/*
 * Turns one screenshot of a set into a ShotScene: a backdrop plus placed captions, devices, glows,
 * labels and a mascot. scene() picks one route (poster, spread or single screenshot) and then lets
 * the span device and the mascot add themselves; painting and PNG output both go through it.
 * Layouts that cross neighbouring screenshots compute the same large picture on each one and shift
 * it by whole canvas widths, so the pieces meet at the edges only while every slice uses equal
 * numbers. Nothing is cached: the constructor sets the members and the methods only read them.
 */
#include "ShotComposition.h"

#include "ShotPalette.h"

#include <QPainter>
#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Only the ratio counts, 19.5 / 9 ≈ 2.17, which is also above the 1.9 that ShotDevice::hasIsland()
// asks of a framed phone.
const QSizeF emptyCaptureSize(9, 19.5);

// A turn by `radians` about `axis` through the origin, seen in perspective from a distance of the
// device's larger side over `perspective`, as a projective transform of the plane.
QTransform perspectiveTurn(double radians, QVector3D axis, double perspective, QSizeF deviceSize)
{
    // The matrix below holds only for an axis of length 1. The poster's axis (0.55, 0.25, -0.8) is
    // about 1.0025 long, so without this step the turn would also distort the device slightly.
    axis.normalize();
    const double x = axis.x(), y = axis.y(), z = axis.z();
    const double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    // Rodrigues' rotation matrix, rows r0..r2.
    const double r00 = t * x * x + c, r01 = t * x * y - s * z;
    const double r10 = t * x * y + s * z, r11 = t * y * y + c;
    // A point (x, y) of the flat device gets the depth r20 × x + r21 × y, and the transform
    // divides by 1 - depth / distance. With a perspective of 0.35 and the origin at the device's
    // centre, the depth is at most half the diagonal, 0.71 of the larger side, so the divisor
    // stays above 0.75 and no point flips behind the viewer.
    const double r20 = t * x * z - s * y, r21 = t * y * z + s * x;
    const double distance = std::max(deviceSize.width(), deviceSize.height()) / perspective;
    // A point that comes nearer (positive depth) looks larger.
    return QTransform(r00, r10, -r20 / distance, r01, r11, -r21 / distance, 0, 0, 1);
}

} // namespace

// The index is not checked here; caption(), captureAt() and captureSizeAt() answer one outside
// their lists with an empty value or the default size.
ShotComposition::ShotComposition(ShotDirection spec, QList<QImage> captures, qsizetype index, QSizeF size, QImage mascot)
    : m_spec(std::move(spec))
    , m_captures(std::move(captures))
    , m_index(index)
    , m_size(size)
    , m_mascot(std::move(mascot))
{
}

double ShotComposition::unit() const
{
    // On 1290 × 2796 the width is smaller than 0.56 × 2796 ≈ 1566, so U = 1290; on 2880 × 1800 the
    // height decides and U = 1008. Text measured in U therefore doesn't swell with the width of a
    // landscape canvas.
    return std::min(0.56 * m_size.height(), m_size.width());
}

double ShotComposition::aspect() const
{
    return m_size.height() > 1 ? m_size.width() / m_size.height() : m_size.width();
}

bool ShotComposition::isLandscape() const
{
    // The same limit as in ShotDevice::kindForRatio(), so a canvas is landscape exactly when its
    // device is a laptop. Change both together: the landscape widths below are lid widths, and the
    // base is 1.14 times as wide.
    return aspect() > 1.05;
}

ShotDevice::Kind ShotComposition::deviceKind() const
{
    return ShotDevice::kindForRatio(aspect());
}

// The name of the pair layout this screenshot takes part in, and whether it is the first half
// (true) or the second; no value outside a pair.
std::optional<std::pair<QString, bool>> ShotComposition::pairPosition() const
{
    return m_spec.spanLayout(m_index, m_captures.size());
}

ShotDirection ShotComposition::style() const
{
    const auto pair = pairPosition();
    // The second half takes the style of the first, at index - 1. With a style of its own, the
    // frame or colours could change at the shared edge in the middle of a device.
    return m_spec.resolved(pair && !pair->second ? m_index - 1 : m_index);
}

ShotDirection::Caption ShotComposition::caption() const
{
    if (m_index >= 0 && m_index < m_spec.captions.size())
        return m_spec.captions.at(m_index);
    return {};
}

QImage ShotComposition::captureAt(qsizetype i) const
{
    return i >= 0 && i < m_captures.size() ? m_captures.at(i) : QImage();
}

QSizeF ShotComposition::captureSizeAt(qsizetype i) const
{
    return i >= 0 && i < m_captures.size() ? ShotDevice::pointSize(m_captures.at(i)) : emptyCaptureSize;
}

QImage ShotComposition::capture() const
{
    return captureAt(m_index);
}

QSizeF ShotComposition::captureSize() const
{
    return captureSizeAt(m_index);
}

bool ShotComposition::isSpanLeft() const
{
    const auto pair = pairPosition();
    return pair && pair->first == QLatin1String("span") && pair->second;
}

bool ShotComposition::isSpanRight() const
{
    const auto pair = pairPosition();
    return pair && pair->first == QLatin1String("span") && !pair->second;
}

bool ShotComposition::isSpreadHalf() const
{
    const auto pair = pairPosition();
    return pair && pair->first == QLatin1String("spread");
}

bool ShotComposition::isPoster() const
{
    // Reads the set's own layout, not the resolved style. With fewer than two captures scene()
    // goes on to its other routes.
    return m_spec.layout == QLatin1String("poster") && m_captures.size() >= 2;
}

QString ShotComposition::layoutMode() const
{
    // The order decides: a span half shows only its caption here because addSpanDevice() adds the
    // shared device later, and a hero mascot takes the place of the device whatever the layout
    // says.
    if (isSpanLeft() || isSpanRight())
        return QStringLiteral("caption_only");
    if (!m_mascot.isNull() && !isSpreadHalf() && caption().mascot == QLatin1String("hero"))
        return QStringLiteral("caption_only");
    const QString layout = style().layout;
    // Outside a pair, a span or spread becomes a single screenshot; scene() hands "hero_bleed" to
    // addStacked(), which gives it the default widths.
    if (layout == QLatin1String("span") || layout == QLatin1String("spread"))
        return QStringLiteral("hero_bleed");
    return layout;
}

double ShotComposition::deviceAspect(QSizeF captureSize) const
{
    const double r = captureSize.width() > 1 ? captureSize.height() / captureSize.width() : captureSize.height();
    if (!style().deviceFrame)
        return r;
    // These factors must equal those in ShotDevice::framedAspect(): places are computed from this
    // ratio, while the device is drawn with the other. A 9 × 19.5 capture in a phone gives 2.167 ×
    // 0.916 + 0.084 ≈ 2.07.
    switch (deviceKind()) {
    case ShotDevice::Kind::Phone:
        return r * 0.916 + 0.084;
    case ShotDevice::Kind::Tablet:
        return r * 0.928 + 0.072;
    case ShotDevice::Kind::Laptop:
        return r * 0.956 + 0.022 + 0.034 + 0.045;
    }
    return r;
}

double ShotComposition::deviceAspect() const
{
    return deviceAspect(captureSize());
}

std::shared_ptr<const ShotCaptionContent> ShotComposition::captionBlock(double width) const
{
    const ShotDirection resolved = style();
    double headline = unit() * (layoutMode() == QLatin1String("big_type") ? 0.135 : 0.098);
    // Upper-case letters run wider, so the size drops by a tenth: 0.098 U becomes 0.0882 U, and
    // big type goes from 0.135 U to 0.1215 U.
    if (resolved.uppercase)
        headline *= 0.9;
    return std::make_shared<ShotCaptionContent>(caption(), resolved, ShotPalette::fromDirection(resolved),
                                                Qt::AlignHCenter, headline, unit(), width);
}

ShotScene ShotComposition::scene() const
{
    ShotScene scene;
    scene.size = m_size;
    const qsizetype count = m_captures.size();
    // The poster works with the unresolved m_spec, so a caption's own style can't change the
    // palette between slices. Its backdrop is forced to a panorama over all `count` screenshots,
    // of which this one is slice m_index.
    if (isPoster()) {
        ShotDirection panorama = m_spec;
        panorama.backgroundStyle = QStringLiteral("panorama");
        scene.backdrop = ShotBackdrop{panorama, ShotPalette::fromDirection(m_spec), m_size, m_index, count};
        addPoster(scene);
    } else if (isSpreadHalf()) {
        ShotDirection resolved = style();
        const ShotPalette palette = ShotPalette::fromDirection(resolved);
        // A panorama that was asked for keeps running over the whole set. Any other style becomes
        // a panorama two screenshots wide, slice 0 for the first half and 1 for the second, so the
        // backdrop continues across the middle of the spread.
        if (resolved.backgroundStyle == QLatin1String("panorama")) {
            scene.backdrop = ShotBackdrop{resolved, palette, m_size, m_index, count};
        } else {
            resolved.backgroundStyle = QStringLiteral("panorama");
            scene.backdrop = ShotBackdrop{resolved, palette, m_size, pairPosition()->second ? 0 : 1, 2};
        }
        addSpread(scene);
    } else {
        const ShotDirection resolved = style();
        scene.backdrop = ShotBackdrop{resolved, ShotPalette::fromDirection(resolved), m_size, m_index, count};
        const QString mode = layoutMode();
        if (mode == QLatin1String("caption_only"))
            addCaptionOnly(scene);
        else if (mode == QLatin1String("classic"))
            addClassic(scene);
        else
            addStacked(scene);
    }
    // Both are called on every route and return without adding anything when they don't apply.
    addSpanDevice(scene);
    addMascot(scene);
    return scene;
}

void ShotComposition::addCaptionOnly(ShotScene &scene) const
{
    const double w = m_size.width();
    // Margins of 0.07 w on either side and a width of 0.86 w make up the full canvas.
    scene.elements.append(ShotScene::Caption{captionBlock(0.86 * w), QPointF(0.07 * w, 0.12 * unit())});
}

void ShotComposition::addClassic(ShotScene &scene) const
{
    const double w = m_size.width();
    const double h = m_size.height();
    const double u = unit();
    const double pad = 0.09 * u;
    const double spacing = 0.045 * u;
    const auto block = captionBlock(0.86 * w);
    const bool bottom = m_spec.captionPosition == QLatin1String("bottom");
    double areaTop = pad;
    double areaBottom = h - pad;
    if (bottom) {
        areaBottom -= block->height() + spacing;
        scene.elements.append(ShotScene::Caption{block, QPointF(0.07 * w, h - pad - block->height())});
    } else {
        areaTop += block->height() + spacing;
        scene.elements.append(ShotScene::Caption{block, QPointF(0.07 * w, pad)});
    }
    const double a = 0.86 * w;
    const double b = areaBottom - areaTop;
    // The device must fit the free height and 0.9 of the caption's width. On 1000 × 2000 with a
    // caption 200 high, the area runs from 335 to 1910; at a ratio of 2.07 the height allows 1575
    // / 2.07 ≈ 761, less than 774, so the width is 761.
    const double width = std::min(b / deviceAspect(), 0.9 * a);
    // A caption that leaves no height makes the width zero or negative. The test is written so
    // that NaN ends here too, and the caption stays.
    if (!(width > 0))
        return;
    const ShotDirection resolved = style();
    const ShotDevice device(capture(), captureSize(), deviceKind(), resolved.deviceFrame, resolved.frameColor, width);
    scene.elements.append(ShotScene::Device{device, QPointF(w / 2, (areaTop + areaBottom) / 2), 0, std::nullopt});
}

// The device hangs from areaTop, just below the caption. In portrait its width is fixed and its
// lower end may run off the canvas; in landscape the free height limits it as well.
void ShotComposition::addStacked(ShotScene &scene) const
{
    const double w = m_size.width();
    const double h = m_size.height();
    const double u = unit();
    const QString mode = layoutMode();
    const bool bigType = mode == QLatin1String("big_type");
    const double top = (bigType ? 0.1 : 0.12) * u;
    const double spacing = (bigType ? 0.05 : 0.065) * u;
    const auto block = captionBlock(0.86 * w);
    const double areaTop = top + block->height() + spacing;
    const double b = h - areaTop;
    const bool landscape = isLandscape();
    double widthT = (landscape ? 0.74 : 0.8) * w;
    if (mode == QLatin1String("zoom"))
        widthT = (landscape ? 0.74 : 1.0) * w;
    else if (bigType)
        widthT = 0.66 * w;
    else if (mode == QLatin1String("tilted"))
        widthT = (landscape ? 0.74 : 0.76) * w;
    const double aspectR = deviceAspect();
    // In portrait on 1000 × 2000 with a caption 200 high, areaTop is 385 and d is 800; at a ratio
    // of 2.07 the device is 1656 high and ends at 2041, 41 past the edge.
    const double d = landscape ? std::min(0.9 * b / aspectR, widthT) : widthT;

    const ShotDirection resolved = style();
    if (ShotPalette::fromDirection(resolved).darkBackground && d > 0 && b > 0) {
        const double diameter = std::min(1.05 * d, b);
        const QPointF centre(w / 2, areaTop + b / 2 + 0.35 * d);
        scene.elements.append(ShotScene::Glow{QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter),
                                              0.12 * w, ShotColor::withOpacity(ShotPalette::fromDirection(resolved).accent, 0.5)});
    }
    scene.elements.append(ShotScene::Caption{block, QPointF(0.07 * w, top)});
    if (!(d > 0))
        return;
    // Neighbouring tilted screenshots lean in opposite directions and shift to opposite sides.
    const bool even = m_index % 2 == 0;
    double degrees = 0;
    QPointF offset;
    if (mode == QLatin1String("tilted")) {
        degrees = even ? -7 : 6;
        offset = QPointF(even ? -0.03 * w : 0.03 * w, 0.02 * u);
    } else if (mode == QLatin1String("zoom")) {
        // In portrait the zoomed device is as wide as the canvas, so this shift leaves 0.17 w free
        // on the left and cuts as much off on the right.
        offset = QPointF(0.17 * w, 0);
    }
    const ShotDevice device(capture(), captureSize(), deviceKind(), resolved.deviceFrame, resolved.frameColor, d);
    const QPointF centre(w / 2, areaTop + d * aspectR / 2);
    scene.elements.append(ShotScene::Device{device, centre + offset, degrees, std::nullopt});
}

void ShotComposition::addSpread(ShotScene &scene) const
{
    const double w = m_size.width();
    const double h = m_size.height();
    const double u = unit();
    const bool first = pairPosition()->second;
    const qsizetype p = first ? m_index : m_index - 1;
    // All places below are measured from the left edge of the first half, over a picture 2 w wide;
    // the second half moves them left by w.
    const double ox = first ? 0 : -w;
    const double d = (isLandscape() ? 0.62 : 0.8) * w;
    const ShotDirection resolved = style();
    const ShotPalette palette = ShotPalette::fromDirection(resolved);
    if (palette.darkBackground) {
        const double diameter = std::min(1.1 * w, h);
        const QPointF centre(w + ox, 0.55 * h);
        scene.elements.append(ShotScene::Glow{QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter),
                                              0.14 * w, ShotColor::withOpacity(palette.accent, 0.45)});
    }
    // Before its tilt the first device reaches from 0.24 w to 1.04 w in portrait, so it crosses
    // the shared edge and both halves must add it. The second half gets it at -0.76 w to 0.04 w.
    const struct {
        qsizetype capture;
        QPointF centre;
    } devices[] = {{p, QPointF(0.64 * w + ox, 0.66 * h)}, {p + 1, QPointF(1.47 * w + ox, 0.44 * h)}};
    for (const auto &place : devices) {
        if (place.capture >= m_captures.size())
            continue;
        const ShotDevice device(captureAt(place.capture), captureSizeAt(place.capture), deviceKind(),
                                resolved.deviceFrame, resolved.frameColor, d);
        scene.elements.append(ShotScene::Device{device, place.centre, -12, std::nullopt});
    }
    // The boxes run from 0.07 w to 0.83 w and from 1.07 w to 1.93 w, so each caption keeps to its
    // own half.
    const struct {
        qsizetype caption;
        Qt::Alignment alignment;
        double width;
        QPointF centre;
    } captions[] = {{p, Qt::AlignLeft, 0.76 * w, QPointF(0.45 * w + ox, 0.13 * h)},
                    {p + 1, Qt::AlignRight, 0.86 * w, QPointF(1.5 * w + ox, 0.89 * h)}};
    for (const auto &place : captions) {
        if (place.caption >= m_spec.captions.size())
            continue;
        auto content = std::make_shared<ShotCaptionContent>(m_spec.captions.at(place.caption), resolved, palette,
                                                            place.alignment, 0.11 * u, u, place.width);
        // The place is given by its centre, and the height is known only once the content has been
        // laid out.
        const QPointF topLeft(place.centre.x() - place.width / 2, place.centre.y() - content->height() / 2);
        scene.elements.append(ShotScene::Caption{content, topLeft});
    }
}

void ShotComposition::addPoster(ShotScene &scene) const
{
    const double w = m_size.width();
    const double h = m_size.height();
    const double u = unit();
    const qsizetype n = m_captures.size();
    // Screenshot i of the poster starts at i × w; this moves the current one to 0.
    const double ox = -double(m_index) * w;
    const double d = (isLandscape() ? 0.8 : 1.05) * w;
    const ShotPalette palette = ShotPalette::fromDirection(m_spec);
    for (qsizetype i = 0; i < n; ++i) {
        // Each device sits close to the right edge of its screenshot and so reaches into the next.
        // The distance tested next is |i - index + 0.45| widths, which keeps at most two
        // neighbours on either side.
        const QPointF centre((double(i) + 0.95) * w + ox, (i % 2 == 0 ? 0.42 : 0.58) * h);
        // A device far from this slice draws nothing on it.
        if (std::abs(centre.x() - w / 2) > 2.5 * w)
            continue;
        const ShotDevice device(captureAt(i), captureSizeAt(i), deviceKind(), m_spec.deviceFrame, m_spec.frameColor, d);
        const QTransform turn = perspectiveTurn(0.8377580409572782, QVector3D(0.55f, 0.25f, -0.8f), 0.35, device.size());
        scene.elements.append(ShotScene::Device{device, centre, 0, turn});
    }
    const qsizetype labelled = std::min(n, m_spec.captions.size());
    for (qsizetype i = 0; i < labelled; ++i) {
        // Labels take the end of the canvas away from their device: 0.85 h where the device is at
        // 0.42 h, 0.13 h where it is at 0.58 h.
        const QPointF centre((double(i) + 0.5) * w + ox, (i % 2 == 0 ? 0.85 : 0.13) * h);
        if (std::abs(centre.x() - w / 2) > 1.5 * w)
            continue;
        auto label = std::make_shared<ShotPosterLabel>(m_spec.captions.at(i), m_spec, palette, u, 0.82 * w);
        scene.elements.append(ShotScene::Label{label, centre});
    }
}

// Both halves of a span draw the first half's capture in the same device, centred on the shared
// edge: x = w on the left one and 0 on the right one. Size, height and tilt must not depend on the
// half, or the two parts would not meet.
void ShotComposition::addSpanDevice(ShotScene &scene) const
{
    qsizetype source = -1;
    double x = 0;
    if (isSpanLeft() && m_index < m_captures.size()) {
        source = m_index;
        x = m_size.width();
    } else if (isSpanRight() && m_index - 1 < m_captures.size()) {
        source = m_index - 1;
        x = 0;
    }
    if (source < 0)
        return;
    const double w = m_size.width();
    const double d = (isLandscape() ? 0.7 : 0.9) * w;
    const double height = d * deviceAspect(captureSizeAt(source));
    const ShotDirection resolved = style();
    const ShotDevice device(captureAt(source), captureSizeAt(source), deviceKind(), resolved.deviceFrame,
                            resolved.frameColor, d);
    scene.elements.append(ShotScene::Device{device, QPointF(x, 0.34 * m_size.height() + height / 2), -6, std::nullopt});
}

void ShotComposition::addMascot(ShotScene &scene) const
{
    const QString m = caption().mascot;
    if (m_mascot.isNull() || isSpreadHalf() || m.isEmpty())
        return;
    const double w = m_size.width();
    const double h = m_size.height();
    double width = 0;
    QPointF anchor;
    // Words without a branch of their own land at the right, so "peek" on a wide canvas stands in
    // the right corner.
    if (w > h) {
        if (m == QLatin1String("hero")) {
            width = 0.7 * h;
            anchor = QPointF(0.5 * w, 0.92 * h);
        } else {
            width = 0.22 * h;
            anchor = QPointF((m == QLatin1String("left") ? 0.08 : 0.92) * w, 0.99 * h);
        }
    } else if (m == QLatin1String("hero")) {
        width = 0.78 * w;
        anchor = QPointF(0.5 * w, 0.92 * h);
    } else if (m == QLatin1String("peek")) {
        width = 0.3 * w;
        anchor = QPointF(0.8 * w, 0.42 * h);
    } else {
        width = 0.42 * w;
        anchor = QPointF((m == QLatin1String("left") ? 0.22 : 0.78) * w, 0.98 * h);
    }
    // The anchor is the middle of the picture's bottom edge. On 1000 × 2000 a 500 × 600 mascot at
    // the "left" is 420 wide and 504 high and covers x from 10 to 430 and y from 1456 to 1960.
    const QSizeF picture = ShotDevice::pointSize(m_mascot);
    const double height = picture.width() > 1 ? width * picture.height() / picture.width() : width * picture.height();
    scene.elements.append(ShotScene::Mascot{m_mascot, QRectF(anchor.x() - width / 2, anchor.y() - height, width, height), w});
}

void ShotComposition::paint(QPainter &painter) const
{
    scene().paint(painter);
}

std::optional<RenderedPNG> ShotComposition::renderPNG(const ShotComposition &composition, double width, double height)
{
    // The backdrop fills the whole picture with opaque colours.
    const ShotScene scene = composition.scene();
    // The scene is laid out at the composition's own size; width and height only set the pixels of
    // the result.
    return ShotRender::render(composition.size(), width, height, [&](QPainter &painter) { scene.paint(painter); },
                              scene.backdrop.has_value());
}

QList<std::optional<RenderedPNG>> ShotComposition::renderSetPNG(const QList<ShotComposition> &set, double width,
                                                                double height)
{
    // Each call builds its own scene from a composition it only reads, and the result at i belongs
    // to set.at(i).
    return ShotRender::renderEach(set.size(), [&](qsizetype i) { return renderPNG(set.at(i), width, height); });
}
