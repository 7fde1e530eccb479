/*
 * Shows the confirmation, sheet and popover on two small gallery pages, compares them with golden
 * pictures, and checks their texts, answers, keyboard focus and the items they create. The tests
 * drive a page through properties on its root object, such as shown, popover and later, and read
 * back the counters confirmations, cancellations and dismissals from the same object. A dialog
 * reports what the user asked for but does not close by itself, so a test can send it several
 * answers before changing the property that hides it.
 */
#include "components/Confirmation.h"

#include "ScreenRig.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <algorithm>

namespace {

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

QUrl gallery(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/") + QLatin1String(name));
}

QString schemeName(ScreenRig::Scheme scheme)
{
    return scheme == ScreenRig::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

const Confirmation deleteProject{
    .title = QStringLiteral("Delete \u201CTally\u201D?"),
    .message = QStringLiteral("Its listing, screenshots and history are removed from this computer. "
                              "Nothing changes in App Store Connect."),
    .confirmTitle = QStringLiteral("Delete"),
    .destructive = true,
};

// destructive is left out and keeps its default, which makes this the plain case in pictures().
// Designated initializers have to follow the order in which the members are declared.
const Confirmation startVersion{
    .title = QStringLiteral("Start version 1.1?"),
    .message = QStringLiteral("The listing stays as it is live until you push 1.1."),
    .confirmTitle = QStringLiteral("Start 1.1"),
};

} // namespace

// The design system's sheet, confirmation and popover: their pictures in both schemes, and what
// each hands back to the model that shows it.
class TestDialogs : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

private Q_SLOTS:
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    void cleanup() { m_rig.reset(); }

    // Two schemes times four cases give eight rows. destructive matters for the confirm page
    // alone; the sheet and popover rows carry false just to fill the column.
    void pictures_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<ScreenRig::Scheme>("scheme");
        QTest::addColumn<bool>("destructive");
        for (ScreenRig::Scheme scheme : {ScreenRig::Scheme::light, ScreenRig::Scheme::dark}) {
            const QByteArray suffix = schemeName(scheme).toLatin1();
            QTest::newRow("confirm destructive " + suffix) << "confirm" << scheme << true;
            QTest::newRow("confirm plain " + suffix) << "confirm" << scheme << false;
            QTest::newRow("sheet " + suffix) << "sheet" << scheme << false;
            QTest::newRow("popover " + suffix) << "popover" << scheme << false;
        }
    }

    // The picture's name follows from the row: confirm, dark and false give
    // confirm-plain-dark.png, while popover and light give popover-light.png. Renaming a page or
    // scheme therefore means renaming its golden files too.
    void pictures()
    {
        QFETCH(QString, page);
        QFETCH(ScreenRig::Scheme, scheme);
        QFETCH(bool, destructive);

        std::unique_ptr<QQuickView> view;
        QString name;
        if (page == QLatin1String("confirm")) {
            const Confirmation confirmation = destructive ? deleteProject : startVersion;
            view = m_rig->show(gallery("ConfirmGallery.qml"), QSize(640, 360), scheme,
                               {{QStringLiteral("confirmation"), QVariant::fromValue(confirmation)}});
            name = QStringLiteral("confirm-%1-%2.png")
                       .arg(destructive ? QStringLiteral("destructive") : QStringLiteral("plain"), schemeName(scheme));
        } else {
            view = m_rig->show(gallery("SheetGallery.qml"), QSize(640, 420), scheme,
                               {{QStringLiteral("popover"), page == QLatin1String("popover")}});
            name = QStringLiteral("%1-%2.png").arg(page, schemeName(scheme));
        }
        QVERIFY(view);
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }

    void confirmationTextsComeFromTheModel()
    {
        auto view = m_rig->show(gallery("ConfirmGallery.qml"), QSize(640, 360), ScreenRig::Scheme::light,
                                {{QStringLiteral("confirmation"), QVariant::fromValue(deleteProject)}});
        QVERIFY(view);
        QQuickItem *title = ScreenRig::find(*view, QStringLiteral("confirmTitle"));
        QQuickItem *button = ScreenRig::find(*view, QStringLiteral("confirmButton"));
        QVERIFY(title && button);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Delete \u201CTally\u201D?"));
        QCOMPARE(button->property("text").toString(), QStringLiteral("Delete"));
        // Drawn as danger: the design system's kind for destructive actions.
        QCOMPARE(button->property("kind").toInt(), 3);
    }

    // The gallery's root counts the answers, and one open dialog takes them all in turn.
    // cancellations reaches 1 with the button, 2 with Escape and 3 with the click at (10, 10); the
    // click on the title adds none.
    void confirmationHandsBackTheAnswer()
    {
        auto view = m_rig->show(gallery("ConfirmGallery.qml"), QSize(640, 360), ScreenRig::Scheme::light,
                                {{QStringLiteral("confirmation"), QVariant::fromValue(deleteProject)}});
        QVERIFY(view);
        QObject *root = view->rootObject();
        QVERIFY(ScreenRig::click(*view, QStringLiteral("confirmButton")));
        QTRY_COMPARE(root->property("confirmations").toInt(), 1);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("cancelButton")));
        QTRY_COMPARE(root->property("cancellations").toInt(), 1);
        // Escape cancels, and so does a click on the dimmed window around the card, not one on the
        // card itself; the dialog stays up until the model says otherwise.
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_COMPARE(root->property("cancellations").toInt(), 2);
        QQuickItem *title = ScreenRig::find(*view, QStringLiteral("confirmTitle"));
        QVERIFY(title);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, title->mapToScene(QPointF(2, 2)).toPoint());
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_COMPARE(root->property("cancellations").toInt(), 3);
        // QTRY_COMPARE stops as soon as it sees 3. If the click on the title had counted as well,
        // a fourth cancellation could still be on its way, so the count is read again after 50 ms.
        QTest::qWait(50);
        QCOMPARE(root->property("cancellations").toInt(), 3);
        QVERIFY(ScreenRig::find(*view, QStringLiteral("confirmTitle")));
        QCOMPARE(root->property("confirmations").toInt(), 1);
    }

    // A confirmation takes the keyboard while it shows (Return confirms, Escape cancels) and gives
    // it back to the page once it has closed and gone.
    void confirmationGivesTheKeyboardBack()
    {
        // The dialog starts hidden so that the page holds the focus first; without that starting
        // point, the last comparison would not show that the focus came back.
        auto view = m_rig->show(gallery("ConfirmGallery.qml"), QSize(640, 360), ScreenRig::Scheme::light,
                                {{QStringLiteral("confirmation"), QVariant::fromValue(deleteProject)},
                                 {QStringLiteral("shown"), false}});
        QVERIFY(view);
        QQuickItem *page = ScreenRig::find(*view, QStringLiteral("pageFocus"));
        QVERIFY(page);
        QTRY_COMPARE(view->activeFocusItem(), page);
        view->rootObject()->setProperty("shown", true);
        QTRY_VERIFY(view->activeFocusItem() != page);
        // Return confirms, Escape cancels.
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTRY_COMPARE(view->rootObject()->property("confirmations").toInt(), 1);
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_COMPARE(view->rootObject()->property("cancellations").toInt(), 1);
        view->rootObject()->setProperty("shown", false);
        // Closing may take several passes of the event loop, so the test waits for the title to
        // vanish before it looks at the focus.
        QTRY_VERIFY(!ScreenRig::find(*view, QStringLiteral("confirmTitle")));
        QTRY_COMPARE(view->activeFocusItem(), page);
    }

    // A closed confirmation keeps no popup at all, and a closed sheet none of its own face, texts
    // or buttons (a page holds several that are never opened); each has them all at once when it
    // opens.
    void closedDialogsBuildTheirOwnItemsOnlyWhileShown()
    {
        // Counts popups at any depth below the holder, without the holder itself. inherits() goes
        // by class name, so types derived from QQuickPopup count too and its header is not needed.
        const auto popupsUnder = [](QObject *holder) {
            const QList<QObject *> made = holder->findChildren<QObject *>();
            return std::count_if(made.cbegin(), made.cend(), [](QObject *o) { return o->inherits("QQuickPopup"); });
        };
        // Counts the items below background and contentItem, not those two themselves; a property
        // that holds no item adds nothing. The number has meaning only next to another count of
        // the same popup, open against closed.
        const auto ownItems = [](QObject *popup) {
            qsizetype count = 0;
            for (const char *name : {"background", "contentItem"})
                if (auto *item = popup->property(name).value<QQuickItem *>())
                    count += item->findChildren<QQuickItem *>().size();
            return count;
        };

        auto confirm = m_rig->show(gallery("ConfirmGallery.qml"), QSize(640, 360), ScreenRig::Scheme::light,
                                   {{QStringLiteral("confirmation"), QVariant::fromValue(deleteProject)},
                                    {QStringLiteral("shown"), false}});
        QVERIFY(confirm);
        auto *dialog = confirm->rootObject()->findChild<QObject *>(QStringLiteral("dialog"));
        QVERIFY(dialog);
        // A lambda rather than a stored number, because QTRY_COMPARE evaluates its expression
        // again on each try.
        const auto popups = [&] { return popupsUnder(dialog); };
        QCOMPARE(popups(), 0);
        confirm->rootObject()->setProperty("shown", true);
        QQuickItem *title = ScreenRig::find(*confirm, QStringLiteral("confirmTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Delete \u201CTally\u201D?"));
        // Opening is checked with a plain comparison, closing with a retry, since the popup may
        // outlive the change of shown for a while.
        QCOMPARE(popups(), 1);
        confirm->rootObject()->setProperty("shown", false);
        QTRY_COMPARE(popups(), 0);
        QVERIFY(!ScreenRig::find(*confirm, QStringLiteral("confirmTitle")));
        // And it opens again.
        confirm->rootObject()->setProperty("shown", true);
        QVERIFY(ScreenRig::find(*confirm, QStringLiteral("confirmTitle")));

        auto sheets = m_rig->show(gallery("SheetGallery.qml"), QSize(640, 420), ScreenRig::Scheme::light,
                                  {{QStringLiteral("popover"), true}});
        QVERIFY(sheets);
        auto *sheet = sheets->rootObject()->findChild<QObject *>(QStringLiteral("sheet"));
        QVERIFY(sheet);
        // popover is true at this point, so the sheet is closed and this is its baseline. Opening
        // has to raise the count, and closing has to bring back exactly this number; an item left
        // behind would fail that last comparison.
        const qsizetype closed = ownItems(sheet);
        // What stays is the frame that holds the caller's content and buttons.
        QVERIFY(!sheet->property("contentItem").value<QQuickItem *>()->findChild<QQuickItem *>(
            QStringLiteral("sheetTitle")));
        sheets->rootObject()->setProperty("popover", false);
        QVERIFY(ScreenRig::find(*sheets, QStringLiteral("sheetTitle")));
        QVERIFY(ownItems(sheet) > closed);
        sheets->rootObject()->setProperty("popover", true);
        QTRY_COMPARE(ownItems(sheet), closed);

        // A sheet given its content and buttons as components is made whole only while shown.
        auto *later = sheets->rootObject()->findChild<QObject *>(QStringLiteral("laterSheet"));
        QVERIFY(later);
        // laterSheet has its own switch and is counted from its own holder: 0 popups at first, 1
        // while later is true, then 0 again.
        const auto laterPopups = [&] { return popupsUnder(later); };
        QCOMPARE(laterPopups(), 0);
        sheets->rootObject()->setProperty("later", true);
        QVERIFY(ScreenRig::find(*sheets, QStringLiteral("laterText")));
        QVERIFY(ScreenRig::find(*sheets, QStringLiteral("laterPrimary")));
        QCOMPARE(laterPopups(), 1);
        sheets->rootObject()->setProperty("later", false);
        QTRY_COMPARE(laterPopups(), 0);
        QVERIFY(!ScreenRig::find(*sheets, QStringLiteral("laterText")));
    }

    // No properties are passed, so the gallery starts with its sheet open. dismissals reaches 1
    // with Escape, 2 with the click at (10, 10) and 3 with the click outside the popover.
    void sheetAndPopoverAskToBeDismissed()
    {
        auto view = m_rig->show(gallery("SheetGallery.qml"), QSize(640, 420), ScreenRig::Scheme::light);
        QVERIFY(view);
        QObject *root = view->rootObject();
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QTRY_COMPARE(root->property("dismissals").toInt(), 1);
        QQuickItem *title = ScreenRig::find(*view, QStringLiteral("sheetTitle"));
        QVERIFY(title);
        // A click on the sheet's own face asks nothing; one on the dimmed window beside it asks.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, title->mapToScene(QPointF(2, 2)).toPoint());
        // No change is expected, so there is no condition to wait for; 50 ms give an unwanted
        // dismissal time to arrive before the count is read.
        QTest::qWait(50);
        QCOMPARE(root->property("dismissals").toInt(), 1);
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_COMPARE(root->property("dismissals").toInt(), 2);
        QVERIFY(ScreenRig::find(*view, QStringLiteral("sheetTitle")));

        root->setProperty("popover", true);
        QTRY_VERIFY(ScreenRig::find(*view, QStringLiteral("popoverText")));
        // Below the pill it points at, inside the window.
        QQuickItem *text = ScreenRig::find(*view, QStringLiteral("popoverText"));
        QQuickItem *anchor = ScreenRig::find(*view, QStringLiteral("popoverAnchor"));
        // An item's own y is relative to its parent, so both points are turned into scene
        // coordinates first. An anchor at y 20 that is 30 high ends at 50, and the text would have
        // to start below that.
        QVERIFY(text->mapToScene(QPointF()).y() > anchor->mapToScene(QPointF(0, anchor->height())).y());
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(600, 400));
        QTRY_COMPARE(root->property("dismissals").toInt(), 3);
    }
};

// Supplies main(). The moc include that follows is needed because the Q_OBJECT class is defined in
// a .cpp file.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
