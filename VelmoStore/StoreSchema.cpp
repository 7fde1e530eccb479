#include "StoreSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace StoreSchema {

namespace {

// Migration N brings a file from version N-1 to N. Never edit a released step; add a new one.
const QList<QStringList> &migrations()
{
    static const QList<QStringList> steps{
        // 1: the five record tables; members cascade with their project.
        {
            "CREATE TABLE \"ProjectRecord\" ("
            "\"pk\" INTEGER PRIMARY KEY, "
            "\"id\" TEXT NOT NULL UNIQUE, "
            "\"name\" TEXT NOT NULL, "
            "\"platform\" TEXT NOT NULL, "
            "\"version\" TEXT NOT NULL, "
            "\"colorHex\" TEXT NOT NULL, "
            "\"primaryLocale\" TEXT NOT NULL, "
            "\"source\" TEXT NOT NULL, "
            "\"isFirstVersion\" INTEGER NOT NULL, "
            "\"primaryCategory\" TEXT, "
            "\"secondaryCategory\" TEXT, "
            "\"copyright\" TEXT NOT NULL, "
            "\"facts\" TEXT NOT NULL, "
            "\"createdAt\" INTEGER NOT NULL, "
            "\"ascAppID\" TEXT, "
            "\"bundleID\" TEXT, "
            "\"ascVersionID\" TEXT, "
            "\"ascVersionState\" TEXT, "
            "\"ascVersionEditable\" INTEGER NOT NULL DEFAULT 0, "
            "\"plannedVersion\" TEXT, "
            "\"ascAppInfoID\" TEXT, "
            "\"ascAppInfoState\" TEXT, "
            "\"reviewSubmissionState\" TEXT, "
            "\"lastImportedAt\" INTEGER, "
            "\"commerceData\" BLOB, "
            "\"submissionData\" BLOB, "
            "\"stagedData\" BLOB, "
            "\"aiAuditData\" BLOB, "
            "\"marketData\" BLOB, "
            "\"commercePlanData\" BLOB, "
            "\"autopilotData\" BLOB, "
            "\"analyticsData\" BLOB, "
            "\"productPagesData\" BLOB, "
            "\"deviceList\" TEXT, "
            "\"storeIconData\" BLOB, "
            "\"codeBookmark\" BLOB, "
            "\"codePath\" TEXT, "
            "\"codeScanData\" BLOB, "
            "\"codeIconData\" BLOB, "
            "\"codeTarget\" TEXT, "
            "\"codeFactsForNobi\" INTEGER NOT NULL DEFAULT 1, "
            "\"appStory\" TEXT, "
            "\"privacyLabelConfirmedAt\" INTEGER, "
            "\"userMarkedSubmittedAt\" INTEGER, "
            "\"concessionsData\" BLOB, "
            "\"skippedFindingsData\" BLOB"
            ")",
            "CREATE TABLE \"LocaleRecord\" ("
            "\"pk\" INTEGER PRIMARY KEY, "
            "\"code\" TEXT NOT NULL, "
            "\"isPrimary\" INTEGER NOT NULL, "
            "\"values\" TEXT NOT NULL, "
            "\"project\" INTEGER REFERENCES \"ProjectRecord\"(\"pk\") ON DELETE CASCADE, "
            "\"versionLocalizationID\" TEXT, "
            "\"infoLocalizationID\" TEXT, "
            "\"generationMode\" TEXT, "
            "\"generatedFromBase\" TEXT, "
            "\"generatedBaseData\" BLOB, "
            "\"needsReview\" INTEGER NOT NULL DEFAULT 0"
            ")",
            "CREATE INDEX \"LocaleRecord_project\" ON \"LocaleRecord\"(\"project\")",
            "CREATE TABLE \"ChangeRecord\" ("
            "\"pk\" INTEGER PRIMARY KEY, "
            "\"id\" TEXT NOT NULL, "
            "\"date\" INTEGER NOT NULL, "
            "\"localeCode\" TEXT, "
            "\"field\" TEXT NOT NULL, "
            "\"before\" TEXT NOT NULL, "
            "\"after\" TEXT NOT NULL, "
            "\"actor\" TEXT NOT NULL, "
            "\"note\" TEXT, "
            "\"project\" INTEGER REFERENCES \"ProjectRecord\"(\"pk\") ON DELETE CASCADE"
            ")",
            "CREATE INDEX \"ChangeRecord_project\" ON \"ChangeRecord\"(\"project\")",
            "CREATE TABLE \"SnapshotRecord\" ("
            "\"pk\" INTEGER PRIMARY KEY, "
            "\"id\" TEXT NOT NULL, "
            "\"date\" INTEGER NOT NULL, "
            "\"label\" TEXT NOT NULL, "
            "\"kind\" TEXT NOT NULL, "
            "\"payload\" BLOB NOT NULL, "
            "\"score\" INTEGER, "
            "\"project\" INTEGER REFERENCES \"ProjectRecord\"(\"pk\") ON DELETE CASCADE"
            ")",
            "CREATE INDEX \"SnapshotRecord_project\" ON \"SnapshotRecord\"(\"project\")",
            "CREATE TABLE \"ScreenshotRecord\" ("
            "\"pk\" INTEGER PRIMARY KEY, "
            "\"id\" TEXT NOT NULL, "
            "\"ascID\" TEXT, "
            "\"localeCode\" TEXT NOT NULL, "
            "\"displayType\" TEXT NOT NULL, "
            "\"order\" INTEGER NOT NULL, "
            "\"width\" INTEGER NOT NULL, "
            "\"height\" INTEGER NOT NULL, "
            "\"fileName\" TEXT, "
            "\"remoteURL\" TEXT, "
            "\"thumbnailPath\" TEXT, "
            "\"originalPath\" TEXT, "
            "\"sha256\" TEXT, "
            "\"hasAlpha\" INTEGER NOT NULL DEFAULT 0, "
            "\"setID\" TEXT, "
            "\"appleOrder\" INTEGER, "
            "\"removeOnApply\" INTEGER NOT NULL DEFAULT 0, "
            "\"project\" INTEGER REFERENCES \"ProjectRecord\"(\"pk\") ON DELETE CASCADE"
            ")",
            "CREATE INDEX \"ScreenshotRecord_project\" ON \"ScreenshotRecord\"(\"project\")",
        },
    };
    return steps;
}

} // namespace

int currentVersion()
{
    return int(migrations().size());
}

int version(const QSqlDatabase &database)
{
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return 0;
    return query.value(0).toInt();
}

Expected<void, StoreError> checkVersion(const QSqlDatabase &database)
{
    const int found = version(database);
    if (found > currentVersion())
        return StoreError{StoreError::Code::newerSchema, QStringLiteral("file version %1").arg(found)};
    // No build writes a negative version: the header is damaged.
    if (found < 0)
        return StoreError{StoreError::Code::damaged, QStringLiteral("file version %1").arg(found)};
    return {};
}

Expected<void, StoreError> migrate(QSqlDatabase &database)
{
    if (Expected<void, StoreError> readable = checkVersion(database); !readable)
        return readable;
    const int from = version(database);
    for (int step = from + 1; step <= currentVersion(); ++step) {
        if (!database.transaction())
            return StoreError{StoreError::Code::migrationFailed, database.lastError().text()};
        QSqlQuery query(database);
        QStringList statements = migrations().at(step - 1);
        statements.append(QStringLiteral("PRAGMA user_version = %1").arg(step));
        for (const QString &statement : std::as_const(statements)) {
            if (!query.exec(statement)) {
                const QString detail = query.lastError().text();
                database.rollback();
                return StoreError{StoreError::Code::migrationFailed, QStringLiteral("step %1: %2").arg(step).arg(detail)};
            }
        }
        if (!database.commit()) {
            const QString detail = database.lastError().text();
            database.rollback();
            return StoreError{StoreError::Code::migrationFailed, detail};
        }
    }
    return {};
}

} // namespace StoreSchema
