#include "ProductsFixture.h"

#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "app/Screen.h"

#include "KeyboardFocus.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "audit/Scorecard.h"
#include "ScreenRig.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

KeyboardFocus *keyboardOf(QQuickView &view)
{
    return view.findChild<KeyboardFocus *>();
}

QQuickItem *ringOf(QQuickItem *item)
{
    if (!item)
        return nullptr;
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == QLatin1String("keyboardFocusRing") && child->isVisible())
            return child;
    }
    return nullptr;
}

// A name for a focus stop, for the messages: its object name, or its type and text.
QString nameOf(const QQuickItem *item)
{
    if (!item)
        return QStringLiteral("(none)");
    if (!item->objectName().isEmpty())
        return item->objectName();
    return QString::fromLatin1(item->metaObject()->className()) + QLatin1Char(' ')
           + item->property("text").toString().left(30);
}

// The share of the ring's band (in the window) whose pixels the ring changes by more than 40 in a
// channel, from a picture with it to one without it.
double ringShare(QQuickView &view, QQuickItem *ring)
{
    const QImage with = ScreenRig::settle(view);
    ring->setVisible(false);
    const QImage without = ScreenRig::settle(view);
    ring->setVisible(true);
    const qreal dpr = with.devicePixelRatio();
    const QRectF outer = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
    const qreal band = ring->property("band").toReal();
    const QRectF inner = outer.adjusted(band, band, -band, -band);
    int inBand = 0;
    int changed = 0;
    for (int y = int(outer.top() * dpr); y < int(outer.bottom() * dpr); ++y) {
        for (int x = int(outer.left() * dpr); x < int(outer.right() * dpr); ++x) {
            if (x < 0 || y < 0 || x >= with.width() || y >= with.height())
                continue;
            // The straight runs of the band only: the corners are rounded off.
            const QPointF at((x + 0.5) / dpr, (y + 0.5) / dpr);
            if (inner.contains(at))
                continue;
            const bool corner = (at.x() < outer.left() + ring->property("radius").toReal()
                                 || at.x() > outer.right() - ring->property("radius").toReal())
                                && (at.y() < outer.top() + ring->property("radius").toReal()
                                    || at.y() > outer.bottom() - ring->property("radius").toReal());
            if (corner)
                continue;
            ++inBand;
            const QColor a = with.pixelColor(x, y);
            const QColor b = without.pixelColor(x, y);
            if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())}) > 40)
                ++changed;
        }
    }
    return inBand ? double(changed) / inBand : 0;
}

} // namespace

// The keyboard reaches every control and shows where it is: each Tab stop wears the theme's focus
// ring, seen in the picture, in both themes; a click shows none; Return and Space press a focused
// button, and an item drawn as one from a MouseArea too; the sidebar is one stop that the arrows
// move through the sections; a menu closed with Escape gives the ring back to its button.
class TestKeyboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    std::unique_ptr<ProductsFixture> m_products;
    AppModel *m_app = nullptr;

    static std::unique_ptr<QQuickView> showRoot(ScreenRig &rig, QSize size, bool dark)
    {
        return rig.show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), size,
                        dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
    }

    // The window at a page or sheet, with nothing focused from the keyboard yet.
    std::unique_ptr<QQuickView> open(const QString &where, bool dark)
    {
        if (where == QLatin1String("new product")) {
            m_products = std::make_unique<ProductsFixture>();
            if (!m_products->seed())
                return nullptr;
            m_app = m_products->app;
            m_app->setShowOnboarding(false);
            auto view = showRoot(*m_products->rig, {1280, 800}, dark);
            if (!view)
                return nullptr;
            m_app->navigate(Screen::inAppPurchases);
            if (!ScreenRig::click(*view, QStringLiteral("newSubscription"))
                || !QTest::qWaitFor([&] { return ScreenRig::find(*view, QStringLiteral("createProduct")); }))
                return nullptr;
            return view;
        }
        m_rig = std::make_unique<ScreenRig>();
        m_app = &m_rig->makeApp(where == QLatin1String("home") ? Screen::home : Screen::audit);
        m_app->setShowOnboarding(false);
        m_rig->openLinkedSample();
        if (where == QLatin1String("home"))
            m_app->navigate(Screen::home);
        auto view = showRoot(*m_rig, {1280, 800}, dark);
        if (!view)
            return nullptr;
        const QString page = where == QLatin1String("home") ? QStringLiteral("cardMenuButton") : QStringLiteral("previewButton");
        if (!QTest::qWaitFor([&] { return ScreenRig::find(*view, page); }))
            return nullptr;
        (void)ScreenRig::settle(*view);
        return view;
    }

    // Tabs until the named item has focus; false when it never does.
    static bool tabTo(QQuickView &view, const QString &name, int most = 40)
    {
        for (int i = 0; i < most; ++i) {
            QTest::keyClick(&view, Qt::Key_Tab);
            if (view.activeFocusItem() && view.activeFocusItem()->objectName() == name)
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase() { QDir().mkpath(QStringLiteral("ui-artifacts")); }

    void cleanup()
    {
        m_products.reset();
        m_rig.reset();
    }

    void eachTabStopWearsTheRing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("stops");
        for (const bool dark : {false, true}) {
            const char *theme = dark ? "dark" : "light";
            QTest::addRow("audit %s", theme) << "audit" << dark << 12;
            QTest::addRow("new product sheet %s", theme) << "new product" << dark << 12;
            QTest::addRow("home %s", theme) << "home" << dark << 5;
        }
    }

    // Tab after Tab, focus moves to another control, which is in view and wears the ring: the
    // picture with it differs from the one without it along most of the ring's band.
    void eachTabStopWearsTheRing()
    {
        QFETCH(QString, where);
        QFETCH(bool, dark);
        QFETCH(int, stops);
        auto view = open(where, dark);
        QVERIFY(view);
        KeyboardFocus *keyboard = keyboardOf(*view);
        QVERIFY(keyboard);
        QCOMPARE(keyboard->ringed(), nullptr);
        QStringList walked;
        QQuickItem *previous = nullptr;
        for (int stop = 0; stop < stops; ++stop) {
            QTest::keyClick(view.get(), Qt::Key_Tab);
            QQuickItem *focused = nullptr;
            QTRY_VERIFY((focused = view->activeFocusItem()) && focused != previous);
            walked << nameOf(focused);
            QTRY_COMPARE(keyboard->ringed(), focused);
            QQuickItem *ring = ringOf(focused);
            QVERIFY2(ring, qPrintable(walked.join(" → ")));
            const QRectF scene = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
            QVERIFY2(QRectF(0, 0, view->width(), view->height()).intersects(scene), qPrintable(walked.join(" → ")));
            const double share = ringShare(*view, ring);
            QVERIFY2(share > 0.6, qPrintable(QStringLiteral("%1: the ring changes %2 of its band")
                                                 .arg(walked.join(" → ")).arg(share)));
            previous = focused;
        }
        QVERIFY(ScreenRig::settle(*view).save(
            QStringLiteral("ui-artifacts/keyboard-%1-%2.png").arg(QString(where).replace(' ', '-'), dark ? "dark" : "light")));
        qInfo().noquote() << where << "stops:" << walked.join(" → ");
    }

    // A click gives focus and no ring; the next Tab shows it.
    void aClickShowsNoRing()
    {
        auto view = open(QStringLiteral("new product"), false);
        QVERIFY(view);
        KeyboardFocus *keyboard = keyboardOf(*view);
        QVERIFY(keyboard);
        QVERIFY(tabTo(*view, QStringLiteral("kind-1")));
        QTRY_VERIFY(keyboard->ringed());
        QVERIFY(ScreenRig::click(*view, QStringLiteral("kind-2")));
        QTRY_VERIFY2(!keyboard->ringed(), qPrintable(nameOf(keyboard->ringed()) + " / " + nameOf(view->activeFocusItem())));
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(keyboard->ringed());
        QCOMPARE(keyboard->ringed(), view->activeFocusItem());
    }

    void returnAndSpacePressAFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    // "Preview & apply" reached by Tab opens Preview with either key.
    void returnAndSpacePressAFocusedButton()
    {
        QFETCH(int, key);
        auto view = open(QStringLiteral("audit"), false);
        QVERIFY(view);
        QVERIFY(tabTo(*view, QStringLiteral("previewButton")));
        QTest::keyClick(view.get(), Qt::Key(key));
        QTRY_COMPARE(m_app->screen(), Screen::preview);
    }

    // The sidebar's one stop is the row of the section on screen. Down and Up show the section
    // below or above, across a group's header, and its row has focus and the ring, in the picture.
    void theArrowsWalkTheSidebar_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void theArrowsWalkTheSidebar()
    {
        QFETCH(bool, dark);
        auto view = open(QStringLiteral("audit"), dark);
        QVERIFY(view);
        KeyboardFocus *keyboard = keyboardOf(*view);
        const auto rowOf = [](Screen screen) { return QStringLiteral("navRow ") + Sections::title(screen); };
        QVERIFY(tabTo(*view, rowOf(Screen::audit)));
        QTRY_COMPARE(keyboard->ringed(), view->activeFocusItem());
        // Analytics is the other row of the first group; Store listing's header lies before Listing.
        const QList<std::pair<Qt::Key, Screen>> walk{
            {Qt::Key_Down, Screen::analytics}, {Qt::Key_Down, Screen::listing}, {Qt::Key_Up, Screen::analytics}};
        for (const auto &[key, screen] : walk) {
            QTest::keyClick(view.get(), key);
            QTRY_COMPARE(m_app->screen(), screen);
            QTRY_VERIFY(view->activeFocusItem() && view->activeFocusItem()->objectName() == rowOf(screen));
            QTRY_COMPARE(keyboard->ringed(), view->activeFocusItem());
            const double share = ringShare(*view, ringOf(view->activeFocusItem()));
            QVERIFY2(share > 0.6, qPrintable(QStringLiteral("%1: %2").arg(rowOf(screen)).arg(share)));
        }
        QVERIFY(ScreenRig::settle(*view).save(
            QStringLiteral("ui-artifacts/keyboard-sidebar-%1.png").arg(dark ? "dark" : "light")));
        // The next Tab leaves the sidebar's rows: one stop, not one per section.
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(view->activeFocusItem() && !view->activeFocusItem()->objectName().startsWith("navRow"));
        // On to the top bar, whose square buttons wear the ring as well.
        QVERIFY(tabTo(*view, QStringLiteral("settingsButton")));
        QTRY_COMPARE(keyboard->ringed(), view->activeFocusItem());
        QVERIFY(ringShare(*view, ringOf(view->activeFocusItem())) > 0.6);
        QVERIFY(ScreenRig::settle(*view).save(
            QStringLiteral("ui-artifacts/keyboard-topbar-%1.png").arg(dark ? "dark" : "light")));
    }

    // Space on a group's header folds it, as a click does; Down then passes its hidden rows by.
    void aGroupHeaderFoldsByKey()
    {
        auto view = open(QStringLiteral("audit"), false);
        QVERIFY(view);
        const QString screenshots = QStringLiteral("navRow ") + Sections::title(Screen::screenshots);
        QVERIFY(ScreenRig::find(*view, screenshots));
        QVERIFY(tabTo(*view, QStringLiteral("navGroup Store listing")));
        QTest::keyClick(view.get(), Qt::Key_Space);
        QTRY_VERIFY(!ScreenRig::find(*view, screenshots));
        QVERIFY(tabTo(*view, QStringLiteral("navRow ") + Sections::title(Screen::audit)));
        QTest::keyClick(view.get(), Qt::Key_Down);
        QTRY_COMPARE(m_app->screen(), Screen::analytics);
        QTest::keyClick(view.get(), Qt::Key_Down);
        QTRY_COMPARE(m_app->screen(), Screen::inAppPurchases);
        // Return on the header opens it again.
        QVERIFY(tabTo(*view, QStringLiteral("navGroup Store listing")));
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(ScreenRig::find(*view, screenshots));
    }

    void theTopBarAnswersTheKeys_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<Screen>("shown");
        // An item of the menu the key opened, if it opens one.
        QTest::addColumn<QString>("menuItem");
        QTest::newRow("home, Return") << "homeButton" << int(Qt::Key_Return) << Screen::home << "";
        QTest::newRow("settings, Space") << "settingsButton" << int(Qt::Key_Space) << Screen::settings << "";
        QTest::newRow("settings, Enter") << "settingsButton" << int(Qt::Key_Enter) << Screen::settings << "";
        QTest::newRow("app switcher, Return") << "appSwitcher" << int(Qt::Key_Return) << Screen::audit << "switcherItem-0";
    }

    // A button of the top bar or the sidebar's app card, reached by Tab, does with the key what a
    // click does.
    void theTopBarAnswersTheKeys()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(Screen, shown);
        QFETCH(QString, menuItem);
        auto view = open(QStringLiteral("audit"), false);
        QVERIFY(view);
        QVERIFY(tabTo(*view, button));
        QTRY_COMPARE(keyboardOf(*view)->ringed(), view->activeFocusItem());
        QTest::keyClick(view.get(), Qt::Key(key));
        QTRY_COMPARE(m_app->screen(), shown);
        if (!menuItem.isEmpty()) {
            QTRY_VERIFY(ScreenRig::find(*view, menuItem) && ScreenRig::find(*view, menuItem)->isVisible());
            QTest::keyClick(view.get(), Qt::Key_Escape);
            QTRY_VERIFY(!ScreenRig::find(*view, menuItem) || !ScreenRig::find(*view, menuItem)->isVisible());
            // Escape gives the focus and the ring back to the card.
            QTRY_COMPARE(nameOf(view->activeFocusItem()), button);
            QTRY_COMPARE(keyboardOf(*view)->ringed(), view->activeFocusItem());
        }
    }

    // A page's items built from a MouseArea answer the keys too: the findings' filter chip, whose
    // press makes the chips again and keeps the focus on it, and a finding's header, which opens.
    void theFindingsAnswerTheKeys()
    {
        auto view = open(QStringLiteral("audit"), false);
        QVERIFY(view);
        KeyboardFocus *keyboard = keyboardOf(*view);
        const Scorecard card = m_app->currentScorecard();
        QVERIFY(!card.blockers().isEmpty() && !card.opportunities().isEmpty());
        const QString blocker = QStringLiteral("findingToggle-") + card.blockers().first().id;
        const QString opportunity = card.opportunities().first().id;
        QVERIFY(ScreenRig::find(*view, blocker));
        QVERIFY(tabTo(*view, QStringLiteral("filter-opportunity"), 60));
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_VERIFY(!ScreenRig::find(*view, blocker));
        QTRY_COMPARE(nameOf(view->activeFocusItem()), QStringLiteral("filter-opportunity"));
        QTRY_COMPARE(keyboard->ringed(), view->activeFocusItem());
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("findingAsk-") + opportunity));
        QVERIFY(tabTo(*view, QStringLiteral("findingToggle-") + opportunity));
        QTRY_COMPARE(keyboard->ringed(), view->activeFocusItem());
        QVERIFY(ringShare(*view, ringOf(view->activeFocusItem())) > 0.6);
        QTest::keyClick(view.get(), Qt::Key_Space);
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("findingAsk-") + opportunity));
    }

    // The connect panel over the window: a step chip reached by Tab wears the ring and opens its
    // step with Return; Space on the first chip goes back.
    void theConnectPanelsChipsAnswerTheKeys()
    {
        m_rig = std::make_unique<ScreenRig>();
        QVERIFY(m_rig->startAppStoreConnect());
        ConnectionModel *asc = m_rig->connectAppStoreConnect();
        asc->disconnect();
        AppModel::Services services = m_rig->services();
        services.connection = asc;
        m_app = &m_rig->makeApp(Screen::home, services);
        m_app->createProject(QStringLiteral("FoodCal"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        m_app->setShowOnboarding(false);
        auto view = showRoot(*m_rig, {1280, 800}, true);
        QVERIFY(view);
        m_app->setShowConnect(true);
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("stepChip1")));
        QCOMPARE(asc->step(), ConnectionModel::Step::createKey);
        QVERIFY(tabTo(*view, QStringLiteral("stepChip1")));
        KeyboardFocus *keyboard = keyboardOf(*view);
        QTRY_COMPARE(keyboard->ringed(), view->activeFocusItem());
        QVERIFY(ringShare(*view, ringOf(view->activeFocusItem())) > 0.6);
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE(asc->step(), ConnectionModel::Step::copyIDs);
        // The chip keeps the focus and its ring while its step shows.
        QTRY_COMPARE(nameOf(view->activeFocusItem()), QStringLiteral("stepChip1"));
        QTRY_COMPARE(keyboard->ringed(), view->activeFocusItem());
        QVERIFY(tabTo(*view, QStringLiteral("stepChip0")));
        QTest::keyClick(view.get(), Qt::Key_Space);
        QTRY_COMPARE(asc->step(), ConnectionModel::Step::createKey);
        QVERIFY(ScreenRig::settle(*view).save(QStringLiteral("ui-artifacts/keyboard-connect-chip-dark.png")));
    }

    // Escape closes the card's menu opened from the keyboard, and the ⋯ button has focus and its
    // ring again.
    void escapeGivesTheRingBackToTheMenuButton()
    {
        auto view = open(QStringLiteral("home"), true);
        QVERIFY(view);
        KeyboardFocus *keyboard = keyboardOf(*view);
        QVERIFY(tabTo(*view, QStringLiteral("cardMenuButton")));
        QQuickItem *button = view->activeFocusItem();
        QTRY_COMPARE(keyboard->ringed(), button);
        QTest::keyClick(view.get(), Qt::Key_Space);
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("cardRemoveItem")));
        QTRY_VERIFY(keyboard->ringed() != button);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("cardRemoveItem")));
        QTRY_COMPARE(view->activeFocusItem(), button);
        QTRY_COMPARE(keyboard->ringed(), button);
        QVERIFY(ringShare(*view, ringOf(button)) > 0.6);
    }

    void aTextThatScrollsInItsBoxWearsTheRingRoundTheBox_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // A description longer than its box scrolls inside it: Tab leaves it for the next stop rather
    // than typing a tab, Shift+Tab comes back, and the ring goes round the box, all of it seen,
    // not round the text that runs past the box's edges.
    void aTextThatScrollsInItsBoxWearsTheRingRoundTheBox()
    {
        QFETCH(bool, dark);
        m_rig = std::make_unique<ScreenRig>();
        m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        m_rig->store().edit(QStringLiteral("Tally counts what matters to you, every day. ").repeated(80),
                            ListingFieldKey::description, project, project->primaryLocale(), "user");
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/EditorStage.qml")), {900, 700},
                                dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light, {{"fieldKey", "description"}});
        QVERIFY(view);
        KeyboardFocus *keyboard = keyboardOf(*view);
        QVERIFY(keyboard);
        auto *input = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("fieldInput"));
        QVERIFY(input);
        // The text area, in the scroller's content, in the box.
        QQuickItem *scroller = input->parentItem() ? input->parentItem()->parentItem() : nullptr;
        QVERIFY(scroller && scroller->inherits("QQuickFlickable"));
        QQuickItem *box = scroller->parentItem();
        QVERIFY(box);
        (void)ScreenRig::settle(*view);
        QVERIFY(input->height() > box->height());

        input->forceActiveFocus();
        input->setProperty("cursorPosition", 1000);
        const QString text = input->property("text").toString();
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(view->activeFocusItem() && view->activeFocusItem() != input);
        QCOMPARE(input->property("text").toString(), text);
        QTest::keyClick(view.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(view->activeFocusItem(), input);
        QTRY_COMPARE(keyboard->ringed(), input);
        QCOMPARE(ringOf(input), nullptr);
        QQuickItem *ring = ringOf(box);
        QVERIFY(ring);
        const double share = ringShare(*view, ring);
        QVERIFY2(share > 0.6, qPrintable(QStringLiteral("the ring changes %1 of its band").arg(share)));
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
