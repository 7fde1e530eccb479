#pragma once

#include "StoreApp.h"
#include "json/StoredJSON.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// One app the similar-app finder judged similar to the project's own app, with the numbers that
// placed it and, once asked, the assistant's verdict.
struct SimilarApp {
    enum class Group {
        direct,
        leader,
        rising,
    };

    struct Verdict {
        QString kind;
        QString why;

        friend bool operator==(const Verdict &, const Verdict &) = default;
    };

    StoreApp app;
    Group group = Group::direct;
    double score = 0;
    qint64 termsHit = 0;
    qint64 termsTotal = 0;
    std::optional<qint64> bestRank;
    std::optional<double> meaning;
    bool sameCategory = false;
    std::optional<qint64> chartRank;
    qint64 alsoBy = 0;
    std::optional<qint64> ratingsPerMonth;
    std::optional<Verdict> nobi;

    [[nodiscard]] qint64 id() const { return app.id; }

    // The lines shown under the entry; the rising line groups its number in `locale`.
    [[nodiscard]] QStringList evidence(const QLocale &locale = QLocale()) const;

    friend bool operator==(const SimilarApp &, const SimilarApp &) = default;

    // Fails the encoding of its document when `score` or `meaning` is not finite.
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static StoredJSON::Decoded<SimilarApp> fromJson(const QJsonValue &value);
};

[[nodiscard]] QString rawValue(SimilarApp::Group group);
[[nodiscard]] std::optional<SimilarApp::Group> similarGroupFromRaw(const QString &raw);
