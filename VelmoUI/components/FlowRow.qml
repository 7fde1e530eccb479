import QtQuick

// The wrapping row of chips and small buttons: children left to right at their own sizes, a new
// line when the next would pass the right edge, `spacing` within and between lines. Qt's Flow
// breaks a line by the same rule as FlowRow::place (only a strict excess breaks, never the first
// child of a line), and like it hides nothing that runs past the edge. Unlike it, Flow leaves out
// children that are hidden or of zero size, gap included. Give it a width.
Flow {
    flow: Flow.LeftToRight
}
