#pragma once

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct CodeScan;

// Material about a project for the assistant.
namespace ProjectReader {

// One Markdown document of the folder, cut to its budget.
struct Doc
{
    QString path; // relative to the project folder
    QString text; // trimmed, never empty

    bool operator==(const Doc &) const = default;
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static std::optional<Doc> fromJson(const QJsonObject &object);
};

struct Result
{
    QList<Doc> docs;
    QStringList outline; // at most 60 lines
    qint64 filesSeen = 0;
    bool truncated = false;

    bool operator==(const Result &) const = default;
};

// Folders whose contents are not read, by name or by path relative to the project folder.
[[nodiscard]] const QSet<QString> &skippedFolders();
// 0 for a README, 2 for changelog, licence and the like, 1 for any other document.
[[nodiscard]] int docRank(const QString &fileName);

// The folder's Markdown documents (README first) within the budgets, and an outline of its top
// level with file counts. Nothing outside the folder is read.
[[nodiscard]] Result read(const QString &root, int maxDocs, int maxDocChars, int maxTotalChars, int maxFiles);

// Short labelled lines about a finished scan (name, bundle ID, permissions, products…), each at
// most 300 characters.
[[nodiscard]] QStringList summary(const CodeScan &scan);

} // namespace ProjectReader
