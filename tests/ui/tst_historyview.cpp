#include "app/AppModel.h"
#include "history/HistoryModel.h"
#include "shell/ShellModel.h"

#include "LocaleRecord.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "SnapshotRecord.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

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

    // The row the timeline holds in its layout for an entry, if it made one.
    static QQuickItem *rowAt(QQuickItem *timeline, int index)
    {
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(timeline, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, index));
        return row;
    }

    void editSubtitle150Times()
    {
        for (int i = 0; i < 150; ++i) {
            m_rig->store().edit(QStringLiteral("Subtitle %1").arg(i), Key::subtitle, m_project, QStringLiteral("en-US"),
                                QStringLiteral("user"));
        }
        m_rig->store().save();
    }

    // 150 edits of the subtitle, the page inside a scroller as the shell shows it.
    std::unique_ptr<QQuickView> showLongTimeline()
    {
        editSubtitle150Times();
        return m_rig->show(QUrl(QStringLiteral("data:text/plain,import QtQuick; import Velmo.UI; import Velmo.Design;"
                                               " Flickable { id: page; objectName: 'page'; contentWidth: width;"
                                               " contentHeight: history.implicitHeight;"
                                               " KeyboardFocus { window: page.Window.window }"
                                               " History { id: history; width: page.width } }")),
                           QSize(1040, 700));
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

    // Inside a page's scroller the timeline makes only the rows near the part shown: as the page
    // moves either way, every row stays where the page first showed it (to the half pixel) in every
    // frame drawn, not only once the page has settled, and rows cover all of the timeline that is
    // shown.
    void aScrolledTimelineKeepsItsRowsInPlace()
    {
        auto view = showLongTimeline();
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("tabByField")));
        auto *page = qobject_cast<QQuickItem *>(view->rootObject());
        QQuickItem *timeline = ScreenRig::find(*view, QStringLiteral("timeline"));
        QVERIFY(page && timeline);
        auto *rows = timeline->property("contentItem").value<QQuickItem *>();
        QQuickItem *area = ScreenRig::find(*view, QStringLiteral("timelineArea"));
        QVERIFY(area);
        auto *content = page->property("contentItem").value<QQuickItem *>();
        (void)ScreenRig::settle(*view);

        // A row the view holds in its layout, not one it let go and has yet to delete.
        const auto laidOut = [timeline](QQuickItem *row, int index) { return rowAt(timeline, index) == row; };
        QHash<int, qreal> placeOfRow;
        // The first row found off its place, empty while none is.
        const auto rowOffItsPlace = [&] {
            for (QQuickItem *row : rows->childItems()) {
                const QVariant index = row->property("index");
                if (!index.isValid() || !row->isVisible() || !laidOut(row, index.toInt()))
                    continue;
                const qreal top = row->mapToItem(content, QPointF()).y();
                const auto first = placeOfRow.constFind(index.toInt());
                if (first == placeOfRow.cend())
                    placeOfRow.insert(index.toInt(), top);
                else if (qAbs(*first - top) > 0.5)
                    return QStringLiteral("row %1 at %2, first at %3 (page at %4)")
                        .arg(index.toInt()).arg(top).arg(*first).arg(page->property("contentY").toReal());
            }
            return QString();
        };
        // Every row laid out shows its own entry, a row kept from another entry or field included.
        const auto aRowShowingAnotherEntry = [&] {
            auto *entries = timeline->property("model").value<QAbstractItemModel *>();
            const QHash<int, QByteArray> roles = entries->roleNames();
            for (QQuickItem *row : rows->childItems()) {
                const QVariant index = row->property("index");
                if (!index.isValid() || !row->isVisible() || !laidOut(row, index.toInt()))
                    continue;
                const QModelIndex entry = entries->index(index.toInt(), 0);
                for (auto role = roles.cbegin(); role != roles.cend(); ++role) {
                    if (row->property(role.value()) != entry.data(role.key()))
                        return QStringLiteral("row %1 shows %2 %3").arg(index.toInt()).arg(QString::fromLatin1(role.value()),
                                                                                     row->property(role.value()).toString());
                }
            }
            return QString();
        };
        QString offInAFrame;
        const QMetaObject::Connection eachFrame = connect(
            view.get(), &QQuickWindow::beforeRendering, view.get(),
            [&] {
                if (offInAFrame.isEmpty())
                    offInAFrame = rowOffItsPlace();
            },
            Qt::DirectConnection);

        // Down by steps of a wheel's frame, then back up, then a jump to the end.
        QList<qreal> stops;
        for (qreal y = 0; y < 2000; y += 37.5)
            stops.append(y);
        for (qreal y = 2000; y > 1000; y -= 41.25)
            stops.append(y);
        stops.append(page->property("contentHeight").toReal() - page->height());
        int made = 0;
        for (const qreal y : std::as_const(stops)) {
            page->setProperty("contentY", y);
            (void)ScreenRig::settle(*view);
            QVERIFY2(offInAFrame.isEmpty(), qPrintable(QStringLiteral("drawn with ") + offInAFrame));
            const qreal at = page->property("contentY").toReal();
            const qreal areaTop = area->mapToItem(content, QPointF()).y();
            const qreal shownTop = std::max(at, areaTop);
            const qreal shownBottom = std::min(at + page->height(), areaTop + area->height());
            // The view spans the part shown, so rows coming into it are made in that frame rather
            // than left to its cache, which is made later.
            const qreal viewTop = timeline->mapToItem(content, QPointF()).y();
            QVERIFY2(viewTop <= shownTop + 0.5 && viewTop + timeline->height() >= shownBottom - 0.5,
                     qPrintable(QStringLiteral("view from %1 to %2 (page at %3)")
                                    .arg(viewTop).arg(viewTop + timeline->height()).arg(at)));
            const QString off = rowOffItsPlace();
            QVERIFY2(off.isEmpty(), qPrintable(off));
            const QString another = aRowShowingAnotherEntry();
            QVERIFY2(another.isEmpty(), qPrintable(another));
            QList<std::pair<qreal, qreal>> covered;
            for (QQuickItem *row : rows->childItems()) {
                const QVariant index = row->property("index");
                if (index.isValid() && row->isVisible() && laidOut(row, index.toInt())) {
                    const qreal top = row->mapToItem(content, QPointF()).y();
                    covered.append({top, top + row->height() + 10});
                }
            }
            made = std::max(made, int(covered.size()));
            std::sort(covered.begin(), covered.end());
            // A row covers itself and the spacing under it; the part shown may begin in the spacing
            // above the first row, the one before it being let go once it has left the view.
            qreal reached = shownTop;
            for (const auto &[top, bottom] : std::as_const(covered)) {
                if (top <= reached + (reached == shownTop ? 10.5 : 0.5))
                    reached = std::max(reached, bottom);
            }
            QVERIFY2(reached >= shownBottom - 0.5, qPrintable(QStringLiteral("rows reach %1 of %2 (page at %3)")
                                                               .arg(reached).arg(shownBottom).arg(at)));
        }
        disconnect(eachFrame);
        // Rows were made for the part shown, not for the whole timeline.
        QVERIFY2(made < 40, qPrintable(QString::number(made)));
        QVERIFY(placeOfRow.size() > 20);

        // Another field, then the first again, from the top: the rows show their entries.
        auto *history = page->findChild<HistoryModel *>();
        QVERIFY(history);
        page->setProperty("contentY", 0);
        for (const QString &field : {QStringLiteral("name"), QStringLiteral("subtitle")}) {
            history->setField(field);
            (void)ScreenRig::settle(*view);
            QCOMPARE(history->field(), field);
            const QString another = aRowShowingAnotherEntry();
            QVERIFY2(another.isEmpty(), qPrintable(another));
        }
        QVERIFY(ScreenRig::find(*view, QStringLiteral("useValue0")));
    }

    // Tab from above the timeline goes to its first row, then from a row's "Use this value"
    // to the next row's, each in view, down past the rows the first screenful made; Shift+Tab walks
    // back up the same way. A focused row scrolled out, its item reused for another entry, takes no
    // focus along, and Tab goes on to the first row shown past it; past either end Tab leaves the
    // timeline.
    void tabWalksTheTimeline()
    {
        auto view = showLongTimeline();
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("tabByField")));
        (void)ScreenRig::settle(*view);
        auto *page = qobject_cast<QQuickItem *>(view->rootObject());
        QQuickItem *timeline = ScreenRig::find(*view, QStringLiteral("timeline"));
        QQuickItem *chooser = ScreenRig::find(*view, QStringLiteral("fieldChooser"));
        QVERIFY(page && timeline && chooser);
        const auto focusedName = [&] { return view->activeFocusItem() ? view->activeFocusItem()->objectName() : QString(); };
        const auto focusedRow = [&] {
            const QString name = focusedName();
            return name.startsWith(QLatin1String("useValue")) ? name.mid(8).toInt() : -1;
        };
        const auto inView = [&](QQuickItem *item) {
            const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            return QRectF(0, 0, view->width(), view->height()).contains(scene);
        };
        const auto firstShown = [&] {
            for (int index = 0; index < timeline->property("count").toInt(); ++index) {
                QQuickItem *row = rowAt(timeline, index);
                if (row && row->mapToScene(QPointF(0, row->height())).y() > 0.5)
                    return index;
            }
            return -1;
        };
        const auto tab = [&](Qt::Key key, int expected) {
            QTest::keyClick(view.get(), key);
            if (!QTest::qWaitFor([&] { return focusedRow() == expected; }))
                return QStringLiteral("%1 focused for row %2").arg(focusedName()).arg(expected);
            if (!inView(view->activeFocusItem()))
                return QStringLiteral("row %1 out of view").arg(expected);
            (void)ScreenRig::settle(*view);
            return QString();
        };

        // Down from above, once the view has reused its rows.
        page->setProperty("contentY", 3000);
        (void)ScreenRig::settle(*view);
        page->setProperty("contentY", 0);
        (void)ScreenRig::settle(*view);
        chooser->forceActiveFocus(Qt::OtherFocusReason);
        QString fault = tab(Qt::Key_Tab, 0);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        for (int row = 1; row <= 25; ++row) {
            fault = tab(Qt::Key_Tab, row);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        // Up from far down.
        page->setProperty("contentY", page->property("contentY").toReal() + 3000);
        (void)ScreenRig::settle(*view);
        QVERIFY2(focusedRow() < 0, qPrintable(focusedName()));
        const int from = firstShown();
        QVERIFY(from > 30);
        rowAt(timeline, from)->property("button").value<QQuickItem *>()->forceActiveFocus(Qt::OtherFocusReason);
        for (int row = from - 1; row >= from - 40; --row) {
            fault = tab(Qt::Key_Backtab, row);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        // The focused row scrolled out.
        page->setProperty("contentY", page->property("contentY").toReal() + 3000);
        (void)ScreenRig::settle(*view);
        QVERIFY2(focusedRow() < 0, qPrintable(focusedName()));
        fault = tab(Qt::Key_Tab, firstShown());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Out at the top and at the end.
        page->setProperty("contentY", 0);
        (void)ScreenRig::settle(*view);
        rowAt(timeline, 0)->property("button").value<QQuickItem *>()->forceActiveFocus(Qt::OtherFocusReason);
        QTest::keyClick(view.get(), Qt::Key_Backtab);
        QTRY_VERIFY(view->activeFocusItem() && focusedRow() < 0);
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        (void)ScreenRig::settle(*view);
        const int last = timeline->property("count").toInt() - 1;
        QTRY_VERIFY(rowAt(timeline, last));
        rowAt(timeline, last)->property("button").value<QQuickItem *>()->forceActiveFocus(Qt::OtherFocusReason);
        QTest::keyClick(view.get(), Qt::Key_Tab);
        QTRY_VERIFY(view->activeFocusItem() && focusedRow() < 0);
    }

    // The shell takes its scroller back to the top as it leaves a section, then drops the page. A
    // timeline left far down makes no rows for its top in that switch: the next page's first frame
    // waits for none of them.
    void aTimelineLeftFarDownMakesNoRowsForItsTop()
    {
        editSubtitle150Times();
        m_rig->app()->setShowOnboarding(false);
        auto view = m_rig->show(ScreenRig::modulePage(QStringLiteral("shell/RootView.qml")), {1280, 800});
        QVERIFY(view);
        auto *shell = view->rootObject()->property("shellModel").value<ShellModel *>();
        QVERIFY(shell);
        shell->showSection(Screen::history);
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("tabByField")));
        QVERIFY(ScreenRig::click(*view, QStringLiteral("tabByField")));
        (void)ScreenRig::settle(*view);
        auto *area = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("screenArea"));
        const QPointer<QQuickItem> timeline = ScreenRig::find(*view, QStringLiteral("timeline"));
        QVERIFY(area && timeline);
        area->setProperty("contentY", area->property("contentHeight").toReal() - area->height());
        (void)ScreenRig::settle(*view);
        QVERIFY(!rowAt(timeline, 0));
        QVERIFY(rowAt(timeline, timeline->property("count").toInt() - 1));

        // Read as the frame that shows the next page is made: the page left is dropped after it.
        bool topMade = false;
        const QMetaObject::Connection reading = connect(
            view.get(), &QQuickWindow::beforeSynchronizing, view.get(),
            [&] {
                if (timeline && rowAt(timeline, 0))
                    topMade = true;
            },
            Qt::DirectConnection);
        QSignalSpy framed(view.get(), &QQuickWindow::frameSwapped);
        shell->showSection(Screen::audit);
        QVERIFY(framed.wait());
        disconnect(reading);
        QVERIFY2(!topMade, "the page left made the rows of its timeline's top");
        QTRY_VERIFY(!timeline);
    }
};

QTEST_MAIN(TestHistoryView)
#include "tst_historyview.moc"
