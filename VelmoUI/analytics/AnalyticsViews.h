#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The values the analytics page draws, each worked out by the model.

// One of the four metric cards: its comparison line is empty when there is no change, and
// `falling` picks the danger colour.
struct AnalyticsMetricCard {
    Q_GADGET
    QML_VALUE_TYPE(analyticsMetricCard)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)
    Q_PROPERTY(QString comparison MEMBER comparison CONSTANT)
    Q_PROPERTY(bool hasChange MEMBER hasChange CONSTANT)
    Q_PROPERTY(bool falling MEMBER falling CONSTANT)
    Q_PROPERTY(QString tooltip MEMBER tooltip CONSTANT)

public:
    QString title;
    QString value;
    QString comparison;
    bool hasChange = false;
    bool falling = false;
    QString tooltip;

    friend bool operator==(const AnalyticsMetricCard &, const AnalyticsMetricCard &) = default;
};

// A badge row of a tip or of an insight item; `kind` is the badge's word in lower case
// ("win", "problem", "opportunity", "watch").
struct AnalyticsKindRow {
    Q_GADGET
    QML_VALUE_TYPE(analyticsKindRow)
    Q_PROPERTY(QString kind MEMBER kind CONSTANT)
    Q_PROPERTY(QString badge MEMBER badge CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    Q_PROPERTY(QString action MEMBER action CONSTANT)
    Q_PROPERTY(QString button MEMBER button CONSTANT)

public:
    QString kind;
    QString badge;
    QString title;
    QString detail;
    QString action; // empty: no action line
    QString button; // empty: no button
    friend bool operator==(const AnalyticsKindRow &, const AnalyticsKindRow &) = default;
};

// One bar of the sources chart: its length as a share of the longest.
struct AnalyticsSourceBar {
    Q_GADGET
    QML_VALUE_TYPE(analyticsSourceBar)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(double length MEMBER length CONSTANT)
    Q_PROPERTY(bool primary MEMBER primary CONSTANT)
    Q_PROPERTY(QString annotation MEMBER annotation CONSTANT)

public:
    QString label;
    double length = 0; // 0…1
    bool primary = false;
    QString annotation;
    friend bool operator==(const AnalyticsSourceBar &, const AnalyticsSourceBar &) = default;
};

// A country of the top-countries card or of the sales card; `fraction` is count ÷ top.
struct AnalyticsCountryRow {
    Q_GADGET
    QML_VALUE_TYPE(analyticsCountryRow)
    Q_PROPERTY(QString code MEMBER code CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(double fraction MEMBER fraction CONSTANT)
    Q_PROPERTY(QString count MEMBER count CONSTANT)
    Q_PROPERTY(QString share MEMBER share CONSTANT)

public:
    QString code;
    QString name;
    double fraction = 0;
    QString count;
    QString share;
    friend bool operator==(const AnalyticsCountryRow &, const AnalyticsCountryRow &) = default;
};

// The effect of one listing change.
struct AnalyticsImpactRow {
    Q_GADGET
    QML_VALUE_TYPE(analyticsImpactRow)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString date MEMBER date CONSTANT)
    Q_PROPERTY(QString conversion MEMBER conversion CONSTANT)
    Q_PROPERTY(QString change MEMBER change CONSTANT)
    Q_PROPERTY(bool falling MEMBER falling CONSTANT)
    Q_PROPERTY(bool confident MEMBER confident CONSTANT)
    Q_PROPERTY(QString badge MEMBER badge CONSTANT)

public:
    QString label;
    QString date;
    QString conversion;
    QString change; // empty without a conversion change
    bool falling = false;
    bool confident = false;
    QString badge;
    friend bool operator==(const AnalyticsImpactRow &, const AnalyticsImpactRow &) = default;
};

// A stat tile of the sales or usage card.
struct AnalyticsTile {
    Q_GADGET
    QML_VALUE_TYPE(analyticsTile)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)
    Q_PROPERTY(QString note MEMBER note CONSTANT)

public:
    QString title;
    QString value;
    QString note;
    friend bool operator==(const AnalyticsTile &, const AnalyticsTile &) = default;
};

// An answered question with its next steps.
struct AnalyticsQuestionEntry {
    Q_GADGET
    QML_VALUE_TYPE(analyticsQuestionEntry)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString question MEMBER question CONSTANT)
    Q_PROPERTY(QString answer MEMBER answer CONSTANT)
    Q_PROPERTY(QStringList steps MEMBER steps CONSTANT)

public:
    QString id;
    QString question;
    QString answer;
    QStringList steps; // each "→ " and the step
    friend bool operator==(const AnalyticsQuestionEntry &, const AnalyticsQuestionEntry &) = default;
};

// A listing change's rule on the trend chart: its place across the span (0…1), and whether its
// label ends at the rule.
struct AnalyticsTrendRule {
    Q_GADGET
    QML_VALUE_TYPE(analyticsTrendRule)
    Q_PROPERTY(double x MEMBER x CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(bool trailing MEMBER trailing CONSTANT)

public:
    double x = 0;
    QString label;
    bool trailing = false;
    friend bool operator==(const AnalyticsTrendRule &, const AnalyticsTrendRule &) = default;
};

// A labelled place on an axis (0…1 from the bottom or the leading edge).
struct AnalyticsAxisMark {
    Q_GADGET
    QML_VALUE_TYPE(analyticsAxisMark)
    Q_PROPERTY(double at MEMBER at CONSTANT)
    Q_PROPERTY(QString label MEMBER label CONSTANT)

public:
    double at = 0;
    QString label;
    friend bool operator==(const AnalyticsAxisMark &, const AnalyticsAxisMark &) = default;
};

// The trend chart of one metric: the points' places across the span and heights (0…1 of the
// vertical scale), the value marks and date marks, and the change rules.
struct AnalyticsTrend {
    Q_GADGET
    QML_VALUE_TYPE(analyticsTrend)
    Q_PROPERTY(QList<double> xs MEMBER xs CONSTANT)
    Q_PROPERTY(QList<double> ys MEMBER ys CONSTANT)
    Q_PROPERTY(QList<AnalyticsAxisMark> valueMarks MEMBER valueMarks CONSTANT)
    Q_PROPERTY(QList<AnalyticsAxisMark> dateMarks MEMBER dateMarks CONSTANT)
    Q_PROPERTY(QList<AnalyticsTrendRule> rules MEMBER rules CONSTANT)

public:
    QList<double> xs;
    QList<double> ys;
    QList<AnalyticsAxisMark> valueMarks;
    QList<AnalyticsAxisMark> dateMarks;
    QList<AnalyticsTrendRule> rules;
    friend bool operator==(const AnalyticsTrend &, const AnalyticsTrend &) = default;
};
