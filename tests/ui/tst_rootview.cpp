#include "app/AppModel.h"
#include "app/AppSingleton.h"
#include "AccountStore.h"
#include "Clock.h"
#include "FakeBackend.h"
#include "shell/ShellModel.h"
#include "onboarding/OnboardingModel.h"

#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "Settings.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

} // namespace

class TestRootView : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    AppModel *m_app = nullptr;

    // The top bar decides its right-hand group's level and the locale pill's name from widths it
    // sums from their texts: they are the widths the group and the pill take where they show.
    static void verifyTheBarsMeasures(QQuickView &view)
    {
        QQuickItem *group = ScreenRig::find(view, QStringLiteral("rightGroup"));
        QQuickItem *pill = ScreenRig::find(view, QStringLiteral("localePill"));
        QVERIFY(group && pill);
        QQuickItem *bar = group->parentItem();
        QCOMPARE(group->width(), bar->property("rightWidth").toReal());
        QVariant locale;
        QVERIFY(QMetaObject::invokeMethod(bar, "localeWidth", Q_RETURN_ARG(QVariant, locale),
                                          Q_ARG(QVariant, bar->property("localeNamed"))));
        QCOMPARE(pill->width(), locale.toReal());
    }

    // The window's content over the model, at a size, with animations stopped.
    std::unique_ptr<QQuickView> show(QSize size)
    {
        const auto scheme = m_app->themeName() == QLatin1String("dark") ? ScreenRig::Scheme::dark
                                                                         : ScreenRig::Scheme::light;
        return m_rig->show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), size, scheme);
    }

    static QImage settle(QQuickView &view) { return ScreenRig::settle(view); }

    ShellModel *shellOf(QQuickView &view)
    {
        return view.rootObject()->property("shellModel").value<ShellModel *>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QDir().mkpath(QStringLiteral("ui-artifacts"));
        m_rig = std::make_unique<ScreenRig>();
        m_app = &m_rig->makeApp(Screen::audit);
        m_app->setShowOnboarding(false);
        QVERIFY(m_rig->openLinkedSample());
    }

    void cleanupTestCase() { m_rig.reset(); }

    void init()
    {
        m_app->setThemeName(QStringLiteral("light"));
        m_app->navigate(Screen::audit);
        m_app->assistantSession().setThread(std::nullopt);
        m_app->setFlow(std::nullopt);
        m_rig->settings().remove(Settings::sidebarFoldedKey);
    }

    void windowMatchesGolden_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");

        QTest::newRow("light 1280x800") << "light" << QSize(1280, 800);
        QTest::newRow("dark 1280x800") << "dark" << QSize(1280, 800);
        QTest::newRow("light compact 960x700") << "light" << QSize(960, 700);
        QTest::newRow("dark compact 960x700") << "dark" << QSize(960, 700);
    }

    void windowMatchesGolden()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);

        m_app->setThemeName(theme);
        auto view = show(size);
        QVERIFY(view);
        QVERIFY(view->errors().isEmpty());
        const QImage image = settle(*view);
        QCOMPARE(image.size(), size);

        const QString name = QStringLiteral("shell-%1-%2x%3.png").arg(theme).arg(size.width()).arg(size.height());
        VELMO_COMPARE_GOLDEN(image, goldenDir(), name);
    }

    void placeholderPageMatchesGolden_data()
    {
        QTest::addColumn<ScreenRig::Scheme>("scheme");
        QTest::newRow("light") << ScreenRig::Scheme::light;
        QTest::newRow("dark") << ScreenRig::Scheme::dark;
    }

    // The page alone, as the screen host shows it in the content column: its golden stays as it is
    // when the shell around it changes.
    void placeholderPageMatchesGolden()
    {
        QFETCH(ScreenRig::Scheme, scheme);
        m_app->navigate(Screen::keywords);
        ShellModel shell;
        shell.setApp(m_app);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("shell/PlaceholderScreen.qml")), QSize(900, 420),
                                scheme, {{QStringLiteral("model"), QVariant::fromValue(&shell)}});
        QVERIFY(view);
        const QString name = QStringLiteral("placeholder-%1-900x420.png")
                                 .arg(scheme == ScreenRig::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light"));
        VELMO_COMPARE_GOLDEN(settle(*view), goldenDir(), name);
    }

    void sidebarFollowsWidthAndSection()
    {
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        ShellModel *shell = shellOf(*view);
        QVERIFY(shell);
        QCOMPARE(shell->width(), 1280.0);
        QCOMPARE(shell->sidebarWidth(), 262.0);

        view->resize(960, 700);
        QTRY_COMPARE(shell->width(), 960.0);
        QVERIFY(shell->compactSidebar());
        QCOMPARE(shell->sidebarWidth(), 98.0);

        m_app->navigate(Screen::home);
        QCOMPARE(shell->sidebarWidth(), 0.0);
        // The top bar keeps the window buttons' room free while the sidebar is hidden.
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/shell-home-960x700.png")));
    }

    // With motion on, showing and hiding the sidebar slide, and the switch between its full and
    // compact forms does not: at start-up the first size must not slide it open.
    void sidebarSlidesOnlyWhenShownOrHidden()
    {
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        m_app->setMotionName(QStringLiteral("full"));
        const auto reduced = qScopeGuard([this] { m_app->setMotionName(QStringLiteral("reduced")); });
        QQuickItem *sidebar = ScreenRig::find(*view, QStringLiteral("sidebar"));
        QVERIFY(sidebar);
        QCOMPARE(sidebar->width(), 262.0);

        view->resize(960, 700);
        QTRY_COMPARE(shellOf(*view)->width(), 960.0);
        ScreenRig::waitForLayout(*view);
        QCOMPARE(sidebar->width(), 98.0);

        // Hiding slides from where it stands.
        m_app->navigate(Screen::home);
        QCOMPARE(sidebar->width(), 98.0);
        QTRY_VERIFY(sidebar->width() < 98);
        QTRY_COMPARE(sidebar->width(), 0.0);
    }

    // The audit's bars grow once, to the width of their track at the end, while the window is
    // resized under them: a growth that restarted with every new width stood still meanwhile, and
    // the bars jumped to their widths at the end.
    void barsGrowWhileTheWindowResizes()
    {
        m_app->navigate(Screen::keywords);
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        m_app->setMotionName(QStringLiteral("full"));
        const auto reduced = qScopeGuard([this] { m_app->setMotionName(QStringLiteral("reduced")); });
        m_app->navigate(Screen::audit);
        const auto widths = [&view] {
            QList<qreal> found;
            QList<QQuickItem *> pending{view->contentItem()};
            while (!pending.isEmpty()) {
                QQuickItem *item = pending.takeLast();
                if (item->objectName().startsWith(QStringLiteral("bar-")))
                    found.append(item->width());
                pending.append(item->childItems());
            }
            return found;
        };
        QTRY_VERIFY(!widths().isEmpty());
        // Two seconds of a new width every frame: longer than the slowest bar's delay and growth.
        // A second in, every bar is well into its growth.
        QList<qreal> midway;
        QElapsedTimer resizing;
        resizing.start();
        for (int step = 0; resizing.elapsed() < 2000; ++step) {
            view->resize(step % 2 == 0 ? 1200 : 1280, 800);
            QTest::qWait(16);
            if (midway.isEmpty() && resizing.elapsed() >= 1000)
                midway = widths();
        }
        view->resize(1280, 800);
        QTRY_COMPARE(view->rootObject()->width(), 1280.0);
        ScreenRig::waitForLayout(*view);
        const QList<qreal> grown = widths();
        QCOMPARE(midway.size(), grown.size());
        for (qsizetype i = 0; i < grown.size(); ++i)
            QVERIFY2(grown.at(i) == 0 || midway.at(i) > 0, qPrintable(QStringLiteral("bar %1").arg(i)));
        QVERIFY(std::any_of(grown.begin(), grown.end(), [](qreal width) { return width > 0; }));
        QTest::qWait(300);
        QCOMPARE(widths(), grown);
    }

    void clickingARowShowsItsSection()
    {
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        // The "Keywords" row of the full sidebar: below the switcher, in the "Store listing" group.
        QVERIFY(ScreenRig::click(*view, QStringLiteral("navRow Keywords")));
        QTRY_COMPARE(m_app->screen(), Screen::keywords);
    }

    // What the shell holds closed from the start is made only while shown: the entries of its
    // menus, the update alert, the link failure, the sync notice and the assistant's card. A menu's
    // entries are there in the event that opens it and go once it has closed.
    void closedShellPartsAreMadeWhenShown()
    {
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        settle(*view);
        const std::function<bool(QQuickItem *, const QString &)> holds = [&holds](QQuickItem *item,
                                                                                 const QString &name) {
            const QList<QQuickItem *> children = item->childItems();
            return std::any_of(children.cbegin(), children.cend(), [&](QQuickItem *child) {
                return child->objectName() == name || holds(child, name);
            });
        };
        const QString locale = QStringLiteral("localeItem-") + m_app->project()->locales().last()->code();
        for (const QString &name : {locale, QStringLiteral("switcherItem-0"), QStringLiteral("updateAlertTitle"),
                                    QStringLiteral("linkFailure"), QStringLiteral("syncNotice"),
                                    QStringLiteral("composerField")})
            QVERIFY2(!holds(view->contentItem(), name), qPrintable(name));
        // The menu itself is made at its first opening.
        QVERIFY(!view->rootObject()->findChild<QObject *>(QStringLiteral("localeMenu")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("localePill")));
        auto *localeMenu = view->rootObject()->findChild<QObject *>(QStringLiteral("localeMenu"));
        QVERIFY(localeMenu);
        QVERIFY(ScreenRig::find(*view, locale));
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!localeMenu->property("visible").toBool());
        QTRY_VERIFY(!holds(view->contentItem(), locale));
    }

    // The locale menu and the project switcher close once a choice is made, though the choice
    // rebuilds their items.
    void menusCloseAfterAChoice()
    {
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        settle(*view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("localePill")));
        auto *localeMenu = view->rootObject()->findChild<QObject *>(QStringLiteral("localeMenu"));
        QVERIFY(localeMenu);
        QTRY_VERIFY(localeMenu->property("opened").toBool());
        const QString first = m_app->listingLocale();
        const auto back = qScopeGuard([this, first] { m_app->setListingLocale(first); });
        const QString other = m_app->project()->locales().last()->code();
        QVERIFY(other != first);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("localeItem-") + other));
        QTRY_COMPARE(m_app->listingLocale(), other);
        QTRY_VERIFY(!localeMenu->property("visible").toBool());

        QVERIFY(ScreenRig::click(*view, QStringLiteral("appSwitcher")));
        auto *switcherMenu = view->rootObject()->findChild<QObject *>(QStringLiteral("switcherMenu"));
        QVERIFY(switcherMenu);
        QTRY_VERIFY(switcherMenu->property("opened").toBool());
        const QList<SwitcherEntry> entries = shellOf(*view)->switcherEntries();
        QCOMPARE(entries.last().title, QStringLiteral("All apps"));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("switcherItem-%1").arg(entries.size() - 1)));
        QTRY_COMPARE(m_app->screen(), Screen::home);
        QTRY_VERIFY(!switcherMenu->property("visible").toBool());
    }

    // The help button's tooltip shows on hover and makes way for the menu the button opens.
    void theHelpMenuHidesItsTooltip()
    {
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        settle(*view);
        QQuickItem *button = ScreenRig::find(*view, QStringLiteral("helpButton"));
        QVERIFY(button);
        const QString tip = button->property("help").toString();
        QVERIFY(!tip.isEmpty());
        // A text of that tip drawn anywhere over the window.
        const std::function<bool(QQuickItem *)> drawn = [&](QQuickItem *item) {
            if (!item->isVisible() || item->opacity() <= 0.01)
                return false;
            if (item->property("text").toString() == tip && item != button)
                return true;
            const QList<QQuickItem *> children = item->childItems();
            return std::any_of(children.cbegin(), children.cend(), drawn);
        };
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseMove(view.get(), centre);
        QTRY_VERIFY(drawn(view->contentItem()));
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre);
        auto *menu = view->rootObject()->findChild<QObject *>(QStringLiteral("helpMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("opened").toBool());
        QTRY_VERIFY(!drawn(view->contentItem()));
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/shell-help-menu-open.png")));
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("visible").toBool());
    }

    // "Plan with Nobi" opened in the window closes on Escape, as every other sheet does.
    void planFlowClosesOnEscape()
    {
        m_app->navigate(Screen::inAppPurchases);
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        settle(*view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("planButton")));
        // A popup's item is in the window's overlay; the popup is its item's QObject parent.
        const std::function<QObject *(QQuickItem *)> popup = [&popup](QQuickItem *item) -> QObject * {
            if (item->parent() && item->parent()->objectName() == QLatin1String("planFlowSheet"))
                return item->parent();
            for (QQuickItem *child : item->childItems()) {
                if (QObject *found = popup(child))
                    return found;
            }
            return nullptr;
        };
        QObject *sheet = nullptr;
        QTRY_VERIFY((sheet = popup(view->contentItem())));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet->property("visible").toBool());
    }

    // Folding a group takes its rows out of the sidebar and unfolding brings them back, quietly.
    void foldingHidesTheGroupsRows()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        ShellModel *shell = shellOf(*view);
        const auto shown = [&](const QString &title) {
            QQuickItem *row = ScreenRig::find(*view, QStringLiteral("navRow ") + title);
            return row && row->isVisible();
        };
        QVERIFY(shown(QStringLiteral("TestFlight")));
        shell->toggleGroup(QStringLiteral("Ship"));
        QTRY_VERIFY(!shown(QStringLiteral("TestFlight")));
        QVERIFY(!shown(QStringLiteral("Preview & apply")));
        shell->toggleGroup(QStringLiteral("Ship"));
        QTRY_VERIFY(shown(QStringLiteral("TestFlight")));
        QVERIFY(shown(QStringLiteral("Preview & apply")));

        // A folded group keeps the row of the section shown, quietly too.
        m_app->navigate(Screen::testflight);
        shell->toggleGroup(QStringLiteral("Ship"));
        QTRY_VERIFY(!shown(QStringLiteral("Preview & apply")));
        QVERIFY(shown(QStringLiteral("TestFlight")));
        shell->toggleGroup(QStringLiteral("Ship"));
        QTRY_VERIFY(shown(QStringLiteral("Preview & apply")));
        m_app->navigate(Screen::audit);

        // The compact sidebar ignores folding, and the full one takes it up again.
        shell->toggleGroup(QStringLiteral("Ship"));
        QTRY_VERIFY(!shown(QStringLiteral("TestFlight")));
        view->resize(960, 700);
        QTRY_VERIFY(shell->compactSidebar());
        QTRY_VERIFY(shown(QStringLiteral("TestFlight")));
        view->resize(1280, 800);
        QTRY_VERIFY(!shell->compactSidebar());
        QTRY_VERIFY(!shown(QStringLiteral("TestFlight")));
    }

    // A save that moves badges redraws them where they are: every row keeps its item, and each
    // shows its new badge.
    void movedBadgesKeepTheRows()
    {
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        ShellModel *shell = shellOf(*view);
        const auto badges = [&] {
            QMap<QString, QString> out;
            for (const NavGroupItem &group : shell->navGroups()) {
                for (const NavRowItem &row : group.rows)
                    out.insert(row.title, row.badgeText);
            }
            return out;
        };
        const QMap<QString, QString> before = badges();
        QMap<QString, QPointer<QQuickItem>> rows;
        for (const QString &title : before.keys()) {
            rows.insert(title, ScreenRig::find(*view, QStringLiteral("navRow ") + title));
            QVERIFY2(rows.value(title), qPrintable(title));
        }

        ProjectStore &store = m_rig->store();
        ProjectRecord *project = m_app->project();
        const QString locale = project->primaryLocale();
        const QString subtitle = store.value(project, ListingFieldKey::subtitle, locale);
        const auto restore = qScopeGuard([&] {
            store.edit(subtitle, ListingFieldKey::subtitle, project, locale, QStringLiteral("user"));
        });
        store.edit(QString(), ListingFieldKey::subtitle, project, locale, QStringLiteral("user"));
        const QMap<QString, QString> after = badges();
        QVERIFY(after != before);
        for (const QString &title : after.keys()) {
            QQuickItem *row = ScreenRig::find(*view, QStringLiteral("navRow ") + title);
            QCOMPARE(row, rows.value(title).data());
            QCOMPARE(row->property("row").value<NavRowItem>().badgeText, after.value(title));
        }
    }

    // The shown page follows the theme and the open project; a section shown again is another
    // page, built in the state of the moment: each time the window matches one built afresh.
    void pagesFollowThemeAndProject()
    {
        const auto restore = qScopeGuard([this] { AppSingleton::instance = m_app; });
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::listing);
        app.setShowOnboarding(false);
        ProjectRecord *sample = rig.openLinkedSample();
        QVERIFY(sample);
        auto view = rig.show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), {1280, 800});
        QVERIFY(view);
        const auto matchesFresh = [&](ScreenRig::Scheme scheme) {
            const QImage shown = settle(*view);
            auto fresh = rig.show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), {1280, 800}, scheme);
            return fresh && ScreenRig::differingShare(shown, settle(*fresh), ScreenRig::Tolerance{}.channel)
                                <= ScreenRig::Tolerance{}.share;
        };

        app.navigate(Screen::listing);
        QPointer<QQuickItem> listing;
        QTRY_VERIFY((listing = ScreenRig::find(*view, QStringLiteral("listingScreen"))));
        // The theme changes while the listing shows.
        app.setThemeName(QStringLiteral("dark"));
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("listingScreen")), listing.data());
        QVERIFY(matchesFresh(ScreenRig::Scheme::dark));

        // Left, the page goes; the theme changes meanwhile; shown again it is another page.
        app.navigate(Screen::audit);
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("auditScreen")));
        QTRY_VERIFY(!listing);
        app.setThemeName(QStringLiteral("light"));
        app.navigate(Screen::listing);
        QTRY_VERIFY((listing = ScreenRig::find(*view, QStringLiteral("listingScreen"))));
        QVERIFY(matchesFresh(ScreenRig::Scheme::light));

        // Another project opens while the listing shows: the page follows it.
        app.createProject(QStringLiteral("Second Light"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        QVERIFY(app.project() != sample);
        QVERIFY(matchesFresh(ScreenRig::Scheme::light));

        // The open project is deleted, so closed, while another section shows; the next one opens.
        ProjectRecord *second = app.project();
        app.navigate(Screen::audit);
        app.deleteProject(second);
        QVERIFY(app.project());
        app.setThemeName(QStringLiteral("dark"));
        app.navigate(Screen::listing);
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("listingScreen")));
        QVERIFY(matchesFresh(ScreenRig::Scheme::dark));
    }

    // Without a project store each section whose page needs one shows only the placeholder named
    // after that section, also when it is shown again.
    void placeholdersWithoutStore()
    {
        const auto restore = qScopeGuard([this] { AppSingleton::instance = m_app; });
        ScreenRig rig;
        AppModel::Services services = rig.services();
        services.store = nullptr;
        services.connection = nullptr;
        AppModel &app = rig.makeApp(Screen::history, services);
        app.setShowOnboarding(false);
        auto view = rig.show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), {1280, 800});
        QVERIFY(view);
        const QList<Screen> screens{Screen::history,      Screen::updates,        Screen::testflight,
                                    Screen::languages,    Screen::inAppPurchases, Screen::distribution,
                                    Screen::productPages, Screen::preview,        Screen::screenshots,
                                    Screen::code};
        for (int round = 0; round < 2; ++round) {
            for (const Screen screen : screens) {
                app.navigate(screen);
                const QString caption = Sections::title(screen) + QStringLiteral(" · project store unavailable");
                QQuickItem *page = nullptr;
                QTRY_VERIFY((page = ScreenRig::find(*view, QStringLiteral("page ") + Sections::rawValue(screen))));
                QTRY_VERIFY2(ScreenRig::shownTexts(page).contains(caption), qPrintable(caption));
                // The caption, the heading and the note: nothing of the page's own.
                const QStringList texts = ScreenRig::shownTexts(page);
                QVERIFY2(texts.size() == 3, qPrintable(texts.join(QStringLiteral(" | "))));
            }
        }
    }

    // On Settings the settings button and the breadcrumb's app name both lead back.
    void settingsLeadsBackInTheWindow()
    {
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        m_app->navigate(Screen::keywords);
        m_app->navigate(Screen::settings);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("settingsButton")));
        QTRY_COMPARE(m_app->screen(), Screen::keywords);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("settingsButton")));
        QTRY_COMPARE(m_app->screen(), Screen::settings);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("breadcrumbName")));
        QTRY_COMPARE(m_app->screen(), Screen::keywords);
    }

    void askNobiFromTheKey()
    {
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        // Shortcuts go to the active window.
        view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QTest::keyClick(view.get(), Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(m_app->assistantSession().thread());
        QCOMPARE(m_app->assistantSession().thread()->subject, NobiThread::Subject::general());
        // While it is open the pill is gone.
        QTRY_VERIFY(!shellOf(*view)->askShown());
        m_app->assistantSession().setThread(std::nullopt);
        QTRY_VERIFY(shellOf(*view)->askShown());
    }

    // The listing's "Write my listing with Nobi" opens the fill flow over the window; Escape closes it.
    void fillFlowOpensFromTheListing()
    {
        m_app->navigate(Screen::listing);
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        view->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view.get()));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("assistantButton")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("assistantButton")));
        QTRY_COMPARE(m_app->flowName(), QStringLiteral("fill"));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("storyField")));
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/shell-fill-1280x800.png")));
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_COMPARE(m_app->flowName(), QString());
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("storyField")));
    }

    // Why the last refresh failed stands under the top bar of whichever screen is shown.
    void aFailedRefreshShowsUnderTheBar_data() { pillsAndChips_data(); }

    void aFailedRefreshShowsUnderTheBar()
    {
        QFETCH(QString, theme);
        const QString rejected = QStringLiteral(
            "App Store Connect didn't accept the key. Check the Issuer ID and Key ID, and that the key hasn't been revoked.");
        m_rig->connection.refreshFailed = rejected;
        m_app->setThemeName(theme);
        m_app->navigate(Screen::preview);
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        QQuickItem *sentence = ScreenRig::find(*view, QStringLiteral("syncNoticeText"));
        QVERIFY(sentence && sentence->isVisible());
        QCOMPARE(sentence->property("text").toString(), rejected);
        // A refresh the shell starts after it shows (a slow machine lets one start before the
        // picture) gets the same failure, so the notice is still there when it is taken.
        const QImage shown = settle(*view);
        m_rig->connection.refreshFailed.clear();
        VELMO_COMPARE_GOLDEN(shown, goldenDir(), QStringLiteral("shell-refresh-failed-%1-1280x800.png").arg(theme));
    }

    // With room for it the breadcrumb names the app on every screen that works on one: the
    // right-hand group steps down first.
    void theBreadcrumbKeepsTheAppsName_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::newRow("audit") << Screen::audit;
        QTest::newRow("availability") << Screen::distribution;
        QTest::newRow("product pages") << Screen::productPages;
        QTest::newRow("in-app purchases") << Screen::inAppPurchases;
        QTest::newRow("preview") << Screen::preview;
    }

    void theBreadcrumbKeepsTheAppsName()
    {
        QFETCH(Screen, screen);
        m_app->navigate(screen);
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        settle(*view);
        QQuickItem *name = ScreenRig::find(*view, QStringLiteral("breadcrumbName"));
        QVERIFY(name);
        QVERIFY(name->isVisible());
        verifyTheBarsMeasures(*view);
    }

    // A compact pill keeps a turning glyph while it imports, not an empty capsule.
    void aCompactPillShowsItsGlyphWhileImporting()
    {
        m_rig->connection.importing = true;
        auto view = show(QSize(960, 700));
        m_rig->connection.importing = false;
        QVERIFY(view);
        QQuickItem *glyph = ScreenRig::find(*view, QStringLiteral("syncGlyph"));
        QVERIFY(glyph && glyph->isVisible());
        QVERIFY(glyph->width() > 4 && glyph->height() > 4);
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/shell-importing-compact.png")));
    }

    // While the open app's screenshots download, the sync pill says how far they are: in words
    // where the bar has room for them, else as a count, and along its foot.
    void thePillShowsTheDownloads_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("light, wide") << "light" << QSize(1600, 900) << "Downloading screenshots · 120 of 300";
        QTest::newRow("dark, wide") << "dark" << QSize(1600, 900) << "Downloading screenshots · 120 of 300";
        // The default window says what the count is of, in words, not only in the tooltip.
        QTest::newRow("light, full") << "light" << QSize(1280, 800) << "Downloading 120 of 300";
        QTest::newRow("dark, full") << "dark" << QSize(1280, 800) << "Downloading 120 of 300";
        // Where the whole group shows its minimal texts, so does the pill; its tooltip has the words.
        QTest::newRow("light, 1000") << "light" << QSize(1000, 800) << "120 of 300";
        QTest::newRow("dark, 1000") << "dark" << QSize(1000, 800) << "120 of 300";
        QTest::newRow("light, compact") << "light" << QSize(960, 700) << "120 of 300";
        QTest::newRow("dark, compact") << "dark" << QSize(960, 700) << "120 of 300";
    }

    void thePillShowsTheDownloads()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        QFETCH(QString, text);
        m_rig->connection.downloading = DownloadProgress{120, 300};
        const auto restore = qScopeGuard([this] { m_rig->connection.downloading.reset(); });
        m_app->setThemeName(theme);
        auto view = show(size);
        QVERIFY(view);
        const QImage image = settle(*view);
        QVERIFY(image.save(QStringLiteral("ui-artifacts/shell-downloading-%1-%2x%3.png")
                               .arg(theme).arg(size.width()).arg(size.height())));
        // The pill in the bar, not one of the copies measured out of sight.
        const auto shown = [&](const QString &name) -> QQuickItem * {
            for (QQuickItem *item : view->rootObject()->findChildren<QQuickItem *>(name)) {
                if (item->isVisible() && item->mapToScene(QPointF(0, 0)).x() >= 0)
                    return item;
            }
            return nullptr;
        };
        QQuickItem *label = shown(QStringLiteral("syncText"));
        QQuickItem *bar = shown(QStringLiteral("syncProgress"));
        QVERIFY(label && bar);
        QCOMPARE(label->property("text").toString(), text);
        const QList<QQuickItem *> filled = bar->childItems();
        QCOMPARE(filled.size(), 1);
        QCOMPARE(filled.first()->width(), bar->width() * 0.4);
        verifyTheBarsMeasures(*view);
    }

    void pillsAndChips_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }

    void pillsAndChips()
    {
        QFETCH(QString, theme);
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/PillGallery.qml")),
                                QSize(760, 150), schemeOf(theme));
        QVERIFY(view);

        QQuickItem *glass = ScreenRig::find(*view, QStringLiteral("pill glass"));
        QQuickItem *line = ScreenRig::find(*view, QStringLiteral("pill line"));
        QQuickItem *longer = ScreenRig::find(*view, QStringLiteral("pill long"));
        QVERIFY(glass && line && longer);
        // The glass border lies inside the capsule; padding is 14 and 8 points.
        QCOMPARE(glass->size(), line->size());
        QVERIFY(longer->width() > glass->width());
        QVERIFY(glass->height() > 16);
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/pills-%1.png").arg(theme)));
    }

    void compactRowFloatsItsHint()
    {
        auto view = show(QSize(960, 700));
        QVERIFY(view);
        ShellModel *shell = shellOf(*view);
        QQuickItem *row = ScreenRig::find(*view, QStringLiteral("navRow Keywords"));
        QVERIFY(row);
        const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        QTest::mouseMove(view.get(), centre.toPoint());
        QTRY_VERIFY(shell->hintShown());
        QCOMPARE(shell->hint()->title, QStringLiteral("Keywords"));
        // The row's frame in the window: the label floats 8 points right of it.
        QCOMPARE(shell->hint()->frame.center(), centre);
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/shell-hint-960x700.png")));

        QTest::mouseMove(view.get(), QPoint(600, 600));
        QTRY_VERIFY(!shell->hint());
    }

    void switcherMenuOpens()
    {
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        // The switcher's card sits under the window buttons' strip.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(120, 80));
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/shell-switcher-menu.png")));
        QTest::keyClick(view.get(), Qt::Key_Escape);

        // The help button, third of the top bar's squares.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(262 + 26 + 2 * 48 + 19, 32));
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/shell-help-menu.png")));
    }

    void updateMenuAndAlert_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light 1280x800") << "light" << QSize(1280, 800);
        QTest::newRow("dark 1280x800") << "dark" << QSize(1280, 800);
        QTest::newRow("light compact 960x700") << "light" << QSize(960, 700);
        QTest::newRow("dark compact 960x700") << "dark" << QSize(960, 700);
    }

    // A link no browser opened says so at the window's foot, above a modal sheet, until put away.
    static ScreenRig::Scheme schemeOf(const QString &theme)
    {
        return theme == QLatin1String("dark") ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light;
    }

    // An app of the rig's whose links no browser opens.
    static AppModel &appWithoutBrowser(ScreenRig &rig, const QString &theme, bool onboarding)
    {
        AppModel::Services services = rig.services();
        services.openURL = [](const QUrl &) { return false; };
        AppModel &app = rig.makeApp(Screen::home, std::move(services));
        app.setShowOnboarding(onboarding);
        app.setThemeName(theme);
        return app;
    }

    void aLinkNoBrowserOpenedIsSaidOverASheet_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light 1280x800") << "light" << QSize(1280, 800);
        QTest::newRow("dark 1000x800") << "dark" << QSize(1000, 800);
    }

    void aLinkNoBrowserOpenedIsSaidOverASheet()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        const auto restore = qScopeGuard([this] { AppSingleton::instance = m_app; });
        ScreenRig rig;
        AppModel &app = appWithoutBrowser(rig, theme, false);
        auto view = rig.show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), size, schemeOf(theme));
        QVERIFY(view);
        app.setShowNewProject(true);
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("languagePicker")));
        QVERIFY(!app.openExternalURL(QUrl(QStringLiteral("https://appstoreconnect.apple.com/apps"))));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("linkFailure")));
        QQuickItem *sentence = ScreenRig::find(*view, QStringLiteral("linkFailure"));
        QCOMPARE(sentence->property("text").toString(), app.linkFailure());
        const QRectF where = sentence->mapRectToScene(QRectF(0, 0, sentence->width(), sentence->height()));
        QVERIFY(QRectF(QPointF(), QSizeF(size)).contains(where));
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/link-failure-%1-%2x%3.png")
                                       .arg(theme).arg(size.width()).arg(size.height())));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("linkFailureDismiss")));
        QVERIFY(app.linkFailure().isEmpty());
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("linkFailure")));
        QVERIFY(app.showNewProject());
    }

    // The message at the window's foot hides no control: it stands clear of the sidebar and of the
    // onboarding's footer with its Back and Continue.
    void theLinkMessageHidesNoControl_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("onboarding");
        QTest::addColumn<QSize>("size");
        QTest::newRow("shell dark 1000x800") << "dark" << false << QSize(1000, 800);
        QTest::newRow("shell light 1280x800") << "light" << false << QSize(1280, 800);
        QTest::newRow("onboarding light 1000x800") << "light" << true << QSize(1000, 800);
        QTest::newRow("onboarding dark 1280x800") << "dark" << true << QSize(1280, 800);
    }
    void theLinkMessageHidesNoControl()
    {
        QFETCH(QString, theme);
        QFETCH(bool, onboarding);
        QFETCH(QSize, size);
        const auto restore = qScopeGuard([this] { AppSingleton::instance = m_app; });
        ScreenRig rig;
        AppModel &app = appWithoutBrowser(rig, theme, onboarding);
        auto view = rig.show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), size, schemeOf(theme));
        QVERIFY(view);
        if (!onboarding) {
            // A project open, so that the sidebar shows.
            app.createProject(QStringLiteral("Second Light"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
            app.navigate(Screen::listing);
            QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("sidebar")));
        }
        if (onboarding) {
            // A later step, so that Back shows.
            auto *flow = view->rootObject()->findChild<OnboardingModel *>();
            QVERIFY(flow);
            flow->primary();
            QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("onboardingBack")));
        }
        QVERIFY(!app.openExternalURL(QUrl(QStringLiteral("https://appstoreconnect.apple.com/apps"))));
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("linkFailure")));
        const QImage picture = settle(*view);
        const auto scene = [&view](const QString &name) {
            QQuickItem *item = ScreenRig::find(*view, name);
            return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
        };
        QQuickItem *sentence = ScreenRig::find(*view, QStringLiteral("linkFailure"));
        QQuickItem *frame = sentence->parentItem()->parentItem();
        const QRectF message = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
        QVERIFY(QRectF(QPointF(), QSizeF(size)).contains(message));
        const QStringList controls = onboarding ? QStringList{QStringLiteral("onboardingBack"), QStringLiteral("onboardingPrimary")}
                                                : QStringList{QStringLiteral("sidebar")};
        for (const QString &control : controls) {
            const QRectF where = scene(control);
            QVERIFY2(!where.isEmpty(), qPrintable(control));
            QVERIFY2(!where.intersects(message), qPrintable(control));
        }
        QVERIFY(picture.save(QStringLiteral("ui-artifacts/link-failure-clear-%1-%2-%3x%4.png")
                                 .arg(onboarding ? QStringLiteral("onboarding") : QStringLiteral("shell"), theme)
                                 .arg(size.width()).arg(size.height())));
    }

    // A sign-in link opened from outside the window that can't sign in says why where the user is:
    // at the window's foot, or in the sign-in sheet when it is open.
    void aFailedSignInLinkIsSaidInView_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        QTest::newRow("used, light 1280x800") << "used" << false << "light" << QSize(1280, 800);
        QTest::newRow("expired, dark 1000x800") << "expired" << false << "dark" << QSize(1000, 800);
        QTest::newRow("used, in the open sheet") << "used" << true << "light" << QSize(1280, 800);
    }

    void aFailedSignInLinkIsSaidInView()
    {
        QFETCH(QString, link);
        QFETCH(bool, sheet);
        QFETCH(QString, theme);
        QFETCH(QSize, size);
        const auto restore = qScopeGuard([this] { AppSingleton::instance = m_app; });
        ScreenRig rig;
        ManualClock backendClock(QDateTime::currentDateTimeUtc());
        AccountStore *store = rig.signInToBackend();
        QVERIFY(store);
        rig.backend()->setClock(&backendClock);
        const auto keepClock = qScopeGuard([&rig] { rig.backend()->setClock(nullptr); });
        AppModel::Services services = rig.services();
        services.accountStore = store;
        AppModel &app = rig.makeApp(Screen::home, std::move(services));
        app.setShowOnboarding(false);
        app.setThemeName(theme);
        auto view = rig.show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), size, schemeOf(theme));
        QVERIFY(view);

        const QString address = QStringLiteral("ned@example.com");
        QCoro::waitFor(store->signInWithEmail(address));
        const QUrl callback = rig.backend()->callbackFor(address);
        QString sentence;
        if (link == QLatin1String("used")) {
            QCoro::waitFor(store->handleOpenURL(callback));
            QTRY_VERIFY(store->isSignedIn());
            sentence = AccountStore::usedLinkSentence;
        } else {
            // A guest's link lasts five minutes.
            backendClock.advance(6 * 60);
            sentence = QStringLiteral("This sign-in link has expired: links work for a few minutes. "
                                      "Send yourself a new one and open it soon.");
        }
        if (sheet) {
            app.setShowSignIn(true);
            QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("signInHeading")));
        }
        QCoro::waitFor(store->handleOpenURL(callback));
        QCOMPARE(store->lastError(), sentence);

        const QString where = sheet ? QStringLiteral("accountError") : QStringLiteral("linkFailure");
        QTRY_VERIFY(ScreenRig::find(*view, where) && ScreenRig::find(*view, where)->isVisible());
        QQuickItem *said = ScreenRig::find(*view, where);
        QCOMPARE(said->property("text").toString(), sentence);
        const QRectF frame = said->mapRectToScene(QRectF(0, 0, said->width(), said->height()));
        QVERIFY(QRectF(QPointF(), QSizeF(size)).contains(frame));
        if (sheet)
            QVERIFY(app.linkFailure().isEmpty());
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/signin-link-%1-%2-%3x%4.png")
                                       .arg(link, sheet ? QStringLiteral("sheet") : theme)
                                       .arg(size.width())
                                       .arg(size.height())));
    }

    // The direct-download build's menu item and the alert of an update with notes.
    void updateMenuAndAlert()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);

        int checks = 0;
        QList<QUrl> opened;
        // A model of its own; the suite's model is `App` again afterwards.
        const auto restore = qScopeGuard([this] { AppSingleton::instance = m_app; });
        ScreenRig rig;
        AppModel::Services services = rig.services();
        services.store = nullptr;
        services.connection = nullptr;
        services.openURL = [&opened](const QUrl &url) {
            opened.append(url);
            return true;
        };
        services.fetchUpdate = [&checks]() -> QCoro::Task<std::optional<AvailableUpdate>> {
            ++checks;
            co_return AvailableUpdate{QStringLiteral("2.0"), 9,
                                      QUrl(QStringLiteral("https://downloads.example.com/Velmo.tar.gz")),
                                      QUrl(QStringLiteral("https://velmo.example.com/changelog"))};
        };
        services.runningVersion = QStringLiteral("1.4");
        rig.makeApp(Screen::audit, std::move(services)).setShowOnboarding(false);

        auto view = rig.show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), size, schemeOf(theme));
        QVERIFY(view);
        QVERIFY(view->errors().isEmpty());
        ShellModel *shell = shellOf(*view);
        QVERIFY(shell->checkForUpdatesShown());
        // Shown once: the quiet check asked once and showed nothing.
        QCOMPARE(checks, 1);
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("updateAlertTitle")));

        const QString suffix = QStringLiteral("%1-%2x%3.png").arg(theme).arg(size.width()).arg(size.height());
        QDir().mkpath(QStringLiteral("ui-artifacts"));
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          QPoint(int(shell->sidebarWidth()) + 26 + 2 * 48 + 19, 32));
        settle(*view);
        QQuickItem *item = ScreenRig::find(*view, QStringLiteral("checkForUpdates"));
        QVERIFY(item);
        const QRectF itemRect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        QVERIFY(QRectF(QPointF(), QSizeF(size)).contains(itemRect));
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/update-menu-") + suffix));

        QTest::mouseClick(view.get(), Qt::LeftButton, {}, itemRect.center().toPoint());
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("updateAlertTitle")));
        QCOMPARE(checks, 2);
        settle(*view);
        const QImage alert = settle(*view);
        QVERIFY(alert.save(QStringLiteral("ui-artifacts/update-alert-") + suffix));

        // Every button whole and inside the window.
        QQuickItem *download = nullptr;
        for (int i = 0; i < 3; ++i) {
            QQuickItem *button = ScreenRig::find(*view, QStringLiteral("updateAlertButton %1").arg(i));
            QVERIFY(button);
            QVERIFY(button->implicitWidth() <= button->width());
            QVERIFY(QRectF(QPointF(), QSizeF(size))
                        .contains(button->mapRectToScene(QRectF(0, 0, button->width(), button->height()))));
            if (i == 0)
                download = button;
        }
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          download->mapToScene(QPointF(download->width() / 2, download->height() / 2)).toPoint());
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("updateAlertTitle")));
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://downloads.example.com/Velmo.tar.gz"))});
    }
};

QTEST_MAIN(TestRootView)
#include "tst_rootview.moc"
