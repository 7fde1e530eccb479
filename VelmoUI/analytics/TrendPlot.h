#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The plot of the analytics trend: grid lines at the value marks, the area under the points
// (a vertical gradient of the line colour) with the line on top, and a dashed rule at each
// listing change. Places are fractions of the item: x across, y up from the bottom.
class TrendPlot : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> xs MEMBER m_xs WRITE setXs NOTIFY appearanceChanged)
    Q_PROPERTY(QList<double> ys MEMBER m_ys WRITE setYs NOTIFY appearanceChanged)
    Q_PROPERTY(QList<double> grid MEMBER m_grid WRITE setGrid NOTIFY appearanceChanged)
    Q_PROPERTY(QList<double> rules MEMBER m_rules WRITE setRules NOTIFY appearanceChanged)
    Q_PROPERTY(QColor lineColor MEMBER m_lineColor WRITE setLineColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor gridColor MEMBER m_gridColor WRITE setGridColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor ruleColor MEMBER m_ruleColor WRITE setRuleColor NOTIFY appearanceChanged)

public:
    explicit TrendPlot(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    void setXs(const QList<double> &xs) { change(m_xs, xs); }
    void setYs(const QList<double> &ys) { change(m_ys, ys); }
    void setGrid(const QList<double> &grid) { change(m_grid, grid); }
    void setRules(const QList<double> &rules) { change(m_rules, rules); }
    void setLineColor(const QColor &color) { change(m_lineColor, color); }
    void setGridColor(const QColor &color) { change(m_gridColor, color); }
    void setRuleColor(const QColor &color) { change(m_ruleColor, color); }

Q_SIGNALS:
    void appearanceChanged();

private:
    template<typename T>
    void change(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT appearanceChanged();
        update();
    }

    QList<double> m_xs;
    QList<double> m_ys;
    QList<double> m_grid;
    QList<double> m_rules;
    QColor m_lineColor = Qt::black;
    QColor m_gridColor = Qt::gray;
    QColor m_ruleColor = Qt::black;
};
