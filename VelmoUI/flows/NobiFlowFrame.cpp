/*
 * Turns the window size and step position into what the frame draws. Setters only store an input
 * and emit the one shared signal; metrics and rows are computed from the inputs at each read, so
 * none can go stale.
 */
#include "flows/NobiFlowFrame.h"

#include <algorithm>

FlowFrameMetrics FlowFrameMetrics::fit(QSizeF window)
{
    const double width = std::clamp(window.width() - 40, 780.0, 1100.0);
    const double height = std::clamp(window.height() - 40, 540.0, 720.0);
    // Tested on the clamped width: a window 1040 wide gives 1000, the narrowest that is not
    // compact.
    const bool compact = width < 1000;
    return FlowFrameMetrics{
        .width = width,
        .height = height,
        .compact = compact,
        .sidePanelWidth = compact ? 240.0 : 300.0,
        .sideInset = compact ? 18.0 : 24.0,
        .mascotSize = compact ? 110.0 : 150.0,
        .titleSize = compact ? 22.0 : 26.0,
        .contentInset = compact ? 20.0 : 28.0,
    };
}

QList<FlowStepRow> FlowStepRow::rows(const QStringList &steps, int current)
{
    QList<FlowStepRow> out;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        // For three steps, current 1 gives badges "✓", "2", "3"; current 3 marks all done.
        const bool done = i < current;
        out.append(FlowStepRow{
            .label = steps[i],
            .badge = done ? QStringLiteral("✓") : QString::number(i + 1),
            .state = done ? QStringLiteral("done") : i == current ? QStringLiteral("current") : QStringLiteral("upcoming"),
        });
    }
    return out;
}

void NobiFlowFrame::setWindow(QSizeF window)
{
    // Without this check an unchanged size would make bindings on all the properties evaluate
    // again.
    if (m_window == window)
        return;
    m_window = window;
    Q_EMIT changed();
}

void NobiFlowFrame::setSteps(const QStringList &steps)
{
    if (m_steps == steps)
        return;
    m_steps = steps;
    Q_EMIT changed();
}

void NobiFlowFrame::setCurrent(int current)
{
    if (m_current == current)
        return;
    m_current = current;
    Q_EMIT changed();
}
