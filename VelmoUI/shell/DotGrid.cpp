#include "shell/DotGrid.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr qreal dotStep = 26;

// A copy of 96 device rows or more is split by the raster engine across its thread pool, and the
// frame waits for the pieces: on one busy core the hand-off costs more than the copy itself.
constexpr int pooledRows = 96;

// The band's height: the most rows of dots, up to four, that make whole device pixels under
// pooledRows; else the fewest that make whole pixels; 0 where none do. A band small enough to stay
// in the processor's cache, where an image of the whole window would be read from memory in every
// frame.
qreal bandHeightFor(qreal ratio)
{
    qreal whole = 0;
    for (int rows = 4; rows >= 1; --rows) {
        const qreal pixels = rows * dotStep * ratio;
        if (pixels != std::floor(pixels))
            continue;
        whole = rows * dotStep;
        if (pixels < pooledRows)
            return whole;
    }
    return whole;
}

} // namespace

DotGrid::DotGrid(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void DotGrid::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    m_stale = true;
    update();
    Q_EMIT appearanceChanged();
}

void DotGrid::setDotColor(const QColor &color)
{
    if (color == m_dotColor)
        return;
    m_dotColor = color;
    m_stale = true;
    update();
    Q_EMIT appearanceChanged();
}

void DotGrid::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_stale = true;
        update();
    }
}

// The dots are painted on a clear layer at half their colour's opacity, each a closed arc, and the
// layer is then laid over the colour once, as the scene graph would lay it over a filled rectangle
// in every frame: the same steps give the same pixels. `pixels` from `top` down: the dots of the
// whole grid that reach into it, moved up by `top`. Where the dots are whole device pixels apart
// every dot's square of the layer is the same: one is painted and laid down at each dot.
QImage DotGrid::render(QSize pixels, qreal ratio, qreal top) const
{
    constexpr qreal radius = 1.6;
    const auto paintDot = [this](QPainter &painter, QPointF at) {
        QPainterPath path;
        const QRectF box(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius);
        path.arcMoveTo(box, -0.0);
        path.arcTo(box, -0.0, 360);
        path.closeSubpath();
        painter.fillPath(path, QBrush(m_dotColor));
    };
    const auto layerPainter = [](QPainter &painter) {
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setOpacity(0.5);
        painter.setPen(Qt::NoPen);
    };
    const qreal bottom = top + pixels.height() / ratio;
    // The dots that reach into the image: the columns and rows of the grid before the item's edges.
    const qreal firstRow = std::max(13.0, 13 + dotStep * std::ceil((top - 13 - radius - 1) / dotStep));
    const auto inRows = [&](qreal y) { return y < height() && y - radius - 1 <= bottom; };

    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(), pixels / ratio), m_color);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    const qreal squarePixels = dotStep * ratio;
    if (squarePixels == std::floor(squarePixels)) {
        const int side = int(squarePixels);
        QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
        square.setDevicePixelRatio(ratio);
        square.fill(Qt::transparent);
        {
            QPainter dots(&square);
            layerPainter(dots);
            paintDot(dots, QPointF(13, 13));
        }
        for (qreal y = firstRow; inRows(y); y += dotStep) {
            for (qreal x = 13; x < width(); x += dotStep)
                painter.drawImage(QPointF(x - 13, y - 13 - top), square);
        }
        return image;
    }

    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter dots(&layer);
        layerPainter(dots);
        for (qreal y = firstRow; inRows(y); y += dotStep) {
            for (qreal x = 13; x < width(); x += dotStep)
                paintDot(dots, QPointF(x, y - top));
        }
    }
    painter.drawImage(QPointF(), layer);
    return image;
}

// Bands only where a band covers whole device pixels; otherwise one image of the whole.
DotGrid::Bands DotGrid::bands(qreal ratio) const
{
    const qreal bandHeight = bandHeightFor(ratio);
    const bool banded = bandHeight > 0 && height() >= 2 * bandHeight;
    return {bandHeight, banded ? int(std::floor(height() / bandHeight)) : 0};
}

QImage DotGrid::bandImage(qreal ratio) const
{
    const auto [bandHeight, fullBands] = bands(ratio);
    if (fullBands == 0)
        return {};
    return render(QSize(int(std::ceil(width() * ratio)), int(bandHeight * ratio)), ratio, 0);
}

QImage DotGrid::restImage(qreal ratio) const
{
    const auto [bandHeight, fullBands] = bands(ratio);
    const qreal top = fullBands * bandHeight;
    const QSize size(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)) - int(top * ratio));
    return size.isEmpty() ? QImage() : render(size, ratio, top);
}

namespace {

// The bands' images, freed with the node (on the thread that renders).
class DotGridNode : public QSGNode
{
public:
    ~DotGridNode() override { removeBands(); }
    void removeBands()
    {
        while (QSGNode *child = firstChild()) {
            removeChildNode(child);
            delete child;
        }
    }
    std::unique_ptr<QSGTexture> band;
    std::unique_ptr<QSGTexture> last;
    QSize pixels;
};

} // namespace

QSGNode *DotGrid::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<DotGridNode *>(old);
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (pixels.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new DotGridNode;
        m_stale = true;
    }
    if (!m_stale && node->pixels == pixels)
        return node;
    m_stale = false;
    node->pixels = pixels;
    node->removeBands();
    const auto [bandHeight, fullBands] = bands(ratio);
    const auto image = [&](QSGTexture *texture, QRectF rect, QSizeF source) {
        QSGImageNode *band = window()->createImageNode();
        band->setOwnsTexture(false);
        band->setTexture(texture);
        band->setRect(rect);
        band->setSourceRect(QRectF(QPointF(), source));
        node->appendChildNode(band);
    };
    node->band.reset();
    if (const QImage band = bandImage(ratio); !band.isNull()) {
        node->band.reset(window()->createTextureFromImage(band));
        for (int i = 0; i < fullBands; ++i)
            image(node->band.get(), QRectF(0, i * bandHeight, width(), bandHeight), QSizeF(band.size()));
    }
    // The rest, shorter than a band, to the bottom edge, where the last row of dots may stop short.
    const qreal top = fullBands * bandHeight;
    node->last.reset();
    if (const QImage rest = restImage(ratio); !rest.isNull()) {
        node->last.reset(window()->createTextureFromImage(rest));
        image(node->last.get(), QRectF(0, top, width(), height() - top), QSizeF(rest.size()));
    }
    return node;
}
