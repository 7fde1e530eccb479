#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One comparison result of a look-alike run.
struct Lookalike {
    // Ordered by raw value: a higher level looks more alike.
    enum class Level { distinct = 0, someOverlap = 1, close = 2 };

    QString id; // "store-<App Store id>" or "own-<project id>"
    QString name;
    QString seller;
    bool own = false;
    std::optional<QString> iconURL;
    std::optional<QByteArray> iconData; // own apps only
    Level level = Level::distinct;
    QStringList matches;         // the reasons: strong ones, then weak ones
    std::optional<double> topic; // how alike the descriptions' topics are
    QString measured;            // the line of measured figures

    friend bool operator==(const Lookalike &, const Lookalike &) = default;
};

struct LookalikeReport {
    QList<Lookalike> items;
    QStringList notComparable; // names of the subjects no result came back for

    friend bool operator==(const LookalikeReport &, const LookalikeReport &) = default;
};

// The engine that compares the open app with similar apps and the developer's other apps (icon,
// screenshots, wording). The market model hands it the subjects and keeps its report.
class LookalikeCheck
{
public:
    // One app taking part. Own apps come with image bytes read here; store apps with addresses.
    struct Subject {
        QString id;
        QString name;
        QString seller;
        bool own = false;
        QString text;
        std::optional<QString> iconURL;
        std::optional<QByteArray> icon;
        QList<QByteArray> screenshots;
        QStringList screenshotURLs;

        friend bool operator==(const Subject &, const Subject &) = default;
    };

    virtual ~LookalikeCheck() = default;

    // Compares every other subject with the open app; never fails.
    [[nodiscard]] virtual QCoro::Task<LookalikeReport> run(Subject app, QList<Subject> others) = 0;
};
