/*
 * Checks the models behind the guided launch directly, without showing any QML. Each test starts
 * with an app on the audit screen and the sample project open. A test that needs control over a
 * run first hands the app a launch through holdFakeLaunch() and then calls openSheet(), so that
 * the sheet picks up that launch. Input goes through the sheet model or straight into the launch,
 * and results are read from the launch, the sheet's signals or the project's stored data. The last
 * tests drive the launch card from the same project record.
 */
#include "autopilot/AutopilotFlowModel.h"
#include "autopilot/LaunchWithNobiCardModel.h"

#include "app/AccountService.h"
#include "app/AppModel.h"
#include "listing/ListingModel.h"
#include "products/ProductLineupEditorModel.h"
#include "studio/CreateWithNobiFlowModel.h"

#include "Devices.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QCoroTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using Autopilot::Stage;
using ImportTarget = AutopilotFlowModel::ImportTarget;

// Makes the stage usable as a test data column. The macro has to stand outside any namespace and
// before the first use of the type as a column.
Q_DECLARE_METATYPE(Autopilot::Stage)

namespace {

// The width is what identifies a picture later on. Files go into a directory shared by all tests,
// so a name used again overwrites the earlier file.
QUrl writeImage(const QTemporaryDir &dir, const QString &name, int width)
{
    QImage image(QSize(width, 20), QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return QUrl::fromLocalFile(path);
}

// Has a picture's suffix but no picture data, so it gets past a check of the name and fails when
// decoded. The file is flushed and closed as the function returns, before the URL is used.
QUrl writeJunk(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("not a picture");
    return QUrl::fromLocalFile(path);
}

// Reduces pictures to their widths, so that one comparison covers number, identity and order.
QList<int> widths(const QList<QImage> &images)
{
    QList<int> out;
    for (const QImage &image : images)
        out.append(image.width());
    return out;
}

QImage picture(int width)
{
    QImage image(QSize(width, 20), QImage::Format_RGB32);
    image.fill(Qt::gray);
    return image;
}

// Reads the launch back from the project record and not from the model, which shows what was
// really written. Missing and unreadable data both give default settings, so a check for a set
// flag then fails normally.
AutopilotSettings stored(ProjectRecord *project)
{
    return project->autopilotData() ? AutopilotSettings::fromJson(*project->autopilotData()).value_or(AutopilotSettings{})
                                    : AutopilotSettings{};
}

} // namespace

// The guided-launch sheet over the application's launch with fake step bodies: the frame for each
// stage, the intro's texts, the interview's bindings and pieces, the importer's targets and limits,
// the way from the intro to a finished build, and the launch card's rules.
class TestAutopilotFlow : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // A borrowed pointer, set again by init(). After closeTheProject() the record is deleted, and
    // the rest of that test must not use it.
    ProjectRecord *m_project = nullptr;
    QTemporaryDir m_dir;
    // Step IDs in the order they ran. The test object lives through all the tests, so init() has
    // to clear this list.
    QStringList m_calls;
    // While set, the listing step waits this long, so a run is still going when the sheet closes.
    int m_listingWait = 0;

    // The application's launch, handed in with step bodies that only record their calls.
    AutopilotModel *holdFakeLaunch()
    {
        // Fills in build bodies and no push bodies; the push test relies on that.
        AutopilotModel::Services services;
        services.store = &m_rig->store();
        // The step bodies are needed to construct the model, yet they have to reach that model.
        // They share this slot, which is empty now and is filled once the model exists. The
        // QPointer inside turns null if the launch is destroyed.
        auto made = std::make_shared<QPointer<AutopilotModel>>();
        for (const QString id : {"version", "session", "listing", "keywords", "plan", "shots", "audit"}) {
            // The lambda is a coroutine: its captures live in the stored closure and not in the
            // coroutine's frame, so the closure must outlive a step that is waiting. The ID is
            // captured by value because the loop variable ends with each round.
            services.buildBodies.insert(id, [this, id, made]() -> QCoro::Task<AutopilotModel::StepResult> {
                const QPointer<AutopilotModel> pilot = *made;
                m_calls.append(id);
                // Without a wait no step suspends, so a run is over when startBuild() returns;
                // many tests check results right after the call. With a wait, the run stops here
                // until the event loop fires the timer.
                if (id == QLatin1String("listing") && m_listingWait > 0) {
                    QTimer timer;
                    timer.setSingleShot(true);
                    timer.start(m_listingWait);
                    co_await timer;
                }
                if (id == QLatin1String("session") && pilot) {
                    // Settings are handed out as a copy, so the changed copy has to be set again
                    // to take effect.
                    AutopilotSettings settings = pilot->settings();
                    settings.sessionID = QStringLiteral("ap-1");
                    pilot->setSettings(settings);
                }
                co_return std::optional<QString>(id + QStringLiteral(" ok"));
            });
        }
        auto launch = std::make_unique<AutopilotModel>(services, m_project);
        *made = launch.get();
        // Kept before the move, because the unique pointer is empty afterwards. The app holds the
        // launch from then on, and the raw pointer is good for as long as it does.
        AutopilotModel *held = launch.get();
        AutopilotFlowModel::holdLaunch(*m_rig->app(), std::move(launch));
        return held;
    }

    void closeTheProject()
    {
        m_rig->store().deleteProject(m_project);
        m_rig->store().save();
        QVERIFY(!m_rig->app()->listing());
    }

    // Call it after holdFakeLaunch() when the test needs the fake steps, since setApp() ties the
    // sheet to the launch the app has. Destroying the sheet leaves the launch alone.
    std::unique_ptr<AutopilotFlowModel> openSheet()
    {
        auto flow = std::make_unique<AutopilotFlowModel>();
        flow->setApp(m_rig->app());
        return flow;
    }

private Q_SLOTS:
    void init()
    {
        // The app has to exist before the sample can be opened in it. The call list and the wait
        // are reset too, so a delay set by one test does not slow the next.
        m_rig = std::make_unique<ScreenRig>();
        m_rig->makeApp(Screen::audit);
        m_project = m_rig->openLinkedSample();
        QVERIFY(m_project);
        m_calls.clear();
        m_listingWait = 0;
    }
    void cleanup() { m_rig.reset(); }

    // A build without the online service says so on the intro, before any interview; with the
    // service the intro says nothing of it.
    void introSaysFirstThatTheServiceIsMissing()
    {
        AutopilotFlowModel without;
        without.setApp(m_rig->app());
        QCOMPARE(without.stage(), 0);
        QCOMPARE(without.serviceMissing(), AccountService::missingSentence);

        // A second rig is needed because the assistant must be among the services when the app is
        // made, and the rig from init() already has its app. The sheet is declared after the rig
        // and therefore goes first.
        ScreenRig rig;
        QVERIFY(rig.signInToBackend());
        AppModel::Services services = rig.services();
        services.assistant = rig.assistant();
        AppModel &app = rig.makeApp(Screen::audit, services);
        QVERIFY(rig.openLinkedSample());
        AutopilotFlowModel with;
        with.setApp(&app);
        QVERIFY(with.serviceMissing().isEmpty());
    }

    void frameFollowsTheStage_data()
    {
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<QString>("mood");
        // Three moods cover six stages: "scan" while something is running, "party" at the end and
        // "wave" for the rest.
        QTest::newRow("intro") << Stage::intro << "wave";
        QTest::newRow("interview") << Stage::interview << "wave";
        QTest::newRow("building") << Stage::building << "scan";
        QTest::newRow("review") << Stage::review << "wave";
        QTest::newRow("pushing") << Stage::pushing << "scan";
        QTest::newRow("done") << Stage::done << "party";
    }
    void frameFollowsTheStage()
    {
        QFETCH(Stage, stage);
        QFETCH(QString, mood);
        AutopilotModel *pilot = holdFakeLaunch();
        auto flow = openSheet();
        // The stage is set on the launch and read from the sheet, so this checks that the sheet
        // follows and keeps no stage of its own.
        pilot->setStage(stage);
        QCOMPARE(flow->stage(), int(stage));
        // The stage number is also the index into the step list, so the enum and the list have to
        // keep the same order.
        QCOMPARE(flow->steps().at(flow->stage()), AutopilotFlowModel::steps().at(int(stage)));
        QCOMPARE(flow->mood(), mood);
    }

    // The launch is the application's: a second sheet shows the same one, with its answers.
    void sheetsShareTheLaunchOfTheOpenProject()
    {
        auto first = openSheet();
        // No fake launch is handed in here, so the launch comes from the app itself and must
        // belong to the open project.
        QVERIFY(first->pilot());
        QCOMPARE(first->pilot()->projectID(), m_project->id());
        first->setAnswer(QStringLiteral("audience"), QStringLiteral("runners"));
        // The first sheet is destroyed before the second is made, so the answer can have survived
        // only outside the sheet.
        first.reset();
        auto second = openSheet();
        QCOMPARE(second->answer(QStringLiteral("audience")), QStringLiteral("runners"));
        QVERIFY(!second->moreSettings());
    }

    void introNamesLanguageAndPlatform_data()
    {
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<QString>("shots");
        // With no devices the iPhone is assumed. With several, the first in the list decides: the
        // Mac row also contains the iPhone and still gets Mac screenshots.
        QTest::newRow("no devices") << QList<int>{} << "3 iPhone screenshots at 1320×2868";
        QTest::newRow("mac first") << QList<int>{int(DeviceFamily::mac), int(DeviceFamily::iPhone)}
                                   << "3 Mac screenshots at 2880×1800";
        QTest::newRow("vision") << QList<int>{int(DeviceFamily::vision)} << "3 Apple Vision Pro screenshots at 3840×2160";
    }
    void introNamesLanguageAndPlatform()
    {
        QFETCH(QList<int>, indexes);
        QFETCH(QString, shots);
        QList<DeviceFamily> families;
        // The column holds plain integers, so they are turned back into families here.
        for (int index : indexes)
            families.append(DeviceFamily(index));
        // Set before the sheet opens, so the intro is built from these devices.
        setDevices(m_rig->store(), families, m_project);
        auto flow = openSheet();
        QCOMPARE(flow->nobiBuilds().size(), 6);
        QCOMPARE(flow->nobiBuilds().at(0),
                 QStringLiteral("Name, subtitle, keywords, description and promo text (") + m_project->primaryLocale() + u')');
        QCOMPARE(flow->nobiBuilds().at(2), shots);
        QVERIFY(flow->screenshotSentence().contains(QStringLiteral(" full-screen ") + Autopilot::platform(flow->platform()).name
                                                    + QStringLiteral(" screenshots from")));
        // The questions about the look follow the same rule as the screenshot line: the first
        // family, or the iPhone when there is none.
        QCOMPARE(flow->lookQuestions(), CreateWithNobiFlowModel::lookQuestions(families.isEmpty() ? DeviceFamily::iPhone
                                                                                                  : families.first()));
    }

    void introWithoutListing()
    {
        // With the project closed there is no locale to put in the brackets, and a general wording
        // takes its place.
        closeTheProject();
        auto flow = openSheet();
        QCOMPARE(flow->nobiBuilds().at(0),
                 QStringLiteral("Name, subtitle, keywords, description and promo text (your main language)"));
    }

    void importerKeepsItsLimits_data()
    {
        // The rows pin down two limits. Ten captures: 9 held and 3 picked leave room for the first
        // pick alone. Three references: 1 held and 4 picked take in the first two. The surplus is
        // dropped from the end, and pictures already held stay in front.
        QTest::addColumn<ImportTarget>("target");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("picked");
        QTest::addColumn<QList<int>>("expected");
        // Widths tell the pictures apart: those held are 1…, those picked 100….
        QTest::newRow("9 captures, 3 picked") << ImportTarget::captures << 9 << 3
                                              << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 100};
        QTest::newRow("10 captures, 1 picked") << ImportTarget::captures << 10 << 1
                                               << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("1 reference, 4 picked") << ImportTarget::references << 1 << 4 << QList<int>{1, 100, 101};
        // Single-picture targets replace instead of adding: the purchase picture of width 1 gives
        // way to the first pick, and the second pick is ignored.
        QTest::newRow("purchase takes the first") << ImportTarget::purchase << 1 << 2 << QList<int>{100};
        QTest::newRow("mascot takes the first") << ImportTarget::mascot << 0 << 3 << QList<int>{100};
    }
    void importerKeepsItsLimits()
    {
        QFETCH(ImportTarget, target);
        QFETCH(int, held);
        QFETCH(int, picked);
        QFETCH(QList<int>, expected);
        AutopilotModel *pilot = holdFakeLaunch();
        auto flow = openSheet();
        AutopilotModel::Interview interview;
        // Captures are filled for every target except references. The two single pictures are
        // overwritten in each round and end with the width of the last one, or stay empty when
        // nothing is held.
        for (int i = 1; i <= held; ++i) {
            (target == ImportTarget::references ? interview.references : interview.captures).append(picture(i));
            interview.purchaseCapture = interview.mascot = picture(i);
        }
        pilot->setInterview(interview);
        QList<QUrl> files;
        for (int i = 0; i < picked; ++i)
            files.append(writeImage(m_dir, QStringLiteral("p%1.png").arg(i), 100 + i));

        // Opening records the target, which importFiles() does not receive itself, so this must
        // come first. Closing the importer afterwards is what ends the importing state.
        flow->openImporter(target);
        QVERIFY(flow->importing());
        // Selecting several files is offered just for the two targets that keep a list.
        QCOMPARE(flow->importsSeveral(), target == ImportTarget::captures || target == ImportTarget::references);
        flow->importFiles(files);
        flow->importClosed();
        QVERIFY(!flow->importing());
        // Read from the launch and not from the sheet, so the import must have reached the
        // interview.
        const AutopilotModel::Interview &now = pilot->interview();
        switch (target) {
        case ImportTarget::captures: QCOMPARE(widths(now.captures), expected); break;
        case ImportTarget::references: QCOMPARE(widths(now.references), expected); break;
        case ImportTarget::purchase: QCOMPARE(now.purchaseCapture.width(), expected.first()); break;
        case ImportTarget::mascot: QCOMPARE(now.mascot.width(), expected.first()); break;
        }
    }

    // Unreadable files are skipped; picking only one for the mascot leaves none, even over an old one.
    void unreadablePicksAreSkipped()
    {
        AutopilotModel *pilot = holdFakeLaunch();
        auto flow = openSheet();
        AutopilotModel::Interview interview;
        interview.mascot = picture(5);
        pilot->setInterview(interview);
        flow->openImporter(ImportTarget::mascot);
        QCOMPARE(flow->importFilters(), QStringList{QStringLiteral("PNG images (*.png)")});
        // The launch already has a mascot of width 5. The failed pick must clear it, so
        // hasMascot() is false afterwards.
        flow->importFiles({writeJunk(m_dir, QStringLiteral("junk.png"))});
        QVERIFY(!flow->hasMascot());

        // The importer is opened again for another target without being closed in between, and the
        // new target applies.
        flow->openImporter(ImportTarget::captures);
        // The unreadable file comes first, so the readable one after it shows that a failure does
        // not end the import.
        flow->importFiles({writeJunk(m_dir, QStringLiteral("a.png")), writeImage(m_dir, QStringLiteral("b.png"), 40)});
        QCOMPARE(widths(pilot->interview().captures), QList<int>{40});
    }

    void removingKeepsTheOrder()
    {
        AutopilotModel *pilot = holdFakeLaunch();
        auto flow = openSheet();
        AutopilotModel::Interview interview;
        interview.captures = {picture(1), picture(2), picture(3)};
        interview.references = {picture(7), picture(8), picture(9)};
        interview.mascot = picture(5);
        pilot->setInterview(interview);
        // The spy starts after the interview is in place, so setting it up is not counted.
        QSignalSpy images(flow.get(), &AutopilotFlowModel::imagesChanged);

        // The index counts from zero: removing 1 takes out the middle picture, and the widths 1
        // and 3 stay in order.
        flow->removeCapture(1);
        QCOMPARE(widths(pilot->interview().captures), (QList<int>{1, 3}));
        // Three references are the limit, so the button has no title. With two left it offers
        // more, and with none left it shows the opening invitation.
        QVERIFY(flow->referencesButtonTitle().isEmpty());
        flow->removeReference(0);
        QCOMPARE(flow->referencesButtonTitle(), QStringLiteral("Add more…"));
        flow->removeReference(0);
        flow->removeReference(0);
        QCOMPARE(flow->referencesButtonTitle(), QStringLiteral("Add examples you like (optional)…"));
        flow->removeMascot();
        QVERIFY(!flow->hasMascot());
        // One capture, three references and the mascot were removed, each with one signal: 1 + 3 +
        // 1 = 5.
        QCOMPARE(images.count(), 5);
        // Typing changes no picture.
        flow->setStory(QStringLiteral("A"));
        QCOMPARE(images.count(), 5);
    }

    // The binding of a question: an absent key reads empty, an empty answer is kept as one.
    void answersAreStoredAsTyped()
    {
        AutopilotModel *pilot = holdFakeLaunch();
        auto flow = openSheet();
        // An absent key and an empty answer read the same through the sheet. The next check
        // therefore looks for the key itself in the launch's answers.
        QCOMPARE(flow->answer(QStringLiteral("difference")), QString());
        flow->setAnswer(QStringLiteral("difference"), QString());
        QVERIFY(pilot->interview().answers.contains(QStringLiteral("difference")));
        flow->setAnswer(QStringLiteral("what"), QStringLiteral("  Counts habits "));
        // Spaces at both ends are kept, so the field shows just what was typed. "what" is the
        // first question in the list.
        QCOMPARE(flow->questionAnswers().first(), QStringLiteral("  Counts habits "));

        // Both the story and the answers survive a change of mode.
        flow->setStory(QStringLiteral("My story"));
        flow->setByQuestions(true);
        flow->setByQuestions(false);
        QCOMPARE(flow->story(), QStringLiteral("My story"));
        QCOMPARE(flow->answer(QStringLiteral("what")), QStringLiteral("  Counts habits "));

        // Look answers follow the same rule as interview answers but are kept in a map of their
        // own.
        flow->setLookAnswer(QStringLiteral("tone"), QString());
        QVERIFY(pilot->interview().shotPrefs.contains(QStringLiteral("tone")));
    }

    void monetizationSeedsTheLineup()
    {
        AutopilotModel *pilot = holdFakeLaunch();
        auto flow = openSheet();
        // Reads the launch's settings and not the line-up model, so each check shows what the
        // launch would really use.
        const auto kinds = [pilot] {
            QList<PlannedProduct::Kind> out;
            for (const PlannedProduct &product : pilot->settings().products)
                out.append(product.kind);
            return out;
        };
        using Kind = PlannedProduct::Kind;
        // Before a choice is made, neither the price nor the products block appears.
        QVERIFY(!flow->showsPrice() && !flow->showsProductsToggle() && !flow->includesProducts());

        // Choosing subscriptions for an empty line-up puts in two starter products of that kind.
        flow->setMonetization(QStringLiteral("subscription"));
        QCOMPARE(kinds(), (QList<Kind>{Kind::subscription, Kind::subscription}));
        QVERIFY(flow->showsProductsToggle() && flow->includesProducts());
        // An edit in the line-up reaches the launch.
        flow->lineup()->setName(0, QStringLiteral("Pro"));
        QCOMPARE(pilot->settings().products.first().name, QStringLiteral("Pro"));

        flow->setMonetizationIndex(3); // "One-time unlock"
        // The line-up had no unlock, so it is replaced as a whole and the product renamed "Pro"
        // goes with it. Choosing subscriptions again therefore brings back the starter names,
        // which is checked below.
        QCOMPARE(kinds(), QList<Kind>{Kind::unlock});
        QCOMPARE(flow->lineup()->rowCount(), 1);
        flow->setMonetization(QStringLiteral("subscription"));
        QCOMPARE(kinds(), (QList<Kind>{Kind::subscription, Kind::subscription}));
        QCOMPARE(pilot->settings().products.first().name, AutopilotProducts::starterProducts("subscription").first().name);

        // A line-up that already sells the kind stays as it is.
        flow->lineup()->addUnlock();
        // The line-up now holds two subscriptions and an unlock. Choosing subscriptions finds that
        // kind present, so nothing is replaced and the extra unlock stays.
        const QList<PlannedProduct> mixed = pilot->settings().products;
        flow->setMonetization(QStringLiteral("subscription"));
        QCOMPARE(pilot->settings().products, mixed);

        // The toggle hides the block and keeps what is in it.
        flow->setSkipProducts(true);
        QVERIFY(flow->showsProductsToggle() && !flow->includesProducts());
        QCOMPARE(pilot->settings().products, mixed);
        flow->setSkipProducts(false);

        // A paid app has a price and no products, so the line-up is emptied and not just hidden.
        flow->setMonetization(QStringLiteral("paid"));
        QVERIFY(pilot->settings().products.isEmpty());
        QVERIFY(flow->showsPrice() && !flow->showsProductsToggle() && !flow->includesProducts());
        flow->setMonetization(QStringLiteral("free"));
        QVERIFY(!flow->showsPrice());
    }

    void ageAnswersStartAtTheDefaults()
    {
        AutopilotModel *pilot = holdFakeLaunch();
        auto flow = openSheet();
        // Nothing is stored yet; the five zeros are the defaults shown for absent keys.
        QCOMPARE(flow->ageLevelIndexes(), (QList<int>{0, 0, 0, 0, 0}));
        // The first argument is the question and the second the level. Only the answered question
        // is written, so the map has a single entry.
        flow->setAgeLevel(1, 1);
        QCOMPARE(pilot->settings().ageLevels, (QMap<QString, QString>{{"violenceRealistic", "INFREQUENT_OR_MILD"}}));
        // Picking the default is still an answer: level 0 is stored as "NONE" and the key is not
        // left out.
        flow->setAgeLevel(0, 0);
        QCOMPARE(pilot->settings().ageLevels.value("violenceCartoonOrFantasy"), QStringLiteral("NONE"));
        QVERIFY(pilot->settings().ageFlags.isEmpty());
        QCOMPARE(flow->ageFlags(), (QList<bool>{false, false, false, false, false}));
        // Flags behave like the levels: all five read false while the map is empty, and setting
        // number 3 stores that one key.
        flow->setAgeFlag(3, true);
        QCOMPARE(pilot->settings().ageFlags, (QMap<QString, bool>{{"advertising", true}}));
        QVERIFY(flow->allCountries());
        QCOMPARE(flow->releaseIndex(), 0);
        // Index 0 was shown without a choice having been made; index 1 is stored as the text
        // "MANUAL".
        flow->setReleaseIndex(1);
        QCOMPARE(pilot->settings().releaseType, QStringLiteral("MANUAL"));
    }

    void footerReadiness_data()
    {
        QTest::addColumn<bool>("byQuestions");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("capture");
        QTest::addColumn<bool>("skipScreenshots");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("hint");
        const QString needs = QStringLiteral("Needs: a description of the app, and at least one screenshot");
        const QString needsText = QStringLiteral("Needs: a description of the app");
        const QString needsShot = QStringLiteral("Needs: at least one screenshot");
        // A story needs 20 characters once surrounding blanks are cut: this text has 21 in all but
        // 19 that count. The next row has 22 in all, and the 20 that count are enough.
        QTest::newRow("story of 19") << false << " 1234567890123456789\n" << true << false << false << needsText;
        QTest::newRow("story of 20") << false << "\n12345678901234567890 " << true << false << true << "";
        QTest::newRow("story without capture") << false << "12345678901234567890" << false << false << false << needsShot;
        QTest::newRow("short story without capture") << false << "123" << false << false << false << needs;
        QTest::newRow("story, screenshots later") << false << "12345678901234567890" << false << true << true << "";
        QTest::newRow("blank answer") << true << " \t " << true << false << false << needsText;
        // Skipping screenshots lifts only the need for a capture; a blank answer still holds the
        // build back in the row after this one.
        QTest::newRow("blank answer without capture") << true << "" << false << false << false << needs;
        QTest::newRow("blank answer, screenshots later") << true << "  " << false << true << false << needsText;
        // The minimum length applies to the story alone. In question mode this answer of 13
        // characters is enough.
        QTest::newRow("answer") << true << "Counts habits" << true << false << true << "";
    }
    void footerReadiness()
    {
        QFETCH(bool, byQuestions);
        QFETCH(QString, text);
        QFETCH(bool, capture);
        QFETCH(bool, skipScreenshots);
        QFETCH(bool, ready);
        QFETCH(QString, hint);
        AutopilotModel *pilot = holdFakeLaunch();
        auto flow = openSheet();
        AutopilotModel::Interview interview;
        // The mode decides where the text goes, and the other place stays empty. A text in the
        // wrong place would thus show up as missing.
        interview.byQuestions = byQuestions;
        (byQuestions ? interview.answers[QStringLiteral("what")] : interview.story) = text;
        if (capture)
            interview.captures.append(picture(10));
        pilot->setInterview(interview);
        // Skipping is set through the sheet after the interview, because it is part of the launch
        // settings and not of the interview.
        flow->setSkipScreenshots(skipScreenshots);
        QCOMPARE(flow->canStartBuild(), ready);
        QCOMPARE(flow->footerHint(), hint);
        // Called even when the form is not ready, because the start itself must refuse. The fake
        // steps do not wait, so a run that was allowed has reached the review by the next line.
        flow->startBuild();
        QCOMPARE(pilot->stage() == Stage::review, ready);
    }

    // The footer follows each change of what is missing and says so at once.
    void footerFollowsWhatIsMissing()
    {
        AutopilotModel *pilot = holdFakeLaunch();
        auto flow = openSheet();
        AutopilotModel::Interview interview;
        pilot->setInterview(interview);
        QSignalSpy readiness(flow.get(), &AutopilotFlowModel::readinessChanged);
        QCOMPARE(flow->footerHint(), QStringLiteral("Needs: a description of the app, and at least one screenshot"));
        // The first capture removes one half of the hint; the second and third must not change it
        // again.
        for (int shots = 1; shots <= 3; ++shots) {
            interview.captures.append(picture(10 + shots));
            pilot->setInterview(interview);
            QCOMPARE(flow->footerHint(), QStringLiteral("Needs: a description of the app"));
        }
        interview.story = QStringLiteral("Counts habits and reminds you gently");
        pilot->setInterview(interview);
        QCOMPARE(flow->footerHint(), QString());
        // Taking the captures away brings the need back, so readiness can also be lost after it
        // was reached.
        interview.captures.clear();
        pilot->setInterview(interview);
        QCOMPARE(flow->footerHint(), QStringLiteral("Needs: at least one screenshot"));
        flow->setSkipScreenshots(true);
        QCOMPARE(flow->footerHint(), QString());
        // Six changes were made after the spy began: three captures, the story, the clearing and
        // the skip. More signals are allowed, fewer are not.
        QVERIFY(readiness.count() >= 6);
    }

    // From the intro through the interview to a finished build; "Back" loses nothing on the way.
    void fromIntroToBuiltLaunch()
    {
        holdFakeLaunch();
        auto flow = openSheet();
        QSignalSpy stages(flow.get(), &AutopilotFlowModel::stageChanged);
        QCOMPARE(flow->stage(), int(Stage::intro));
        flow->startInterview();
        QCOMPARE(flow->stage(), int(Stage::interview));
        flow->setByQuestions(true);
        flow->setAnswer(QStringLiteral("what"), QStringLiteral("Counts habits"));
        flow->setMonetization(QStringLiteral("unlock"));
        flow->setSkipScreenshots(true);
        // Going back changes the stage alone. The answer is compared after returning to the
        // interview, and the remaining choices are checked in the saved settings at the end.
        flow->back();
        QCOMPARE(flow->stage(), int(Stage::intro));
        flow->startInterview();
        QCOMPARE(flow->answer(QStringLiteral("what")), QStringLiteral("Counts habits"));
        QVERIFY(flow->canStartBuild());

        flow->startBuild();
        // The list fixes both the order of the steps and that each ran once. It can be checked at
        // once because no step waits in this test.
        QCOMPARE(m_calls, (QStringList{"version", "session", "listing", "keywords", "plan", "shots", "audit"}));
        QCOMPARE(flow->stage(), int(Stage::review));
        QCOMPARE(stages.count(), 5); // interview, intro, interview, building, review
        // Taken from the project's data, so the build must have saved its result along with the
        // choices made in the interview.
        const AutopilotSettings saved = stored(m_project);
        QVERIFY(saved.built);
        QCOMPARE(saved.monetization, QStringLiteral("unlock"));
        QVERIFY(saved.skipScreenshots);
    }

    // An unreadable stored launch is kept until the developer starts over from the interview.
    void unreadableLaunchStartsOverOnRequest()
    {
        // This is well-formed JSON, but "built" is text where true or false is expected, and the
        // settings reader turns it down.
        const QByteArray unreadable(R"({"built":"yes"})");
        // Stored before the launch is made, so that the launch meets the unreadable data from its
        // very start.
        m_project->setAutopilotData(unreadable);
        holdFakeLaunch();
        auto flow = openSheet();
        QVERIFY(flow->resumeFailed());
        QCOMPARE(flow->error(), AutopilotModel::resumeFailedSentence);
        // The story is long enough and screenshots are skipped, so nothing but the failed resume
        // can hold the build back.
        flow->setStory(QStringLiteral("A habit counter for busy people"));
        flow->setSkipScreenshots(true);
        flow->startBuild();
        QVERIFY(m_calls.isEmpty());
        // The bytes are compared exactly: neither the edits nor the refused start may overwrite
        // the stored launch.
        QCOMPARE(m_project->autopilotData(), std::optional<QByteArray>(unreadable));

        QSignalSpy errors(flow.get(), &AutopilotFlowModel::errorChanged);
        // Starting over clears the failure but keeps the story and the skipped screenshots, as the
        // build that follows needs both and gets through.
        flow->startOver();
        QVERIFY(!flow->resumeFailed());
        QVERIFY(flow->error().isEmpty());
        QVERIFY(!errors.isEmpty());
        flow->startBuild();
        QCOMPARE(flow->stage(), int(Stage::review));
        QVERIFY(stored(m_project).built);
    }

    // Closing the sheet ends neither the run nor the launch; the next sheet shows where it got.
    void runOutlivesTheSheet()
    {
        AutopilotModel *pilot = holdFakeLaunch();
        // Set after the launch was made, which is early enough because the listing step reads the
        // value when it runs. The 30 milliseconds leave the run unfinished while the sheet is
        // closed.
        m_listingWait = 30;
        auto flow = openSheet();
        // The app is told that this flow is open, so that close() has something to clear.
        m_rig->app()->setFlow(AssistantFlow::autopilot);
        flow->setStory(QStringLiteral("A habit counter for busy people"));
        flow->setSkipScreenshots(true);
        flow->startBuild();
        // startBuild() returns at the first wait, inside the listing step, and the stage is still
        // "building".
        QCOMPARE(flow->stage(), int(Stage::building));
        flow->close();
        QVERIFY(!m_rig->app()->flow());
        flow.reset();
        // The sheet is gone by now. Polling runs the event loop, the timer fires, and the launch
        // finishes while the app holds it.
        QTRY_COMPARE(pilot->stage(), Stage::review);
        auto reopened = openSheet();
        // The same launch object is expected and not merely an equal one, so the new sheet joined
        // the launch that ran.
        QCOMPARE(reopened->pilot(), pilot);
        QCOMPARE(reopened->stage(), int(Stage::review));
    }

    // The confirmation's button starts the push run; steps without a body have nothing to send.
    void confirmedPushRuns()
    {
        AutopilotModel *pilot = holdFakeLaunch();
        auto flow = openSheet();
        // Goes straight to the review without a build, since the push is what matters here.
        pilot->setStage(Stage::review);
        flow->setConfirmPush(true);
        flow->startPush();
        QVERIFY(!flow->confirmPush());
        // With no push bodies the run has nothing to wait for, so "done" is reached before
        // startPush() returns.
        QCOMPARE(pilot->stage(), Stage::done);
        QCOMPARE(flow->mood(), QStringLiteral("party"));
        QVERIFY(stored(m_project).pushed);
    }

    // --- the launch card ---

    void cardFollowsTheStoredLaunch_data()
    {
        // Together the rows give the rule: a pushed launch has no card; otherwise the card shows
        // when the listing is thin or a session is stored. Unreadable data counts as none. The
        // button depends on progress: "Start" with nothing stored, "Resume →" with a session,
        // "Review launch →" once built.
        QTest::addColumn<bool>("thin");
        QTest::addColumn<QByteArray>("launch");
        QTest::addColumn<QString>("button"); // empty: no card
        QTest::addColumn<bool>("drafted");
        QTest::newRow("ready, nothing stored") << false << QByteArray() << "" << false;
        QTest::newRow("thin, nothing stored") << true << QByteArray() << "Start" << false;
        QTest::newRow("thin, unreadable") << true << QByteArray(R"({"built":"yes"})") << "Start" << false;
        QTest::newRow("ready, unreadable") << false << QByteArray(R"({"built":"yes"})") << "" << false;
        QTest::newRow("ready, session open") << false << QByteArray(R"({"sessionID":"ap-1"})") << "Resume →" << false;
        QTest::newRow("ready, built") << false << QByteArray(R"({"sessionID":"ap-1","built":true})") << "Review launch →"
                                      << true;
        QTest::newRow("thin, built without session") << true << QByteArray(R"({"built":true})") << "Review launch →" << true;
        // Built but without a session: a listing that is ready gets no card, while the thin one in
        // the row above does.
        QTest::newRow("ready, built without session") << false << QByteArray(R"({"built":true})") << "" << false;
        QTest::newRow("thin, pushed") << true << QByteArray(R"({"sessionID":"ap-1","built":true,"pushed":true})") << ""
                                      << false;
    }
    void cardFollowsTheStoredLaunch()
    {
        QFETCH(bool, thin);
        QFETCH(QByteArray, launch);
        QFETCH(QString, button);
        QFETCH(bool, drafted);
        LaunchWithNobiCardModel card;
        card.setApp(m_rig->app());
        // Attached after setApp(), so the first fill is not counted. The row that is thin with
        // nothing stored changes nothing further and is the one where no signal is expected.
        QSignalSpy changed(&card, &LaunchWithNobiCardModel::changed);
        // The sample listing is less than half ready; a filled-in one is more.
        QVERIFY(card.readiness() < 50);
        // Lifts the sample over the 50 mark by filling seven fields in the primary locale. Rows
        // marked thin keep the listing as it came.
        if (!thin) {
            const QList<std::pair<ListingFieldKey, QString>> fields{
                {ListingFieldKey::name, QStringLiteral("Loop Habit Tracker")},
                {ListingFieldKey::subtitle, QStringLiteral("Small steps, every day")},
                {ListingFieldKey::keywords, QStringLiteral("routine,streak,goals,daily,planner,reminder,mindful")},
                {ListingFieldKey::promotionalText, QStringLiteral("Keep every streak alive with gentle reminders.")},
                {ListingFieldKey::description,
                 QStringLiteral("Loop helps you build the habits you care about. Tap once a day to keep a streak, see your "
                                "week at a glance and get a gentle nudge when a habit slips.\n\nNo account, no ads.")},
                {ListingFieldKey::whatsNew, QStringLiteral("Weekly charts and calmer reminders.")},
                {ListingFieldKey::copyright, QStringLiteral("2031 Loop Labs")},
            };
            for (const auto &[key, text] : fields)
                m_rig->store().edit(text, key, m_project, m_project->primaryLocale(), QStringLiteral("test"));
            // Confirms that the filled listing really counts as ready, or the row would test the
            // wrong case. On failure the message shows the figure reached, or -1 when there is
            // none.
            QVERIFY2(card.readiness() >= 50, qPrintable(QString::number(card.readiness().value_or(-1))));
        }
        if (!launch.isEmpty()) {
            m_project->setAutopilotData(launch);
            m_rig->store().save();
        }
        // The card redraws with the listing's rows and the stored data.
        QCOMPARE(changed.isEmpty(), thin && launch.isEmpty());
        QCOMPARE(card.shown(), !button.isEmpty());
        // Rows that expect no card end here; title, button and opening matter only for a card that
        // is shown.
        if (button.isEmpty())
            return;
        QCOMPARE(card.buttonTitle(), button);
        QCOMPARE(card.title(), drafted ? QStringLiteral("✦ Your launch is drafted. Review and push it.")
                                       : QStringLiteral("✦ Starting from nothing? Launch with Nobi"));
        // Opening the card leaves its mark on the app: the current flow becomes the guided launch,
        // the one a sheet's close() ends.
        card.open();
        QCOMPARE(m_rig->app()->flowName(), QStringLiteral("autopilot"));
    }

    void cardNeedsAnOpenListing()
    {
        // The project is closed before the card meets the app, so the card never has a listing to
        // measure.
        closeTheProject();
        LaunchWithNobiCardModel card;
        card.setApp(m_rig->app());
        QVERIFY(!card.shown());
        // No listing gives no figure at all, which is different from a readiness of 0.
        QCOMPARE(card.readiness(), std::nullopt);
    }
};

QTEST_MAIN(TestAutopilotFlow)
#include "tst_autopilotflow.moc"
