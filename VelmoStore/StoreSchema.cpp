#include "StoreSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace StoreSchema {

namespace {

Expected<void, StoreError> runSteps(QSqlDatabase &database, int from);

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
        // 2: the project table rebuilt with its large values last, smallest first: a row's other
        // columns are then read without walking the overflow pages of its large documents. The
        // rows keep their keys, so the members' references hold (see migrate()).
        {
            "CREATE TABLE \"ProjectRecord_rebuilt\" ("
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
            "\"deviceList\" TEXT, "
            "\"codePath\" TEXT, "
            "\"codeTarget\" TEXT, "
            "\"codeFactsForNobi\" INTEGER NOT NULL DEFAULT 1, "
            "\"appStory\" TEXT, "
            "\"privacyLabelConfirmedAt\" INTEGER, "
            "\"userMarkedSubmittedAt\" INTEGER, "
            "\"codeBookmark\" BLOB, "
            "\"storeIconData\" BLOB, "
            "\"codeIconData\" BLOB, "
            "\"submissionData\" BLOB, "
            "\"stagedData\" BLOB, "
            "\"skippedFindingsData\" BLOB, "
            "\"concessionsData\" BLOB, "
            "\"aiAuditData\" BLOB, "
            "\"autopilotData\" BLOB, "
            "\"commerceData\" BLOB, "
            "\"commercePlanData\" BLOB, "
            "\"productPagesData\" BLOB, "
            "\"codeScanData\" BLOB, "
            "\"marketData\" BLOB, "
            "\"analyticsData\" BLOB"
            ")",
            "INSERT INTO \"ProjectRecord_rebuilt\" ("
            "\"pk\",\"id\",\"name\",\"platform\",\"version\",\"colorHex\",\"primaryLocale\",\"source\","
            "\"isFirstVersion\",\"primaryCategory\",\"secondaryCategory\",\"copyright\",\"facts\","
            "\"createdAt\",\"ascAppID\",\"bundleID\",\"ascVersionID\",\"ascVersionState\","
            "\"ascVersionEditable\",\"plannedVersion\",\"ascAppInfoID\",\"ascAppInfoState\","
            "\"reviewSubmissionState\",\"lastImportedAt\",\"deviceList\",\"codePath\",\"codeTarget\","
            "\"codeFactsForNobi\",\"appStory\",\"privacyLabelConfirmedAt\",\"userMarkedSubmittedAt\","
            "\"codeBookmark\",\"storeIconData\",\"codeIconData\",\"submissionData\",\"stagedData\","
            "\"skippedFindingsData\",\"concessionsData\",\"aiAuditData\",\"autopilotData\","
            "\"commerceData\",\"commercePlanData\",\"productPagesData\",\"codeScanData\","
            "\"marketData\",\"analyticsData\""
            ") SELECT "
            "\"pk\",\"id\",\"name\",\"platform\",\"version\",\"colorHex\",\"primaryLocale\",\"source\","
            "\"isFirstVersion\",\"primaryCategory\",\"secondaryCategory\",\"copyright\",\"facts\","
            "\"createdAt\",\"ascAppID\",\"bundleID\",\"ascVersionID\",\"ascVersionState\","
            "\"ascVersionEditable\",\"plannedVersion\",\"ascAppInfoID\",\"ascAppInfoState\","
            "\"reviewSubmissionState\",\"lastImportedAt\",\"deviceList\",\"codePath\",\"codeTarget\","
            "\"codeFactsForNobi\",\"appStory\",\"privacyLabelConfirmedAt\",\"userMarkedSubmittedAt\","
            "\"codeBookmark\",\"storeIconData\",\"codeIconData\",\"submissionData\",\"stagedData\","
            "\"skippedFindingsData\",\"concessionsData\",\"aiAuditData\",\"autopilotData\","
            "\"commerceData\",\"commercePlanData\",\"productPagesData\",\"codeScanData\","
            "\"marketData\",\"analyticsData\""
            " FROM \"ProjectRecord\"",
            "DROP TABLE \"ProjectRecord\"",
            "ALTER TABLE \"ProjectRecord_rebuilt\" RENAME TO \"ProjectRecord\"",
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
    if (from == currentVersion())
        return {};
    // A step that rebuilds a table drops the old one, which with foreign keys on would delete every
    // member through the cascades; the keys are off for the steps (only outside a transaction
    // does the pragma take) and on again after them, whatever the outcome.
    QSqlQuery keys(database);
    if (!keys.exec(QStringLiteral("PRAGMA foreign_keys")) || !keys.next())
        return StoreError{StoreError::Code::migrationFailed, keys.lastError().text()};
    const bool keysWereOn = keys.value(0).toInt() == 1;
    keys.finish();
    if (keysWereOn && !keys.exec(QStringLiteral("PRAGMA foreign_keys = OFF")))
        return StoreError{StoreError::Code::migrationFailed, keys.lastError().text()};
    const Expected<void, StoreError> stepped = runSteps(database, from);
    if (keysWereOn && !keys.exec(QStringLiteral("PRAGMA foreign_keys = ON")) && stepped)
        return StoreError{StoreError::Code::migrationFailed, keys.lastError().text()};
    return stepped;
}

Expected<void, StoreError> ensureIndexes(QSqlDatabase &database)
{
    // A field's history in one locale (or in none), newest first: counted through the index alone
    // and read in its order, each row's table entry visited only for the rows returned.
    static const QStringList indexes{
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"ChangeRecord_field\" ON \"ChangeRecord\""
                       "(\"project\", \"field\", \"localeCode\", \"date\", \"pk\")"),
    };
    QSqlQuery query(database);
    for (const QString &statement : indexes) {
        if (!query.exec(statement))
            return StoreError{StoreError::Code::migrationFailed, query.lastError().text()};
    }
    return {};
}

namespace {

Expected<void, StoreError> runSteps(QSqlDatabase &database, int from)
{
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

} // namespace

} // namespace StoreSchema
