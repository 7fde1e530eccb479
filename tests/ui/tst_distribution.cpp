/*
 * Runs the distribution screen's models, and the QML page on top of them, against a fake App Store
 * Connect server. Most tests start with linkedApp(), which builds a fresh rig, seeds the fake and
 * links a project to it; loadedModel() or shownModel() then waits until the model has read
 * everything. Results are checked on two sides: the staged writes kept in the project, and the
 * requests and objects the fake holds. The fake has to be seeded before a model gets its app,
 * because setApp() starts the load. The rig is shared through a member and dropped by cleanup(),
 * after the models and views local to a test are gone.
 */
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "distribution/AccessibilityCardModel.h"
#include "distribution/DistributionModel.h"
#include "distribution/EncryptionDeclarationsModel.h"
#include "distribution/ReleaseCardModel.h"
#include "products/CountryPickerModel.h"
#include "products/PriceSheetModel.h"

#include "CodeLink.h"
#include "Devices.h"
#include "CodeScan.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "StagedWrite.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// VELMO_SOURCE_DIR has to be a string literal, since it is joined to the rest of the path at
// compile time. The golden images are therefore found whatever directory the test is started from.
QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/distribution");
}

QUrl stage()
{
    return QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/DistributionStage.qml"));
}

// linkedApp() seeds the fake with these four ids but writes only the app info and version ids into
// the project. The build and the age rating have to be found by the load, which is what the
// comparisons with buildID and ageID check.
const QString appInfoID = QStringLiteral("info-1");
const QString versionID = QStringLiteral("ver-1");
const QString buildID = QStringLiteral("build-7");
const QString ageID = QStringLiteral("age-1");

} // namespace

// The distribution screen against the loopback App Store Connect: what it reads, what it stages
// for the next apply, and how it shows a read that failed.
class TestDistribution : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // Filled by linkedApp() with every territory id on the fake, so tests derive their counts from
    // its size and not from a fixed number. cleanup() leaves it alone, so a test that doesn't call
    // linkedApp() would see the list of an earlier test.
    QStringList m_territories;

    // The linked sample, its app on the peer selling everywhere but in France, with an age rating
    // of which two questions are unanswered, content rights unanswered and a build without an
    // export-compliance answer.
    AppModel *linkedApp(QJsonObject ageAttributes = {})
    {
        m_rig = std::make_unique<ScreenRig>();
        ConnectionModel *connection = m_rig->connectAppStoreConnect();
        // The helper reports a failed setup with null and leaves the check to its callers, each of
        // which runs QVERIFY(app) before touching the model or the rig any further.
        if (!connection)
            return nullptr;
        m_rig->appStoreConnect()->setClock(&m_rig->clock());
        AppModel::Services services = m_rig->services();
        // The connection has to be in the services before makeApp() takes them.
        // appPriceWithoutAKey() leaves this step out and gets the "Connect App Store Connect
        // first." answers.
        services.connection = connection;
        AppModel &app = m_rig->makeApp(Screen::distribution, services);
        ProjectRecord *project = m_rig->openLinkedSample();
        if (!project)
            return nullptr;
        FakeASCAppModel &apps = *m_rig->ascApps();
        const QString appID = *project->ascAppID();
        apps.addApp(appID, QJsonObject{{"name", project->name()}, {"bundleId", "com.loop.app"}});
        m_territories = apps.addTerritories();
        QList<std::pair<QString, bool>> availability;
        // Every territory is on sale except France, so a fresh load counts one fewer than the
        // total. Tests that tick FRA or untick USA start from this state.
        for (const QString &id : std::as_const(m_territories))
            availability.append({id, id != QLatin1String("FRA")});
        apps.setAvailability(appID, "avail-1", availability);
        apps.addAppInfo(appID, appInfoID, QJsonObject{});
        // Only an empty argument gets the default answers; a caller that passes attributes has
        // them used exactly as given and must fill in every question itself.
        if (ageAttributes.isEmpty()) {
            for (const DistributionModel::Question &question : DistributionModel::levelQuestions())
                ageAttributes.insert(question.key, "NONE");
            for (const DistributionModel::Question &question : DistributionModel::yesNoQuestions())
                ageAttributes.insert(question.key, false);
            // Null stands for a question not answered yet. These two lines must follow the loops,
            // because insert() replaces the value already stored under a key; placed earlier, they
            // would be overwritten with "NONE" and false.
            ageAttributes.insert("gunsOrOtherWeapons", QJsonValue::Null);
            ageAttributes.insert("ageAssurance", QJsonValue::Null);
        }
        apps.setAgeRating(appInfoID, ageID, ageAttributes);
        apps.addVersion(appID, versionID, QJsonObject{{"versionString", "2.4"}});
        // The null answer is what makes exportAnswer() start at -1, and so lets the compliance
        // test tell "not answered" from a "no".
        apps.setBuild(versionID, buildID, QJsonObject{{"version", "42"}, {"usesNonExemptEncryption", QJsonValue::Null}});
        // The project has to name the same app info and version as the fake, or the reads that go
        // through these ids would find nothing. The store is saved after that, so the link is in
        // place before any model loads.
        project->setAscAppInfoID(appInfoID);
        project->setAscVersionID(versionID);
        m_rig->store().save();
        return &app;
    }

    std::unique_ptr<DistributionModel> loadedModel(AppModel &app)
    {
        auto model = std::make_unique<DistributionModel>();
        // setApp() starts the load, and loading() is already true when it returns, as
        // lateAnswersOfTheOldProjectAreDropped() checks. The wait below therefore can't end on the
        // idle state from before the load.
        model->setApp(&app);
        // The load has ended once the age rating, read third, is there and loading is over.
        if (!QTest::qWaitFor([&] { return !model->loading() && model->hasAgeRating(); }, 10000))
            qWarning("the distribution screen did not load");
        // The model is returned even after a timeout. The warning then names the cause in the log,
        // and the test's own comparisons fail on the incomplete state.
        return model;
    }

    // Looks in the app's current project and gives nullopt if nothing is staged under that id. The
    // ids used here are "availability", "content-rights", "export-compliance", "age-rating" and
    // "release", and a second save under the same id is expected to take the place of the first.
    static std::optional<StagedWrite> staged(AppModel &app, const QString &id)
    {
        return StagedWrite::find(*app.project(), id);
    }

    // Fetches the model the page itself uses, so a test can compare what a click did with what the
    // model holds. Null means that the screen wasn't found, has no model, or didn't finish loading
    // within ten seconds.
    DistributionModel *shownModel(QQuickView &view)
    {
        QQuickItem *screen = ScreenRig::find(view, "distributionScreen");
        auto *model = screen ? screen->property("model").value<DistributionModel *>() : nullptr;
        if (!model || !QTest::qWaitFor([&] { return !model->loading() && model->hasAgeRating(); }, 10000))
            return nullptr;
        // Settling after the load lets the page lay out the sections that the data has just
        // filled, so that a following click lands on an item in its final place.
        ScreenRig::settle(view);
        return model;
    }

    // Two price points of the app in the United States, the dearer one with its equivalents.
    void addAppPricePoints(AppModel &app)
    {
        FakeASCAppModel &apps = *m_rig->ascApps();
        const FakeASCAppModel::Key owner{"apps", *app.project()->ascAppID()};
        apps.addPricePoint(owner, "appPricePoints", "appPricePoints", "ap-1", "USA", "0.99", "0.70");
        const FakeASCAppModel::Key dear = apps.addPricePoint(owner, "appPricePoints", "appPricePoints", "ap-2", "USA", "2.99", "2.09");
        // Only ap-2 gets equivalents. ap-1 stays without them, which gives the price tests both
        // cases: a preview of four countries and an empty preview with its note.
        apps.addEqualizations(dear, {"FRA", "DEU", "JPN", "GBR"});
    }

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, including failed ones. The
    // next test thus starts with a new fake, store and sleeper, and no interceptor or queued
    // answer carries over.
    void cleanup() { m_rig.reset(); }

    // What App Store Connect holds reaches the sections.
    void loadReadsEverySection()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        QCOMPARE(model->territories().size(), m_territories.size());
        QCOMPARE(model->available().size(), m_territories.size() - 1);
        QVERIFY(!model->available().contains("FRA"));
        QCOMPARE(model->countText(), QString::number(m_territories.size() - 1) + " of " + QString::number(m_territories.size()));
        QVERIFY(model->canChooseCountries());
        QCOMPARE(model->ageID(), std::optional<QString>(ageID));
        // The list comparison also fixes the order: the open level question comes before the open
        // yes/no question.
        QCOMPARE(model->unansweredAgeKeys(), QStringList({"gunsOrOtherWeapons", "ageAssurance"}));
        // Answers are given as indexes: -1 is not answered, 0 is no and 1 is yes. The export
        // answer below uses the same scale.
        QCOMPARE(model->contentRightsAnswer(), -1);
        QVERIFY(model->hasBuild());
        QCOMPARE(model->buildIDOrEmpty(), buildID);
        QCOMPARE(model->exportAnswer(), -1);
        // An empty text means the availability read succeeded. Without this check, a count could
        // not be told apart from one left over after a failure.
        QCOMPARE(model->availabilityFailureOrEmpty(), QString());
    }

    // Ticks are staged with every territory, reach App Store Connect only with the apply, and win
    // over App Store Connect's answer at the next load until then.
    void countriesAreStagedThenApplied()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        model->chooseCountries();
        QVERIFY(model->editingCountries());
        // With ten territories the count starts at 9, since France is off; it goes to 10 with FRA,
        // then to 9 without USA and 8 without ARE. That is the total minus two expected below.
        model->setCountry("FRA", true);
        model->setCountry("USA", false);
        model->setCountry("ARE", false);
        const qsizetype total = m_territories.size();
        // saveCountries() returns the sentence to show on failure, so an empty string means the
        // choice was staged.
        QCOMPARE(model->saveCountries(), QString());
        QVERIFY(!model->editingCountries());
        const QString counts = QString::number(total - 2) + " of " + QString::number(total);
        QCOMPARE(model->message(), std::optional<QString>("Countries saved on this computer: " + counts + "."));
        const std::optional<StagedWrite> write = staged(*app, "availability");
        QVERIFY(write);
        QCOMPARE(write->kind, StagedWrite::Kind::availability);
        QCOMPARE(write->label, QStringLiteral("Countries"));
        QCOMPARE(write->before, QStringLiteral("As in App Store Connect"));
        QCOMPARE(write->after, counts + " countries");
        QCOMPARE(write->flags.value("newTerritories"), false);
        // The write carries the full list of territories beside the available ones, so a territory
        // that was switched off can be told from one that the write doesn't know.
        QCOMPARE(write->lists.value("all").size(), total);
        const QStringList available = write->lists.value("available");
        // The model holds its choice in a QSet, which has no dependable order. Sorting the list
        // makes the staged write the same for the same choice, however the ticks were made.
        QVERIFY(std::is_sorted(available.cbegin(), available.cend()));
        QVERIFY(available.contains("FRA") && !available.contains("USA") && !available.contains("ARE"));
        QVERIFY(m_rig->appStoreConnect()->requests("PATCH", "/v1/territoryAvailabilities/" + QString()).isEmpty());

        // A later visit shows the staged choice, not App Store Connect's.
        auto again = loadedModel(*app);
        QVERIFY(again->available().contains("FRA"));
        QVERIFY(!again->available().contains("USA"));

        // The apply sends one change per territory that differs.
        std::unique_ptr<ASCClient> client = m_rig->connectionModel()->client();
        QVERIFY(client);
        // waitFor() runs the event loop until the coroutine has finished, so its result can be
        // checked in straight-line code.
        const ASCResult<void> applied = QCoro::waitFor(
            StagedWrite::apply(*write, Writer(*client, &m_rig->sleeper), *app->project(), m_rig->secrets));
        // The description may be built even when the check passes, so error() is read only if the
        // apply did fail; a successful result has no error to read.
        QVERIFY2(applied, qPrintable(applied ? QString() : applied.error().errorDescription()));
        auto after = loadedModel(*app);
        // While the write is staged it wins over what is read, so a load would show the new choice
        // even if the apply had sent nothing. Only after its removal does the next load prove what
        // the fake really holds.
        m_rig->store().removeStagedWrite("availability", app->project());
        auto fresh = loadedModel(*app);
        QVERIFY(fresh->available().contains("FRA"));
        QVERIFY(!fresh->available().contains("USA"));
        QCOMPARE(fresh->available().size(), total - 2);
        QVERIFY(m_rig->appStoreConnect()->violations().isEmpty());
    }

    // Cancel puts back the ticks the picker opened with and stages nothing.
    void cancelDropsTheTicks()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        // A copy of the set, taken before the picker opens, so the ticks made below can't change
        // what it is compared with.
        const QSet<QString> before = model->available();
        model->chooseCountries();
        model->setCountry("USA", false);
        // The fake's availability loads with this flag off. Turning it on gives Cancel a second
        // thing to restore besides the ticks.
        model->setNewTerritories(true);
        model->cancelCountries();
        QVERIFY(!model->editingCountries());
        QCOMPARE(model->available(), before);
        QCOMPARE(model->newTerritories(), false);
        QVERIFY(!staged(*app, "availability"));
        QCOMPARE(model->message(), std::nullopt);
    }

    // A failed availability read is not "sold nowhere": the count stays unknown, the failure
    // shows and the choice cannot be saved.
    void failedAvailabilityReadCannotBeSaved_data()
    {
        // Both statuses are expected to end the same way: the screen doesn't treat a refusal as an
        // answer, just as it doesn't with a server error.
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << 500;
        QTest::newRow("forbidden") << 403;
    }
    void failedAvailabilityReadCannotBeSaved()
    {
        QFETCH(int, status);
        AppModel *app = linkedApp();
        QVERIFY(app);
        // Every read of the availability fails, retries included.
        m_rig->ascApps()->setInterceptor([status](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
            // Returning nullopt leaves the request to the fake's normal handling. The territories
            // and the age rating still load that way, and loadedModel() needs the age rating for
            // its wait to end.
            if (!request.path.endsWith(QLatin1String("/appAvailabilityV2")))
                return std::nullopt;
            return FakeAppStoreConnect::errorDocument(status, "ERROR", "Failed", "Try later.");
        });
        auto model = loadedModel(*app);
        QCOMPARE(model->territories().size(), m_territories.size());
        QVERIFY(model->available().isEmpty());
        // An ellipsis stands for the unknown count. "0 of" the total would claim that the app is
        // sold nowhere, which nobody has read.
        QCOMPARE(model->countText(), QStringLiteral("\u2026"));
        QVERIFY(!model->canChooseCountries());
        QVERIFY(model->availabilityFailureOrEmpty().startsWith("Couldn't read the countries: "));
        // The model is called directly, past any disabled button, to show that the refusal sits in
        // the model: the picker doesn't open, and the save after it stages nothing.
        model->chooseCountries();
        QVERIFY(!model->editingCountries());
        model->saveCountries();
        QVERIFY(!staged(*app, "availability"));
    }

    // Another project starts from nothing: no countries, answers or build of the one before.
    void projectChangeResetsTheState()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        // An unsaved age edit and a given content rights answer are left behind on purpose. The
        // reset then has more to clear than what the load read.
        model->setLevel("contests", "INFREQUENT_OR_MILD");
        model->saveContentRights(true);
        // createProject() also makes the new project the current one, as the next line checks.
        // That switch is what the model must react to; setApp() isn't called again.
        app->createProject("Plain", "iOS", "Utilities", "en-US");
        QVERIFY(app->project() && app->project()->name() == QLatin1String("Plain"));
        QVERIFY(!model->linked());
        QVERIFY(model->territories().isEmpty());
        QVERIFY(model->available().isEmpty());
        QVERIFY(model->edits().isEmpty());
        QCOMPARE(model->ageID(), std::nullopt);
        QCOMPARE(model->contentRights(), std::nullopt);
        QVERIFY(!model->hasBuild());
        QCOMPARE(model->message(), std::nullopt);
        // The default is on, whereas the linked sample loads with it off, so this value shows a
        // real reset and not a leftover.
        QVERIFY(model->newTerritories());
    }

    // A load still under way when another project opens writes nothing into the new one's state.
    void lateAnswersOfTheOldProjectAreDropped()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        // Each answer is held back by 150 ms, so the load is certain to be still running when the
        // other project opens. The model is made by hand because loadedModel() would wait for the
        // end of the load.
        m_rig->ascApps()->setAnswerDelay(150);
        DistributionModel model;
        model.setApp(app);
        QVERIFY(model.loading());
        app->createProject("Plain", "iOS", "Utilities", "en-US");
        // 1200 ms is eight times the delay of one answer, and the event loop keeps running
        // meanwhile. The late answers get time to arrive and be dropped; checked at once, the
        // empty state would prove nothing.
        QTest::qWait(1200);
        QVERIFY(model.territories().isEmpty());
        QVERIFY(model.available().isEmpty());
        QCOMPARE(model.ageID(), std::nullopt);
        QVERIFY(!model.loading());
    }

    // Content rights and export compliance are staged with their before and after texts; a staged
    // export answer shows only on the build it was given for.
    void complianceAnswersAreStagedPerBuild()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        model->answerContentRights(0);
        std::optional<StagedWrite> rights = staged(*app, "content-rights");
        QVERIFY(rights);
        QCOMPARE(rights->before, QStringLiteral("Not answered"));
        QCOMPARE(rights->after, QStringLiteral("No third-party content"));
        // The fallback is true, the opposite of the expected value, so a flag missing from the
        // write fails the check and doesn't pass as a false.
        QCOMPARE(rights->flags.value("usesThirdPartyContent", true), false);
        QCOMPARE(rights->strings.value("appID"), *app->project()->ascAppID());
        QCOMPARE(model->contentRightsAnswer(), 0);
        QCOMPARE(model->message(), std::optional<QString>("Content rights saved on this computer."));
        model->answerContentRights(1);
        // The before text follows the answer shown last, not the one on the fake. The first answer
        // goes from "Not answered" to no, so the second starts from "No", although nothing has
        // been applied yet.
        QCOMPARE(staged(*app, "content-rights")->before, QStringLiteral("No"));

        QCOMPARE(model->exportQuestion(), QStringLiteral("Does build  use encryption beyond Apple's exempt kinds (HTTPS, standard OS crypto)?"));
        // Two answers in a row leave one staged write holding the last one. Its before text comes
        // from the first: yes, then no, gives "Uses non-exempt encryption" as the state before.
        model->answerExportCompliance(1);
        model->answerExportCompliance(0);
        const std::optional<StagedWrite> compliance = staged(*app, "export-compliance");
        QVERIFY(compliance);
        QCOMPARE(compliance->before, QStringLiteral("Uses non-exempt encryption"));
        QCOMPARE(compliance->after, QStringLiteral("Exempt (standard encryption only)"));
        QCOMPARE(compliance->strings.value("buildID"), buildID);
        QCOMPARE(model->exportAnswer(), 0);

        // Shown again on the same build; not on a newly attached one.
        QCOMPARE(loadedModel(*app)->exportAnswer(), 0);
        m_rig->ascApps()->setBuild(versionID, "build-8", QJsonObject{{"version", "43"}, {"usesNonExemptEncryption", QJsonValue::Null}});
        auto other = loadedModel(*app);
        QCOMPARE(other->buildIDOrEmpty(), QStringLiteral("build-8"));
        // The staged write names build-7 and the version now has build-8, so the answer doesn't
        // count here. Content rights belong to the app and not to a build, so that answer is still
        // shown.
        QCOMPARE(other->exportAnswer(), -1);
        QCOMPARE(other->contentRightsAnswer(), 1);
    }

    // Unanswered questions are declared only after the user saw what the save declares.
    void unansweredAgeQuestionsAskFirst()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        QCOMPARE(model->ageSummaryText(), QStringLiteral("2 not answered in App Store Connect yet; saving keeps them as shown"));
        QVERIFY(model->canSaveAge());
        const QList<AgeLevelRow> levels = model->levelRows();
        const auto guns = std::find_if(levels.cbegin(), levels.cend(), [](const AgeLevelRow &row) { return row.key == "gunsOrOtherWeapons"; });
        // The row shows "None" as its choice although the fake holds null, and the flag tells the
        // two apart. Saving would declare that shown value, which is why the save has to ask
        // first.
        QVERIFY(guns->unanswered);
        QCOMPARE(guns->options.at(guns->index), QStringLiteral("None"));

        // With open questions left, saveAge() only opens the confirmation. The write is staged by
        // confirmAge(), and cancelAge() leaves the project as it was.
        model->saveAge();
        QVERIFY(model->confirmingAge());
        QVERIFY(!staged(*app, "age-rating"));
        const Confirmation question = model->ageConfirmation();
        QCOMPARE(question.title, QStringLiteral("Declare 2 unanswered questions?"));
        QVERIFY(question.message.contains("Guns or other weapons: None"));
        QVERIFY(question.message.contains("Age assurance (verifies users' age): No"));
        model->cancelAge();
        QVERIFY(!staged(*app, "age-rating"));

        model->setYesNo("ageAssurance", true);
        // The summary and the confirmation count different things. The summary still says 2,
        // because App Store Connect lacks both answers; the confirmation says 1, because the user
        // has now answered one of them.
        QCOMPARE(model->ageSummaryText(),
                 QStringLiteral("1 answer changed \u00B7 2 not answered in App Store Connect yet; saving keeps them as shown"));
        model->saveAge();
        QCOMPARE(model->ageConfirmation().title, QStringLiteral("Declare 1 unanswered question?"));
        model->confirmAge();
        const std::optional<StagedWrite> write = staged(*app, "age-rating");
        QVERIFY(write);
        // The write holds only what has to change: the edited answer and the open question at its
        // shown value. Level answers go into the strings beside the rating's id, yes/no answers
        // into the flags, and questions App Store Connect already has answers for are left out.
        QCOMPARE(write->strings, (QMap<QString, QString>{{"id", ageID}, {"gunsOrOtherWeapons", "NONE"}}));
        QCOMPARE(write->flags, (QMap<QString, bool>{{"ageAssurance", true}}));
        QCOMPARE(write->before, QStringLiteral("2 not answered"));
        QCOMPARE(write->after, QStringLiteral("2 answers updated"));
        QCOMPARE(model->message(), std::optional<QString>("Age rating saved on this computer."));

        // Answering every one by hand saves without asking.
        model->setLevel("gunsOrOtherWeapons", "INFREQUENT_OR_MILD");
        model->saveAge();
        // Both questions open on the fake now have an answer picked by the user, one through
        // setYesNo() and one through setLevel(). Nothing would be declared unseen, so the write is
        // staged without a question.
        QVERIFY(!model->confirmingAge());
        QCOMPARE(staged(*app, "age-rating")->strings.value("gunsOrOtherWeapons"), QStringLiteral("INFREQUENT_OR_MILD"));

        // The next visit restores the edits.
        auto again = loadedModel(*app);
        // The two edits are the level and the yes/no answer, rebuilt from the staged write. The id
        // among its strings isn't counted as an answer.
        QCOMPARE(again->edits().size(), 2);
    }

    // A rating with every known question answered: there is nothing to save until something
    // changes, and a change is saved without a confirmation.
    void ageRatingRows()
    {
        QJsonObject attributes;
        for (const DistributionModel::Question &question : DistributionModel::levelQuestions())
            attributes.insert(question.key, "NONE");
        for (const DistributionModel::Question &question : DistributionModel::yesNoQuestions())
            attributes.insert(question.key, false);
        // A key that is in neither question list. Its null isn't counted as an unanswered
        // question, or the summary below would not be empty and the save would ask about a
        // question the screen can't show.
        attributes.insert("someNewKey", QJsonValue::Null);
        AppModel *app = linkedApp(attributes);
        QVERIFY(app);
        auto model = loadedModel(*app);
        QCOMPARE(model->ageSummaryText(), QString());
        QVERIFY(!model->canSaveAge());
        model->setLevel("contests", "INFREQUENT_OR_MILD");
        QCOMPARE(model->ageSummaryText(), QStringLiteral("1 answer changed"));
        model->saveAge();
        const std::optional<StagedWrite> write = staged(*app, "age-rating");
        QVERIFY(write);
        QCOMPARE(write->before, QStringLiteral("As in App Store Connect"));
        QCOMPARE(write->after, QStringLiteral("1 answer updated"));
        // A single changed answer is sent alone with the rating's id, although the fake holds an
        // answer to every question.
        QCOMPARE(write->strings, (QMap<QString, QString>{{"id", ageID}, {"contests", "INFREQUENT_OR_MILD"}}));
    }

    // A missing price decides the text before the currency is looked at, so the last row gives
    // "Not set" even though a currency is there.
    void priceText_data()
    {
        QTest::addColumn<std::optional<QString>>("price");
        QTest::addColumn<std::optional<QString>>("currency");
        QTest::addColumn<QString>("text");
        QTest::newRow("free") << std::optional<QString>("0") << std::optional<QString>("USD") << "Free";
        QTest::newRow("free, decimal") << std::optional<QString>("0.0") << std::optional<QString>("USD") << "Free";
        QTest::newRow("zero with two decimals") << std::optional<QString>("0.00") << std::optional<QString>("EUR") << "0.00 EUR";
        QTest::newRow("no currency") << std::optional<QString>("4.99") << std::optional<QString>() << "4.99 ";
        QTest::newRow("not set") << std::optional<QString>() << std::optional<QString>("USD") << "Not set";
    }
    void priceText()
    {
        QFETCH(std::optional<QString>, price);
        QFETCH(std::optional<QString>, currency);
        QFETCH(QString, text);
        ImportedListing::Submission facts;
        facts.basePrice = price;
        facts.baseCurrency = currency;
        QCOMPARE(DistributionModel::priceText(facts), text);
        // No submission facts at all read the same as facts without a price, so a caller needn't
        // tell the two apart.
        QCOMPARE(DistributionModel::priceText(std::nullopt), QStringLiteral("Not set"));
    }

    // Another screen opens this one at a section: it rings, scrolls there, and lets go.
    void focusRingsScrollsAndClears()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto model = loadedModel(*app);
        // The spies have to be connected before the focus is set, since a QSignalSpy records only
        // what is emitted after it was made.
        QSignalSpy scrolls(model.get(), &DistributionModel::scrollRequested);
        QSignalSpy focus(model.get(), &DistributionModel::focusChanged);
        app->setScreenFocus("contentRights");
        // The model clears the app's focus when it is done with it, so an empty value marks the
        // end of the whole sequence. Only then are the signal counts final.
        QTRY_COMPARE(app->screenFocus(), QString());
        QCOMPARE(scrolls.size(), 1);
        // The scroll names the section, not the card: "contentRights" sits in the "compliance"
        // section.
        QCOMPARE(scrolls.first().first().toString(), QStringLiteral("compliance"));
        QCOMPARE(focus.size(), 2); // on, then off
        QCOMPARE(model->focus(), std::nullopt);
        // Only the last two recorded waits are compared, so waits made earlier through the same
        // sleeper don't matter.
        QCOMPARE(m_rig->sleeper.waits().mid(m_rig->sleeper.waits().size() - 2), QList<double>({0.45, 3.5}));
    }

    // In the shell's scrolling area, the section another screen opens this one at is scrolled to
    // the middle of the view, as far as the page's ends allow.
    void focusScrollsTheSectionIntoView()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        // The view is only 400 high so that the page is taller than it and has room to scroll. At
        // a height that fits the whole page, contentY would stay at 0.
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/DistributionScrollStage.qml")),
                                {1100, 400}, ScreenRig::Scheme::light);
        QVERIFY(view);
        QVERIFY(shownModel(*view));
        QQuickItem *flick = view->rootObject();
        const auto contentY = [flick] { return flick->property("contentY").toDouble(); };
        QCOMPARE(contentY(), 0.0);
        QQuickItem *age = ScreenRig::find(*view, "ageCard");
        QVERIFY(age);
        app->setScreenFocus("age");
        // The first wait sees the scroll begin and the second sees the focus let go. The position
        // is compared only after both, so it isn't read in the middle of the movement.
        QTRY_VERIFY(contentY() > 0);
        QTRY_COMPARE(app->screenFocus(), QString());
        const auto *content = flick->property("contentItem").value<QQuickItem *>();
        // The card is mapped into the flickable's content and not into the view. Content
        // coordinates don't move with the scroll position, so the expected value doesn't depend on
        // where the page stands now.
        const double middle = age->mapToItem(content, QPointF(0, age->height() / 2)).y();
        const double end = flick->property("contentHeight").toDouble() - flick->height();
        // For a card centred at 900 in a view 400 high, centring asks for 900 - 200 = 700. If the
        // content is 1000 high, the last position is 1000 - 400 = 600, and the clamp gives 600. A
        // card near the top is held at 0 the same way.
        QCOMPARE(contentY(), std::clamp(middle - flick->height() / 2, 0.0, end));
    }

    // --- accessibility declarations --------------------------------------------------------------

    void fillFromCode_data()
    {
        QTest::addColumn<AccessibilityHints>("hints");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("answer"); // -1: left as it was
        QTest::addColumn<QString>("note");
        // The hints sit right at the borders of the rules. Ten labels are enough for a yes and
        // nine are not, while three text styles against three fixed sizes is a tie, which is
        // answered with no.
        AccessibilityHints ten;
        ten.labels = 10;
        AccessibilityHints nine;
        nine.labels = 9;
        AccessibilityHints sizes;
        sizes.textStyles = 3;
        sizes.fixedSizes = 3;
        AccessibilityHints motion;
        motion.reduceMotion = 2;
        AccessibilityHints captionsNoVideo;
        // Captions were found but no video playback, and the missing playback decides: the answer
        // is no. The reverse case below, a video without captions, leaves the question open,
        // because the code alone doesn't settle it.
        captionsNoVideo.captions = 4;
        AccessibilityHints videoNoCaptions;
        videoNoCaptions.playsVideo = 1;
        QTest::newRow("ten labels: VoiceOver") << ten << "supportsVoiceover" << 1
                                               << "From your code: 10 accessibility labels found. Test with VoiceOver to confirm.";
        QTest::newRow("ten labels: Voice Control") << ten << "supportsVoiceControl" << 1
                                                   << "From your code: labelled controls also work with Voice Control. Try it to confirm.";
        QTest::newRow("nine labels") << nine << "supportsVoiceover" << 0 << "From your code: only 9 accessibility labels found.";
        // Too few labels answer VoiceOver with no but leave Voice Control as it was, with no note.
        // The two questions share a hint but not the rule for a no.
        QTest::newRow("nine labels leave Voice Control") << nine << "supportsVoiceControl" << -1 << "";
        QTest::newRow("equal sizes") << sizes << "supportsLargerText" << 0
                                     << "From your code: 3 fixed font sizes don't grow with Larger Text.";
        QTest::newRow("no sizes") << AccessibilityHints() << "supportsLargerText" << -1 << "";
        QTest::newRow("reduce motion") << motion << "supportsReducedMotion" << 1
                                       << "From your code: your code checks Reduce Motion (2×).";
        QTest::newRow("no video, captions") << captionsNoVideo << "supportsCaptions" << 0
                                            << "From your code: no video playback found; answer No unless the app has audio or video.";
        QTest::newRow("no video, descriptions") << captionsNoVideo << "supportsAudioDescriptions" << 0
                                                << "From your code: no video playback found.";
        QTest::newRow("video without captions") << videoNoCaptions << "supportsCaptions" << -1 << "";
        QTest::newRow("dark interface") << AccessibilityHints() << "supportsDarkInterface" << 1
                                        << "From your code: the app doesn't force Light appearance.";
    }
    // fillFromCode() needs nothing but the hints, so the card is used here without an app and
    // without a load.
    void fillFromCode()
    {
        QFETCH(AccessibilityHints, hints);
        QFETCH(QString, key);
        QFETCH(int, answer);
        QFETCH(QString, note);
        AccessibilityCardModel card;
        card.fillFromCode(hints);
        // An untouched question is absent from the map, where value() alone would return false and
        // look like a no. Checking contains() first keeps -1 apart from 0.
        QCOMPARE(card.values().contains(key) ? int(card.values().value(key)) : -1, answer);
        QCOMPARE(card.fromCode().value(key), note);
        // The number in the sentence differs from row to row, so only the text around it is
        // compared. The next test checks an exact count.
        QVERIFY(card.message()->startsWith("Filled "));
        QVERIFY(card.message()->endsWith(" answers from your code. Check the rest yourself."));
    }

    // A fill from the stored scan, then a draft and a publish against App Store Connect; a
    // published declaration is never edited in place.
    void accessibilityFromAScanIsSavedAndPublished()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        FakeASCAppModel &apps = *m_rig->ascApps();
        const QString appID = *app->project()->ascAppID();
        // VoiceOver is published as no, while the scan below leads to a yes. The two values let
        // the test see which of the declarations a step reads or changes.
        apps.put("accessibilityDeclarations", "acc-1", QJsonObject{{"deviceFamily", "IPHONE"}, {"state", "PUBLISHED"}, {"supportsVoiceover", false}});
        apps.relate({"apps", appID}, "accessibilityDeclarations", {"accessibilityDeclarations", "acc-1"});
        CodeScan scan;
        AccessibilityHints hints;
        hints.labels = 12;
        hints.textStyles = 5;
        hints.fixedSizes = 1;
        scan.accessibility = hints;
        scan.scannedAt = m_rig->clock().now();
        // The scan has to be stored in the project before the card gets its app, as the fill takes
        // its hints from there.
        setCodeScan(*app->project(), scan);
        m_rig->store().save();

        AccessibilityCardModel card;
        card.setApp(app);
        QTRY_COMPARE_WITH_TIMEOUT(card.declarations().size(), 1, 10000);
        QCOMPARE(card.status(), QStringLiteral("Published"));
        QCOMPARE(card.values().value("supportsVoiceover", true), false);
        QVERIFY(card.canFill());
        card.fill();
        // Twelve labels answer VoiceOver and Voice Control, the lack of video answers captions and
        // audio descriptions, and no forced Light appearance answers the dark interface. The sixth
        // comes from five text styles against one fixed size.
        QCOMPARE(card.message(), std::optional<QString>("Filled 6 answers from your code. Check the rest yourself."));
        QCOMPARE(card.values().value("supportsVoiceover"), true);
        // An index of -1 is no choice and must not overwrite the answer; the value stays true.
        card.answer("supportsVoiceover", -1);
        QCOMPARE(card.values().value("supportsVoiceover"), true);
        QVERIFY(card.canSave());

        QCoro::waitFor(card.save(false));
        QCOMPARE(card.error(), std::nullopt);
        QCOMPARE(card.message(), std::optional<QString>("Draft saved in App Store Connect."));
        QVERIFY(!card.busy());
        QCOMPARE(card.declarations().size(), 2);
        // The status still speaks of what customers see, while current() is already the new draft
        // that further edits go to. Both hold at once until the draft is published.
        QCOMPARE(card.status(), QStringLiteral("Published"));
        QCOMPARE(card.current()->state, QStringLiteral("DRAFT"));
        // The fallback true makes the check fail if the attribute is gone. Only a stored false
        // passes, which shows that the save left the published declaration alone.
        QCOMPARE(apps.attributes({"accessibilityDeclarations", "acc-1"}).value("supportsVoiceover").toBool(true), false);

        card.askPublish();
        QVERIFY(card.confirmingPublish());
        QCOMPARE(card.confirmTitle(), QStringLiteral("Publish accessibility labels for iPhone?"));
        card.confirmPublish();
        // confirmPublish() returns before the publish is done, so the message is waited for. The
        // busy flag gets its own wait, because it needn't fall in the same moment as the message
        // appears.
        QTRY_COMPARE_WITH_TIMEOUT(card.message(), std::optional<QString>("Published to your App Store page."), 10000);
        QTRY_VERIFY(!card.busy());
        QVERIFY(m_rig->appStoreConnect()->violations().isEmpty());
    }

    // --- encryption declarations -----------------------------------------------------------------

    void encryptionDeclarationsCreateAndAttach()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        FakeASCAppModel &apps = *m_rig->ascApps();
        const QString appID = *app->project()->ascAppID();
        apps.put("appEncryptionDeclarations", "enc-1",
                 QJsonObject{{"appDescription", "Messages"}, {"appEncryptionDeclarationState", "APPROVED"}, {"codeValue", "ABC123"}});
        apps.relate({"apps", appID}, "appEncryptionDeclarations", {"appEncryptionDeclarations", "enc-1"});
        EncryptionDeclarationsModel card;
        card.setApp(app);
        // The card needs the build besides the app, since createAndAttach() attaches the new
        // declaration to it.
        card.setBuildID(buildID);
        QTRY_COMPARE_WITH_TIMEOUT(card.rows().size(), 1, 10000);
        const EncryptionDeclarationRow row = card.rows().first();
        QCOMPARE(row.status, QStringLiteral("Approved · code ABC123"));
        QCOMPARE(row.plistLine, QStringLiteral("Add ITSEncryptionExportComplianceCode = ABC123 to Info.plist and future builds won't ask again."));

        // Spaces and tabs around the text don't count towards its length. "ninechars" has 9
        // characters and is refused even with its padding, whereas "tenletters" has 10 and is
        // enough. The property is set by name, the way a QML binding reaches it.
        card.setProperty("text", QStringLiteral("  \tninechars  "));
        QVERIFY(!card.canCreate());
        card.setProperty("text", QStringLiteral(" tenletters "));
        QVERIFY(card.canCreate());
        QCoro::waitFor(card.createAndAttach());
        QCOMPARE(card.note(), std::optional<QString>("Declaration created and attached. Apple reviews it before the build can ship."));
        QVERIFY(!card.busy());
        QCOMPARE(card.rows().size(), 2);
        const QList<RecordedRequest> created = m_rig->appStoreConnect()->requests("POST", "/v1/appEncryptionDeclarations");
        // A single POST shows that creating and attaching didn't create the declaration twice.
        QCOMPARE(created.size(), 1);
        // The surrounding spaces are ignored only for the length check. The request carries the
        // text as it was typed, and the quotes in the pattern make sure of that.
        QVERIFY(created.first().body.contains("\" tenletters \""));
        QVERIFY(m_rig->appStoreConnect()->violations().isEmpty());
    }

    // A state the model doesn't know and a missing one both fall back to "Created", so a new state
    // on the server still gives a readable row.
    void stateLabels_data()
    {
        QTest::addColumn<std::optional<QString>>("state");
        QTest::addColumn<QString>("label");
        QTest::newRow("approved") << std::optional<QString>("APPROVED") << "Approved";
        QTest::newRow("in review") << std::optional<QString>("IN_REVIEW") << "In review";
        QTest::newRow("unknown") << std::optional<QString>("SOMETHING") << "Created";
        QTest::newRow("missing") << std::optional<QString>() << "Created";
    }
    void stateLabels()
    {
        QFETCH(std::optional<QString>, state);
        QFETCH(QString, label);
        QCOMPARE(EncryptionDeclarationsModel::stateLabel(state), label);
    }

    // --- release card ------------------------------------------------------------------------------

    // The read date shows, a save stages the exact ISO form, and a staged write wins at the next load.
    void releaseTypeIsStaged()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        FakeASCAppModel &apps = *m_rig->ascApps();
        // Adds a release type and date to the version that linkedApp() has already put on the fake
        // under the same id. This has to happen before setApp(), which starts the card's read.
        apps.put("appStoreVersions", versionID, QJsonObject{{"versionString", "2.4"}, {"releaseType", "SCHEDULED"},
                                                             {"earliestReleaseDate", "2025-06-01T16:30:00Z"}});
        ReleaseCardModel card;
        card.setApp(app);
        QTRY_VERIFY_WITH_TIMEOUT(card.loaded(), 10000);
        QCOMPARE(card.type(), Writer::ReleaseType::scheduled);
        QCOMPARE(card.date(), QDateTime(QDate(2025, 6, 1), QTime(16, 30), Qt::UTC));
        QVERIFY(!card.phasedOn());
        card.setPhasedOn(true);
        card.save();
        std::optional<StagedWrite> write = staged(*app, "release");
        QVERIFY(write);
        // The date goes through a QDateTime and has to come out exactly as it was read, in UTC
        // with the Z; another form or a shifted hour would fail here.
        QCOMPARE(write->strings.value("earliest"), QStringLiteral("2025-06-01T16:30:00Z"));
        QCOMPARE(write->strings.value("type"), QStringLiteral("SCHEDULED"));
        // The fake has no phased release for this version, so there is no id to send along. The
        // flag alone says that one is wanted.
        QVERIFY(!write->strings.contains("phasedID"));
        QCOMPARE(write->flags.value("phased"), true);
        QVERIFY(write->after.endsWith(" or when approved · phased over 7 days"));
        QCOMPARE(card.message(), std::optional<QString>("Release settings saved on this computer."));

        card.setType(Writer::ReleaseType::manual);
        card.save();
        write = staged(*app, "release");
        // Only a scheduled release has a date. After the switch to manual the key is absent and
        // not just empty, while the phased choice is kept.
        QVERIFY(!write->strings.contains("earliest"));
        QCOMPARE(write->after, QStringLiteral("Manual release · phased over 7 days"));

        ReleaseCardModel again;
        again.setApp(app);
        QTRY_VERIFY_WITH_TIMEOUT(again.loaded(), 10000);
        // The fake still says SCHEDULED with no phased release, so manual and phased can come only
        // from the staged write.
        QCOMPARE(again.type(), Writer::ReleaseType::manual);
        QVERIFY(again.phasedOn());
    }

    // A failed read of the release settings says so and stages nothing: the card's defaults never
    // stand in for what App Store Connect holds.
    void failedReleaseReadCannotBeSaved()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        m_rig->ascApps()->setInterceptor([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
            // Only the read of a single version is refused; the slash after the name keeps lists
            // and other requests with the fake.
            if (request.method != "GET" || !request.path.contains(QLatin1String("/appStoreVersions/")))
                return std::nullopt;
            return FakeAppStoreConnect::errorDocument(404, "NOT_FOUND", "Not found", "The version is gone.");
        });
        ReleaseCardModel card;
        card.setApp(app);
        // The wait is on the error and not on loaded(), which stays false after a failed read and
        // would only run into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(card.error().has_value(), 10000);
        QVERIFY(card.errorOrEmpty().startsWith(QStringLiteral("Couldn't read the release settings: ")));
        QVERIFY(!card.loaded());
        card.setType(Writer::ReleaseType::manual);
        // Choosing a type doesn't make the card savable. As long as the settings were never read,
        // save() stages nothing.
        card.save();
        QVERIFY(!staged(*app, "release"));
    }

    // A live version's rollout is paused and completed at once, each with its sentence.
    void phasedReleaseActions()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        // A version that can't be edited is treated as live. The card then works on its rollout
        // directly and stages nothing for a later apply.
        app->project()->setAscVersionEditable(false);
        FakeASCAppModel &apps = *m_rig->ascApps();
        apps.put("appStoreVersionPhasedReleases", "phase-1", QJsonObject{{"phasedReleaseState", "ACTIVE"}});
        apps.relateOne({"appStoreVersions", versionID}, "appStoreVersionPhasedRelease", {"appStoreVersionPhasedReleases", "phase-1"});
        ReleaseCardModel card;
        card.setApp(app);
        QTRY_VERIFY_WITH_TIMEOUT(card.loaded(), 10000);
        QVERIFY(!card.editable());
        QCOMPARE(card.phasedState(), std::optional<QString>("ACTIVE"));
        QVERIFY(card.rollingOut());
        QCoro::waitFor(card.setPhasedState("PAUSED"));
        QCOMPARE(card.message(), std::optional<QString>("Paused."));
        QCOMPARE(card.phasedState(), std::optional<QString>("PAUSED"));
        QCOMPARE(card.liveNote(), QStringLiteral("Phased release paused. New automatic updates are on hold."));
        QCoro::waitFor(card.setPhasedState("COMPLETE"));
        QCOMPARE(card.message(), std::optional<QString>("Released to everyone."));
        // A completed rollout is no longer rolling out, whereas a paused one still has a note and
        // can go on.
        QVERIFY(!card.rollingOut());
        QVERIFY(!card.working());
        QVERIFY(m_rig->appStoreConnect()->violations().isEmpty());

        // A queued answer takes the place of the fake's own for a matching request. The refusal
        // comes last in the test, after the violations check, so that check covers only the
        // ordinary changes.
        m_rig->appStoreConnect()->enqueue("PATCH", "/v1/appStoreVersionPhasedReleases/phase-1",
                                          FakeAppStoreConnect::errorDocument(409, "STATE_ERROR", "Refused", "Not now."));
        QCoro::waitFor(card.setPhasedState("ACTIVE"));
        QVERIFY(card.error().has_value());
        // The working flag has to fall after a failure as well, or the card would stay locked
        // after one refused change.
        QVERIFY(!card.working());
    }

    // --- countries and price through the shared sheets ---------------------------------------------

    // The picker opens over the screen's choice and its ticks show on the Countries card at once;
    // Cancel puts back what it opened with, Save stages the choice for the next apply.
    void countryPickerFromThePage()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto view = m_rig->show(stage(), {1100, 800}, ScreenRig::Scheme::light);
        QVERIFY(view);
        DistributionModel *model = shownModel(*view);
        QVERIFY(model);
        const QString total = QString::number(m_territories.size());
        const QSet<QString> before = model->available();

        QVERIFY(ScreenRig::click(*view, "chooseCountries"));
        // A QPointer turns null when its object is deleted, so the test can wait below for the
        // picker to be gone without touching freed memory.
        QPointer<CountryPickerModel> picker = model->picker();
        QVERIFY(picker);
        QCOMPARE(picker->title(), "Countries for " + app->project()->name());
        QCOMPARE(picker->selected(), before);
        QCOMPARE(picker->newTerritories(), model->newTerritories());
        ScreenRig::settle(*view);
        // The search narrows the list to France, which brings its row into reach of the click;
        // further down a long list it might not be there to be clicked.
        picker->setSearch("France");
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "country-FRA"));
        // France was the only territory off, so a single tick makes the count complete, before
        // anything is saved.
        QCOMPARE(model->countText(), total + " of " + total);
        QVERIFY(ScreenRig::click(*view, "countriesCancel"));
        QVERIFY(!model->editingCountries());
        QCOMPARE(model->available(), before);
        QCOMPARE(model->countText(), QString::number(m_territories.size() - 1) + " of " + total);
        QTRY_VERIFY(!picker);
        QTRY_VERIFY(!ScreenRig::find(*view, "countryPicker"));
        QVERIFY(!staged(*app, "availability"));

        QVERIFY(ScreenRig::click(*view, "chooseCountries"));
        QVERIFY(model->picker());
        // The second picker opens from the restored choice, which is without France. Taking USA
        // away leaves the total minus two, and a France tick that had survived Cancel would show
        // up as minus one.
        model->picker()->toggle("USA");
        // The flag loads as off, so negating it turns it on. The check on the model right after it
        // shows that the picker's change arrives there before Save.
        model->picker()->setNewTerritories(!model->newTerritories());
        QVERIFY(model->newTerritories());
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "countriesSave"));
        QVERIFY(!model->editingCountries());
        const QString counts = QString::number(m_territories.size() - 2) + " of " + total;
        QCOMPARE(model->countText(), counts);
        QCOMPARE(model->message(), std::optional<QString>("Countries saved on this computer: " + counts + "."));
        const std::optional<StagedWrite> write = staged(*app, "availability");
        QVERIFY(write);
        QCOMPARE(write->after, counts + " countries");
        QCOMPARE(write->flags.value("newTerritories"), true);
        const QStringList available = write->lists.value("available");
        QVERIFY(!available.contains("USA") && !available.contains("FRA"));
        QTRY_VERIFY(!ScreenRig::find(*view, "countryPicker"));
        QVERIFY(m_rig->appStoreConnect()->requests("PATCH", "/v1/territoryAvailabilities/" + QString()).isEmpty());
    }

    // The price sheet reads the app's price points and their equivalents, keeps a refused save
    // open with its sentence, and writes the chosen point at once and closes.
    void appPriceFromThePage()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        addAppPricePoints(*app);
        auto view = m_rig->show(stage(), {1100, 800}, ScreenRig::Scheme::light);
        QVERIFY(view);
        DistributionModel *model = shownModel(*view);
        QVERIFY(model);

        QVERIFY(ScreenRig::click(*view, "changePrice"));
        QVERIFY(model->editingPrice());
        QPointer<PriceSheetModel> sheet = model->priceSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), "Price for " + app->project()->name());
        QCOMPARE(sheet->currentNote(), QString());
        QVERIFY(!sheet->explainsPerCountry());
        QTRY_COMPARE_WITH_TIMEOUT(sheet->points().size(), 2, 10000);
        // A point App Store Connect equalizes into no country can still be saved, and says why
        // nothing is listed.
        sheet->choosePoint("ap-1");
        // canSave() turns true only when the equivalents have been asked for and answered. The
        // empty preview checked next is therefore a result and not a load still under way.
        QTRY_VERIFY_WITH_TIMEOUT(sheet->canSave(), 10000);
        QVERIFY(sheet->preview().isEmpty());
        QCOMPARE(sheet->noEqualizationsNote(),
                 QStringLiteral("App Store Connect sent no equivalent prices to preview. Saving sets United States; App "
                                "Store Connect works out the other countries from it."));
        QCOMPARE(sheet->confirmation().message,
                 QStringLiteral("Customers pay 0.99 in United States and App Store Connect's equivalents everywhere "
                                "else, starting now."));
        sheet->choosePoint("ap-2");
        QTRY_COMPARE_WITH_TIMEOUT(sheet->preview().size(), 4, 10000);
        QVERIFY(sheet->canSave());
        QCOMPARE(sheet->noEqualizationsNote(), QString());

        const QString schedules = QStringLiteral("/v1/appPriceSchedules");
        // The queued refusal answers the first POST only, and the second save reaches the fake's
        // own handling. The same sheet thus goes through a failure and a success.
        m_rig->appStoreConnect()->enqueue("POST", schedules,
                                          FakeAppStoreConnect::errorDocument(409, "ENTITY_ERROR", "Refused", "The price can't change now."));
        sheet->askToSave();
        QVERIFY(sheet->confirming());
        QCoro::waitFor(sheet->save());
        QVERIFY(sheet->error().has_value());
        QVERIFY(sheet->error()->contains("The price can't change now."));
        // After the refusal the sheet has to be the same object and not a new one, so that the
        // chosen point and the error stay in front of the user.
        QVERIFY(model->editingPrice());
        QCOMPARE(model->priceSheet(), sheet.data());

        QCoro::waitFor(sheet->save());
        QVERIFY(!model->editingPrice());
        // A successful save closes the sheet, and the model gives it up. From here on the test
        // must not use it and looks only at the recorded requests.
        QVERIFY(!model->priceSheet());
        const QList<RecordedRequest> sent = m_rig->appStoreConnect()->requests("POST", schedules);
        // The two requests are the refused save and the accepted one. The ids are searched for
        // with their quotes, so a longer id that merely contains one doesn't match.
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent.last().body.contains("\"ap-2\""));
        QVERIFY(sent.last().body.contains("\"USA\""));
        QTRY_VERIFY(!ScreenRig::find(*view, "priceSheet"));
        QVERIFY(m_rig->appStoreConnect()->violations().isEmpty());
    }

    // With no key behind the connection the sheet's loads and its save say what to do first.
    void appPriceWithoutAKey()
    {
        m_rig = std::make_unique<ScreenRig>();
        // The app is made without a connection in its services. The project is linked all the same
        // and connected() is true, so the price sheet opens, and the missing key shows only when
        // something is loaded or saved.
        AppModel &app = m_rig->makeApp(Screen::distribution);
        QVERIFY(m_rig->openLinkedSample());
        DistributionModel model;
        model.setApp(&app);
        QVERIFY(model.connected());
        model.changePrice();
        QVERIFY(model.priceSheet());
        QTRY_VERIFY(model.priceSheet()->error());
        QCOMPARE(*model.priceSheet()->error(), QStringLiteral("Couldn't load prices: Connect App Store Connect first."));
        // saveAppPrice() returns its failure as a sentence. It is called past the sheet here,
        // since a sheet without price points has nothing to choose and save.
        QCOMPARE(QCoro::waitFor(model.saveAppPrice("ap-1", "USA")), std::optional<QString>("Connect App Store Connect first."));
        model.priceSheet()->cancel();
        QVERIFY(!model.editingPrice());
    }

    // The rows cover both sheets in both colour schemes and in a wide and a narrow window. The
    // price sheet has two further rows for ap-1, the point without equivalents, where the note
    // takes the place of the preview.
    void sheetsMatchGolden_data()
    {
        QTest::addColumn<bool>("price");
        QTest::addColumn<QString>("point"); // the price point chosen
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("countries light full") << false << "" << false << 1100 << "countries-light-1100.png";
        QTest::newRow("countries dark full") << false << "" << true << 1100 << "countries-dark-1100.png";
        QTest::newRow("countries light compact") << false << "" << false << 620 << "countries-light-620.png";
        QTest::newRow("countries dark compact") << false << "" << true << 620 << "countries-dark-620.png";
        QTest::newRow("price light full") << true << "ap-2" << false << 1100 << "price-light-1100.png";
        QTest::newRow("price dark full") << true << "ap-2" << true << 1100 << "price-dark-1100.png";
        QTest::newRow("price light compact") << true << "ap-2" << false << 620 << "price-light-620.png";
        QTest::newRow("price dark compact") << true << "ap-2" << true << 620 << "price-dark-620.png";
        QTest::newRow("price without equivalents light full")
            << true << "ap-1" << false << 1100 << "price-alone-light-1100.png";
        QTest::newRow("price without equivalents dark compact")
            << true << "ap-1" << true << 620 << "price-alone-dark-620.png";
    }
    // Both sheets are opened by a click on the page and then set through their model. The picture
    // shows the real way in but doesn't depend on the position of a row.
    void sheetsMatchGolden()
    {
        QFETCH(bool, price);
        QFETCH(QString, point);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        AppModel *app = linkedApp();
        QVERIFY(app);
        addAppPricePoints(*app);
        auto view = m_rig->show(stage(), {width, 860}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        DistributionModel *model = shownModel(*view);
        QVERIFY(model);
        if (price) {
            QVERIFY(ScreenRig::click(*view, "changePrice"));
            PriceSheetModel *sheet = model->priceSheet();
            QVERIFY(sheet);
            QTRY_COMPARE_WITH_TIMEOUT(sheet->points().size(), 2, 10000);
            sheet->choosePoint(point);
            // Waiting until the sheet can save makes sure the equivalents have arrived; a picture
            // taken earlier could show the sheet still loading.
            QTRY_VERIFY_WITH_TIMEOUT(sheet->canSave(), 10000);
        } else {
            QVERIFY(ScreenRig::click(*view, "chooseCountries"));
            QVERIFY(model->picker());
            // One tick is changed so that the picture shows an edited choice and not just the
            // state that was loaded.
            model->picker()->toggle("AFG");
        }
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }

    void pageMatchesGolden_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("light full") << false << 1100 << "distribution-light-1100.png";
        QTest::newRow("dark full") << true << 1100 << "distribution-dark-1100.png";
        QTest::newRow("light compact") << false << 620 << "distribution-light-620.png";
        QTest::newRow("dark compact") << true << 620 << "distribution-dark-620.png";
    }
    // Takes a picture of the whole page and not only of the part that fits the first window.
    void pageMatchesGolden()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        AppModel *app = linkedApp();
        QVERIFY(app);
        auto view = m_rig->show(stage(), {width, 800}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        QQuickItem *screen = ScreenRig::find(*view, "distributionScreen");
        QVERIFY(screen);
        auto *model = screen->property("model").value<DistributionModel *>();
        QVERIFY(model);
        QTRY_VERIFY_WITH_TIMEOUT(!model->loading() && model->hasAgeRating(), 10000);
        model->answerExportCompliance(0);
        ScreenRig::settle(*view);
        // The content height is final only once the page has settled, so it is read after that.
        // Rounding up keeps the last row: 1843.2 becomes 1844, where a plain conversion to int
        // would cut it to 1843. The resize changes the layout, hence the second settle.
        view->resize(width, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }

    // The release card of a version being prepared and of a live one in its rollout; the screen with
    // a build that uses non-exempt encryption and its declarations.
    void cardsMatchGolden_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("live");
        QTest::addColumn<QString>("name");
        QTest::newRow("release light") << false << false << "release-light-620.png";
        QTest::newRow("release dark") << true << false << "release-dark-620.png";
        QTest::newRow("release live") << false << true << "release-live-light-620.png";
    }
    // Both cases get the same version and the same active rollout on the fake. Whether the version
    // can still be edited is all that separates the release card in preparation from the live one.
    void cardsMatchGolden()
    {
        QFETCH(bool, dark);
        QFETCH(bool, live);
        QFETCH(QString, name);
        AppModel *app = linkedApp();
        QVERIFY(app);
        FakeASCAppModel &apps = *m_rig->ascApps();
        apps.put("appStoreVersions", versionID, QJsonObject{{"versionString", "2.4"}, {"releaseType", "MANUAL"}});
        apps.put("appStoreVersionPhasedReleases", "phase-1", QJsonObject{{"phasedReleaseState", "ACTIVE"}});
        apps.relateOne({"appStoreVersions", versionID}, "appStoreVersionPhasedRelease", {"appStoreVersionPhasedReleases", "phase-1"});
        app->project()->setAscVersionEditable(!live);
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/ReleaseStage.qml")), {620, 600},
                                dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        // The model is looked up on every try, because it may not exist yet when the window
        // appears. The first lookup guards the second: without a model, loaded() isn't called.
        QTRY_VERIFY_WITH_TIMEOUT(view->rootObject()->findChild<ReleaseCardModel *>() && view->rootObject()->findChild<ReleaseCardModel *>()->loaded(), 10000);
        ScreenRig::settle(*view);
        view->resize(620, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }

    // The declarations appear only for a build that uses non-exempt encryption, so the question is
    // answered with yes before the row is looked for.
    void encryptionMatchesGolden()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        FakeASCAppModel &apps = *m_rig->ascApps();
        apps.put("appEncryptionDeclarations", "enc-1",
                 QJsonObject{{"appDescription", "End-to-end encrypted messages"}, {"appEncryptionDeclarationState", "APPROVED"}, {"codeValue", "ABC123"}});
        apps.relate({"apps", *app->project()->ascAppID()}, "appEncryptionDeclarations", {"appEncryptionDeclarations", "enc-1"});
        auto view = m_rig->show(stage(), {1100, 800}, ScreenRig::Scheme::light);
        QVERIFY(view);
        auto *model = ScreenRig::find(*view, "distributionScreen")->property("model").value<DistributionModel *>();
        QTRY_VERIFY_WITH_TIMEOUT(!model->loading() && model->hasAgeRating(), 10000);
        model->answerExportCompliance(1);
        // The declarations are read after the answer is given, so the row's button is waited for.
        // The new declaration's form is opened before the height is measured, so the resized
        // window has room for it.
        QTRY_VERIFY_WITH_TIMEOUT(ScreenRig::find(*view, "use-enc-1"), 10000);
        QVERIFY(ScreenRig::click(*view, "newDeclaration"));
        ScreenRig::settle(*view);
        view->resize(1100, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "distribution-encryption-light-1100.png");
    }

    // The page hands its clicks to the model: an answer is staged, Save asks before declaring, and
    // the accessibility card fills from the scan for the family chosen in its picker.
    void pageWiresItsControls()
    {
        AppModel *app = linkedApp();
        QVERIFY(app);
        // Both families have to be set before the page is shown; the family picker clicked below
        // needs more than one to choose from.
        setDevices(m_rig->store(), {DeviceFamily::iPhone, DeviceFamily::iPad}, app->project());
        CodeScan scan;
        AccessibilityHints hints;
        // One video and two captions lead to a yes for captions. A fill from these hints can thus
        // be told from the one without video, which answers no.
        hints.labels = 3;
        hints.playsVideo = 1;
        hints.captions = 2;
        scan.accessibility = hints;
        scan.scannedAt = m_rig->clock().now();
        setCodeScan(*app->project(), scan);
        m_rig->store().save();
        auto view = m_rig->show(stage(), {1100, 800}, ScreenRig::Scheme::dark);
        QVERIFY(view);
        auto *model = ScreenRig::find(*view, "distributionScreen")->property("model").value<DistributionModel *>();
        QTRY_VERIFY_WITH_TIMEOUT(!model->loading() && model->hasAgeRating(), 10000);
        ScreenRig::settle(*view);
        // The window is made as tall as the page before the clicks, so every control used below
        // lies inside it and none has to be scrolled to.
        view->resize(1100, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        ScreenRig::settle(*view);

        QVERIFY(ScreenRig::click(*view, "contentRights-yes"));
        QCOMPARE(model->contentRightsAnswer(), 1);
        QVERIFY(staged(*app, "content-rights"));
        QVERIFY(ScreenRig::click(*view, "saveAge"));
        QVERIFY(model->confirmingAge());
        // The open confirmation is cancelled so that it doesn't lie over the controls clicked next
        // or appear in the picture.
        model->cancelAge();

        QQuickItem *picker = ScreenRig::find(*view, "familyPicker");
        QVERIFY(picker);
        QCOMPARE(picker->width(), 172.0);
        QVERIFY(ScreenRig::click(*view, "family-iPad"));
        QVERIFY(ScreenRig::click(*view, "fillFromCode"));
        auto *card = ScreenRig::find(*view, "accessibilityCard")->property("model").value<AccessibilityCardModel *>();
        // The click on the iPad entry has to reach the card's model before the fill, which works
        // on the family chosen at that moment.
        QCOMPARE(card->family(), QStringLiteral("IPAD"));
        QCOMPARE(card->values().value("supportsCaptions"), true);
        ScreenRig::settle(*view);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "distribution-filled-dark-1100.png");
    }

    // Not linked: the note and the card of what only the website does; no section, no load.
    void unlinkedProjectShowsTheNote()
    {
        // Built without linkedApp(), so there is no connection and nothing is seeded. The page has
        // to manage with a project that was just created.
        m_rig = std::make_unique<ScreenRig>();
        AppModel &app = m_rig->makeApp(Screen::distribution);
        app.createProject("Plain", "iOS", "Utilities", "en-US");
        auto view = m_rig->show(stage(), {1100, 800}, ScreenRig::Scheme::light);
        QVERIFY(view);
        ScreenRig::settle(*view);
        QVERIFY(ScreenRig::find(*view, "notLinkedNote"));
        QVERIFY(ScreenRig::find(*view, "onlyInAppStoreConnect"));
        // The sections are not there at all, rather than shown empty, so no control on them can be
        // used for a project without an app.
        QVERIFY(!ScreenRig::find(*view, "sections"));
        view->resize(1100, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "distribution-unlinked-light-1100.png");
    }
};

// QTEST_MAIN supplies main() and the application object the views need. The moc output is included
// below because the class with Q_OBJECT is declared in a .cpp file; without it the meta-object
// code for the class would be missing when linking.
QTEST_MAIN(TestDistribution)
#include "tst_distribution.moc"
