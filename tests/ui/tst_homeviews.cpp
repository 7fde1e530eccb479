/*
 * Drives the home screen, the new-project and import sheets and the project card's menu through
 * real QML views, checking them by golden image, by item properties and by the state of the app
 * model. Each test runs on its own ScreenRig, which supplies the store, the manual clock, the app
 * model and the view. Tests that need projects either put them in the rig's store before makeApp,
 * or add the sample through the model afterwards. Input then goes to the view as clicks, keys or
 * wheel events, and the results are read back from the named items or from AppModel.
 */
#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "home/NewProjectModel.h"
#include "home/XcodeImportModel.h"

#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "SampleProjects.h"
#include "ScreenRig.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>

namespace {

// VELMO_SOURCE_DIR has to be a string literal from the build, since it is joined to the path at
// compile time. The images are therefore looked up in the source tree, whatever directory the test
// is run from.
const QString goldenDir = QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");

} // namespace

// The private slots are the tests, and a slot ending in _data supplies the rows for the slot of
// the same name. The helpers above them return a pointer or a bool, because QVERIFY can only leave
// a void function; callers check the result themselves.
class TestHomeViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // A project given a state also gets an app ID and an import time, so it looks like one that
    // came from the store listing; without a state it stays purely local. All times come from the
    // manual clock, which keeps date-dependent text the same on every run.
    ProjectRecord *addProject(const QString &name, const QString &colour, std::optional<QString> state = std::nullopt)
    {
        auto *project = new ProjectRecord(name, "iOS", "1.0", colour, "en-US", "prePublish", true,
                                          QStringLiteral("© 2031 ") + name, {}, m_rig->manualClock.now());
        project->appendLocale(new LocaleRecord("en-US", true, {{"name", name}}));
        project->setAscVersionState(state);
        if (state) {
            // The ID is "100" followed by the length of the name: "Timer" gives "1005" and
            // "Scribble" gives "1008". Two names of equal length that both have a state would
            // share an ID.
            project->setAscAppID(QStringLiteral("100") + QString::number(name.size()));
            project->setLastImportedAt(m_rig->manualClock.now().addDays(-3));
        }
        // From here on the pointer returned by insert is the one to use, for the snapshot and for
        // the caller.
        project = m_rig->store().context()->insert(project);
        m_rig->store().snapshot(project, "Project created", "baseline");
        // Moving the clock on gives the next project a different time from this one.
        m_rig->manualClock.advance(1);
        return project;
    }

    // The sample and four more make the "five" of the golden names. The four cover three different
    // states and one project with none, plus a name long enough to strain the card's layout.
    void fillFive()
    {
        SampleProjects::insert(m_rig->store());
        m_rig->manualClock.advance(1);
        addProject("Timer", "#E5484D", "WAITING_FOR_REVIEW");
        addProject("Pocket Ledger with a long name", "#30A46C", "READY_FOR_SALE");
        addProject("Scribble", "#8E4EC6", "REJECTED");
        addProject("notes", "#F5B342");
        m_rig->store().save();
    }

    // The data tables carry these values as int, so the enum needs no metatype; the tests cast
    // them back with MenuWay(way).
    enum class MenuWay { button, rightClick, menuKey };

    // Opens the card's menu the given way: false when the card is not there.
    static bool openCardMenu(QQuickView &view, MenuWay way)
    {
        QQuickItem *card = ScreenRig::find(view, "projectCard");
        if (!card)
            return false;
        // Only the button case reports whether its click landed. The other two return true once
        // the event is sent, so callers still have to look for a menu item to know that the menu
        // opened.
        switch (way) {
        case MenuWay::button:
            return ScreenRig::click(view, "cardMenuButton");
        case MenuWay::rightClick:
            // Off the ⋯ button, on the card's body.
            QTest::mouseClick(&view, Qt::RightButton, {},
                              card->mapToScene(QPointF(card->width() / 2, card->height() * 0.7)).toPoint());
            return true;
        case MenuWay::menuKey:
            // Key events go to the item with active focus, so without this the menu key would not
            // reach the card.
            card->forceActiveFocus();
            QTest::keyClick(&view, Qt::Key_Menu);
            return true;
        }
        return false;
    }

    // The home screen with the sample's card, laid out.
    std::unique_ptr<QQuickView> showHomeWithTheSample(AppModel &app)
    {
        // Adding the sample and then navigating home gives callers a known starting screen, which
        // they compare against at the end to show that the project was not opened. The result is
        // null if the view could not be shown.
        app.addSampleProject();
        app.navigate(Screen::home);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("home/HomeScreen.qml")), {1180, 640});
        if (view)
            ScreenRig::waitForLayout(*view);
        return view;
    }

private Q_SLOTS:
    void init()
    {
        // The default locale is process-wide and would otherwise follow the machine, changing
        // formatted text in the golden images. QTest calls init before every test and every data
        // row.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_rig = std::make_unique<ScreenRig>();
    }
    // The view is a local of the test, so it is already destroyed when the rig goes here.
    void cleanup() { m_rig.reset(); }

    void homeGoldens_data()
    {
        QTest::addColumn<bool>("projects");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        // Two by two by two gives eight rows, such as "home-five-dark-860". The test builds its
        // image name from the same parts, so a change to the pattern must be made in both places
        // and to the image files.
        for (const bool projects : {false, true}) {
            for (const bool dark : {false, true}) {
                for (const int width : {1180, 860}) {
                    const QString name = QStringLiteral("home-%1-%2-%3")
                                             .arg(projects ? "five" : "empty", dark ? "dark" : "light")
                                             .arg(width);
                    QTest::newRow(qPrintable(name)) << projects << dark << width;
                }
            }
        }
    }

    void homeGoldens()
    {
        QFETCH(bool, projects);
        QFETCH(bool, dark);
        QFETCH(int, width);
        // The projects are stored before the app model is made. The view is taller for five cards,
        // 1000 instead of 640.
        if (projects)
            fillFive();
        m_rig->makeApp(Screen::home);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("home/HomeScreen.qml")),
                                {width, projects ? 1000 : 640}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        const QString name = QStringLiteral("home-%1-%2-%3.png")
                                 .arg(projects ? "five" : "empty", dark ? "dark" : "light")
                                 .arg(width);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

    // A card whose linked code folder is gone says so under its state pill.
    void folderNoteGolden()
    {
        ProjectRecord *project = addProject("Scribble", "#8E4EC6", "READY_FOR_SALE");
        // Nothing creates this path in the rig's directory, so both the bookmark and the plain
        // path point to a folder that does not exist. The second project has no folder linked at
        // all.
        const QString gone = m_rig->dir().filePath("moved-away");
        project->setCodeBookmark(gone.toUtf8());
        project->setCodePath(gone);
        addProject("notes", "#F5B342");
        m_rig->store().save();
        m_rig->makeApp(Screen::home);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("home/HomeScreen.qml")), {860, 720});
        QVERIFY(view);
        QVERIFY(ScreenRig::find(*view, QStringLiteral("folderNote")));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, QStringLiteral("home-folder-note-light-860.png"));
    }

    void sheetGoldens_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("dark");
        for (const char *page : {"new-project", "xcode-import"}) {
            for (const bool dark : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(page, dark ? "dark" : "light")))
                    << QString::fromLatin1(page) << dark;
        }
    }

    // The sheets' content as the shell's sheet frame holds it; the import over a real folder.
    void sheetGoldens()
    {
        QFETCH(QString, page);
        QFETCH(bool, dark);
        AppModel &app = m_rig->makeApp(Screen::home);
        // The import is requested before the page is shown, and the sheet's model is then polled
        // until it is ready; a picture taken earlier could show an unfinished import.
        const bool import = page == u"xcode-import";
        if (import)
            app.requestCodeImport(QUrl::fromLocalFile(
                QDir::cleanPath(QStringLiteral(VELMO_TESTDATA_DIR "/xcode-projects/BlueWallet__BlueWallet"))));
        auto view = m_rig->show(ScreenRig::modulePage(import ? "home/XcodeImportSheet.qml" : "home/NewProjectSheet.qml"),
                                import ? QSize(680, 1000) : QSize(620, 330),
                                dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        if (import) {
            auto *sheet = view->rootObject()->property("model").value<XcodeImportModel *>();
            QVERIFY(sheet);
            QTRY_VERIFY(sheet->ready());
        }
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir,
                             QStringLiteral("%1-%2.png").arg(page, dark ? "dark" : "light"));
    }

    // Without the project store the page says so in place of the cards and the ways to start.
    void withoutAStoreThePlaceholderSaysWhy()
    {
        // A copy of the rig's services with the store and its connection removed is handed to
        // makeApp.
        AppModel::Services services = m_rig->services();
        services.store = nullptr;
        services.connection = nullptr;
        m_rig->makeApp(Screen::home, services);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("home/HomeScreen.qml")), {1180, 640});
        QVERIFY(view);
        QTRY_VERIFY(ScreenRig::find(*view, "storePlaceholder"));
        QVERIFY(!ScreenRig::find(*view, "newProjectCard"));
        bool said = false;
        // The message is searched for by its text among all visible items. An item with no text
        // property yields an empty string and simply does not match.
        for (QQuickItem *item : view->rootObject()->findChildren<QQuickItem *>()) {
            if (item->isVisible() && item->property("text").toString().startsWith(
                    QStringLiteral("Velmo couldn't open its project store")))
                said = true;
        }
        QVERIFY(said);
    }

    void clicksReachTheModel()
    {
        AppModel &app = m_rig->makeApp(Screen::home);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("home/HomeScreen.qml")), {1180, 640});
        QVERIFY(view);
        // The steps build on each other: the sample project added by the second click is the one
        // whose card menu is used below.
        QVERIFY(ScreenRig::click(*view, "newProjectCard"));
        QVERIFY(app.showNewProject());
        QVERIFY(ScreenRig::click(*view, "exploreSample"));
        QCOMPARE(app.projects().size(), 1);
        QCOMPARE(app.screen(), Screen::audit);

        // A card's menu, made when first opened, asks the model to remove that project.
        app.navigate(Screen::home);
        QVERIFY(ScreenRig::click(*view, "cardMenuButton"));
        QVERIFY(ScreenRig::click(*view, "cardRemoveItem"));
        QTRY_VERIFY(ScreenRig::find(*view, "confirmTitle"));
        QVERIFY(ScreenRig::find(*view, "confirmTitle")->property("text").toString().startsWith(QStringLiteral("Remove")));
    }

    // The new-project sheet lists languages by name and keeps the code of the one picked.
    void newProjectLanguagesReadAsNames()
    {
        m_rig->makeApp(Screen::home);
        auto view = m_rig->show(ScreenRig::modulePage("home/NewProjectSheet.qml"), {620, 330});
        QVERIFY(view);
        auto *sheet = view->rootObject()->property("model").value<NewProjectModel *>();
        QVERIFY(sheet);
        QQuickItem *picker = ScreenRig::find(*view, "languagePicker");
        QVERIFY(picker);
        QQuickItem *box = nullptr;
        for (QQuickItem *child : picker->findChildren<QQuickItem *>()) {
            // The class is matched by name through the meta-object chain, which also finds a
            // styled box derived from it and needs no private Qt header.
            if (child->inherits("QQuickComboBox"))
                box = child;
        }
        QVERIFY(box);
        QCOMPARE(box->property("displayText").toString(), LocaleNames::displayName("en-US"));
        // Guards against the name lookup merely handing back the code, in which case the
        // comparison above would still pass.
        QVERIFY(box->property("displayText").toString() != u"en-US");
        const int german = int(NewProjectModel::languageChoices().indexOf("de-DE"));
        // Emits the box's signal directly, as a pick from the list would, without opening the
        // popup. The index comes from languageChoices, so the box must list the languages in that
        // same order.
        QVERIFY(QMetaObject::invokeMethod(box, "activated", Q_ARG(int, german)));
        QCOMPARE(sheet->locale(), QStringLiteral("de-DE"));
        QCOMPARE(box->property("displayText").toString(), LocaleNames::displayName("de-DE"));
    }

    // A language name too long for the closed picker ends in an ellipsis rather than being cut: at
    // the width the window's sheet gives its content, "English (United States)" does not fit.
    void newProjectLanguageNameElides()
    {
        m_rig->makeApp(Screen::home);
        auto view = m_rig->show(ScreenRig::modulePage("home/NewProjectSheet.qml"), {564, 330});
        QVERIFY(view);
        QQuickItem *box = ScreenRig::find(*view, "languagePickerBox");
        QVERIFY(box);
        // Truncation and widths mean something only after layout has run.
        ScreenRig::waitForLayout(*view);
        QCOMPARE(box->property("displayText").toString(), QStringLiteral("English (United States)"));
        auto *shown = box->property("contentItem").value<QQuickItem *>();
        QVERIFY(shown);
        QCOMPARE(shown->property("elide").toInt(), int(Qt::ElideRight));
        QVERIFY(shown->property("truncated").toBool());
        QVERIFY(shown->x() + shown->width() <= box->width());
    }

    // The category list of the new-project sheet, a modal sheet over the window, scrolls with the
    // mouse wheel like any other list.
    void sheetListScrollsWithTheWheel()
    {
        AppModel &app = m_rig->makeApp(Screen::home);
        app.setShowOnboarding(false);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), {1280, 600});
        QVERIFY(view);
        app.setShowNewProject(true);
        QQuickItem *picker = nullptr;
        // The assignment sits inside the polled condition, so the search is repeated until the
        // sheet has created its picker.
        QTRY_VERIFY((picker = ScreenRig::find(*view, "categoryPicker")));
        QQuickItem *box = nullptr;
        for (QQuickItem *child : picker->findChildren<QQuickItem *>()) {
            if (child->inherits("QQuickComboBox"))
                box = child;
        }
        QVERIFY(box);
        auto *popup = box->property("popup").value<QObject *>();
        QVERIFY(popup);
        QVERIFY(QMetaObject::invokeMethod(popup, "open"));
        QTRY_VERIFY(popup->property("opened").toBool());
        auto *list = popup->property("contentItem").value<QQuickItem *>();
        QVERIFY(list);
        // A list that fits entirely could not scroll, and the checks below would prove nothing.
        QVERIFY(list->property("contentHeight").toDouble() > list->height());
        // A positive angle scrolls up and a negative one down, 120 units being one wheel notch.
        // Each pass sends four notches to the window at the list's centre and compares with the
        // position read at its own start. The position is polled because scrolling may take
        // several frames.
        for (const int notches : {1, -1}) {
            const double before = list->property("contentY").toDouble();
            const QPointF centre = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
            for (int i = 0; i < 4; ++i) {
                QWheelEvent wheel(centre, view->mapToGlobal(centre), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QGuiApplication::sendEvent(view.get(), &wheel);
            }
            QTRY_VERIFY2(list->property("contentY").toDouble() != before,
                         notches < 0 ? "the list did not scroll down" : "the list did not scroll up");
        }
    }

    // Settings says "right-click → Remove from Velmo": a right-click on the card, or the menu key on
    // a card that has the keyboard, opens the same menu; a left-click still opens the project.
    void theCardMenuOpensByRightClickAndMenuKey_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("right-click") << int(MenuWay::rightClick);
        QTest::newRow("menu key") << int(MenuWay::menuKey);
    }

    void theCardMenuOpensByRightClickAndMenuKey()
    {
        QFETCH(int, way);
        AppModel &app = m_rig->makeApp(Screen::home);
        auto view = showHomeWithTheSample(app);
        QVERIFY(view);
        // The menu item must be absent first, so that finding it later shows this input opened the
        // menu.
        QVERIFY(!ScreenRig::find(*view, "cardRemoveItem"));
        QVERIFY(openCardMenu(*view, MenuWay(way)));
        QVERIFY(ScreenRig::click(*view, "cardRemoveItem"));
        QTRY_VERIFY(ScreenRig::find(*view, "confirmTitle"));
        QCOMPARE(app.screen(), Screen::home);
    }

    // Closed with Escape, however it was opened, the card's menu hands the keyboard back to its ⋯ button.
    void escapeGivesTheKeyboardBackToTheMenuButton_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("the button") << int(MenuWay::button);
        QTest::newRow("right-click") << int(MenuWay::rightClick);
        QTest::newRow("menu key") << int(MenuWay::menuKey);
    }

    void escapeGivesTheKeyboardBackToTheMenuButton()
    {
        QFETCH(int, way);
        AppModel &app = m_rig->makeApp(Screen::home);
        auto view = showHomeWithTheSample(app);
        QVERIFY(view);
        QVERIFY(openCardMenu(*view, MenuWay(way)));
        QTRY_VERIFY(ScreenRig::find(*view, "cardRemoveItem"));
        QTest::keyClick(view.get(), Qt::Key_Escape);
        // Waits for the menu to go before looking at focus, which is polled too as it may return
        // slightly later.
        QTRY_VERIFY(!ScreenRig::find(*view, "cardRemoveItem"));
        QTRY_COMPARE(view->activeFocusItem(), ScreenRig::find(*view, "cardMenuButton"));
        QCOMPARE(app.screen(), Screen::home);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestHomeViews)
#include "tst_homeviews.moc"
