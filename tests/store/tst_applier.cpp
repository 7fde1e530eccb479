#include "Applier.h"
#include "ASCClient.h"
#include "Clock.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "Importer.h"
#include "InMemorySecureStore.h"
#include "LocaleRecord.h"
#include "MediaVault.h"
#include "ModelContext.h"
#include "PendingChangeList.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "SnapshotRecord.h"

#include <QCoroTask>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTest>

#include <memory>

namespace {

using State = Applier::Step::State;
using Key = FakeASCAppModel::Key;

const QByteArray vaultKey(32, '\x2a');

QString stateText(const State &state)
{
    switch (state.stateCase()) {
    case State::Case::failed:
        return QStringLiteral("failed: ") + state.text();
    case State::Case::skipped:
        return QStringLiteral("skipped: ") + state.text();
    case State::Case::pending:
        return QStringLiteral("pending");
    case State::Case::running:
        return QStringLiteral("running");
    case State::Case::done:
        return QStringLiteral("done");
    }
    return {};
}

PendingChange change(const QString &id, PendingChange::Kind kind, std::optional<QString> locale, const QString &after = {},
                     std::optional<QString> locked = std::nullopt)
{
    return PendingChange{id, kind, locale, QStringLiteral("Label"), QString(), after, locked, QStringLiteral("somewhere")};
}

} // namespace

// The apply run end to end on the loopback App Store Connect and its in-memory app.
class TestApplier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void stepsAndReport();
    void attributeBuilders();
    void appliesEveryKindInPhaseOrderAndReadsBack();
    void failuresEndTheirStepsAndTheRunGoesOn();
    void deletionsMakeRoomBeforeUploads();
    void stepsThatSendNothingAreSkipped();
    void creationWithoutIdFails();
    void refusedVersionCreationLeavesTheLocaleWaiting();
    void onlyTheEditsGoOut();
    void missingSideIsCreatedForTheEditThatNeedsIt_data();
    void missingSideIsCreatedForTheEditThatNeedsIt();
    void changesThatNeverReachedAppleSaySo();
    void readBackGoesIntoTheAppliedProject();
    void failedReadBackKeepsTheBaseline();

private:
    [[nodiscard]] QStringList writes() const;
    [[nodiscard]] QStringList pendingIDs() const;
    [[nodiscard]] std::unique_ptr<Applier> applier(bool withVault = true);
    [[nodiscard]] Applier::Report run(Applier &applier, const QList<PendingChange> &changes);
    [[nodiscard]] QString image(const QString &name, const QColor &colour) const;
    ScreenshotRecord *firstOnline(const QString &localeCode);

    ManualClock m_clock{QDateTime(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC)};
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeAppStoreConnect> m_peer;
    std::unique_ptr<FakeASCAppModel> m_model;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<ProjectStore> m_store;
    InMemorySecureStore m_secrets;
    RecordingSleeper m_sleeper;
    ProjectRecord *m_project = nullptr;
    QString m_appID;
    qsizetype m_requestsBefore = 0;
    QList<QList<Applier::Step>> m_published;
};

void TestApplier::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_peer = std::make_unique<FakeAppStoreConnect>();
    QVERIFY(m_peer->start());
    m_model = std::make_unique<FakeASCAppModel>();
    m_model->install(*m_peer);
    m_appID = m_model->addRealisticApp();
    m_network = std::make_unique<QNetworkAccessManager>();
    ProjectStore::Opened opened = ProjectStore::openInMemory(m_clock);
    QVERIFY(opened);
    m_store = std::move(opened).value();

    const auto credentials =
        ASCCredentials::validated(m_peer->issuerID(), m_peer->keyID(), QString::fromLatin1(m_peer->privateKeyPem()));
    ASCClient reader(credentials.value(), m_network.get(), m_peer->baseURL());
    Importer importer(reader, &m_clock);
    const auto imported = QCoro::waitFor(importer.run(m_appID, [](Importer::Stage) {}));
    QVERIFY(imported);
    m_project = m_store->applyImport(imported.value(), std::nullopt, QStringLiteral("baseline")).project;
    QVERIFY(m_project);
    // App Store Connect holds fr-FR on the app-info side only and ja on the version side only: an
    // import leaves nothing to send.
    QCOMPARE(pendingIDs(), QStringList());
    m_requestsBefore = m_peer->requests().size();
    m_published.clear();
}

void TestApplier::cleanup()
{
    m_project = nullptr;
    m_store.reset();
    m_network.reset();
    m_model.reset();
    m_peer.reset();
    m_dir.reset();
}

QStringList TestApplier::writes() const
{
    QStringList out;
    const QList<RecordedRequest> requests = m_peer->requests();
    for (qsizetype i = m_requestsBefore; i < requests.size(); ++i) {
        if (requests[i].method != "GET")
            out.append(QString::fromLatin1(requests[i].method) + ' ' + requests[i].path);
    }
    return out;
}

QStringList TestApplier::pendingIDs() const
{
    QStringList ids;
    for (const PendingChange &change : pendingChanges(m_project))
        ids.append(change.id);
    return ids;
}

std::unique_ptr<Applier> TestApplier::applier(bool withVault)
{
    const auto credentials =
        ASCCredentials::validated(m_peer->issuerID(), m_peer->keyID(), QString::fromLatin1(m_peer->privateKeyPem()));
    std::optional<MediaVault> vault;
    if (withVault)
        vault = MediaVault::open(m_dir->filePath("media"), vaultKey).value();
    return std::make_unique<Applier>(*m_store, Applier::clientFactory(credentials.value(), m_network.get(), m_peer->baseURL()),
                                     vault, m_secrets, &m_sleeper);
}

Applier::Report TestApplier::run(Applier &applier, const QList<PendingChange> &changes)
{
    m_clock.advance(60); // the applied snapshot is newer than the import's
    return QCoro::waitFor(applier.apply(changes, m_project, [this](const QList<Applier::Step> &steps) { m_published.append(steps); }));
}

QString TestApplier::image(const QString &name, const QColor &colour) const
{
    QImage img(1290, 2796, QImage::Format_RGB32);
    img.fill(colour);
    const QString path = m_dir->filePath(name);
    img.save(path, "PNG");
    return path;
}

ScreenshotRecord *TestApplier::firstOnline(const QString &localeCode)
{
    for (ScreenshotRecord *shot : m_project->screenshots()) {
        if (shot->localeCode() == localeCode && shot->displayType() == "APP_IPHONE_67" && shot->ascID())
            return shot;
    }
    return nullptr;
}

void TestApplier::stepsAndReport()
{
    const PendingChange locked = change("a", PendingChange::Kind::field(ListingFieldKey::subtitle), QStringLiteral("de-DE"),
                                        {}, QStringLiteral("Version is live"));
    const Applier::Step step = Applier::makeStep(locked);
    QCOMPARE(step.label, QStringLiteral("de-DE · Label"));
    QCOMPARE(step.state, State::skipped("Version is live"));
    QCOMPARE(Applier::makeStep(change("b", PendingChange::Kind::staged("w"), std::nullopt)).label, QStringLiteral("Label"));

    QList<Applier::Step> steps{step};
    int published = 0;
    Applier::setState(steps, "nobody", State::done(), [&](const QList<Applier::Step> &) { ++published; });
    QCOMPARE(published, 1);
    QCOMPARE(steps.first(), step);

    QVERIFY(State::failed("x") != State::failed("y"));
    QVERIFY(State::failed("x") != State::skipped("x"));
    QVERIFY((Applier::Report{{step}, {}}).succeeded());
    Applier::Step pending = step;
    pending.state = State::pending();
    QVERIFY(!(Applier::Report{{pending}, {}}).succeeded());
    QVERIFY(!(Applier::Report{{step}, {"x"}}).succeeded());
}

void TestApplier::attributeBuilders()
{
    QCOMPARE(Applier::attributeKey(ListingFieldKey::supportURL), QStringLiteral("supportUrl"));
    QCOMPARE(Applier::attributeKey(ListingFieldKey::privacyPolicyURL), QStringLiteral("privacyPolicyUrl"));
    QCOMPARE(Applier::attributeKey(ListingFieldKey::marketingURL), QStringLiteral("marketingUrl"));
    QCOMPARE(Applier::versionLocalizationAttributes({{"description", "A"}, {"keywords", ""}, {"name", "N"}}),
             (Writer::Attributes{{"description", "A"}}));
    QCOMPARE(Applier::infoLocalizationAttributes({{"name", ""}, {"subtitle", "S"}}, "M"),
             (Writer::Attributes{{"name", "M"}, {"subtitle", "S"}}));
    QCOMPARE(Applier::infoLocalizationAttributes({}, ""), (Writer::Attributes{{"name", ""}}));
}

void TestApplier::appliesEveryKindInPhaseOrderAndReadsBack()
{
    const QString versionID = m_project->ascVersionID().value();
    const QString infoID = m_project->ascAppInfoID().value();
    LocaleRecord *english = m_store->locale(m_project, "en-US");
    LocaleRecord *german = m_store->locale(m_project, "de-DE");
    QVERIFY(english && german && english->versionLocalizationID() && german->infoLocalizationID());
    const QString englishVersion = *english->versionLocalizationID();
    const QString germanInfo = *german->infoLocalizationID();

    // Edits of every kind.
    QVERIFY(!m_store->locale(m_project, "it"));
    auto *italian = new LocaleRecord("it", false, {{"name", "Quadrati"}, {"description", "Dei quadrati"}, {"keywords", ""}});
    m_project->appendLocale(italian);
    m_store->edit("New description", ListingFieldKey::description, m_project, "en-US", "user");
    m_store->edit("squares,grid", ListingFieldKey::keywords, m_project, "en-US", "user");
    m_store->edit("https://example.com/help", ListingFieldKey::supportURL, m_project, "en-US", "user");
    m_store->edit("Neue Quadrate", ListingFieldKey::subtitle, m_project, "de-DE", "user");
    m_project->setPrimaryCategory(QString("Health & Fitness"));
    m_project->setSecondaryCategory(std::nullopt);
    m_project->setCopyright("2026 Example Ltd");
    StagedWrite release{"rel", StagedWrite::Kind::releaseType, "Release", "", "Manual", {{"versionID", versionID}, {"type", "MANUAL"}}, {}, {}, m_clock.now()};
    m_store->stage(release, m_project);
    ScreenshotRecord *old = firstOnline("en-US");
    QVERIFY(old);
    const QString oldAscID = *old->ascID();
    const QString setID = old->setID().value();
    m_store->setRemoveOnApply(old, true, m_project);
    const MediaVault vault = MediaVault::open(m_dir->filePath("media"), vaultKey).value();
    QVERIFY(m_store->addLocalScreenshots({image("a.png", Qt::red), image("b.png", Qt::blue)}, m_project, "en-US",
                                         QString("APP_IPHONE_67"), vault).isEmpty());
    ScreenshotRecord *second = nullptr;
    for (ScreenshotRecord *shot : m_project->screenshots()) {
        if (shot->setID() == setID && shot->ascID() && shot != old) {
            second = shot;
            break;
        }
    }
    QVERIFY(second);
    m_store->reorderScreenshots(second, 1, m_project);
    m_store->save();

    const QList<PendingChange> changes = pendingChanges(m_project);
    const Applier::Report report = run(*applier(), changes);

    QStringList states;
    for (const Applier::Step &step : report.steps)
        states.append(step.id + ' ' + stateText(step.state));
    QStringList expectedStates;
    for (const PendingChange &c : changes)
        expectedStates.append(c.id + " done");
    QCOMPARE(states.join('\n'), expectedStates.join('\n'));
    QCOMPARE(report.mismatches.join(QLatin1Char(10)), QString());
    QVERIFY(report.succeeded());
    // The first publication comes before any request, with nothing started.
    QCOMPARE(m_published.first().size(), changes.size());
    for (const Applier::Step &step : m_published.first())
        QCOMPARE(step.state, State::pending());

    LocaleRecord *italianNow = m_store->locale(m_project, "it");
    QVERIFY(italianNow);
    const QString it = italianNow->versionLocalizationID().value_or("?");
    const QString itInfo = italianNow->infoLocalizationID().value_or("?");
    QStringList sent = writes();
    // Upload parts and commits are the upload's own; the order of the rest is the run's.
    sent.erase(std::remove_if(sent.begin(), sent.end(), [](const QString &r) { return r.startsWith("PUT /upload/"); }), sent.end());
    for (QString &request : sent) {
        if (request.startsWith("PATCH /v1/appScreenshots/"))
            request = "PATCH /v1/appScreenshots/(commit)";
    }
    const QStringList expected{
                       "POST /v1/appStoreVersionLocalizations",
                       "POST /v1/appInfoLocalizations",
                       "PATCH /v1/appInfoLocalizations/" + germanInfo,
                       "PATCH /v1/appStoreVersionLocalizations/" + englishVersion,
                       "PATCH /v1/appStoreVersionLocalizations/" + it,
                       "PATCH /v1/appInfoLocalizations/" + itInfo,
                       "PATCH /v1/appInfos/" + infoID,
                       "PATCH /v1/appStoreVersions/" + versionID,
                       "PATCH /v1/appStoreVersions/" + versionID,
                       "POST /v1/appScreenshots",
                       "PATCH /v1/appScreenshots/(commit)",
                       "POST /v1/appScreenshots",
                       "PATCH /v1/appScreenshots/(commit)",
                       "DELETE /v1/appScreenshots/" + oldAscID,
                       "PATCH /v1/appScreenshotSets/" + setID + "/relationships/appScreenshots",
                   };
    QVERIFY2(sent == expected, qPrintable(sent.join(QLatin1Char(10)) + "\n---\n" + expected.join(QLatin1Char(10))));

    // The applied snapshot is the new baseline, and nothing is left to send.
    QCOMPARE(m_project->snapshots().last()->kind(), QStringLiteral("applied"));
    QCOMPARE(m_project->snapshots().last()->label(), QStringLiteral("Applied to App Store Connect"));
    QCOMPARE(baselineSnapshot(m_project)->locales.value("en-US").value("description"), QStringLiteral("New description"));
    QCOMPARE(baselineSnapshot(m_project)->locales.value("it").value("description"), QStringLiteral("Dei quadrati"));
    QVERIFY(stagedWrites(m_project).isEmpty());
    QStringList left;
    for (const PendingChange &c : pendingChanges(m_project))
        left.append(c.id + ' ' + c.before + " -> " + c.after);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(10))));
}

void TestApplier::failuresEndTheirStepsAndTheRunGoesOn()
{
    LocaleRecord *english = m_store->locale(m_project, "en-US");
    LocaleRecord *german = m_store->locale(m_project, "de-DE");
    const QString germanInfo = german->infoLocalizationID().value();
    const QString englishVersion = english->versionLocalizationID().value();
    m_store->edit("Refused", ListingFieldKey::subtitle, m_project, "de-DE", "user");
    m_store->edit("Ignored", ListingFieldKey::description, m_project, "en-US", "user");
    m_store->edit("Also sent", ListingFieldKey::name, m_project, "en-US", "user");
    m_project->setCopyright("2027 Example Ltd");
    const MediaVault vault = MediaVault::open(m_dir->filePath("media"), vaultKey).value();
    QVERIFY(m_store->addLocalScreenshots({image("c.png", Qt::green)}, m_project, "en-US", QString("APP_IPHONE_67"), vault).isEmpty());
    ScreenshotRecord *old = firstOnline("en-US");
    m_store->setRemoveOnApply(old, true, m_project);
    m_store->save();

    // The German subtitle is refused; the English description is answered as accepted but left
    // as it was, so the read-back tells.
    m_model->setInterceptor([germanInfo, englishVersion](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.method == "PATCH" && request.path == "/v1/appInfoLocalizations/" + germanInfo)
            return FakeASCAppModel::errorAnswer(409, "STATE_ERROR", "Conflict", "The subtitle can't change now.");
        if (request.method == "PATCH" && request.path == "/v1/appStoreVersionLocalizations/" + englishVersion) {
            const QJsonObject data{{"type", "appStoreVersionLocalizations"}, {"id", englishVersion}, {"attributes", QJsonObject()}};
            return ScriptedAnswer::json(200, QJsonDocument(QJsonObject{{"data", data}}).toJson());
        }
        return std::nullopt;
    });
    m_model->setProcessing(0, QJsonArray{QJsonObject{{"code", "IMAGE_TOO_DARK"}, {"description", "Too dark."}}});

    const QList<PendingChange> changes = pendingChanges(m_project);
    const Applier::Report report = run(*applier(), changes);
    QMap<QString, QString> byKind;
    for (int i = 0; i < changes.size(); ++i) {
        const PendingChange &c = changes[i];
        const QString key = c.kind.kindCase() == PendingChange::Kind::Case::field
            ? c.locale.value_or("") + '/' + rawValue(c.kind.fieldKey())
            : QString::number(int(c.kind.kindCase()));
        byKind.insert(key, stateText(report.steps[i].state));
    }
    QCOMPARE(byKind.value("de-DE/subtitle"),
             QStringLiteral("failed: App Store Connect refused this: Conflict: The subtitle can't change now."));
    QCOMPARE(byKind.value("en-US/description"), QStringLiteral("done"));
    QCOMPARE(byKind.value("en-US/name"), QStringLiteral("done"));
    QCOMPARE(byKind.value("/copyright"), QStringLiteral("done"));
    QVERIFY2(byKind.value(QString::number(int(PendingChange::Kind::Case::uploadScreenshot))).startsWith("failed: App Store Connect error 422. Apple couldn't process"),
             qPrintable(byKind.value(QString::number(int(PendingChange::Kind::Case::uploadScreenshot)))));
    QCOMPARE(byKind.value(QString::number(int(PendingChange::Kind::Case::deleteScreenshot))),
             QStringLiteral("failed: Kept: a new screenshot for this set didn't upload"));
    QVERIFY(!report.succeeded());
    QCOMPARE(report.mismatches.size(), 1);
    QVERIFY2(report.mismatches.first().startsWith("en-US Description: Apple has “"), qPrintable(report.mismatches.first()));
}

void TestApplier::deletionsMakeRoomBeforeUploads()
{
    // Eight screenshots in the set, the last two marked for removal, four new ones: both
    // deletions go out before any upload, and neither again after them.
    for (int i = 4; i <= 8; ++i)
        m_model->addScreenshot("set-en-67", QStringLiteral("shot-en-67-%1").arg(i), QStringLiteral("s%1.png").arg(i), 1290, 2796);
    const auto credentials =
        ASCCredentials::validated(m_peer->issuerID(), m_peer->keyID(), QString::fromLatin1(m_peer->privateKeyPem()));
    ASCClient reader(credentials.value(), m_network.get(), m_peer->baseURL());
    Importer importer(reader, &m_clock);
    m_clock.advance(30);
    const auto imported = QCoro::waitFor(importer.run(m_appID, [](Importer::Stage) {}));
    QVERIFY(imported);
    m_store->applyImport(imported.value(), std::nullopt, QStringLiteral("baseline"), m_project);
    QList<ScreenshotRecord *> set;
    for (ScreenshotRecord *shot : m_project->screenshots()) {
        if (shot->setID() == QStringLiteral("set-en-67"))
            set.append(shot);
    }
    QCOMPARE(set.size(), 8);
    std::stable_sort(set.begin(), set.end(), [](auto *a, auto *b) { return a->order() < b->order(); });
    m_store->setRemoveOnApply(set[6], true, m_project);
    m_store->setRemoveOnApply(set[7], true, m_project);
    const QStringList marked{"DELETE /v1/appScreenshots/" + *set[6]->ascID(), "DELETE /v1/appScreenshots/" + *set[7]->ascID()};
    const MediaVault vault = MediaVault::open(m_dir->filePath("media"), vaultKey).value();
    QVERIFY(m_store->addLocalScreenshots({image("1.png", Qt::red), image("2.png", Qt::green), image("3.png", Qt::blue),
                                          image("4.png", Qt::yellow)}, m_project, "en-US", QString("APP_IPHONE_67"), vault)
                .isEmpty());
    m_requestsBefore = m_peer->requests().size();

    const Applier::Report report = run(*applier(), pendingChanges(m_project));
    QStringList sent;
    for (const QString &request : writes()) {
        if (request.startsWith("DELETE") || request.startsWith("POST"))
            sent.append(request);
    }
    QStringList expected = marked;
    for (int i = 0; i < 4; ++i)
        expected.append("POST /v1/appScreenshots");
    QVERIFY2(sent.mid(0, 6) == expected, qPrintable(sent.join(QLatin1Char(10))));
    QCOMPARE(sent.size(), 6);
    for (const Applier::Step &step : report.steps)
        QVERIFY2(step.state == State::done(), qPrintable(step.id + ' ' + stateText(step.state)));
}

void TestApplier::stepsThatSendNothingAreSkipped()
{
    m_project->setAscAppID(std::nullopt);
    m_project->setAscAppInfoID(std::nullopt);
    m_project->setAscVersionID(std::nullopt);
    const QList<PendingChange> changes{
        change("cat", PendingChange::Kind::field(ListingFieldKey::category), std::nullopt),
        change("copy", PendingChange::Kind::field(ListingFieldKey::copyright), std::nullopt),
        change("sub", PendingChange::Kind::field(ListingFieldKey::subtitle), std::nullopt),
        change("loc", PendingChange::Kind::newLocale(), QStringLiteral("it-IT")),
        change("ghost", PendingChange::Kind::field(ListingFieldKey::name), QStringLiteral("xx-XX")),
        change("locked", PendingChange::Kind::field(ListingFieldKey::name), QStringLiteral("en-US"), "x", QStringLiteral("Live")),
    };
    const Applier::Report report = run(*applier(), changes);
    QStringList states;
    for (const Applier::Step &step : report.steps)
        states.append(stateText(step.state));
    QCOMPARE(states, (QStringList{
                         "skipped: No app information on App Store Connect to hold the categories",
                         "skipped: No App Store version on App Store Connect to hold the copyright",
                         "skipped: This field belongs to a locale",
                         "skipped: This locale is no longer in the project",
                         "skipped: This locale is no longer in the project",
                         "skipped: Live",
                     }));
    QCOMPARE(m_peer->requests().size(), m_requestsBefore);
    QVERIFY(report.mismatches.isEmpty());
}

void TestApplier::creationWithoutIdFails()
{
    m_project->appendLocale(new LocaleRecord("it-IT", false, {{"name", "Quadrati"}}));
    m_store->edit("Quadrati!", ListingFieldKey::description, m_project, "it-IT", "user");
    m_model->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.method == "POST" && request.path == "/v1/appStoreVersionLocalizations")
            return ScriptedAnswer{201, {}, {}, 0};
        return std::nullopt;
    });
    const QList<PendingChange> changes = pendingChanges(m_project);
    const Applier::Report report = run(*applier(), changes);
    QStringList states;
    for (const Applier::Step &step : report.steps)
        states.append(step.id + ' ' + stateText(step.state));
    QVERIFY2(states.contains(changes.first().id + " failed: App Store Connect returned no localization id"),
             qPrintable(states.join('\n')));
    QVERIFY2(states.contains(changes.last().id + " skipped: " + Applier::waitingForLocale("it-IT")), qPrintable(states.join('\n')));
    QVERIFY(!report.succeeded());
}

void TestApplier::refusedVersionCreationLeavesTheLocaleWaiting()
{
    m_project->appendLocale(new LocaleRecord("it", false, {{"name", "Quadrati"}, {"description", "Quadrati!"}}));
    m_model->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.method == "POST" && request.path == "/v1/appStoreVersionLocalizations")
            return FakeASCAppModel::errorAnswer(409, "ENTITY_ERROR", "Refused", "Not this locale.");
        return std::nullopt;
    });
    const QList<PendingChange> changes = pendingChanges(m_project);
    QCOMPARE(changes.size(), 3); // the new locale, its name and its description
    const Applier::Report report = run(*applier(), changes);
    for (int i = 0; i < changes.size(); ++i) {
        const PendingChange &c = changes[i];
        const State expected = c.kind == PendingChange::Kind::newLocale()
            ? State::failed("App Store Connect refused this: Refused: Not this locale.")
            : State::skipped(Applier::waitingForLocale("it"));
        QCOMPARE(report.steps[i].state, expected);
    }
    // The app info side is not tried once the version side failed.
    QCOMPARE(writes(), QStringList{"POST /v1/appStoreVersionLocalizations"});
}

// Edits of locales App Store Connect holds whole send their updates and nothing else: the
// one-sided fr-FR and ja are left as they are.
void TestApplier::onlyTheEditsGoOut()
{
    const LocaleRecord *english = m_store->locale(m_project, "en-US");
    m_store->edit("Only this", ListingFieldKey::description, m_project, "en-US", "user");
    m_store->edit("And this", ListingFieldKey::subtitle, m_project, "en-US", "user");
    QCOMPARE(pendingIDs(), (QStringList{"en-US/subtitle", "en-US/description"}));
    const Applier::Report report = run(*applier(), pendingChanges(m_project));
    QVERIFY2(report.succeeded(), qPrintable(report.mismatches.join(" · ")));
    QCOMPARE(writes(), (QStringList{"PATCH /v1/appStoreVersionLocalizations/" + *english->versionLocalizationID(),
                                    "PATCH /v1/appInfoLocalizations/" + *english->infoLocalizationID()}));
    QVERIFY(!m_store->locale(m_project, "fr-FR")->versionLocalizationID());
    QVERIFY(!m_store->locale(m_project, "ja")->infoLocalizationID());
    QCOMPARE(pendingIDs(), QStringList());
}

// An edit on the side a locale lacks brings its "Add", which creates that side alone; the edit
// lands with it and reads back.
void TestApplier::missingSideIsCreatedForTheEditThatNeedsIt_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<ListingFieldKey>("field");
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("held");
    QTest::newRow("fr-FR, app info only: keywords")
        << "fr-FR" << ListingFieldKey::keywords << "appStoreVersionLocalizations" << "appInfoLocalizations";
    QTest::newRow("ja, version only: subtitle")
        << "ja" << ListingFieldKey::subtitle << "appInfoLocalizations" << "appStoreVersionLocalizations";
}

void TestApplier::missingSideIsCreatedForTheEditThatNeedsIt()
{
    QFETCH(QString, locale);
    QFETCH(ListingFieldKey, field);
    QFETCH(QString, created);
    QFETCH(QString, held);
    const QString text = QStringLiteral("carré,rouge");
    const QString fieldID = locale + u'/' + rawValue(field);
    m_store->edit(text, field, m_project, locale, "user");
    QCOMPARE(pendingIDs(), (QStringList{locale + "/new", fieldID}));

    const Applier::Report report = run(*applier(), pendingChanges(m_project));
    QVERIFY2(report.succeeded(), qPrintable(report.mismatches.join(" · ")));
    for (const Applier::Step &step : report.steps)
        QCOMPARE(step.state, State::done());
    const LocaleRecord *record = m_store->locale(m_project, locale);
    const bool version = created == u"appStoreVersionLocalizations";
    const std::optional<QString> id = version ? record->versionLocalizationID() : record->infoLocalizationID();
    QVERIFY(id);
    const QStringList sent = writes();
    QCOMPARE(sent.first(), "POST /v1/" + created);
    QVERIFY(sent.contains("PATCH /v1/" + created + '/' + *id));
    for (const QString &request : sent)
        QVERIFY2(!request.contains(held), qPrintable(request));
    const QJsonObject attributes = m_model->attributes(Key{created, *id});
    QCOMPARE(attributes.value("locale").toString(), locale);
    QCOMPARE(attributes.value(Applier::attributeKey(field)).toString(), text);
    QCOMPARE(baselineSnapshot(m_project)->locales.value(locale).value(rawValue(field)), text);
    QCOMPARE(pendingIDs(), QStringList());
}

// A try that never reached App Store Connect is a failure of its own kind: nothing was refused.
void TestApplier::changesThatNeverReachedAppleSaySo()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    const auto credentials =
        ASCCredentials::validated(m_peer->issuerID(), m_peer->keyID(), QString::fromLatin1(m_peer->privateKeyPem()));
    Applier offline(*m_store, Applier::clientFactory(credentials.value(), m_network.get(), nowhere), std::nullopt,
                    m_secrets, &m_sleeper);
    m_store->edit("Sent into the void", ListingFieldKey::description, m_project, "en-US", "user");
    const Applier::Report report = run(offline, pendingChanges(m_project));
    QCOMPARE(report.steps.size(), 1);
    QCOMPARE(report.steps.first().state, State::unreached(ASCError::offline().errorDescription()));
    QVERIFY(report.steps.first().state.isUnreached());
    QVERIFY(report.steps.first().state != State::failed(ASCError::offline().errorDescription()));

    // A refusal is not.
    m_model->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.method == "PATCH")
            return FakeASCAppModel::errorAnswer(409, "ENTITY_ERROR", "Refused", "Not this text.");
        return std::nullopt;
    });
    const Applier::Report refused = run(*applier(), pendingChanges(m_project));
    QCOMPARE(refused.steps.first().state.stateCase(), State::Case::failed);
    QVERIFY(!refused.steps.first().state.isUnreached());
}

void TestApplier::readBackGoesIntoTheAppliedProject()
{
    // An older project holding the same app must not take this project's read-back.
    auto *older = m_store->context()->insert(new ProjectRecord("Older", "iOS", "1.0", "#2F9BFF", "en-US", "connected",
                                                               false, "", {}, m_clock.now().addDays(-10)));
    older->setAscAppID(m_appID);
    m_store->save();
    QCOMPARE(m_store->projects().first(), older); // a look-up by app id would pick it
    const qsizetype before = older->snapshots().size();

    m_store->edit("Read back here", ListingFieldKey::description, m_project, "en-US", "user");
    const Applier::Report report = run(*applier(), pendingChanges(m_project));
    QVERIFY(report.succeeded());
    QCOMPARE(older->snapshots().size(), before);
    QCOMPARE(m_project->snapshots().last()->kind(), QStringLiteral("applied"));
    QVERIFY(pendingChanges(m_project).isEmpty());
}

void TestApplier::failedReadBackKeepsTheBaseline()
{
    m_store->edit("Sent, not read", ListingFieldKey::description, m_project, "en-US", "user");
    const qsizetype snapshots = m_project->snapshots().size();
    const QString appPath = "/v1/apps/" + m_appID;
    m_model->setInterceptor([appPath](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
        if (request.method == "GET" && request.path == appPath)
            return FakeASCAppModel::errorAnswer(404, "NOT_FOUND", "Not found", "The app is gone.");
        return std::nullopt;
    });
    const Applier::Report report = run(*applier(), pendingChanges(m_project));
    QCOMPARE(report.steps.first().state, State::done());
    QCOMPARE(report.mismatches.size(), 1);
    QVERIFY2(report.mismatches.first().startsWith("Couldn't read App Store Connect back: Not found in App Store Connect. "),
             qPrintable(report.mismatches.first()));
    QVERIFY(!report.succeeded());
    QCOMPARE(m_project->snapshots().size(), snapshots);
    QCOMPARE(pendingChanges(m_project).size(), 1);
}

QTEST_GUILESS_MAIN(TestApplier)
#include "tst_applier.moc"
