/*
 * Exercises the listing screen both as a bare ListingScreenModel and as a QML page loaded into a
 * view, clicked and compared with golden images. Tests that need a project get the app from the
 * rig, open the linked sample, then change state through the store, the project, the listing model
 * or the page and read the outcome back. Model results are mostly compared at once, while the page
 * catches up over later turns of the event loop, so page tests poll with the QTRY macros or settle
 * the view before they measure.
 */
#include "app/AppModel.h"
#include "listing/ListingModel.h"
#include "listing/ListingScreenModel.h"
#include "listing/TextFieldEditorModel.h"

#include "BrandFontsQml.h"
#include "LocaleLinks.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "HeldLinkChecker.h"
#include "ScreenRig.h"
#include "URLHealth.h"
#include "UndoManager.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cmath>
#include <functional>
#include <utility>

namespace {

// The macro has to expand to a string literal, since it is joined to the rest of the path at
// compile time. The images are therefore found in the source tree whatever directory the test is
// started from.
const QString goldenDir = QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/listing");

} // namespace

// Qt Test runs the private slots as tests, apart from init, cleanup and the _data slots, which
// supply rows to the test of the same name. Helpers stay above the slots section so that they are
// not run as tests.
class TestListingScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // The row id is the part after the prefix: "age" looks up "row-age". Callers check the result
    // for null before using it.
    static QQuickItem *rowButton(QQuickView &view, const QString &id) { return ScreenRig::find(view, "row-" + id); }

    // The listing's locale other than the primary one, left with no links of its own while the
    // primary has all three; empty when there is no other locale.
    static QString otherWithoutLinks(const ListingModel &listing, ProjectStore &store, ProjectRecord *project)
    {
        const QString primary = project->primaryLocale();
        QString other;
        // The loop does not stop at the first match, so the last code that differs from the
        // primary wins: with en-US as primary, the codes de-DE, en-US, fr-FR give fr-FR.
        for (const QString &code : listing.localeCodes()) {
            if (code != primary)
                other = code;
        }
        // Leaves before any edit when the primary is the only locale. Callers turn the empty
        // result into a failure.
        if (other.isEmpty())
            return other;
        store.edit(QStringLiteral("https://loop.example/help"), ListingFieldKey::supportURL, project, primary, "user");
        store.edit(QStringLiteral("https://loop.example/privacy"), ListingFieldKey::privacyPolicyURL, project, primary, "user");
        store.edit(QStringLiteral("https://loop.example"), ListingFieldKey::marketingURL, project, primary, "user");
        // Clearing the links explicitly gives the same starting point whether or not the sample
        // had links for this locale.
        for (ListingFieldKey key : {ListingFieldKey::supportURL, ListingFieldKey::privacyPolicyURL, ListingFieldKey::marketingURL})
            store.edit(QString(), key, project, other, "user");
        return other;
    }

private Q_SLOTS:
    // Runs before every test and every data row, so no state is carried from one to the next.
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    // Runs even after a failed check has returned early from the test. Views are locals of the
    // test function, so they are gone before the rig is.
    void cleanup() { m_rig.reset(); }

    // The sample's figures and texts as the screen shows them.
    void sampleTexts()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        ListingScreenModel screen;
        screen.setApp(&app);
        const QString locale = project->primaryLocale();
        // The expected text is put together from the project's own locale, platform and version,
        // so a change to those sample values does not break the comparison.
        QCOMPARE(screen.eyebrow(), QStringLiteral("Listing · ") + locale + QStringLiteral(" · primary · ") + project->platform()
                 + QLatin1Char(' ') + project->version() + QStringLiteral(" · every field Apple shows"));
        // The percentage comes from the same screen, so this checks that the sentence agrees with
        // the figure, not that the figure itself is right.
        QVERIFY(screen.summary().startsWith(QString::number(screen.percent()) + QStringLiteral("% ready.")));
        const QStringList chips = screen.countChips();
        QCOMPARE(chips.size(), 4);
        QVERIFY(chips.at(0).endsWith(" ready") && chips.at(1).endsWith(" need work") && chips.at(2).endsWith(" missing")
                && chips.at(3).endsWith(" blocking"));
        int rows = 0;
        for (const ListingGroup &group : screen.groups())
            rows += int(group.rows.size());
        // Each chip starts with its number, so "12 ready" adds 12. The four numbers must add up to
        // the number of rows; a row left out or counted in two chips would upset the total.
        int counted = 0;
        for (const QString &chip : chips)
            counted += chip.section(QLatin1Char(' '), 0, 0).toInt();
        QCOMPARE(counted, rows);
        QCOMPARE(screen.assistantTitle(), QStringLiteral("✦ Write my listing with Nobi"));
        QVERIFY(screen.showsAssistant());
        QCOMPARE(screen.linksNotice(), QString()); // the primary locale lacks no links of its own
        QVERIFY(screen.showsFooter());

        // The effect is read from the app rather than from the screen: the assistant starts the
        // app's flow.
        screen.runAssistant();
        QCOMPARE(app.flowName(), QStringLiteral("fill"));
    }

    void readyText()
    {
        ListingGroup group;
        // Two ok rows and one needsWork row: the last counts towards the 3 but not towards the 2.
        for (FieldStatus status : {FieldStatus::ok, FieldStatus::needsWork, FieldStatus::ok}) {
            ListingRow row;
            row.status = status;
            group.rows.append(row);
        }
        QCOMPARE(ListingScreenModel::readyText(group), QStringLiteral("2 of 3 ready"));
    }

    void preview_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("muted");
        // A width no text here reaches, so that rows using it test the text rules and the length
        // limit without any cut for the width.
        const double wide = 1e6;
        QTest::newRow("empty") << "Empty" << wide << "Empty" << true;
        QTest::newRow("not set") << "Not set" << 40.0 << "Not set" << true;
        QTest::newRow("not answered") << "Not answered" << wide << "Not answered" << true;
        // The muted look belongs to placeholder texts; the word "Not" further inside a value must
        // not trigger it.
        QTest::newRow("not inside") << "Is Not here" << wide << "Is Not here" << false;
        // A \r\n pair has to become one space, not two, or the result would read "Two  Three".
        QTest::newRow("line breaks") << "One\nTwo\r\nThree" << wide << "One Two Three" << false;
        // However wide the row, a long text is cut well past what one line shows, never inside a
        // surrogate pair.
        QTest::newRow("long") << QString(700, u'a') << wide << QString(ListingScreenModel::previewLength, u'a') << false;
        // Lengths are counted in UTF-16 units and the emoji takes two, the first of them the last
        // unit within the limit. Keeping it would leave half a character, so the expected text is
        // one unit shorter than previewLength.
        QTest::newRow("pair at the cut") << QString(ListingScreenModel::previewLength - 1, u'a') + QStringLiteral("😀b") << wide
                                         << QString(ListingScreenModel::previewLength - 1, u'a') << false;
    }

    void preview()
    {
        QFETCH(QString, value);
        QFETCH(double, width);
        QFETCH(QString, shown);
        QFETCH(bool, muted);
        // Only the value is filled in, so the expected muting has to follow from the text alone.
        ListingRow row;
        row.value = value;
        QCOMPARE(ListingScreenModel::preview(row, width, BrandFontsQml::text(13.5, QFont::Normal)), shown);
        QCOMPARE(ListingScreenModel::previewMuted(row), muted);
    }

    // A narrow row gets a shorter text, still wider than the row so that the view elides it; the
    // narrowest characters and a pair of two units cut nowhere near the row's width.
    void previewCutsPastTheWidth_data()
    {
        QTest::addColumn<QString>("value");
        // The texts are 1360, 900, 800 and 800 UTF-16 units long, all longer than the 700 letters
        // that preview_data already expects to be cut.
        QTest::newRow("letters") << QStringLiteral("Tally counts what matters to you. ").repeated(40);
        QTest::newRow("narrow letters") << QStringLiteral("il.,'|").repeated(150);
        QTest::newRow("emoji") << QStringLiteral("😀").repeated(400);
        // The accent combines with the letter before it, so two units take the width of one
        // letter. A cut that reckoned a full width for each unit would come out too short.
        QTest::newRow("marks") << QStringLiteral("e\u0301").repeated(400);
    }

    void previewCutsPastTheWidth()
    {
        QFETCH(QString, value);
        const QFont font = BrandFontsQml::text(13.5, QFont::Normal);
        const QFontMetricsF metrics(font);
        ListingRow row;
        row.value = value;
        // Width 0 still demands some text, because the advance must be greater than the width.
        // That first check also ensures that back() below is not called on an empty string.
        for (const double width : {0.0, 120.0, 480.0, 900.0}) {
            const QString shown = ListingScreenModel::preview(row, width, font);
            QVERIFY2(metrics.horizontalAdvance(shown) > width, qPrintable(QStringLiteral("%1 at %2").arg(shown).arg(width)));
            QVERIFY(shown.size() <= ListingScreenModel::previewLength);
            QVERIFY(!shown.back().isHighSurrogate());
            // None of these values contains a line break to replace, so the preview must be an
            // exact beginning of the value.
            QVERIFY(value.startsWith(shown));
        }
        // Shows that the text really was cut without leaning on the value of previewLength.
        QVERIFY(ListingScreenModel::preview(row, 300, font).size() < value.size());
    }

    // Another locale: the translate button, and the links it lacks with a button that copies them
    // as undoable edits; a locked project shows neither.
    void localizedLocale()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        ListingModel *listing = app.listing();
        ProjectStore &store = m_rig->store();
        const QString primary = project->primaryLocale();
        ListingScreenModel screen;
        screen.setApp(&app);
        const QString other = otherWithoutLinks(*listing, store, project);
        QVERIFY(!other.isEmpty());
        // The screen was attached before the links were edited and the locale switched, so the
        // texts below must reflect the present state, not the one at setApp.
        listing->setLocaleCode(other);
        QCOMPARE(screen.assistantTitle(), QStringLiteral("✦ Translate with Nobi"));
        QCOMPARE(screen.linksNotice(), other + QStringLiteral(" has no support, privacy policy, marketing link. Using the ")
                 + primary + QStringLiteral(" pages is fine with Apple."));
        QCOMPARE(screen.linksTitle(), QStringLiteral("Use ") + primary + QStringLiteral(" links"));

        screen.appeared();
        // One call copies all three links. Only the support link is compared by value; the empty
        // notice covers the others, since it names the links that are lacking.
        screen.useLinks();
        QCOMPARE(store.value(project, ListingFieldKey::supportURL, other), QStringLiteral("https://loop.example/help"));
        QCOMPARE(screen.linksNotice(), QString());
        // Each copied link is an edit of its own on the window's undo stack.
        for (int step = 0; step < 3; ++step) {
            QVERIFY(app.undoManager()->canUndo());
            app.undoManager()->undo();
        }
        // Three undos for three copied links bring back the empty value set by otherWithoutLinks,
        // and the notice with it.
        QCOMPARE(store.value(project, ListingFieldKey::supportURL, other), QString());
        QVERIFY(!screen.linksNotice().isEmpty());

        // The locale lacks its links again at this point, so the empty notice below is due to the
        // lock and not to links being present.
        project->setAscVersionEditable(false);
        project->setAscVersionState(QStringLiteral("READY_FOR_SALE"));
        project->setAscAppInfoState(QStringLiteral("READY_FOR_DISTRIBUTION"));
        QVERIFY(screen.isLocked());
        QVERIFY(!screen.showsAssistant());
        QCOMPARE(screen.linksNotice(), QString());
    }

    // One row open on the whole screen; the focus opens its row; the fixing row is the scroll target.
    void toggleAndFocus()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        QVERIFY(m_rig->openLinkedSample());
        // Set before the screen gets its app, so the screen has to pick up a focus that is already
        // waiting.
        app.setListingFocus(QStringLiteral("subtitle"));
        ListingScreenModel screen;
        screen.setApp(&app);
        QCOMPARE(screen.open(), QStringLiteral("subtitle"));
        QCOMPARE(screen.scrollTarget(), QStringLiteral("subtitle"));
        screen.toggle(QStringLiteral("subtitle"));
        QCOMPARE(screen.open(), QString());
        // Opening category while name is open replaces it; no second toggle of name is needed.
        screen.toggle(QStringLiteral("name"));
        screen.toggle(QStringLiteral("category"));
        QCOMPARE(screen.open(), QStringLiteral("category"));
        Finding finding;
        finding.title = QStringLiteral("Short");
        // The fixing row is set on the listing model, not on the screen, and takes over from
        // subtitle as the scroll target.
        app.listing()->setFixing(ListingModel::Fixing{.rowID = QStringLiteral("keywords"), .finding = finding});
        QCOMPARE(screen.scrollTarget(), QStringLiteral("keywords"));
    }

    // The links are checked in order, each after the one before has finished; an empty one is skipped.
    void linksCheckedOneAfterAnother()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        // Requests are noted in asked and held until release(), which makes their order visible;
        // waiting tells how many are held.
        HeldLinkChecker checker;
        checker.reply = URLHealth{.status = 200, .milliseconds = 5, .finalURL = std::nullopt, .isHTTPS = true,
                                  .error = std::nullopt, .checkedAt = {}};
        // Must be in place before the opening's own check starts, or that check would go elsewhere
        // and the first wait below would time out.
        app.listing()->linkChecker = checker.checker();
        ProjectStore &store = m_rig->store();
        const QString locale = project->primaryLocale();
        store.edit(QStringLiteral("https://loop.example/help"), ListingFieldKey::supportURL, project, locale, "user");
        // The empty link sits between two filled ones, so the check has to step over it and carry
        // on rather than stop there.
        store.edit(QString(), ListingFieldKey::privacyPolicyURL, project, locale, "user");
        store.edit(QStringLiteral("https://loop.example"), ListingFieldKey::marketingURL, project, locale, "user");
        // The opening's own check of the same links, after the window's next frame, runs first;
        // it is answered without a result and forgotten.
        QTRY_COMPARE(checker.asked, QStringList({"https://loop.example/help"}));
        // Takes the reply out and leaves none behind, so the opening's check yields no result and
        // the two entries counted at the end come from the screen's own check.
        const std::optional<URLHealth> reply = std::exchange(checker.reply, std::nullopt);
        // A release may lead to the next request, so the event loop gets a turn before waiting is
        // read again. The limit of 12 rounds keeps the test from hanging, and the comparison after
        // the loop reports anything still held.
        for (int i = 0; i < 12 && checker.waiting > 0; ++i) {
            checker.release();
            QTest::qWait(0);
        }
        QCOMPARE(checker.waiting, 0);
        checker.reply = reply;
        checker.asked.clear();

        ListingScreenModel screen;
        screen.setApp(&app);
        screen.appeared();
        QTRY_COMPARE(checker.asked, QStringList({"https://loop.example/help"}));
        checker.release();
        // The second address may appear only after the first was released; asking for both at once
        // would have put two entries in the list earlier.
        QTRY_COMPARE(checker.asked, QStringList({"https://loop.example/help", "https://loop.example"}));
        checker.release();
        QTRY_COMPARE(checker.waiting, 0);
        // Two results for three links: the empty one leaves no entry.
        QCOMPARE(app.listing()->urlHealth().size(), 2);
        QCOMPARE(store.undoManager(), app.undoManager());
    }

    // On the page: a click on a row opens its editor under it, a click on another closes the
    // first; an edit made there is undone through the window's undo action.
    void clickOpensAndUndoAfterAnEdit()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        const QString locale = project->primaryLocale();
        const QString before = m_rig->store().value(project, ListingFieldKey::subtitle, locale);
        auto view = m_rig->show(ScreenRig::modulePage("listing/editor/ListingScreen.qml"), {1100, 2400});
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, "row-subtitle"));
        QTRY_VERIFY(ScreenRig::find(*view, "editor-subtitle"));
        QVERIFY(ScreenRig::find(*view, "fieldInput"));
        QVERIFY(ScreenRig::click(*view, "row-name"));
        // The old editor may take a moment to go, so its absence is polled for. The new one must
        // be there by then.
        QTRY_VERIFY(!ScreenRig::find(*view, "editor-subtitle"));
        QVERIFY(ScreenRig::find(*view, "editor-name"));
        QVERIFY(ScreenRig::click(*view, "row-name"));
        QTRY_VERIFY(!ScreenRig::find(*view, "editor-name"));

        QVERIFY(ScreenRig::click(*view, "row-subtitle"));
        QTRY_VERIFY(ScreenRig::find(*view, "fieldInput"));
        auto *editor = ScreenRig::find(*view, "editor-subtitle");
        QVERIFY(editor);
        auto *textEditor = editor->findChild<QQuickItem *>("fieldInput");
        QVERIFY(textEditor);
        QObject *editorModel = nullptr;
        // The model is found by type among the editor's descendants. Working on it directly spares
        // the test key events and keyboard focus.
        for (QObject *object : editor->findChildren<QObject *>()) {
            if (auto *model = qobject_cast<TextFieldEditorModel *>(object))
                editorModel = model;
        }
        QVERIFY(editorModel);
        auto *model = qobject_cast<TextFieldEditorModel *>(editorModel);
        model->setDraft(QStringLiteral("Habits in one tap"));
        model->save();
        // Compared without polling, so save() has to reach the store before it returns.
        QCOMPARE(m_rig->store().value(project, ListingFieldKey::subtitle, locale), QStringLiteral("Habits in one tap"));
        // The kept card and the open editor's notes show the saved text.
        const std::function<bool(QQuickItem *, const QString &)> shows = [&](QQuickItem *item, const QString &text) {
            if (!item->isVisible())
                return false;
            if (item->property("text").toString() == text)
                return true;
            const QList<QQuickItem *> children = item->childItems();
            return std::any_of(children.begin(), children.end(), [&](QQuickItem *child) { return shows(child, text); });
        };
        QTRY_VERIFY(shows(view->rootObject(), QStringLiteral("Habits in one tap")));
        // "Habits in one tap" has 17 characters with its three spaces.
        QTRY_VERIFY(shows(view->rootObject(), QStringLiteral("17 / 30 characters used. The rest is free search space.")));
        QVERIFY(app.undoManager()->canUndo());
        app.undoManager()->undo();
        QCOMPARE(m_rig->store().value(project, ListingFieldKey::subtitle, locale), before);
    }

    // On the page: the links notice shows under the readiness card while the locale lacks links of
    // its own, and its button copies them and puts the notice away.
    void linksNoticeOnThePage()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        ProjectStore &store = m_rig->store();
        const QString other = otherWithoutLinks(*app.listing(), store, project);
        QVERIFY(!other.isEmpty());
        auto view = m_rig->show(ScreenRig::modulePage("listing/editor/ListingScreen.qml"), {1100, 1600});
        QVERIFY(view);
        ScreenRig::settle(*view);
        // The primary locale has its links, so no notice is expected. The page is settled first,
        // since absence on a page not yet built would prove nothing.
        QVERIFY(!ScreenRig::find(*view, "linksNotice"));

        app.listing()->setLocaleCode(other);
        QTRY_VERIFY(ScreenRig::find(*view, "linksNotice"));
        QQuickItem *notice = ScreenRig::find(*view, "linksNotice");
        // An item can exist and still be collapsed, so its height is checked too.
        QVERIFY(notice->height() > 20);
        QVERIFY(ScreenRig::click(*view, "useLinksButton"));
        QCOMPARE(store.value(project, ListingFieldKey::supportURL, other), QStringLiteral("https://loop.example/help"));
        QTRY_VERIFY(!ScreenRig::find(*view, "linksNotice"));
    }

    // The version gate stands above the listing only while the live version locks it.
    void versionGateAboveALockedListing()
    {
        m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        auto view = m_rig->show(ScreenRig::modulePage("listing/editor/ListingScreen.qml"), {1100, 1600});
        QVERIFY(view);
        ScreenRig::settle(*view);
        QVERIFY(!ScreenRig::find(*view, "versionGate"));

        // The editable flag alone is enough to bring up the gate; the version and app info states
        // are left as they are.
        project->setAscVersionEditable(false);
        m_rig->store().save();
        QTRY_VERIFY(ScreenRig::find(*view, "startNextVersion"));
        QQuickItem *gate = ScreenRig::find(*view, "versionGate");
        QQuickItem *summary = ScreenRig::find(*view, "summary");
        QVERIFY(gate && summary);
        QVERIFY(gate->height() > 0);
        // Both edges are mapped to the scene because the items may have different parents. Polled,
        // as the layout may still be moving the summary down.
        QTRY_VERIFY(gate->mapToScene({0, gate->height()}).y() < summary->mapToScene({0, 0}).y());
    }

    // A focus down the page is scrolled to the middle of the scrolling area.
    void focusScrolledIntoView()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        QVERIFY(m_rig->openLinkedSample());
        app.setListingFocus(QStringLiteral("age"));
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/ListingStage.qml")), {1100, 700});
        QVERIFY(view);
        auto *stage = view->rootObject();
        QTRY_VERIFY(stage->property("contentY").toReal() > 0);
        QQuickItem *row = rowButton(*view, QStringLiteral("age"));
        QVERIFY(row);
        // Mapping to the stage includes the scroll offset, so the result is a position in the
        // visible area. That area is 700 high, which puts its middle at 350; the tolerance allows
        // for rounding.
        const qreal middle = row->mapToItem(stage, QPointF(0, row->height() / 2)).y();
        QVERIFY2(std::abs(middle - 350) < 2, qPrintable(QString::number(middle)));
        QVERIFY(ScreenRig::find(*view, QStringLiteral("editor-age")));
    }

    // A row opened under an open editor moves up when that editor closes; it is kept in view
    // rather than left above the top edge.
    void openedRowStaysInViewWhenAnEditorAboveCloses()
    {
        m_rig->makeApp(Screen::listing);
        QVERIFY(m_rig->openLinkedSample());
        auto view = m_rig->show(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/ListingStage.qml")), {1100, 700});
        QVERIFY(view);
        auto *stage = view->rootObject();
        (void)ScreenRig::settle(*view);
        QVERIFY(ScreenRig::click(*view, "row-name"));
        QTRY_VERIFY(ScreenRig::find(*view, "editor-name"));
        (void)ScreenRig::settle(*view);
        QQuickItem *editor = ScreenRig::find(*view, "editor-name");
        // The editor must be tall enough for its closing to matter: with the row 20 below the top
        // edge, losing more than 100 above it would leave the row beyond -80 if the scroll
        // position stayed put.
        QVERIFY(editor->height() > 100);
        QQuickItem *row = rowButton(*view, QStringLiteral("keywords"));
        QVERIFY(row);
        // The keywords row just under the top edge, the name's editor scrolled away above it.
        const qreal rowTop = row->mapToItem(stage->property("contentItem").value<QQuickItem *>(), QPointF(0, 0)).y();
        stage->setProperty("contentY", rowTop - 20);
        (void)ScreenRig::settle(*view);
        QVERIFY(row->mapToItem(stage, QPointF(0, 0)).y() > 0);
        QVERIFY(ScreenRig::click(*view, "row-keywords"));
        QTRY_VERIFY(ScreenRig::find(*view, "editor-keywords"));
        QTRY_VERIFY(!ScreenRig::find(*view, "editor-name"));
        (void)ScreenRig::settle(*view);
        const qreal top = row->mapToItem(stage, QPointF(0, 0)).y();
        QVERIFY2(top >= 0 && top < 700, qPrintable(QString::number(top)));
    }

    void page_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("compact");
        // Four rows for page(): "light full", "light compact", "dark full" and "dark compact".
        for (bool dark : {false, true}) {
            for (bool compact : {false, true})
                QTest::addRow("%s %s", dark ? "dark" : "light", compact ? "compact" : "full") << dark << compact;
        }
    }

    // A hovered row takes the pill colour at 60 % of its own opacity: in the dark theme a faint
    // lift, never a light block under the white text.
    void hoveredRowInTheDarkTheme()
    {
        m_rig->makeApp(Screen::listing);
        QVERIFY(m_rig->openLinkedSample());
        auto view = m_rig->show(ScreenRig::modulePage("listing/editor/ListingScreen.qml"), {1100, 800},
                                ScreenRig::Scheme::dark);
        QVERIFY(view);
        QQuickItem *row = ScreenRig::find(*view, QStringLiteral("row-subtitle"));
        QVERIFY(row);
        // The row's left margin, where no text lies.
        const QPoint spot = row->mapToScene(QPointF(6, row->height() / 2)).toPoint();
        // The grabbed image is in device pixels and the spot in logical ones, hence the factor in
        // the lookups below: at a ratio of 2 the point (6, 200) is read at (12, 400).
        const QImage before = ScreenRig::settle(*view);
        // Starting from the corner makes the next move a real entry into the row, wherever the
        // pointer was before.
        QTest::mouseMove(view.get(), QPoint(1, 1));
        QTest::mouseMove(view.get(), spot);
        QTRY_VERIFY(ScreenRig::settle(*view).pixelColor(spot * before.devicePixelRatio()) != before.pixelColor(spot * before.devicePixelRatio()));
        const QColor was = before.pixelColor(spot * before.devicePixelRatio());
        const QColor hovered = ScreenRig::settle(*view).pixelColor(spot * before.devicePixelRatio());
        // Each channel may rise by at most 12 of 255 and may not fall: 30 to 38 passes, 30 to 50
        // or 30 to 29 fails.
        for (const int lift : {hovered.red() - was.red(), hovered.green() - was.green(), hovered.blue() - was.blue()})
            QVERIFY2(lift >= 0 && lift <= 12, qPrintable(hovered.name() + " over " + was.name()));
    }

    // The sample's listing with the description open, light and dark, full and compact.
    void page()
    {
        QFETCH(bool, dark);
        QFETCH(bool, compact);
        AppModel &app = m_rig->makeApp(Screen::listing);
        QVERIFY(m_rig->openLinkedSample());
        app.setListingFocus(QStringLiteral("description"));
        const int width = compact ? 640 : 1100;
        auto view = m_rig->show(ScreenRig::modulePage("listing/editor/ListingScreen.qml"), {width, 800},
                                dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        // Gives the layout time to finish at this width before the implicit height is read.
        QTest::qWait(20);
        // Grows the window to the full page so that the image is not limited to the first 800
        // pixels. Rounding up keeps the last line whole: 1523.4 becomes 1524.
        view->resize(width, int(std::ceil(view->rootObject()->implicitHeight())));
        const QString name = QStringLiteral("listing-%1-%2.png").arg(dark ? "dark" : "light", compact ? "compact" : "full");
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }
};

// The class is declared in a source file, so its generated moc code has to be included below for
// the slots to be found.
QTEST_MAIN(TestListingScreen)
#include "tst_listingscreen.moc"
