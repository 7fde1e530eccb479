#include "TestFlightFixture.h"
#include "app/AppSingleton.h"
#include "settings/SettingsModel.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

bool isEditable(QQuickItem *item)
{
    return (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) && item->isVisible()
           && item->isEnabled() && !item->property("readOnly").toBool() && item->width() > 0;
}

// The first shown field a user can type into, depth first.
QQuickItem *firstField(QQuickItem *item)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (isEditable(item))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = firstField(child))
            return found;
    }
    return nullptr;
}

// Everything the page made that is not an item: its models and what they hold.
QList<QPointer<QObject>> modelsOf(QQuickItem *page)
{
    QList<QPointer<QObject>> models;
    for (QObject *child : page->findChildren<QObject *>()) {
        if (!qobject_cast<QQuickItem *>(child) && QByteArray(child->metaObject()->className()).contains("Model"))
            models.append(child);
    }
    return models;
}

qsizetype buildReads(const FakeAppStoreConnect &peer)
{
    qsizetype count = 0;
    for (const RecordedRequest &request : peer.requests()) {
        if (request.method == "GET" && request.path.endsWith(QStringLiteral("/builds")))
            ++count;
    }
    return count;
}

} // namespace

// The first item a repeater adds, and how often its width changes after it was made.
class FirstAdded : public QObject
{
    Q_OBJECT
public:
    QPointer<QQuickItem> item;
    int resized = 0;

public Q_SLOTS:
    void take(int, QQuickItem *added)
    {
        if (item)
            return;
        item = added;
        connect(added, &QQuickItem::widthChanged, this, [this] { ++resized; });
    }
};

// A section shown again is built as on its first showing: what its page held is gone with it, it
// reads its data again, and while another section shows it sends nothing.
class TestSectionsAgain : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFlightFixture> m_fixture;
    std::unique_ptr<QQuickView> m_view;

    QQuickItem *pageOf(Screen screen)
    {
        QQuickItem *loader = ScreenRig::find(*m_view, QStringLiteral("page ") + Sections::rawValue(screen));
        return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
    }

    // Shows the section and waits for its page and whatever it reads when shown.
    QQuickItem *visit(Screen screen)
    {
        m_fixture->app->navigate(screen);
        QQuickItem *page = nullptr;
        if (!QTest::qWaitFor([&] { return (page = pageOf(screen)) != nullptr; }, 5000))
            return nullptr;
        QTest::qWait(300);
        ScreenRig::settle(*m_view);
        return pageOf(screen);
    }

    static Screen elsewhere(Screen screen) { return screen == Screen::settings ? Screen::history : Screen::settings; }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<TestFlightFixture>();
        QVERIFY(m_fixture->seed());
        m_fixture->app->setShowOnboarding(false);
        m_view = m_fixture->rig->show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), {1280, 800});
        QVERIFY(m_view);
    }

    void cleanup()
    {
        m_view.reset();
        // Answers still on their way arrive while the rig's network is alive.
        QTest::qWait(200);
        m_fixture.reset();
    }

    void everySectionStartsAfresh_data()
    {
        QTest::addColumn<Screen>("screen");
        for (const Screen screen : allCases<Screen>())
            QTest::newRow(qPrintable(Sections::rawValue(screen))) << screen;
    }

    // Typed text and the page's models go with the page; the peer hears nothing from it once it is
    // gone; coming back builds another page without the typed text.
    void everySectionStartsAfresh()
    {
        QFETCH(Screen, screen);
        const QString typed = QStringLiteral("half typed");

        QPointer<QQuickItem> page = visit(screen);
        QVERIFY(page);
        if (QQuickItem *field = firstField(page)) {
            field->forceActiveFocus();
            for (const QChar c : typed)
                QTest::keyClick(m_view.get(), char(c.unicode()));
            QVERIFY(ScreenRig::shownTexts(page).contains(typed) || field->property("text").toString().contains(typed));
        }
        if (auto *settings = page->findChild<SettingsModel *>())
            settings->setTab(QStringLiteral("Accounts"));
        const QList<QPointer<QObject>> models = modelsOf(page);

        QVERIFY(visit(elsewhere(screen)));
        QTRY_VERIFY(!page);
        for (const QPointer<QObject> &model : models)
            QVERIFY(!model);
        // What was on its way lands; after that nothing more is asked.
        QTest::qWait(300);
        const qsizetype asked = m_fixture->peer->requests().size();
        QTest::qWait(700);
        QCOMPARE(m_fixture->peer->requests().size(), asked);

        page = visit(screen);
        QVERIFY(page);
        QVERIFY(!ScreenRig::shownTexts(page).contains(typed));
        if (QQuickItem *field = firstField(page))
            QVERIFY(!field->property("text").toString().contains(typed));
        if (auto *settings = page->findChild<SettingsModel *>())
            QCOMPARE(settings->tab(), QStringLiteral("Appearance"));
    }

    void dataChangedMeanwhileIsShown_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a new TestFlight group") << Screen::testflight << "group" << "Night shift";
        QTest::newRow("a new product page") << Screen::productPages << "page" << "Spring sale";
        QTest::newRow("a new customer review") << Screen::updates << "review" << "Crisp and quick";
    }

    // What App Store Connect says changed while the section was hidden is on the page shown again.
    void dataChangedMeanwhileIsShown()
    {
        QFETCH(Screen, screen);
        QFETCH(QString, change);
        QFETCH(QString, shown);

        QVERIFY(visit(screen));
        QVERIFY(!ScreenRig::shownTexts(pageOf(screen)).join('\n').contains(shown));
        QVERIFY(visit(elsewhere(screen)));

        FakeASCAppModel &apps = *m_fixture->apps;
        const QString appID = m_fixture->appID;
        if (change == QLatin1String("group")) {
            apps.addBetaGroup(appID, "g-night", {{"name", shown}, {"isInternalGroup", true}});
        } else if (change == QLatin1String("page")) {
            apps.addCustomProductPage(appID, "cpp-spring", {{"name", shown}, {"visible", true}});
        } else {
            apps.put("customerReviews", "r-1",
                     {{"rating", 5}, {"title", shown}, {"body", "Does what it says."}, {"reviewerNickname", "Ann"},
                      {"createdDate", "2031-05-03T10:00:00Z"}, {"territory", "USA"}});
            apps.relate({"apps", appID}, "customerReviews", {"customerReviews", "r-1"});
        }

        QVERIFY(visit(screen));
        QTRY_VERIFY_WITH_TIMEOUT(ScreenRig::shownTexts(pageOf(screen)).join('\n').contains(shown), 5000);
    }

    void aPageIsBuiltAtTheWidthItIsShownAt_data()
    {
        QTest::addColumn<Screen>("from");
        QTest::addColumn<Screen>("to");
        QTest::newRow("the sidebar comes in") << Screen::settings << Screen::keywords;
        QTest::newRow("the sidebar goes") << Screen::keywords << Screen::home;
        QTest::newRow("the sidebar stays") << Screen::history << Screen::keywords;
    }

    // A section whose sidebar differs from the last one's: its page is made in the new layout, not
    // made in the old one and laid out again at once.
    void aPageIsBuiltAtTheWidthItIsShownAt()
    {
        QFETCH(Screen, from);
        QFETCH(Screen, to);
        QVERIFY(visit(from));
        QQuickItem *left = ScreenRig::find(*m_view, QStringLiteral("page ") + Sections::rawValue(from));
        QVERIFY(left);
        // The pages' frames are made by the host's repeater.
        QQuickItem *host = left->parentItem()->parentItem();
        QVERIFY(host);
        FirstAdded added;
        for (QQuickItem *child : host->childItems()) {
            if (child->inherits("QQuickRepeater"))
                connect(child, SIGNAL(itemAdded(int, QQuickItem *)), &added, SLOT(take(int, QQuickItem *)));
        }
        m_fixture->app->navigate(to);
        QVERIFY(added.item);
        const qreal built = added.item->width();
        QVERIFY(visit(to));
        QCOMPARE(added.resized, 0);
        QCOMPARE(added.item->width(), built);
        QVERIFY(built > 0);
    }

    // The build picker looks for builds while it is shown, and not once its section is left.
    void buildPickerWatchEndsWithItsSection()
    {
        QVERIFY(visit(Screen::updates));
        QTRY_VERIFY_WITH_TIMEOUT(buildReads(*m_fixture->peer) > 0, 5000);
        QVERIFY(visit(Screen::settings));
        QTest::qWait(300);
        const qsizetype asked = buildReads(*m_fixture->peer);
        QTest::qWait(700);
        QCOMPARE(buildReads(*m_fixture->peer), asked);
    }
};

QTEST_MAIN(TestSectionsAgain)
#include "tst_sectionsagain.moc"
