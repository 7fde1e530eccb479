/*
 * Runs the Languages page's models, the locale generation run and the translate flow against a
 * real project store and a scripted backend, and checks texts, signals and requests. Each test
 * builds its project with makeFixture(), queues assistant replies in m_answers where it expects
 * requests, drives a model, then reads the outcome from the store, from the model or from the
 * requests logged in m_calls. The fixture's texts, their actors and the recorded generation base
 * are the common ground: expected sentences, counts and row numbers all follow from them. Replies
 * can be delayed, which lets a test open or delete projects while a request is still under way.
 */
#include "app/AccountService.h"
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "languages/LanguagesModel.h"
#include "languages/LocaleCardList.h"
#include "languages/LocaleGeneration.h"
#include "languages/TranslateFlowModel.h"
#include "listing/ListingModel.h"

#include "ChangeRecord.h"
#include "FakeBackend.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenRig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <unicode/locid.h>

using Key = ListingFieldKey;

namespace {

// The handler in makeFixture() is registered for this path, so a request sent elsewhere reaches
// neither m_calls nor m_answers.
const QString aiPath = QStringLiteral("/functions/v1/ai");

// Wraps the given fields in the reply shape the assistant function uses, with a fresh job id per
// call. A delay holds the reply back so that a test can change the app while the request is in
// flight; the late-reply tests use 300 ms.
ScriptedAnswer generated(const QJsonObject &fields, int delayMs = 0)
{
    const QJsonObject body{{"job_id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"result", QJsonObject{{"fields", fields}, {"keyword_notes", QJsonArray()}, {"needs_review", QJsonArray()}}}};
    ScriptedAnswer answer = ScriptedAnswer::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact));
    answer.delayMs = delayMs;
    return answer;
}

// The one reply used for every target locale, fr-FR and nl-NL included, so German text in a locale
// shows that a generation run wrote it. Two details carry rules: two of its three keywords also
// occur in its name, and its What's New is empty.
const QJsonObject germanFields{{"name", "Tally: Zähler"},
                               {"subtitle", "Gewohnheiten zählen"},
                               {"keywords", "tally,zähler,gewohnheit"},
                               {"description", "Zähle alles, was zählt."},
                               {"promotionalText", "Neu: Widgets"},
                               {"whatsNew", ""}};

// Keeps the cards' order, so comparing the result with a list checks the order as well as the set.
QStringList codes(const QList<LocaleCard> &cards)
{
    QStringList out;
    for (const LocaleCard &card : cards)
        out.append(card.code);
    return out;
}

// Reads model.cards() anew on each call, so a test can call it again after an edit and see the new
// state. An unknown code gives a default-constructed card instead of a failure, so an expected
// empty text does not by itself prove that the card exists.
LocaleCard cardOf(const LanguagesModel &model, const QString &code)
{
    for (const LocaleCard &card : model.cards()) {
        if (card.code == code)
            return card;
    }
    return {};
}

} // namespace

// Qt Test runs the private slots in declared order, with init() before and cleanup() after each
// test function and each data row. The members are therefore per-test state, and a test has to
// call makeFixture() before it uses m_project.
class TestLanguages : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenRig> m_rig;
    // Set by makeFixture() and left alone when a test opens another project, so text() and fill()
    // keep addressing the fixture's project even when app.project() has moved on.
    ProjectRecord *m_project = nullptr;
    // The requests the assistant function received, and its answers still to give, in order.
    QList<QJsonObject> m_calls;
    // Read when a request arrives, not when the handler is installed, so tests fill it after
    // makeFixture() and may refill it between runs.
    QList<ScriptedAnswer> m_answers;

    // Looks the store up through the current rig on each call, so it stays right when a test
    // replaces the rig halfway.
    ProjectStore &store() { return m_rig->store(); }
    QString text(const QString &locale, Key key) { return store().value(m_project, key, locale); }

    // The actor is stored with each edit and matters later: a text entered as "user" is a hand
    // edit, which a generation run keeps unless it is empty, while a drift update overwrites it.
    void fill(const QString &locale, const QMap<Key, QString> &texts, const QString &actor = QStringLiteral("import"))
    {
        for (auto it = texts.begin(); it != texts.end(); ++it)
            store().edit(it.value(), it.key(), m_project, locale, actor);
    }

    // A signed-in app with a complete en-US primary, de-DE adapted from it before its subtitle
    // changed, and fr-FR with only a name.
    AppModel &makeFixture(bool signedIn = true)
    {
        AppModel::Services services = m_rig->services();
        // Without sign-in the app gets no assistant and no handler is installed. Tests of cards,
        // rows and wording use that form; those that expect a reply need the signed-in one.
        if (signedIn) {
            // QVERIFY returns from the function without a value on failure, which does not compile
            // in a function returning a reference, so a missing backend ends the whole run
            // instead.
            if (!m_rig->signInToBackend())
                qFatal("no backend");
            // Has to be set before makeApp(), which takes the services when the app is made.
            services.assistant = m_rig->assistant();
            m_rig->backend()->handle("POST", aiPath, [this](const RecordedRequest &request) {
                // The request is logged before an answer is chosen, so even one that no test
                // planned for shows up in the count of m_calls.
                m_calls.append(QJsonDocument::fromJson(request.body).object());
                // With no answer left the request gets an error at once. An unexpected call thus
                // ends in a failure rather than a wait for a reply that never comes.
                return m_answers.isEmpty() ? FakeBackend::aiError(400, QStringLiteral("unknown_task"))
                                           : m_answers.takeFirst();
            });
        }
        AppModel &app = m_rig->makeApp(Screen::languages, services);
        app.createProject(QStringLiteral("Tally"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        // createProject() leaves the new project open, so app.project() is the fixture's project
        // here and stays so only until a test creates or opens another.
        m_project = app.project();
        // Complete without What's New: the model does not list en-US as incomplete. The two links
        // are there because a newly added locale takes them over from the primary one.
        const QMap<Key, QString> english{
            {Key::name, "Tally: Habit Counter"},
            {Key::subtitle, "Count anything that matters"},
            {Key::keywords, "counter,habit,tracker,streak,daily,tap"},
            {Key::description, "Tally counts the things you do every day, with one tap, and shows your streaks. "
                               "Widgets, reminders and a history of every count keep you going."},
            {Key::promotionalText, "New: home screen widgets."},
            {Key::supportURL, "https://tally.example/help"},
            {Key::privacyPolicyURL, "https://tally.example/privacy"},
        };
        fill("en-US", english);
        m_project->appendLocale(new LocaleRecord(QStringLiteral("de-DE"), false, {}));
        // Starts as a copy of the English texts with only the name translated. The drift update
        // test relies on this: a description still equal to the en-US one shows that the field was
        // not rewritten.
        QMap<Key, QString> german = english;
        german[Key::name] = "Tally: Zähler";
        fill("de-DE", german, QStringLiteral("nobi"));
        LocaleRecord *de = store().locale(m_project, "de-DE");
        de->setGenerationMode(QStringLiteral("adapt"));
        // The base has to be taken between filling en-US and the subtitle edit that ends the
        // fixture. It then holds "Count anything that matters" while en-US says "Count every
        // habit", which makes the subtitle the one drifted field. Taken after that edit, it would
        // match en-US and de-DE would show no drift.
        m_project->recordGenerationBase(de);
        // The name comes with the record and not through fill(), so it does not count as a user's
        // edit and a generation run may replace it.
        m_project->appendLocale(new LocaleRecord(QStringLiteral("fr-FR"), false, {{"name", "Tally : compteur"}}));
        store().save();
        // Edits en-US after the base was recorded, and this is what puts de-DE into drift.
        fill("en-US", {{Key::subtitle, "Count every habit"}}, QStringLiteral("user"));
        return app;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // ICU functions return without doing anything when the status passed in already holds a
        // failure, so it must start as U_ZERO_ERROR. Fixing the default locale keeps expected
        // names such as "German (Germany)" independent of the language of the machine.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale::getUS(), status);
        QVERIFY(U_SUCCESS(status));
    }

    void init()
    {
        // A new rig per test, and per data row, keeps projects and sign-in from carrying over. The
        // two lists belong to the test object, which outlives the rig, so they are emptied by
        // hand.
        m_rig = std::make_unique<ScreenRig>();
        m_calls.clear();
        m_answers.clear();
    }
    // Runs once the test function has returned, whether it passed or not, so the models on its
    // stack are gone before the rig they work with.
    void cleanup() { m_rig.reset(); }

    // The rows follow the cards: an edit of one locale changes its row alone; a hidden page's
    // model takes edits in once shown again; another locale set starts the rows afresh.
    void cardRowsChangeOneByOne()
    {
        AppModel &app = makeFixture(false);
        LanguagesModel model(&app);
        LocaleCardList *rows = model.cardList();
        QCOMPARE(rows->cards(), model.cards());
        // The spies start after the first fill of the rows, so they count only what the edits
        // below cause.
        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(rows, &QAbstractItemModel::modelReset);

        fill("fr-FR", {{Key::subtitle, "Compter chaque habitude"}}, QStringLiteral("user"));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(changed.count(), 1);
        // Cards come in the order en-US, de-DE, fr-FR, so the edited fr-FR is row 2.
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
        QCOMPARE(rows->cards(), model.cards());

        model.setActive(false);
        changed.clear();
        fill("fr-FR", {{Key::keywords, "compteur,habitude"}}, QStringLiteral("user"));
        QCOMPARE(changed.count(), 0);
        // The model's own cards already contain the edit while the rows still show the old ones:
        // inactivity holds back the rows, not the data.
        QVERIFY(rows->cards() != model.cards());
        model.setActive(true);
        // Showing the page again brings the missed edit in as one change to one row, without a
        // reset.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rows->cards(), model.cards());

        model.setAdding(QStringLiteral("it"));
        model.addLocale();
        // The count is still 1 after everything above, so this reset comes from the new locale
        // alone.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(rows->count(), 4);
        QCOMPARE(rows->cards(), model.cards());
    }

    // The cards past a page's first ones stay out of the rows until it asks for them: an edit of
    // one held back announces nothing, and they then come in at the end, that edit in, before the
    // page hears that every card is shown. Once all are shown, holding back does nothing.
    void heldBackCardsComeInOnceAskedFor()
    {
        AppModel &app = makeFixture(false);
        LanguagesModel model(&app);
        LocaleCardList *rows = model.cardList();
        // Before setFirstCards() is called nothing is held back, and all three cards are rows.
        QVERIFY(model.allCardsShown());
        model.setFirstCards(1);
        QVERIFY(!model.allCardsShown());
        QCOMPARE(rows->count(), 1);

        QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
        // With one card shown, fr-FR at position 2 has no row, so there is no index a dataChanged
        // could name.
        fill("fr-FR", {{Key::subtitle, "Compter chaque habitude"}}, QStringLiteral("user"));
        QCOMPARE(changed.count(), 0);
        // A wider page holds back fewer.
        model.setFirstCards(2);
        QCOMPARE(rows->count(), 2);

        QList<std::pair<int, int>> inserted;
        bool allShownWhenInserted = true;
        // The slot runs directly inside the insertion, so it captures what allCardsShown() says at
        // that very moment. Checking after showAllCards() could not tell which of the two came
        // first.
        connect(rows, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex &, int first, int last) {
            inserted.append({first, last});
            allShownWhenInserted = model.allCardsShown();
        });
        model.showAllCards();
        // Rows 0 and 1 were there already, so the third card arrives as the single range 2 to 2.
        QCOMPARE(inserted, (QList<std::pair<int, int>>{{2, 2}}));
        QVERIFY(!allShownWhenInserted);
        QVERIFY(model.allCardsShown());
        QCOMPARE(rows->count(), 3);
        // The subtitle typed while the card was held back must be in the row from the start, since
        // no dataChanged follows for it.
        QCOMPARE(rows->index(2).data(LocaleCardList::ValueRole).value<LocaleCard>(), model.cards().at(2));

        // Asking for one card again would drop two rows if it still had an effect; the count stays
        // at 3.
        model.setFirstCards(1);
        QCOMPARE(rows->count(), 3);
        QVERIFY(model.allCardsShown());
    }

    void cardsShowReadinessMissingTextsAndDrift()
    {
        AppModel &app = makeFixture(false);
        LanguagesModel model(&app);
        QVERIFY(model.isAvailable());
        QCOMPARE(model.eyebrow(), QStringLiteral("Languages · 3 locales"));
        QCOMPARE(codes(model.cards()), (QStringList{"en-US", "de-DE", "fr-FR"}));

        const LocaleCard english = cardOf(model, "en-US");
        QVERIFY(english.primary);
        QCOMPARE(english.name, QStringLiteral("English (United States)"));
        // The primary locale is the source of the others, so its card has no translate button,
        // cannot be removed and has no drift.
        QCOMPARE(english.translateTitle, QString());
        QVERIFY(!english.removable);
        QCOMPARE(english.driftSentence, QString());
        QCOMPARE(english.screenshotsLine, QStringLiteral("No screenshots yet"));

        const LocaleCard german = cardOf(model, "de-DE");
        QCOMPARE(german.driftSentence, QStringLiteral("en-US subtitle changed since this was translated."));
        QVERIFY(german.updateShown);
        QCOMPARE(german.updateTitle, QStringLiteral("↻ Update it"));
        QCOMPARE(german.translateTitle, QStringLiteral("✦ Translate"));
        QCOMPARE(german.screenshotsLine, QStringLiteral("Uses en-US screenshots"));
        QVERIFY(german.percent >= 80);
        // The card measures the text fields only, and says so.
        QCOMPARE(german.percentLabel, QString::number(german.percent) + QStringLiteral(" % of text fields"));
        // Not linked to App Store Connect: never "not sent", but removable.
        QVERIFY(!german.notSent);
        QVERIFY(german.removable);

        const LocaleCard french = cardOf(model, "fr-FR");
        // fr-FR also lacks promotional text, What's New and both links, yet the line names three
        // fields only: the others do not make a locale incomplete.
        QCOMPARE(french.missingLine, QStringLiteral("Missing: subtitle, keyword field, description"));
        QCOMPARE(french.barTone, QStringLiteral("danger"));
        QCOMPARE(model.incomplete(), QStringList{"fr-FR"});
        QCOMPARE(model.bulkTitle(), QStringLiteral("✦ Translate 1 incomplete"));

        // Three drifted fields are written out as a list in words.
        fill("en-US", {{Key::name, "Tally"}, {Key::keywords, "count,habit"}}, QStringLiteral("user"));
        // The subtitle had already drifted in the fixture, so two more edits make three. The
        // sentence follows the order name, subtitle, keyword field, not the order in which they
        // were changed.
        QCOMPARE(cardOf(model, "de-DE").driftSentence,
                 QStringLiteral("en-US name, subtitle and keyword field changed since this was translated."));
        QCOMPARE(cardOf(model, "de-DE").updateTitle, QStringLiteral("↻ Update these 3"));

        // A base that cannot be read: the drift is known, its fields are not.
        store().locale(m_project, "de-DE")->setGeneratedBaseData(QByteArray("[1"));
        store().save();
        // "[1" is cut-off JSON, so no field can be compared and the sentence falls back to the
        // listing as a whole.
        QCOMPARE(cardOf(model, "de-DE").driftSentence,
                 QStringLiteral("The en-US listing changed since this was translated."));
        // An update rewrites the drifted fields by name; with none known there is nothing it could
        // be asked to rewrite, and the button goes.
        QVERIFY(!cardOf(model, "de-DE").updateShown);

        // "It's fine" takes the primary texts of now as the base; a market interview never drifts.
        model.acceptDrift("de-DE");
        // Accepting also replaces the unreadable base, so later edits of en-US can be compared
        // field by field again.
        QCOMPARE(cardOf(model, "de-DE").driftSentence, QString());
        // This name differs from the base just accepted and would be drift for an adapted locale,
        // so the empty sentence below comes from the interview mode alone.
        fill("en-US", {{Key::name, "Tally again"}}, QStringLiteral("user"));
        store().locale(m_project, "de-DE")->setGenerationMode(QStringLiteral("interview"));
        QCOMPARE(cardOf(model, "de-DE").driftSentence, QString());
    }

    void addAndRemoveLocales()
    {
        AppModel &app = makeFixture(false);
        LanguagesModel model(&app);
        QSignalSpy changed(&model, &LanguagesModel::contentChanged);

        // The starting choice is a locale the project has: the picker offers the next code instead.
        QCOMPARE(model.adding(), QStringLiteral("el"));
        // The index must point at the code that adding() names, since the picker shows one and
        // "Add" uses the other.
        QCOMPARE(model.addChoices().at(model.addingIndex()).code, QStringLiteral("el"));

        model.setAdding("it");
        model.addLocale();
        QCOMPARE(m_project->locales().size(), 4);
        QCOMPARE(text("it", Key::supportURL), QStringLiteral("https://tally.example/help"));
        // The links are the last thing written when a locale is added, so the newest change
        // carries their note.
        QCOMPARE(m_project->changes().last()->note(), std::optional<QString>(QStringLiteral("Same link as en-US")));
        QVERIFY(changed.count() > 0);
        const QList<LocaleChoice> choices = model.addChoices();
        QVERIFY(std::none_of(choices.begin(), choices.end(), [](const LocaleChoice &c) { return c.code == u"it"; }));
        QCOMPARE(choices.first().label, QStringLiteral("ar-SA · Arabic (Saudi Arabia)"));
        // The picker moves on to the next code offered, so "Add" adds that one.
        QCOMPARE(model.adding(), QStringLiteral("ja"));
        QCOMPARE(model.addChoices().at(model.addingIndex()).code, QStringLiteral("ja"));
        model.addLocale();
        // "it" and then "ja", added without picking anything in between, bring the three fixture
        // locales to five.
        QCOMPARE(m_project->locales().size(), 5);
        // After the last code in the list, the one before it.
        model.setAdding("zh-Hant");
        model.addLocale();
        QCOMPARE(model.adding(), QStringLiteral("zh-Hans"));
        // A picked code that the project comes to hold another way (an import) gives way too.
        m_project->appendLocale(new LocaleRecord(QStringLiteral("zh-Hans"), false, {}));
        store().save();
        // zh-Hant and zh-Hans are both taken now and nothing follows them in the list, so the
        // choice steps back past both to "vi".
        QCOMPARE(model.adding(), QStringLiteral("vi"));
        QCOMPARE(model.addChoices().at(model.addingIndex()).code, QStringLiteral("vi"));

        // Removing asks first, naming the locale; cancelling keeps it.
        model.askToRemove("fr-FR");
        QVERIFY(model.removing());
        QCOMPARE(model.removeConfirmation().title, QStringLiteral("Remove “fr-FR”?"));
        QVERIFY(model.removeConfirmation().destructive);
        model.cancelRemove();
        QVERIFY(store().locale(m_project, "fr-FR"));
        // Counted before the removal to show that taking a locale out adds no entry to the
        // project's changes and takes none away.
        const qsizetype changes = m_project->changes().size();
        model.askToRemove("fr-FR");
        model.confirmRemove();
        QVERIFY(!store().locale(m_project, "fr-FR"));
        QCOMPARE(m_project->changes().size(), changes);

        // A locale App Store Connect has, and the primary one, cannot be removed here.
        m_project->setAscAppID(QStringLiteral("1234"));
        // One localization ID, here on the version side, is enough to count as present in App
        // Store Connect.
        store().locale(m_project, "de-DE")->setVersionLocalizationID(QStringLiteral("loc-de"));
        store().save();
        QVERIFY(!cardOf(model, "de-DE").removable);
        QVERIFY(!cardOf(model, "de-DE").notSent);
        // "it" has no ID in a project that now has an app ID, and this combination is what makes a
        // locale "not sent". Before the link was set, de-DE without an ID was not marked so.
        QVERIFY(cardOf(model, "it").notSent);
        // Held on the app-info side only is held too, as de-DE on the version side only.
        store().locale(m_project, "it")->setInfoLocalizationID(QStringLiteral("info-it"));
        store().save();
        QVERIFY(!cardOf(model, "it").notSent);
        QVERIFY(!cardOf(model, "it").removable);
        // Both requests are turned down at the asking step, so no question is left open that
        // confirmRemove() could act on.
        model.askToRemove("de-DE");
        model.askToRemove("en-US");
        QVERIFY(!model.removing());
    }

    void markReviewedOrTranslate()
    {
        AppModel &app = makeFixture(false);
        LanguagesModel model(&app);
        store().locale(m_project, "de-DE")->setNeedsReview(true);
        store().save();
        QCOMPARE(cardOf(model, "de-DE").translateTitle, QStringLiteral("Mark reviewed"));
        // One button with two meanings: while the review flag is set, the call clears it and
        // starts no translation. The same call afterwards, with the flag gone, picks the locale
        // for translating.
        model.translateOrMarkReviewed("de-DE");
        QVERIFY(!store().locale(m_project, "de-DE")->needsReview());
        QCOMPARE(model.translating(), QString());
        model.translateOrMarkReviewed("de-DE");
        QCOMPARE(model.translating(), QStringLiteral("de-DE"));

        // Opening a listing takes two steps that belong together: the listing's locale is switched
        // and the screen moves there.
        model.openListing("fr-FR");
        QCOMPARE(app.listing()->localeCode(), QStringLiteral("fr-FR"));
        QCOMPARE(app.screen(), Screen::listing);
    }

    // Three incomplete locales, the second run fails: the first is adapted, the third never asked.
    void bulkTranslationStopsAtTheFirstFailure()
    {
        AppModel &app = makeFixture();
        for (const char *code : {"it", "ja"})
            m_project->appendLocale(new LocaleRecord(QString::fromLatin1(code), false, {}));
        store().save();
        LanguagesModel model(&app);
        // The primary and the complete de-DE are left out; the rest keep their card order, which
        // is also the order of the requests.
        QCOMPARE(model.bulkCodes(), (QStringList{"fr-FR", "it", "ja"}));
        // The third answer is a good one on purpose. If the run went on after the failure, "ja"
        // would get German texts and the call count would be 3.
        m_answers = {generated(germanFields), FakeBackend::aiError(502, QStringLiteral("provider_error")),
                     generated(germanFields)};
        // A QCoro task starts running when it is called and goes on up to its first wait, so the
        // running state can be checked before waitFor() lets the event loop deliver the reply.
        QCoro::Task<> run = model.bulkTranslate();
        QVERIFY(model.bulkRunning());
        QCOMPARE(model.bulkTitle(), QStringLiteral("Translating…"));
        QVERIFY(!model.canBulkTranslate());
        QCoro::waitFor(std::move(run));

        QVERIFY(!model.bulkRunning());
        QCOMPARE(model.bulkError(), QStringLiteral("Nobi couldn't answer just now."));
        QCOMPARE(m_calls.size(), 2);
        QCOMPARE(m_calls.at(0).value("task").toString(), QStringLiteral("locale_adapt"));
        const QJsonObject input = m_calls.at(0).value("input").toObject();
        QCOMPARE(input.value("locale").toString(), QStringLiteral("fr-FR"));
        // The request carries the en-US text of now, not the older subtitle recorded as de-DE's
        // base.
        QCOMPARE(input.value("base").toObject().value("subtitle").toString(), QStringLiteral("Count every habit"));
        QCOMPARE(input.value("brief").toObject(), QJsonObject());

        LocaleRecord *french = store().locale(m_project, "fr-FR");
        // The name the importer wrote is no hand edit: it is replaced.
        QCOMPARE(text("fr-FR", Key::name), QStringLiteral("Tally: Zähler"));
        QCOMPARE(french->generationMode(), std::optional<QString>(QStringLiteral("adapt")));
        QVERIFY(french->needsReview());
        // The comparison demands an empty list and would fail on std::nullopt: drift can be worked
        // out for fr-FR, and no field differs from the base.
        QCOMPARE(m_project->staleFields(french), std::optional<QList<Key>>(QList<Key>()));
        QCOMPARE(text("ja", Key::name), QString());
        QCOMPARE(text("it", Key::name), QString());
    }

    // Incomplete locales with text from App Store Connect stay out until the user includes them.
    void importedLocalesStayOutOfBulkRuns()
    {
        AppModel &app = makeFixture();
        // Text and an App Store Connect ID together hold a locale back. With the name only, as in
        // fr-FR, it would be part of the run.
        m_project->appendLocale(new LocaleRecord(QStringLiteral("ja"), false, {{"name", "タリー"}}));
        store().locale(m_project, "ja")->setVersionLocalizationID(QStringLiteral("loc-ja"));
        store().save();
        LanguagesModel model(&app);
        QCOMPARE(model.incomplete(), (QStringList{"fr-FR", "ja"}));
        QCOMPARE(model.heldBack(), QStringList{"ja"});
        QCOMPARE(model.heldBackNote(), QStringLiteral("ja keeps its text from App Store Connect."));
        // Counts the locales a run would translate, not all incomplete ones: fr-FR and ja are
        // incomplete, ja is held back, which leaves 1.
        QCOMPARE(model.bulkTitle(), QStringLiteral("✦ Translate 1 incomplete"));

        m_answers = {generated(germanFields)};
        QCoro::waitFor(model.bulkTranslate());
        QCOMPARE(m_calls.size(), 1);
        QCOMPARE(text("ja", Key::name), QStringLiteral("タリー"));

        // Every incomplete locale held back: no button to translate none; the note and its switch stay.
        QCOMPARE(model.incomplete(), QStringList{"ja"});
        // The run has completed fr-FR, so ja is the only incomplete locale, and while it is held
        // back bulkCodes() has nothing to offer.
        QVERIFY(!model.bulkShown());
        QVERIFY(!model.heldBackNote().isEmpty());
        model.setIncludeHeldBack(true);
        QCOMPARE(model.bulkCodes(), QStringList{"ja"});
        QVERIFY(model.bulkShown());
        QCOMPARE(model.bulkTitle(), QStringLiteral("✦ Translate 1 incomplete"));
    }

    // A bulk run keeps its project: once another one is opened, the rest are not translated.
    void bulkTranslationStopsWhenAnotherProjectOpens()
    {
        AppModel &app = makeFixture();
        m_project->appendLocale(new LocaleRecord(QStringLiteral("it"), false, {}));
        store().save();
        ProjectRecord *first = m_project;
        LanguagesModel model(&app);
        // Only the first answer is delayed, which leaves time to open another project while fr-FR
        // is in flight. The second would be used at once if the run wrongly went on to "it".
        m_answers = {generated(germanFields, 300), generated(germanFields)};
        QCoro::Task<> run = model.bulkTranslate();
        // Waits for the request to arrive, so the switch below falls between request and reply.
        // Switching earlier would test a run that had not asked yet.
        QVERIFY(QTest::qWaitFor([&] { return m_calls.size() == 1; }));
        app.createProject(QStringLiteral("Other"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        QCoro::waitFor(std::move(run));
        QCOMPARE(m_calls.size(), 1);
        // The reply already asked for is still used, and goes into the project the run began with;
        // only the locales after it are dropped.
        QCOMPARE(store().value(first, Key::subtitle, "fr-FR"), QStringLiteral("Gewohnheiten zählen"));
        QCOMPARE(store().value(first, Key::name, "it"), QString());
        QVERIFY(!store().locale(app.project(), "fr-FR"));
    }

    // Only the drifted fields are written, hand edits included, with the update's note.
    void driftUpdateRewritesOnlyDriftedFields()
    {
        AppModel &app = makeFixture();
        // A hand edit in the very field that drifted. A generation run would keep it, but an
        // update the user asked for replaces it.
        fill("de-DE", {{Key::subtitle, "Meine Gewohnheiten"}}, QStringLiteral("user"));
        LanguagesModel model(&app);
        m_answers = {generated(germanFields)};
        QCoro::Task<> run = model.updateDrift("de-DE");
        QCOMPARE(model.updating(), QStringLiteral("de-DE"));
        QCoro::waitFor(std::move(run));
        QCOMPARE(model.updating(), QString());
        QCOMPARE(model.shownUpdateError(), QString());
        QCOMPARE(text("de-DE", Key::subtitle), QStringLiteral("Gewohnheiten zählen"));
        // The reply contains a German description as well. It is ignored because the en-US
        // description has not changed, so the fixture's English copy stays.
        QCOMPARE(text("de-DE", Key::description), text("en-US", Key::description));
        QCOMPARE(m_project->changes().last()->note(), std::optional<QString>(QStringLiteral("Updated from en-US changes")));
        QCOMPARE(cardOf(model, "de-DE").driftSentence, QString());
        QVERIFY(cardOf(model, "de-DE").needsReview);

        // A failure shows on every drift block while no update runs.
        fill("en-US", {{Key::name, "Tally 2"}}, QStringLiteral("user"));
        // The name edit above makes de-DE drift anew against the base the first update recorded,
        // so there is something to update and the failure can occur.
        m_answers = {FakeBackend::aiError(502, QStringLiteral("provider_error"))};
        QCoro::waitFor(model.updateDrift("de-DE"));
        QCOMPARE(model.shownUpdateError(), QStringLiteral("Nobi couldn't answer just now."));
    }

    // nl-NL is not in the fixture and fr-FR is, so the two rows cover creating the locale and
    // writing into an existing one, besides the two modes and their notes.
    void generationRun_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("note");
        QTest::newRow("adapt into a new locale") << "adapt" << "nl-NL" << "Adapted from en-US";
        QTest::newRow("interview") << "interview" << "fr-FR" << "Market interview";
    }

    // The reply goes into the locale (created when missing), a hand edit that is not empty stays, an
    // empty What's New leaves the old one, the keyword field is tidied against the reply's name.
    void generationRun()
    {
        QFETCH(QString, mode);
        QFETCH(QString, locale);
        QFETCH(QString, note);
        AppModel &app = makeFixture();
        // True for the fr-FR row only: nl-NL does not exist yet and so has no hand edits to
        // protect.
        if (store().locale(m_project, locale)) {
            fill(locale, {{Key::subtitle, "Mon sous-titre"}, {Key::whatsNew, "Corrections"}}, QStringLiteral("user"));
            // The user's last act on the description was to empty it. An empty field is not
            // protected, so the reply's description is expected there.
            fill(locale, {{Key::description, ""}}, QStringLiteral("user"));
        }
        m_answers = {generated(germanFields)};
        // The task is the name sent to the assistant function, while the mode is what the locale's
        // record keeps; the run takes both, so they have to match.
        const QString task = mode == u"adapt" ? LocaleGeneration::adaptTask : LocaleGeneration::interviewTask;
        const std::optional<QString> failure =
            QCoro::waitFor(runLocaleGeneration(&app, locale, task, mode, {{"tone", "warm"}}, std::nullopt));
        // std::nullopt means success; a failed run returns the sentence to show to the user.
        QCOMPARE(failure, std::nullopt);
        QCOMPARE(m_calls.size(), 1);
        QCOMPARE(m_calls.first().value("task").toString(), task);
        QCOMPARE(m_calls.first().value("input").toObject().value("brief").toObject(), QJsonObject({{"tone", "warm"}}));

        LocaleRecord *record = store().locale(m_project, locale);
        QVERIFY(record);
        QVERIFY(!record->isPrimary());
        QCOMPARE(record->generationMode(), std::optional<QString>(mode));
        QVERIFY(record->needsReview());
        QCOMPARE(text(locale, Key::name), QStringLiteral("Tally: Zähler"));
        // "tally" and "zähler" are in the reply's name.
        QCOMPARE(text(locale, Key::keywords), QStringLiteral("gewohnheit"));
        // Links are not part of the reply. They come from en-US, for the new locale as well as for
        // fr-FR, which had none.
        QCOMPARE(text(locale, Key::privacyPolicyURL), QStringLiteral("https://tally.example/privacy"));
        QCOMPARE(text(locale, Key::description), QStringLiteral("Zähle alles, was zählt."));
        if (locale == u"fr-FR") {
            QCOMPARE(text(locale, Key::subtitle), QStringLiteral("Mon sous-titre"));
            QCOMPARE(text(locale, Key::whatsNew), QStringLiteral("Corrections"));
        }
        // Overwritten at each match, so the last change to this locale's name decides, not just
        // any entry that fits.
        bool noted = false;
        for (ChangeRecord *change : m_project->changes()) {
            if (change->localeCode() == locale && change->field() == u"name")
                noted = change->actor() == u"nobi" && change->note() == note;
        }
        QVERIFY(noted);
    }

    void generationRunFailures()
    {
        // No assistant in this build: the sign-in sheet, the reason, and nothing sent.
        {
            AppModel &app = makeFixture(false);
            const auto failure = QCoro::waitFor(runLocaleGeneration(&app, "fr-FR", LocaleGeneration::adaptTask,
                                                                    LocaleGeneration::adaptMode, {}, std::nullopt));
            QCOMPARE(failure, std::optional<QString>(AccountService::missingSentence));
            QVERIFY(app.showSignIn());
        }
        // The second half needs a signed-in app, so it starts over with a new rig. The block above
        // has ended by then, so its reference to the first app is out of reach, and makeFixture()
        // points m_project at the new project.
        m_rig = std::make_unique<ScreenRig>();
        AppModel &app = makeFixture();
        // Turned down again after the refresh that follows the first refusal: with a good
        // session that is the service's refusal, and no sign-in is asked for.
        m_answers = {FakeBackend::aiError(401, QStringLiteral("unauthorized"), QStringLiteral("sign in first")),
                     FakeBackend::aiError(401, QStringLiteral("unauthorized"), QStringLiteral("sign in first"))};
        const auto failure = QCoro::waitFor(runLocaleGeneration(&app, "fr-FR", LocaleGeneration::adaptTask,
                                                                LocaleGeneration::adaptMode, {}, std::nullopt));
        QCOMPARE(failure, std::optional<QString>(NobiError::serviceRefusedSentence));
        QVERIFY(!app.showSignIn());
        // A failed run leaves the locale as it was: no text is written and no review flag is set.
        QCOMPARE(text("fr-FR", Key::subtitle), QString());
        QVERIFY(!store().locale(m_project, "fr-FR")->needsReview());
    }

    // A reply that lands after another project was opened goes into the project it was asked for;
    // when that project was deleted meanwhile it is dropped.
    void lateRepliesKeepTheirProject()
    {
        AppModel &app = makeFixture();
        ProjectRecord *first = m_project;
        m_answers = {generated(germanFields, 300)};
        QCoro::Task<std::optional<QString>> run =
            runLocaleGeneration(&app, "fr-FR", LocaleGeneration::adaptTask, LocaleGeneration::adaptMode, {}, std::nullopt);
        QVERIFY(QTest::qWaitFor([&] { return m_calls.size() == 1; }));
        app.createProject(QStringLiteral("Other"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        QCOMPARE(QCoro::waitFor(std::move(run)), std::nullopt);
        QCOMPARE(store().value(first, Key::subtitle, "fr-FR"), QStringLiteral("Gewohnheiten zählen"));
        QVERIFY(!store().locale(app.project(), "fr-FR"));

        // The second run starts while "Other" is open and so belongs to it, although de-DE exists
        // only in the first project.
        ProjectRecord *other = app.project();
        m_answers = {generated(germanFields, 300)};
        QCoro::Task<std::optional<QString>> doomed =
            runLocaleGeneration(&app, "de-DE", LocaleGeneration::adaptTask, LocaleGeneration::adaptMode, {}, std::nullopt);
        // m_calls keeps growing through the test, so the second request makes the count 2.
        QVERIFY(QTest::qWaitFor([&] { return m_calls.size() == 2; }));
        // The first project, which has a de-DE, is opened before the other is deleted. A run that
        // wrote into whichever project is open would change it, and the last check would notice.
        app.openProject(first);
        app.deleteProject(other);
        QCOMPARE(QCoro::waitFor(std::move(doomed)), std::optional<QString>(QStringLiteral("No project.")));
        QCOMPARE(store().value(first, Key::subtitle, "de-DE"), QStringLiteral("Count anything that matters"));
    }

    void translateFlowTexts()
    {
        AppModel &app = makeFixture(false);
        TranslateFlowModel flow;
        // Set before the flow has an app, so the primary locale's code is unknown and the title
        // says "base" until setApp() supplies "en-US".
        flow.setLocale("de-DE");
        QCOMPARE(flow.adaptTitle(), QStringLiteral("Adapt from base · recommended"));
        flow.setApp(&app);
        QCOMPARE(flow.title(), QStringLiteral("Translate with Nobi · de-DE"));
        QCOMPARE(flow.generateTitle(), QStringLiteral("Generate de-DE"));
        QCOMPARE(flow.heading(), QStringLiteral("How should I approach German (Germany)?"));
        QCOMPARE(flow.adaptTitle(), QStringLiteral("Adapt from en-US · recommended"));
        QCOMPARE(flow.steps(), (QStringList{"Choose a route", "Adapt", "Review in Listing"}));
        QVERIFY(flow.canGenerate());

        flow.setMode("interview");
        QCOMPARE(flow.steps().at(1), QStringLiteral("Market interview"));
        // Adapting needs nothing from the user, but an interview needs at least one answer.
        QVERIFY(!flow.canGenerate());
        // A single space already counts as an answer; only the empty text set below takes it away
        // again.
        flow.setAnswer("tone", " ");
        QVERIFY(flow.canGenerate());
        flow.setAnswer("tone", "");
        QVERIFY(!flow.canGenerate());

        // A code with no known language name is shown as it is instead of leaving a gap in the
        // heading.
        flow.setLocale("zz-ZZ");
        QCOMPARE(flow.heading(), QStringLiteral("How should I approach zz-ZZ?"));
    }

    void translateFlowRuns()
    {
        AppModel &app = makeFixture();
        TranslateFlowModel flow;
        flow.setApp(&app);
        flow.setLocale("fr-FR");
        QSignalSpy closed(&flow, &TranslateFlowModel::closeRequested);

        // Answers typed, then back to adapting: the brief goes empty.
        flow.setMode("interview");
        flow.setAnswer("tone", "Warm");
        flow.setMode("adapt");
        m_answers = {generated(germanFields)};
        QCoro::Task<> run = flow.generate();
        QVERIFY(flow.running());
        // Index 1 in steps(), "Adapt" for this mode: the route has been chosen and the text is
        // being written.
        QCOMPARE(flow.current(), 1);
        QCOMPARE(flow.mood(), QStringLiteral("scan"));
        QCOMPARE(flow.generateTitle(), QStringLiteral("Writing…"));
        QCoro::waitFor(std::move(run));
        QCOMPARE(m_calls.last().value("input").toObject().value("brief").toObject(), QJsonObject());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(app.listing()->localeCode(), QStringLiteral("fr-FR"));
        QCOMPARE(app.screen(), Screen::listing);

        // The interview sends the answers and the question language, empty while it is off.
        app.setScreen(Screen::languages);
        // Switching modes does not clear the answers: "Warm", typed before the adapt run, is sent
        // now without being entered again.
        flow.setMode("interview");
        m_answers = {FakeBackend::aiError(502, QStringLiteral("provider_error"))};
        QCoro::waitFor(flow.generate());
        QCOMPARE(m_calls.last().value("task").toString(), QStringLiteral("locale_interview"));
        QCOMPARE(m_calls.last().value("input").toObject().value("brief").toObject(),
                 QJsonObject({{"tone", "Warm"}, {"question_language", ""}}));
        QCOMPARE(flow.errorText(), QStringLiteral("Nobi couldn't answer just now."));
        QCOMPARE(flow.answerTexts().at(2), QStringLiteral("Warm"));
        // Still the one request from the adapt run: a failure leaves the flow open, with its error
        // and answers, for another try.
        QCOMPARE(closed.count(), 1);
        QCOMPARE(app.screen(), Screen::languages);

        // A success that lands after another project was opened leaves that project's view alone.
        flow.setLocalQuestions(true);
        m_answers = {generated(germanFields, 300)};
        QCoro::Task<> late = flow.generate();
        // The adapt run, the failed interview and this one make three requests in all.
        QVERIFY(QTest::qWaitFor([&] { return m_calls.size() == 3; }));
        QCOMPARE(m_calls.last().value("input").toObject().value("brief").toObject().value("question_language").toString(),
                 QStringLiteral("fr-FR"));
        app.createProject(QStringLiteral("Other"), QStringLiteral("iOS"), QString(), QStringLiteral("en-US"));
        // Puts the new project on a screen other than the listing, so a jump there by the late
        // success would show.
        app.setScreen(Screen::languages);
        QCoro::waitFor(std::move(late));
        // The flow still asks to be closed, since its work is done; only the move to the listing
        // is left out.
        QCOMPARE(closed.count(), 2);
        QCOMPARE(app.screen(), Screen::languages);
        QCOMPARE(app.listing()->localeCode(), QStringLiteral("en-US"));
        // m_project is still the first project, so this shows that the late result was stored
        // where it was asked for.
        QCOMPARE(store().locale(m_project, "fr-FR")->generationMode(), std::optional<QString>(QStringLiteral("interview")));
    }
};

// Supplies main() with an application object and runs the test class. The .moc include after it is
// needed because the Q_OBJECT class is defined in a .cpp file, whose generated code must be
// compiled together with it.
QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
