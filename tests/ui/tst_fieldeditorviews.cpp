/*
 * Renders the listing's field editors and row panels from small QML stages and checks them through
 * golden images, layout measurements and synthetic key, click and wheel events. A test builds the
 * app on the rig, opens the sample project, puts data into the store, and then shows a view whose
 * root hands back the C++ model. Drafts and saves go through that model once the view exists,
 * while stored text is mostly set beforehand so the editor starts from it. The golden tests finish
 * with a settled picture, named after the row's state, scheme and, where it varies, width.
 */
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "app/ConnectionModel.h"
#include "listing/ListingModel.h"
#include "listing/ReviewInfoEditorModel.h"
#include "listing/TextFieldEditorModel.h"

#include "FakeBackend.h"

#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"
#include "URLHealth.h"
#include "audit/Finding.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>

#include <utility>

namespace {

// VELMO_SOURCE_DIR has to expand to a string literal, because it is joined to the path as an
// adjacent literal inside QStringLiteral.
const QString goldenDir = QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden/editor");
// This stage is driven by a "fieldKey" property and exposes the editor's model on its root;
// panelStage below takes a whole ListingRow as "row" instead.
const QUrl stage = QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/EditorStage.qml"));
const QUrl panelStage = QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/FieldEditorStage.qml"));

// Searches the groups in order and returns a copy of the first row with this id, or nullopt when
// no group holds one. The copy doesn't follow later changes to the listing, so look a row up after
// the project is in its final state.
std::optional<ListingRow> findRow(const ListingModel &listing, const QString &id)
{
    for (const ListingGroup &group : listing.groups()) {
        for (const ListingRow &row : group.rows) {
            if (row.id == id)
                return row;
        }
    }
    return std::nullopt;
}

// Builds one suggestion in the shape of the service's reply. `over` switches the whole set of
// warnings together: no points, a removed keyword, an unverified claim and a missing locked word.
// `length` is passed in rather than counted, so it has to be kept in step with `text`: "Habits,
// one tap a day" is 21 characters, and the bold take is 35 against the limit of 30.
QJsonObject take(const QString &style, const QString &text, int length, bool over)
{
    return QJsonObject{{"style", style}, {"text", text}, {"points", over ? 0 : 4},
                       {"reasons", QJsonArray{"Leads with the benefit", "Keeps your keywords", "Reads in one breath", "Fourth"}},
                       {"keywords_added", over ? QJsonArray() : QJsonArray{"streak"}},
                       {"keywords_removed", over ? QJsonArray{"tracker"} : QJsonArray()},
                       {"unverified_claims", over ? QJsonArray{"used by 1M people"} : QJsonArray()},
                       {"length", length}, {"limit", 30}, {"over_limit", over},
                       {"missing_locked", over ? QJsonArray{"loop"} : QJsonArray()}};
}

// The texts of the shown text items under `item`, popups included (they lie in the window's overlay).
void shownTexts(QQuickItem *item, QStringList &texts)
{
    // Opacity is each item's own value and isn't multiplied down the tree, so stopping here at a
    // transparent parent is what keeps its opaque children out of the list.
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    // Matching by class name avoids a private Qt header and also accepts types derived from
    // QQuickText. Text held by input fields is not collected.
    if (item->inherits("QQuickText"))
        texts.append(item->property("text").toString());
    for (QQuickItem *child : item->childItems())
        shownTexts(child, texts);
}

QStringList shownTexts(QQuickView &view)
{
    QStringList texts;
    // The walk starts at the window's content item, since popups in the overlay are not
    // descendants of the view's root object.
    shownTexts(view.contentItem(), texts);
    return texts;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot with a matching _data function once per row.
// The static helpers stay outside the slots section so that they aren't taken for tests.
class TestFieldEditorViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // Called after the last change to the model and before the picture is taken, because takes,
    // warnings and messages can alter how tall the content is. The heights passed to show() in
    // those tests are only starting values.
    static void fit(QQuickView &view)
    {
        ScreenRig::fitToContent(view);
    }

    // The linked sample on the listing with its description made of `sentences` times one sentence:
    // a single long paragraph.
    ProjectRecord *openWithLongDescription(int sentences)
    {
        m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        // A null project is passed back for the caller to QVERIFY: the macro leaves through a bare
        // return, which doesn't fit a function that returns a value.
        if (project) {
            // The sentence is 45 characters with its trailing space, so 30 repeats give 1350
            // characters and 80 give 3600, without a line break.
            m_rig->store().edit(QStringLiteral("Tally counts what matters to you, every day. ").repeated(sentences),
                                ListingFieldKey::description, project, project->primaryLocale(), "user");
        }
        return project;
    }

private Q_SLOTS:
    // Runs before every data row, not just once per test function, so no row sees the store or the
    // drafts of the one before.
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    void cleanup() { m_rig.reset(); }

    // Each state of the editor, light and dark, full and compact width.
    void editorStates_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("compact");
        // Five states, two schemes and two widths make 20 rows. The row "link dark compact"
        // belongs to the picture editor-link-dark-compact.png, so renaming a state here also means
        // renaming its golden files.
        for (const char *state : {"saved", "typing", "over", "changed", "link"}) {
            for (bool dark : {false, true}) {
                for (bool compact : {false, true}) {
                    const QByteArray row = QByteArray(state) + (dark ? " dark" : " light") + (compact ? " compact" : " full");
                    QTest::newRow(row.constData()) << QString::fromLatin1(state) << dark << compact;
                }
            }
        }
    }

    void editorStates()
    {
        QFETCH(QString, state);
        QFETCH(bool, dark);
        QFETCH(bool, compact);
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        ProjectStore &store = m_rig->store();
        const QString locale = project->primaryLocale();
        // The field follows from the state: "link" needs a URL field, and "over" needs the
        // subtitle, where the 43-character draft set below passes the limit of 30. The remaining
        // states use the description.
        const QString key = state == "link" ? QStringLiteral("supportURL")
                          : state == "over" ? QStringLiteral("subtitle")
                                            : QStringLiteral("description");
        if (state == "saved" || state == "changed")
            store.edit(QStringLiteral("Track the habits that matter.\nOne tap a day, a streak you can see."),
                       ListingFieldKey::description, project, locale, "user");
        if (state == "link") {
            const QString url = QStringLiteral("https://loop.example/help");
            store.edit(url, ListingFieldKey::supportURL, project, locale, "user");
            // The result is keyed by the very URL saved above. A fixed status, duration and check
            // time keep the picture the same from run to run.
            app.listing()->setURLHealth({{url, URLHealth{.status = 200, .milliseconds = 182, .finalURL = std::nullopt,
                                                         .isHTTPS = true, .error = std::nullopt,
                                                         .checkedAt = QDateTime(QDate(2031, 5, 4), QTime(9, 5), Qt::UTC)}}});
        }
        // The same two widths serve as compact and full in the golden tests that come in both
        // sizes.
        const int width = compact ? 560 : 900;
        auto view = m_rig->show(stage, {width, 400}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light,
                                {{"fieldKey", key}});
        QVERIFY(view);
        // The model belongs to the QML stage and can be reached only once the view is shown, so
        // every draft is set from here on.
        auto *model = view->rootObject()->property("model").value<TextFieldEditorModel *>();
        QVERIFY(model);
        if (state == "typing")
            model->setDraft(QStringLiteral("Typed but not saved yet."));
        if (state == "over")
            model->setDraft(QStringLiteral("A subtitle that runs past thirty characters"));
        // The draft has to come first: the import then changes the stored text underneath unsaved
        // words, which is the conflict this state shows. With the order reversed there would be no
        // draft for the import to meet.
        if (state == "changed") {
            model->setDraft(QStringLiteral("My own words, still unsaved."));
            store.edit(QStringLiteral("Imported again"), ListingFieldKey::description, project, locale, "import");
        }
        fit(*view);
        const QString name = QStringLiteral("editor-%1-%2-%3.png").arg(state, dark ? "dark" : "light", compact ? "compact" : "full");
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

    // Keys typed into a long paragraph lay it out as the same text set at once does: the glyphs
    // the field keeps between layouts are those of the edited text.
    void typedKeysLayOutAsTheTextSetAtOnce()
    {
        ProjectRecord *project = openWithLongDescription(30);
        QVERIFY(project);
        const QString paragraph = m_rig->store().value(project, ListingFieldKey::description, project->primaryLocale());
        // Sums up a layout as its line count and the rectangle of the position after the last
        // character. A line that wraps differently tends to move that end point, so comparing the
        // pair avoids comparing pictures.
        const auto layout = [](QQuickItem *input) {
            QRectF end;
            QMetaObject::invokeMethod(input, "positionToRectangle", Q_RETURN_ARG(QRectF, end),
                                      Q_ARG(int, input->property("length").toInt()));
            return std::make_pair(input->property("lineCount").toInt(), end);
        };

        auto typed = m_rig->show(stage, {900, 400}, ScreenRig::Scheme::light, {{"fieldKey", "description"}});
        QVERIFY(typed);
        auto *input = typed->rootObject()->findChild<QQuickItem *>(QStringLiteral("fieldInput"));
        QVERIFY(input);
        // Key clicks are sent to the window, which passes them to the item with active focus;
        // without this the typed text would go nowhere.
        input->forceActiveFocus();
        QVERIFY(input->hasActiveFocus());
        const auto before = layout(input);
        // Sends one click per character, so the field is laid out through many small edits.
        // toLatin1() limits the keys to Latin-1 characters.
        const auto type = [&](const QString &keys) {
            for (const QChar key : keys)
                QTest::keyClick(typed.get(), key.toLatin1());
        };
        input->setProperty("cursorPosition", 0);
        type(QStringLiteral("Wide "));
        // Position 600 counts in the text that already starts with "Wide ", so it is character 595
        // of the original paragraph. The expected string below is built in the same order for that
        // reason; inserting at 600 first would put the words 5 characters off.
        input->setProperty("cursorPosition", 600);
        type(QStringLiteral("and more and more "));
        QString text = QStringLiteral("Wide ") + paragraph;
        text.insert(600, QStringLiteral("and more and more "));
        auto *model = typed->rootObject()->property("model").value<TextFieldEditorModel *>();
        // Confirms that each key landed where intended; otherwise a layout difference could come
        // from a different text.
        QCOMPARE(model->draft(), text);
        const auto after = layout(input);
        // Guards against a hollow pass: the typing must have moved the end of the text before the
        // two layouts are worth comparing.
        QVERIFY(after != before);

        auto set = m_rig->show(stage, {900, 400}, ScreenRig::Scheme::light, {{"fieldKey", "description"}});
        QVERIFY(set);
        // The second view gets the whole edited text in one step, so its field has no history of
        // small edits to carry glyphs over from.
        set->rootObject()->property("model").value<TextFieldEditorModel *>()->setDraft(text);
        auto *fresh = set->rootObject()->findChild<QQuickItem *>(QStringLiteral("fieldInput"));
        QVERIFY(fresh);
        QCOMPARE(after, layout(fresh));
    }

    // A text of more than 14 lines scrolls inside its box: the cursor's line stays in view as it
    // moves and as keys are typed at the end, and the wheel over the box moves the text until its
    // end, then the page. A text that fits stands still and leaves the wheel to the page.
    void aLongTextScrollsInsideItsBox()
    {
        QVERIFY(openWithLongDescription(80));
        // The editor inside a page's scroller, as the listing shows it.
        auto view = m_rig->show(QUrl(QStringLiteral(
                                    "data:text/plain,import QtQuick; import Velmo.Design; import Velmo.UI;"
                                    " Flickable { id: page; objectName: 'page'; contentWidth: width;"
                                    " contentHeight: editor.height + 2000; boundsBehavior: Flickable.StopAtBounds;"
                                    " readonly property TextFieldEditorModel model: editor.model;"
                                    " TextFieldEditor { id: editor; x: 24; y: 24; width: page.width - 48; fieldKey: 'description' } }")),
                                {900, 700});
        QVERIFY(view);
        // The root is the page's own Flickable. Its 2000 extra pixels of content give it room to
        // move when the box lets a wheel notch through, and StopAtBounds keeps it from
        // overshooting.
        QQuickItem *page = view->rootObject();
        auto *input = page->findChild<QQuickItem *>(QStringLiteral("fieldInput"));
        QVERIFY(input && input->parentItem());
        // A Flickable's children sit in its content item, so the scroller is two parents up. The
        // class check catches a change in that nesting.
        QQuickItem *box = input->parentItem()->parentItem();
        QVERIFY(box && box->inherits("QQuickFlickable"));
        (void)ScreenRig::settle(*view);
        const qreal line = input->property("lineHeight").toReal();
        // With a line height of 20, for example, the box would be 14 * 20 + 20 = 300 high.
        QCOMPARE(box->height(), 14 * line + 20);
        QVERIFY(input->height() > box->height() + 3 * line);
        QCOMPARE(box->property("contentY").toReal(), 0.0);
        // The furthest the box can scroll for the present text. Typing a new line below makes the
        // input taller, so the later check works the value out again instead of using this one.
        const qreal end = input->height() - box->height();

        // The cursor rectangle is in the input's coordinates, and contentY says which part of it
        // the box shows. Half a pixel of slack on both edges absorbs rounding.
        const auto cursorInView = [&] {
            const QRectF cursor = input->property("cursorRectangle").toRectF();
            const qreal top = box->property("contentY").toReal();
            return cursor.top() >= top - 0.5 && cursor.bottom() <= top + box->height() + 0.5;
        };
        input->forceActiveFocus();
        input->setProperty("cursorPosition", input->property("length"));
        QVERIFY(cursorInView());
        QCOMPARE(box->property("contentY").toReal(), end);
        // Return followed by a letter adds a line at the very end, so the box has to follow text
        // that grew, not just a cursor that moved.
        QTest::keyClick(view.get(), Qt::Key_Return);
        QTest::keyClick(view.get(), 'x');
        QVERIFY(input->property("text").toString().endsWith(u"\nx"));
        QVERIFY(cursorInView());
        QCOMPARE(box->property("contentY").toReal(), input->height() - box->height());
        input->setProperty("cursorPosition", 0);
        QVERIFY(cursorInView());
        QCOMPARE(box->property("contentY").toReal(), 0.0);

        // A notch at a time, a second apart as a hand turns the wheel: notches that carry one time
        // stamp move a scroller once.
        quint64 stamp = 0;
        // Sends one notch downwards (-120 in angle units) to the window at the middle of the box,
        // leaving it to the view's own delivery whether the box or the page gets the event.
        const auto turnWheelOverTheBox = [&] {
            const QPointF middle = box->mapToScene(QPointF(box->width() / 2, box->height() / 2));
            QWheelEvent wheel(middle, view->mapToGlobal(middle), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            stamp += 1000;
            wheel.setTimestamp(stamp);
            QCoreApplication::sendEvent(view.get(), &wheel);
        };
        turnWheelOverTheBox();
        // Retried because the wheel may move a scroller over several frames. The page's position
        // is then checked to show that the box kept the notch for itself.
        QTRY_VERIFY(box->property("contentY").toReal() > 0);
        QCOMPARE(page->property("contentY").toReal(), 0.0);
        // Puts the box at its lower limit, so that the next notch has nothing left to move there
        // and must reach the page.
        box->setProperty("contentY", input->height() - box->height());
        turnWheelOverTheBox();
        QTRY_VERIFY(page->property("contentY").toReal() > 0);

        // Back to the top, so that a value above 0 at the end can only come from the last notch.
        page->setProperty("contentY", 0);
        auto *model = page->property("model").value<TextFieldEditorModel *>();
        QVERIFY(model);
        model->setDraft(QStringLiteral("Short."));
        (void)ScreenRig::settle(*view);
        // The box stood at its end for the long text, so replacing the draft must also bring it
        // back to 0, or the short text would be scrolled out of sight.
        QCOMPARE(box->property("contentY").toReal(), 0.0);
        QCOMPARE(input->height(), box->height());
        turnWheelOverTheBox();
        QTRY_VERIFY(page->property("contentY").toReal() > 0);
        QCOMPARE(box->property("contentY").toReal(), 0.0);
    }

    // The takes and the score of a subtitle, and the What's New panel before a release kind is
    // picked.
    void assistantStates_data() { stateRows({"takes", "whatsNew"}); }

    void assistantStates()
    {
        QFETCH(QString, state);
        QFETCH(bool, dark);
        QFETCH(bool, compact);
        AppModel::Services services = m_rig->services();
        // Signing in comes before the assistant is taken from the rig, and the assistant has to be
        // in `services` before makeApp() receives them.
        QVERIFY(m_rig->signInToBackend());
        services.assistant = m_rig->assistant();
        AppModel &app = m_rig->makeApp(Screen::listing, services);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        Q_UNUSED(app);
        const QString locale = project->primaryLocale();
        m_rig->store().edit(QStringLiteral("Habits, one tap a day"), ListingFieldKey::subtitle, project, locale, "user");
        // The canned results are registered by task name and have to be in place before suggest()
        // and rescore() ask for them. Two takes fit the limit and one breaks it, so one picture
        // holds both looks.
        m_rig->backend()->setAIResult("field_suggestions", QJsonObject{{"suggestions", QJsonArray{
            take("conservative", "Habits, one tap a day", 21, false), take("balanced", "Build a streak you can see", 26, false),
            take("bold", "The habit app a million people love", 35, true)}}});
        m_rig->backend()->setAIResult("rescore_field", QJsonObject{
            {"score", 7}, {"verdict", "Clear, but misses a keyword"}, {"reasons", QJsonArray{"Short and concrete", "No search term"}},
            {"keywords_covered", QJsonArray{"habit"}}, {"keywords_missing", QJsonArray{"tracker", "streak"}},
            {"confidence", "Medium"}, {"length", 21}, {"limit", 30}, {"over_limit", false}});
        auto view = m_rig->show(stage, {compact ? 560 : 900, 400}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light,
                                {{"fieldKey", state == "takes" ? QStringLiteral("subtitle") : QStringLiteral("whatsNew")}});
        QVERIFY(view);
        auto *model = view->rootObject()->property("model").value<TextFieldEditorModel *>();
        QVERIFY(model);
        if (state == "takes") {
            // waitFor() runs the event loop until the coroutine is done, so the takes and then the
            // score are complete before the picture. The "whatsNew" state makes no request and
            // shows the panel untouched.
            QCoro::waitFor(model->suggest());
            QCoro::waitFor(model->rescore());
            QCOMPARE(model->takes().size(), 3);
        }
        fit(*view);
        const QString name = QStringLiteral("assistant-%1-%2-%3.png").arg(state, dark ? "dark" : "light", compact ? "compact" : "full");
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

    // The panel under each kind of opened row: a fixed finding with the row's notes over its
    // editor, the category pickers, the App Review details after a refused save, a lock note and
    // the App Privacy row.
    void panelStates_data()
    {
        stateRows({"fixing", "category", "review", "locked", "privacy"});
    }

    void panelStates()
    {
        QFETCH(QString, state);
        QFETCH(bool, dark);
        QFETCH(bool, compact);
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        ListingModel *listing = app.listing();
        ConnectionModel *connection = m_rig->connectAppStoreConnect();
        QVERIFY(connection);
        // The listing asks for the client at the time of the call, through the connection pointer
        // captured here, so that connection must outlive the listing's use of it.
        listing->writerClient = [connection] { return connection->client(); };
        // "fixing" opens the subtitle row and "locked" the name row; "category" and "review" share
        // the id of their row, and "privacy" falls through to "appPrivacy".
        QString rowID = state == "fixing" ? QStringLiteral("subtitle")
                      : state == "category" ? QStringLiteral("category")
                      : state == "review" ? QStringLiteral("review")
                      : state == "locked" ? QStringLiteral("name")
                                          : QStringLiteral("appPrivacy");
        if (state == "fixing") {
            // Emptying the subtitle makes the stored value agree with the finding, and the shared
            // rowID ties that finding to the row opened below.
            m_rig->store().edit(QString(), ListingFieldKey::subtitle, project, project->primaryLocale(), "user");
            Finding finding;
            finding.id = QStringLiteral("subtitle-empty");
            finding.title = QStringLiteral("The subtitle is empty");
            finding.detail = QStringLiteral("Thirty characters under the name that search reads too. Say what the app does for people.");
            finding.target = EditTarget::field(ListingFieldKey::subtitle);
            listing->setFixing(ListingModel::Fixing{.rowID = rowID, .finding = finding});
        }
        if (state == "locked") {
            project->setAscVersionEditable(false);
            project->setAscVersionState(QStringLiteral("READY_FOR_SALE"));
        }
        if (state == "review")
            project->setAscVersionID(QStringLiteral("ver-1"));
        // Looked up only now because the row is a copy: the fixing or lock state set above has to
        // be in the listing first.
        const std::optional<ListingRow> row = findRow(*listing, rowID);
        QVERIFY(row);
        auto view = m_rig->show(panelStage, {compact ? 560 : 900, 300}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light,
                                {{"row", QVariant::fromValue(*row)}});
        QVERIFY(view);
        if (state == "review") {
            auto *panel = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("panel"));
            QVERIFY(panel);
            auto *model = panel->property("item").value<QObject *>()->property("model").value<ReviewInfoEditorModel *>();
            QVERIFY(model);
            // Properties set by name must match the model exactly. For an unknown name
            // setProperty() would merely add a dynamic property, and the real field would stay
            // empty.
            model->setProperty("first", QStringLiteral("Ada"));
            model->setProperty("last", QStringLiteral("Lovelace"));
            model->setProperty("email", QStringLiteral("ada@loop.example"));
            model->setProperty("phone", QStringLiteral("408 555 0100"));
            model->setProperty("demoRequired", true);
            model->setProperty("demoName", QStringLiteral("reviewer"));
            // The message is compared straight after the call, with no waiting, so the refusal has
            // to come from a check made within save() itself. The phone number has no "+" and
            // country code, which is what the message asks for.
            model->save();
            QCOMPARE(model->message(), QStringLiteral("Add the country code to the phone number, e.g. +1 408 555 0100."));
        }
        fit(*view);
        const QString name = QStringLiteral("panel-%1-%2-%3.png").arg(state, dark ? "dark" : "light", compact ? "compact" : "full");
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

    // The stock controls' popups follow the theme: the category list opens on the theme's colours
    // with the names as they stand ("&" is no shortcut marker there).
    void categoryListFollowsTheTheme_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void categoryListFollowsTheTheme()
    {
        QFETCH(bool, dark);
        AppModel &app = m_rig->makeApp(Screen::listing);
        QVERIFY(m_rig->openLinkedSample());
        const std::optional<ListingRow> row = findRow(*app.listing(), QStringLiteral("category"));
        QVERIFY(row);
        // The view keeps its height of 640 instead of being fitted to the content, as the opened
        // list lies in the overlay and not in the panel's own height.
        auto view = m_rig->show(panelStage, {900, 640}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light,
                                {{"row", QVariant::fromValue(*row)}});
        QVERIFY(view);
        QVERIFY(ScreenRig::click(*view, QStringLiteral("primaryBox")));
        // Waits for the list to open. A name whose "&" had been taken as a shortcut marker would
        // not contain " & " and so would not count.
        QTRY_VERIFY(shownTexts(*view).filter(QStringLiteral(" & ")).size() >= 2);
        const QString name = QStringLiteral("popup-category-%1.png").arg(dark ? "dark" : "light");
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir, name);
    }

private:
    // Rows for the tests that vary by state, scheme and width. The column names must equal the
    // names in QFETCH, and n states give 4n rows: 8 for the two assistant states and 20 for the
    // five panel states.
    static void stateRows(std::initializer_list<const char *> states)
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("compact");
        for (const char *state : states) {
            for (bool dark : {false, true}) {
                for (bool compact : {false, true}) {
                    const QByteArray row = QByteArray(state) + (dark ? " dark" : " light") + (compact ? " compact" : " full");
                    QTest::newRow(row.constData()) << QString::fromLatin1(state) << dark << compact;
                }
            }
        }
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be included
// after it.
QTEST_MAIN(TestFieldEditorViews)
#include "tst_fieldeditorviews.moc"
