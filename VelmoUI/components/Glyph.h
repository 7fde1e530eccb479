#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A small line-and-fill icon of our own, drawn on a 16-unit grid scaled to the item: "lock",
// "sparkles", "arrowUpRight", "person", "key", "doc", "photo", "history", "hammer", "appCheck",
// "arrowhead". An unknown name draws nothing.
class Glyph : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    // The colour of the marks cut into a filled shape (the lock's keyhole, the tick).
    Q_PROPERTY(QColor cutColor READ cutColor WRITE setCutColor NOTIFY appearanceChanged)

public:
    explicit Glyph(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] QColor cutColor() const { return m_cutColor; }
    void setCutColor(const QColor &color);

Q_SIGNALS:
    void appearanceChanged();

private:
    QString m_name;
    QColor m_color = Qt::black;
    QColor m_cutColor = Qt::transparent;
};
