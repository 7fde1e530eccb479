#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// A picture that fills its rounded box: the aspect is kept and what overflows is cut away, and the
// corners are clipped. Without a picture the box shows `fill`. Qt 6.4's scene graph clips only to
// rectangles, so the rounding is painted. The picture is handed in, or read from `source` through
// the QML engine's network access (then `image` is what arrived, none while it loads or failed).
class QNetworkReply;

class ClippedPicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY fillChanged)
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)

public:
    explicit ClippedPicture(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    [[nodiscard]] QImage image() const { return m_image; }
    void setImage(const QImage &image);
    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    [[nodiscard]] QColor fill() const { return m_fill; }
    void setFill(const QColor &fill);
    [[nodiscard]] QUrl source() const { return m_source; }
    void setSource(const QUrl &source);

Q_SIGNALS:
    void imageChanged();
    void radiusChanged();
    void fillChanged();
    void sourceChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void load();

    QImage m_image;
    QUrl m_source;
    QPointer<QNetworkReply> m_reply;
    QImage m_scaled;
    qreal m_radius = 0;
    QColor m_fill = Qt::transparent;
};
