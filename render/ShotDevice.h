#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>

class QBrush;
class QPainter;
class QPainterPath;

// An app capture inside a phone, tablet or laptop drawn from shapes scaled by one number, the
// device width; unframed, the bare capture with rounded corners. Every device carries a soft shadow.
class ShotDevice
{
public:
    enum class Kind { Phone, Tablet, Laptop };

    // `capture` may be null: the screen is then dark, shaped by `captureSize` (in points).
    ShotDevice(QImage capture, QSizeF captureSize, Kind kind, bool framed, QString frameColor, double width);

    // Laptop above a width-to-height ratio of 1.05, tablet above 0.6, phone otherwise.
    [[nodiscard]] static Kind kindForRatio(double widthOverHeight);
    // The capture's height over its width, the divisor at least 1.
    [[nodiscard]] static double captureAspect(QSizeF captureSize);
    // The drawn height over the width: the capture's aspect with the frame's bezels, chin and base.
    [[nodiscard]] static double framedAspect(QSizeF captureSize, Kind kind, bool framed);
    // The body gradient's three colours, top-leading to bottom-trailing; unknown names are black.
    [[nodiscard]] static std::array<QColor, 3> frameGradient(const QString &name);
    // A capture's size in points: its pixels over its device pixel ratio.
    [[nodiscard]] static QSizeF pointSize(const QImage &capture);

    // Outer size: a framed laptop is as wide as its base, 1.14 × the width.
    [[nodiscard]] QSizeF size() const;
    [[nodiscard]] bool hasIsland() const;
    // A rectangle inside the outer box (its top left at the origin) that the device paints over
    // opaquely; empty when there is none.
    [[nodiscard]] QRectF opaqueRect() const;
    // Draws the device with its outer box centred on `centre`.
    void paint(QPainter &painter, QPointF centre) const;

private:
    void paintPhone(QPainter &painter) const;
    void paintTablet(QPainter &painter) const;
    void paintLaptop(QPainter &painter) const;
    // The body in `finish`, the black bezel inside it and the screen (`radius` its corners') inside
    // that, each at least `under` in from the edge of the one before.
    void paintBody(QPainter &painter, const QPainterPath &body, const QBrush &finish, const QPainterPath &bezel,
                   const QRectF &screen, double radius, double under) const;
    void paintScreen(QPainter &painter, const QRectF &rect, double radius) const;

    QImage m_capture;
    QSizeF m_captureSize;
    Kind m_kind;
    bool m_framed;
    QString m_frameColor;
    double m_width;
};
