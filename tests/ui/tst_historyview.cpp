#include "app/AppModel.h"

#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "SnapshotRecord.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <unicode/locid.h>

using Key = ListingFieldKey;

namespace {

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/history");
}

const QSize full{1040, 1000};
const QSize compact{700, 1500};

} // namespace

class TestHistoryView : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    ProjectRecord *m_project = nullptr;

    // The sample with a French locale that an applied snapshot holds and that was removed since,
    // edits in English, German and the category, an assistant checkpoint and an unreadable copy.
    void makeFixture()
    {
        m_rig->makeApp(Screen::history);
        m_project = m_rig->openLinkedSample();
        ProjectStore &store = m_rig->store();
        m_project->appendLocale(new LocaleRecord(QStringLiteral("fr-FR"), false,
                                                 {{QStringLiteral("name"), QStringLiteral("FoodCal : calories")}}));
        store.save();
        m_rig->manualClock.advance(3600);
        store.snapshot(m_project, QStringLiteral("Applied 2.4"), QStringLiteral("applied"), 64);
        m_rig->manualClock.advance(3600);
        store.edit(QStringLiteral("Snap a meal, see calories"), Key::subtitle, m_project, QStringLiteral("en-US"),
                   QStringLiteral("user"));
        store.edit(QStringLiteral("FoodCal: Kalorien"), Key::name, m_project, QStringLiteral("de-DE"),
                   QStringLiteral("nobi"), QStringLiteral("Shorter name"));
        store.edit(QStringLiteral("Food & Drink"), Key::category, m_project, QStringLiteral("en-US"),
                   QStringLiteral("user"));
        store.context()->deleteRecord(store.locale(m_project, QStringLiteral("fr-FR")));
        store.save();
        m_rig->manualClock.advance(3600);
        store.snapshot(m_project, QStringLiteral("Nobi audit"), QStringLiteral("checkpoint"), 70);
        m_project->appendSnapshot(new SnapshotRecord(QStringLiteral("Broken copy"), QStringLiteral("checkpoint"),
                                                     QByteArrayLiteral("{\"copyright\": 3"), std::nullopt,
                                                     m_rig->manualClock.now().addSecs(-150 * 60)));
        store.save();
    }

    std::unique_ptr<QQuickView> show(QSize size, ScreenRig::Scheme scheme)
    {
        return m_rig->show(ScreenRig::modulePage(QStringLiteral("history/History.qml")), size, scheme);
    }

private Q_SLOTS:
    void initTestCase()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getUS(), status);
        QVERIFY(U_SUCCESS(status));
        qputenv("TZ", "UTC");
    }

    void init()
    {
        m_rig = std::make_unique<ScreenRig>();
        makeFixture();
    }
    void cleanup() { m_rig.reset(); }

    void byUpdate_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("name");
        QTest::newRow("light full") << full << false << "history-light-full.png";
        QTest::newRow("dark full") << full << true << "history-dark-full.png";
        QTest::newRow("light compact") << compact << false << "history-light-compact.png";
        QTest::newRow("dark compact") << compact << true << "history-dark-compact.png";
    }

    // The applied snapshot clicked: differences in English, the category and German, the French
    // locale left out.
    void byUpdate()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        QFETCH(QString, name);
        auto view = show(size, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("snapshot1")));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }

    // The snapshots are one Tab stop: Down and Up select the card below or above, which keeps the
    // focus, and the next Tab leaves the list.
    void theArrowsWalkTheSnapshots()
    {
        auto view = show(full, ScreenRig::Scheme::light);
        QVERIFY(view);
        const auto focusedName = [&] { return view->activeFocusItem() ? view->activeFocusItem()->objectName() : QString(); };
        const auto selected = [&](const QString &name) {
            QQuickItem *card = ScreenRig::find(*view, name);
            auto *border = card ? card->property("border").value<QObject *>() : nullptr;
            return border && border->property("width").toReal() == 2;
        };
        for (int i = 0; i < 40 && !focusedName().startsWith(QLatin1String("snapshot")); ++i)
            QTest::keyClick(view.get(), Qt::Key_Tab);
        const QString first = focusedName();
        QVERIFY2(first.startsWith(QLatin1String("snapshot")), qPrintable(first));
        const int at = first.mid(8).toInt();
        QTest::keyClick(view.get(), Qt::Key_Down);
        const QString next = QStringLiteral("snapshot%1").arg(at + 1);
        QTRY_COMPARE(focusedName(), next);
        QTRY_VERIFY(selected(next));
        QTest::keyClick(view.get(), Qt::Key_Up);
        QTRY_COMPARE(focusedName(), first);
        QTRY_VERIFY(selected(first) && !selected(next));
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(!focusedName().startsWith(QLatin1String("snapshot")));
    }

    void byFieldAndUnreadable()
    {
        auto view = show(full, ScreenRig::Scheme::light);
        QVERIFY(view);
        // The unreadable copy offers no restore.
        QVERIFY(ScreenRig::click(*view, QStringLiteral("snapshot2")));
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("restoreAll")));
        QVERIFY(!ScreenRig::find(*view, QStringLiteral("revert0")));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "history-unreadable.png");

        // Typing a name and saving puts the checkpoint on top.
        QVERIFY(ScreenRig::type(*view, QStringLiteral("checkpointName"), QStringLiteral("Before launch")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("saveCheckpoint")));
        QCOMPARE(m_project->snapshots().last()->label(), u"Before launch"_qs);
        QCOMPARE(ScreenRig::find(*view, QStringLiteral("checkpointName"))->property("text").toString(), QString());

        QVERIFY(ScreenRig::click(*view, QStringLiteral("tabByField")));
        QVERIFY(ScreenRig::find(*view, QStringLiteral("useValue0")));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), "history-by-field.png");
    }
};

QTEST_MAIN(TestHistoryView)
#include "tst_historyview.moc"
