/*
 * Turns feed rows from JSON into typed events and words those events for display. A page is read
 * row by row: the row's id first moves the last seen mark, then the whole row is decoded, and a
 * refusal is logged and skipped. The field helpers report trouble through their return values, so
 * the first bad column ends a row with its text. Nothing is remembered between pages; the caller
 * supplies the previous id.
 */
#include "ReviewEvent.h"

#include "CloudDecoder.h"

#include <QHash>
#include <QJsonArray>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAlerts, "velmo.cloud.alerts")

namespace {

std::optional<qint64> rowID(const QJsonObject &row)
{
    const QJsonValue id = row.value(QLatin1String("id"));
    if (!id.isDouble())
        return std::nullopt;
    // The fallback of -1 exposes a number that is no whole 64-bit value: 7.5 gives -1, which
    // differs from 7.5, so the row has no id. A real -1 compares equal and passes.
    const qint64 integer = id.toInteger(-1);
    if (double(integer) != id.toDouble())
        return std::nullopt;
    return integer;
}

std::optional<QString> requiredText(const QJsonObject &row, const char *key)
{
    const QJsonValue value = row.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Three outcomes: an absent or null column is a success holding no value, text is a success
// holding it, and another type is the error. The successes are wrapped in an optional by hand
// because a bare QString becomes the error.
Expected<std::optional<QString>, QString> optionalText(const QJsonObject &row, const char *key)
{
    const QJsonValue value = row.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::optional<QString>();
    if (!value.isString())
        return QStringLiteral("\"%1\" is not text").arg(QLatin1String(key));
    return std::optional<QString>(value.toString());
}

} // namespace

Expected<ReviewEvent, QString> ReviewEvent::fromJson(const QJsonObject &row)
{
    ReviewEvent event;
    const auto id = rowID(row);
    if (!id)
        return QStringLiteral("\"id\" is missing or not an integer");
    event.id = *id;
    // Each pair ties a column to the address of its field in the local event. Columns are checked
    // in this order, so a row lacking both "app_id" and "event_type" is refused over "app_id".
    for (const auto &[key, field] : {std::pair{"app_id", &event.app_id}, std::pair{"app_name", &event.app_name},
                                     std::pair{"event_type", &event.event_type}}) {
        auto text = requiredText(row, key);
        if (!text)
            return QStringLiteral("\"%1\" is missing or not text").arg(QLatin1String(key));
        *field = *text;
    }
    for (const auto &[key, field] : {std::pair{"old_value", &event.old_value}, std::pair{"new_value", &event.new_value}}) {
        auto text = optionalText(row, key);
        if (!text)
            return text.error();
        *field = text.value();
    }
    // Only an absent or null time is let through unset; one that is present but doesn't decode
    // refuses the whole row.
    const QJsonValue occurred = row.value(QLatin1String("occurred_at"));
    if (!occurred.isUndefined() && !occurred.isNull()) {
        auto date = CloudDecoder::date(occurred);
        if (!date)
            return QStringLiteral("\"occurred_at\": ") + date.error();
        event.occurred_at = date.value();
    }
    auto created = CloudDecoder::date(row.value(QLatin1String("created_at")));
    if (!created)
        return QStringLiteral("\"created_at\": ") + created.error();
    event.created_at = created.value();
    return event;
}

QString ReviewEvent::displayTitle() const
{
    if (event_type == QLatin1String("buildUploadStateUpdated")) {
        if (!new_value)
            return QStringLiteral("Build updated");
        if (*new_value == QLatin1String("COMPLETE"))
            return QStringLiteral("New build ready");
        if (*new_value == QLatin1String("FAILED"))
            return QStringLiteral("Build processing failed");
        // Other build states are shown in lower case: "PROCESSING" reads "Build processing".
        return QStringLiteral("Build ") + new_value->toLower();
    }
    if (!new_value)
        return QStringLiteral("Updated");
    // Built once, on the first call that gets here, and only read afterwards. Keys match exactly,
    // case included.
    static const QHash<QString, QString> versionStates{
        {QStringLiteral("WAITING_FOR_REVIEW"), QStringLiteral("Waiting for review")},
        {QStringLiteral("IN_REVIEW"), QStringLiteral("In review")},
        {QStringLiteral("PENDING_DEVELOPER_RELEASE"), QStringLiteral("Approved \u00b7 ready to release")},
        {QStringLiteral("PENDING_APPLE_RELEASE"), QStringLiteral("Approved \u00b7 releases on schedule")},
        {QStringLiteral("READY_FOR_DISTRIBUTION"), QStringLiteral("Live on the App Store")},
        {QStringLiteral("REJECTED"), QStringLiteral("Rejected")},
        {QStringLiteral("METADATA_REJECTED"), QStringLiteral("Listing rejected")},
        {QStringLiteral("INVALID_BINARY"), QStringLiteral("Build rejected")},
        {QStringLiteral("DEVELOPER_REJECTED"), QStringLiteral("Pulled from review")},
    };
    if (const auto known = versionStates.constFind(*new_value); known != versionStates.constEnd())
        return *known;
    // Any other state reads as words: "PROCESSING_EXCEPTION" → "Processing Exception".
    QString words = QString(*new_value).replace(QLatin1Char('_'), QLatin1Char(' ')).toLower();
    // Starts true so that the very first letter is raised as well.
    bool wordStart = true;
    for (QChar &c : words) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    return words;
}

ReviewEventPage ReviewEventPage::fromRows(const QJsonArray &rows, qint64 previousID)
{
    ReviewEventPage page;
    // Starting from the caller's id keeps an empty page from moving the mark back to 0. With 40
    // passed in and rows 41 and 42, where 42 lacks "app_name", the page ends with one event,
    // `lastSeenID` 42 and `rows` 2.
    page.lastSeenID = previousID;
    page.rows = rows.size();
    page.events.reserve(rows.size());
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        // A row that can't be read is passed over for good: its id still counts as seen.
        if (const auto id = rowID(row))
            page.lastSeenID = std::max(page.lastSeenID, *id);
        auto event = ReviewEvent::fromJson(row);
        if (!event) {
            qCWarning(lcAlerts).noquote() << QStringLiteral("[Alerts] skipped an unreadable review event: %1").arg(event.error());
            continue;
        }
        page.events.append(std::move(event).value());
    }
    return page;
}
