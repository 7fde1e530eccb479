#pragma once

#include "CreativeDirection.h"
#include "ShotDevice.h"
#include "ShotRender.h"
#include "ShotScene.h"

#include <QImage>
#include <QList>
#include <QSizeF>

#include <optional>

class QPainter;

// One App Store creative (the product-page header or the search-results picture): a backdrop, up
// to five devices holding the app's screens, a glow and the headline block, laid out by the
// direction's layout ("fan", "row", "hero", anything else "split").
class CreativeComposition
{
public:
    CreativeComposition(CreativeDirection direction, QList<QImage> screens, QSizeF size);

    [[nodiscard]] QSizeF size() const { return m_size; }
    // W ÷ H above 2 (W alone when H is not above 1).
    [[nodiscard]] bool isWide() const;
    // The screens the direction names, in its order, repeats kept; the first screen when none is named.
    [[nodiscard]] QList<QImage> pickedScreens() const;

    // The on-canvas height of a device holding `screen` drawn `width` wide.
    [[nodiscard]] double deviceHeight(const QImage &screen, double width) const;
    // The width at which a device holding `screen` (none: phone proportions) is `height` tall.
    [[nodiscard]] double deviceWidth(const std::optional<QImage> &screen, double height) const;
    [[nodiscard]] static ShotDevice::Kind kindFor(QSizeF screen);

    [[nodiscard]] ShotScene scene() const;
    void paint(QPainter &painter) const;

    // The creative as an opaque sRGB PNG of exactly width × height pixels.
    [[nodiscard]] static std::optional<RenderedPNG> renderCreativePNG(const CreativeComposition &composition,
                                                                      double width, double height);

private:
    [[nodiscard]] double framedRatio(QSizeF screen, ShotDevice::Kind kind) const;
    [[nodiscard]] ShotScene::Device device(const QImage &screen, double width, QPointF centre, double degrees) const;
    void addGlow(ShotScene &scene, QPointF centre, double diameter) const;
    void addText(ShotScene &scene, double headlineSize, Qt::Alignment alignment, double width, QPointF centre) const;

    CreativeDirection m_direction;
    QList<QImage> m_screens;
    QSizeF m_size;
};
