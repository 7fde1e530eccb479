#pragma once

#include "Fingerprint.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QNetworkAccessManager;

// Compares the open app with similar store apps and the developer's other apps the way App
// Review's near-duplicate guideline looks at them: wording copied, the same kind of own app
// again, icons and screenshots of the same colours and shape. Every failure only removes one
// piece of evidence; a run never fails.
class LookalikeEngine
{
public:
    // One app taking part. Own apps come with image bytes; store apps with addresses.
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
    };

    struct TextMatch {
        double topic = 0;  // how close the two texts are in subject matter
        double copied = 0; // share of the text copied word for word

        friend bool operator==(const TextMatch &, const TextMatch &) = default;
    };

    enum class Level { distinct = 0, someOverlap = 1, close = 2 };
    [[nodiscard]] static std::optional<Level> level(int raw);

    // One compared app.
    struct Item {
        QString id;
        QString name;
        QString seller;
        bool own = false;
        std::optional<QString> iconURL;
        std::optional<QByteArray> iconData; // own apps only
        Level level = Level::distinct;
        QStringList matches;                // strong reasons, then weak ones
        std::optional<double> topic;
        QString measured;                   // the readings joined by "; "

        friend bool operator==(const Item &, const Item &) = default;
    };

    struct Report {
        QList<Item> items;
        QStringList notComparable; // names of the similar apps left out as doing another job

        friend bool operator==(const Report &, const Report &) = default;
    };

    // Downloads go through this session; it must live on the thread that awaits `run`.
    explicit LookalikeEngine(QNetworkAccessManager *session, int timeoutMs = 15000);

    // Fingerprints are made on worker threads; downloads run on the caller's thread.
    [[nodiscard]] QCoro::Task<Report> run(Subject app, QList<Subject> others) const;
    [[nodiscard]] QCoro::Task<Item> measure(Subject subject, std::optional<Fingerprint> appIcon,
                                            QList<Fingerprint> appShots, std::optional<TextMatch> match,
                                            double sameJobLevel) const;
    // The body of a 200 answer to a GET over http or https; none for anything else.
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> download(QString url) const;

    [[nodiscard]] static QHash<QString, TextMatch> textMatches(const Subject &app, const QList<Subject> &others);
    [[nodiscard]] static QList<Subject> comparableSubjects(const QList<Subject> &others,
                                                           const QHash<QString, TextMatch> &matches);
    [[nodiscard]] static double sameJobLevel(const QList<Subject> &others, const QHash<QString, TextMatch> &matches);
    [[nodiscard]] static Item compare(const Subject &subject, const std::optional<Fingerprint> &appIcon,
                                      const QList<Fingerprint> &appShots, const std::optional<Fingerprint> &icon,
                                      const QList<Fingerprint> &shots, double sameJobLevel,
                                      const std::optional<TextMatch> &match);
    // Higher level first, then own apps, then more reasons; stable otherwise.
    static void sort(QList<Item> &items);

private:
    QNetworkAccessManager *m_session;
    int m_timeoutMs;
};
