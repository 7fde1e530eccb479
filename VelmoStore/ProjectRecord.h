#pragma once

#include "MarketState.h"
#include "PersistentRecord.h"
#include "StoredAuditValues.h"
#include "StoredList.h"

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
#include <optional>

class ChangeRecord;
class LocaleRecord;
class ScreenshotRecord;
class SnapshotRecord;

// The root of one project's stored data: the app's own facts, its App Store Connect link as last
// read, hand-set marks, the linked code folder, structured values kept as JSON bytes, and the
// four lists of the project's screenshots, locales, changes and snapshots. Deleting a project
// deletes the members of its lists.
//
// The lists load from the store on first use, in the order the members were inserted.
class ProjectRecord : public PersistentRecord
{
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString platform READ platform WRITE setPlatform NOTIFY platformChanged)
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY versionChanged)
    Q_PROPERTY(QString colorHex READ colorHex WRITE setColorHex NOTIFY colorHexChanged)
    Q_PROPERTY(QString primaryLocale READ primaryLocale WRITE setPrimaryLocale NOTIFY primaryLocaleChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool isFirstVersion READ isFirstVersion WRITE setIsFirstVersion NOTIFY isFirstVersionChanged)
    Q_PROPERTY(std::optional<QString> primaryCategory READ primaryCategory WRITE setPrimaryCategory NOTIFY primaryCategoryChanged)
    Q_PROPERTY(std::optional<QString> secondaryCategory READ secondaryCategory WRITE setSecondaryCategory NOTIFY secondaryCategoryChanged)
    Q_PROPERTY(QString copyright READ copyright WRITE setCopyright NOTIFY copyrightChanged)
    Q_PROPERTY(QStringList facts READ facts WRITE setFacts NOTIFY factsChanged)
    Q_PROPERTY(QDateTime createdAt READ createdAt WRITE setCreatedAt NOTIFY createdAtChanged)
    Q_PROPERTY(std::optional<QString> ascAppID READ ascAppID WRITE setAscAppID NOTIFY ascAppIDChanged)
    Q_PROPERTY(std::optional<QString> bundleID READ bundleID WRITE setBundleID NOTIFY bundleIDChanged)
    Q_PROPERTY(std::optional<QString> ascVersionID READ ascVersionID WRITE setAscVersionID NOTIFY ascVersionIDChanged)
    Q_PROPERTY(std::optional<QString> ascVersionState READ ascVersionState WRITE setAscVersionState NOTIFY ascVersionStateChanged)
    Q_PROPERTY(bool ascVersionEditable READ ascVersionEditable WRITE setAscVersionEditable NOTIFY ascVersionEditableChanged)
    Q_PROPERTY(std::optional<QString> plannedVersion READ plannedVersion WRITE setPlannedVersion NOTIFY plannedVersionChanged)
    Q_PROPERTY(std::optional<QString> ascAppInfoID READ ascAppInfoID WRITE setAscAppInfoID NOTIFY ascAppInfoIDChanged)
    Q_PROPERTY(std::optional<QString> ascAppInfoState READ ascAppInfoState WRITE setAscAppInfoState NOTIFY ascAppInfoStateChanged)
    Q_PROPERTY(std::optional<QString> reviewSubmissionState READ reviewSubmissionState WRITE setReviewSubmissionState NOTIFY reviewSubmissionStateChanged)
    Q_PROPERTY(std::optional<QDateTime> lastImportedAt READ lastImportedAt WRITE setLastImportedAt NOTIFY lastImportedAtChanged)
    Q_PROPERTY(std::optional<QByteArray> commerceData READ commerceData WRITE setCommerceData NOTIFY commerceDataChanged)
    Q_PROPERTY(std::optional<QByteArray> submissionData READ submissionData WRITE setSubmissionData NOTIFY submissionDataChanged)
    Q_PROPERTY(std::optional<QByteArray> stagedData READ stagedData WRITE setStagedData NOTIFY stagedDataChanged)
    Q_PROPERTY(std::optional<QByteArray> aiAuditData READ aiAuditData WRITE setAiAuditData NOTIFY aiAuditDataChanged)
    Q_PROPERTY(std::optional<QByteArray> marketData READ marketData WRITE setMarketData NOTIFY marketDataChanged)
    Q_PROPERTY(std::optional<QByteArray> commercePlanData READ commercePlanData WRITE setCommercePlanData NOTIFY commercePlanDataChanged)
    Q_PROPERTY(std::optional<QByteArray> autopilotData READ autopilotData WRITE setAutopilotData NOTIFY autopilotDataChanged)
    Q_PROPERTY(std::optional<QByteArray> analyticsData READ analyticsData WRITE setAnalyticsData NOTIFY analyticsDataChanged)
    Q_PROPERTY(std::optional<QByteArray> productPagesData READ productPagesData WRITE setProductPagesData NOTIFY productPagesDataChanged)
    Q_PROPERTY(std::optional<QString> deviceList READ deviceList WRITE setDeviceList NOTIFY deviceListChanged)
    Q_PROPERTY(std::optional<QByteArray> storeIconData READ storeIconData WRITE setStoreIconData NOTIFY storeIconDataChanged)
    Q_PROPERTY(std::optional<QByteArray> codeBookmark READ codeBookmark WRITE setCodeBookmark NOTIFY codeBookmarkChanged)
    Q_PROPERTY(std::optional<QString> codePath READ codePath WRITE setCodePath NOTIFY codePathChanged)
    Q_PROPERTY(std::optional<QByteArray> codeScanData READ codeScanData WRITE setCodeScanData NOTIFY codeScanDataChanged)
    Q_PROPERTY(std::optional<QByteArray> codeIconData READ codeIconData WRITE setCodeIconData NOTIFY codeIconDataChanged)
    Q_PROPERTY(std::optional<QString> codeTarget READ codeTarget WRITE setCodeTarget NOTIFY codeTargetChanged)
    Q_PROPERTY(bool codeFactsForNobi READ codeFactsForNobi WRITE setCodeFactsForNobi NOTIFY codeFactsForNobiChanged)
    Q_PROPERTY(std::optional<QString> appStory READ appStory WRITE setAppStory NOTIFY appStoryChanged)
    Q_PROPERTY(std::optional<QDateTime> privacyLabelConfirmedAt READ privacyLabelConfirmedAt WRITE setPrivacyLabelConfirmedAt NOTIFY privacyLabelConfirmedAtChanged)
    Q_PROPERTY(std::optional<QDateTime> userMarkedSubmittedAt READ userMarkedSubmittedAt WRITE setUserMarkedSubmittedAt NOTIFY userMarkedSubmittedAtChanged)
    Q_PROPERTY(std::optional<QByteArray> concessionsData READ concessionsData WRITE setConcessionsData NOTIFY concessionsDataChanged)
    Q_PROPERTY(std::optional<QByteArray> skippedFindingsData READ skippedFindingsData WRITE setSkippedFindingsData NOTIFY skippedFindingsDataChanged)

public:
    // A new project with a fresh id, created now (or at the given time); not yet in any store.
    ProjectRecord(const QString &name, const QString &platform, const QString &version, const QString &colorHex,
                  const QString &primaryLocale, const QString &source, bool isFirstVersion, const QString &copyright,
                  const QStringList &facts, const QDateTime &now = QDateTime::currentDateTimeUtc(),
                  QObject *parent = nullptr);
    ~ProjectRecord() override;

    [[nodiscard]] RecordEntity entity() const override { return RecordEntity::project; }

    [[nodiscard]] QUuid id() const { return m_id; }
    void setId(const QUuid &value);
    [[nodiscard]] QString name() const { return m_name; }
    void setName(const QString &value);
    [[nodiscard]] QString platform() const { return m_platform; }
    void setPlatform(const QString &value);
    [[nodiscard]] QString version() const { return m_version; }
    void setVersion(const QString &value);
    [[nodiscard]] QString colorHex() const { return m_colorHex; }
    void setColorHex(const QString &value);
    [[nodiscard]] QString primaryLocale() const { return m_primaryLocale; }
    void setPrimaryLocale(const QString &value);
    [[nodiscard]] QString source() const { return m_source; }
    void setSource(const QString &value);
    [[nodiscard]] bool isFirstVersion() const { return m_isFirstVersion; }
    void setIsFirstVersion(bool value);
    [[nodiscard]] std::optional<QString> primaryCategory() const { return m_primaryCategory; }
    void setPrimaryCategory(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QString> secondaryCategory() const { return m_secondaryCategory; }
    void setSecondaryCategory(const std::optional<QString> &value);
    [[nodiscard]] QString copyright() const { return m_copyright; }
    void setCopyright(const QString &value);
    [[nodiscard]] QStringList facts() const { return m_facts; }
    void setFacts(const QStringList &value);
    [[nodiscard]] QDateTime createdAt() const { return m_createdAt; }
    void setCreatedAt(const QDateTime &value);
    [[nodiscard]] std::optional<QString> ascAppID() const { return m_ascAppID; }
    void setAscAppID(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QString> bundleID() const { return m_bundleID; }
    void setBundleID(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QString> ascVersionID() const { return m_ascVersionID; }
    void setAscVersionID(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QString> ascVersionState() const { return m_ascVersionState; }
    void setAscVersionState(const std::optional<QString> &value);
    [[nodiscard]] bool ascVersionEditable() const { return m_ascVersionEditable; }
    void setAscVersionEditable(bool value);
    [[nodiscard]] std::optional<QString> plannedVersion() const { return m_plannedVersion; }
    void setPlannedVersion(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QString> ascAppInfoID() const { return m_ascAppInfoID; }
    void setAscAppInfoID(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QString> ascAppInfoState() const { return m_ascAppInfoState; }
    void setAscAppInfoState(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QString> reviewSubmissionState() const { return m_reviewSubmissionState; }
    void setReviewSubmissionState(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QDateTime> lastImportedAt() const { return m_lastImportedAt; }
    void setLastImportedAt(const std::optional<QDateTime> &value);
    [[nodiscard]] std::optional<QByteArray> commerceData() const { return m_commerceData; }
    void setCommerceData(const std::optional<QByteArray> &value);
    [[nodiscard]] std::optional<QByteArray> submissionData() const { return m_submissionData; }
    void setSubmissionData(const std::optional<QByteArray> &value);
    [[nodiscard]] std::optional<QByteArray> stagedData() const { return m_stagedData; }
    void setStagedData(const std::optional<QByteArray> &value);
    [[nodiscard]] std::optional<QByteArray> aiAuditData() const { return m_aiAuditData; }
    void setAiAuditData(const std::optional<QByteArray> &value);
    [[nodiscard]] std::optional<QByteArray> marketData() const { return m_marketData; }
    void setMarketData(const std::optional<QByteArray> &value);
    [[nodiscard]] std::optional<QByteArray> commercePlanData() const { return m_commercePlanData; }
    void setCommercePlanData(const std::optional<QByteArray> &value);
    [[nodiscard]] std::optional<QByteArray> autopilotData() const { return m_autopilotData; }
    void setAutopilotData(const std::optional<QByteArray> &value);
    [[nodiscard]] std::optional<QByteArray> analyticsData() const { return m_analyticsData; }
    void setAnalyticsData(const std::optional<QByteArray> &value);
    [[nodiscard]] std::optional<QByteArray> productPagesData() const { return m_productPagesData; }
    void setProductPagesData(const std::optional<QByteArray> &value);
    [[nodiscard]] std::optional<QString> deviceList() const { return m_deviceList; }
    void setDeviceList(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QByteArray> storeIconData() const { return m_storeIconData; }
    void setStoreIconData(const std::optional<QByteArray> &value);
    [[nodiscard]] std::optional<QByteArray> codeBookmark() const { return m_codeBookmark; }
    void setCodeBookmark(const std::optional<QByteArray> &value);
    [[nodiscard]] std::optional<QString> codePath() const { return m_codePath; }
    void setCodePath(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QByteArray> codeScanData() const { return m_codeScanData; }
    void setCodeScanData(const std::optional<QByteArray> &value);
    [[nodiscard]] std::optional<QByteArray> codeIconData() const { return m_codeIconData; }
    void setCodeIconData(const std::optional<QByteArray> &value);
    [[nodiscard]] std::optional<QString> codeTarget() const { return m_codeTarget; }
    void setCodeTarget(const std::optional<QString> &value);
    [[nodiscard]] bool codeFactsForNobi() const { return m_codeFactsForNobi; }
    void setCodeFactsForNobi(bool value);
    [[nodiscard]] std::optional<QString> appStory() const { return m_appStory; }
    void setAppStory(const std::optional<QString> &value);
    [[nodiscard]] std::optional<QDateTime> privacyLabelConfirmedAt() const { return m_privacyLabelConfirmedAt; }
    void setPrivacyLabelConfirmedAt(const std::optional<QDateTime> &value);
    [[nodiscard]] std::optional<QDateTime> userMarkedSubmittedAt() const { return m_userMarkedSubmittedAt; }
    void setUserMarkedSubmittedAt(const std::optional<QDateTime> &value);
    [[nodiscard]] std::optional<QByteArray> concessionsData() const { return m_concessionsData; }
    void setConcessionsData(const std::optional<QByteArray> &value);
    [[nodiscard]] std::optional<QByteArray> skippedFindingsData() const { return m_skippedFindingsData; }
    void setSkippedFindingsData(const std::optional<QByteArray> &value);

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
    // The market research state; the empty state (storefront "us") when there is none.
    [[nodiscard]] MarketState market() const;
    bool setMarket(const MarketState &market);
    // The cached analytics; the empty cache when there is none.
    [[nodiscard]] AnalyticsCache analyticsCache() const;
    bool setAnalyticsCache(const AnalyticsCache &cache);

    // A stored JSON list read element by element (absent or non-array data reads as empty).
    template<typename T>
    [[nodiscard]] StoredList::Decoded<T> storedArray(const QString &property, const std::optional<QByteArray> &data,
                                                    const std::function<std::optional<T>(const QJsonValue &)> &element) const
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

Q_SIGNALS:
    void idChanged();
    void nameChanged();
    void platformChanged();
    void versionChanged();
    void colorHexChanged();
    void primaryLocaleChanged();
    void sourceChanged();
    void isFirstVersionChanged();
    void primaryCategoryChanged();
    void secondaryCategoryChanged();
    void copyrightChanged();
    void factsChanged();
    void createdAtChanged();
    void ascAppIDChanged();
    void bundleIDChanged();
    void ascVersionIDChanged();
    void ascVersionStateChanged();
    void ascVersionEditableChanged();
    void plannedVersionChanged();
    void ascAppInfoIDChanged();
    void ascAppInfoStateChanged();
    void reviewSubmissionStateChanged();
    void lastImportedAtChanged();
    void commerceDataChanged();
    void submissionDataChanged();
    void stagedDataChanged();
    void aiAuditDataChanged();
    void marketDataChanged();
    void commercePlanDataChanged();
    void autopilotDataChanged();
    void analyticsDataChanged();
    void productPagesDataChanged();
    void deviceListChanged();
    void storeIconDataChanged();
    void codeBookmarkChanged();
    void codePathChanged();
    void codeScanDataChanged();
    void codeIconDataChanged();
    void codeTargetChanged();
    void codeFactsForNobiChanged();
    void appStoryChanged();
    void privacyLabelConfirmedAtChanged();
    void userMarkedSubmittedAtChanged();
    void concessionsDataChanged();
    void skippedFindingsDataChanged();
    void screenshotsChanged();
    void localesChanged();
    void changesChanged();
    void snapshotsChanged();

protected:
    void bindColumns(QSqlQuery &query) const override;
    void adoptRow(const StoredRow &row) override;

private:
    friend class ModelContext;
    friend class ProjectMember;

    // Materialised from stored data by the context.
    ProjectRecord() = default;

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
    // Every member held in memory, of all four lists.
    [[nodiscard]] QList<ProjectMember *> loadedMembers() const;

    mutable QSet<size_t> m_reportedUnreadable;
    MemberList<ScreenshotRecord> m_screenshots;
    MemberList<LocaleRecord> m_locales;
    MemberList<ChangeRecord> m_changes;
    MemberList<SnapshotRecord> m_snapshots;

    QUuid m_id;
    QString m_name;
    QString m_platform;
    QString m_version;
    QString m_colorHex;
    QString m_primaryLocale;
    QString m_source;
    bool m_isFirstVersion = false;
    std::optional<QString> m_primaryCategory;
    std::optional<QString> m_secondaryCategory;
    QString m_copyright;
    QStringList m_facts;
    QDateTime m_createdAt;
    std::optional<QString> m_ascAppID;
    std::optional<QString> m_bundleID;
    std::optional<QString> m_ascVersionID;
    std::optional<QString> m_ascVersionState;
    bool m_ascVersionEditable = false;
    std::optional<QString> m_plannedVersion;
    std::optional<QString> m_ascAppInfoID;
    std::optional<QString> m_ascAppInfoState;
    std::optional<QString> m_reviewSubmissionState;
    std::optional<QDateTime> m_lastImportedAt;
    std::optional<QByteArray> m_commerceData;
    std::optional<QByteArray> m_submissionData;
    std::optional<QByteArray> m_stagedData;
    std::optional<QByteArray> m_aiAuditData;
    std::optional<QByteArray> m_marketData;
    std::optional<QByteArray> m_commercePlanData;
    std::optional<QByteArray> m_autopilotData;
    std::optional<QByteArray> m_analyticsData;
    std::optional<QByteArray> m_productPagesData;
    std::optional<QString> m_deviceList;
    std::optional<QByteArray> m_storeIconData;
    std::optional<QByteArray> m_codeBookmark;
    std::optional<QString> m_codePath;
    std::optional<QByteArray> m_codeScanData;
    std::optional<QByteArray> m_codeIconData;
    std::optional<QString> m_codeTarget;
    bool m_codeFactsForNobi = true;
    std::optional<QString> m_appStory;
    std::optional<QDateTime> m_privacyLabelConfirmedAt;
    std::optional<QDateTime> m_userMarkedSubmittedAt;
    std::optional<QByteArray> m_concessionsData;
    std::optional<QByteArray> m_skippedFindingsData;
};
