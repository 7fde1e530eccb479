#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class CreateWithNobiFlowModel;
Q_MOC_INCLUDE("studio/CreateWithNobiFlowModel.h")

// A picture of the studio clipped to a rounded rectangle: a given image scaled to fill the item, or,
// when `flow` is set, one shot of a direction drawn by the renderer at the item's size.
class StudioPicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY changed)
    Q_PROPERTY(CreateWithNobiFlowModel *flow READ flow WRITE setFlow NOTIFY changed)
    Q_PROPERTY(int round READ round WRITE setRound NOTIFY changed)
    Q_PROPERTY(int direction READ direction WRITE setDirection NOTIFY changed)
    Q_PROPERTY(int shot READ shot WRITE setShot NOTIFY changed)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)

public:
    explicit StudioPicture(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    [[nodiscard]] QImage image() const { return m_image; }
    void setImage(const QImage &image);
    [[nodiscard]] CreateWithNobiFlowModel *flow() const { return m_flow; }
    void setFlow(CreateWithNobiFlowModel *flow);
    [[nodiscard]] int round() const { return m_round; }
    void setRound(int round);
    [[nodiscard]] int direction() const { return m_direction; }
    void setDirection(int direction);
    [[nodiscard]] int shot() const { return m_shot; }
    void setShot(int shot);
    [[nodiscard]] double radius() const { return m_radius; }
    void setRadius(double radius);

Q_SIGNALS:
    void changed();

private:
    void refresh();

    QImage m_image;
    // The image scaled to the item once per size; painting a large picture down every frame is
    // slow and loses fine text.
    QImage m_scaled;
    QPointer<CreateWithNobiFlowModel> m_flow;
    int m_round = 0;
    int m_direction = 0;
    int m_shot = 0;
    double m_radius = 0;
};
