#pragma once

#include "MarketState.h"
#include "ProductPlan.h"
#include "RecordColumns.h"
#include "StoredAuditValues.h"
#include "json/StoredList.h"

#include "analytics/AnalyticsCache.h"
#include "analytics/StoreChange.h"
#include "json/StoredJSON.h"
#include "listing/ListingFieldKey.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class ChangeRecord;
class LocaleRecord;
class ScreenshotRecord;
class SnapshotRecord;

// The stored columns in schema order (see RecordColumns.h), then the four member lists. The large
// values stand last, smallest first, so that a row's other columns and its small values are read
// without walking the overflow pages of its market, scan and analytics documents.
#define VELMO_PROJECT_COLUMNS(X) \
    X(value, QUuid, id, Id, uuid, "") \
    X(value, QString, name, Name, text, "") \
    X(value, QString, platform, Platform, text, "") \
    X(value, QString, version, Version, text, "") \
    X(value, QString, colorHex, ColorHex, text, "") \
    X(value, QString, primaryLocale, PrimaryLocale, text, "") \
    X(value, QString, source, Source, text, "") \
    X(value, bool, isFirstVersion, IsFirstVersion, boolean, "") \
    X(value, std::optional<QString>, primaryCategory, PrimaryCategory, optionalText, "") \
    X(value, std::optional<QString>, secondaryCategory, SecondaryCategory, optionalText, "") \
    X(value, QString, copyright, Copyright, text, "") \
    X(value, QStringList, facts, Facts, textList, "") \
    X(value, QDateTime, createdAt, CreatedAt, date, "") \
    X(value, std::optional<QString>, ascAppID, AscAppID, optionalText, "") \
    X(value, std::optional<QString>, bundleID, BundleID, optionalText, "") \
    X(value, std::optional<QString>, ascVersionID, AscVersionID, optionalText, "") \
    X(value, std::optional<QString>, ascVersionState, AscVersionState, optionalText, "") \
    X(value, bool, ascVersionEditable, AscVersionEditable, boolean, "0") \
    X(value, std::optional<QString>, plannedVersion, PlannedVersion, optionalText, "") \
    X(value, std::optional<QString>, ascAppInfoID, AscAppInfoID, optionalText, "") \
    X(value, std::optional<QString>, ascAppInfoState, AscAppInfoState, optionalText, "") \
    X(value, std::optional<QString>, reviewSubmissionState, ReviewSubmissionState, optionalText, "") \
    X(value, std::optional<QDateTime>, lastImportedAt, LastImportedAt, optionalDate, "") \
    X(value, std::optional<QString>, deviceList, DeviceList, optionalText, "") \
    X(value, std::optional<QString>, codePath, CodePath, optionalText, "") \
    X(value, std::optional<QString>, codeTarget, CodeTarget, optionalText, "") \
    X(value, bool, codeFactsForNobi, CodeFactsForNobi, boolean, "1") \
    X(value, std::optional<QString>, appStory, AppStory, optionalText, "") \
    X(value, std::optional<QDateTime>, privacyLabelConfirmedAt, PrivacyLabelConfirmedAt, optionalDate, "") \
    X(value, std::optional<QDateTime>, userMarkedSubmittedAt, UserMarkedSubmittedAt, optionalDate, "") \
    X(large, std::optional<QByteArray>, codeBookmark, CodeBookmark, optionalBytes, "") \
    X(large, std::optional<QByteArray>, storeIconData, StoreIconData, optionalBytes, "") \
    X(large, std::optional<QByteArray>, codeIconData, CodeIconData, optionalBytes, "") \
    X(large, std::optional<QByteArray>, submissionData, SubmissionData, optionalBytes, "") \
    X(large, std::optional<QByteArray>, stagedData, StagedData, optionalBytes, "") \
    X(large, std::optional<QByteArray>, skippedFindingsData, SkippedFindingsData, optionalBytes, "") \
    X(large, std::optional<QByteArray>, concessionsData, ConcessionsData, optionalBytes, "") \
    X(large, std::optional<QByteArray>, aiAuditData, AiAuditData, optionalBytes, "") \
    X(large, std::optional<QByteArray>, autopilotData, AutopilotData, optionalBytes, "") \
    X(large, std::optional<QByteArray>, commerceData, CommerceData, optionalBytes, "") \
    X(large, std::optional<QByteArray>, commercePlanData, CommercePlanData, optionalBytes, "") \
    X(large, std::optional<QByteArray>, productPagesData, ProductPagesData, optionalBytes, "") \
    X(large, std::optional<QByteArray>, codeScanData, CodeScanData, optionalBytes, "") \
    X(large, std::optional<QByteArray>, marketData, MarketData, optionalBytes, "") \
    X(large, std::optional<QByteArray>, analyticsData, AnalyticsData, optionalBytes, "") \
    X(list, QList<ScreenshotRecord *>, screenshots, Screenshots, toMany, "[]") \
    X(list, QList<LocaleRecord *>, locales, Locales, toMany, "[]") \
    X(list, QList<ChangeRecord *>, changes, Changes, toMany, "[]") \
    X(list, QList<SnapshotRecord *>, snapshots, Snapshots, toMany, "[]")

// The root of one project's stored data: the app's own facts, its App Store Connect link as last
// read, hand-set marks, the linked code folder, structured values kept as JSON bytes, and the
// four lists of the project's screenshots, locales, changes and snapshots. Deleting a project
// deletes the members of its lists.
//
// The lists load from the store on first use, in the order the members were inserted.
class ProjectRecord : public PersistentRecord
{
    Q_OBJECT
    VELMO_PROJECT_COLUMNS(VELMO_RECORD_PROPERTY)

public:
    // A new project with a fresh id, created now (or at the given time); not yet in any store.
    ProjectRecord(const QString &name, const QString &platform, const QString &version, const QString &colorHex,
                  const QString &primaryLocale, const QString &source, bool isFirstVersion, const QString &copyright,
                  const QStringList &facts, const QDateTime &now = QDateTime::currentDateTimeUtc(),
                  QObject *parent = nullptr);
    // Materialised from stored data by the context.
    explicit ProjectRecord(StoreKey);
    ~ProjectRecord() override;

    [[nodiscard]] RecordEntity entity() const override { return RecordEntity::project; }

    VELMO_PROJECT_COLUMNS(VELMO_RECORD_ACCESSORS)

    // --- relationships ---------------------------------------------------------------------
    [[nodiscard]] QList<ScreenshotRecord *> screenshots();
    [[nodiscard]] QList<LocaleRecord *> locales();
    [[nodiscard]] QList<ChangeRecord *> changes();
    [[nodiscard]] QList<SnapshotRecord *> snapshots();
    // Appending sets the member's project and, when this project is in a store, inserts the
    // member there too. A member of another project moves here.
    void appendScreenshot(ScreenshotRecord *screenshot);
    void appendLocale(LocaleRecord *locale);
    void appendChange(ChangeRecord *change);
    void appendSnapshot(SnapshotRecord *snapshot);

    // --- derived values --------------------------------------------------------------------
    // Whether the listing rules treat the version as a first one (no What's New required).
    [[nodiscard]] bool treatsAsFirstVersion() const;

    // --- values kept as JSON ----------------------------------------------------------------
    // Each read decodes the stored bytes anew and each write replaces them whole; the change
    // signal is the one of the Data property. Stored data that cannot be read gives the empty
    // value and stays untouched (reported once); list elements that cannot be read are left out
    // of the read and written back in place by the next write. A write whose value cannot be
    // encoded (a number that is not finite) leaves the stored bytes as they are, is reported once
    // and returns false; every other write returns true.

    // Ids of the findings the user skipped, duplicates kept; an empty list clears the data.
    [[nodiscard]] QStringList skippedFindings() const;
    bool setSkippedFindings(const QStringList &findingIDs);
    // The concessions in stored order; always written, "[]" when empty.
    [[nodiscard]] QList<StoredConcession> concessions() const;
    bool setConcessions(const QList<StoredConcession> &concessions);
    // The assistant's last full audit; none clears the data.
    [[nodiscard]] std::optional<StoredAIAudit> aiAudit() const;
    bool setAiAudit(const std::optional<StoredAIAudit> &audit);
    // The stored product plan, in the assistant's wire form; none when absent or unreadable (the
    // bytes then stay as they are). Writing none clears it.
    [[nodiscard]] std::optional<PlanResult> commercePlan() const;
    void setCommercePlan(const std::optional<PlanResult> &plan);
    // The market research state; the empty state (storefront "us") when there is none.
    [[nodiscard]] MarketState market() const;
    bool setMarket(const MarketState &market);
    // The cached analytics; the empty cache when there is none. The document is decoded once per
    // stored value (a year of days takes over 100 ms) and kept with the record.
    [[nodiscard]] AnalyticsCache analyticsCache() const;
    bool setAnalyticsCache(const AnalyticsCache &cache);
    // Sets up decoding the stored analytics on a pooled thread, so that a later read finds it done
    // (or waits for the rest of it), and starts it; `later` leaves the start to
    // startAnalyticsDecode(), or to the first read that needs the decode. Nothing when there are
    // none or they are decoded or under way already; `now` starts a decode set up for later.
    enum class DecodeStart { now, later };
    void decodeAnalyticsAhead(DecodeStart start = DecodeStart::now) const;
    // Starts the decode set up for later; nothing when none waits.
    void startAnalyticsDecode() const;
    // The cached analytics' first-time downloads over their newest `dayCount` days, as
    // `analyticsCache().downloadTotals(dayCount)`. While a decode is under way this waits only until
    // it has read the territories, not for the rest of the document.
    [[nodiscard]] AnalyticsCache::DownloadTotals analyticsDownloadTotals(qsizetype dayCount) const;

    // A stored JSON list read element by element (absent or non-array data reads as empty).
    template<typename T>
    [[nodiscard]] StoredList::Decoded<T> storedArray(const QString &property, const std::optional<QByteArray> &data,
                                                    const std::function<StoredJSON::Decoded<T>(const QJsonValue &)> &element) const
    {
        if (!data)
            return {};
        const std::optional<QJsonArray> array = StoredJSON::decodeArray(*data);
        if (!array) {
            reportUnreadable(property, *data, -1);
            return {};
        }
        StoredList::Decoded<T> decoded = StoredList::decode<T>(*array, element);
        if (!decoded.unread.isEmpty())
            reportUnreadable(property, *data, decoded.unread.size());
        return decoded;
    }

    // The listing changes that reached the store (from the "live" and "applied" snapshots), at
    // most one per UTC day, oldest first.
    [[nodiscard]] QList<StoreChange> storeChanges();

    // --- generation base of adapted locales -----------------------------------------------
    // The six fields an adapted locale is based on.
    [[nodiscard]] static const QList<ListingFieldKey> &generationBaseFields();
    // The primary locale's texts of the six fields (empty texts where missing).
    [[nodiscard]] QMap<QString, QString> primaryValues();
    // 16 hex digits over every text of the primary locale.
    [[nodiscard]] QString primaryValuesFingerprint();
    // Stamps a locale just generated from the primary texts with their fingerprint and copy.
    void recordGenerationBase(LocaleRecord *locale);
    // The drifted fields of an adapted locale; none when it drifted but the fields are unknown.
    [[nodiscard]] std::optional<QList<ListingFieldKey>> staleFields(LocaleRecord *locale);
    [[nodiscard]] std::optional<QStringList> staleFieldLabels(LocaleRecord *locale);

    // The persisted properties in schema order.
    [[nodiscard]] static QList<PropertyDescription> schemaDescription();

    // Every member held in memory, of all four lists.
    [[nodiscard]] QList<ProjectMember *> loadedMembers() const;

Q_SIGNALS:
    VELMO_PROJECT_COLUMNS(VELMO_RECORD_SIGNAL)

protected:
    void bindColumns(RowBinder &binder) const override;
    void adoptRow(const StoredRow &row) override;
    void adoptKeyColumns(const StoredRow &row) override;

private:
    friend class ProjectMember;

    template<typename Member>
    struct MemberList {
        QList<Member *> items;
        bool loaded = false;
    };

    // Calls `f` with the list of the member type.
    template<typename F>
    void withList(RecordEntity entity, F &&f);
    void appendMember(ProjectMember *member);
    // Logs stored data that cannot be read, once per property and content.
    void reportUnreadable(const QString &property, const QByteArray &data, qsizetype elements) const;
    // Stores encoded bytes through the property's setter; without bytes (the value could not be
    // encoded) keeps the stored ones, logs once per property and stored content, and returns false.
    bool writeEncoded(const QString &property, const std::optional<QByteArray> &encoded,
                      const std::optional<QByteArray> &stored,
                      void (ProjectRecord::*setter)(const std::optional<QByteArray> &));
    [[nodiscard]] LocaleRecord *primaryLocaleRecord();
    void removeMember(ProjectMember *member);
    void ensureLoaded(RecordEntity entity);
    void emitListChanged(RecordEntity entity);

    struct AnalyticsMemo;
    // The decoded analytics of the stored bytes it was made from, finished or under way.
    [[nodiscard]] std::optional<AnalyticsCache::Salvaged> salvagedAnalytics() const;

    mutable QSet<size_t> m_reportedUnreadable;
    mutable std::shared_ptr<AnalyticsMemo> m_analyticsMemo;
    MemberList<ScreenshotRecord> m_screenshots;
    MemberList<LocaleRecord> m_locales;
    MemberList<ChangeRecord> m_changes;
    MemberList<SnapshotRecord> m_snapshots;

    VELMO_PROJECT_COLUMNS(VELMO_RECORD_MEMBER)
};
