#include "ShotScene.h"

#include "ShotBlur.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

template <typename T>
QList<T> only(const QList<ShotScene::Element> &elements)
{
    QList<T> out;
    for (const auto &element : elements) {
        if (const T *item = std::get_if<T>(&element))
            out.append(*item);
    }
    return out;
}

// Where a device sits: its outer box's top left at the origin, to the painter's coordinates.
QTransform placeOf(const ShotScene::Device &device)
{
    const QSizeF outer = device.device.size();
    return QTransform::fromTranslate(-outer.width() / 2, -outer.height() / 2) * device.turn.value_or(QTransform())
        * QTransform().rotate(device.degrees) * QTransform::fromTranslate(device.centre.x(), device.centre.y());
}

// The device pixels that the devices after `at` paint over opaquely; none where the painter's world
// is not the device's own pixels (a window, a viewport or a device pixel ratio between them).
QRegion hiddenByLater(const QList<ShotScene::Element> &elements, qsizetype at, QPainter &painter)
{
    const QPaintDevice *target = painter.device();
    if (target == nullptr || target->devicePixelRatioF() != 1 || painter.deviceTransform() != painter.worldTransform())
        return {};
    QRegion hidden;
    for (qsizetype next = at + 1; next < elements.size(); ++next) {
        const auto *above = std::get_if<ShotScene::Device>(&elements.at(next));
        if (above != nullptr && !above->device.opaqueRect().isEmpty())
            hidden += ShotBlur::coveredPixels(placeOf(*above) * painter.deviceTransform(), above->device.opaqueRect());
    }
    return hidden;
}

} // namespace

void ShotScene::paint(QPainter &painter) const
{
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (backdrop) {
        // Its fill and decor need not be drawn under the devices; the one that covers most of the
        // picture comes first (its soft decor is left out there too).
        QList<std::pair<qint64, ShotCover>> covers;
        const QRect picture = painter.deviceTransform().mapRect(QRectF(QPointF(0, 0), size)).toAlignedRect();
        for (const Element &element : elements) {
            if (const auto *device = std::get_if<Device>(&element)) {
                const QRectF opaque = device->device.opaqueRect();
                if (opaque.isEmpty())
                    continue;
                qint64 area = 0;
                for (const QRect &part : ShotBlur::coveredPixels(placeOf(*device) * painter.deviceTransform(), opaque)
                                             .intersected(picture))
                    area += qint64(part.width()) * part.height();
                if (area > 0)
                    covers.append({area, ShotCover{opaque, placeOf(*device)}});
            }
        }
        std::stable_sort(covers.begin(), covers.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QList<ShotCover> largestFirst;
        for (const auto &cover : covers)
            largestFirst.append(cover.second);
        backdrop->paint(painter, largestFirst);
    }
    for (qsizetype at = 0; at < elements.size(); ++at) {
        const Element &element = elements.at(at);
        if (const auto *glow = std::get_if<Glow>(&element)) {
            // The glow behind a device need not be drawn where the device paints over it.
            QRectF covered;
            QTransform coveredPlace;
            for (qsizetype next = at + 1; next < elements.size(); ++next) {
                if (const auto *device = std::get_if<Device>(&elements.at(next))) {
                    covered = device->device.opaqueRect();
                    coveredPlace = placeOf(*device);
                    break;
                }
            }
            ShotBlur::paintBlurred(
                painter, glow->box, glow->blur,
                [&](QPainter &p) {
                    QPainterPath circle;
                    circle.addEllipse(glow->box);
                    p.fillPath(circle, glow->color);
                },
                covered, coveredPlace);
        } else if (const auto *device = std::get_if<Device>(&element)) {
            // A device wholly outside this picture (a poster's far devices) is not drawn.
            const QSizeF outer = device->device.size();
            const double margin = 0.2 * outer.width();
            QTransform place = QTransform::fromTranslate(device->centre.x(), device->centre.y());
            place = QTransform().rotate(device->degrees) * place;
            if (device->turn)
                place = *device->turn * place;
            const QRectF bounds = place.mapRect(QRectF(-outer.width() / 2 - margin, -outer.height() / 2 - margin,
                                                       outer.width() + 2 * margin, outer.height() + 2 * margin));
            if (!bounds.intersects(QRectF(QPointF(0, 0), size)))
                continue;
            // What later devices paint over opaquely is left out of this one, and one they cover
            // whole is not drawn: a poster's devices overlap, and a device under the next one would
            // be drawn whole for a sliver.
            const QRegion hidden = hiddenByLater(elements, at, painter);
            QRegion shown;
            if (!hidden.isEmpty()) {
                const QRect pixels(0, 0, painter.device()->width(), painter.device()->height());
                shown = QRegion(painter.deviceTransform().mapRect(bounds).toAlignedRect() & pixels).subtracted(hidden);
                if (shown.isEmpty())
                    continue;
            }
            painter.save();
            if (!hidden.isEmpty()) {
                // The painter's units are the device's pixels here (see hiddenByLater).
                const QTransform world = painter.worldTransform();
                painter.resetTransform();
                painter.setClipRegion(shown, Qt::IntersectClip);
                painter.setWorldTransform(world);
            }
            painter.translate(device->centre);
            painter.rotate(device->degrees);
            if (device->turn)
                painter.setWorldTransform(*device->turn * painter.worldTransform());
            device->device.paint(painter, QPointF(0, 0));
            painter.restore();
        } else if (const auto *caption = std::get_if<Caption>(&element)) {
            caption->content->paint(painter, caption->topLeft);
        } else if (const auto *label = std::get_if<Label>(&element)) {
            label->label->paint(painter, label->centre);
        } else if (const auto *mascot = std::get_if<Mascot>(&element)) {
            const QPointF offset(0, 0.012 * mascot->unit);
            const QRectF shadowRect = mascot->rect.translated(offset);
            ShotBlur::paintBlurred(painter, shadowRect, 0.02 * mascot->unit, [&](QPainter &p) {
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(shadowRect, mascot->picture);
                p.setCompositionMode(QPainter::CompositionMode_SourceIn);
                p.fillRect(shadowRect, QColor::fromRgbF(0, 0, 0, 0.18f));
            });
            painter.drawImage(mascot->rect, mascot->picture);
        }
    }
    painter.restore();
}

QList<ShotScene::Device> ShotScene::devices() const
{
    return only<Device>(elements);
}

QList<ShotScene::Caption> ShotScene::captions() const
{
    return only<Caption>(elements);
}

QList<ShotScene::Glow> ShotScene::glows() const
{
    return only<Glow>(elements);
}

QList<ShotScene::Label> ShotScene::labels() const
{
    return only<Label>(elements);
}

std::optional<ShotScene::Mascot> ShotScene::mascot() const
{
    const QList<Mascot> all = only<Mascot>(elements);
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}
