#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The wrapping row of chips and small buttons: children left to right at their ideal sizes, a
// new line when the next one would pass the right edge. `spacing` is the gap within a line and
// between lines. `FlowRow.qml` lays its children out by the same rule.
namespace FlowRow {

// The size the children need within `width` (none: unbounded): the widest line without its
// trailing gap, and the lines' heights with the gaps between them.
[[nodiscard]] QSizeF size(const QList<QSizeF> &children, std::optional<double> width, double spacing);
// The top-left corner of each child within `bounds`; lines break against the bounds' width.
[[nodiscard]] QList<QPointF> place(const QList<QSizeF> &children, const QRectF &bounds, double spacing);

} // namespace FlowRow
