#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QRect>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class DotGrid;

// The window's dot grid again, under a list's rows, left out under the middle of each row whose face
// is opaque. Qt's software renderer draws the window's grid under every row in each frame a list
// scrolls, and the row's face over it again; this opaque backdrop hides the grid there and copies
// only the grid's pixels that show (between the rows, at their sides and corners). It takes the
// grid's pixels from the window's own DotGrid and draws nothing where there is none, at a fractional
// scale, under a faded list, or under another scene graph, so that the grid below shows as before.
//
// A row hides the grid when it says so: `opaqueFace` true, with its corners' `cornerRadius`, as a
// Sticker does, and neither faded nor turned.
class GridBackdrop : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The list view whose rows stand on the backdrop; the backdrop covers no more than the rows.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)

public:
    explicit GridBackdrop(QQuickItem *parent = nullptr);

    [[nodiscard]] QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

Q_SIGNALS:
    void viewChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    [[nodiscard]] DotGrid *grid();
    // Follows the rows the view holds: each one's place, size, fading, turn and face.
    void watchRows();

    QPointer<QQuickItem> m_view;
    QPointer<DotGrid> m_grid;
    QList<QMetaObject::Connection> m_viewConnections;
    QPointer<QQuickItem> m_content;
    QSet<QQuickItem *> m_watched;
    // The grid's pictures, made again when its size, colours or the window's scale change.
    QImage m_band;
    QImage m_rest;
    bool m_gridStale = true;
};
