#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The few symbols of the key walkthrough, drawn on a 16-unit grid scaled to the item:
// "apple", "chevronLeft", "chevronRight", "play", "pause", "docLock", "arrowRight". An unknown
// name draws nothing.
class WalkthroughSymbol : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    // Stroke weight on the 16-unit grid.
    Q_PROPERTY(qreal weight READ weight WRITE setWeight NOTIFY appearanceChanged)

public:
    explicit WalkthroughSymbol(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] qreal weight() const { return m_weight; }
    void setWeight(qreal weight);

Q_SIGNALS:
    void appearanceChanged();

private:
    QString m_name;
    QColor m_color = Qt::black;
    qreal m_weight = 2;
};
