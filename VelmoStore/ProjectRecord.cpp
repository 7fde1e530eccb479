#include "ProjectRecord.h"

#include "ChangeRecord.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"
#include "SqlValue.h"

#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcRecords, "velmo.store.records")

ProjectRecord::ProjectRecord(const QString &name, const QString &platform, const QString &version,
                             const QString &colorHex, const QString &primaryLocale, const QString &source,
                             bool isFirstVersion, const QString &copyright, const QStringList &facts,
                             const QDateTime &now, QObject *parent)
    : PersistentRecord(parent)
    , m_id(QUuid::createUuid())
    , m_name(name)
    , m_platform(platform)
    , m_version(version)
    , m_colorHex(colorHex)
    , m_primaryLocale(primaryLocale)
    , m_source(source)
    , m_isFirstVersion(isFirstVersion)
    , m_copyright(copyright)
    , m_facts(facts)
    , m_createdAt(now.toUTC())
{
    // A new project has nothing stored to load.
    m_screenshots.loaded = m_locales.loaded = m_changes.loaded = m_snapshots.loaded = true;
}

ProjectRecord::~ProjectRecord() = default;

QList<ScreenshotRecord *> ProjectRecord::screenshots()
{
    ensureLoaded(RecordEntity::screenshot);
    return m_screenshots.items;
}

QList<LocaleRecord *> ProjectRecord::locales()
{
    ensureLoaded(RecordEntity::locale);
    return m_locales.items;
}

QList<ChangeRecord *> ProjectRecord::changes()
{
    ensureLoaded(RecordEntity::change);
    return m_changes.items;
}

QList<SnapshotRecord *> ProjectRecord::snapshots()
{
    ensureLoaded(RecordEntity::snapshot);
    return m_snapshots.items;
}

void ProjectRecord::appendScreenshot(ScreenshotRecord *screenshot)
{
    appendMember(screenshot);
}

void ProjectRecord::appendLocale(LocaleRecord *locale)
{
    appendMember(locale);
}

void ProjectRecord::appendChange(ChangeRecord *change)
{
    appendMember(change);
}

void ProjectRecord::appendSnapshot(SnapshotRecord *snapshot)
{
    appendMember(snapshot);
}

template<typename F>
void ProjectRecord::withList(RecordEntity entity, F &&f)
{
    switch (entity) {
    case RecordEntity::screenshot:
        f(m_screenshots);
        return;
    case RecordEntity::locale:
        f(m_locales);
        return;
    case RecordEntity::change:
        f(m_changes);
        return;
    case RecordEntity::snapshot:
        f(m_snapshots);
        return;
    case RecordEntity::project:
        return;
    }
}

void ProjectRecord::appendMember(ProjectMember *member)
{
    if (!member || member->m_project == this || member->isDeleted())
        return;
    // Its row is gone (or going) from the file; a member stored under it would fail every save.
    if (isDeleted()) {
        qCWarning(lcRecords) << "[Store] A record cannot be added to a deleted project";
        return;
    }
    if (ProjectRecord *previous = member->m_project)
        previous->removeMember(member);
    const RecordEntity entity = member->entity();
    // A member new to every store has no row the list could load, so an unloaded list stays
    // unloaded; the first load keeps this object (the context knows it by its row).
    const bool brandNew = !member->m_context && member->m_state == State::unstored;
    if (!brandNew)
        ensureLoaded(entity);
    withList(entity, [member](auto &list) {
        using Member = std::remove_pointer_t<typename std::remove_reference_t<decltype(list.items)>::value_type>;
        list.items.append(static_cast<Member *>(member));
    });
    member->m_project = this;
    if (m_context) {
        if (member->m_context)
            member->markChanged();
        else
            m_context->insertMember(member);
    } else if (!member->parent()) {
        member->setParent(this);
    }
    Q_EMIT member->projectChanged();
    emitListChanged(entity);
}

void ProjectRecord::removeMember(ProjectMember *member)
{
    if (!member || member->m_project != this)
        return;
    const RecordEntity entity = member->entity();
    withList(entity, [member](auto &list) {
        using Member = std::remove_pointer_t<typename std::remove_reference_t<decltype(list.items)>::value_type>;
        list.items.removeAll(static_cast<Member *>(member));
    });
    member->m_project = nullptr;
    member->markChanged();
    Q_EMIT member->projectChanged();
    emitListChanged(entity);
}

void ProjectRecord::ensureLoaded(RecordEntity entity)
{
    withList(entity, [this, entity](auto &list) {
        if (list.loaded)
            return;
        list.loaded = true;
        if (!m_context || m_state != State::stored)
            return;
        using Member = std::remove_pointer_t<typename std::remove_reference_t<decltype(list.items)>::value_type>;
        // Members appended before the first load were inserted later, so they follow the stored
        // ones; those saved since are among the stored rows already.
        QList<Member *> loaded;
        const QList<ProjectMember *> stored = m_context->loadMembers(this, entity);
        loaded.reserve(stored.size() + list.items.size());
        for (ProjectMember *member : stored)
            loaded.append(static_cast<Member *>(member));
        if (!list.items.isEmpty()) {
            const QSet<ProjectMember *> seen(stored.cbegin(), stored.cend());
            for (Member *member : std::as_const(list.items)) {
                if (!seen.contains(member))
                    loaded.append(member);
            }
        }
        list.items = std::move(loaded);
    });
}

void ProjectRecord::emitListChanged(RecordEntity entity)
{
    switch (entity) {
    case RecordEntity::screenshot:
        Q_EMIT screenshotsChanged();
        return;
    case RecordEntity::locale:
        Q_EMIT localesChanged();
        return;
    case RecordEntity::change:
        Q_EMIT changesChanged();
        return;
    case RecordEntity::snapshot:
        Q_EMIT snapshotsChanged();
        return;
    case RecordEntity::project:
        return;
    }
}

QList<ProjectMember *> ProjectRecord::loadedMembers() const
{
    QList<ProjectMember *> out;
    for (auto *m : m_screenshots.items)
        out.append(m);
    for (auto *m : m_locales.items)
        out.append(m);
    for (auto *m : m_changes.items)
        out.append(m);
    for (auto *m : m_snapshots.items)
        out.append(m);
    return out;
}

bool ProjectRecord::treatsAsFirstVersion() const
{
    if (m_isFirstVersion)
        return true;
    if (!m_ascAppID)
        return false;
    if (m_ascVersionEditable)
        return false;
    return !m_plannedVersion.has_value();
}

void ProjectRecord::setId(const QUuid &value)
{
    if (m_id == value)
        return;
    m_id = value;
    markChanged();
    Q_EMIT idChanged();
}

void ProjectRecord::setName(const QString &value)
{
    if (m_name == value)
        return;
    m_name = value;
    markChanged();
    Q_EMIT nameChanged();
}

void ProjectRecord::setPlatform(const QString &value)
{
    if (m_platform == value)
        return;
    m_platform = value;
    markChanged();
    Q_EMIT platformChanged();
}

void ProjectRecord::setVersion(const QString &value)
{
    if (m_version == value)
        return;
    m_version = value;
    markChanged();
    Q_EMIT versionChanged();
}

void ProjectRecord::setColorHex(const QString &value)
{
    if (m_colorHex == value)
        return;
    m_colorHex = value;
    markChanged();
    Q_EMIT colorHexChanged();
}

void ProjectRecord::setPrimaryLocale(const QString &value)
{
    if (m_primaryLocale == value)
        return;
    m_primaryLocale = value;
    markChanged();
    Q_EMIT primaryLocaleChanged();
}

void ProjectRecord::setSource(const QString &value)
{
    if (m_source == value)
        return;
    m_source = value;
    markChanged();
    Q_EMIT sourceChanged();
}

void ProjectRecord::setIsFirstVersion(bool value)
{
    if (m_isFirstVersion == value)
        return;
    m_isFirstVersion = value;
    markChanged();
    Q_EMIT isFirstVersionChanged();
}

void ProjectRecord::setPrimaryCategory(const std::optional<QString> &value)
{
    if (m_primaryCategory == value)
        return;
    m_primaryCategory = value;
    markChanged();
    Q_EMIT primaryCategoryChanged();
}

void ProjectRecord::setSecondaryCategory(const std::optional<QString> &value)
{
    if (m_secondaryCategory == value)
        return;
    m_secondaryCategory = value;
    markChanged();
    Q_EMIT secondaryCategoryChanged();
}

void ProjectRecord::setCopyright(const QString &value)
{
    if (m_copyright == value)
        return;
    m_copyright = value;
    markChanged();
    Q_EMIT copyrightChanged();
}

void ProjectRecord::setFacts(const QStringList &value)
{
    if (m_facts == value)
        return;
    m_facts = value;
    markChanged();
    Q_EMIT factsChanged();
}

void ProjectRecord::setCreatedAt(const QDateTime &value)
{
    if (m_createdAt == value)
        return;
    m_createdAt = value;
    markChanged();
    Q_EMIT createdAtChanged();
}

void ProjectRecord::setAscAppID(const std::optional<QString> &value)
{
    if (m_ascAppID == value)
        return;
    m_ascAppID = value;
    markChanged();
    Q_EMIT ascAppIDChanged();
}

void ProjectRecord::setBundleID(const std::optional<QString> &value)
{
    if (m_bundleID == value)
        return;
    m_bundleID = value;
    markChanged();
    Q_EMIT bundleIDChanged();
}

void ProjectRecord::setAscVersionID(const std::optional<QString> &value)
{
    if (m_ascVersionID == value)
        return;
    m_ascVersionID = value;
    markChanged();
    Q_EMIT ascVersionIDChanged();
}

void ProjectRecord::setAscVersionState(const std::optional<QString> &value)
{
    if (m_ascVersionState == value)
        return;
    m_ascVersionState = value;
    markChanged();
    Q_EMIT ascVersionStateChanged();
}

void ProjectRecord::setAscVersionEditable(bool value)
{
    if (m_ascVersionEditable == value)
        return;
    m_ascVersionEditable = value;
    markChanged();
    Q_EMIT ascVersionEditableChanged();
}

void ProjectRecord::setPlannedVersion(const std::optional<QString> &value)
{
    if (m_plannedVersion == value)
        return;
    m_plannedVersion = value;
    markChanged();
    Q_EMIT plannedVersionChanged();
}

void ProjectRecord::setAscAppInfoID(const std::optional<QString> &value)
{
    if (m_ascAppInfoID == value)
        return;
    m_ascAppInfoID = value;
    markChanged();
    Q_EMIT ascAppInfoIDChanged();
}

void ProjectRecord::setAscAppInfoState(const std::optional<QString> &value)
{
    if (m_ascAppInfoState == value)
        return;
    m_ascAppInfoState = value;
    markChanged();
    Q_EMIT ascAppInfoStateChanged();
}

void ProjectRecord::setReviewSubmissionState(const std::optional<QString> &value)
{
    if (m_reviewSubmissionState == value)
        return;
    m_reviewSubmissionState = value;
    markChanged();
    Q_EMIT reviewSubmissionStateChanged();
}

void ProjectRecord::setLastImportedAt(const std::optional<QDateTime> &value)
{
    if (m_lastImportedAt == value)
        return;
    m_lastImportedAt = value;
    markChanged();
    Q_EMIT lastImportedAtChanged();
}

void ProjectRecord::setCommerceData(const std::optional<QByteArray> &value)
{
    if (m_commerceData == value)
        return;
    m_commerceData = value;
    markChanged();
    Q_EMIT commerceDataChanged();
}

void ProjectRecord::setSubmissionData(const std::optional<QByteArray> &value)
{
    if (m_submissionData == value)
        return;
    m_submissionData = value;
    markChanged();
    Q_EMIT submissionDataChanged();
}

void ProjectRecord::setStagedData(const std::optional<QByteArray> &value)
{
    if (m_stagedData == value)
        return;
    m_stagedData = value;
    markChanged();
    Q_EMIT stagedDataChanged();
}

void ProjectRecord::setAiAuditData(const std::optional<QByteArray> &value)
{
    if (m_aiAuditData == value)
        return;
    m_aiAuditData = value;
    markChanged();
    Q_EMIT aiAuditDataChanged();
}

void ProjectRecord::setMarketData(const std::optional<QByteArray> &value)
{
    if (m_marketData == value)
        return;
    m_marketData = value;
    markChanged();
    Q_EMIT marketDataChanged();
}

void ProjectRecord::setCommercePlanData(const std::optional<QByteArray> &value)
{
    if (m_commercePlanData == value)
        return;
    m_commercePlanData = value;
    markChanged();
    Q_EMIT commercePlanDataChanged();
}

void ProjectRecord::setAutopilotData(const std::optional<QByteArray> &value)
{
    if (m_autopilotData == value)
        return;
    m_autopilotData = value;
    markChanged();
    Q_EMIT autopilotDataChanged();
}

void ProjectRecord::setAnalyticsData(const std::optional<QByteArray> &value)
{
    if (m_analyticsData == value)
        return;
    m_analyticsData = value;
    markChanged();
    Q_EMIT analyticsDataChanged();
}

void ProjectRecord::setProductPagesData(const std::optional<QByteArray> &value)
{
    if (m_productPagesData == value)
        return;
    m_productPagesData = value;
    markChanged();
    Q_EMIT productPagesDataChanged();
}

void ProjectRecord::setDeviceList(const std::optional<QString> &value)
{
    if (m_deviceList == value)
        return;
    m_deviceList = value;
    markChanged();
    Q_EMIT deviceListChanged();
}

void ProjectRecord::setStoreIconData(const std::optional<QByteArray> &value)
{
    if (m_storeIconData == value)
        return;
    m_storeIconData = value;
    markChanged();
    Q_EMIT storeIconDataChanged();
}

void ProjectRecord::setCodeBookmark(const std::optional<QByteArray> &value)
{
    if (m_codeBookmark == value)
        return;
    m_codeBookmark = value;
    markChanged();
    Q_EMIT codeBookmarkChanged();
}

void ProjectRecord::setCodePath(const std::optional<QString> &value)
{
    if (m_codePath == value)
        return;
    m_codePath = value;
    markChanged();
    Q_EMIT codePathChanged();
}

void ProjectRecord::setCodeScanData(const std::optional<QByteArray> &value)
{
    if (m_codeScanData == value)
        return;
    m_codeScanData = value;
    markChanged();
    Q_EMIT codeScanDataChanged();
}

void ProjectRecord::setCodeIconData(const std::optional<QByteArray> &value)
{
    if (m_codeIconData == value)
        return;
    m_codeIconData = value;
    markChanged();
    Q_EMIT codeIconDataChanged();
}

void ProjectRecord::setCodeTarget(const std::optional<QString> &value)
{
    if (m_codeTarget == value)
        return;
    m_codeTarget = value;
    markChanged();
    Q_EMIT codeTargetChanged();
}

void ProjectRecord::setCodeFactsForNobi(bool value)
{
    if (m_codeFactsForNobi == value)
        return;
    m_codeFactsForNobi = value;
    markChanged();
    Q_EMIT codeFactsForNobiChanged();
}

void ProjectRecord::setAppStory(const std::optional<QString> &value)
{
    if (m_appStory == value)
        return;
    m_appStory = value;
    markChanged();
    Q_EMIT appStoryChanged();
}

void ProjectRecord::setPrivacyLabelConfirmedAt(const std::optional<QDateTime> &value)
{
    if (m_privacyLabelConfirmedAt == value)
        return;
    m_privacyLabelConfirmedAt = value;
    markChanged();
    Q_EMIT privacyLabelConfirmedAtChanged();
}

void ProjectRecord::setUserMarkedSubmittedAt(const std::optional<QDateTime> &value)
{
    if (m_userMarkedSubmittedAt == value)
        return;
    m_userMarkedSubmittedAt = value;
    markChanged();
    Q_EMIT userMarkedSubmittedAtChanged();
}

void ProjectRecord::setConcessionsData(const std::optional<QByteArray> &value)
{
    if (m_concessionsData == value)
        return;
    m_concessionsData = value;
    markChanged();
    Q_EMIT concessionsDataChanged();
}

void ProjectRecord::setSkippedFindingsData(const std::optional<QByteArray> &value)
{
    if (m_skippedFindingsData == value)
        return;
    m_skippedFindingsData = value;
    markChanged();
    Q_EMIT skippedFindingsDataChanged();
}

QList<PropertyDescription> ProjectRecord::schemaDescription()
{
    return {
        {QStringLiteral("id"), PropertyKind::uuid, {}},
        {QStringLiteral("name"), PropertyKind::text, {}},
        {QStringLiteral("platform"), PropertyKind::text, {}},
        {QStringLiteral("version"), PropertyKind::text, {}},
        {QStringLiteral("colorHex"), PropertyKind::text, {}},
        {QStringLiteral("primaryLocale"), PropertyKind::text, {}},
        {QStringLiteral("source"), PropertyKind::text, {}},
        {QStringLiteral("isFirstVersion"), PropertyKind::boolean, {}},
        {QStringLiteral("primaryCategory"), PropertyKind::optionalText, {}},
        {QStringLiteral("secondaryCategory"), PropertyKind::optionalText, {}},
        {QStringLiteral("copyright"), PropertyKind::text, {}},
        {QStringLiteral("facts"), PropertyKind::textList, {}},
        {QStringLiteral("createdAt"), PropertyKind::date, {}},
        {QStringLiteral("ascAppID"), PropertyKind::optionalText, {}},
        {QStringLiteral("bundleID"), PropertyKind::optionalText, {}},
        {QStringLiteral("ascVersionID"), PropertyKind::optionalText, {}},
        {QStringLiteral("ascVersionState"), PropertyKind::optionalText, {}},
        {QStringLiteral("ascVersionEditable"), PropertyKind::boolean, QStringLiteral("0")},
        {QStringLiteral("plannedVersion"), PropertyKind::optionalText, {}},
        {QStringLiteral("ascAppInfoID"), PropertyKind::optionalText, {}},
        {QStringLiteral("ascAppInfoState"), PropertyKind::optionalText, {}},
        {QStringLiteral("reviewSubmissionState"), PropertyKind::optionalText, {}},
        {QStringLiteral("lastImportedAt"), PropertyKind::optionalDate, {}},
        {QStringLiteral("commerceData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("submissionData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("stagedData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("aiAuditData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("marketData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("commercePlanData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("autopilotData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("analyticsData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("productPagesData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("deviceList"), PropertyKind::optionalText, {}},
        {QStringLiteral("storeIconData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("codeBookmark"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("codePath"), PropertyKind::optionalText, {}},
        {QStringLiteral("codeScanData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("codeIconData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("codeTarget"), PropertyKind::optionalText, {}},
        {QStringLiteral("codeFactsForNobi"), PropertyKind::boolean, QStringLiteral("1")},
        {QStringLiteral("appStory"), PropertyKind::optionalText, {}},
        {QStringLiteral("privacyLabelConfirmedAt"), PropertyKind::optionalDate, {}},
        {QStringLiteral("userMarkedSubmittedAt"), PropertyKind::optionalDate, {}},
        {QStringLiteral("concessionsData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("skippedFindingsData"), PropertyKind::optionalBytes, {}},
        {QStringLiteral("screenshots"), PropertyKind::toMany, QStringLiteral("[]")},
        {QStringLiteral("locales"), PropertyKind::toMany, QStringLiteral("[]")},
        {QStringLiteral("changes"), PropertyKind::toMany, QStringLiteral("[]")},
        {QStringLiteral("snapshots"), PropertyKind::toMany, QStringLiteral("[]")},
    };
}

void ProjectRecord::bindColumns(QSqlQuery &query) const
{
    query.addBindValue(SqlValue::to(m_id));
    query.addBindValue(SqlValue::to(m_name));
    query.addBindValue(SqlValue::to(m_platform));
    query.addBindValue(SqlValue::to(m_version));
    query.addBindValue(SqlValue::to(m_colorHex));
    query.addBindValue(SqlValue::to(m_primaryLocale));
    query.addBindValue(SqlValue::to(m_source));
    query.addBindValue(SqlValue::to(m_isFirstVersion));
    query.addBindValue(SqlValue::to(m_primaryCategory));
    query.addBindValue(SqlValue::to(m_secondaryCategory));
    query.addBindValue(SqlValue::to(m_copyright));
    query.addBindValue(SqlValue::to(m_facts));
    query.addBindValue(SqlValue::to(m_createdAt));
    query.addBindValue(SqlValue::to(m_ascAppID));
    query.addBindValue(SqlValue::to(m_bundleID));
    query.addBindValue(SqlValue::to(m_ascVersionID));
    query.addBindValue(SqlValue::to(m_ascVersionState));
    query.addBindValue(SqlValue::to(m_ascVersionEditable));
    query.addBindValue(SqlValue::to(m_plannedVersion));
    query.addBindValue(SqlValue::to(m_ascAppInfoID));
    query.addBindValue(SqlValue::to(m_ascAppInfoState));
    query.addBindValue(SqlValue::to(m_reviewSubmissionState));
    query.addBindValue(SqlValue::to(m_lastImportedAt));
    query.addBindValue(SqlValue::to(m_commerceData));
    query.addBindValue(SqlValue::to(m_submissionData));
    query.addBindValue(SqlValue::to(m_stagedData));
    query.addBindValue(SqlValue::to(m_aiAuditData));
    query.addBindValue(SqlValue::to(m_marketData));
    query.addBindValue(SqlValue::to(m_commercePlanData));
    query.addBindValue(SqlValue::to(m_autopilotData));
    query.addBindValue(SqlValue::to(m_analyticsData));
    query.addBindValue(SqlValue::to(m_productPagesData));
    query.addBindValue(SqlValue::to(m_deviceList));
    query.addBindValue(SqlValue::to(m_storeIconData));
    query.addBindValue(SqlValue::to(m_codeBookmark));
    query.addBindValue(SqlValue::to(m_codePath));
    query.addBindValue(SqlValue::to(m_codeScanData));
    query.addBindValue(SqlValue::to(m_codeIconData));
    query.addBindValue(SqlValue::to(m_codeTarget));
    query.addBindValue(SqlValue::to(m_codeFactsForNobi));
    query.addBindValue(SqlValue::to(m_appStory));
    query.addBindValue(SqlValue::to(m_privacyLabelConfirmedAt));
    query.addBindValue(SqlValue::to(m_userMarkedSubmittedAt));
    query.addBindValue(SqlValue::to(m_concessionsData));
    query.addBindValue(SqlValue::to(m_skippedFindingsData));
}

void ProjectRecord::adoptRow(const StoredRow &row)
{
    SqlValue::from(row, 1, m_id);
    SqlValue::from(row, 2, m_name);
    SqlValue::from(row, 3, m_platform);
    SqlValue::from(row, 4, m_version);
    SqlValue::from(row, 5, m_colorHex);
    SqlValue::from(row, 6, m_primaryLocale);
    SqlValue::from(row, 7, m_source);
    SqlValue::from(row, 8, m_isFirstVersion);
    SqlValue::from(row, 9, m_primaryCategory);
    SqlValue::from(row, 10, m_secondaryCategory);
    SqlValue::from(row, 11, m_copyright);
    SqlValue::from(row, 12, m_facts);
    SqlValue::from(row, 13, m_createdAt);
    SqlValue::from(row, 14, m_ascAppID);
    SqlValue::from(row, 15, m_bundleID);
    SqlValue::from(row, 16, m_ascVersionID);
    SqlValue::from(row, 17, m_ascVersionState);
    SqlValue::from(row, 18, m_ascVersionEditable);
    SqlValue::from(row, 19, m_plannedVersion);
    SqlValue::from(row, 20, m_ascAppInfoID);
    SqlValue::from(row, 21, m_ascAppInfoState);
    SqlValue::from(row, 22, m_reviewSubmissionState);
    SqlValue::from(row, 23, m_lastImportedAt);
    SqlValue::from(row, 24, m_commerceData);
    SqlValue::from(row, 25, m_submissionData);
    SqlValue::from(row, 26, m_stagedData);
    SqlValue::from(row, 27, m_aiAuditData);
    SqlValue::from(row, 28, m_marketData);
    SqlValue::from(row, 29, m_commercePlanData);
    SqlValue::from(row, 30, m_autopilotData);
    SqlValue::from(row, 31, m_analyticsData);
    SqlValue::from(row, 32, m_productPagesData);
    SqlValue::from(row, 33, m_deviceList);
    SqlValue::from(row, 34, m_storeIconData);
    SqlValue::from(row, 35, m_codeBookmark);
    SqlValue::from(row, 36, m_codePath);
    SqlValue::from(row, 37, m_codeScanData);
    SqlValue::from(row, 38, m_codeIconData);
    SqlValue::from(row, 39, m_codeTarget);
    SqlValue::from(row, 40, m_codeFactsForNobi);
    SqlValue::from(row, 41, m_appStory);
    SqlValue::from(row, 42, m_privacyLabelConfirmedAt);
    SqlValue::from(row, 43, m_userMarkedSubmittedAt);
    SqlValue::from(row, 44, m_concessionsData);
    SqlValue::from(row, 45, m_skippedFindingsData);
}
