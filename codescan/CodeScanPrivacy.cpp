#include "CodeScan.h"

#include "SDKCatalog.h"
#include "text/Text.h"

#include <QHash>

#include <algorithm>

namespace {

void appendMissing(QStringList &list, const QStringList &more)
{
    for (const QString &item : more) {
        if (!list.contains(item))
            list.append(item);
    }
}

class RowCollector
{
public:
    [[nodiscard]] bool has(const QString &type) const { return m_index.contains(type); }

    void merge(const QString &type, const QStringList &purposes, bool linked, bool tracking, const QString &source)
    {
        const auto found = m_index.constFind(type);
        if (found == m_index.constEnd()) {
            CodeScan::PrivacyRow row{.type = type, .purposes = {}, .linked = linked, .tracking = tracking,
                                     .sources = {source}};
            appendMissing(row.purposes, purposes);
            add(std::move(row));
            return;
        }
        CodeScan::PrivacyRow &row = m_rows[*found];
        appendMissing(row.purposes, purposes);
        appendMissing(row.sources, {source});
        row.linked = row.linked || linked;
        row.tracking = row.tracking || tracking;
    }

    void add(CodeScan::PrivacyRow row)
    {
        m_index.insert(row.type, m_rows.size());
        m_rows.append(std::move(row));
    }

    [[nodiscard]] QList<CodeScan::PrivacyRow> sortedRows() &&
    {
        std::sort(m_rows.begin(), m_rows.end(), [](const CodeScan::PrivacyRow &a, const CodeScan::PrivacyRow &b) {
            return Text::compareCodePoints(a.type, b.type) < 0;
        });
        return std::move(m_rows);
    }

private:
    QList<CodeScan::PrivacyRow> m_rows;
    QHash<QString, qsizetype> m_index;
};

} // namespace

QList<CodeScan::PrivacyRow> CodeScan::privacyRows() const
{
    RowCollector rows;

    if (privacyManifest) {
        for (const CollectedData &data : privacyManifest->collected)
            rows.merge(data.type, data.purposes, data.linked, data.tracking, QStringLiteral("Your privacy manifest"));
    }

    const QString advertising = QStringLiteral("Third-Party Advertising");
    for (const Dependency &dependency : dependencies) {
        const std::optional<SDKCatalog::Entry> sdk = SDKCatalog::entry(dependency.name);
        if (!sdk)
            continue;
        for (auto it = sdk->data.cbegin(); it != sdk->data.cend(); ++it) {
            // A tracking SDK tracks only with the data it uses for advertising.
            const bool tracking = sdk->tracking && it.value().contains(advertising);
            rows.merge(it.key(), it.value(), sdk->linked, tracking, sdk->name);
        }
    }

    static const QHash<QString, QString> permissionDataTypes = {
        {QStringLiteral("NSLocationWhenInUseUsageDescription"), QStringLiteral("Precise Location")},
        {QStringLiteral("NSContactsUsageDescription"), QStringLiteral("Contacts")},
        {QStringLiteral("NSHealthShareUsageDescription"), QStringLiteral("Health")},
        {QStringLiteral("NSMotionUsageDescription"), QStringLiteral("Fitness")},
        {QStringLiteral("NSMicrophoneUsageDescription"), QStringLiteral("Audio Data")},
        {QStringLiteral("NSPhotoLibraryUsageDescription"), QStringLiteral("Photos or Videos")},
        {QStringLiteral("NSCameraUsageDescription"), QStringLiteral("Photos or Videos")},
    };
    for (const Permission &permission : permissions) {
        if (permission.evidence.isEmpty())
            continue;
        const auto type = permissionDataTypes.constFind(permission.key);
        // A permission only adds a type nothing else has implied; it never merges.
        if (type == permissionDataTypes.constEnd() || rows.has(*type))
            continue;
        rows.add({.type = *type, .purposes = {QStringLiteral("App Functionality")}, .linked = false,
                  .tracking = false, .sources = {permission.label + QStringLiteral(" access (only if it leaves the device)")}});
    }

    return std::move(rows).sortedRows();
}

QString CodeScan::PrivacyRow::draftLine() const
{
    return QStringLiteral("• ") + type + QStringLiteral(": ") + purposes.join(QStringLiteral(", ")) + QStringLiteral("; ")
        + (linked ? QStringLiteral("linked to the user") : QStringLiteral("not linked")) + QStringLiteral("; ")
        + (tracking ? QStringLiteral("used for tracking") : QStringLiteral("not used for tracking"))
        + QStringLiteral("  [") + sources.join(QStringLiteral(", ")) + u']';
}

QString CodeScan::privacyDraft() const
{
    const QList<PrivacyRow> rows = privacyRows();
    if (rows.isEmpty())
        return QStringLiteral("Data Not Collected (confirm no SDK or server receives user data).");
    QStringList lines;
    lines.reserve(rows.size());
    for (const PrivacyRow &row : rows)
        lines.append(row.draftLine());
    return lines.join(u'\n');
}
