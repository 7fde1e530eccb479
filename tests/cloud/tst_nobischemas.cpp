/*
 * Checks the JSON that goes out with each cloud task and the JSON that comes back, as well as the
 * stored forms of two results. Inputs are built with sample values, some of them too long, then
 * wrapped by NobiClient::envelope and compared byte for byte with golden files. Replies are short
 * literals run through the fromJson reader of their task, to fix which keys are required, which
 * have defaults and which spelling counts. The remaining tests look at values after decoding:
 * clipping, fallbacks, caption overrides, pairing of screens, and round trips through the record
 * types.
 */
#include "AnalyticsAssistant.h"
#include "AskNobi.h"
#include "CreativeDirection.h"
#include "FieldScoring.h"
#include "FullAudit.h"
#include "ListingFill.h"
#include "NobiAppContext.h"
#include "NobiClient.h"
#include "ProductPlan.h"
#include "ProjectBrief.h"
#include "ProjectRecord.h"
#include "ShotDirection.h"
#include "SimilarityScan.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

// Passed to every envelope in place of a fresh key. The golden comparison is byte for byte, so a
// key that changed between runs would make each row fail.
const QString fixedKey = QStringLiteral("6D1F0B7E-2C4A-4F38-9E51-A07B3C9D2E14");
// "👍🏽" is one character of four UTF-16 units; "🧑‍🚀" is one of five.
const QString thumb = QStringLiteral("👍🏽");
const QString astronaut = QStringLiteral("🧑‍🚀");

// Malformed text gives an empty object here, not an error, so a typo in a literal shows up as
// missing keys. Tests that expect a failed decode should check the parse error themselves, as
// resultDecoding does.
QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The count is in copies of the piece, not in UTF-16 units: repeated(thumb, 60) is 60 characters
// but 240 units long. Tests of length limits depend on that difference.
QString repeated(const QString &piece, int times)
{
    return piece.repeated(times);
}

// Counting starts at 1, so numbered("price ", 9) cut to its first eight entries equals
// numbered("price ", 8). Tests use this to write the expected list of a clipped input.
QStringList numbered(const QString &prefix, int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out.append(prefix + QString::number(i));
    return out;
}

// The arguments go by position, and neighbours often share a type, so two swapped values would
// still compile and show only in the output. The values are short enough to pass through
// unclipped, and the empty list is the one for similar apps.
NobiAppContext smallContext()
{
    return NobiAppContext(QStringLiteral("Loop"), QStringLiteral("Productivity"), QStringLiteral("en-US"),
                          {QStringLiteral("Works offline.")}, {QStringLiteral("habits"), QStringLiteral("streaks")},
                          QStringLiteral("Tiny daily habits"), QStringLiteral("iOS"), QStringLiteral("Loop keeps streaks."),
                          {QStringLiteral("Pro: $4.99/month")}, {}, {QStringLiteral("English en-US (primary)")});
}

// Whether the result object decodes as the task's result type.
bool decodes(const QString &task, const QJsonValue &result)
{
    // Built once on first use and shared by all rows. Each entry reduces the reader's result to
    // whether it holds a value; the decoded contents are checked in the tests further down.
    static const QMap<QString, std::function<bool(const QJsonValue &)>> readers{
        {"ask_nobi", [](const QJsonValue &v) { return bool(NobiReply::fromJson(v)); }},
        {"rescore_field", [](const QJsonValue &v) { return bool(FieldScore::fromJson(v)); }},
        {"field_suggestions", [](const QJsonValue &v) { return bool(FieldSuggestions::fromJson(v)); }},
        {"full_audit", [](const QJsonValue &v) { return bool(FullAuditResult::fromJson(v)); }},
        {"fill_with_nobi", [](const QJsonValue &v) { return bool(FillResult::fromJson(v)); }},
        {"locale_adapt", [](const QJsonValue &v) { return bool(LocaleGenResult::fromJson(v)); }},
        {"plan_with_nobi", [](const QJsonValue &v) { return bool(PlanResult::fromJson(v)); }},
        {"project_brief", [](const QJsonValue &v) { return bool(BriefResult::fromJson(v)); }},
        {"screenshot_previews", [](const QJsonValue &v) { return bool(ShotPreviewsResult::fromJson(v)); }},
        {"screenshot_final", [](const QJsonValue &v) { return bool(ShotFinalResult::fromJson(v)); }},
        {"creative_directions", [](const QJsonValue &v) { return bool(CreativeDirectionsResult::fromJson(v)); }},
        {"similarity_scan", [](const QJsonValue &v) { return bool(SimilarityResult::fromJson(v)); }},
        {"sort_competitors", [](const QJsonValue &v) { return bool(SortCompetitorsResult::fromJson(v)); }},
        {"analytics_insights", [](const QJsonValue &v) { return bool(AnalyticsInsightsResult::fromJson(v)); }},
        {"analytics_question", [](const QJsonValue &v) { return bool(AnalyticsAnswer::fromJson(v)); }},
        {"autopilot_start", [](const QJsonValue &v) { return bool(AutopilotSession::fromJson(v)); }},
    };
    // A task without an entry yields an empty std::function, and calling that throws
    // std::bad_function_call. A decoding row for a new task therefore needs its reader added to
    // the map first.
    return readers.value(task)(result);
}

// Holds just the name and three colours, so anything else a test sees after decoding comes from a
// default. ShotDirection and CreativeDirection both read it.
const QByteArray direction = R"({"name":"Bold","background":"#101010","accent":"#FF3366","text_color":"#FFFFFF"})";

} // namespace

// Qt Test finds the tests through the private slots and runs them in the order declared. A slot
// ending in _data fills the table for the slot of the same name without the ending, which then
// runs once per row.
class TestNobiSchemas : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void contextClipsEveryField();
    void contextAboutCutsAtSentenceEnd_data();
    void contextAboutCutsAtSentenceEnd();
    void contextReplacingClipsLikeInit();
    void requestMatchesGolden_data();
    void requestMatchesGolden();
    void askInputCuts();
    void resultDecoding_data();
    void resultDecoding();
    void askReplyDefaultsAndOptions();
    void claimConfirmation_data();
    void claimConfirmation();
    void shotDirectionDefaultsAndCaptionOverrides();
    void shotDirectionResolveAndPairs();
    void creativeLookReadsTwice();
    void creativeChosenScreens_data();
    void creativeChosenScreens();
    void similarityDefaultsRoundTripAndTitles();
    void planStoredFormOnTheRecord();
};

// Hands the constructor a value over the limit or in need of tidying for nearly every field, then
// checks what each one keeps. The last part builds a context from nothing to fix the shape of its
// JSON.
void TestNobiSchemas::contextClipsEveryField()
{
    // The first entry has to be trimmed, and the next two must vanish: one is empty, the other is
    // blank once trimmed.
    QStringList facts{QStringLiteral("  Works offline.  "), QString(), QStringLiteral("   ")};
    facts += numbered(QStringLiteral("fact "), 40);
    // Index 3 is the first numbered entry, because three entries stand before it. So "fact 1" is
    // replaced by the long text and the numbering goes on with "fact 2".
    facts[3] = repeated(QStringLiteral("a"), 500);
    QStringList languages = numbered(QStringLiteral("lang "), 45);
    // The empty entry sits inside the first 40. It has to be dropped before the list is cut, or
    // only 39 real languages would be left.
    languages.insert(2, QString());
    const NobiAppContext context(repeated(thumb, 80), repeated(QStringLiteral("c"), 61), QStringLiteral("zh-Hans-CN"),
                                 facts, {QStringLiteral("   "), QString(), repeated(QStringLiteral("k"), 70)},
                                 repeated(astronaut, 61), repeated(QStringLiteral("p"), 21), QStringLiteral("  About.  "),
                                 numbered(QStringLiteral("price "), 9), numbered(QStringLiteral("similar "), 7), languages);

    // The limit of 60 counts whole characters, here 240 UTF-16 units. A cut after 60 units would
    // leave just 15 thumbs, and a cut at other places could split one in the middle.
    QCOMPARE(context.appName(), repeated(thumb, 60));
    QCOMPARE(context.category().size(), 60);
    QCOMPARE(context.locale(), QStringLiteral("zh-Hans-CN"));
    QCOMPARE(context.facts().size(), 30);
    QCOMPARE(context.facts().first(), QStringLiteral("Works offline."));
    QCOMPARE(context.facts().at(1), repeated(QStringLiteral("a"), 300));
    // Blanks go first, then the list is cut to 30. Index 0 is "Works offline.", index 1 the text
    // cut to 300, and index 2 is "fact 2", so index 29 is "fact 29". Cutting first would leave 28
    // entries.
    QCOMPARE(context.facts().last(), QStringLiteral("fact 29"));
    // Keywords follow another rule than facts: a truly empty one is dropped, but one made of
    // spaces stays as it is, since keywords are not trimmed.
    QCOMPARE(context.keywords(), (QStringList{QStringLiteral("   "), repeated(QStringLiteral("k"), 60)}));
    QCOMPARE(context.subtitle(), repeated(astronaut, 60));
    QCOMPARE(context.platform().size(), 20);
    QCOMPARE(context.about(), QStringLiteral("About."));
    QCOMPARE(context.pricing(), numbered(QStringLiteral("price "), 8));
    QCOMPARE(context.similar(), numbered(QStringLiteral("similar "), 5));
    QCOMPARE(context.languages(), numbered(QStringLiteral("lang "), 40));

    // An empty context still writes all eleven keys, with empty lists as [] and not null.
    // QJsonObject returns its keys sorted, which is why the expected names are in alphabetical
    // order.
    const QJsonObject empty = NobiAppContext({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}).toJson();
    QCOMPARE(empty.keys(), (QStringList{"about", "appName", "category", "facts", "keywords", "languages", "locale",
                                        "platform", "pricing", "similar", "subtitle"}));
    QCOMPARE(empty.value(QLatin1String("similar")), QJsonValue(QJsonArray()));
}

// The rows describe one rule: trim, then cut to 900 characters, then go back to the last sentence
// end if that does not lose too much. A text that fits after trimming is not cut at all.
void TestNobiSchemas::contextAboutCutsAtSentenceEnd_data()
{
    QTest::addColumn<QString>("about");
    QTest::addColumn<QString>("sent");

    const QString head700 = repeated(QStringLiteral("x"), 700);
    // The text has 700 + 2 + 298 = 1000 characters. The cut to 900 leaves the full stop after the
    // 700th as the last sentence end, so 701 characters are sent.
    QTest::newRow("end at 700 of 1000") << head700 + QStringLiteral(". ") + repeated(QStringLiteral("y"), 298)
                                        << head700 + QStringLiteral(".");
    const QString head300 = repeated(QStringLiteral("x"), 300) + QStringLiteral("!");
    // Going back to the mark would keep 301 of 900 characters, too few, so the plain cut stands:
    // 301 characters of the head and 599 of the rest.
    QTest::newRow("end at 300 keeps the full cut") << head300 + repeated(QStringLiteral("y"), 699)
                                                   << head300 + repeated(QStringLiteral("y"), 599);
    // A line break ends a sentence as well. The cut after it leaves a trailing space and break,
    // and both have to be trimmed off to give exactly 600 characters.
    QTest::newRow("line break counts, then trimmed") << repeated(QStringLiteral("x"), 600) + QStringLiteral(" \n") + repeated(QStringLiteral("y"), 400)
                                                     << repeated(QStringLiteral("x"), 600);
    QTest::newRow("no sentence end") << repeated(QStringLiteral("x"), 1000) << repeated(QStringLiteral("x"), 900);
    // The raw text is 903 characters long but 900 without its outer whitespace, so trimming must
    // come before the length is measured.
    QTest::newRow("900 after trimming is kept") << QStringLiteral("  ") + repeated(QStringLiteral("x"), 900) + QStringLiteral("\n")
                                                << repeated(QStringLiteral("x"), 900);
    // Has 1001 characters, with the question mark as number 601. Counted in UTF-16 units, a limit
    // of 900 would fall after 225 thumbs and never reach the mark.
    QTest::newRow("characters, not code units") << repeated(thumb, 600) + QStringLiteral("?") + repeated(thumb, 400)
                                                << repeated(thumb, 600) + QStringLiteral("?");
}

void TestNobiSchemas::contextAboutCutsAtSentenceEnd()
{
    QFETCH(QString, about);
    QFETCH(QString, sent);
    QCOMPARE(NobiAppContext({}, {}, {}, {}, {}, {}, {}, about, {}, {}, {}).about(), sent);
}

// Passing nullopt keeps the current value, and a list that is passed goes through the same
// clipping as in the constructor: the empty keyword is dropped and the one of 61 letters becomes
// 60. Comparing the JSON covers all fields at once.
void TestNobiSchemas::contextReplacingClipsLikeInit()
{
    const NobiAppContext context = smallContext();
    QCOMPARE(context.replacing(std::nullopt, std::nullopt).toJson(), context.toJson());
    const NobiAppContext replaced = context.replacing(std::nullopt, QStringList{QString(), repeated(QStringLiteral("k"), 61)});
    QCOMPARE(replaced.keywords(), QStringList{repeated(QStringLiteral("k"), 60)});
    QCOMPARE(replaced.facts(), context.facts());
}

// Each row is named after its task, and requestMatchesGolden uses that name to find the golden
// file. Two rows must not share a task name, and a new row needs a file of its own. Where an input
// is longer or fuller than usual, the golden file records what the input type makes of it.
void TestNobiSchemas::requestMatchesGolden_data()
{
    QTest::addColumn<QJsonObject>("request");
    const NobiAppContext context = smallContext();
    // Wraps the input with the fixed key. The session is left out unless a row gives one, so the
    // golden files cover envelopes of both kinds.
    const auto add = [](const QString &task, const QJsonObject &input, std::optional<QString> session = std::nullopt) {
        QTest::newRow(qPrintable(task)) << NobiClient::envelope(task, fixedKey, input, session);
    };

    QList<AskNobiInput::Message> messages;
    // Speakers alternate and odd turns are the user's, so both the first and the thirteenth turn
    // come from the user. Thirteen is one more than the twelve that askInputCuts shows being kept
    // whole.
    for (int i = 1; i <= 13; ++i)
        messages.append(AskNobiInput::Message(i % 2 ? QStringLiteral("user") : QStringLiteral("nobi"), QStringLiteral("turn %1").arg(i)));
    add(QStringLiteral("ask_nobi"),
        AskNobiInput(AskNobiInput::Finding(repeated(astronaut, 201), QStringLiteral("Subtitle repeats the name."),
                                           numbered(QStringLiteral("evidence "), 11), QStringLiteral("Wasted space."), 25,
                                           QStringLiteral("Medium-High"), QStringLiteral("A subtitle naming a benefit.")),
                     messages, {{QStringLiteral("name"), QStringLiteral("Loop")}, {QStringLiteral("subtitle"), QStringLiteral("Loop habits")}},
                     context, numbered(QStringLiteral("habit: demand 40/100, rank #"), 16))
            .toJson());
    add(QStringLiteral("rescore_field"), RescoreFieldInput{QStringLiteral("subtitle"), repeated(QStringLiteral("s"), 90), context}.toJson());
    add(QStringLiteral("field_suggestions"),
        FieldSuggestionsInput{QStringLiteral("subtitle"), QStringLiteral("Loop habits"), {}, context, QString()}.toJson());
    // Some fields are empty and one locale has an empty list, while others are filled. The golden
    // file thereby fixes how absent content is written next to real content.
    add(QStringLiteral("full_audit"),
        FullAuditInput{context,
                       {{QStringLiteral("name"), QStringLiteral("Loop")}, {QStringLiteral("subtitle"), {}}, {QStringLiteral("keywords"), {}},
                        {QStringLiteral("promotionalText"), {}}, {QStringLiteral("description"), QStringLiteral("Habits.")},
                        {QStringLiteral("whatsNew"), {}}},
                       {{QStringLiteral("de-DE"), {QStringLiteral("subtitle"), QStringLiteral("keywords")}}, {QStringLiteral("fr-FR"), {}}},
                       {QStringLiteral("Pro monthly $4.99")},
                       {QStringLiteral("data:image/jpeg;base64,/9j/")},
                       {QStringLiteral("Subtitle repeats the name")}}
            .toJson());
    add(QStringLiteral("fill_with_nobi"), FillInput{context, {{QStringLiteral("story"), QStringLiteral("I built Loop for myself.")}}, {}}.toJson(),
        QStringLiteral("ap-7"));
    // Shared by the two locale rows that follow. Both use the same input type and differ in target
    // language, answers and task name, which is all that may differ between their golden files.
    const ListingFields base{QStringLiteral("Loop"), QStringLiteral("Tiny daily habits"), QStringLiteral("habit,streak"),
                             QStringLiteral("Habits."), QStringLiteral("New: widgets"), QString()};
    add(QStringLiteral("locale_adapt"), LocaleGenInput{context, base, QStringLiteral("de-DE"), {}}.toJson());
    add(QStringLiteral("locale_interview"),
        LocaleGenInput{context, base, QStringLiteral("ja"),
                       {{QStringLiteral("tone"), QStringLiteral("polite")}, {QStringLiteral("question_language"), QStringLiteral("ja")}}}
            .toJson());
    add(QStringLiteral("plan_with_nobi"),
        PlanInput{context, {{QStringLiteral("recurring"), QStringLiteral("yes")}, {QStringLiteral("trial"), QStringLiteral("no trial")}},
                  QString(), {QStringLiteral("en-US")}, {QStringLiteral("Pro (app.loop.pro, subscription)")}}
            .toJson(),
        QStringLiteral("ap-7"));
    add(QStringLiteral("project_brief"), BriefInput{QStringLiteral("Loop"), {QStringLiteral("Uses SwiftUI")}, {}, {QStringLiteral("Loop/")}}.toJson());
    // All that can be left empty is left empty here, apart from the context and one image, so this
    // row shows the smallest form of the request.
    add(QStringLiteral("screenshot_previews"),
        ShotPreviewsInput{context, {QStringLiteral("data:image/jpeg;base64,AA==")}, {}, QString(), {}, std::nullopt, {}}.toJson());
    // Combines two kinds of excess, 25 lines in the list and a first line of 201 characters, so
    // one golden file shows how both are handled.
    QStringList pricing = numbered(QStringLiteral("line "), 25);
    pricing[0] = repeated(QStringLiteral("p"), 201);
    add(QStringLiteral("screenshot_final"), ShotFinalInput(context, {QStringLiteral("data:image/jpeg;base64,AA==")}, pricing).toJson());
    add(QStringLiteral("creative_directions"),
        CreativeDirectionsInput(context, repeated(QStringLiteral("d"), 4001).left(4001), numbered(QStringLiteral("screen "), 7),
                                QStringLiteral("ui"), QString(), {QStringLiteral("Bold")})
            .toJson());
    // No context is given here. An input without one leaves the key out of its JSON, as
    // similarityDefaultsRoundTripAndTitles also checks.
    add(QStringLiteral("similarity_scan"),
        SimilarityInput{std::nullopt,
                        {QStringLiteral("Loop"), QStringLiteral("Tiny daily habits"), QStringLiteral("Habits."), QString(), {}, QString()},
                        {{QStringLiteral("Streaks"), QStringLiteral("Crunchy"), QStringLiteral("Health"), QStringLiteral("Build habits."),
                          {QStringLiteral("https://img.example/1.jpg")}, QString(), QStringLiteral("icon 0.82")}},
                        {}}
            .toJson());
    // The competitor's id is a number. The verdicts that come back must carry a number too:
    // resultDecoding_data has a row where the same id as text is refused.
    add(QStringLiteral("sort_competitors"),
        SortCompetitorsInput{{QStringLiteral("Loop"), QStringLiteral("Tiny daily habits. Habits."), QStringLiteral("Productivity")},
                             {{1234567890, QStringLiteral("Streaks"), QStringLiteral("Crunchy"), QStringLiteral("Health"), 5400,
                               QStringLiteral("Build habits."), QStringLiteral("shares 3 keywords; same genre")}}}
            .toJson());
    // Oversized in both directions again, by the number of facts and by the length of the first
    // one. The rows for analytics use constructors, which get the chance to cut before toJson
    // runs.
    QStringList facts = numbered(QStringLiteral("fact "), 75);
    facts[0] = repeated(QStringLiteral("f"), 450);
    add(QStringLiteral("analytics_insights"), AnalyticsInsightsInput(context, facts).toJson());
    QList<AnalyticsQuestionInput::Turn> history;
    // Question and answer of a turn share a number, so the golden file shows which turns are kept
    // and whether the pairs stay together and in order.
    for (int i = 1; i <= 7; ++i)
        history.append({QStringLiteral("q%1").arg(i), QStringLiteral("a%1").arg(i)});
    add(QStringLiteral("analytics_question"),
        AnalyticsQuestionInput(context, {QStringLiteral("Downloads 120")}, repeated(QStringLiteral("w"), 600), history).toJson());
    add(QStringLiteral("autopilot_start"), StartInput{QStringLiteral("full")}.toJson());
}

// Compares bytes, not parsed values, so indentation, key order and the final line break count as
// well. This is stable because QJsonObject keeps its keys sorted.
void TestNobiSchemas::requestMatchesGolden()
{
    QFETCH(QJsonObject, request);
    // The file is looked up in the source tree, so the macro has to be defined as a string literal
    // by the build; it is joined to the path at compile time.
    const QString golden = QStringLiteral(VELMO_SOURCE_DIR "/tests/cloud/golden/") + QString::fromLatin1(QTest::currentDataTag())
        + QStringLiteral(".json");
    const QByteArray actual = QJsonDocument(request).toJson(QJsonDocument::Indented);
    // Opened without the Text flag, so line endings are compared as stored. A golden file saved
    // with CRLF would differ from the output, which uses plain LF.
    QFile file(golden);
    // A file that cannot be opened counts as empty and so ends up in the branch for differences.
    // The first run of a new row thus fails, but leaves its output as a candidate for the golden
    // file.
    const QByteArray expected = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (actual != expected) {
        // Needs write access to the golden directory. The file is overwritten on each failure and
        // is not removed by a later run that passes.
        QFile out(golden + QStringLiteral(".actual"));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(actual);
        QFAIL(qPrintable(QStringLiteral("request differs from %1 (wrote .actual beside it)").arg(golden)));
    }
}

// Covers the limits inside the ask input one by one, so that a failure names the rule and not
// merely a difference in the large golden file.
void TestNobiSchemas::askInputCuts()
{
    // Points below zero are raised to 0, while an ordinary value such as 20 passes unchanged.
    const AskNobiInput::Finding finding(QString(), QString(), {}, QString(), -5, QString(), QString());
    QCOMPARE(finding.points, 0);
    QCOMPARE(AskNobiInput::Finding(QString(), QString(), {}, QString(), 20, QString(), QString()).points, 20);
    QList<AskNobiInput::Message> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append(AskNobiInput::Message(QStringLiteral("user"), QString::number(i)));
    // Twelve messages is the full history that fits: none is dropped and the order stays the same.
    QCOMPARE(AskNobiInput(finding, twelve, {}, std::nullopt, {}).messages, twelve);
    const QJsonObject bare = AskNobiInput(finding, {}, {}, std::nullopt, {}).toJson();
    // Without a context the key is missing altogether, whereas the listing, market and messages
    // are written even when empty. The next check fixes that an empty listing is {} and not null.
    QCOMPARE(bare.keys(), (QStringList{"finding", "listing", "market", "messages"}));
    QCOMPARE(bare.value(QLatin1String("listing")), QJsonValue(QJsonObject()));
    // The limit of 2000 again counts characters, so 8000 UTF-16 units are kept here. Cutting by
    // units would leave 500 thumbs.
    QCOMPARE(AskNobiInput::Message(QStringLiteral("nobi"), repeated(thumb, 2001)).text, repeated(thumb, 2000));
    QMap<QString, QString> listing{{QStringLiteral("description"), repeated(QStringLiteral("d"), 1250)}};
    QCOMPARE(AskNobiInput(finding, {}, listing, std::nullopt, {}).listing.value(QStringLiteral("description")).size(), 1200);
}

// Each row changes one thing against a reply that decodes, to show which rule decides. Unknown
// keys are ignored, a missing required key or a wrong type refuses the whole reply, and one bad
// entry in a nested list does the same. Required text and lists may be empty.
void TestNobiSchemas::resultDecoding_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<bool>("readable");

    const auto row = [](const char *name, const char *task, QByteArray result, bool readable) {
        QTest::newRow(name) << QString::fromLatin1(task) << result << readable;
    };
    row("reply: three keys", "ask_nobi", R"({"reply":"r","concede":false,"remaining_points":1,"extra":[1]})", true);
    // An optional key that is present but null is treated like a missing one, while the next row
    // shows that an optional key of the wrong type is refused.
    row("reply: null confidence", "ask_nobi", R"({"reply":"r","concede":false,"remaining_points":1,"confidence":null})", true);
    row("reply: options of wrong type", "ask_nobi", R"({"reply":"r","concede":false,"remaining_points":1,"options":{}})", false);
    row("reply: option lacks why", "ask_nobi",
        R"({"reply":"r","concede":false,"remaining_points":1,"options":[{"title":"t","changes":[]}]})", false);
    row("reply: concede missing", "ask_nobi", R"({"reply":"r","remaining_points":1})", false);
    // Points are whole numbers. A fraction is refused and not rounded, so 1.5 makes the entire
    // reply unreadable.
    row("reply: points as fraction", "ask_nobi", R"({"reply":"r","concede":true,"remaining_points":1.5})", false);

    // The closing brace is left off on purpose. Each row adds the last key in the state it wants
    // to test, or closes the object at once to leave that key out.
    const QByteArray score = R"({"score":7,"verdict":"ok","reasons":[],"keywords_covered":[],"keywords_missing":[],"confidence":"High","length":20,"limit":30)";
    row("score: complete, reply id ignored", "rescore_field", score + R"(,"over_limit":false,"reply_id":"x"})", true);
    row("score: over_limit missing", "rescore_field", score + "}", false);
    row("score: over_limit null", "rescore_field", score + R"(,"over_limit":null})", false);
    // Also left open, so a row can choose for each copy whether missing_locked is there.
    const QByteArray suggestion = R"({"style":"s","text":"t","points":2,"reasons":[],"keywords_added":[],"keywords_removed":[],"unverified_claims":[],"length":1,"limit":30,"over_limit":false)";
    row("suggestions: empty list", "field_suggestions", R"({"suggestions":[]})", true);
    row("suggestions: key missing", "field_suggestions", "{}", false);
    // The first and third entries are complete and only the second is closed early. The whole list
    // is refused; the two good suggestions are not returned on their own.
    row("suggestions: one of three lacks missing_locked", "field_suggestions",
        R"({"suggestions":[)" + suggestion + R"(,"missing_locked":[]},)" + suggestion + "}," + suggestion + R"(,"missing_locked":[]}]})",
        false);

    // Open at the end like the fragments above. The complete row adds an empty fix_label, which is
    // enough: the key has to be there, but its text may be empty.
    const QByteArray finding = R"({"key":"k","type":"blocking","category":"readiness","area":"a","field":"name","title":"t","detail":"d","evidence":[],"why":"w","points":9,"confidence":"High","would_accept":"")";
    // This is a key with its value, not an object, and is meant to be placed straight into the
    // outer braces of an audit.
    const QByteArray story = R"("screenshot_story":{"reviewed":3,"notes":[],"first_three_clear":true})";
    row("audit: complete", "full_audit", R"({"summary":"s","findings":[)" + finding + R"(,"fix_label":""}],)" + story + "}", true);
    row("audit: finding lacks fix_label", "full_audit", R"({"summary":"s","findings":[)" + finding + "}]," + story + "}", false);
    row("audit: story lacks first_three_clear", "full_audit",
        R"({"summary":"s","findings":[],"screenshot_story":{"reviewed":3,"notes":[]}})", false);

    // The sample also shows that points may be negative and that a claim needs nothing but its
    // text; claimConfirmation covers what the other claim fields then become.
    const QByteArray fill = R"({"name_options":[{"text":"Loop","why":"short","points":-2}],"subtitle":"s","keywords":"k","description":"d","claims":[{"claim":"Works offline"}])";
    row("fill: complete", "fill_with_nobi", fill + R"(,"promotionalText":"p","decision_notes":[]})", true);
    row("fill: decision_notes missing", "fill_with_nobi", fill + R"(,"promotionalText":"p"})", false);
    // This one key is in camel case among others in snake case. The reader knows just that
    // spelling, so the snake case form counts as a missing key.
    row("fill: promotional_text spelt in snake case", "fill_with_nobi", fill + R"(,"promotional_text":"p","decision_notes":[]})", false);
    // Written out in full because the shared fragment already contains whole points.
    row("fill: fractional points", "fill_with_nobi",
        R"({"name_options":[{"text":"Loop","why":"w","points":4.5}],"subtitle":"s","keywords":"k","description":"d","promotionalText":"p","claims":[],"decision_notes":[]})",
        false);
    row("locale: fields lack whatsNew", "locale_adapt",
        R"({"fields":{"name":"n","subtitle":"s","keywords":"k","description":"d","promotionalText":"p"},"keyword_notes":[],"needs_review":[]})", false);

    const QByteArray product = R"({"reference_name":"Pro","product_id":"app.loop.pro","type":"AUTO_RENEWABLE","display_name":"Pro","description":"d","duration":"ONE_MONTH","suggested_price":"$4.99","intro_offer":"")";
    // Here review_note is null and excluded_territories is absent, and the product still decodes.
    // The next row shows that problems, by contrast, must be present even if there is nothing to
    // list.
    row("plan: product without optional keys", "plan_with_nobi",
        R"({"summary":"s","rationale":[],"tradeoffs":[],"products":[)" + product + R"(,"keep_existing":false,"localizations":[],"problems":[],"review_note":null}]})", true);
    row("plan: product lacks problems", "plan_with_nobi",
        R"({"summary":"s","rationale":[],"tradeoffs":[],"products":[)" + product + R"(,"keep_existing":false,"localizations":[]}]})", false);
    // Every other key of the product is present and correctly spelt, so the failure can come only
    // from productID standing where product_id is expected.
    row("plan: productID in camel case", "plan_with_nobi",
        R"({"summary":"s","rationale":[],"tradeoffs":[],"products":[{"reference_name":"Pro","productID":"x","type":"CONSUMABLE","display_name":"Pro","description":"d","duration":"NONE","suggested_price":"","intro_offer":"","keep_existing":false,"localizations":[],"problems":[]}]})",
        false);

    const QByteArray brief = R"({"story":"s","what_it_does":"w","audience":"a","category_guess":"Health & Fitness","monetization_guess":"m")";
    row("brief: empty lists", "project_brief", brief + R"(,"features":[],"open_questions":[]})", true);
    row("brief: open_questions missing", "project_brief", brief + R"(,"features":[]})", false);

    row("previews: empty list", "screenshot_previews", R"({"directions":[]})", true);
    row("previews: direction lacks text_color", "screenshot_previews",
        R"({"directions":[{"name":"n","background":"#000000","accent":"#FFFFFF"}]})", false);
    row("previews: caption lacks headline", "screenshot_previews",
        R"({"directions":[{"name":"n","background":"#0","accent":"#1","text_color":"#2","captions":[{"subline":"s"}]}]})", false);
    // Text is not converted to a boolean. A null in the same place would be accepted and read as
    // true, as shotDirectionDefaultsAndCaptionOverrides checks.
    row("previews: device_frame as text", "screenshot_previews",
        R"({"directions":[{"name":"n","background":"#0","accent":"#1","text_color":"#2","device_frame":"yes"}]})", false);
    row("final: no checks", "screenshot_final", R"({"summary":"s","checks":[]})", true);
    row("final: check lacks issues", "screenshot_final",
        R"({"summary":"s","checks":[{"index":1,"real_ui_visible":true,"claims_supported":true,"matches_pricing":true,"readable":true,"platform_correct":true}]})", false);
    row("final: summary missing", "screenshot_final", R"({"checks":[]})", false);
    row("creative: look lacks accent", "creative_directions",
        R"({"directions":[{"name":"n","background":"#0","text_color":"#2"}]})", false);
    row("creative: shots of text", "creative_directions",
        R"({"directions":[{"name":"n","background":"#0","accent":"#1","text_color":"#2","shots":["1"]}]})", false);

    row("similarity: three keys", "similarity_scan", R"({"overall":"low","label":"Distinct","flags":[]})", true);
    row("similarity: flags missing", "similarity_scan", R"({"overall":"low","label":"Distinct"})", false);
    row("similarity: check lacks closest_app", "similarity_scan",
        R"({"overall":"low","label":"l","flags":[],"checks":[{"area":"icon","status":"distinct","note":"n"}]})", false);
    row("similarity: own_features of wrong type", "similarity_scan",
        R"({"overall":"low","label":"l","flags":[],"own_features":"x"})", false);
    row("sorting: verdict id as text", "sort_competitors", R"({"verdicts":[{"id":"12","kind":"direct","why":"w"}]})", false);
    row("sorting: verdicts", "sort_competitors", R"({"verdicts":[{"id":12,"kind":"direct","why":"w"}]})", true);

    row("insights: item lacks action", "analytics_insights",
        R"({"headline":"h","items":[{"title":"t","detail":"d","kind":"win"}]})", false);
    // Both kind and action are empty and the item is still readable, so code that uses them must
    // be ready for empty text.
    row("insights: empty action", "analytics_insights",
        R"({"headline":"h","items":[{"title":"t","detail":"d","kind":"","action":""}]})", true);
    row("answer: next_steps missing", "analytics_question", R"({"answer":"a"})", false);
    row("answer: empty next_steps", "analytics_question", R"({"answer":"a","next_steps":[]})", true);
    // The expiry is optional, but a session without its id is of no use and is refused in the next
    // row.
    row("session: without expiry", "autopilot_start", R"({"session_id":"ap-1"})", true);
    row("session: id missing", "autopilot_start", R"({"expires_at":"2026-12-17T00:00:00Z"})", false);
}

void TestNobiSchemas::resultDecoding()
{
    QFETCH(QString, task);
    QFETCH(QByteArray, result);
    QFETCH(bool, readable);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result, &error);
    // Without this check a broken literal would become an empty object, and rows that expect an
    // unreadable result would pass for the wrong reason.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(decodes(task, document.object()), readable);
}

// The first half checks what a reply with just its three required keys is filled up with. The
// second half checks how options are identified and when one may be applied.
void TestNobiSchemas::askReplyDefaultsAndOptions()
{
    const auto reply = NobiReply::fromJson(parse(R"({"reply":"r","concede":true,"remaining_points":2})"));
    QVERIFY(reply);
    QCOMPARE(reply->scoreLogReason, QString());
    QCOMPARE(reply->confidence, QStringLiteral("Medium"));
    QVERIFY(reply->options.isEmpty());

    const auto options = NobiReply::fromJson(parse(R"({"reply":"r","concede":false,"remaining_points":0,"options":[
        {"title":"Shorter","why":"w","changes":[{"field":"subtitle","value":"A","length":1,"limit":30,"over_limit":false},
                                                {"field":"name","value":"B","length":1,"limit":30,"over_limit":false}]},
        {"title":"Shorter","why":"other","changes":[{"field":"subtitle","value":"A","length":1,"limit":30,"over_limit":false},
                                                    {"field":"name","value":"B","length":1,"limit":30,"over_limit":true}]},
        {"title":"Empty","why":"w","changes":[]}]})"));
    QVERIFY(options);
    // The id is the title followed by the value of each change, here "Shorter" + "A" + "B". The
    // reason and the limit flags are not part of it, so the first two options share an id and an
    // id alone cannot tell them apart.
    QCOMPARE(options->options[0].id(), QStringLiteral("ShorterAB"));
    QCOMPARE(options->options[1].id(), options->options[0].id());
    // An option can be applied only if it has changes and none of them is over the limit. The
    // second fails because of one change out of two, the third because it has none.
    QVERIFY(options->options[0].isApplicable());
    QVERIFY(!options->options[1].isApplicable());
    QVERIFY(!options->options[2].isApplicable());
}

// Confirmation is the default and can be waived only by an explicit false together with a source
// other than "unverified". A claim without a source counts as unverified.
void TestNobiSchemas::claimConfirmation_data()
{
    QTest::addColumn<QByteArray>("claim");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("needsConfirmation");

    QTest::newRow("claim only") << QByteArray(R"({"claim":"c"})") << "unverified" << true;
    // The source outranks the flag: although the reply says no confirmation is needed, the decoded
    // claim still asks for one.
    QTest::newRow("unverified never skips confirmation") << QByteArray(R"({"claim":"c","source":"unverified","needs_confirmation":false})")
                                                         << "unverified" << true;
    QTest::newRow("known source may skip it") << QByteArray(R"({"claim":"c","source":"facts","needs_confirmation":false})")
                                              << "facts" << false;
    QTest::newRow("null reads true") << QByteArray(R"({"claim":"c","source":"facts","needs_confirmation":null})") << "facts" << true;
    // The capital letter makes this a different source, so the false in the reply is taken at its
    // word.
    QTest::newRow("comparison is exact") << QByteArray(R"({"claim":"c","source":"Unverified","needs_confirmation":false})")
                                         << "Unverified" << false;
}

void TestNobiSchemas::claimConfirmation()
{
    QFETCH(QByteArray, claim);
    QFETCH(QString, source);
    QFETCH(bool, needsConfirmation);
    const auto read = FillResult::Claim::fromJson(parse(claim));
    QVERIFY(read);
    QCOMPARE(read->source, source);
    QCOMPARE(read->needsConfirmation, needsConfirmation);
}

// Starts from the four required keys to fix the defaults, then turns to nulls and to the way a
// caption's own keys are merged into its style.
void TestNobiSchemas::shotDirectionDefaultsAndCaptionOverrides()
{
    const auto first = ShotDirection::fromJson(parse(direction));
    const auto second = ShotDirection::fromJson(parse(direction));
    QVERIFY(first && second);
    const ShotDirection &d = *first;
    QCOMPARE(d.summary, QString());
    QCOMPARE(d.captionPosition, QStringLiteral("top"));
    QCOMPARE(d.headlineWeight, QStringLiteral("heavy"));
    QVERIFY(d.deviceFrame);
    QVERIFY(!d.recommended);
    QVERIFY(d.captions.isEmpty());
    QCOMPARE(d.layout, QStringLiteral("classic"));
    QCOMPARE(d.backgroundStyle, QStringLiteral("solid"));
    // No second colour was given, and the decoded value is the background from the sample, so a
    // solid background stays a single colour.
    QCOMPARE(d.background2, QStringLiteral("#101010"));
    QCOMPARE(d.font, QStringLiteral("display"));
    QVERIFY(!d.uppercase);
    QCOMPARE(d.highlightStyle, QStringLiteral("color"));
    QCOMPARE(d.frameColor, QStringLiteral("black"));
    QCOMPARE(d.decor, QStringLiteral("none"));
    // The seed is not in the JSON; it is made up anew at each decode and is never 0 in this check.
    // Two decodes of the same text are therefore unequal.
    QVERIFY(d.decorSeed != 0 && second->decorSeed != 0);
    QVERIFY(*first != *second);
    // Copying the seed makes the two equal, which shows that nothing else differed between them.
    // Code that compares directions has to keep the seed in mind.
    ShotDirection sameSeed = *second;
    sameSeed.decorSeed = first->decorSeed;
    QCOMPARE(sameSeed, *first);
    // The seed exists only in memory and is not written, so a direction that is written and read
    // again gets a new one.
    QVERIFY(!d.toJson().contains(QLatin1String("decor_seed")));
    QCOMPARE(d.toJson().size(), 18);

    // Null gives each flag its own default, not a common false: recommended becomes false, but
    // deviceFrame becomes true.
    const auto nulls = ShotDirection::fromJson(parse(R"({"name":"n","background":"#0","accent":"#1","text_color":"#2","recommended":null,"device_frame":null})"));
    QVERIFY(nulls && !nulls->recommended && nulls->deviceFrame);

    // Layout and colours may stand beside the headline or inside style. Where both are given, the
    // outer one wins: "span" beats "tilted". An empty outer value does not count, so the second
    // caption keeps "tilted", while its outer background moves into the style.
    const auto captions = ShotDirection::fromJson(parse(R"({"name":"n","background":"#0","accent":"#1","text_color":"#2","captions":[
        {"headline":"A","layout":"span","style":{"layout":"tilted"}},
        {"headline":"B","layout":"","background":"#FFFFFF","style":{"layout":"tilted"}}]})"));
    QVERIFY(captions);
    QCOMPARE(captions->captions[0].style.layout, QStringLiteral("span"));
    QCOMPARE(captions->captions[1].style.layout, QStringLiteral("tilted"));
    QCOMPARE(captions->captions[1].style.background, QStringLiteral("#FFFFFF"));
    // Writing uses one form only: the overrides are all placed under style, and no layout key is
    // left beside the headline.
    const QJsonObject written = captions->captions[0].toJson();
    QCOMPARE(written.keys(), (QStringList{"badge", "headline", "highlight", "mascot", "style", "subline"}));
    QCOMPARE(ShotStyle().toJson(), QJsonObject());
}

// Checks how a single screen gets its final look, how neighbouring screens are joined into pairs,
// and when a final check counts as passed.
void TestNobiSchemas::shotDirectionResolveAndPairs()
{
    ShotDirection d = ShotDirection::fromJson(parse(direction)).value();
    d.captions = {ShotDirection::Caption{}, ShotDirection::Caption{}};
    d.captions[0].style.accent = QStringLiteral("#00FF00");
    // The caption's overrides replace the shared values and all else is kept, including the
    // captions and the seed. That is why the result can be compared with a copy that has only its
    // accent changed.
    const ShotDirection resolved = d.resolved(0);
    QCOMPARE(resolved.accent, QStringLiteral("#00FF00"));
    ShotDirection onlyAccent = d;
    onlyAccent.accent = QStringLiteral("#00FF00");
    QCOMPARE(resolved, onlyAccent);
    // There are two captions, so indexes 2 and -1 have none. The direction is then returned
    // unchanged and no error is raised.
    QCOMPARE(d.resolved(2), d);
    QCOMPARE(d.resolved(-1), d);

    ShotDirection span = d;
    span.layout = QStringLiteral("span");
    // The arguments are the screen's index and the number of screens. The flag in the pair is true
    // for the first screen of the two and false for the second; a screen without a partner gives
    // nullopt.
    QCOMPARE(span.spanLayout(1, 2), (std::pair{QStringLiteral("span"), false}));
    QCOMPARE(span.spanLayout(0, 1), std::nullopt);
    QCOMPARE(span.spanLayout(4, 5), std::nullopt); // 0+1 and 2+3 pair, 4 has no partner

    ShotDirection spread = d;
    // Screen 0 keeps the classic layout and screens 1 to 3 ask for "spread". Pairs are counted
    // from the start of such a run, not from screen 0, so 1 and 2 belong together and 3 is left
    // alone. Counting from 0 would have joined 2 and 3.
    spread.captions = QList<ShotDirection::Caption>(4);
    for (int i = 1; i < 4; ++i)
        spread.captions[i].style.layout = QStringLiteral("spread");
    QCOMPARE(spread.spanLayout(0, 4), std::nullopt);
    QCOMPARE(spread.spanLayout(1, 4), (std::pair{QStringLiteral("spread"), true}));
    QCOMPARE(spread.spanLayout(2, 4), (std::pair{QStringLiteral("spread"), false}));
    QCOMPARE(spread.spanLayout(3, 4), std::nullopt);

    const auto check = ShotFinalResult::Check::fromJson(parse(R"({"index":1,"real_ui_visible":true,"claims_supported":true,"matches_pricing":true,"readable":true,"platform_correct":true,"issues":[]})"));
    QVERIFY(check && check->passed());
    // One false flag is enough to fail the check, even though the list of issues is still empty.
    ShotFinalResult::Check failed = *check;
    failed.readable = false;
    QVERIFY(!failed.passed());
}

// One JSON object feeds two readings: the creative's own fields and the ShotDirection kept in
// look. They share names such as layout but have separate defaults, so a missing layout is "split"
// in one and "classic" in the other.
void TestNobiSchemas::creativeLookReadsTwice()
{
    const auto look = CreativeDirection::fromJson(parse(direction));
    QVERIFY(look);
    QCOMPARE(look->summary, QString());
    QCOMPARE(look->headline, QString());
    QCOMPARE(look->layout, QStringLiteral("split"));
    QCOMPARE(look->side, QStringLiteral("right"));
    QCOMPARE(look->shots, QList<qint64>{1});
    QVERIFY(!look->recommended);
    QVERIFY(look->problems.isEmpty());
    QCOMPARE(look->look.layout, QStringLiteral("classic"));
    QCOMPARE(look->look.name, QStringLiteral("Bold"));
    QCOMPARE(look->look.accent, QStringLiteral("#FF3366"));

    // When layout and recommended are given, both readings take over the same values; they differ
    // only where a default steps in.
    const auto fan = CreativeDirection::fromJson(parse(R"({"name":"n","background":"#0","accent":"#1","text_color":"#2","layout":"fan","recommended":true})"));
    QVERIFY(fan);
    QCOMPARE(fan->layout, QStringLiteral("fan"));
    QCOMPARE(fan->look.layout, QStringLiteral("fan"));
    QVERIFY(fan->recommended && fan->look.recommended);
}

// Shots are numbered from 1 as in the reply, while the result holds indexes from 0. With four
// screens, 3 becomes 2, and both 0 and 9 are out of range. If nothing valid is left, the first
// screen is drawn, so the result is not empty in these rows.
void TestNobiSchemas::creativeChosenScreens_data()
{
    QTest::addColumn<QList<qint64>>("shots");
    QTest::addColumn<QList<qsizetype>>("drawn");
    QTest::newRow("out of range skipped") << QList<qint64>{3, 9} << QList<qsizetype>{2};
    QTest::newRow("nothing valid: first screen") << QList<qint64>{0, 9} << QList<qsizetype>{0};
    QTest::newRow("repeats kept") << QList<qint64>{2, 2} << QList<qsizetype>{1, 1};
}

void TestNobiSchemas::creativeChosenScreens()
{
    QFETCH(QList<qint64>, shots);
    QFETCH(QList<qsizetype>, drawn);
    CreativeDirection look;
    look.shots = shots;
    QCOMPARE(look.chosenScreens(4), drawn);
}

// Follows a similarity result from a sparse reply through its stored bytes and into MarketState,
// and checks the titles shown for its areas on the way.
void TestNobiSchemas::similarityDefaultsRoundTripAndTitles()
{
    const auto bare = SimilarityResult::fromJson(parse(R"({"overall":"low","label":"l","flags":[
        {"which_app":"Streaks","what_matches":"m","why_it_matters":"w","what_differs":"d","what_can_change":"c","severity":"high"}]})"));
    QVERIFY(bare);
    QVERIFY(bare->checks.isEmpty() && bare->ownFeatures.isEmpty() && bare->notComparable.isEmpty());
    QCOMPARE(bare->reviewNote, QString());
    QCOMPARE(bare->flags[0].fix, QStringLiteral("none"));
    QVERIFY(bare->flags[0].sharedFeatures.isEmpty());

    SimilarityResult full = *bare;
    full.checks = {{QStringLiteral("icon"), QStringLiteral("similar"), QStringLiteral("Streaks"), QStringLiteral("n")}};
    full.appSummary = QStringLiteral("A habit tracker");
    QCOMPARE(full.toJson().keys().size(), 8);
    // What stored writes, fromStored must read back as an equal value, the added check and summary
    // included. Text that is not JSON gives nullopt.
    QCOMPARE(SimilarityResult::fromStored(full.stored()), full);
    QCOMPARE(SimilarityResult::fromStored("not json"), std::nullopt);

    // The first two areas have fixed titles that do not follow from their names. For others, each
    // word gets a capital and the rest becomes lower case. Spaces and tabs separate words and are
    // kept, a hyphen does not, hence "In-app", and accented letters are handled too.
    const QList<std::pair<QString, QString>> titles{
        {QStringLiteral("own_apps"), QStringLiteral("Your other apps")},
        {QStringLiteral("name_subtitle"), QStringLiteral("Name & subtitle")},
        {QStringLiteral("in-app pricing\tmodel"), QStringLiteral("In-app Pricing\tModel")},
        {QStringLiteral("ÉCRAN pRINCIPAL"), QStringLiteral("Écran Principal")},
    };
    for (const auto &[area, title] : titles)
        QCOMPARE((SimilarityResult::Check{area, {}, {}, {}}.areaTitle()), title);

    MarketState market;
    market.setSimilarity(full);
    QCOMPARE(market.similarity(), full);
    // Valid JSON, but without the required keys. The state then reports no result, just as it
    // would for bytes that cannot be parsed.
    market.similarityData = QByteArrayLiteral("{}");
    QCOMPARE(market.similarity(), std::nullopt);
    QCOMPARE(SimilarityInput{}.toJson().contains(QLatin1String("context")), false);
}

// Checks which optional parts of a plan are written and then how a ProjectRecord keeps the plan as
// bytes, including bytes it cannot read.
void TestNobiSchemas::planStoredFormOnTheRecord()
{
    PlanResult plan{QStringLiteral("One subscription"), {}, {}, {}, std::nullopt};
    plan.products.append(PlanResult::Product(QStringLiteral("Pro"), QStringLiteral("app.loop.pro"), QStringLiteral("AUTO_RENEWABLE"),
                                             QStringLiteral("Pro"), QStringLiteral("All of Loop"), QStringLiteral("ONE_MONTH"),
                                             QStringLiteral("$4.99"), QString(), false,
                                             {{QStringLiteral("de-DE"), QStringLiteral("Pro"), QStringLiteral("Alles")}}, {}));
    const QJsonObject written = plan.toJson();
    // Unset and empty are two different states: an unset list leaves the key out, while an empty
    // list is written as []. Note that the plan spells this key in camel case and its products in
    // snake case.
    QVERIFY(!written.contains(QLatin1String("excludedTerritories")));
    const QJsonObject product = written.value(QLatin1String("products")).toArray().first().toObject();
    QVERIFY(!product.contains(QLatin1String("review_note")) && !product.contains(QLatin1String("excluded_territories")));
    plan.excludedTerritories = QStringList();
    QCOMPARE(plan.toJson().value(QLatin1String("excludedTerritories")), QJsonValue(QJsonArray()));

    ProjectRecord record(QStringLiteral("Loop"), QStringLiteral("IOS"), QStringLiteral("1.0"), QStringLiteral("#FF0000"),
                         QStringLiteral("en-US"), QStringLiteral("new"), true, QString(), {});
    QCOMPARE(record.commercePlan(), std::nullopt);
    record.setCommercePlan(plan);
    QCOMPARE(record.commercePlan(), plan);
    QCOMPARE(parse(*record.commercePlanData()), plan.toJson());
    // Parses as JSON but lacks the other keys a plan requires, so it stands for stored data that
    // the reader cannot use.
    record.setCommercePlanData(QByteArrayLiteral(R"({"summary":"s"})"));
    // Must come before the call that logs. It also makes the warning part of the test, since Qt
    // Test fails a function whose expected message does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("commercePlanData .* cannot be read")));
    QCOMPARE(record.commercePlan(), std::nullopt);
    // Reading failed, yet the bytes are still as they were set. The getter must not clear them, or
    // a plan that is merely unreadable would be lost by looking at it.
    QCOMPARE(*record.commercePlanData(), QByteArrayLiteral(R"({"summary":"s"})"));
    // Setting no plan removes the bytes altogether instead of storing an empty or null document.
    record.setCommercePlan(std::nullopt);
    QCOMPARE(record.commercePlanData(), std::nullopt);
}

// Creates a QCoreApplication only, so the tests run without a display. The moc file has to be
// included after it because the class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestNobiSchemas)
#include "tst_nobischemas.moc"
