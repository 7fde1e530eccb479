#pragma once

#include "Expected.h"
#include "audit/Finding.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class ProjectRecord;
struct Scorecard;

// The four ways a listing leaves the application, in the order they are offered.
enum class ExportFormat { json, csv, markdown, fastlane };

// A project's listing and audit written as a JSON, CSV or Markdown file or a fastlane metadata
// folder. Other tools read these files, so every byte is fixed; nothing here validates or cleans
// the texts. Each file is written through a temporary file, so a failed write never leaves a
// half-written file where an earlier export stood.
namespace ListingExport {

[[nodiscard]] const QList<ExportFormat> &formats();
// The export button's title.
[[nodiscard]] QString title(ExportFormat format);
// The extension of the proposed file name; empty for the fastlane folder.
[[nodiscard]] QString fileExtension(ExportFormat format);
// The name the save dialog proposes: "<name>.<extension>", or "<name> metadata" for the folder.
[[nodiscard]] QString proposedName(ExportFormat format, const QString &projectName);

// What an export reads, taken from the records once.
struct Listing {
    struct Locale {
        QString code;
        QMap<QString, QString> values; // raw field key → text
        friend bool operator==(const Locale &, const Locale &) = default;
    };

    QString name{};
    QString platform{};
    QString version{};
    QString primaryLocale{};
    std::optional<QString> primaryCategory{}; // category names, as the project stores them
    std::optional<QString> secondaryCategory{};
    QString copyright{};
    QList<Locale> locales{}; // as the project holds them; every format sorts them by code
    int score = 0;
    QList<Finding> findings{}; // the active ones, in scorecard order

    friend bool operator==(const Listing &, const Listing &) = default;
};

[[nodiscard]] Listing listing(ProjectRecord &project, const Scorecard &scorecard);

// The Markdown score line's moment: a numeric date and an hours-and-minutes time in the user's
// locale ("12/15/2026, 4:13 AM" in English), in local time.
[[nodiscard]] QString exportMoment(const QDateTime &when);

[[nodiscard]] QByteArray jsonText(const Listing &listing);
[[nodiscard]] QByteArray csvText(const Listing &listing);
[[nodiscard]] QByteArray markdownText(const Listing &listing, const QString &moment);

// The fastlane file of each localized field, by raw key, in catalogue order.
[[nodiscard]] const QList<std::pair<QString, QString>> &fastlaneFiles();
// A locale code that can name a folder of its own: letters, digits and "-" only, not empty.
[[nodiscard]] bool isSafeFolderName(const QString &code);

struct Written {
    // Locale codes the fastlane folder left out because they cannot name a folder inside it.
    QStringList skippedLocales;
};

// Writes the format to `destination`: the file to create or replace, or for fastlane the folder
// to create or fill (other files in it stay). Stops at the first failure with its description;
// what was written before it stays.
[[nodiscard]] Expected<Written, QString> write(ExportFormat format, const Listing &listing, const QString &destination,
                                               const QString &moment);

} // namespace ListingExport
