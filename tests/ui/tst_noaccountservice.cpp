/*
 * Runs the app with neither an account store nor an assistant and checks that pressing a control
 * there brings up the window's sign-in sheet with a reason. Each row of everyControlSaysWhy holds
 * one press as a Press closure; saysWhy() builds a new rig and app, shows the root view, runs the
 * closure and follows the sheet from its opening to its closing. The onboarding case goes through
 * the same helper with the onboarding showing. The last two tests press nothing: one reads the
 * account model's texts, the other compares a picture of the sheet.
 */
#include "analytics/AnalyticsModel.h"
#include "app/AccountService.h"
#include "app/AppModel.h"
#include "audit/AuditModel.h"
#include "autopilot/AutopilotFlowModel.h"
#include "drawer/AskNobiDrawerModel.h"
#include "flows/FillWithNobiModel.h"
#include "home/XcodeImportModel.h"
#include "languages/LanguagesModel.h"
#include "languages/LocaleGeneration.h"
#include "languages/TranslateFlowModel.h"
#include "listing/ListingScreenModel.h"
#include "market/MarketModel.h"
#include "pages/ProductPageDraftSheetModel.h"
#include "products/PlanFlowModel.h"
#include "release/ReviewAlertsModel.h"
#include "settings/AccountModel.h"
#include "settings/SettingsModel.h"
#include "studio/CreateWithNobiFlowModel.h"
#include "studio/CreativeNobiSheetModel.h"

#include "Market.h"
#include "ScreenRig.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Presses one control's intent in an app without an account store; keeps what must outlive it.
using Press = std::function<void(AppModel &app, QObject &keep)>;

// For models that take the app through setApp(); those that take it in their constructor are built
// directly in the rows. The model becomes a child of `keep`, so nobody deletes it by hand and it
// is still alive while the event loop runs after the press.
template<typename Model>
Model *made(AppModel &app, QObject &keep)
{
    auto *model = new Model(&keep);
    model->setApp(&app);
    return model;
}

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

} // namespace

// The data table stores its values through Qt's meta-type system, so the closure type has to be
// declared to it. The macro specializes a global template and therefore stands outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Press)

// A build without the online service: every way to the account or the assistant opens the
// window's sign-in sheet, which says why in one sentence and offers Close.
class TestNoAccountService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows hold closures, not models: nothing is built until saysWhy() calls the closure with
    // the app of its own run.
    void everyControlSaysWhy_data()
    {
        QTest::addColumn<Press>("press");
        QTest::newRow("Ask drawer: Send") << Press([](AppModel &app, QObject &keep) {
            app.openGeneralThread();
            auto *drawer = made<AskNobiDrawerModel>(app, keep);
            // Send is pressed with a thread open and a question typed, so that an empty draft
            // can't be the reason for the outcome.
            drawer->setDraft(QStringLiteral("How do I rank higher?"));
            drawer->send();
        });
        QTest::newRow("Audit: Full audit") << Press([](AppModel &app, QObject &keep) { made<AuditModel>(app, keep)->run(); });
        QTest::newRow("Xcode import: Draft it with Nobi")
            << Press([](AppModel &app, QObject &keep) { made<XcodeImportModel>(app, keep)->startDraft(); });
        QTest::newRow("Write my listing with Nobi")
            << Press([](AppModel &app, QObject &keep) { (new FillWithNobiModel(&app, &keep))->startRun(); });
        QTest::newRow("Languages: Translate") << Press([](AppModel &app, QObject &keep) {
            auto *flow = made<TranslateFlowModel>(app, keep);
            // Locale and mode are chosen before the start, as they would be by someone who reaches
            // this button.
            flow->setLocale(QStringLiteral("fr-FR"));
            flow->setMode(LocaleGeneration::adaptMode);
            flow->startGenerate();
        });
        QTest::newRow("Field editor: Sign in")
            << Press([](AppModel &app, QObject &keep) { made<ListingScreenModel>(app, keep)->signIn(); });
        QTest::newRow("Settings: Sign in")
            << Press([](AppModel &app, QObject &keep) { made<SettingsModel>(app, keep)->signIn(); });
        QTest::newRow("Review alerts switch")
            << Press([](AppModel &app, QObject &keep) { (new ReviewAlertsModel(&app, &keep))->startSwitch(true); });
        QTest::newRow("Plan flow: Draft with Nobi")
            << Press([](AppModel &app, QObject &keep) { (new PlanFlowModel(&app, &keep))->startDraft(); });
        QTest::newRow("Product page: Write with Nobi") << Press([](AppModel &app, QObject &keep) {
            CustomProductPageDraft draft;
            draft.audience = QStringLiteral("runners");
            (new ProductPageDraftSheetModel(&app, draft, true, {}, {}, &keep))->startWriting();
        });
        QTest::newRow("Studio: Show 3 directions")
            << Press([](AppModel &app, QObject &keep) { made<CreateWithNobiFlowModel>(app, keep)->requestDirections(); });
        QTest::newRow("Studio: render")
            << Press([](AppModel &app, QObject &keep) { made<CreateWithNobiFlowModel>(app, keep)->renderFinals(); });
        QTest::newRow("Creative sheet: looks") << Press([](AppModel &app, QObject &keep) {
            auto *sheet = made<CreativeNobiSheetModel>(app, keep);
            // One blank 10 by 20 image is enough for the sheet to have a screen; its content plays
            // no part in the check.
            sheet->setScreens({QImage(QSize(10, 20), QImage::Format_RGB32)});
            sheet->requestLooks();
        });
        // The market model belongs to the app already, so these two rows create nothing and leave
        // `keep` unnamed.
        QTest::newRow("Similar apps: sort") << Press([](AppModel &app, QObject &) { app.market()->askNobiToSort(); });
        QTest::newRow("Similar apps: compare") << Press([](AppModel &app, QObject &) { app.market()->askNobiToCompare(); });
        QTest::newRow("Analytics: ask")
            << Press([](AppModel &app, QObject &keep) { made<AnalyticsModel>(app, keep)->send(QStringLiteral("Why fewer?")); });
        QTest::newRow("Analytics: insights")
            << Press([](AppModel &app, QObject &keep) { made<AnalyticsModel>(app, keep)->askNobi(); });
        // retryBuild() is called on a new flow with no build before it; this one press stands for
        // both names in the row's title.
        QTest::newRow("Build my launch (and its retry)")
            << Press([](AppModel &app, QObject &keep) { made<AutopilotFlowModel>(app, keep)->retryBuild(); });
    }

    void everyControlSaysWhy()
    {
        QFETCH(Press, press);
        saysWhy(press, false);
    }

    // The onboarding stands in for the shell: its Xcode import answers over it, not after it.
    void theOnboardingSaysWhyOverItself()
    {
        saysWhy([](AppModel &app, QObject &keep) { made<XcodeImportModel>(app, keep)->startDraft(); }, true);
    }

    void theSheetsWords()
    {
        // No window is needed here: the account model is read directly over the app. The same
        // sentence has to serve as heading and as unavailable note, while the ordinary note stays
        // empty.
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::settings);
        AccountModel account(&app);
        QVERIFY(!account.available());
        QCOMPARE(account.panelState(), QStringLiteral("unavailable"));
        QCOMPARE(account.heading(), AccountService::missingSentence);
        QCOMPARE(account.unavailableNote(), AccountService::missingSentence);
        QVERIFY(account.note().isEmpty());
        QCOMPARE(account.closeTitle(), QStringLiteral("Close"));
    }

    void theSheetPicture()
    {
        ScreenRig rig;
        rig.makeApp(Screen::settings);
        // Shows a small stage from the test folder instead of the whole shell, so changes
        // elsewhere in the window don't alter this picture.
        auto view = rig.show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/SignInStage.qml")), {900, 640});
        QVERIFY(view);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), QStringLiteral("signin-unavailable-light.png"));
    }

private:
    // Presses the control with the window on the shell or on the onboarding, and finds the
    // sign-in sheet there saying why.
    static void saysWhy(const Press &press, bool onboarding)
    {
        // Locals are destroyed in reverse order: first `keep` with the models made by the press,
        // then the view, and the rig last.
        ScreenRig rig;
        // The public store is always there; nothing here reaches it.
        Market market(&rig.network, QUrl(QStringLiteral("http://127.0.0.1:9")), QUrl(QStringLiteral("http://127.0.0.1:9")),
                      &rig.clock());
        // Starts from the rig's services and replaces the public store alone, which leaves the
        // account store and the assistant as the rig set them.
        AppModel::Services services = rig.services();
        services.publicStore = &market;
        AppModel &app = rig.makeApp(Screen::audit, services);
        // Guards the premise of the whole test: with either service present, the presses below
        // would check something else.
        QVERIFY(!app.services().accountStore && !app.services().assistant);
        QVERIFY(rig.openLinkedSample());
        // Set before the view is created, so the window comes up directly on the shell or on the
        // onboarding.
        app.setShowOnboarding(onboarding);
        auto view = rig.show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), {1280, 800});
        QVERIFY(view);
        // Declared here and not inside the press, because what the press creates must live through
        // the waits below.
        QObject keep;
        press(app, keep);
        // The sheet may open some turns of the event loop after the press, so both checks poll:
        // first the app's flag, then the heading in the scene.
        QTRY_VERIFY(app.showSignIn());
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("signInHeading")));
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("signInHeading"))->property("text").toString(),
                 AccountService::missingSentence);
        // Nothing to sign in with: no address field, and the one way out is Close.
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("emailField")) ||
                !ScreenRig::find(*view, QStringLiteral("emailField"))->isVisible());
        // Closing is checked at both ends as well: the click must clear the app's flag, and the
        // heading must then leave the scene.
        QQuickItem *close = ScreenRig::find(*view, QStringLiteral("notNowButton"));
        QVERIFY(close);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("notNowButton")));
        QTRY_VERIFY(!app.showSignIn());
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("signInHeading")));
    }
};

QTEST_MAIN(TestNoAccountService)
#include "tst_noaccountservice.moc"
