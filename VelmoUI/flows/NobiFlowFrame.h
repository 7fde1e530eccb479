#pragma once

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The size and metrics of the assistant flow frame for a window: the frame is the window less 40
// points, held between 780 × 540 and 1100 × 720, and compact below 1000 wide.
struct FlowFrameMetrics {
    double width = 0;
    double height = 0;
    bool compact = false;
    double sidePanelWidth = 0;
    double sideInset = 0;
    double mascotSize = 0;
    double titleSize = 0;
    double contentInset = 0;

    [[nodiscard]] static FlowFrameMetrics fit(QSizeF window);
    friend bool operator==(const FlowFrameMetrics &, const FlowFrameMetrics &) = default;
};

// One row of the frame's step list.
struct FlowStepRow {
    Q_GADGET
    QML_VALUE_TYPE(flowStepRow)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    // "✓" for a done step, else its number.
    Q_PROPERTY(QString badge MEMBER badge CONSTANT)
    // "done", "current" or "upcoming".
    Q_PROPERTY(QString state MEMBER state CONSTANT)

public:
    QString label;
    QString badge;
    QString state;

    [[nodiscard]] static QList<FlowStepRow> rows(const QStringList &steps, int current);
    friend bool operator==(const FlowStepRow &, const FlowStepRow &) = default;
};

// What the flow frame (NobiFlowShell) draws from its inputs: its size and metrics for the window
// it is shown in, and the step rows. Keeps nothing but its inputs.
class NobiFlowFrame : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QSizeF window READ window WRITE setWindow NOTIFY changed)
    Q_PROPERTY(QStringList steps READ steps WRITE setSteps NOTIFY changed)
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY changed)

    Q_PROPERTY(double width READ width NOTIFY changed)
    Q_PROPERTY(double height READ height NOTIFY changed)
    Q_PROPERTY(bool compact READ compact NOTIFY changed)
    Q_PROPERTY(double sidePanelWidth READ sidePanelWidth NOTIFY changed)
    Q_PROPERTY(double sideInset READ sideInset NOTIFY changed)
    Q_PROPERTY(double mascotSize READ mascotSize NOTIFY changed)
    Q_PROPERTY(double titleSize READ titleSize NOTIFY changed)
    Q_PROPERTY(double contentInset READ contentInset NOTIFY changed)
    Q_PROPERTY(QList<FlowStepRow> stepRows READ stepRows NOTIFY changed)

public:
    // The window size a frame fits when its host sets none.
    static constexpr QSizeF defaultWindow{1440, 900};

    using QObject::QObject;

    [[nodiscard]] QSizeF window() const { return m_window; }
    void setWindow(QSizeF window);
    [[nodiscard]] QStringList steps() const { return m_steps; }
    void setSteps(const QStringList &steps);
    [[nodiscard]] int current() const { return m_current; }
    void setCurrent(int current);

    [[nodiscard]] FlowFrameMetrics metrics() const { return FlowFrameMetrics::fit(m_window); }
    [[nodiscard]] double width() const { return metrics().width; }
    [[nodiscard]] double height() const { return metrics().height; }
    [[nodiscard]] bool compact() const { return metrics().compact; }
    [[nodiscard]] double sidePanelWidth() const { return metrics().sidePanelWidth; }
    [[nodiscard]] double sideInset() const { return metrics().sideInset; }
    [[nodiscard]] double mascotSize() const { return metrics().mascotSize; }
    [[nodiscard]] double titleSize() const { return metrics().titleSize; }
    [[nodiscard]] double contentInset() const { return metrics().contentInset; }
    [[nodiscard]] QList<FlowStepRow> stepRows() const { return FlowStepRow::rows(m_steps, m_current); }

Q_SIGNALS:
    void changed();

private:
    QSizeF m_window = defaultWindow;
    QStringList m_steps;
    int m_current = 0;
};
