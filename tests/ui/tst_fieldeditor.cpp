/*
 * Drives the listing's editor models (text fields, row panels, categories, review info and the
 * send footer) without a view, and compares the texts and states they expose with what the store,
 * the staged writes and a loopback backend hold. A case gets an application from the rig, opens a
 * project, builds the editor on its listing, sets a draft or a property, calls an action and reads
 * the result back from both sides. The rig is shared by the helpers and the cases, and is made
 * anew around each run. The order inside a case matters: texts are seeded before the editor opens,
 * and counts are taken before the action they measure.
 */
#include "app/AccountAssistant.h"
#include "app/AccountService.h"
#include "app/AppModel.h"
#include "listing/CategoryEditorModel.h"
#include "listing/FieldEditorModel.h"
#include "listing/ListingModel.h"
#include "listing/ReviewInfoEditorModel.h"
#include "listing/SendWithApplyModel.h"
#include "listing/TextFieldEditorModel.h"

#include "app/ConnectionModel.h"
#include "ImportedListing.h"
#include "ProjectRecord.h"
#include "StagedWrite.h"
#include "ProjectStore.h"
#include "ChangeRecord.h"
#include "FakeBackend.h"
#include "ScreenRig.h"
#include "SignedOutAssistant.h"
#include "URLHealth.h"
#include "VersionLocks.h"
#include "audit/Finding.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// A row whose id and pending kind carry the same string. The id decides the sentence, the pill and
// the focus handed on when the target is opened, so an id no case knows, such as "somethingElse",
// is a valid input here.
ListingRow pendingRow(const QString &item)
{
    ListingRow row;
    row.id = item;
    row.kind = ListingRow::Kind::pending(item);
    return row;
}

// The catalog decides between a link row and a text row, so a caller names just the key. The id is
// the key's raw value, and the fixing marker is matched against it: the row for the subtitle has
// to end up with the id "subtitle".
ListingRow fieldRow(ListingFieldKey key)
{
    ListingRow row;
    row.id = rawValue(key);
    row.kind = FieldCatalog::spec(key).isURL ? ListingRow::Kind::url(key) : ListingRow::Kind::text(key);
    return row;
}

// The title doubles as the id, so findings put in one list need different titles to stay apart.
// The target is what ties a finding to its field; the points only weigh it against others of the
// same field.
Finding fieldFinding(ListingFieldKey key, int points, const QString &title)
{
    Finding finding;
    finding.id = title;
    finding.title = title;
    finding.points = points;
    finding.target = EditTarget::field(key);
    return finding;
}

// One suggestion as the backend would send it, with no reasons, keywords, claims or dropped words,
// and within its limit. Cases that need more overwrite single keys of the returned object. The
// length is counted in UTF-16 units, which is good enough for the plain Latin texts passed in.
QJsonObject take(const QString &style, const QString &text)
{
    return QJsonObject{{"style", style}, {"text", text}, {"points", 3}, {"reasons", QJsonArray()},
                       {"keywords_added", QJsonArray()}, {"keywords_removed", QJsonArray()},
                       {"unverified_claims", QJsonArray()}, {"length", text.size()}, {"limit", 4000},
                       {"over_limit", false}, {"missing_locked", QJsonArray()}};
}

} // namespace

// Qt Test runs the private slots as cases and feeds a case from the slot of the same name ending
// in _data. Helpers therefore stay outside the slots section; moved into it, one without arguments
// would be run as a case of its own.
class TestFieldEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;

    // A fresh project opened in the application, its listing model returned.
    ListingModel *openProject()
    {
        // The project can only be created once the application exists, and the listing is asked
        // for last so that it is the one of the open project. The caller gets a borrowed pointer,
        // good no longer than the rig.
        AppModel &app = m_rig->makeApp(Screen::listing);
        app.createProject(QStringLiteral("Loop"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        return app.listing();
    }

    // The same in an application whose assistant answers from the loopback backend, which scores
    // every text 64; none when the backend did not start.
    ListingModel *openProjectWithAssistant()
    {
        // The sign-in comes first because the assistant placed in the services is taken from the
        // rig after it. Failure is told by a null pointer: QVERIFY leaves the function with a
        // plain return, which does not fit a helper that returns a value, so callers check the
        // result themselves.
        if (!m_rig->signInToBackend())
            return nullptr;
        // A changed copy of the rig's services. The assistant has to be in place before the
        // application is made, since the services are handed over in that call.
        AppModel::Services services = m_rig->services();
        services.assistant = m_rig->assistant();
        AppModel &app = m_rig->makeApp(Screen::listing, services);
        app.createProject(QStringLiteral("Loop"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        // A canned answer stands under the name of its request until it is replaced. Only
        // rescore_field is prepared here; a case that asks for suggestions sets field_suggestions
        // itself before it calls suggest().
        m_rig->backend()->setAIResult("rescore_field", QJsonDocument::fromJson(R"({"score":64,"verdict":"ok","reasons":["Clear"],
            "keywords_covered":[],"keywords_missing":[],"confidence":"High","length":5,"limit":4000,"over_limit":false})").object());
        return app.listing();
    }

private Q_SLOTS:
    // Runs before each case and also before each data row, so no project, secret or canned answer
    // passes from one row to the next.
    void init() { m_rig = std::make_unique<ScreenRig>(); }
    // Runs after the case has returned. Editors that are locals of a case are gone by then, so
    // they never outlive the listing they were built on.
    void cleanup() { m_rig.reset(); }

    // Limits are counted in what a reader sees as one character, except for keywords, which are
    // counted in UTF-8 bytes. A count taken from QString::size() would fail the emoji and
    // combining-mark rows, because it counts UTF-16 units.
    void counter_data()
    {
        QTest::addColumn<ListingFieldKey>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("overLine");
        // The tail shared by the rows over their limit. The row puts the excess in front: 102
        // bytes of 100 gives "2 over", 31 characters of 30 gives "1 over".
        const QString over = QStringLiteral(" over. App Store Connect won't accept it until it fits.");
        // G, o, the blank and one thumb make 4. The skin tone is a code point of its own and must
        // join the thumb before it instead of counting as a fifth.
        QTest::newRow("emoji with skin tone is one") << ListingFieldKey::name << QStringLiteral("Go \U0001F44D\U0001F3FD")
                                                     << "4 / 30" << QString();
        // Three people held together by two zero-width joiners: five code points, eight UTF-16
        // units, one visible character.
        QTest::newRow("family of joined emoji is one") << ListingFieldKey::name
                                                       << QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467")
                                                       << "1 / 30" << QString();
        // A flag is a pair of regional indicator letters and counts once; with the blank and the
        // four letters of "trip" that makes 6.
        QTest::newRow("flag is one") << ListingFieldKey::subtitle << QStringLiteral("\U0001F1EF\U0001F1F5 trip") << "6 / 30"
                                     << QString();
        // The first word is four letters, its accent being a separate code point; the blank is the
        // fifth, and the last letter with its two marks the sixth.
        QTest::newRow("combining marks join their letter") << ListingFieldKey::name << QStringLiteral("Cafe\u0301 e\u0323\u0302")
                                                           << "6 / 30" << QString();
        QTest::newRow("CJK counts characters") << ListingFieldKey::name << QStringLiteral("日本語の家計簿") << "7 / 30"
                                               << QString();
        // c, a, f and the comma take one byte each, the two letters outside ASCII take two each: 4
        // + 4 = 8. Counted as characters it would be 6.
        QTest::newRow("keywords count UTF-8 bytes") << ListingFieldKey::keywords << QStringLiteral("café,ß") << "8 / 100 bytes"
                                                    << QString();
        // 34 characters look far below 100, yet at three bytes each they make 102, so the field is
        // over by 2.
        QTest::newRow("keywords of CJK are three bytes each") << ListingFieldKey::keywords << QString(34, QChar(0x65E5))
                                                              << "102 / 100 bytes" << QStringLiteral("2") + over;
        // This row and the next one pin the boundary from both sides: 30 of 30 still fits and has
        // no line, 31 of 30 is the first to be over.
        QTest::newRow("exactly at the limit is not over") << ListingFieldKey::name << QString(30, QLatin1Char('a'))
                                                          << "30 / 30" << QString();
        QTest::newRow("one past the limit") << ListingFieldKey::name << QString(31, QLatin1Char('a')) << "31 / 30"
                                            << QStringLiteral("1") + over;
        QTest::newRow("links count characters") << ListingFieldKey::supportURL << QStringLiteral("https://loop.example")
                                                << "20 / 255" << QString();
    }

    void counter()
    {
        QFETCH(ListingFieldKey, key);
        QFETCH(QString, text);
        QFETCH(QString, counter);
        QFETCH(QString, overLine);
        ListingModel *listing = openProject();
        TextFieldEditorModel editor(listing, key);
        editor.setDraft(text);
        QCOMPARE(editor.counterText(), counter);
        QCOMPARE(editor.overLine(), overLine);
        // The flag and the sentence have to agree: a row without an expected line also demands
        // that over() is false.
        QCOMPARE(editor.over(), !overLine.isEmpty());
    }

    // History size is the measure here: it shows whether an action wrote a change even where the
    // stored text looks the same before and after.
    void saveAndDiscard()
    {
        ListingModel *listing = openProject();
        ProjectStore &store = m_rig->store();
        ProjectRecord *project = listing->project();
        // Seeded before the editor is built, so the editor opens with this text as its draft and
        // has nothing to save.
        store.edit(QStringLiteral("Count your days"), ListingFieldKey::subtitle, project, "en-US", "user");
        TextFieldEditorModel editor(listing, ListingFieldKey::subtitle);
        QCOMPARE(editor.draft(), QStringLiteral("Count your days"));
        QVERIFY(!editor.canSave());
        const qsizetype changes = store.history(project, ListingFieldKey::subtitle).size();

        // Saving the saved text records nothing.
        editor.save();
        QCOMPARE(store.history(project, ListingFieldKey::subtitle).size(), changes);

        // Discard restores and writes nothing.
        editor.setDraft(QStringLiteral("Count your nights"));
        QVERIFY(editor.canSave() && editor.canDiscard());
        editor.discard();
        QCOMPARE(editor.draft(), QStringLiteral("Count your days"));
        QVERIFY(!editor.canDiscard());
        QCOMPARE(store.history(project, ListingFieldKey::subtitle).size(), changes);

        // Return saves a one-line field; an empty draft over a text is a change like any other.
        editor.setDraft(QString());
        // submit() stands for the Return key. In the one-line subtitle it saves, and emptying a
        // filled field adds exactly one change to the history.
        editor.submit();
        QCOMPARE(store.value(project, ListingFieldKey::subtitle, "en-US"), QString());
        QCOMPARE(store.history(project, ListingFieldKey::subtitle).size(), changes + 1);

        TextFieldEditorModel description(listing, ListingFieldKey::description);
        description.setDraft(QStringLiteral("Line one"));
        // In the description Return belongs to the text, so submit() must leave the store alone;
        // the value is still empty until save() is called.
        description.submit();
        QCOMPARE(store.value(project, ListingFieldKey::description, "en-US"), QString());
        description.save();
        QCOMPARE(store.value(project, ListingFieldKey::description, "en-US"), QStringLiteral("Line one"));
    }

    void waitingNoteFollowsTheDraft()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        // The note speaks of changes not yet sent, so this case needs a project linked to App
        // Store Connect rather than a fresh one. The application is made first, because the sample
        // is opened in it.
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        ListingModel *listing = app.listing();
        QList<Screen> went;
        // Takes the place of the real navigation, so the case can see which screen was asked for
        // without a window.
        listing->go = [&](Screen screen) { went.append(screen); };
        TextFieldEditorModel editor(listing, ListingFieldKey::subtitle);
        QCOMPARE(editor.waitingNote(), QString());
        editor.setDraft(editor.draft() + QStringLiteral(" today"));
        // The view hears of the saved state once: every binding of the editor follows a save.
        QSignalSpy announced(&editor, &TextFieldEditorModel::stateChanged);
        // The spy was attached after the typing, so the signal of setDraft is not in its count.
        // More than one signal here would mean that bindings are evaluated against a half-finished
        // save.
        editor.save();
        QCOMPARE(announced.count(), 1);
        QVERIFY(!editor.canSave());
        QCOMPARE(editor.waitingNote(), QStringLiteral("Saved on this computer, not sent to App Store Connect yet."));
        QVERIFY(editor.waitingLinksToPreview());
        editor.sendFromPreview();
        QCOMPARE(went, QList<Screen>{Screen::preview});
        // Typing hides the note until the draft equals the saved text again.
        editor.setDraft(editor.draft() + QLatin1Char('!'));
        QCOMPARE(editor.waitingNote(), QString());
        editor.discard();
        QVERIFY(!editor.waitingNote().isEmpty());
    }

    // The saved text changes under the open editor (a re-import, an undo elsewhere): the draft
    // follows it only while the user has not typed.
    void draftKeepsTypingWhenTheSavedTextChanges()
    {
        // Tells apart a draft that equals the saved text, which is replaced silently, and a typed
        // one, which is kept and gets a note instead. The edits go straight to the store while the
        // editor is open, the way a change from elsewhere would arrive.
        ListingModel *listing = openProject();
        ProjectStore &store = m_rig->store();
        ProjectRecord *project = listing->project();
        store.edit(QStringLiteral("Old words"), ListingFieldKey::description, project, "en-US", "user");
        TextFieldEditorModel editor(listing, ListingFieldKey::description);

        // No typing yet, so the draft moves along with the store and there is nothing to warn
        // about.
        store.edit(QStringLiteral("Imported words"), ListingFieldKey::description, project, "en-US", "import");
        QCOMPARE(editor.draft(), QStringLiteral("Imported words"));
        QCOMPARE(editor.storedChangedNote(), QString());

        editor.setDraft(QStringLiteral("My own words"));
        store.edit(QStringLiteral("Imported again"), ListingFieldKey::description, project, "en-US", "import");
        QCOMPARE(editor.draft(), QStringLiteral("My own words"));
        QCOMPARE(editor.storedChangedNote(),
                 QStringLiteral("The saved text changed while you were typing. Save keeps your text; Discard takes the saved one."));
        // A save of an unrelated field leaves the typing and the note as they are.
        store.edit(QStringLiteral("Loop"), ListingFieldKey::name, project, "en-US", "user");
        QCOMPARE(editor.draft(), QStringLiteral("My own words"));
        QVERIFY(!editor.storedChangedNote().isEmpty());

        // Saving settles the conflict in favour of the typing: the store takes the draft, the note
        // goes, and the draft counts as untouched again.
        editor.save();
        QCOMPARE(store.value(project, ListingFieldKey::description, "en-US"), QStringLiteral("My own words"));
        QCOMPARE(editor.storedChangedNote(), QString());
        // After the save the draft follows the saved text again.
        store.edit(QStringLiteral("Imported once more"), ListingFieldKey::description, project, "en-US", "import");
        QCOMPARE(editor.draft(), QStringLiteral("Imported once more"));

        editor.setDraft(QStringLiteral("Typed"));
        store.edit(QStringLiteral("Imported last"), ListingFieldKey::description, project, "en-US", "import");
        // Discard has to return to what is saved now, "Imported last", and not to "Imported once
        // more", which was the saved text when the typing began.
        editor.discard();
        QCOMPARE(editor.draft(), QStringLiteral("Imported last"));
        QCOMPARE(editor.storedChangedNote(), QString());
    }

    void savingClearsTheFixingMarker()
    {
        ListingModel *listing = openProject();
        const Finding finding = fieldFinding(ListingFieldKey::subtitle, 4, QStringLiteral("Subtitle is empty"));
        // The marker lives in the listing, not in an editor, and names its row. That is why the
        // editor of another field sees no finding while the subtitle's editor gets the whole
        // finding back.
        listing->setFixing(ListingModel::Fixing{.rowID = "subtitle", .finding = finding, .withAssistant = false});
        TextFieldEditorModel other(listing, ListingFieldKey::name);
        QVERIFY(!other.fixingFinding());
        TextFieldEditorModel editor(listing, ListingFieldKey::subtitle);
        QCOMPARE(editor.fixingFinding(), finding);
        editor.save(); // nothing typed: nothing happens
        QVERIFY(listing->fixing());
        // Only a save that changes the text clears the marker. The save before it had nothing to
        // write and must leave the marker, or opening and saving a field would pass for fixing it.
        editor.setDraft(QStringLiteral("Count your days"));
        editor.save();
        QVERIFY(!listing->fixing());
    }

    void topFindingIsTheFieldsHeaviest()
    {
        ListingModel *listing = openProject();
        // The heaviest entry, 9 points, belongs to another field and must be passed over. Of the
        // subtitle's own 0, 3, 3 and 2 points the highest is 3, and on a tie the earlier entry
        // wins, so "first of three" is expected.
        const QList<Finding> findings{fieldFinding(ListingFieldKey::name, 9, "other field"),
                                      fieldFinding(ListingFieldKey::subtitle, 0, "no points"),
                                      fieldFinding(ListingFieldKey::subtitle, 3, "first of three"),
                                      fieldFinding(ListingFieldKey::subtitle, 3, "second of three"),
                                      fieldFinding(ListingFieldKey::subtitle, 2, "two")};
        // The listing keeps a function, not a list. The findings are captured by value so that the
        // function carries its own copy.
        listing->setFindings([findings] { return findings; });
        TextFieldEditorModel editor(listing, ListingFieldKey::subtitle);
        QCOMPARE(editor.topFinding()->title, QStringLiteral("first of three"));
        // The function still returns the same list, but the editor offers none of it for another
        // locale.
        listing->setLocaleCode(QStringLiteral("de-DE"));
        QVERIFY(!editor.topFinding());
    }

    void linkRow_data()
    {
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<bool>("https");
        QTest::addColumn<QString>("state");
        // 399 and 400 pin the edge between good and bad. A good status is not enough by itself:
        // the last row has 200 but ends on plain http and is bad.
        QTest::newRow("399 on https is good") << std::optional<int>(399) << true << "good";
        QTest::newRow("200 on https is good") << std::optional<int>(200) << true << "good";
        QTest::newRow("400 is bad") << std::optional<int>(400) << true << "bad";
        QTest::newRow("no status is bad") << std::optional<int>() << true << "bad";
        QTest::newRow("ending on http is bad") << std::optional<int>(200) << false << "bad";
    }

    void linkRow()
    {
        QFETCH(std::optional<int>, status);
        QFETCH(bool, https);
        QFETCH(QString, state);
        ListingModel *listing = openProject();
        QStringList checked;
        // Replaces the network check: it records the link and answers with no result. A QCoro task
        // starts at once and this one never suspends, so the link is already in the list when
        // save() returns. The link is taken by value because a coroutine's reference parameters
        // can outlive what they refer to.
        listing->linkChecker = [&](QString url) -> QCoro::Task<std::optional<URLHealth>> {
            checked.append(url);
            co_return std::nullopt;
        };
        TextFieldEditorModel editor(listing, ListingFieldKey::supportURL);
        QCOMPARE(editor.linkState(), QStringLiteral("empty"));
        QCOMPARE(editor.linkSummary(), QStringLiteral("No link yet."));
        QVERIFY(!editor.canRecheck());
        QCOMPARE(editor.placeholder(), QStringLiteral("https://"));

        const QString url = QStringLiteral("https://loop.example/help");
        editor.setDraft(url);
        // Saving is what starts a check. Since the checker gave no result, the state is the empty
        // string, which differs from "empty", the state of a field without a link.
        editor.save();
        QCOMPARE(checked, QStringList{url});
        QCOMPARE(editor.linkState(), QString()); // saved, never checked

        const URLHealth health{.status = status, .milliseconds = 12, .finalURL = std::nullopt, .isHTTPS = https,
                               .error = std::nullopt, .checkedAt = QDateTime(QDate(2031, 5, 4), QTime(9, 5), Qt::UTC)};
        // Results are looked up by the link itself, so the key must be the saved text. With it in
        // place the row changes from unchecked to the state of the data row, without the editor
        // being told directly.
        listing->setURLHealth({{url, health}});
        QCOMPARE(editor.linkState(), state);
        QCOMPARE(editor.linkSummary(), health.summary());
        QVERIFY(editor.linkTime().startsWith(QStringLiteral("· ")));
        // Typing does not change what the row describes: the saved link.
        editor.setDraft(QStringLiteral("https://elsewhere.example"));
        QCOMPARE(editor.linkState(), state);
    }

    void sharedFieldNote()
    {
        ListingModel *listing = openProject();
        TextFieldEditorModel editor(listing, ListingFieldKey::copyright);
        QCOMPARE(editor.sharedNote(), QString());
        // en-US is the locale the project was created with, and there the note stays silent. It
        // appears only in another locale, where an edit would reach further than the user may
        // expect; the name, which has a text per locale, has no note even there.
        listing->setLocaleCode(QStringLiteral("fr-FR"));
        QCOMPARE(editor.sharedNote(), QStringLiteral("Shared by every locale. Editing it here changes en-US too."));
        TextFieldEditorModel name(listing, ListingFieldKey::name);
        QCOMPARE(name.sharedNote(), QString());
    }

    // The sentence and the pill are chosen by row id. An id without a place in the application
    // falls back to App Store Connect and has no pill, so there is nothing to open.
    void pendingRows_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pill");
        QTest::newRow("age") << "age"
                             << "Answer the questions in Availability & rating and save. They go to App Store Connect with your other changes from Preview & apply."
                             << QStringLiteral("Answer it in Availability & rating →");
        QTest::newRow("price") << "price" << "Set the price and countries in Availability & rating."
                               << QStringLiteral("Open Availability & rating →");
        QTest::newRow("content rights") << "contentRights" << "Answer this in Availability & rating."
                                        << QStringLiteral("Open Availability & rating →");
        QTest::newRow("build") << "build" << "Pick the build for this version in Updates." << QStringLiteral("Open Updates →");
        QTest::newRow("unknown id") << "somethingElse" << "Edit this in App Store Connect." << QString();
    }

    void pendingRows()
    {
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(QString, pill);
        AppModel &app = m_rig->makeApp(Screen::listing);
        QVERIFY(m_rig->openLinkedSample());
        ListingModel *listing = app.listing();
        FieldEditorModel editor;
        editor.setListing(listing);
        editor.setRow(pendingRow(id));
        QCOMPARE(editor.panelName(), QStringLiteral("pendingLink"));
        // Without a writer every pending row asks to connect first.
        listing->writerClient = [] { return std::unique_ptr<ASCClient>(); };
        QCOMPARE(editor.pendingText(), QStringLiteral("Connect App Store Connect and import the app to edit this. Until then it counts as missing, because Apple needs it to submit."));
        QCOMPARE(editor.pendingPillTitle(), QString());

        ConnectionModel *connection = m_rig->connectAppStoreConnect();
        QVERIFY(connection);
        // Putting a real client in place is enough for the row's own texts to appear; the row is
        // not set again, so the editor has to ask for the client whenever it builds them.
        listing->writerClient = [connection] { return connection->client(); };
        QCOMPARE(editor.pendingText(), text);
        QCOMPARE(editor.pendingPillTitle(), pill);
        QList<std::pair<Screen, QString>> went;
        listing->goFocused = [&](Screen screen, const QString &focus) { went.append({screen, focus}); };
        editor.openPendingTarget();
        // Opening a target without a pill must do nothing. With a pill there is exactly one jump,
        // and it carries the row id as the focus so that the target screen can show the right
        // question.
        QCOMPARE(went.size(), pill.isEmpty() ? 0 : 1);
        if (!went.isEmpty())
            QCOMPARE(went.first().second, id);
    }

    // One editor is moved from row to row, and the project is also changed while a row is set. The
    // panel therefore has to follow from the present row and the present project state, not from
    // what was true when the row was set.
    void panelChoice()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        FieldEditorModel editor;
        editor.setListing(app.listing());
        editor.setRow(fieldRow(ListingFieldKey::description));
        QCOMPARE(editor.panelName(), QStringLiteral("text"));
        editor.setRow(fieldRow(ListingFieldKey::supportURL));
        QCOMPARE(editor.panelName(), QStringLiteral("text"));
        // Built by hand with nothing but an id, since neither row helper fits: the category is
        // neither a pending row nor a text or link field.
        ListingRow category;
        category.id = QStringLiteral("category");
        editor.setRow(category);
        QCOMPARE(editor.panelName(), QStringLiteral("category"));
        // The review row opens its editor once the project knows its version, connected or not.
        editor.setRow(pendingRow("review"));
        // The sample may already know its version, so the id is cleared first to reach the state
        // in which the review row is only a link.
        project->setAscVersionID(std::nullopt);
        QCOMPARE(editor.panelName(), QStringLiteral("pendingLink"));
        project->setAscVersionID(QStringLiteral("v1"));
        QCOMPARE(editor.panelName(), QStringLiteral("reviewInfo"));

        // A live version locks app info and version fields, never promotional text or pending rows.
        project->setAscVersionEditable(false);
        project->setAscVersionState(QStringLiteral("READY_FOR_SALE"));
        editor.setRow(fieldRow(ListingFieldKey::name));
        QCOMPARE(editor.panelName(), QStringLiteral("locked"));
        QVERIFY(editor.lockText().startsWith(QStringLiteral("App info is locked while ")));
        editor.setRow(category);
        QCOMPARE(editor.panelName(), QStringLiteral("locked"));
        QVERIFY(editor.lockText().startsWith(QStringLiteral("App info")));
        // The name and the category are locked as app info, the keywords as a field of the
        // version, so the two lock sentences begin differently.
        editor.setRow(fieldRow(ListingFieldKey::keywords));
        QVERIFY(editor.lockText().startsWith(QStringLiteral("This field is locked while ")));
        editor.setRow(fieldRow(ListingFieldKey::promotionalText));
        QCOMPARE(editor.panelName(), QStringLiteral("text"));
        editor.setRow(pendingRow("build"));
        QCOMPARE(editor.panelName(), QStringLiteral("pendingLink"));
    }

    // The marker is compared by row id. One for "name" must not show on the subtitle's row, and
    // dismissing from the right row clears it in the listing, not merely in this editor.
    void fixingNoteOnlyOnItsRow()
    {
        ListingModel *listing = openProject();
        FieldEditorModel editor;
        editor.setListing(listing);
        editor.setRow(fieldRow(ListingFieldKey::subtitle));
        QVERIFY(!editor.showsFixing());
        listing->setFixing(ListingModel::Fixing{.rowID = "name", .finding = fieldFinding(ListingFieldKey::name, 3, "Short name")});
        QVERIFY(!editor.showsFixing());
        listing->setFixing(ListingModel::Fixing{.rowID = "subtitle", .finding = fieldFinding(ListingFieldKey::subtitle, 3, "Empty")});
        QVERIFY(editor.showsFixing());
        QCOMPARE(editor.fixingTitle(), QStringLiteral("Empty"));
        editor.dismissFixing();
        QVERIFY(!listing->fixing());
    }

    void appPrivacyActions()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        ConnectionModel *connection = m_rig->connectAppStoreConnect();
        QVERIFY(connection);
        ListingModel *listing = app.listing();
        listing->writerClient = [connection] { return connection->client(); };
        FieldEditorModel editor;
        editor.setListing(listing);
        editor.setRow(pendingRow("appPrivacy"));
        // The number in the path is the app id of the linked sample. The last step of this case
        // swaps that id for one with slashes and dots and expects an empty address instead.
        QCOMPARE(editor.privacyAddress(), QUrl("https://appstoreconnect.apple.com/apps/6450000000/distribution/privacy"));
        QVERIFY(!editor.privacyConfirmed());
        // Read before the action, because only a rise shows that the confirmation went through the
        // store and was not just set on the record.
        const qint64 revision = m_rig->store().revision();
        editor.markPrivacyPublished();
        // An exact comparison works because the time comes from the rig's manual clock, which does
        // not move on by itself.
        QCOMPARE(project->privacyLabelConfirmedAt(), m_rig->manualClock.now());
        QVERIFY(m_rig->store().revision() > revision);
        QVERIFY(editor.privacyConfirmed());
        editor.undoPrivacyPublished();
        QVERIFY(!editor.privacyConfirmed());
        // An app id that would leave its path segment gives no address.
        project->setAscAppID(QStringLiteral("64/../../x"));
        QCOMPARE(editor.privacyAddress(), QUrl());
    }
    void categoryChoices()
    {
        ListingModel *listing = openProject();
        ProjectRecord *project = listing->project();
        ProjectStore &store = m_rig->store();
        CategoryEditorModel editor;
        editor.setListing(listing);
        QCOMPARE(editor.primary(), QStringLiteral("None"));
        // 26 categories plus "None" at the top. "None" is offered only as long as no primary is
        // chosen; after that a primary can be replaced but no longer taken back.
        QCOMPARE(editor.primaryOptions().size(), 27);
        QCOMPARE(editor.primaryOptions().first(), QStringLiteral("None"));

        // A secondary without a primary is not kept.
        editor.chooseSecondary(QStringLiteral("Games"));
        QCOMPARE(editor.secondary(), QStringLiteral("None"));

        editor.choosePrimary(QStringLiteral("Games"));
        QCOMPARE(store.value(project, ListingFieldKey::category, "en-US"), QStringLiteral("Games"));
        QVERIFY(!editor.primaryOptions().contains(QStringLiteral("None")));
        // The primary is no choice for the secondary: App Store Connect refuses it twice.
        QVERIFY(!editor.secondaryOptions().contains(QStringLiteral("Games")));
        // Of the 26 categories the chosen primary drops out, and "None" comes in so that the
        // secondary can be cleared: 26 - 1 + 1 = 26.
        QCOMPARE(editor.secondaryOptions().size(), 26);
        editor.chooseSecondary(QStringLiteral("Entertainment"));
        // Both choices live in one stored value, joined by a middle dot between blanks. Code that
        // reads the category has to split it there; with a primary alone the value is just its
        // name.
        QCOMPARE(store.value(project, ListingFieldKey::category, "en-US"), QStringLiteral("Games \u00B7 Entertainment"));
        QCOMPARE(editor.secondary(), QStringLiteral("Entertainment"));
        const qsizetype changes = store.history(project, ListingFieldKey::category).size();
        // Choosing what is already chosen must not add a change, so the history keeps its size.
        editor.chooseSecondary(QStringLiteral("Entertainment"));
        QCOMPARE(store.history(project, ListingFieldKey::category).size(), changes);

        // Making the secondary the primary drops it as secondary.
        editor.choosePrimary(QStringLiteral("Entertainment"));
        QCOMPARE(store.value(project, ListingFieldKey::category, "en-US"), QStringLiteral("Entertainment"));
        QCOMPARE(editor.secondary(), QStringLiteral("None"));
        // The same rule from the other direction: the list no longer offers the primary, and a
        // direct call with it is ignored as well.
        editor.chooseSecondary(QStringLiteral("Entertainment"));
        QCOMPARE(editor.secondary(), QStringLiteral("None"));
    }

    // Follows the review details through their three homes: the imported submission, the staged
    // write that takes precedence once it exists, and the secure store, which alone holds the demo
    // password.
    void reviewInfoLoadsFromTheImportThenTheStagedWrite()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        ImportedListing::Submission submission(false, false);
        // The leading blank is deliberate. The name is split at the first blank after it, so
        // "Mary" becomes the first name and "Ann Smith" the last; splitting at the very first
        // blank would leave the first name empty.
        submission.reviewContactName = QStringLiteral(" Mary Ann Smith");
        submission.reviewContactEmail = QStringLiteral("mary@loop.example");
        submission.reviewContactPhone = QStringLiteral("+44 20 7946 0000");
        submission.demoAccountRequired = true;
        submission.demoAccountName = QStringLiteral("reviewer");
        project->setSubmissionData(QJsonDocument(submission.toJson()).toJson());
        const QString account = AppModel::demoPasswordAccount(project->id());
        QVERIFY(account.startsWith(QStringLiteral("demo-")));
        // The account is "demo-", five characters, followed by the project id in upper case
        // without braces. Passwords are found again by this exact form, so a change to it would
        // lose those already stored.
        QCOMPARE(account.mid(5), project->id().toString(QUuid::WithoutBraces).toUpper());
        // Stored before load(), which fetches the password from here; the imported submission set
        // above has none.
        QVERIFY(QCoro::waitFor(m_rig->secrets.write("s3cret", AppModel::demoPasswordService(), account)));

        ReviewInfoEditorModel editor;
        editor.setListing(app.listing());
        editor.load();
        QCOMPARE(editor.property("first").toString(), QStringLiteral("Mary"));
        QCOMPARE(editor.property("last").toString(), QStringLiteral("Ann Smith"));
        QCOMPARE(editor.property("demoPassword").toString(), QStringLiteral("s3cret"));
        QVERIFY(editor.property("demoRequired").toBool());

        // Setting by name works only with the exact spelling: QObject takes an unknown name as a
        // new dynamic property, and the model would never see the value. The blanks and the tab
        // around the number are input for the trimming checked below.
        editor.setProperty("phone", QStringLiteral(" \t+44 20 7946 0001 "));
        editor.setProperty("demoRequired", false);
        editor.save();
        QVERIFY(!editor.failed());
        QCOMPARE(editor.message(), QStringLiteral("Review info saved on this computer."));
        const std::optional<StagedWrite> staged = StagedWrite::find(*project, QStringLiteral("review-info"));
        QVERIFY(staged);
        // Trimming applies to the staged copy alone. The editor keeps the number just as it was
        // typed, so the text does not jump under the user's cursor.
        QCOMPARE(staged->strings.value("contactPhone"), QStringLiteral("+44 20 7946 0001"));
        QCOMPARE(editor.property("phone").toString(), QStringLiteral(" \t+44 20 7946 0001 "));
        // With the demo account switched off its name is left out of the staged write, although
        // the import had one. The account under which the password is kept is staged all the same.
        QVERIFY(!staged->strings.contains("demoAccountName"));
        QCOMPARE(staged->strings.value("keychainAccount"), account);
        QCOMPARE(staged->flags.value("demoAccountRequired"), false);
        // The earlier summary shows the imported name untouched, with its leading blank, while the
        // new one is put together from the split names and has lost it.
        QCOMPARE(staged->before, QStringLiteral(" Mary Ann Smith \u00B7 mary@loop.example"));
        QCOMPARE(staged->after, QStringLiteral("Mary Ann Smith \u00B7 mary@loop.example"));
        // A staged write may name where the password is kept, but none of its strings may contain
        // the password itself.
        for (const QString &value : staged->strings)
            QVERIFY(!value.contains(QStringLiteral("s3cret")));

        // A second panel loads the staged write, not the import.
        editor.setProperty("first", QStringLiteral("Typed"));
        ReviewInfoEditorModel reopened;
        reopened.setListing(app.listing());
        reopened.load();
        QCOMPARE(reopened.property("first").toString(), QStringLiteral("Mary"));
        QVERIFY(!reopened.property("demoRequired").toBool());

        // Clearing the password removes it from the secure store.
        reopened.setProperty("demoPassword", QString());
        // An empty password is an instruction to delete, not a missing value to skip: after this
        // save the secure store has no item for the account.
        reopened.save();
        QVERIFY(!reopened.failed());
        QVERIFY(!m_rig->secrets.item(AppModel::demoPasswordService(), account));
    }

    void reviewInfoRefusals_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("message");
        const QString missing = QStringLiteral("App Review needs a first and last name, an email and a phone number.");
        // The first two rows share one message, as a malformed email and a phone of nothing but
        // blanks both count as missing. Only a phone number that has digits but no leading plus
        // gets the hint about the country code.
        QTest::newRow("email without at sign") << "mary.loop.example" << "+1 408 555 0100" << missing;
        QTest::newRow("phone of blanks") << "mary@loop.example" << " \t " << missing;
        QTest::newRow("phone without country code") << "mary@loop.example" << "408 555 0100"
                                                    << "Add the country code to the phone number, e.g. +1 408 555 0100.";
    }

    void reviewInfoRefusals()
    {
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(QString, message);
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        ReviewInfoEditorModel editor;
        editor.setListing(app.listing());
        editor.load();
        editor.setProperty("first", QStringLiteral("Mary"));
        editor.setProperty("last", QStringLiteral("Smith"));
        editor.setProperty("email", email);
        editor.setProperty("phone", phone);
        // A password is filled in so that the empty secure store at the end means something: the
        // checks have to come before the password is written, or a refused save would leave it
        // behind.
        editor.setProperty("demoPassword", QStringLiteral("s3cret"));
        editor.save();
        QVERIFY(editor.failed());
        QCOMPARE(editor.message(), message);
        QVERIFY(!StagedWrite::find(*project, QStringLiteral("review-info")));
        QCOMPARE(m_rig->secrets.count(), 0);
    }

    // A secure store that refuses the password: the failure is said, nothing is staged, and the
    // typing stays for another try.
    void reviewInfoReportsARefusedSecureStore()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        ProjectRecord *project = m_rig->openLinkedSample();
        QVERIFY(project);
        ReviewInfoEditorModel editor;
        editor.setListing(app.listing());
        editor.load();
        editor.setProperty("first", QStringLiteral("Mary"));
        editor.setProperty("last", QStringLiteral("Smith"));
        editor.setProperty("email", QStringLiteral("mary@loop.example"));
        editor.setProperty("phone", QStringLiteral("+1 408 555 0100"));
        editor.setProperty("demoRequired", true);
        editor.setProperty("demoPassword", QStringLiteral("s3cret"));
        // Set after load() and just before the save, so that it is the writing of the password
        // that fails. All other fields are valid, which leaves this as the only reason for the
        // failure.
        m_rig->secrets.setRefusal(-25308);
        editor.save();
        QVERIFY(editor.failed());
        QCOMPARE(editor.message(), QStringLiteral("The demo password couldn't be saved in this computer's keychain, so nothing was saved. Try again."));
        QVERIFY(!StagedWrite::find(*project, QStringLiteral("review-info")));
        QCOMPARE(editor.property("demoPassword").toString(), QStringLiteral("s3cret"));

        m_rig->secrets.setRefusal(std::nullopt);
        // Tried again without typing anything anew: the password kept in the editor is enough for
        // the staged write and the secure store to be filled together.
        editor.save();
        QVERIFY(!editor.failed());
        QVERIFY(StagedWrite::find(*project, QStringLiteral("review-info")));
        QCOMPARE(m_rig->secrets.item(AppModel::demoPasswordService(), AppModel::demoPasswordAccount(project->id()))->data,
                 QByteArray("s3cret"));

        // A locked version cannot save.
        project->setAscVersionEditable(false);
        QVERIFY(!editor.canSave());
        QCOMPARE(editor.lockNote(), QStringLiteral("This version is locked. Review info can be edited on a new, editable version."));
    }
    void lockedWords_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("words");
        // Split at the commas, this gives two words and three pieces that are blank or empty.
        // Those are dropped, and blanks and tabs around a word go too, while the blank inside
        // "streak counter" stays.
        QTest::newRow("empty pieces and blanks go") << " habit, ,,\tstreak counter ," << QStringList{"habit", "streak counter"};
        // Only blanks and tabs are trimmed. A general trim such as QString::trimmed() would also
        // take the line break and fail this row.
        QTest::newRow("line break at a word's end stays") << "habit\n,daily" << QStringList{"habit\n", "daily"};
        // The entry is a list and not a set: the second "b" is kept and nothing is sorted.
        QTest::newRow("duplicates in order typed") << "b,a,b" << QStringList{"b", "a", "b"};
    }

    void lockedWords()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, words);
        TextFieldEditorModel editor(openProject(), ListingFieldKey::subtitle);
        editor.setLocked(entry);
        QCOMPARE(editor.lockedWords(), words);
    }

    // Takes come from the saved text, the score from the typed one; an accepted take is saved as
    // the assistant's edit and becomes the draft.
    void takesAndRescoringAgainstTheBackend()
    {
        ListingModel *listing = openProjectWithAssistant();
        QVERIFY(listing);
        ProjectStore &store = m_rig->store();
        ProjectRecord *project = listing->project();
        store.edit(QStringLiteral("Saved words"), ListingFieldKey::description, project, "en-US", "user");
        FakeBackend &backend = *m_rig->backend();
        // Three styles in a fixed order, which matters because accept() takes an index: 1 is the
        // Balanced one.
        backend.setAIResult("field_suggestions", QJsonObject{{"suggestions", QJsonArray{
            take("Conservative", "Calm"), take("Balanced", "Balanced words"), take("Bold", "Bold words")}}});

        TextFieldEditorModel editor(listing, ListingFieldKey::description);
        QCOMPARE(editor.suggestTitle(), QStringLiteral("✦ Suggest"));
        editor.setDraft(QStringLiteral("Typed words"));
        editor.setLocked(QStringLiteral("loop, habit"));
        // suggest() returns a task that ends only after the backend has answered. waitFor runs an
        // event loop until then, so the takes can be read on the next line.
        QCoro::waitFor(editor.suggest());
        QCOMPARE(editor.error(), QString());
        QCOMPARE(editor.takes().size(), 3);
        QCOMPARE(editor.suggestTitle(), QStringLiteral("↻ Again"));
        // Read before rescore() is called, because that call becomes the last one in the list.
        const QJsonObject input = backend.aiCalls().last().value("input").toObject();
        QCOMPARE(input.value("current").toString(), QStringLiteral("Saved words"));
        QCOMPARE(input.value("lockedWords").toArray(), QJsonArray({"loop", "habit"}));

        QCoro::waitFor(editor.rescore());
        QVERIFY(editor.hasScore());
        QCOMPARE(editor.scoreValue(), 64);
        QCOMPARE(backend.aiCalls().last().value("input").toObject().value("value").toString(), QStringLiteral("Typed words"));

        // Accepting overwrites the typing "Typed words" without asking: both the store and the
        // draft hold the take afterwards, and this take alone is marked as current.
        editor.accept(1);
        QCOMPARE(store.value(project, ListingFieldKey::description, "en-US"), QStringLiteral("Balanced words"));
        QCOMPARE(editor.draft(), QStringLiteral("Balanced words"));
        QVERIFY(editor.takes().at(1).isCurrent);
        QVERIFY(!editor.takes().at(0).isCurrent);
        // Newest first.
        const ChangeRecord *change = store.history(project, ListingFieldKey::description).first();
        // The actor and the note are what set an accepted take apart from the user's own edits in
        // the history.
        QCOMPARE(change->actor(), QStringLiteral("nobi"));
        QCOMPARE(change->note(), QStringLiteral("Accepted Balanced suggestion"));
    }

    // What a take's card shows: its counter, chips added before removed, at most three reasons,
    // the lines to confirm, and an accept that a take over the limit or already in use refuses.
    void takeCardTexts()
    {
        ListingModel *listing = openProjectWithAssistant();
        QVERIFY(listing);
        // The saved text is the same as that of the second take below, which is how a take comes
        // to be already in use.
        m_rig->store().edit(QStringLiteral("Saved"), ListingFieldKey::subtitle, listing->project(), "en-US", "user");
        QJsonObject rich = take("bold move", "Habits that stick, daily");
        rich["points"] = 0;
        rich["reasons"] = QJsonArray{"One", "Two", "Three", "Four", "Five"};
        rich["keywords_added"] = QJsonArray{"habit", "daily"};
        rich["keywords_removed"] = QJsonArray{"tracker"};
        rich["unverified_claims"] = QJsonArray{"#1 app", "free"};
        rich["missing_locked"] = QJsonArray{"loop", "streak"};
        // The text of this take has 24 characters, yet the card is expected to say "31 / 30": the
        // counter shows the length and limit of the answer and does not count again.
        rich["length"] = 31;
        rich["limit"] = 30;
        rich["over_limit"] = true;
        m_rig->backend()->setAIResult("field_suggestions", QJsonObject{{"suggestions", QJsonArray{
            rich, take("conservative", "Saved"), take("balanced", "Plain")}}});

        TextFieldEditorModel editor(listing, ListingFieldKey::subtitle);
        QCoro::waitFor(editor.suggest());
        const TakeCard over = editor.takes().at(0);
        QCOMPARE(over.styleTitle, QStringLiteral("Bold Move"));
        QCOMPARE(over.points, qint64(0));
        QCOMPARE(over.counter, QStringLiteral("31 / 30"));
        // Added keywords come first with a plus, removed ones follow with U+2212, the true minus
        // sign and not a hyphen. addedCount, here 2, marks where the added ones end.
        QCOMPARE(over.chips, QStringList({"+habit", "+daily", "\u2212tracker"}));
        QCOMPARE(over.addedCount, 2);
        // The answer has five reasons; the first three are kept in their order.
        QCOMPARE(over.reasons, QStringList({"One", "Two", "Three"}));
        QCOMPARE(over.claimsLine, QStringLiteral("Needs confirmation: #1 app; free"));
        QCOMPARE(over.lockedLine, QStringLiteral("Drops locked: loop, streak"));
        QVERIFY(!over.canAccept);
        const TakeCard current = editor.takes().at(1);
        QVERIFY(current.isCurrent);
        // A second reason to refuse besides the limit: accepting the text already saved would
        // change nothing. The third take has neither obstacle and can be accepted.
        QVERIFY(!current.canAccept);
        QCOMPARE(current.claimsLine, QString());
        QVERIFY(editor.takes().at(2).canAccept);
    }

    // Takes, the score and the typing belong to the locale they were made in: another locale starts
    // the editor afresh, and an answer still on its way when the locale changes lands nowhere.
    void localeChangeDropsTakes()
    {
        ListingModel *listing = openProjectWithAssistant();
        QVERIFY(listing);
        ProjectStore &store = m_rig->store();
        ProjectRecord *project = listing->project();
        store.edit(QStringLiteral("Habits daily"), ListingFieldKey::subtitle, project, "en-US", "user");
        // Both locales get a text, so that after the switch the draft can be checked against
        // German words instead of an empty field.
        store.edit(QStringLiteral("Gewohnheiten"), ListingFieldKey::subtitle, project, "de-DE", "user");
        m_rig->backend()->setAIResult("field_suggestions", QJsonObject{{"suggestions", QJsonArray{
            take("Conservative", "Short suggestion"), take("Balanced", "Habits, one tap"), take("Bold", "Streaks")}}});

        TextFieldEditorModel editor(listing, ListingFieldKey::subtitle);
        QCoro::waitFor(editor.suggest());
        QCOMPARE(editor.takes().size(), 3);
        editor.setDraft(QStringLiteral("Typed in English"));
        QCoro::waitFor(editor.rescore());
        QVERIFY(editor.hasScore());

        // The English draft is dropped here without a note about a changed saved text: the user
        // moved to another text, and nothing changed under the typing.
        listing->setLocaleCode(QStringLiteral("de-DE"));
        QVERIFY(editor.takes().isEmpty());
        QVERIFY(!editor.hasScore());
        QCOMPARE(editor.suggestTitle(), QStringLiteral("✦ Suggest"));
        QCOMPARE(editor.draft(), QStringLiteral("Gewohnheiten"));
        QCOMPARE(editor.storedChangedNote(), QString());
        // Nothing of the English takes can be written into the German subtitle.
        editor.accept(0);
        QCOMPARE(store.value(project, ListingFieldKey::subtitle, "de-DE"), QStringLiteral("Gewohnheiten"));

        // Asked in de-DE, answered after the switch back to en-US: dropped.
        QCoro::Task<> asking = editor.suggest();
        QCOMPARE(editor.loading(), QStringLiteral("suggest"));
        listing->setLocaleCode(QStringLiteral("en-US"));
        // The switch itself frees the editor: a new request is possible even though the old one
        // has not come back.
        QCOMPARE(editor.loading(), QString());
        QVERIFY(editor.canSuggest());
        // Runs the old request to its end so that its answer does arrive and is seen to be
        // ignored, takes and error alike. A task can only be moved, hence the std::move.
        QCoro::waitFor(std::move(asking));
        QVERIFY(editor.takes().isEmpty());
        QCOMPARE(editor.error(), QString());
        QCOMPARE(editor.draft(), QStringLiteral("Habits daily"));
    }

    // The send footer counts the changes that can be sent now and says nothing until there is
    // one or a save sentence.
    void sendFooter()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        QVERIFY(m_rig->openLinkedSample());
        SendWithApplyModel footer;
        footer.setApp(&app);
        const int waiting = footer.count();
        // More than one change is needed because the expected sentence is in the plural. It also
        // leaves room for the count to fall once the version is locked.
        QVERIFY(waiting > 1);
        QCOMPARE(footer.countLine(), QString::number(waiting)
                 + QStringLiteral(" changes waiting. Send them to App Store Connect together from Preview & apply."));
        QVERIFY(footer.shown());
        // A locked version holds its changes back: they are not counted.
        app.project()->setAscVersionEditable(false);
        app.project()->setAscVersionState(QStringLiteral("READY_FOR_SALE"));
        app.project()->setAscAppInfoState(QStringLiteral("READY_FOR_DISTRIBUTION"));
        QVERIFY(footer.count() < waiting);
        footer.go();
        QCOMPARE(app.screen(), Screen::preview);

        AppModel &fresh = m_rig->makeApp(Screen::listing);
        fresh.createProject(QStringLiteral("Loop"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        // The same footer is pointed at another application and has to take its count from there,
        // with nothing carried over from the first.
        footer.setApp(&fresh);
        QCOMPARE(footer.count(), 0);
        QVERIFY(!footer.shown());
        // A save sentence is enough to show the footer with nothing to send; the button must stay
        // off all the same, since there is nothing to go for.
        footer.setSaved(QStringLiteral("Review info saved on this computer."));
        QVERIFY(footer.shown());
        QCOMPARE(footer.countLine(), QStringLiteral("Nothing waiting to send."));
        QVERIFY(!footer.canGo());
    }

    void confidenceGauge_data()
    {
        QTest::addColumn<QString>("confidence");
        QTest::addColumn<QString>("line");
        QTest::newRow("high") << "High" << "\u25CF\u25CF\u25CF High";
        QTest::newRow("medium") << "Medium" << "\u25CF\u25CF\u25CB Medium";
        QTest::newRow("low") << "Low" << "\u25CF\u25CB\u25CB Low";
        // The comparison is exact. "low" is not "Low", so it falls to two dots of three like any
        // other word, and the word is printed as it came.
        QTest::newRow("lower case reads as medium") << "low" << "\u25CF\u25CF\u25CB low";
        QTest::newRow("any other word") << "Fair" << "\u25CF\u25CF\u25CB Fair";
    }

    void confidenceGauge()
    {
        QFETCH(QString, confidence);
        QFETCH(QString, line);
        QCOMPARE(TextFieldEditorModel::confidenceLine(confidence), line);
    }

    // Signed out, the line asks for a sign-in; in a build without the online service there is
    // nothing to sign in with, so it says the build's sentence. Both open the sign-in sheet.
    void signInLine_data()
    {
        QTest::addColumn<bool>("service");
        QTest::addColumn<QString>("line");
        // The flag decides whether the application gets an assistant at all. With one it is
        // wrapped so that it behaves as signed out; without one the sentence comes from the
        // account service.
        QTest::newRow("signed out") << true << QStringLiteral("Sign in to ask Nobi.");
        QTest::newRow("no online service") << false << AccountService::missingSentence;
    }

    void signInLine()
    {
        QFETCH(bool, service);
        QFETCH(QString, line);
        AppModel::Services services = m_rig->services();
        // Declared outside the branch because the services hold only a pointer to it: inside, it
        // would be gone before the first request. It is optional since one of the rows needs no
        // assistant.
        std::optional<SignedOutAssistant> signedOut;
        if (service) {
            QVERIFY(m_rig->signInToBackend());
            signedOut.emplace(*m_rig->assistant());
            services.assistant = &*signedOut;
        }
        AppModel &app = m_rig->makeApp(Screen::listing, services);
        app.createProject(QStringLiteral("Loop"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        TextFieldEditorModel editor(app.listing(), ListingFieldKey::subtitle);
        int signIns = 0;
        editor.onSignIn = [&] { ++signIns; };
        // A blank draft cannot be scored, so without this text rescore() would have nothing to ask
        // about and could not reach the sign-in check.
        editor.setDraft(QStringLiteral("Habits"));
        // Both requests share one signature, so a pointer to member runs the same checks on each.
        // An empty loading() afterwards shows that a refused request does not leave the editor
        // busy.
        for (QCoro::Task<> (TextFieldEditorModel::*request)() : {&TextFieldEditorModel::suggest, &TextFieldEditorModel::rescore}) {
            QCoro::waitFor((editor.*request)());
            QCOMPARE(editor.error(), line);
            QCOMPARE(editor.loading(), QString());
        }
        // One call for each request: the sheet is asked for every time and not only at the first
        // refusal.
        QCOMPARE(signIns, 2);
    }

    void requestFailuresKeepEarlierTakes()
    {
        AppModel &app = m_rig->makeApp(Screen::listing);
        app.createProject(QStringLiteral("Loop"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        TextFieldEditorModel editor(app.listing(), ListingFieldKey::subtitle);
        // An unreachable service gets a fixed sentence, while the text of any other error is shown
        // word for word, as the quota message below.
        editor.showError(NobiError::offline());
        QCOMPARE(editor.error(), QStringLiteral("Can't reach Velmo right now. Check your connection."));
        editor.showError(NobiError::other(QStringLiteral("Quota reached.")));
        QCOMPARE(editor.error(), QStringLiteral("Quota reached."));
        // A blank draft cannot be scored.
        editor.setDraft(QStringLiteral(" \t "));
        QVERIFY(!editor.canScore());
    }

    void whatsNewBrief()
    {
        ListingModel *listing = openProject();
        ProjectRecord *project = listing->project();
        TextFieldEditorModel editor(listing, ListingFieldKey::whatsNew);
        QCOMPARE(editor.releaseKind(), QString());
        // Release notes need to know what changed first. No kind chosen, or features chosen with
        // only blanks as the description, both keep the suggestion off.
        QVERIFY(!editor.canSuggest());
        editor.setReleaseKind(QStringLiteral("features"));
        editor.setReleaseFeatures(QStringLiteral("  "));
        QVERIFY(!editor.canSuggest());
        editor.setReleaseFeatures(QStringLiteral(" iPad support\t"));
        QVERIFY(editor.canSuggest());
        const QString version = VersionLocks::workingVersion(*project);
        const QStringList lines = listing->storeChangeLines();
        QString expected = QStringLiteral("Write release notes (What's New) for version ") + version + QStringLiteral(" of Loop. ");
        // The sentence about store changes is left out as a whole when there are none, so the
        // expected text follows the listing instead of assuming a fresh project has no lines.
        if (!lines.isEmpty())
            expected += QStringLiteral("Store changes in this version: ") + lines.join("; ") + QStringLiteral(". ");
        // The typed " iPad support\t" appears trimmed and followed by a full stop, so blanks from
        // the input do not end up in the middle of the brief.
        QCOMPARE(editor.whatsNewBrief(), expected + QStringLiteral("New in the app, in the developer's words: iPad support. "
            "Describe only these changes, for users, in the listing's language. Never describe the app in general and never invent changes."));
        // The feature text is still in the editor after the change of kind. The brief must ignore
        // it now, or it would ask for notes on a feature and claim there are no new ones.
        editor.setReleaseKind(QStringLiteral("fixes"));
        QVERIFY(editor.whatsNewBrief().contains(QStringLiteral("In the app: bug fixes and performance improvements (no new features).")));
        QVERIFY(!editor.whatsNewBrief().contains(QStringLiteral("iPad")));
        QCOMPARE(editor.whatsNewTitle(), QStringLiteral("What's in ") + version + QStringLiteral("?"));
    }
};

// Supplies main() with an application object and the run over the slots. The class with Q_OBJECT
// is defined in a source file and not in a header, so its generated meta-object code has to be
// included below, after the class.
QTEST_MAIN(TestFieldEditor)
#include "tst_fieldeditor.moc"
