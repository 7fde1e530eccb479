#pragma once

#include "TextOverlap.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// How close a text's meaning is to the app's own text, from 0 to 1.
struct MeaningModel {
    TextOverlap::IDF idf;
    // Absent when the own text is too short or has no terms.
    std::optional<TextOverlap::TermBag> own;

    MeaningModel(const QString &ownText, const QStringList &documents);
    // Documents as (store id, text) pairs; only the texts count.
    MeaningModel(const QString &ownText, const QList<std::pair<qint64, QString>> &documents);

    [[nodiscard]] std::optional<double> meaning(QStringView text) const;
};
