#include "shell/DotGrid.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <cmath>
#include <memory>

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
// whole grid that reach into it, moved up by `top`.
QImage DotGrid::render(QSize pixels, qreal ratio, qreal top) const
{
    QImage dots(pixels, QImage::Format_ARGB32_Premultiplied);
    dots.setDevicePixelRatio(ratio);
    dots.fill(Qt::transparent);
    const qreal radius = 1.6;
    const qreal bottom = top + pixels.height() / ratio;
    {
        QPainter painter(&dots);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setOpacity(0.5);
        painter.setPen(Qt::NoPen);
        const QBrush brush(m_dotColor);
        for (qreal y = 13; y < height(); y += 26) {
            if (y + radius + 1 < top || y - radius - 1 > bottom)
                continue;
            for (qreal x = 13; x < width(); x += 26) {
                QPainterPath path;
                const QRectF box(x - radius, y - top - radius, 2 * radius, 2 * radius);
                path.arcMoveTo(box, -0.0);
                path.arcTo(box, -0.0, 360);
                path.closeSubpath();
                painter.fillPath(path, brush);
            }
        }
    }
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(QPoint(), pixels / ratio), m_color);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(), dots);
    return image;
}

namespace {

// Four rows of dots: a band a frame copies from an image small enough to stay in the processor's
// cache, where one of the whole window would be read from memory in every frame.
constexpr qreal bandHeight = 104;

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
    // Bands only where a band covers whole device pixels; otherwise one image of the whole.
    const qreal bandPixels = bandHeight * ratio;
    const bool banded = bandPixels == std::floor(bandPixels) && height() > 2 * bandHeight;
    const int fullBands = banded ? int(std::floor(height() / bandHeight)) - 1 : 0;
    const auto image = [&](QSGTexture *texture, QRectF rect, QSizeF source) {
        QSGImageNode *band = window()->createImageNode();
        band->setOwnsTexture(false);
        band->setTexture(texture);
        band->setRect(rect);
        band->setSourceRect(QRectF(QPointF(), source));
        node->appendChildNode(band);
    };
    node->band.reset();
    if (fullBands > 0) {
        const QSize bandSize(pixels.width(), int(bandPixels));
        node->band.reset(window()->createTextureFromImage(render(bandSize, ratio, 0)));
        for (int i = 0; i < fullBands; ++i)
            image(node->band.get(), QRectF(0, i * bandHeight, width(), bandHeight), QSizeF(bandSize));
    }
    // The rest, to the bottom edge, where the last row of dots may stop short.
    const qreal top = fullBands * bandHeight;
    const QSize restSize(pixels.width(), pixels.height() - int(top * ratio));
    node->last.reset(window()->createTextureFromImage(render(restSize, ratio, top)));
    image(node->last.get(), QRectF(0, top, width(), height() - top), QSizeF(restSize));
    return node;
}
