#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The shaft of a privacy diagram arrow: one straight line through the item's vertical middle from
// its left edge to its right edge, 2 points wide with round caps, solid or dashed (4 drawn, 5 apart).
class PrivacyLine : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(bool dashed READ dashed WRITE setDashed NOTIFY appearanceChanged)

public:
    explicit PrivacyLine(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] bool dashed() const { return m_dashed; }
    void setDashed(bool dashed);

Q_SIGNALS:
    void appearanceChanged();

private:
    QColor m_color = Qt::black;
    bool m_dashed = false;
};
