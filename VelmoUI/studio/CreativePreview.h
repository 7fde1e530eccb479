#pragma once

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class CreativeNobiSheetModel;

// One look of a creative sheet drawn live over the sheet's screens, filling the item, with
// rounded corners.
class CreativePreview : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CreativeNobiSheetModel *sheet READ sheet WRITE setSheet NOTIFY sheetChanged)
    // The look's index in the current round; -1 follows the chosen look.
    Q_PROPERTY(int look READ look WRITE setLook NOTIFY lookChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit CreativePreview(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    [[nodiscard]] CreativeNobiSheetModel *sheet() const { return m_sheet; }
    void setSheet(CreativeNobiSheetModel *sheet);
    [[nodiscard]] int look() const { return m_look; }
    void setLook(int look);
    [[nodiscard]] double radius() const { return m_radius; }
    void setRadius(double radius);

Q_SIGNALS:
    void sheetChanged();
    void lookChanged();
    void radiusChanged();

private:
    QPointer<CreativeNobiSheetModel> m_sheet;
    int m_look = -1;
    double m_radius = 10;
};
