#include "release/BuildPickerModel.h"

#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "release/ReleaseRules.h"
#include "release/UpdatesModel.h"

#include "Clock.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

BuildPickerModel::BuildPickerModel(QObject *parent) : QObject(parent) {}

BuildPickerModel::BuildPickerModel(AppModel *app, QString version, QObject *parent)
    : QObject(parent)
    , m_version(std::move(version))
{
    setApp(app);
}

void BuildPickerModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    Q_EMIT appChanged();
    restartWatch();
}

void BuildPickerModel::setVersion(const QString &version)
{
    if (m_version == version)
        return;
    m_version = version;
    Q_EMIT changed();
    restartWatch();
}

void BuildPickerModel::restartWatch()
{
    // A newer round ends the older one at its next wake.
    const int round = ++m_round;
    if (m_app && !m_version.isEmpty())
        watch(round);
}

QCoro::Task<> BuildPickerModel::watch(int round)
{
    const QPointer<BuildPickerModel> self(this);
    while (self && round == m_round && m_app) {
        // In a scope of its own: the call and its answer are gone before the sleep.
        {
            UpdatesModel updates(m_app);
            auto listing = updates.recentBuilds();
            const Expected<QList<Writer::BuildInfo>, UpdatesModel::VersionError> listed = co_await listing;
            if (!self || round != m_round || !m_app)
                co_return;
            if (listed) {
                m_builds = listed.value();
                m_checked = m_app->clock()->now();
                Q_EMIT changed();
            }
        }
        if (!self || round != m_round || !m_app)
            co_return;
        Sleeper *sleeper = m_app->services().sleeper;
        if (!sleeper)
            co_return;
        auto waiting = sleeper->sleep(refreshSeconds);
        co_await waiting;
    }
}

QString BuildPickerModel::title() const
{
    return QStringLiteral("Builds for ") + m_version;
}

QString BuildPickerModel::checkedLine() const
{
    if (!m_checked)
        return {};
    // The user's locale's short time, as ICU writes it ("10:00 AM").
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icu::Locale::getDefault()));
    if (!format)
        return QStringLiteral("checked ") + m_checked->toString(QStringLiteral("HH:mm"));
    icu::UnicodeString text;
    format->format(UDate(m_checked->toMSecsSinceEpoch()), text);
    return QStringLiteral("checked ") + QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QList<Writer::BuildInfo> BuildPickerModel::candidates() const
{
    QList<Writer::BuildInfo> found;
    for (const Writer::BuildInfo &build : m_builds) {
        if (build.version == m_version && !build.expired)
            found.append(build);
    }
    return found;
}

QList<BuildRow> BuildPickerModel::processing() const
{
    QList<BuildRow> rows;
    for (const Writer::BuildInfo &build : candidates()) {
        if (build.processingState == QStringLiteral("PROCESSING"))
            rows.append(BuildRow{.id = build.id,
                                 .title = ReleaseRules::buildTitle(build) + QStringLiteral(" · processing at Apple"),
                                 .processing = true});
    }
    return rows;
}

QList<BuildRow> BuildPickerModel::ready() const
{
    QList<BuildRow> rows;
    const QDateTime now = m_app ? m_app->clock()->now() : QDateTime::currentDateTimeUtc();
    for (const Writer::BuildInfo &build : candidates()) {
        if (build.processingState != QStringLiteral("VALID") || build.usedByVersion)
            continue;
        rows.append(BuildRow{
            .id = build.id,
            .title = ReleaseRules::buildTitle(build),
            .uploaded = build.uploaded ? QStringLiteral("uploaded ") + LocaleNames::relativeDate(*build.uploaded, now)
                                       : QString(),
            .attachable = true,
            .attachTitle = m_working == build.id ? QStringLiteral("Attaching…") : QStringLiteral("Use this build"),
        });
    }
    return rows;
}

QString BuildPickerModel::emptyLine() const
{
    if (!processing().isEmpty() || !ready().isEmpty())
        return {};
    return QStringLiteral("No ") + m_version
           + QStringLiteral(" build yet. As soon as one finishes processing at Apple it appears here.");
}

QCoro::Task<> BuildPickerModel::attach(QString buildID)
{
    if (!m_app || m_working)
        co_return;
    std::optional<Writer::BuildInfo> build;
    for (const Writer::BuildInfo &b : std::as_const(m_builds)) {
        if (b.id == buildID)
            build = b;
    }
    if (!build)
        co_return;
    const QPointer<BuildPickerModel> self(this);
    m_working = buildID;
    Q_EMIT changed();
    if (!self)
        co_return;
    UpdatesModel updates(m_app);
    auto attaching = updates.attachBuild(Writer::BuildInfo{.id = build->id, .number = build->number, .uploaded = build->uploaded});
    const std::optional<QString> failure = co_await attaching;
    if (!self)
        co_return;
    m_error = failure;
    m_working.reset();
    Q_EMIT changed();
}
