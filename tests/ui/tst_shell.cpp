/*
 * Tests the window's frame around the pages: first the texts, columns and menus that ShellModel
 * derives from the app, then the warmup that loads things ahead, and last the helpers that depend
 * on when a frame is drawn or on its pixels. The model tests need no window: they put projects
 * into the rig's store, build an app model over it and read a shell on top, with a clock they move
 * by hand. Records changed later are saved before the shell is read again. The frame tests show
 * real windows and use frameSwapped to tell what happened before which frame.
 */
#include "app/AppModel.h"
#include "app/Screen.h"
#include "shell/AfterFrame.h"
#include "shell/PageWarmup.h"
#include "shell/RepaintArea.h"
#include "shell/NavGroupList.h"
#include "shell/ShellModel.h"
#include "languages/LanguagesModel.h"
#include "listing/ListingRules.h"

#include "AppPaths.h"
#include "BrandFonts.h"
#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "Settings.h"
#include "Theme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGRenderNode>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Takes any entry type with a title member. Empty titles are kept, so a position in the result is
// also the entry's index, as chooseSwitcherEntry() expects it.
template <typename Item>
QStringList titles(const QList<Item> &entries)
{
    QStringList list;
    for (const Item &entry : entries)
        list.append(entry.title);
    return list;
}

// Group title → titles of its visible rows.
QMap<QString, QStringList> visibleRows(const ShellModel &shell)
{
    // The map sorts by title, so the sidebar's own order is lost. A group without visible rows
    // gets an empty list, which value() also returns for a title that is not there.
    QMap<QString, QStringList> rows;
    for (const NavGroupItem &group : shell.navGroups())
        rows.insert(group.title, titles(group.rows));
    return rows;
}

// Paints the colour it holds whenever the renderer repaints it, and tells the renderer of no
// change: a frame that does not repaint its area leaves the last colour on screen.
class UntoldColour : public QQuickItem
{
public:
    // Without this flag the scene graph would not call updatePaintNode() for the item.
    UntoldColour() { setFlag(ItemHasContents); }
    // Read by the node each time it paints. Assigning it schedules nothing, so the test alone
    // decides when a new colour could show.
    QColor colour = Qt::red;

protected:
    // The node is made once and then returned as it is, without being marked dirty, so the
    // renderer sees no change from frame to frame. Once returned, it belongs to the scene graph.
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override { return old ? old : new Node(this); }

private:
    // Paints through a QPainter, which the renderer interface supplies only with Qt Quick's
    // software backend; with a graphics API there would be no painter to fetch.
    struct Node : QSGRenderNode {
        explicit Node(UntoldColour *item) : item(item) {}
        void render(const RenderState *state) override
        {
            QQuickWindow *window = item->window();
            auto *painter = static_cast<QPainter *>(
                window->rendererInterface()->getResource(window, QSGRendererInterface::PainterResource));
            // In a partial update the renderer passes the area it is repainting. Taking over that
            // clip keeps the fill inside it, so pixels outside keep their old colour. A null or
            // empty region leaves the painter's clip alone.
            if (const QRegion *clip = state->clipRegion(); clip && !clip->isEmpty())
                painter->setClipRegion(*clip, Qt::ReplaceClip);
            // Set after the clip, because the clip region is in the window's coordinates while
            // rect() is in the item's.
            painter->setTransform(matrix()->toTransform());
            painter->fillRect(rect(), item->colour);
        }
        // Both flags are promises that render() has to keep: it paints nothing outside rect(), and
        // it fills all of it with opaque pixels. A translucent colour would break the second.
        [[nodiscard]] RenderingFlags flags() const override { return BoundedRectRendering | OpaqueRendering; }
        [[nodiscard]] QRectF rect() const override { return {0, 0, item->width(), item->height()}; }
        UntoldColour *item;
    };
};

} // namespace

// In these tests the app model is declared before the shell built on it. The shell is given a raw
// pointer, so it has to be destroyed first.
class TestShell : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // Adds a project that is not linked to App Store Connect, with en-US as its primary locale and
    // de-DE beside it, and takes a baseline snapshot. Tests that need a linked project set the app
    // id on the returned record.
    ProjectRecord *addProject(const QString &name)
    {
        auto *project = new ProjectRecord(name, "iOS", "1.0", "#2F9BFF", "en-US", "prePublish", true,
                                          QStringLiteral("© 2031 ") + name, {}, m_rig->manualClock.now());
        project->appendLocale(new LocaleRecord("en-US", true, {{"name", name}, {"subtitle", "Count things"}}));
        project->appendLocale(new LocaleRecord("de-DE", false, {{"name", name}}));
        // The pointer is replaced by what insert() returns, and that is the record to go on with.
        project = m_rig->store().context()->insert(project);
        m_rig->store().snapshot(project, "Project created", "baseline");
        // The manual clock does not move by itself. A second after each project keeps two projects
        // added in a row from sharing a creation time.
        m_rig->manualClock.advance(1);
        return project;
    }

    // Tests add their projects first, and the model then starts with the first of them open.
    // Passing false for withStore gives the case of a project store that could not be opened. The
    // caller owns the result.
    std::unique_ptr<AppModel> makeModel(Screen start = Screen::audit, bool withStore = true)
    {
        AppModel::Services services = m_rig->services();
        if (!withStore)
            services.store = nullptr;
        return std::make_unique<AppModel>(start, std::move(services));
    }

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    void cleanup() { m_rig.reset(); }

    // Rows stand on both sides of the two limits, 1240 for the compact layout and 1000 for the
    // compact sidebar. The limit itself counts as wide: 1000 gives a sidebar of 262, and 999 gives
    // 98.
    void columnsFollowWidthAndSection_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("sidebar");
        QTest::addColumn<bool>("compactSidebar");
        QTest::addColumn<bool>("compactLayout");

        QTest::newRow("wide window") << "audit" << 1440.0 << 262.0 << false << false;
        QTest::newRow("exactly 1240") << "audit" << 1240.0 << 262.0 << false << false;
        QTest::newRow("just under 1240") << "audit" << 1239.0 << 262.0 << false << true;
        QTest::newRow("1100: top bar compact, sidebar full") << "audit" << 1100.0 << 262.0 << false << true;
        QTest::newRow("exactly 1000") << "audit" << 1000.0 << 262.0 << false << true;
        QTest::newRow("just under 1000") << "audit" << 999.0 << 98.0 << true << true;
        // A section without a sidebar has a width of 0 in a wide window and in a narrow one, but
        // both compact flags still follow the window, as the 900 row shows.
        QTest::newRow("home has no sidebar") << "home" << 1440.0 << 0.0 << false << false;
        QTest::newRow("settings has no sidebar, narrow") << "settings" << 900.0 << 0.0 << true << true;
    }

    void columnsFollowWidthAndSection()
    {
        QFETCH(QString, section);
        QFETCH(double, width);
        QFETCH(double, sidebar);
        QFETCH(bool, compactSidebar);
        QFETCH(bool, compactLayout);

        addProject(QStringLiteral("Tally"));
        auto app = makeModel();
        ShellModel shell(app.get(), {});
        shell.showSectionNamed(section);
        shell.setWidth(width);
        QCOMPARE(shell.sidebarWidth(), sidebar);
        QCOMPARE(shell.sidebarShown(), sidebar > 0);
        QCOMPARE(shell.compactSidebar(), compactSidebar);
        QCOMPARE(shell.compactLayout(), compactLayout);
    }

    // A window's items are 0 wide until they are laid out: the shell doesn't take that for a
    // narrow window, which would build the compact layout before the real one.
    void aWidthOfNothingKeepsTheLayout()
    {
        addProject(QStringLiteral("Tally"));
        auto app = makeModel();
        ShellModel shell(app.get(), {});
        shell.setWidth(1280);
        QSignalSpy changed(&shell, &ShellModel::layoutChanged);
        shell.setWidth(0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(shell.width(), 1280.0);
        QVERIFY(!shell.compactSidebar());
        shell.setWidth(900);
        // Going from 1280 to 900 crosses both limits, 1240 and 1000, and still gives one signal.
        QCOMPARE(changed.count(), 1);
        QVERIFY(shell.compactSidebar());
    }

    void rowsShowTheirSection()
    {
        addProject(QStringLiteral("Tally"));
        auto app = makeModel();
        ShellModel shell(app.get(), {});
        QSignalSpy changed(&shell, &ShellModel::contentChanged);
        // Walks the rows the sidebar itself offers, so a row added later is covered without a
        // change here.
        for (const NavGroupItem &group : shell.navGroups()) {
            for (const NavRowItem &row : group.rows) {
                const Screen screen = row.screen;
                shell.showSection(screen);
                QCOMPARE(app->screen(), screen);
            }
        }
        QVERIFY(!changed.isEmpty());

        // The row of the section shown is the one active row.
        shell.showSection(Screen::keywords);
        // Counted over all groups, since a second active row would be as wrong as having none.
        int active = 0;
        for (const NavGroupItem &group : shell.navGroups()) {
            for (const NavRowItem &row : group.rows) {
                if (row.active) {
                    ++active;
                    QCOMPARE(row.title, QStringLiteral("Keywords"));
                }
            }
        }
        QCOMPARE(active, 1);
    }

    // No project was added, so a section that works on one cannot be shown and the app stays on
    // Home.
    void rowWithoutOpenProjectEndsOnHome()
    {
        auto app = makeModel(Screen::home);
        ShellModel shell(app.get(), {});
        shell.showSection(Screen::risk);
        QCOMPARE(app->screen(), Screen::home);
    }

    void foldingIsKeptSortedInTheUserDefaults()
    {
        addProject(QStringLiteral("Tally"));
        auto app = makeModel();
        ShellModel shell(app.get(), {});
        // Rejection risk belongs to the Checks group, which is folded below, so its row is the one
        // that has to survive the folding.
        app->navigate(Screen::risk);

        // Folded in the order Ship, Checks but stored as Checks|Ship: the titles are sorted and
        // joined with a bar, so the stored text does not depend on the order of the clicks.
        shell.toggleGroup(QStringLiteral("Ship"));
        shell.toggleGroup(QStringLiteral("Checks"));
        QCOMPARE(m_rig->settings().value(Settings::sidebarFoldedKey).toString(), QStringLiteral("Checks|Ship"));
        const QMap<QString, QStringList> rows = visibleRows(shell);
        // The section on screen stays under its folded header; the rest of the group goes.
        QCOMPARE(rows.value(QStringLiteral("Checks")), QStringList{QStringLiteral("Rejection risk")});
        // The section on screen is not in this group, so none of its rows is left.
        QCOMPARE(rows.value(QStringLiteral("Ship")), QStringList());
        QCOMPARE(rows.value(QStringLiteral("Business")).size(), 2);

        // Another shell (a relaunch) reads the same folding; the compact form ignores it.
        ShellModel again(app.get(), {});
        QCOMPARE(again.foldedGroups(), (QStringList{QStringLiteral("Checks"), QStringLiteral("Ship")}));
        again.setWidth(900);
        QCOMPARE(visibleRows(again).value(QStringLiteral("Ship")).size(), 4);
        // Ignoring the folding in the compact form must not write it away, or widening the window
        // would find every group open.
        QCOMPARE(m_rig->settings().value(Settings::sidebarFoldedKey).toString(), QStringLiteral("Checks|Ship"));

        shell.toggleGroup(QStringLiteral("Checks"));
        shell.toggleGroup(QStringLiteral("Ship"));
        QCOMPARE(m_rig->settings().value(Settings::sidebarFoldedKey).toString(), QString());
    }

    void foldedHeaderTexts()
    {
        // The stored text has empty parts between its bars and a title that no group has. Reading
        // it has to pass over both and still fold Store listing.
        m_rig->settings().setValue(Settings::sidebarFoldedKey, QStringLiteral("||Nowhere|Store listing|"));
        addProject(QStringLiteral("Tally"));
        auto app = makeModel();
        ShellModel shell(app.get(), {});
        QMap<QString, NavGroupItem> groups;
        for (const NavGroupItem &group : shell.navGroups())
            groups.insert(group.title, group);

        // The texts all come from the title and the folded state: upper case for the header, lower
        // case after Show or Fold in the tooltip, and the title as it is, followed by the state,
        // for the accessible name.
        const NavGroupItem folded = groups.value(QStringLiteral("Store listing"));
        QVERIFY(folded.folded);
        QCOMPARE(folded.header, QStringLiteral("STORE LISTING"));
        QCOMPARE(folded.tooltip, QStringLiteral("Show store listing"));
        QCOMPARE(folded.accessibleName, QStringLiteral("Store listing, folded"));
        const NavGroupItem open = groups.value(QStringLiteral("Ship"));
        QCOMPARE(open.tooltip, QStringLiteral("Fold ship"));
        QCOMPARE(open.accessibleName, QStringLiteral("Ship, open"));

        // Unknown titles stay in the stored text and go back with the next write.
        shell.toggleGroup(QStringLiteral("Ship"));
        // The three titles come back sorted, and the empty parts of the text read at the start are
        // gone.
        QCOMPARE(m_rig->settings().value(Settings::sidebarFoldedKey).toString(), QStringLiteral("Nowhere|Ship|Store listing"));
    }

    void switcherWithoutProjects()
    {
        auto app = makeModel(Screen::home);
        ShellModel shell(app.get(), {});
        QCOMPARE(titles(shell.switcherEntries()), (QStringList{QString(), QStringLiteral("All apps")}));
        // The accessible name still names an app although the store holds no project.
        QCOMPARE(shell.switcherAccessibleName(), QStringLiteral("Switch app, current FoodCal"));

        // A model without a store has to give the same menu as one whose store is empty, so the
        // shell must cope with a missing store here.
        auto storeless = makeModel(Screen::audit, false);
        ShellModel bare(storeless.get(), {});
        QCOMPARE(titles(bare.switcherEntries()), (QStringList{QString(), QStringLiteral("All apps")}));
    }

    // Without the project store the stand-in page says what happened and where the store's file
    // is; with the store and no app open it says what to do.
    void placeholderWithoutAStoreSaysWhy()
    {
        auto storeless = makeModel(Screen::updates, false);
        ShellModel bare(storeless.get(), {});
        QCOMPARE(bare.placeholderCaption(), QStringLiteral("Updates · project store unavailable"));
        // The path comes from the same services that the model was made with, so the expected text
        // does not rest on where the rig keeps its files.
        const QString file = m_rig->services().paths->storeFile();
        QCOMPARE(bare.placeholderNote(),
                 QStringLiteral("Velmo couldn't open its project store, so your apps can't be shown. Its file is ` ")
                     + file + QStringLiteral(" `: check that its folder can be written to, then start Velmo again."));

        addProject(QStringLiteral("Tally"));
        auto app = makeModel(Screen::history);
        ShellModel shell(app.get(), {});
        QCOMPARE(shell.placeholderCaption(), QStringLiteral("History · no app open"));
        QCOMPARE(shell.placeholderNote(),
                 QStringLiteral("Open an app to see its History. Pick one in All apps, or start a new one there."));
    }

    // Settings leads back: its button returns to the section shown before, and the breadcrumb's
    // app name to the app (its audit when the section before needed no app).
    void settingsLeadsBack()
    {
        addProject(QStringLiteral("Tally"));
        auto app = makeModel(Screen::keywords);
        ShellModel shell(app.get(), {});
        QCOMPARE(shell.settingsHelp(), QStringLiteral("Settings"));
        QVERIFY(!shell.breadcrumbLeadsBack());
        // The same call goes both ways: into Settings from a section, and out of Settings to the
        // section shown before.
        shell.toggleSettings();
        QCOMPARE(app->screen(), Screen::settings);
        QCOMPARE(shell.settingsHelp(), QStringLiteral("Back to Keywords"));
        QVERIFY(shell.breadcrumbLeadsBack());
        QCOMPARE(shell.breadcrumbHelp(), QStringLiteral("Back to Tally"));
        shell.toggleSettings();
        QCOMPARE(app->screen(), Screen::keywords);

        // This time the way back is the breadcrumb. History needs an open app, so it is returned
        // to directly.
        app->navigate(Screen::history);
        app->navigate(Screen::settings);
        shell.backToApp();
        QCOMPARE(app->screen(), Screen::history);

        // From Home the two ways part. The button goes back to Home, while the breadcrumb has to
        // end at the app and so takes its audit.
        app->navigate(Screen::home);
        app->navigate(Screen::settings);
        shell.toggleSettings();
        QCOMPARE(app->screen(), Screen::home);
        app->navigate(Screen::settings);
        shell.backToApp();
        QCOMPARE(app->screen(), Screen::audit);
    }

    void switcherWithOpenProject()
    {
        addProject(QStringLiteral("Tally"));
        ProjectRecord *second = addProject(QStringLiteral("Sprout"));
        auto app = makeModel();
        ShellModel shell(app.get(), {});
        // The open project is ticked, and both stand in the order they were added. With the empty
        // entry after them, index 1 below is Sprout and index 3 is All apps.
        QCOMPARE(titles(shell.switcherEntries()), (QStringList{QStringLiteral("✓ Tally"), QStringLiteral("Sprout"),
                                                               QString(), QStringLiteral("All apps")}));

        app->navigate(Screen::keywords);
        shell.chooseSwitcherEntry(1);
        QCOMPARE(app->project(), second);
        // Choosing another app from Keywords ends on that app's audit, not on the section shown
        // before.
        QCOMPARE(app->screen(), Screen::audit);
        QCOMPARE(titles(shell.switcherEntries()).mid(0, 2), (QStringList{QStringLiteral("Tally"), QStringLiteral("✓ Sprout")}));

        shell.chooseSwitcherEntry(3);
        QCOMPARE(app->screen(), Screen::home);
    }

    void switcherOfLinkedProject_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("importing");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("enabled");

        // The refresh entry stays in the menu in all three states. It is only disabled when no
        // refresh could start: while one is running, and without a connection.
        QTest::newRow("connected") << true << false << "Refresh from App Store Connect" << true;
        QTest::newRow("importing") << true << true << "Refreshing…" << false;
        QTest::newRow("not connected") << false << false << "Refresh from App Store Connect" << false;
    }

    void switcherOfLinkedProject()
    {
        QFETCH(bool, connected);
        QFETCH(bool, importing);
        QFETCH(QString, title);
        QFETCH(bool, enabled);

        ProjectRecord *project = addProject(QStringLiteral("Tally"));
        // The app id is what links the project. Without one, as in switcherWithOpenProject(), the
        // menu has no refresh entry, and the indexes differ.
        project->setAscAppID(QStringLiteral("6450000000"));
        m_rig->store().save();
        m_rig->connection.connected = connected;
        m_rig->connection.importing = importing;
        auto app = makeModel();
        ShellModel shell(app.get(), {});

        const QList<SwitcherEntry> entries = shell.switcherEntries();
        QCOMPARE(titles(entries), (QStringList{QStringLiteral("✓ Tally"), QString(), title, QString(),
                                               QStringLiteral("All apps")}));
        QCOMPARE(entries.at(2).enabled, enabled);
        // The disabled entry is chosen too: the model has to refuse by itself and not rely on the
        // menu to block the click.
        shell.chooseSwitcherEntry(2);
        QCOMPARE(m_rig->connection.reimported.size(), enabled ? 1 : 0);
    }

    void topBarTexts()
    {
        ProjectRecord *project = addProject(QStringLiteral("Tally"));
        auto app = makeModel();
        ShellModel shell(app.get(), {});
        QCOMPARE(shell.breadcrumbName(), QStringLiteral("Tally"));
        QCOMPARE(shell.screenTitle(), QStringLiteral("Audit"));
        QVERIFY(!shell.pendingShown());

        // Changes wait only for a linked project; none are counted on Preview & apply itself.
        project->setAscAppID(QStringLiteral("6450000000"));
        project->setAscVersionEditable(true);
        LocaleRecord *english = project->locales().first();
        // This is a copy of the locale's values. Changing it does nothing until it is set back as
        // a whole with setValues().
        auto values = english->values();
        values.insert(QStringLiteral("subtitle"), QStringLiteral("Count everything"));
        english->setValues(values);
        m_rig->store().save();
        QVERIFY(shell.pendingShown());
        // The number is taken from the shell and not fixed here, because only its place in the
        // text is tested; how many changes an edit makes is decided elsewhere.
        const int count = shell.pendingCount();
        QCOMPARE(shell.pendingText(1), QStringLiteral("↑ %1 to send").arg(count));
        shell.showSectionNamed(QStringLiteral("preview"));
        QVERIFY(!shell.pendingShown());

        // The locale menu: primary first, the current one ticked.
        shell.showSectionNamed(QStringLiteral("audit"));
        shell.chooseLocale(QStringLiteral("de-DE"));
        QStringList locales;
        for (const LocaleMenuItem &item : shell.localeItems())
            locales.append(item.text);
        // Choosing de-DE moves the tick but not the order, and the primary keeps its mark though
        // it is no longer the current one.
        QCOMPARE(locales, (QStringList{QStringLiteral("en-US  · primary"), QStringLiteral("✓ de-DE")}));

        // The argument is how far the text is shortened: 0 gives it in full, and 2 leaves the mark
        // alone.
        QCOMPARE(shell.askText(0), QStringLiteral("✦ Ask Nobi"));
        QCOMPARE(shell.askText(2), QStringLiteral("✦"));
        QVERIFY(shell.askShown());
        // The pill (or Ctrl+K) opens the general conversation, and steps aside while it is open.
        QSignalSpy content(&shell, &ShellModel::contentChanged);
        shell.askNobi();
        QVERIFY(app->assistantSession().thread());
        QCOMPARE(app->assistantSession().thread()->subject, NobiThread::Subject::general());
        QVERIFY(!shell.askShown());
        QVERIFY(content.size() > 0);
        // The conversation is closed on the session and not through the shell, and the pill has to
        // come back all the same. An empty optional means that no conversation is open.
        app->assistantSession().setThread(std::nullopt);
        QVERIFY(shell.askShown());
        shell.showSectionNamed(QStringLiteral("home"));
        // Home works on no single app, so the breadcrumb's name, the Ask pill and the app's items
        // go together.
        QCOMPARE(shell.breadcrumbName(), QString());
        QCOMPARE(shell.screenTitle(), QStringLiteral("All apps"));
        QVERIFY(!shell.askShown());
        QVERIFY(!shell.appItemsShown());
    }

    // After a save the bar, the sidebar and the menus are read again only where what they show changed.
    void aSaveNotifiesOnlyWhatItChanged()
    {
        ProjectRecord *project = addProject(QStringLiteral("Tally"));
        project->setAscAppID(QStringLiteral("6450000000"));
        project->setAscVersionEditable(true);
        m_rig->store().save();
        auto app = makeModel();
        ShellModel shell(app.get(), {});
        // The spies are made after the shell, so signals from its construction are not counted.
        // They are not cleared between the steps, so the sizes add up: content goes from 0 to 1 to
        // 2.
        QSignalSpy content(&shell, &ShellModel::contentChanged);
        QSignalSpy nav(&shell, &ShellModel::navChanged);
        QSignalSpy menus(&shell, &ShellModel::menusChanged);
        QSignalSpy groupsReset(shell.navList(), &QAbstractItemModel::modelReset);
        QSignalSpy groupsChanged(shell.navList(), &QAbstractItemModel::dataChanged);

        // A save that changed nothing has to stay silent, or each save would make the views read
        // everything again.
        m_rig->store().save();
        QCOMPARE(content.size(), 0);
        QCOMPARE(nav.size(), 0);
        QCOMPARE(menus.size(), 0);

        // A subtitle waiting to be sent: the pending pill and the badges move, the menus stay.
        const QList<NavGroupItem> before = shell.navList()->values();
        LocaleRecord *english = project->locales().first();
        auto values = english->values();
        values.insert(QStringLiteral("subtitle"), QStringLiteral("Count everything"));
        english->setValues(values);
        m_rig->store().save();
        QCOMPARE(content.size(), 1);
        QCOMPARE(nav.size(), 1);
        QCOMPARE(menus.size(), 0);
        QVERIFY(shell.pendingShown());
        // The sidebar's list announces the groups whose badges moved, and only those.
        const QList<NavGroupItem> after = shell.navList()->values();
        QCOMPARE(groupsReset.size(), 0);
        QCOMPARE(after.size(), before.size());
        // The expected rows are worked out by comparing the lists from before and after the edit,
        // since which badges move depends on checks that this test does not fix.
        QList<int> moved;
        for (int row = 0; row < after.size(); ++row) {
            if (after.at(row) != before.at(row))
                moved.append(row);
        }
        QVERIFY(!moved.isEmpty());
        // One dataChanged for each moved group, in ascending order of rows, and no reset, which
        // would make a view build all its rows again. If rows 0 and 2 moved, there would be two
        // signals, for 0 and then for 2.
        QCOMPARE(groupsChanged.size(), moved.size());
        for (int i = 0; i < moved.size(); ++i)
            QCOMPARE(groupsChanged.at(i).at(0).toModelIndex().row(), moved.at(i));
        QCOMPARE(shell.navList()->index(moved.first()).data(NavGroupList::ValueRole).value<NavGroupItem>(),
                 after.at(moved.first()));

        // A new name reaches the breadcrumb and the switcher.
        project->setName(QStringLiteral("Sprout"));
        m_rig->store().save();
        QCOMPARE(content.size(), 2);
        // The first change of the menus in this test: the switcher shows the project's name but
        // not its subtitle.
        QCOMPARE(menus.size(), 1);
        QCOMPARE(shell.breadcrumbName(), QStringLiteral("Sprout"));
        QCOMPARE(titles(shell.switcherEntries()).first(), QStringLiteral("✓ Sprout"));
        QCOMPARE(app->openAppSummary().name, QStringLiteral("Sprout"));
    }

    void pendingTexts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        // The level says how much is left out: 0 has the words and the closing arrow, 1 drops the
        // noun, and 2 keeps the upward arrow and the number. The first two rows cover the singular
        // and the plural.
        QTest::newRow("one, full") << 1 << 0 << "↑ 1 change to send →";
        QTest::newRow("three, full") << 3 << 0 << "↑ 3 changes to send →";
        QTest::newRow("three, short") << 3 << 1 << "↑ 3 to send";
        QTest::newRow("twelve, minimal") << 12 << 2 << "↑ 12";
    }

    void pendingTexts()
    {
        QFETCH(int, count);
        QFETCH(int, level);
        QFETCH(QString, text);
        // A static function of the count and the level, so the texts can be tested without a
        // project or a model.
        QCOMPARE(ShellModel::pendingTextFor(count, level), text);
    }

    void versionPill()
    {
        ProjectRecord *project = addProject(QStringLiteral("Tally"));
        auto app = makeModel();
        ShellModel shell(app.get(), {});
        QVERIFY(!shell.versionShown()); // not linked

        project->setAscAppID(QStringLiteral("6450000000"));
        project->setAscVersionEditable(true);
        m_rig->store().save();
        QVERIFY(shell.versionShown());
        QCOMPARE(shell.versionText(0), QStringLiteral("1.0 · in progress"));
        QCOMPARE(shell.versionText(2), QStringLiteral("1.0"));
        QCOMPARE(shell.versionHelp(), QStringLiteral("See everything version 1.0 sends to App Review"));
        // 1200 is under the compact layout's limit of 1240, so level 0 now leaves out the state
        // and gives the bare number that level 2 gave above.
        shell.setWidth(1200);
        QCOMPARE(shell.versionText(0), QStringLiteral("1.0"));
        shell.showSectionNamed(QStringLiteral("updates"));
        QVERIFY(!shell.versionShown());
    }

    void syncPill_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("importing");
        QTest::addColumn<double>("importedAgo"); // seconds; negative: never imported
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<QString>("textStart");

        QTest::newRow("never imported") << true << false << -1.0 << true << true << "Refresh app data";
        // Data is stale only after more than a day: at 86400 seconds, exactly 24 hours, it is
        // still fresh, and one second later it is not.
        QTest::newRow("exactly a day") << true << false << 86400.0 << true << false << "App data synced ";
        QTest::newRow("a day and a second") << true << false << 86401.0 << true << true << "App data from ";
        QTest::newRow("two hours") << true << false << 7200.0 << true << false << "App data synced 2 hours ago";
        // 90000 seconds is over a day, yet the data is not called stale while an import is already
        // replacing it.
        QTest::newRow("importing") << true << true << 90000.0 << true << false << "Refreshing app data…";
        // Without a connection there is nothing to refresh from, so the pill is hidden even for
        // data 10 seconds old.
        QTest::newRow("not connected") << false << false << 10.0 << false << false << "";
    }

    void syncPill()
    {
        QFETCH(bool, connected);
        QFETCH(bool, importing);
        QFETCH(double, importedAgo);
        QFETCH(bool, shown);
        QFETCH(bool, stale);
        QFETCH(QString, textStart);

        ProjectRecord *project = addProject(QStringLiteral("Tally"));
        project->setAscAppID(QStringLiteral("6450000000"));
        // The age becomes a moment before the manual clock's time: 7200 seconds are taken off as
        // 7,200,000 milliseconds. A negative age leaves the project without an import time.
        if (importedAgo >= 0)
            project->setLastImportedAt(m_rig->manualClock.now().addMSecs(qint64(-importedAgo * 1000)));
        m_rig->store().save();
        m_rig->connection.connected = connected;
        m_rig->connection.importing = importing;
        auto app = makeModel();
        ShellModel shell(app.get(), {});

        QCOMPARE(shell.syncShown(), shown);
        QCOMPARE(shell.syncStale(), stale);
        if (textStart.isEmpty())
            QVERIFY(shell.syncText().isEmpty());
        else
            QVERIFY2(shell.syncText().startsWith(textStart), qPrintable(shell.syncText()));
        // Only stale data of a known age has the offer added at the end. A project that was never
        // imported is stale as well, but there the whole text is the offer.
        if (stale && importedAgo > 0)
            QVERIFY(shell.syncText().endsWith(QStringLiteral(" · Refresh")));
        shell.refreshApp();
        // The condition groups as (shown && !importing) ? 1 : 0. So a call that comes while the
        // pill is hidden or an import is running must start nothing.
        QCOMPARE(m_rig->connection.reimported.size(), shown && !importing ? 1 : 0);
    }

    // The pill's time follows the clock while it is shown, without a save.
    void syncTimeFollowsTheClock()
    {
        ProjectRecord *project = addProject(QStringLiteral("Tally"));
        project->setAscAppID(QStringLiteral("6450000000"));
        project->setLastImportedAt(m_rig->manualClock.now().addSecs(-11));
        m_rig->store().save();
        auto app = makeModel();
        app->openProject(project);
        ShellModel shell(app.get(), {});
        QCOMPARE(shell.syncText(), QStringLiteral("App data synced 11 seconds ago"));
        QSignalSpy changed(&shell, &ShellModel::contentChanged);
        m_rig->manualClock.advance(5);
        // Moving the manual clock announces nothing. The shell finds the new time at its own next
        // tick, so three ticks are allowed for it: 11 seconds plus 5 then read as 16.
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 3 * ShellModel::tickMs);
        QCOMPARE(shell.syncText(), QStringLiteral("App data synced 16 seconds ago"));
    }

    // A failed refresh says why under the bar until a later read succeeds or the user puts it
    // away; a read failure goes before what the downloads left missing.
    void aFailedRefreshIsSaidUnderTheBar()
    {
        const QString rejected = QStringLiteral(
            "App Store Connect didn't accept the key. Check the Issuer ID and Key ID, and that the key hasn't been revoked.");
        ProjectRecord *project = addProject(QStringLiteral("Tally"));
        project->setAscAppID(QStringLiteral("6450000000"));
        project->setLastImportedAt(m_rig->manualClock.now().addSecs(-30));
        m_rig->store().save();
        m_rig->connection.refreshFailed = rejected;
        auto app = makeModel();
        app->openProject(project);
        ShellModel shell(app.get(), {});
        QCOMPARE(shell.syncNotice(), rejected);
        QVERIFY(shell.canRetrySync());
        shell.refreshApp();
        QCOMPARE(m_rig->connection.reimported.size(), 1);

        // The connection still holds the failure after this, so the shell has to remember that it
        // was put away and not show it again at the next tick.
        shell.dismissSyncNotice();
        QCOMPARE(shell.syncNotice(), QString());
        // Another failure is said again.
        m_rig->connection.refreshFailed = QStringLiteral("Can't reach App Store Connect. Check your connection.");
        // The failure is a plain field set without a signal, so it is one of the shell's ticks
        // that has to notice it.
        QTRY_COMPARE_WITH_TIMEOUT(shell.syncNotice(), m_rig->connection.refreshFailed, 3 * ShellModel::tickMs);

        // Screens that work on no app show none.
        app->navigate(Screen::home);
        QCOMPARE(shell.syncNotice(), QString());
    }

    void compactRowsPublishHints()
    {
        addProject(QStringLiteral("Tally"));
        auto app = makeModel();
        ShellModel shell(app.get(), {});
        const QRectF frame(16, 200, 76, 36);

        shell.hoverRow(Screen::keywords, frame); // full sidebar: nothing
        QVERIFY(!shell.hint());

        shell.setWidth(960);
        QSignalSpy changed(&shell, &ShellModel::hintChanged);
        shell.hoverRow(Screen::keywords, frame);
        QVERIFY(shell.hint());
        QCOMPARE(shell.hint()->title, QStringLiteral("Keywords"));
        QCOMPARE(shell.hint()->frame, frame);
        QVERIFY(shell.hintShown());
        QCOMPARE(changed.size(), 1);
        shell.hoverRow(Screen::keywords, frame); // the same hint again
        // The hint is compared as a whole, row and frame. An equal one gives no signal, while the
        // same row 40 points lower does, since the hint has to move with it.
        QCOMPARE(changed.size(), 1);
        shell.hoverRow(Screen::keywords, frame.translated(0, 40)); // the same row elsewhere
        QCOMPARE(changed.size(), 2);

        // The compact rows go with the compact form, and their hint with them.
        shell.setWidth(1300);
        QVERIFY(!shell.hint());
        QVERIFY(!shell.hintShown());
    }

    // The thumb has the length visible × visible / content, so 500 of 1000 gives 250. Its place is
    // the scrolled share of the free track: an offset of 250 out of 500 is half, and half of 500 −
    // 250 is 125.
    void scrollThumb_data()
    {
        QTest::addColumn<double>("visible");
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("y");

        QTest::newRow("content fits") << 500.0 << 500.0 << 0.0 << false << 0.0 << 0.0;
        // Content exactly one point taller shows no thumb yet. At 1.5 points it does, with a
        // length of 500 × 500 / 501.5, about 498.5.
        QTest::newRow("one point taller") << 500.0 << 501.0 << 0.0 << false << 0.0 << 0.0;
        QTest::newRow("one and a half taller") << 500.0 << 501.5 << 0.0 << true << 500.0 * 500.0 / 501.5 << 0.0;
        QTest::newRow("top") << 500.0 << 1000.0 << 0.0 << true << 250.0 << 0.0;
        QTest::newRow("half way") << 500.0 << 1000.0 << 250.0 << true << 250.0 << 125.0;
        QTest::newRow("end") << 500.0 << 1000.0 << 500.0 << true << 250.0 << 250.0;
        // Offsets beyond the ends are held at them, so the thumb stays inside the track while the
        // content is pulled: 700 counts as 500, and −30 as 0.
        QTest::newRow("pulled past the end") << 500.0 << 1000.0 << 700.0 << true << 250.0 << 250.0;
        QTest::newRow("pulled past the top") << 500.0 << 1000.0 << -30.0 << true << 250.0 << 0.0;
        // The proportion alone would give 400 × 400 / 10000 = 16, so the minimum of 28 applies. At
        // the end the thumb then stands at 400 − 28 = 372, and not at the 384 that a length of 16
        // would give.
        QTest::newRow("never shorter than 28") << 400.0 << 10000.0 << 9600.0 << true << 28.0 << 372.0;
        // Comparisons with NaN are false, so the test for showing the thumb has to come out as
        // false here, or the NaN would go on into the length.
        QTest::newRow("not a number") << 400.0 << qQNaN() << 0.0 << false << 0.0 << 0.0;
    }

    void scrollThumb()
    {
        QFETCH(double, visible);
        QFETCH(double, content);
        QFETCH(double, offset);
        QFETCH(bool, shown);
        QFETCH(double, length);
        QFETCH(double, y);

        const ThumbGeometry thumb = ShellModel::thumbGeometry(visible, content, offset);
        QCOMPARE(thumb.shown, shown);
        // A hidden thumb has no meaningful length or place, so the zeros in those rows are not
        // compared.
        if (shown) {
            QCOMPARE(thumb.length, length);
            QCOMPARE(thumb.y, y);
        }
    }

    void windowFitsTheScreen_data()
    {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("visible");
        QTest::addColumn<QRectF>("fitted");

        QTest::newRow("fits: left alone") << QRectF(40, 40, 1280, 800) << QRectF(0, 25, 1440, 875)
                                          << QRectF(40, 40, 1280, 800);
        // The margin is taken off on both sides: 1280 − 24 = 1256 and 720 − 24 = 696.
        QTest::newRow("too big: shrunk to a 12-point margin")
            << QRectF(0, 0, 1280, 800) << QRectF(0, 0, 1280, 720) << QRectF(12, 12, 1256, 696);
        // A width of 1280 fits into 1920 − 24, so only the left edge changes, from −100 to the
        // margin of 12.
        QTest::newRow("partly off the left edge: moved, not resized")
            << QRectF(-100, 50, 1280, 800) << QRectF(0, 0, 1920, 1080) << QRectF(12, 50, 1280, 800);
        // The bottom edge may reach 1080 − 12 = 1068, so the top goes to 1068 − 800 = 268. The
        // left edge is already inside and stays at 100.
        QTest::newRow("past the bottom: pushed up")
            << QRectF(100, 400, 1280, 800) << QRectF(0, 0, 1920, 1080) << QRectF(100, 268, 1280, 800);
    }

    void windowFitsTheScreen()
    {
        QFETCH(QRectF, frame);
        QFETCH(QRectF, visible);
        QFETCH(QRectF, fitted);
        QCOMPARE(ShellModel::fittedWindow(frame, visible), fitted);
    }

    void readinessBands_data()
    {
        QTest::addColumn<int>("readiness");
        QTest::addColumn<QString>("band");
        // The bands begin at 90 and at 60, both included, and the rows stand on either side of
        // each limit.
        QTest::newRow("90") << 90 << "success";
        QTest::newRow("89") << 89 << "warning";
        QTest::newRow("60") << 60 << "warning";
        QTest::newRow("59") << 59 << "danger";
    }

    void readinessBands()
    {
        QFETCH(int, readiness);
        QFETCH(QString, band);
        QCOMPARE(ShellModel::readinessBand(readiness), band);
    }

    void helpMenus()
    {
        // The empty text at index 4 counts as an item, which makes the bug report index 5 and the
        // support entry index 7 in the checks below.
        const QStringList expected{QStringLiteral("Questions and answers"), QStringLiteral("How the ASO score works"),
                                   QStringLiteral("What Velmo can't do"),   QStringLiteral("What's new"),
                                   QString(),                               QStringLiteral("Report a bug…"),
                                   QStringLiteral("Request a feature…"),    QStringLiteral("Contact support…")};
        QCOMPARE(titles(ShellModel::helpItems()), expected);
        QCOMPARE(titles(ShellModel::helpMenuItems()).first(), QStringLiteral("Velmo Questions and Answers"));

        const QList<HelpMenuItem> items = ShellModel::helpItems();
        QVERIFY(items.at(0).url.endsWith(QStringLiteral("/#faq")));
        // Parsed as a URL so that path and query can be checked apart. The values after app= and
        // macos= depend on the build and the machine, so only the names of the fields are looked
        // for.
        const QUrl bug(items.at(5).url);
        QCOMPARE(bug.path(), QStringLiteral("/contact"));
        QVERIFY(bug.query().startsWith(QStringLiteral("type=bug&app=")));
        QVERIFY(bug.query().contains(QStringLiteral("&macos=")));
        QVERIFY(items.at(7).url.contains(QStringLiteral("type=question")));
        // A model without the update check (any build but the direct-download one) offers no item.
        const auto model = makeModel();
        QVERIFY(!ShellModel(model.get(), {}).checkForUpdatesShown());
    }

    // The fonts come from the screens' QML at half-point sizes, as their text items use them, and
    // load over several turns of the event loop rather than in one block; the locale data loads
    // beside them.
    void pageWarmupLoadsFontsAndLocaleData()
    {
        const QList<QFont> fonts = PageWarmup::screenFonts();
        QFont body = BrandFonts::text(12, QFont::Normal); // 9 points
        QVERIFY(fonts.contains(body));
        // Sizes turn into points at three quarters, so 50 gives 37.5. The exact half-point size is
        // set because comparing two QFonts includes the size, and contains() would not find one
        // that is a fraction off.
        QFont heading = BrandFonts::displayHeading(50, -0.045);
        heading.setPointSizeF(37.5);
        QVERIFY(fonts.contains(heading));
        QFont caption = BrandFonts::mono(11.5, QFont::Medium); // 8.625 points, laid out at 8.5
        caption.setPointSizeF(8.5);
        QVERIFY(fonts.contains(caption));

        PageWarmup warmup;
        QSignalSpy done(&warmup, &PageWarmup::done);
        int turns = 0;
        // A timer with an interval of 0 fires once in each pass of the event loop, so its count
        // shows how often the warmup let the loop go on. Loading all fonts in one block would
        // leave it at 1 at most.
        QTimer counter;
        connect(&counter, &QTimer::timeout, this, [&turns] { ++turns; });
        counter.start(0);
        warmup.start();
        QVERIFY(done.wait(10000));
        QVERIFY(warmup.finished());
        QCOMPARE(warmup.loadedCount(), fonts.size());
        QVERIFY(turns > 1);
        // The locale data loads beside them, on a pool thread.
        QTRY_VERIFY(warmup.localeDataLoaded());
    }

    // Given an engine, it then loads every section's page type and the shell's parts made when first
    // shown, which their first showing finds ready (an asynchronous component of it is ready at once)
    // and which stay loaded.
    void pageWarmupLoadsTheSectionsPageTypes()
    {
        QQmlEngine engine;
        // The module's QML lies in the resources, and the engine needs this path to find it when a
        // page imports it.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        PageWarmup warmup;
        warmup.setEngine(&engine);
        QSignalSpy done(&warmup, &PageWarmup::done);
        warmup.start();
        // Right after start() nothing can be complete, as the loading takes later turns of the
        // event loop. So the wait below cannot have missed the signal.
        QVERIFY(!warmup.finished());
        QVERIFY(done.wait(30000));
        QVERIFY(warmup.finished());
        int pages = 0;
        for (Screen screen : allCases<Screen>()) {
            const QString page = Sections::page(screen);
            // A section without a page of its own has an empty path and nothing to load.
            if (page.isEmpty())
                continue;
            ++pages;
            // This has to be the engine the warmup was given, because loaded types are kept by
            // engine. A type not yet loaded there would leave the component in its loading state
            // at this point.
            QQmlComponent again(&engine, ScreenRig::modulePage(page), QQmlComponent::Asynchronous);
            QVERIFY2(again.isReady(), qPrintable(page + u' ' + again.errorString()));
        }
        // Keeps the loop above from passing with hardly anything checked, should most sections
        // come back without a page.
        QVERIFY(pages > 10);
        // And the parts that the pages and the window make from their files.
        for (const QStringList &parts : {PageWarmup::pageParts(), PageWarmup::shellParts()}) {
            QVERIFY(!parts.isEmpty());
            for (const QString &part : parts) {
                QQmlComponent again(&engine, ScreenRig::modulePage(part), QQmlComponent::Asynchronous);
                QVERIFY2(again.isReady(), qPrintable(part + u' ' + again.errorString()));
            }
        }
    }

    // Every part a file of the module makes from a file by name is among the warmup's page parts,
    // so that a page given a new one does not load it in the click of its first visit.
    void pageWarmupKnowsEveryPartMadeByName()
    {
        const QString module = QStringLiteral(":/qt/qml/Velmo/UI/");
        const QStringList parts = PageWarmup::pageParts();
        // Captures the quoted path in calls such as setSource("Part.qml"). A path put together at
        // run time is not matched, so such a part has to be added to the warmup's list with care.
        const QRegularExpression byName(QStringLiteral("setSource\\(\"([^\"]+\\.qml)\""));
        int found = 0;
        QDirIterator files(module, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            // The calls name a part relative to the file they stand in, while the warmup lists
            // parts relative to the module. So the file's folder is put in front and cleanPath()
            // resolves the dots: "../shell/A.qml" in the folder settings becomes "shell/A.qml".
            const QString folder = QFileInfo(file.fileName()).path().mid(module.size());
            for (auto match = byName.globalMatch(text); match.hasNext();) {
                const QString part = QDir::cleanPath(folder + u'/' + match.next().captured(1));
                QVERIFY2(parts.contains(part), qPrintable(file.fileName() + QStringLiteral(" makes ") + part));
                ++found;
            }
        }
        // Without a lower bound the test would pass silently if the pattern or the folder stopped
        // matching anything.
        QVERIFY(found > 10);
    }

    // Given the app, it then checks every locale of the open project, so that the languages page
    // finds their readiness checked; a project opened later is checked after the frame showing it.
    void pageWarmupChecksTheOpenProjectsLocales()
    {
        ProjectRecord *first = addProject(QStringLiteral("Tally"));
        first->appendLocale(new LocaleRecord("fr-FR", false, {{"name", "Tally"}, {"description", "Compter."}}));
        ProjectRecord *second = addProject(QStringLiteral("Habit"));
        m_rig->store().save();
        auto model = makeModel();
        model->openProject(first);
        // Asks for the readiness of each locale and returns how many checks had to be made anew
        // for it. The counter only grows, so the difference is taken, and 0 means that the warmup
        // had done them all. Asking may itself leave results behind, so each project is measured
        // once.
        const auto checkedAfresh = [this](ProjectRecord *project) {
            const qint64 before = ListingRules::freshCheckCount();
            for (const LocaleRecord *locale : project->locales())
                (void)LanguagesModel::readiness(m_rig->store(), project, locale->code());
            return ListingRules::freshCheckCount() - before;
        };

        PageWarmup warmup;
        // Given before start(), so that checking the open project's locales is part of the run
        // that done reports.
        warmup.setApp(model.get());
        QSignalSpy done(&warmup, &PageWarmup::done);
        warmup.start();
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 10000);
        QCOMPARE(checkedAfresh(first), 0);

        model->openProject(second);
        // Without a window, the walk is posted to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QTRY_VERIFY(warmup.finished());
        QCOMPARE(checkedAfresh(second), 0);
        // Checking the second project's locales does not give the signal again; finished() is what
        // tells that this later work is over.
        QCOMPARE(done.count(), 1);
    }

    // Work deferred past the next frame: with a window shown it runs once that frame is out, and
    // only once; without one on the next turn of the event loop; never after its context is gone.
    void workRunsAfterTheNextFrame()
    {
        int ran = 0;
        // Held on the heap so that it can be destroyed below while work is still waiting for it.
        auto context = std::make_unique<QObject>();
        runAfterNextFrame(context.get(), [&ran] { ++ran; });
        QCOMPARE(ran, 0);
        // Delivers only posted calls and fires no timers, so it is the posting itself that runs
        // the work here, not a timeout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCOMPARE(ran, 1);

        QQuickWindow window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // frameSwapped may come from the render thread, hence the atomic counter. The direct
        // connection counts at the moment of the swap; a queued call could arrive after the work
        // that is to be compared with it.
        std::atomic<int> frames = 0;
        connect(&window, &QQuickWindow::frameSwapped, this, [&frames] { ++frames; }, Qt::DirectConnection);
        int framesBefore = -1;
        runAfterNextFrame(context.get(), [&] { framesBefore = frames; ++ran; });
        QTRY_COMPARE(ran, 2);
        QVERIFY(framesBefore > 0);
        // The fallback for a frame that never comes finds the work done.
        QTest::qWait(1100);
        QCOMPARE(ran, 2);

        runAfterNextFrame(context.get(), [&ran] { ++ran; });
        // The work from the line above is still waiting when its context goes. Were it run all the
        // same, within the wait or through the fallback, ran would become 3.
        context.reset();
        QTest::qWait(1100);
        QCOMPARE(ran, 2);
    }

    // Work asked for before the window exists (a project opened at start) runs once the window
    // made meanwhile has drawn its first frame.
    void workAskedForBeforeTheWindowWaitsForItsFirstFrame()
    {
        QObject context;
        std::atomic<int> frames = 0;
        int framesAtRun = -1;
        runAfterNextFrame(&context, [&] { framesAtRun = frames; });
        QQuickWindow window;
        window.resize(200, 100);
        connect(&window, &QQuickWindow::frameSwapped, this, [&frames] { ++frames; }, Qt::DirectConnection);
        // Delivers the turn in which the work would run if there were no window. There is one by
        // now, though not shown, so the work has to go on waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCOMPARE(framesAtRun, -1);
        window.show();
        // The value stays at −1 until the work has run. The check after this one then asks for
        // more than 0, as 0 would mean that it ran ahead of the first frame.
        QTRY_VERIFY(framesAtRun >= 0);
        QVERIFY(framesAtRun > 0);
    }

    // The first layout pass: once, in the first frame the window draws with the item, at the
    // window's size; what is built then is laid out and drawn in that frame. In a window shown
    // already, that is its next frame.
    void firstLayoutIsDueOnceInTheFirstFrame_data()
    {
        QTest::addColumn<bool>("shownFirst");
        QTest::newRow("a window shown after") << false;
        QTest::newRow("a shown window") << true;
    }
    void firstLayoutIsDueOnceInTheFirstFrame()
    {
        QFETCH(bool, shownFirst);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQuickWindow window;
        window.resize(300, 100);
        if (shownFirst) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        QQmlComponent component(&engine);
        // The item notes how often the pass came and how wide it was then. The pass also gives the
        // repeater two squares of 4 by 4, so a column height of 8 proves that they were built and
        // laid out.
        component.setData("import QtQuick\nimport Velmo.UI\n"
                          "Item { width: parent ? parent.width : 0\n"
                          "  property int dues: 0; property real dueWidth: -1; property Item column: column\n"
                          "  FirstLayout { onDue: { parent.dues++; parent.dueWidth = parent.width; column.count = 2 } }\n"
                          "  Column { id: column; property int count: 0\n"
                          "    Repeater { model: column.count; Rectangle { width: 4; height: 4 } } } }",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *item = qobject_cast<QQuickItem *>(root.get());
        auto *column = root->property("column").value<QQuickItem *>();
        QVERIFY(item && column);
        int frames = 0;
        int duesAtFirstFrame = -1;
        qreal heightAtFirstFrame = -1;
        // The values are read as the first frame is swapped, which needs the direct connection; a
        // queued call could see a state reached only after that frame.
        connect(&window, &QQuickWindow::frameSwapped, this, [&] {
            if (frames++ == 0) {
                duesAtFirstFrame = root->property("dues").toInt();
                heightAtFirstFrame = column->height();
            }
        }, Qt::DirectConnection);
        // Only now does the item enter a window. Its width follows its parent, so until here it
        // was 0.
        item->setParentItem(window.contentItem());
        if (!shownFirst) {
            // Nothing before the window is shown.
            QCoreApplication::processEvents();
            QCOMPARE(root->property("dues").toInt(), 0);
            window.show();
        }
        QTRY_VERIFY(frames > 0);
        QCOMPARE(duesAtFirstFrame, 1);
        // 300 is the window's width, so the pass came after the item had taken its size, and not
        // while it was still 0 wide.
        QCOMPARE(root->property("dueWidth").toReal(), 300.0);
        QCOMPARE(heightAtFirstFrame, 8.0);

        // A new size and one more frame are not a first layout, so the count has to stay at 1.
        window.resize(200, 100);
        QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
        window.update();
        QVERIFY(drawn.wait());
        QCOMPARE(root->property("dues").toInt(), 1);
    }

    // What a page builds asynchronously starts only once the window has shown the frame with what
    // it built at once, and then finishes without another frame asked for; in a window made but
    // not shown yet (the application's first page), once it has drawn its first.
    void dotGridIsTheCanvasLayerOverTheColour_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        // Twelve rows, two schemes by six sizes, with names such as "dark 777x555".
        for (const bool dark : {false, true}) {
            // Bands with a shorter rest, bands that end at the edge, a last row of dots just below
            // the edge, and one image for a short window.
            for (const QSize size :
                 {QSize(1280, 800), QSize(777, 555), QSize(640, 1040), QSize(900, 780), QSize(1000, 532),
                  QSize(300, 150)})
                QTest::addRow("%s %dx%d", dark ? "dark" : "light", size.width(), size.height()) << dark << size;
        }
    }
    // The window's opaque grid shows the same pixels as the dots drawn on a canvas layered over a
    // rectangle of the colour.
    void dotGridIsTheCanvasLayerOverTheColour()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        // Both drawings take their colours from this one theme, so a difference can come only from
        // the way the dots are drawn.
        const Theme theme(dark ? ColorScheme::dark : ColorScheme::light, NobiPalette::standard());
        // Puts the given QML into a rectangle of the base colour, shows it in a window of its own
        // and returns the picture. A null image tells that the component could not be made or that
        // the window was not exposed.
        const auto shot = [&](const QByteArray &grid) {
            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent component(&engine);
            component.setData("import QtQuick\nimport Velmo.UI\nRectangle { required property color dots\n" + grid + "}",
                              QUrl());
            std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("color"), theme.base},
                                                                                 {QStringLiteral("dots"), theme.dots}}));
            if (!root) {
                qWarning() << component.errorString();
                return QImage();
            }
            QQuickWindow window;
            window.resize(size);
            auto *item = qobject_cast<QQuickItem *>(root.get());
            item->setSize(size);
            // Sets the visual parent only; root still owns the item. The window is declared later
            // and so goes first, letting go of the item before it is deleted.
            item->setParentItem(window.contentItem());
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                return QImage();
            // Asks for one more frame after the window is exposed, so that the grab does not rest
            // on the very first one.
            QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
            window.update();
            drawn.wait();
            // One fixed format without alpha for both pictures, so that comparing them compares
            // colours and not formats.
            return window.grabWindow().convertToFormat(QImage::Format_RGB32);
        };
        // The reference: dots of radius 1.6 at half opacity, 26 apart and starting at 13, half a
        // step from the edge. Changing the step, the radius or the opacity in DotGrid means
        // changing it here too.
        const QImage canvas = shot("Canvas { anchors.fill: parent; renderStrategy: Canvas.Immediate\n"
                                   "  onPaint: { const ctx = getContext('2d'); ctx.globalAlpha = 0.5; ctx.fillStyle = parent.dots\n"
                                   "    for (let y = 13; y < height; y += 26) for (let x = 13; x < width; x += 26) {\n"
                                   "      ctx.beginPath(); ctx.arc(x, y, 1.6, 0, 2 * Math.PI); ctx.fill() } } }");
        const QImage grid = shot("DotGrid { anchors.fill: parent; color: parent.color; dotColor: parent.dots }");
        // Two null images would be equal, so a failed run has to be ruled out before the
        // comparison.
        QVERIFY(!canvas.isNull());
        QCOMPARE(grid.size(), canvas.size());
        QVERIFY(grid == canvas);
        // Two pictures without any dots would be equal as well. The first dot is centred at 13,
        // 13, so its pixel has to differ from the base colour.
        QVERIFY(grid.pixel(13, 13) != theme.base.rgb()); // a dot
    }

    void gridBackdropShowsTheWindowsGrid_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<qreal>("opacity");
        QTest::newRow("light") << false << 1.0;
        QTest::newRow("dark") << true << 1.0;
        // With the list at 0.6 the grid shows through the rows, so a hole in the backdrop beneath
        // them would be seen.
        QTest::newRow("faded list") << false << 0.6;
    }
    // Under a scrolled list of rows with opaque faces, the backdrop shows the pixels the window's grid
    // shows without it, wherever the rows stand (in a clipping view at a fractional place, at whole
    // and fractional scroll positions, rows of several heights): the holes it leaves under the rows'
    // middles follow them, and are all covered.
    void gridBackdropShowsTheWindowsGrid()
    {
        QFETCH(bool, dark);
        QFETCH(qreal, opacity);
        const Theme theme(dark ? ColorScheme::dark : ColorScheme::light, NobiPalette::standard());
        // Whole and fractional positions, the last of which jumps back from 1000 to 12, so that
        // rows return from above as well as from below.
        const QList<qreal> positions{0, 37.5, 333.25, 1000, 12};
        // Takes one picture for each position and a last one with a single row, with the backdrop
        // shown or hidden but otherwise the same scene. When something fails the list comes back
        // short, which the size checks below catch: five positions have to give six pictures.
        const auto shots = [&](bool backdrop) {
            QList<QImage> taken;
            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent component(&engine);
            // Row heights go round in 50, 57.5 and 65, and the clipping item stands at 20.5,
            // 30.25, so edges also fall between whole pixels. The backdrop has the list's place
            // and size but lies beneath it, and follows its rows through view.
            component.setData(
                "import QtQuick\nimport Velmo.Design\nimport Velmo.UI\n"
                "Rectangle { id: root; required property color dots; required property color card\n"
                "  required property bool backdrop; required property real fade; property alias list: list\n"
                "  DotGrid { anchors.fill: parent; color: root.color; dotColor: root.dots }\n"
                "  Item { x: 20.5; y: 30.25; width: 400; height: 300; clip: true\n"
                "    GridBackdrop { z: -1; x: list.x; y: list.y; width: list.width; height: list.height\n"
                "      view: list; visible: root.backdrop }\n"
                "    ListView { id: list; anchors.fill: parent; spacing: 10; interactive: false; reuseItems: true\n"
                "      model: Array.from({length: 60}, (_, i) => 50 + (i % 3) * 7.5)\n"
                "      opacity: root.fade\n"
                "      delegate: Sticker { required property int index; required property real modelData\n"
                "        width: ListView.view.width; height: modelData; radius: 14; fill: root.card; outline: 1.5; shadow: 3\n"
                "        Text { x: 12; y: 12; text: 'Row ' + index } } } } }",
                QUrl());
            std::unique_ptr<QObject> root(component.createWithInitialProperties(
                {{QStringLiteral("color"), theme.base},
                 {QStringLiteral("dots"), theme.dots},
                 {QStringLiteral("card"), theme.glass},
                 {QStringLiteral("backdrop"), backdrop},
                 {QStringLiteral("fade"), opacity}}));
            if (!root) {
                qWarning() << component.errorString();
                return taken;
            }
            QQuickWindow window;
            window.resize(460, 380);
            auto *item = qobject_cast<QQuickItem *>(root.get());
            item->setSize(window.size());
            item->setParentItem(window.contentItem());
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                return taken;
            auto *list = root->property("list").value<QQuickItem *>();
            // Waits for a frame drawn after the change before it grabs, so that each picture
            // belongs to the position just set.
            const auto take = [&] {
                QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
                window.update();
                drawn.wait();
                taken << window.grabWindow().convertToFormat(QImage::Format_RGB32);
            };
            for (const qreal position : positions) {
                list->setProperty("contentY", position);
                take();
            }
            // Fewer rows than were shown, of another height: the rows let go, kept for reuse, hide no grid.
            list->setProperty("model", QVariantList{35.0});
            list->setProperty("contentY", 0);
            take();
            return taken;
        };
        const QList<QImage> plain = shots(false);
        const QList<QImage> over = shots(true);
        QCOMPARE(plain.size(), positions.size() + 1);
        QCOMPARE(over.size(), positions.size() + 1);
        for (int i = 0; i < plain.size(); ++i) {
            QVERIFY2(over.at(i) == plain.at(i),
                     qPrintable(i < positions.size() ? QStringLiteral("at %1").arg(positions.at(i)) : QStringLiteral("with one row")));
        }
    }

    // The repaint area draws nothing, and the frame after it is told repaints all it covers,
    // though no item under it changed as far as the renderer knows; later frames do not.
    void repaintAreaRepaintsAllItCovers()
    {
        QQuickWindow window;
        window.resize(120, 80);
        UntoldColour under;
        under.setSize(window.size());
        under.setParentItem(window.contentItem());
        RepaintArea area;
        area.setSize(window.size());
        // Added after the coloured item, so it is stacked above it and covers the whole window.
        area.setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
        // Draws one more frame and reads the pixel in the middle of the 120 by 80 window from the
        // screen. QQuickWindow::grabWindow() may render the scene for its picture, which could
        // show the new colour by itself. An invalid colour means that no frame came, and fails the
        // comparison.
        const auto onScreen = [&] {
            drawn.clear();
            window.update();
            if (!drawn.wait())
                return QColor();
            return QColor(window.screen()->grabWindow(window.winId()).toImage().pixel(60, 40));
        };
        QCOMPARE(onScreen(), QColor(Qt::red));
        under.colour = Qt::blue;
        // A frame is drawn, but the renderer was not told of the blue and keeps the old pixels.
        // Without this check the blue seen after repaint() would prove nothing.
        QCOMPARE(onScreen(), QColor(Qt::red));
        // Exactly the colour under it: it adds nothing of its own.
        area.repaint();
        QCOMPARE(onScreen(), QColor(Qt::blue));
        under.colour = Qt::green;
        // One call to repaint() holds for one frame: the green set after that frame is not picked
        // up by the next.
        QCOMPARE(onScreen(), QColor(Qt::blue));
    }

    void asynchronousBuildsWaitForTheNextFrame_data()
    {
        QTest::addColumn<bool>("shownFirst");
        QTest::newRow("a shown window") << true;
        QTest::newRow("a window shown after") << false;
    }
    void asynchronousBuildsWaitForTheNextFrame()
    {
        QFETCH(bool, shownFirst);
        // Declared before the engine, which keeps only a pointer to its controller, so that the
        // controller is destroyed after it.
        IncubateAfterFrame incubation;
        QQmlEngine engine;
        engine.setIncubationController(&incubation);
        QQuickWindow window;
        window.resize(200, 100);
        if (shownFirst) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // No frame under way when the page comes.
            QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
            window.update();
            QVERIFY(drawn.wait());
        }

        QQmlComponent component(&engine);
        component.setData("import QtQuick\n"
                          "Item { property Item loader: loader\n"
                          "  Loader { id: loader; asynchronous: true\n"
                          "    sourceComponent: Column { Repeater { model: 50; Rectangle { width: 4; height: 4 } } } } }",
                          QUrl());
        // The item itself is made at once. The loader's content is asynchronous and goes to the
        // engine's controller, which decides when it is built.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *loader = root->property("loader").value<QQuickItem *>();
        QVERIFY(loader);
        // The loader's C++ class is not part of Qt's public headers, so its status values are
        // repeated here as numbers.
        constexpr int ready = 1; // QQuickLoader::Ready
        constexpr int loading = 2;
        int statusAtFrame = -1;
        connect(&window, &QQuickWindow::frameSwapped, this, [&] {
            // Notes the status at the first frame after the connection only. It has to be loading
            // still, since the build may start only once that frame is out.
            if (statusAtFrame < 0)
                statusAtFrame = loader->property("status").toInt();
        }, Qt::DirectConnection);
        qobject_cast<QQuickItem *>(root.get())->setParentItem(window.contentItem());
        if (!shownFirst)
            window.show();
        // No turn of the event loop has been asked for since the item was made, so a loader that
        // is ready here would have been built in place.
        QCOMPARE(loader->property("status").toInt(), loading);
        QTRY_COMPARE(loader->property("status").toInt(), ready);
        QCOMPARE(statusAtFrame, loading);
        QCOMPARE(incubation.incubatingObjectCount(), 0);
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
