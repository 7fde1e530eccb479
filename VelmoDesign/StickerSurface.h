#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The face of a sticker card and its hard shadow cast `shadow` points straight down. The item is the
// card's height plus the shadow; the card's own area is cut out of the shadow, so a translucent face
// never shows it.
class StickerSurface : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY appearanceChanged)
    Q_PROPERTY(qreal shadow READ shadow WRITE setShadow NOTIFY appearanceChanged)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY appearanceChanged)

public:
    explicit StickerSurface(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    [[nodiscard]] qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    [[nodiscard]] QColor fill() const { return m_fill; }
    void setFill(const QColor &fill);
    [[nodiscard]] qreal shadow() const { return m_shadow; }
    void setShadow(qreal shadow);
    [[nodiscard]] QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);

Q_SIGNALS:
    void appearanceChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    template<typename T>
    void change(T &field, const T &value);

    qreal m_radius = 22;
    QColor m_fill = Qt::white;
    qreal m_shadow = 0;
    QColor m_shadowColor = Qt::black;
};
