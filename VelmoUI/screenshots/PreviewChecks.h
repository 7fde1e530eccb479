#pragma once

#include "VideoFacts.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// The rules an app preview video must meet before it is uploaded into a preview set.
namespace PreviewChecks {

static constexpr qint64 maxFileBytes = 500'000'000;
static constexpr int maxPerSet = 3;

// The App Store Connect preview type of a screenshot display type: "APP_" taken out.
[[nodiscard]] QString previewType(const QString &displayType);
// Accepted video sizes of a preview type, either orientation; none for a type without a rule.
[[nodiscard]] std::optional<QList<QSize>> sizes(const QString &previewType);
// "886×1920", "1200×1600 or 900×1200", or "the device's preview size".
[[nodiscard]] QString sizeText(const QString &previewType);
[[nodiscard]] QString hint(const QString &previewType);

// What keeps the video out of the set, in the order duration, size, frame rate, file size, count.
[[nodiscard]] QStringList problems(const VideoFacts &facts, qint64 fileBytes, qsizetype existing,
                                   const QString &previewType);
// "name · W×H · 15.0s"
[[nodiscard]] QString summary(const QString &fileName, const VideoFacts &facts);
// QuickTime for ".mov" in any case, MPEG-4 otherwise.
[[nodiscard]] QString mediaType(const QString &fileName);

} // namespace PreviewChecks
