#include "components/FlowRow.h"

#include <algorithm>
#include <limits>

namespace FlowRow {

QSizeF size(const QList<QSizeF> &children, std::optional<double> width, double spacing)
{
    const double limit = width.value_or(std::numeric_limits<double>::infinity());
    double x = 0;
    double y = 0;
    double lineHeight = 0;
    double widest = 0;
    for (const QSizeF &child : children) {
        // The first child of a line never breaks, however wide it is.
        if (x > 0 && x + child.width() > limit) {
            y += lineHeight + spacing;
            x = 0;
            lineHeight = 0;
        }
        x += child.width() + spacing;
        widest = std::max(widest, x - spacing);
        lineHeight = std::max(lineHeight, child.height());
    }
    return {widest, y + lineHeight};
}

QList<QPointF> place(const QList<QSizeF> &children, const QRectF &bounds, double spacing)
{
    QList<QPointF> corners;
    corners.reserve(children.size());
    double x = bounds.left();
    double y = bounds.top();
    double lineHeight = 0;
    for (const QSizeF &child : children) {
        if (x > bounds.left() && x + child.width() > bounds.right()) {
            x = bounds.left();
            y += lineHeight + spacing;
            lineHeight = 0;
        }
        corners.append({x, y});
        x += child.width() + spacing;
        lineHeight = std::max(lineHeight, child.height());
    }
    return corners;
}

} // namespace FlowRow
