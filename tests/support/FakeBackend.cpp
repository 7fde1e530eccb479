/*
 * Plays the app's backend for tests over TLS: sign-in and accounts, a small database interface,
 * the assistant and review-alert functions. Requests enter through the server's fallback and reach
 * answer(), which picks the scripted, built-in or test-supplied reply. Users, tokens, pending
 * sign-in codes and registrations live in member maps shared by the handlers, so a code made by
 * one request is redeemed by a later one. The free functions at the top build canned assistant
 * results, which the constructor registers by task name. Time comes from now(), so a test clock
 * can age tokens and codes.
 */
#include "FakeBackend.h"

#include "Clock.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QUuid>

namespace {

// Makes the opaque strings used for codes, tokens, page IDs and secrets. 24 bytes become exactly
// 32 Base64 characters (24 * 8 / 6), and the URL alphabet has no "+", "/" or space, which lets
// callers paste a token into a query without encoding it.
QString randomToken()
{
    // The buffer starts uninitialised because the loop below writes each byte before anything
    // reads it.
    QByteArray bytes(24, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A body that isn't JSON, or is JSON but not an object, comes back as an empty object, so lookups
// on it give empty strings instead of failing. A handler that must tell malformed from empty has
// to parse the body itself, as assistant() does.
QJsonObject jsonBody(const RecordedRequest &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

ScriptedAnswer jsonAnswer(int status, const QJsonObject &object)
{
    return ScriptedAnswer::json(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The browser is sent on to the address, with these added to its query (its own items kept),
// written as a form the way the service's own encoder writes one: a space is "+".
ScriptedAnswer redirectTo(const QString &address, const QList<QPair<QString, QString>> &items)
{
    // The address is encoded first, so the search for "?" and the appending below work on the
    // bytes that go into the header.
    QByteArray location = QUrl(address).toEncoded();
    for (const auto &[name, value] : items) {
        // Tested again for each item: the first one added to an address without a query gets "?",
        // and the next then finds that "?" and gets "&". An address that already has "?x=1" gets
        // "&" from the start.
        location += location.contains('?') ? '&' : '?';
        // The space is excluded from percent-encoding so it can be turned into "+" afterwards; a
        // real plus sign has become "%2B" by then and can't be confused with it. "a b+c" is
        // written as "a+b%2Bc".
        location += QUrl::toPercentEncoding(name, " ").replace(' ', '+') + '='
                    + QUrl::toPercentEncoding(value, " ").replace(' ', '+');
    }
    return ScriptedAnswer{302, {{QByteArrayLiteral("Location"), location}}, {}, 0};
}

// The S256 transformation of PKCE: the SHA-256 digest in URL-safe Base64 without padding. The
// 32-byte digest gives 43 characters. The result is compared as a string with the challenge the
// client sent, so keeping the "=" or using the ordinary alphabet would make each exchange fail.
QString challengeOf(const QByteArray &verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The listing's field limits, in characters; the assistant's answers keep to them.
qsizetype fieldLimit(const QString &field)
{
    static const QMap<QString, qsizetype> limits{{QStringLiteral("name"), 30}, {QStringLiteral("subtitle"), 30},
                                                 {QStringLiteral("keywords"), 100},
                                                 {QStringLiteral("promotionalText"), 170}};
    // A field that isn't in the table, such as the description, gets 4000.
    return limits.value(field, 4000);
}

// Reads the locale from the request's context object and gives an empty string when either is
// absent. localeMade() doesn't use this, because its request names the locale at the top level.
QString localeOf(const QJsonObject &input)
{
    return input.value(QLatin1String("context")).toObject().value(QLatin1String("locale")).toString();
}

// A text for the field in the request's locale, cut to the field's limit.
QString draftFor(const QString &field, const QString &locale, const QString &style)
{
    // The three values are substituted in one arg() call, so a "%2" inside an app name passed as
    // the style stays literal. "Clear", "subtitle" and "en-US" give "Clear subtitle (en-US)", 22
    // characters, which the limit of 30 leaves whole.
    return QStringLiteral("%1 %2 (%3)").arg(style, field, locale).left(fieldLimit(field));
}

// Scores by length alone. A name of 30 characters is within its limit and gets 80; one of 31 gets
// 40 and over_limit true. The length counts UTF-16 units, as QString does, so an emoji outside the
// basic plane counts as two.
QJsonObject rescored(const QJsonObject &input)
{
    const QString field = input.value(QLatin1String("field")).toString();
    const qsizetype length = input.value(QLatin1String("value")).toString().size();
    const qsizetype limit = fieldLimit(field);
    return {{QStringLiteral("score"), length > limit ? 40 : 80},
            {QStringLiteral("verdict"), QStringLiteral("The %1 reads well for %2.").arg(field, localeOf(input))},
            {QStringLiteral("reasons"), QJsonArray{QStringLiteral("Clear for %1").arg(localeOf(input))}},
            {QStringLiteral("keywords_covered"), QJsonArray()},
            {QStringLiteral("keywords_missing"), QJsonArray()},
            {QStringLiteral("confidence"), QStringLiteral("medium")},
            {QStringLiteral("length"), length},
            {QStringLiteral("limit"), limit},
            {QStringLiteral("over_limit"), length > limit}};
}

// Returns two suggestions that differ in their style word. The text is cut to the field's limit at
// each step, which is what makes the constant over_limit false hold.
QJsonObject suggested(const QJsonObject &input)
{
    const QString field = input.value(QLatin1String("field")).toString();
    QJsonArray suggestions;
    for (const QString &style : {QStringLiteral("Clear"), QStringLiteral("Bold")}) {
        // The locked words stay in every suggestion.
        QString text = draftFor(field, localeOf(input), style);
        // Each word goes to the front and the cut falls on the end, so the draft's tail is lost
        // before the words are, as long as the words themselves fit. For a subtitle in "en-US"
        // with "plan" and "track", the 22 characters grow to 27, then 33, and are cut to the 30 of
        // "track plan Clear subtitle (en-".
        for (const QJsonValue &word : input.value(QLatin1String("lockedWords")).toArray())
            text = (word.toString() + u' ' + text).left(fieldLimit(field));
        // The style is capitalised inside the text but reported in lower case, so the two differ
        // on purpose of form: "Clear" in the text, "clear" here.
        suggestions.append(QJsonObject{{QStringLiteral("style"), style.toLower()},
                                       {QStringLiteral("text"), text},
                                       {QStringLiteral("points"), 5},
                                       {QStringLiteral("reasons"), QJsonArray{QStringLiteral("Fits the %1 field").arg(field)}},
                                       {QStringLiteral("keywords_added"), QJsonArray()},
                                       {QStringLiteral("keywords_removed"), QJsonArray()},
                                       {QStringLiteral("unverified_claims"), QJsonArray()},
                                       {QStringLiteral("length"), text.size()},
                                       {QStringLiteral("limit"), fieldLimit(field)},
                                       {QStringLiteral("over_limit"), false},
                                       {QStringLiteral("missing_locked"), QJsonArray()}});
    }
    return {{QStringLiteral("suggestions"), suggestions}};
}

// Quotes the last message of the conversation back, so a test can see which one was taken as the
// question. Earlier messages have no effect.
QJsonObject answered(const QJsonObject &input)
{
    const QJsonArray messages = input.value(QLatin1String("messages")).toArray();
    // last() must not be called on an empty array, hence the check; without messages the reply
    // quotes an empty string.
    const QString asked = messages.isEmpty() ? QString() : messages.last().toObject().value(QLatin1String("text")).toString();
    return {{QStringLiteral("reply"), QStringLiteral("About \"%1\": here is what I'd change.").arg(asked)},
            {QStringLiteral("concede"), false},
            {QStringLiteral("remaining_points"), 0}};
}

// The app's name and locale as the request's context gives them.
QString appOf(const QJsonObject &input)
{
    // The name is looked up in the context object. The fallback keeps the sentences built from it
    // readable when a request carries no name.
    const QString name = input.value(QLatin1String("context")).toObject().value(QLatin1String("appName")).toString();
    return name.isEmpty() ? QStringLiteral("the app") : name;
}

// The six texts of a listing, shared by filled() and localeMade(). The app's name takes the place
// of the style in the name draft, so "Planner" in "de-DE" gives "Planner name (de-DE)". The
// keywords and release notes are the same for each locale.
QJsonObject listingFields(const QString &app, const QString &locale)
{
    return {{QStringLiteral("name"), draftFor(QStringLiteral("name"), locale, app)},
            {QStringLiteral("subtitle"), draftFor(QStringLiteral("subtitle"), locale, QStringLiteral("Clear"))},
            {QStringLiteral("keywords"), QStringLiteral("plan,track,focus")},
            {QStringLiteral("description"), QStringLiteral("%1 helps you every day (%2).").arg(app, locale)},
            {QStringLiteral("promotionalText"), draftFor(QStringLiteral("promotionalText"), locale, QStringLiteral("New"))},
            {QStringLiteral("whatsNew"), QStringLiteral("Fixes and polish.")}};
}

// Starts from the common listing and reshapes it: the name is offered as a list of options to
// choose from rather than as a field, and no release notes are returned.
QJsonObject filled(const QJsonObject &input)
{
    const QString app = appOf(input);
    const QString locale = localeOf(input);
    QJsonObject result = listingFields(app, locale);
    // The single name must go because name_options, added below, carries the same draft as a
    // choice.
    result.remove(QStringLiteral("name"));
    result.remove(QStringLiteral("whatsNew"));
    result.insert(QStringLiteral("name_options"),
                  QJsonArray{QJsonObject{{QStringLiteral("text"), draftFor(QStringLiteral("name"), locale, app)},
                                         {QStringLiteral("why"), QStringLiteral("Says what %1 does").arg(app)},
                                         {QStringLiteral("points"), 6}}});
    result.insert(QStringLiteral("claims"), QJsonArray());
    result.insert(QStringLiteral("decision_notes"), QJsonArray{QStringLiteral("Written for %1").arg(locale)});
    return result;
}

// Answers both locale tasks. The target locale is the top-level "locale" of the input, not the one
// in its context, which may be a different locale. Unlike filled(), it keeps the name and the
// release notes among the fields.
QJsonObject localeMade(const QJsonObject &input)
{
    const QString locale = input.value(QLatin1String("locale")).toString();
    return {{QStringLiteral("fields"), listingFields(appOf(input), locale)},
            {QStringLiteral("keyword_notes"), QJsonArray{QStringLiteral("Keywords chosen for %1").arg(locale)}},
            {QStringLiteral("needs_review"), QJsonArray()}};
}

// Always reports one finding, about the subtitle, with a constant key, so repeated audits can be
// matched to each other. Only the app's name and the number of screenshots depend on the input.
QJsonObject audited(const QJsonObject &input)
{
    const QString app = appOf(input);
    const QJsonObject finding{{QStringLiteral("key"), QStringLiteral("nobi.subtitle.vague")},
                              {QStringLiteral("type"), QStringLiteral("improvement")},
                              {QStringLiteral("category"), QStringLiteral("metadata")},
                              {QStringLiteral("area"), QStringLiteral("subtitle")},
                              {QStringLiteral("field"), QStringLiteral("subtitle")},
                              {QStringLiteral("title"), QStringLiteral("The subtitle could say more")},
                              {QStringLiteral("detail"), QStringLiteral("Say what %1 does in the subtitle.").arg(app)},
                              {QStringLiteral("evidence"), QJsonArray()},
                              {QStringLiteral("why"), QStringLiteral("The subtitle is read before the screenshots.")},
                              {QStringLiteral("points"), 3},
                              {QStringLiteral("confidence"), QStringLiteral("medium")},
                              {QStringLiteral("fix_label"), QStringLiteral("Rewrite the subtitle")},
                              {QStringLiteral("would_accept"), QStringLiteral("A subtitle naming the main task")}};
    // Just the count is used. Two screenshots give reviewed 2 and first_three_clear false; three
    // or more give true.
    const qsizetype shots = input.value(QLatin1String("screenshots")).toArray().size();
    return {{QStringLiteral("summary"), QStringLiteral("%1 reads well; one thing to sharpen.").arg(app)},
            {QStringLiteral("findings"), QJsonArray{finding}},
            {QStringLiteral("screenshot_story"), QJsonObject{{QStringLiteral("reviewed"), shots},
                                                             {QStringLiteral("first_three_clear"), shots >= 3},
                                                             {QStringLiteral("notes"), QJsonArray()}}}};
}

// Proposes a single monthly subscription with one localization for each requested locale, in the
// request's order. A request without locales gets an empty list, not a default locale.
QJsonObject planned(const QJsonObject &input)
{
    const QString bundle = input.value(QLatin1String("bundleID")).toString();
    QJsonArray localizations;
    for (const QJsonValue &locale : input.value(QLatin1String("locales")).toArray())
        localizations.append(QJsonObject{{QStringLiteral("locale"), locale.toString()},
                                         {QStringLiteral("display_name"), QStringLiteral("Pro")},
                                         {QStringLiteral("description"), QStringLiteral("Everything, unlocked.")}});
    // The product ID is built on the bundle ID: "com.example.app" gives
    // "com.example.app.pro.monthly", and a missing bundle ID gives "app.pro.monthly".
    const QJsonObject product{{QStringLiteral("reference_name"), QStringLiteral("Pro Monthly")},
                              {QStringLiteral("product_id"), (bundle.isEmpty() ? QStringLiteral("app") : bundle) + QStringLiteral(".pro.monthly")},
                              {QStringLiteral("type"), QStringLiteral("AUTO_RENEWABLE")},
                              {QStringLiteral("display_name"), QStringLiteral("Pro")},
                              {QStringLiteral("description"), QStringLiteral("Everything, unlocked.")},
                              {QStringLiteral("duration"), QStringLiteral("ONE_MONTH")},
                              {QStringLiteral("suggested_price"), QStringLiteral("4.99")},
                              {QStringLiteral("intro_offer"), QStringLiteral("none")},
                              {QStringLiteral("keep_existing"), false},
                              {QStringLiteral("localizations"), localizations},
                              {QStringLiteral("problems"), QJsonArray()}};
    return {{QStringLiteral("summary"), QStringLiteral("One monthly plan for %1.").arg(appOf(input))},
            {QStringLiteral("rationale"), QJsonArray{QStringLiteral("One plan is easy to choose")}},
            {QStringLiteral("tradeoffs"), QJsonArray()},
            {QStringLiteral("products"), QJsonArray{product}}};
}

// Returns a fixed brief in which only the app's name varies, so a test can compare the remaining
// texts literally.
QJsonObject briefed(const QJsonObject &input)
{
    const QString app = appOf(input);
    return {{QStringLiteral("story"), QStringLiteral("%1 grew out of a daily need.").arg(app)},
            {QStringLiteral("what_it_does"), QStringLiteral("%1 keeps the day in order.").arg(app)},
            {QStringLiteral("audience"), QStringLiteral("Busy people")},
            {QStringLiteral("features"), QJsonArray{QStringLiteral("Lists"), QStringLiteral("Reminders")}},
            {QStringLiteral("category_guess"), QStringLiteral("Productivity")},
            {QStringLiteral("monetization_guess"), QStringLiteral("Subscription")},
            {QStringLiteral("open_questions"), QJsonArray()}};
}

// Offers two looks, and the comparison with one of the names marks exactly one as recommended.
// Renaming that style in the list without changing the comparison would leave no recommendation.
QJsonObject shotDirections(const QJsonObject &input)
{
    QJsonArray directions;
    for (const QString &name : {QStringLiteral("Calm"), QStringLiteral("Bold")})
        directions.append(QJsonObject{{QStringLiteral("name"), name},
                                      {QStringLiteral("summary"), QStringLiteral("%1 screens for %2").arg(name, appOf(input))},
                                      {QStringLiteral("background"), QStringLiteral("#1E2A44")},
                                      {QStringLiteral("accent"), QStringLiteral("#FFB020")},
                                      {QStringLiteral("text_color"), QStringLiteral("#FFFFFF")},
                                      {QStringLiteral("recommended"), name == QLatin1String("Calm")},
                                      {QStringLiteral("captions"), QJsonArray{QJsonObject{{QStringLiteral("headline"), QStringLiteral("Plan your day")}}}}});
    return {{QStringLiteral("directions"), directions}};
}

// Passes each rendered screenshot without looking at its content. The index counts from zero in
// the order of the request, so three images give checks 0, 1 and 2, and none gives an empty list
// with a summary that says 0.
QJsonObject shotsChecked(const QJsonObject &input)
{
    QJsonArray checks;
    const qsizetype rendered = input.value(QLatin1String("rendered")).toArray().size();
    for (qsizetype i = 0; i < rendered; ++i)
        checks.append(QJsonObject{{QStringLiteral("index"), i},
                                  {QStringLiteral("real_ui_visible"), true},
                                  {QStringLiteral("claims_supported"), true},
                                  {QStringLiteral("matches_pricing"), true},
                                  {QStringLiteral("readable"), true},
                                  {QStringLiteral("platform_correct"), true},
                                  {QStringLiteral("issues"), QJsonArray()}});
    return {{QStringLiteral("summary"), QStringLiteral("%1 screenshots look ready.").arg(rendered)}, {QStringLiteral("checks"), checks}};
}

// Has the same structure as shotDirections(), with a headline of its own for each direction. Here
// too one comparison by name decides which is recommended.
QJsonObject creativeDirections(const QJsonObject &input)
{
    QJsonArray directions;
    for (const QString &name : {QStringLiteral("Bright"), QStringLiteral("Quiet")})
        directions.append(QJsonObject{{QStringLiteral("name"), name},
                                      {QStringLiteral("summary"), QStringLiteral("%1 look for %2").arg(name, appOf(input))},
                                      {QStringLiteral("headline"), QStringLiteral("Your day, sorted")},
                                      {QStringLiteral("background"), QStringLiteral("#FFF4E0")},
                                      {QStringLiteral("accent"), QStringLiteral("#FF6A3D")},
                                      {QStringLiteral("text_color"), QStringLiteral("#1E2A44")},
                                      {QStringLiteral("captions"), QJsonArray{QJsonObject{{QStringLiteral("headline"), QStringLiteral("Your day, sorted")}}}},
                                      {QStringLiteral("recommended"), name == QLatin1String("Bright")}});
    return {{QStringLiteral("directions"), directions}};
}

// The name comes from the "own" object of this task's input rather than from the context, which is
// why appOf() isn't used and the fallback is a different one.
QJsonObject similarityScanned(const QJsonObject &input)
{
    const QString own = input.value(QLatin1String("own")).toObject().value(QLatin1String("name")).toString();
    return {{QStringLiteral("overall"), QStringLiteral("low")},
            {QStringLiteral("label"), QStringLiteral("%1 stands apart").arg(own.isEmpty() ? QStringLiteral("Your app") : own)},
            {QStringLiteral("flags"), QJsonArray()}};
}

QJsonObject competitorsSorted(const QJsonObject &input)
{
    QJsonArray verdicts;
    // Each candidate's ID is copied back as the JSON value it came as, number or string, so the
    // caller can match verdicts to candidates. Order and duplicates are kept.
    for (const QJsonValue &candidate : input.value(QLatin1String("candidates")).toArray())
        verdicts.append(QJsonObject{{QStringLiteral("id"), candidate.toObject().value(QLatin1String("id"))},
                                    {QStringLiteral("kind"), QStringLiteral("direct")},
                                    {QStringLiteral("why"), QStringLiteral("Same job as yours")}});
    return {{QStringLiteral("verdicts"), verdicts}};
}

QJsonObject insights(const QJsonObject &input)
{
    return {{QStringLiteral("headline"), QStringLiteral("Downloads of %1 are steady.").arg(appOf(input))},
            {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Steady week")},
                                                             {QStringLiteral("detail"), QStringLiteral("No big change")},
                                                             {QStringLiteral("kind"), QStringLiteral("info")},
                                                             {QStringLiteral("action"), QStringLiteral("Keep going")}}}}};
}

// The question is echoed in the answer, which shows a test that its own text arrived and not that
// of another call.
QJsonObject analyticsAnswered(const QJsonObject &input)
{
    const QString question = input.value(QLatin1String("question")).toString();
    return {{QStringLiteral("answer"), QStringLiteral("About \"%1\": the numbers are steady.").arg(question)},
            {QStringLiteral("next_steps"), QJsonArray{QStringLiteral("Check again next week")}}};
}

// Each call makes a new ID, and nothing records it. assistant() checks only that a session sent
// later is a string, so an invented ID is accepted as well. The parameter is there to fit the
// responder's signature.
QJsonObject autopilotOpened(const QJsonObject &)
{
    return {{QStringLiteral("session_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)}};
}

} // namespace

// The usual form for tests: a certificate for the loopback address, no separate host name, and
// port 0, which leaves the choice of a free port to the system.
FakeBackend::FakeBackend(QObject *parent)
    : FakeBackend(TestCertificate::makeForLoopback(), {}, 0, parent)
{
}

// Sets up TLS, port and handlers but doesn't listen yet; that happens in start(). A host name
// given here changes the addresses handed out, not where the server listens.
FakeBackend::FakeBackend(const TestCertificate &tls, const QString &hostName, quint16 port, QObject *parent)
    : QObject(parent), m_tls(tls), m_hostName(hostName)
{
    m_server.useTls(m_tls.certificate, m_tls.privateKey);
    m_server.setPort(port);
    // Each request is answered before it is logged, so the log hook sees the request together with
    // the reply that is about to be sent. The local variable hides the free function of the same
    // name, but only inside this lambda.
    m_server.setFallback([this](const RecordedRequest &request) {
        ScriptedAnswer answered = answer(request);
        if (m_requestLog)
            m_requestLog(request, answered);
        return answered;
    });
    // These are defaults. The map holds one responder per task name, so setAIResponder() and
    // setAIResult() replace an entry, and a task without an entry is answered with unknown_task.
    m_aiResponders.insert(QStringLiteral("rescore_field"), rescored);
    m_aiResponders.insert(QStringLiteral("field_suggestions"), suggested);
    m_aiResponders.insert(QStringLiteral("ask_nobi"), answered);
    m_aiResponders.insert(QStringLiteral("full_audit"), audited);
    m_aiResponders.insert(QStringLiteral("fill_with_nobi"), filled);
    // Both locale tasks share one responder because their results have the same shape.
    m_aiResponders.insert(QStringLiteral("locale_adapt"), localeMade);
    m_aiResponders.insert(QStringLiteral("locale_interview"), localeMade);
    m_aiResponders.insert(QStringLiteral("plan_with_nobi"), planned);
    m_aiResponders.insert(QStringLiteral("project_brief"), briefed);
    m_aiResponders.insert(QStringLiteral("screenshot_previews"), shotDirections);
    m_aiResponders.insert(QStringLiteral("screenshot_final"), shotsChecked);
    m_aiResponders.insert(QStringLiteral("creative_directions"), creativeDirections);
    m_aiResponders.insert(QStringLiteral("similarity_scan"), similarityScanned);
    m_aiResponders.insert(QStringLiteral("sort_competitors"), competitorsSorted);
    m_aiResponders.insert(QStringLiteral("analytics_insights"), insights);
    m_aiResponders.insert(QStringLiteral("analytics_question"), analyticsAnswered);
    m_aiResponders.insert(QStringLiteral("autopilot_start"), autopilotOpened);
}

FakeBackend::~FakeBackend() = default;

bool FakeBackend::start()
{
    return m_server.start();
}

// Swaps in the given host name and keeps the server's scheme and port. The sign-in pages and
// webhook addresses are built from this, so they too lead to the name the certificate was made
// for.
QUrl FakeBackend::baseURL() const
{
    QUrl url = m_server.baseURL();
    if (!m_hostName.isEmpty())
        url.setHost(m_hostName);
    return url;
}

// Returns the authority that the client has to trust, not the server's own certificate.
QList<QSslCertificate> FakeBackend::caCertificates() const
{
    return {m_tls.authority};
}

// Stands in for opening the mail and following the link: it gives the address the app would be
// called back with. The code isn't used up by asking; token() does that.
QUrl FakeBackend::callbackFor(const QString &email) const
{
    // Searched from the newest link backwards, so after a second request for the same address the
    // later code is returned. Without a link for it the URL is empty.
    for (auto it = m_sentLinks.crbegin(); it != m_sentLinks.crend(); ++it) {
        if (it->email == email)
            return QUrl(it->redirectTo + QStringLiteral("?code=") + it->code);
    }
    return {};
}

// Makes a code that exists but can't be redeemed by the client under test, like a link requested
// on another device. The verifier is random and thrown away, so the exchange ends in
// bad_code_verifier.
QString FakeBackend::foreignCode(const QString &email)
{
    const QString code = randomToken();
    // Marked as a magic link with no user, so token() doesn't apply the age limit to it and gets
    // as far as the verifier check.
    m_flows.insert(code, Flow{challengeOf(randomToken().toLatin1()), {}, email, {}, now(), true});
    return code;
}

// Signs someone in without going through a link, creating the account on first use. The result is
// the same JSON that the token endpoint sends, and its tokens are registered like any others.
QJsonObject FakeBackend::issueSessionFor(const QString &email)
{
    QString id = userWithEmail(email);
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_users.insert(id, User{id, email, false, {}});
    }
    return QJsonDocument::fromJson(session(id).body).object();
}

// Reads the server's record of requests instead of keeping a list of accepted calls, so calls that
// database() refused or that got a scripted answer are included, oldest bodies and all, in the
// record's order.
QList<QJsonObject> FakeBackend::procedureCalls(const QString &name) const
{
    QList<QJsonObject> calls;
    for (const RecordedRequest &request : m_server.requests()) {
        if (request.method == "POST" && request.path == QStringLiteral("/rest/v1/rpc/") + name)
            calls.append(jsonBody(request));
    }
    return calls;
}

// Counts the refresh tokens that would still be found for the user. Rotation replaces a token by
// its successor, so refreshing leaves the number unchanged, while each new sign-in adds one.
int FakeBackend::liveRefreshTokens(const QString &userID) const
{
    int count = 0;
    for (const QString &owner : m_refreshTokens)
        count += owner == userID ? 1 : 0;
    return count;
}

// Ends the account's sessions the way a global logout does. Access tokens are moved rather than
// deleted, so the authentication service can answer session_not_found while the database, which
// looks at the token alone, goes on accepting them until they expire.
void FakeBackend::endSessionsOf(const QString &userID)
{
    for (auto it = m_accessTokens.begin(); it != m_accessTokens.end();) {
        if (it->userID == userID) {
            // Copied before the erase, which invalidates the key and value behind the iterator.
            m_endedAccessTokens.insert(it.key(), it.value());
            it = m_accessTokens.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_refreshTokens.begin(); it != m_refreshTokens.end();)
        it = it.value() == userID ? m_refreshTokens.erase(it) : std::next(it);
}

// Deletes the account but leaves its access tokens in place on purpose of the answer they get:
// bearerOf() still finds the token and reports the user as gone, not the token as unknown.
void FakeBackend::forgetUser(const QString &userID)
{
    m_users.remove(userID);
    for (auto it = m_refreshTokens.begin(); it != m_refreshTokens.end();)
        it = it.value() == userID ? m_refreshTokens.erase(it) : std::next(it);
}

// Makes the service treat the user's tokens as ones it never issued, while the account stays.
// Access tokens then count as unknown, in the database too, and refresh tokens get a validation
// error instead of "not found".
void FakeBackend::disownTokensOf(const QString &userID)
{
    for (auto it = m_accessTokens.begin(); it != m_accessTokens.end();)
        it = it->userID == userID ? m_accessTokens.erase(it) : std::next(it);
    for (auto it = m_refreshTokens.begin(); it != m_refreshTokens.end();) {
        if (it.value() == userID) {
            // Remembered separately because a token that is merely erased would be reported as
            // refresh_token_not_found.
            m_disownedRefreshTokens.insert(it.key());
            it = m_refreshTokens.erase(it);
        } else {
            ++it;
        }
    }
}

// The tokens are kept, and the ban shows when they're used: as user_banned from both the account
// endpoints and a refresh.
void FakeBackend::banUser(const QString &userID)
{
    // Without this check the subscript below would create a blank user for an unknown ID.
    if (m_users.contains(userID))
        m_users[userID].banned = true;
}

// The one source of time for expiry, flow age and event stamps. Reading the system clock anywhere
// else would put that code out of step with a test's clock.
QDateTime FakeBackend::now() const
{
    return m_clock ? m_clock->now() : QDateTime::currentDateTimeUtc();
}

// Adds a one-time answer for the route. Several are used in the order they were added, one per
// matching request, after which the normal behaviour returns.
void FakeBackend::failNext(const QByteArray &method, const QString &path, const ScriptedAnswer &answer)
{
    Routes::entry(m_routes, method, path).queue.append(answer);
}

// Sets the lasting handler of a route, replacing an earlier one. answer() looks at it after the
// built-in account endpoints and procedure calls, but before the assistant, the webhook function
// and the review events, so those three can be overridden.
void FakeBackend::handle(const QByteArray &method, const QString &path, RouteHandler handler)
{
    Routes::entry(m_routes, method, path).handler = std::move(handler);
}

// An empty function may be set to switch a task off: assistant() treats it like a task it doesn't
// know.
void FakeBackend::setAIResponder(const QString &task, AIResponder responder)
{
    m_aiResponders.insert(task, std::move(responder));
}

// The result is captured by value, so it stays the same for each call, whatever the input, and
// later changes to the caller's object don't reach it.
void FakeBackend::setAIResult(const QString &task, const QJsonObject &result)
{
    m_aiResponders.insert(task, [result](const QJsonObject &) { return result; });
}

QList<QJsonObject> FakeBackend::aiCalls() const
{
    return m_aiCalls;
}

// The functions' own error shape, with "error" and "message". The account endpoints use
// authError() instead, and a client has to read the two differently. An empty message leaves the
// key out.
ScriptedAnswer FakeBackend::aiError(int status, const QString &code, const QString &message)
{
    QJsonObject body{{QStringLiteral("error"), code}};
    if (!message.isEmpty())
        body.insert(QStringLiteral("message"), message);
    return jsonAnswer(status, body);
}

// An expired token is named as such, so the client can refresh and try again. Any other reason,
// from a missing token to a banned user, gets the same general text.
ScriptedAnswer FakeBackend::functionRefusal(const RecordedRequest &request) const
{
    // The functions ask the authentication service about the caller's token and say why they refuse it.
    if (bearerOf(request).state == Bearer::State::expired)
        return aiError(401, QStringLiteral("unauthorized"), QStringLiteral("JWT expired"));
    return aiError(401, QStringLiteral("unauthorized"), QStringLiteral("sign in first"));
}

// Runs one assistant task. The order matters: the caller is checked first, then the envelope, then
// the idempotency key, then the task name, and each failure has its own status.
ScriptedAnswer FakeBackend::assistant(const RecordedRequest &request)
{
    const auto userID = userOfBearer(request);
    if (!userID)
        return functionRefusal(request);
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    const QJsonObject body = document.object();
    // Recorded before validation, so aiCalls() also shows malformed and duplicate requests.
    // Requests refused for their token aren't in it.
    m_aiCalls.append(body);
    // The session is optional, so a missing key is fine, but an explicit null is not undefined and
    // is rejected with the other malformed envelopes.
    const QJsonValue session = body.value(QLatin1String("autopilot_session"));
    if (!document.isObject() || !body.value(QLatin1String("task")).isString()
        || !body.value(QLatin1String("idempotency_key")).isString() || !body.value(QLatin1String("input")).isObject()
        || !(session.isUndefined() || session.isString()))
        return aiError(400, QStringLiteral("invalid_input"), QStringLiteral("malformed envelope"));
    const QString task = body.value(QLatin1String("task")).toString();
    // The key belongs to the user: two accounts may send the same idempotency key without a
    // conflict.
    const QString jobKey = *userID + u' ' + body.value(QLatin1String("idempotency_key")).toString();
    if (m_aiKeys.contains(jobKey))
        return aiError(409, QStringLiteral("duplicate"));
    const auto responder = m_aiResponders.constFind(task);
    if (responder == m_aiResponders.constEnd() || !*responder)
        return aiError(400, QStringLiteral("unknown_task"));
    // Spent only once the task is known to be answerable, so a request refused as malformed or
    // unknown can be repeated with the same key. After this point a repeat gets 409, not the first
    // result.
    m_aiKeys.insert(jobKey);
    return jsonAnswer(200, {{QStringLiteral("job_id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                            {QStringLiteral("result"), (*responder)(body.value(QLatin1String("input")).toObject())}});
}

// Records a review event as if App Store Connect had reported it. Each user registered for the app
// gets a row of their own; if nobody is registered, nothing is stored.
void FakeBackend::postReviewEvent(const QString &appID, const QString &eventType, const QString &oldValue,
                                  const QString &newValue)
{
    const QString stamp = now().toString(Qt::ISODateWithMs);
    for (auto it = m_registrations.cbegin(); it != m_registrations.cend(); ++it) {
        // Registration keys are the user ID and app ID joined by a space, as webhook() builds
        // them, so the parts are 0 and 1.
        const QStringList owner = it.key().split(u' ');
        if (owner.value(1) != appID)
            continue;
        // IDs count up from 1 across all users. With an empty log and two registrations for the
        // app, the rows get 1 and 2. Since rows are appended in ID order, reviewEvents() needs no
        // sorting.
        m_reviewEvents.append({{QStringLiteral("id"), qint64(m_reviewEvents.size() + 1)},
                               {QStringLiteral("user_id"), owner.value(0)},
                               {QStringLiteral("app_id"), appID},
                               {QStringLiteral("app_name"), it->appName},
                               {QStringLiteral("event_type"), eventType},
                               {QStringLiteral("old_value"), oldValue},
                               {QStringLiteral("new_value"), newValue},
                               {QStringLiteral("occurred_at"), stamp},
                               {QStringLiteral("created_at"), stamp}});
    }
}

// Returns a copy of what the backend holds for this user and app, or nothing, so a test can look
// at the secret and the linked webhook without going through a request.
std::optional<FakeBackend::Registration> FakeBackend::registration(const QString &userID, const QString &appID) const
{
    const auto found = m_registrations.constFind(userID + u' ' + appID);
    if (found == m_registrations.constEnd())
        return std::nullopt;
    return *found;
}

// Manages review alerts for one app of the calling user. The usual sequence is "register", which
// hands out the address and secret, then "linked" with the ID of the webhook made from them;
// "status" reports enabled only after that.
ScriptedAnswer FakeBackend::webhook(const RecordedRequest &request)
{
    const auto userID = userOfBearer(request);
    if (!userID)
        return functionRefusal(request);
    const QJsonObject body = jsonBody(request);
    const QString action = body.value(QLatin1String("action")).toString();
    const QString appID = body.value(QLatin1String("app_id")).toString();
    if (appID.isEmpty())
        return aiError(400, QStringLiteral("invalid_input"), QStringLiteral("app_id is required"));
    const QString key = *userID + u' ' + appID;
    if (action == QLatin1String("register")) {
        // The subscript creates the entry or finds the existing one. Registering again therefore
        // changes the secret and the name but keeps the webhook ID and the e-mail setting.
        Registration &registered = m_registrations[key];
        registered.appName = body.value(QLatin1String("app_name")).toString();
        registered.secret = randomToken();
        return jsonAnswer(200, {{QStringLiteral("url"), baseURL().toString() + QStringLiteral("/functions/v1/asc-events-hook?app=") + appID},
                                {QStringLiteral("secret"), registered.secret}});
    }
    const auto found = m_registrations.find(key);
    if (action == QLatin1String("status")) {
        // No registration isn't an error for a status question: the reply is a bare JSON null,
        // which differs from a registration that isn't linked yet, with enabled false.
        if (found == m_registrations.end())
            return ScriptedAnswer::json(200, "null");
        return jsonAnswer(200, {{QStringLiteral("enabled"), !found->webhookID.isEmpty()},
                                {QStringLiteral("email_alerts"), found->emailAlerts}});
    }
    if (action == QLatin1String("remove")) {
        // Removing what isn't there succeeds with an empty object, so the call can be repeated.
        if (found == m_registrations.end())
            return jsonAnswer(200, {});
        // Copied out before the entry is erased. The ID goes back to the caller, which needs it to
        // delete the webhook at App Store Connect.
        const QString webhookID = found->webhookID;
        m_registrations.erase(found);
        return jsonAnswer(200, webhookID.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("asc_webhook_id"), webhookID}});
    }
    // From here on the actions change an existing registration. An unknown action for an
    // unregistered app therefore gets 404, and only for a registered one the 400 at the end.
    if (found == m_registrations.end())
        return aiError(404, QStringLiteral("not_registered"), QStringLiteral("the app has no review alerts"));
    if (action == QLatin1String("linked")) {
        found->webhookID = body.value(QLatin1String("asc_webhook_id")).toString();
        return jsonAnswer(200, {{QStringLiteral("ok"), true}});
    }
    if (action == QLatin1String("email")) {
        found->emailAlerts = body.value(QLatin1String("on")).toBool();
        return jsonAnswer(200, {{QStringLiteral("ok"), true}});
    }
    return aiError(400, QStringLiteral("invalid_input"), QStringLiteral("unknown action"));
}

// Answers procedure calls by judging the token alone; a valid one gets an empty 204, whatever the
// procedure. Tests see what was sent through procedureCalls(), and one that needs a result scripts
// it with failNext().
ScriptedAnswer FakeBackend::database(const RecordedRequest &request)
{
    switch (databaseBearerOf(request).state) {
    case DatabaseBearer::State::expired:
        return jsonAnswer(401, {{QStringLiteral("code"), QStringLiteral("PGRST301")}, {QStringLiteral("message"), QStringLiteral("JWT expired")}});
    case DatabaseBearer::State::invalid:
        return jsonAnswer(401, {{QStringLiteral("code"), QStringLiteral("PGRST301")},
                                {QStringLiteral("message"), QStringLiteral("JWSError JWSInvalidSignature")}});
    case DatabaseBearer::State::missing:
        return jsonAnswer(401, {{QStringLiteral("message"), QStringLiteral("JWT expired or missing")}});
    case DatabaseBearer::State::valid:
        break;
    }
    return ScriptedAnswer{204, {}, {}, 0};
}

// Judges a token as the database does, by signature and expiry, without asking whether the session
// or the user still exists. That is why it can accept a token for which bearerOf() reports ended,
// userGone or banned.
FakeBackend::DatabaseBearer FakeBackend::databaseBearerOf(const RecordedRequest &request) const
{
    using State = DatabaseBearer::State;
    const QByteArray authorization = request.header("Authorization");
    // A client without a session sends the publishable key as its bearer, which counts as having
    // no user rather than as a bad token. 7 is the length of "Bearer " with its space.
    if (!authorization.startsWith("Bearer ") || authorization.mid(7) == publishableKey.toLatin1())
        return {State::missing, {}};
    const QString token = QString::fromLatin1(authorization.mid(7));
    auto found = m_accessTokens.constFind(token);
    if (found == m_accessTokens.constEnd()) {
        // Ended sessions are looked up too, because a logout doesn't change the token itself.
        found = m_endedAccessTokens.constFind(token);
        if (found == m_endedAccessTokens.constEnd())
            return {State::invalid, {}};
    }
    // The moment of expiry already counts as expired: a token valid until 12:00:00 is refused at
    // 12:00:00. bearerOf() uses the same limit.
    if (now() >= found->expiresAt)
        return {State::expired, found->userID};
    return {State::valid, found->userID};
}

// The argument is tried as an ID first and then as an address; the result is empty when neither
// matches.
QString FakeBackend::findUser(const QString &idOrEmail) const
{
    if (m_users.contains(idOrEmail))
        return idOrEmail;
    return userWithEmail(idOrEmail);
}

// Serves the stored events as a database table. An expired token is refused, but a missing or
// invalid one gets 200 with no rows, so a client can't take an empty list as proof of being signed
// in.
ScriptedAnswer FakeBackend::reviewEvents(const RecordedRequest &request) const
{
    const DatabaseBearer bearer = databaseBearerOf(request);
    if (bearer.state == DatabaseBearer::State::expired)
        return jsonAnswer(401, {{QStringLiteral("code"), QStringLiteral("PGRST301")}, {QStringLiteral("message"), QStringLiteral("JWT expired")}});
    // The filters the app sends, in the database's query language: "id=gt.N", "order=id.asc", "limit=L".
    const QString idFilter = request.queryValue(QStringLiteral("id"));
    // "gt.2" gives 2, and the comparison is strict. With the caller's rows 1 to 5 and a limit of
    // 2, the reply has rows 3 and 4, and the next page is asked for with "gt.4". Without a filter
    // it starts from 0, below the first ID.
    const qint64 after = idFilter.startsWith(QLatin1String("gt.")) ? idFilter.mid(3).toLongLong() : 0;
    const int limit = request.hasQueryItem(QStringLiteral("limit")) ? request.queryValue(QStringLiteral("limit")).toInt() : 1000;
    QJsonArray rows;
    // Row security: a caller sees the rows of its own registrations only, a caller without a
    // session none.
    for (const QJsonObject &row : m_reviewEvents) {
        if (bearer.state != DatabaseBearer::State::valid || row.value(QLatin1String("user_id")).toString() != bearer.userID)
            continue;
        if (row.value(QLatin1String("id")).toInteger() > after && rows.size() < limit)
            rows.append(row);
    }
    return ScriptedAnswer::json(200, QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

// The error shape of the authentication service: the status is repeated as a number in the body,
// and error_code is the part that tells one refusal from another with the same status.
ScriptedAnswer FakeBackend::authError(int status, const QString &code, const QString &message)
{
    return jsonAnswer(status, {{QStringLiteral("code"), status},
                               {QStringLiteral("error_code"), code},
                               {QStringLiteral("msg"), message}});
}

ScriptedAnswer FakeBackend::rateLimited()
{
    return authError(429, QStringLiteral("over_request_rate_limit"), QStringLiteral("Request rate limit reached"));
}

// Judges a token as the authentication service does, and reports the first problem found. Expiry
// is looked at before the account, so an expired token of a deleted or banned user counts as
// expired. The user ID is filled in once the token has been found.
FakeBackend::Bearer FakeBackend::bearerOf(const RecordedRequest &request) const
{
    using State = Bearer::State;
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return {State::missing, {}};
    const QString token = QString::fromLatin1(authorization.mid(7));
    // Tested first because endSessionsOf() has moved these tokens out of the live map; the lookup
    // below would call them unknown.
    if (m_endedAccessTokens.contains(token))
        return {State::ended, {}};
    const auto found = m_accessTokens.constFind(token);
    if (found == m_accessTokens.constEnd())
        return {State::unknown, {}};
    if (now() >= found->expiresAt)
        return {State::expired, found->userID};
    if (!m_users.contains(found->userID))
        return {State::userGone, found->userID};
    if (m_users[found->userID].banned)
        return {State::banned, found->userID};
    return {State::user, found->userID};
}

// Gives the user only when bearerOf() finds nothing wrong. Callers that have to explain a refusal
// ask again through authRefusal() or functionRefusal().
std::optional<QString> FakeBackend::userOfBearer(const RecordedRequest &request) const
{
    const Bearer bearer = bearerOf(request);
    if (bearer.state != Bearer::State::user)
        return std::nullopt;
    return bearer.userID;
}

// Turns the state of a bearer into the service's answer: 401 when there is no token at all, 403
// for a token that was sent but isn't accepted.
ScriptedAnswer FakeBackend::authRefusal(const Bearer &bearer)
{
    switch (bearer.state) {
    case Bearer::State::missing:
        return authError(401, QStringLiteral("no_authorization"), QStringLiteral("This endpoint requires a Bearer token"));
    case Bearer::State::unknown:
        return authError(403, QStringLiteral("bad_jwt"), QStringLiteral("invalid JWT: unable to parse or verify signature"));
    case Bearer::State::expired:
        return authError(403, QStringLiteral("bad_jwt"),
                         QStringLiteral("invalid JWT: unable to parse or verify signature, token has invalid claims: token is expired"));
    case Bearer::State::ended:
        return authError(403, QStringLiteral("session_not_found"), QStringLiteral("Session from session_id claim in JWT does not exist"));
    case Bearer::State::userGone:
        return authError(403, QStringLiteral("user_not_found"), QStringLiteral("User from sub claim in JWT does not exist"));
    case Bearer::State::banned:
        return authError(403, QStringLiteral("user_banned"), QStringLiteral("User is banned"));
    case Bearer::State::user:
        break;
    }
    // Reached only with a good bearer, which callers rule out beforehand; the 500 makes a wrong
    // call visible in a test.
    return authError(500, QStringLiteral("unexpected_failure"), QStringLiteral("the bearer is valid"));
}

// A linear search with an exact comparison, so addresses that differ in case are different users.
// Empty means nobody has the address.
QString FakeBackend::userWithEmail(const QString &email) const
{
    for (const User &user : m_users) {
        if (user.email == email)
            return user.id;
    }
    return {};
}

// Records a link instead of sending mail: the flow is what token() redeems, and the entry in
// m_sentLinks is what callbackFor() finds. With a user ID the link changes that user's address;
// without one it signs in.
QString FakeBackend::mailLink(const QString &email, const QString &challenge, const QString &userID,
                              const QString &redirectTo)
{
    const QString code = randomToken();
    // A link to a new address of an existing user is an e-mail change, not a magic link.
    m_flows.insert(code, Flow{challenge, userID, email, {}, now(), userID.isEmpty()});
    m_sentLinks.append(SentLink{email, code, redirectTo});
    return code;
}

// Issues a new access token and builds the reply of a successful sign-in or refresh. Access tokens
// issued earlier stay valid until they expire. The user must already be in m_users, since the
// subscript would add a blank one for an unknown ID.
ScriptedAnswer FakeBackend::session(const QString &userID, const QString &kept)
{
    const User &user = m_users[userID];
    const QString access = randomToken();
    // A refresh passes in the token it has already chosen, so the chain in m_usedRefreshTokens
    // points to the token that is really sent. A sign-in passes none and gets a new one.
    const QString refresh = kept.isEmpty() ? randomToken() : kept;
    m_accessTokens.insert(access, AccessToken{userID, now().addSecs(m_sessionLifetime)});
    m_refreshTokens.insert(refresh, userID);
    QJsonObject userJson{{QStringLiteral("id"), user.id}, {QStringLiteral("is_anonymous"), user.anonymous}};
    if (!user.email.isEmpty())
        userJson.insert(QStringLiteral("email"), user.email);
    // The expiry is given twice, as a duration and as a Unix time: with a lifetime of 3600 at
    // second 1000, expires_in is 3600 and expires_at 4600.
    return jsonAnswer(200, {{QStringLiteral("access_token"), access},
                            {QStringLiteral("token_type"), QStringLiteral("bearer")},
                            {QStringLiteral("expires_in"), m_sessionLifetime},
                            {QStringLiteral("expires_at"), double(now().toSecsSinceEpoch() + m_sessionLifetime)},
                            {QStringLiteral("refresh_token"), refresh},
                            {QStringLiteral("user"), userJson}});
}

QString FakeBackend::userWithAppleIdentity(const QString &identity) const
{
    for (const User &user : m_users) {
        if (user.appleIdentity == identity)
            return user.id;
    }
    return {};
}

// Starts signing in with Apple, or linking when linkTo names a user. It checks the request, keeps
// its redirect address and challenge under a page ID, and sends the browser to the fake's own
// Apple page, which picks them up again.
ScriptedAnswer FakeBackend::authorize(const RecordedRequest &request, const QString &linkTo)
{
    const QString provider = request.queryValue(QStringLiteral("provider"));
    if (provider != QLatin1String("apple"))
        return authError(400, QStringLiteral("validation_failed"), QStringLiteral("Unsupported provider: ") + provider);
    const QString challenge = request.queryValue(QStringLiteral("code_challenge"));
    const QString method = request.queryValue(QStringLiteral("code_challenge_method"));
    if (challenge.isEmpty() || method.compare(QLatin1String("s256"), Qt::CaseInsensitive) != 0)
        return authError(400, QStringLiteral("validation_failed"), QStringLiteral("PKCE flow requires code_challenge and code_challenge_method s256"));
    const QString redirect = request.queryValue(QStringLiteral("redirect_to"));
    if (!redirect.startsWith(QLatin1String("velmo://auth-callback")))
        return authError(400, QStringLiteral("validation_failed"), QStringLiteral("redirect_to is not allowed"));
    const QString pageID = randomToken();
    m_applePages.insert(pageID, ApplePage{redirect, challenge, linkTo});
    // Built from baseURL() so the page is on the host the client already trusts.
    const QString page = baseURL().toString() + QStringLiteral("/apple/authorize?page=") + pageID;
    // The link's page comes back as JSON when asked to skip the redirect.
    if (request.queryValue(QStringLiteral("skip_http_redirect")) == QLatin1String("true"))
        return jsonAnswer(200, {{QStringLiteral("url"), page}});
    return ScriptedAnswer{302, {{QByteArrayLiteral("Location"), page.toUtf8()}}, {}, 0};
}

// Plays the user's decision on Apple's page, as set in m_appleAnswer, and sends the browser back
// to the app with a code or an error. Refusals travel in the redirect's query too, since the app
// sees nothing but that address.
ScriptedAnswer FakeBackend::appleReturns(const ApplePage &page)
{
    if (m_appleAnswer.cancel)
        return redirectTo(page.redirectTo, {{QStringLiteral("error"), QStringLiteral("user_cancelled_authorize")},
                                            {QStringLiteral("error_description"), QStringLiteral("user_cancelled_authorize")}});
    const QString owner = userWithAppleIdentity(m_appleAnswer.identity);
    // Applies to linking only. An identity that already belongs to the same user passes, and a
    // plain sign-in with a known identity goes on to get its code.
    if (!page.linkTo.isEmpty() && !owner.isEmpty() && owner != page.linkTo)
        return redirectTo(page.redirectTo, {{QStringLiteral("error"), QStringLiteral("access_denied")},
                                            {QStringLiteral("error_code"), QStringLiteral("identity_already_exists")},
                                            {QStringLiteral("error_description"), QStringLiteral("Identity is already linked to another user")}});
    const QString emailOwner = userWithEmail(m_appleAnswer.email);
    if (!page.linkTo.isEmpty() && owner.isEmpty() && !emailOwner.isEmpty() && emailOwner != page.linkTo)
        return redirectTo(page.redirectTo, {{QStringLiteral("error"), QStringLiteral("access_denied")},
                                            {QStringLiteral("error_code"), QStringLiteral("email_exists")},
                                            {QStringLiteral("error_description"), QStringLiteral("Email address already registered by another user")}});
    const QString code = randomToken();
    // Carries the identity and, for a link, the user to attach it to. The account isn't changed
    // until the code is exchanged. As this isn't a magic link, the code is subject to the age
    // limit.
    m_flows.insert(code, Flow{page.challenge, page.linkTo, m_appleAnswer.email, m_appleAnswer.identity, now(), false});
    return redirectTo(page.redirectTo, {{QStringLiteral("code"), code}});
}

// Exchanges a one-time code or a refresh token for a session. The grant type comes from the query
// and the credentials from the body.
ScriptedAnswer FakeBackend::token(const RecordedRequest &request)
{
    const QString grant = request.queryValue(QStringLiteral("grant_type"));
    const QJsonObject body = jsonBody(request);
    if (grant == QLatin1String("pkce")) {
        const auto flow = m_flows.constFind(body.value(QLatin1String("auth_code")).toString());
        if (flow == m_flows.constEnd())
            return authError(404, QStringLiteral("flow_state_not_found"), QStringLiteral("invalid flow state, no valid flow state found"));
        // The limit itself is still accepted; one second more isn't. Codes marked as magic links
        // skip this test.
        if (!flow->magicLink && flow->created.secsTo(now()) > flowStateLifetimeSeconds)
            return authError(422, QStringLiteral("flow_state_expired"), QStringLiteral("invalid flow state, flow state has expired"));
        const QByteArray verifier = body.value(QLatin1String("code_verifier")).toString().toLatin1();
        // Checked before the code is removed, so a wrong verifier doesn't use it up and the right
        // client can still redeem it.
        if (verifier.isEmpty() || challengeOf(verifier) != flow->challenge)
            return authError(400, QStringLiteral("bad_code_verifier"), QStringLiteral("code challenge does not match previously saved code verifier"));
        // The copy has to be made first, because removing the entry invalidates the iterator and
        // the work below still needs its values.
        const Flow used = *flow;
        m_flows.remove(flow.key());
        QString userID = used.userID;
        if (!used.appleIdentity.isEmpty()) {
            // A link makes the user a full account with the identity; a sign-in finds one by the
            // identity or its address (automatic linking), or makes one.
            if (userID.isEmpty())
                userID = userWithAppleIdentity(used.appleIdentity);
            if (userID.isEmpty())
                userID = userWithEmail(used.email);
            if (userID.isEmpty()) {
                userID = QUuid::createUuid().toString(QUuid::WithoutBraces);
                m_users.insert(userID, User{userID, used.email, false, {}});
            }
            User &user = m_users[userID];
            user.appleIdentity = used.appleIdentity;
            user.anonymous = false;
            // An address the account already has is kept; Apple's is taken only where there was
            // none, as with an anonymous user.
            if (user.email.isEmpty())
                user.email = used.email;
        } else if (!userID.isEmpty()) {
            // An e-mail change takes effect here, not when it was requested. An anonymous user
            // becomes a full one under the same ID, so data stored for that ID stays theirs.
            User &user = m_users[userID];
            user.email = used.email;
            user.anonymous = false;
        } else {
            // A plain magic link signs in the owner of the address, or creates the account on the
            // first visit.
            userID = userWithEmail(used.email);
            if (userID.isEmpty()) {
                userID = QUuid::createUuid().toString(QUuid::WithoutBraces);
                m_users.insert(userID, User{userID, used.email, false, {}});
            }
        }
        return session(userID);
    }
    if (grant == QLatin1String("refresh_token")) {
        // Answered before the token is looked at, so an outage doesn't use the token up and the
        // same one works afterwards.
        if (m_refreshOutage)
            return *m_refreshOutage;
        const QString presented = body.value(QLatin1String("refresh_token")).toString();
        if (m_disownedRefreshTokens.contains(presented))
            return authError(400, QStringLiteral("validation_failed"), QStringLiteral("Refresh token is not valid"));
        // m_usedRefreshTokens maps each spent token to its successor. After A was refreshed to B
        // and B to C, it holds A to B and B to C, and only C is in m_refreshTokens.
        if (const auto used = m_usedRefreshTokens.constFind(presented); used != m_usedRefreshTokens.constEnd()) {
            // The parent of the live token: its client didn't keep the answer (or another client of
            // the same session refreshed first) and gets the live token again.
            if (const auto live = m_refreshTokens.constFind(*used); live != m_refreshTokens.constEnd())
                return session(*live, *used);
            // Older: taken for a stolen token, and the session's live token is revoked too.
            QString last = *used;
            // Follows the chain to its end. If A is presented in that example, its successor B
            // isn't live any more, so the walk goes on to C and C is revoked; the client then has
            // to sign in again.
            while (m_usedRefreshTokens.contains(last))
                last = m_usedRefreshTokens.value(last);
            m_refreshTokens.remove(last);
            return authError(400, QStringLiteral("refresh_token_already_used"), QStringLiteral("Invalid Refresh Token: Already Used"));
        }
        const auto found = m_refreshTokens.constFind(presented);
        if (found == m_refreshTokens.constEnd())
            return authError(400, QStringLiteral("refresh_token_not_found"), QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
        // Copied because removing the entry below invalidates what the iterator points to.
        const QString userID = *found;
        if (m_users.value(userID).banned)
            return authError(400, QStringLiteral("user_banned"), QStringLiteral("Invalid Refresh Token: User Banned"));
        m_refreshTokens.remove(presented); // rotated: each refresh token works once
        // Chosen before the session is made, so the link from the old token to the new one can be
        // recorded. That link is what lets a client that missed the reply repeat its refresh.
        const QString next = randomToken();
        m_usedRefreshTokens.insert(presented, next);
        return session(userID, next);
    }
    if (grant == QLatin1String("id_token"))
        return authError(400, QStringLiteral("provider_disabled"), QStringLiteral("Provider is not enabled"));
    return authError(400, QStringLiteral("unsupported_grant_type"), QStringLiteral("unsupported grant type"));
}

// Decides which part of the backend answers; the first match wins, so the order of the blocks is
// part of the behaviour. Scripted answers come before the key check, test handlers after it.
ScriptedAnswer FakeBackend::answer(const RecordedRequest &request)
{
    // The gateway in front of the functions checks the token before any function sees the call.
    if (m_functionsJWTCheck && request.path.startsWith(QLatin1String("/functions/v1/")))
        return ScriptedAnswer::json(401, R"({"code":401,"message":"Invalid JWT"})");
    // Queued answers are used even for requests without a valid key, so an outage can be played
    // for any address. The gateway's refusal above comes earlier and leaves the queue untouched.
    if (Route *route = Routes::match(m_routes, request.method, request.path); route && !route->queue.isEmpty())
        return route->queue.takeFirst();
    // The pages a browser opens carry no key.
    if (request.method == "GET" && request.path == QLatin1String("/auth/v1/authorize"))
        return authorize(request, {});
    if (request.method == "GET" && request.path == QLatin1String("/apple/authorize")) {
        const auto page = m_applePages.constFind(request.queryValue(QStringLiteral("page")));
        if (page == m_applePages.constEnd())
            return ScriptedAnswer::text(404, "no such page");
        // Copied and then removed, so a page works once: opening the same address again gives 404.
        const ApplePage opened = *page;
        m_applePages.remove(page.key());
        return appleReturns(opened);
    }
    // From here on each request must carry the publishable key, whether or not it also has a
    // user's token.
    if (request.header("apikey") != publishableKey.toLatin1())
        return jsonAnswer(401, {{QStringLiteral("message"), QStringLiteral("Invalid API key")}});

    const QString &path = request.path;
    const QJsonObject body = jsonBody(request);
    if (request.method == "POST" && path == QLatin1String("/auth/v1/signup")) {
        // Signing up here means an anonymous account; the body isn't read. The user has no address
        // until an e-mail change or an Apple link supplies one.
        if (!m_anonymousEnabled)
            return authError(422, QStringLiteral("anonymous_provider_disabled"), QStringLiteral("Anonymous sign-ins are disabled"));
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_users.insert(id, User{id, {}, true, {}});
        return session(id);
    }
    if (request.method == "POST" && path == QLatin1String("/auth/v1/otp")) {
        const QString email = body.value(QLatin1String("email")).toString();
        const QString challenge = body.value(QLatin1String("code_challenge")).toString();
        // The challenge is required as well as the address, since a link recorded without one
        // couldn't be redeemed in token().
        if (email.isEmpty() || challenge.isEmpty())
            return authError(400, QStringLiteral("validation_failed"), QStringLiteral("Unable to validate email address"));
        (void)mailLink(email, challenge, {}, request.queryValue(QStringLiteral("redirect_to")));
        return jsonAnswer(200, {});
    }
    if (request.method == "PUT" && path == QLatin1String("/auth/v1/user")) {
        const auto userID = userOfBearer(request);
        if (!userID)
            return authRefusal(bearerOf(request));
        const QString email = body.value(QLatin1String("email")).toString();
        const QString owner = userWithEmail(email);
        // An address that belongs to another account is refused now, before a link is recorded.
        // The user's own current address is let through.
        if (!owner.isEmpty() && owner != *userID)
            return authError(422, QStringLiteral("email_exists"), QStringLiteral("A user with this email address has already been registered"));
        (void)mailLink(email, body.value(QLatin1String("code_challenge")).toString(), *userID,
                       request.queryValue(QStringLiteral("redirect_to")));
        // Reports the user as they are before the change; the requested address appears only as
        // new_email until its code is exchanged.
        const User &user = m_users[*userID];
        return jsonAnswer(200, {{QStringLiteral("id"), user.id},
                                {QStringLiteral("new_email"), email},
                                {QStringLiteral("is_anonymous"), user.anonymous}});
    }
    if (request.method == "POST" && path == QLatin1String("/auth/v1/token"))
        return token(request);
    if (request.method == "GET" && path == QLatin1String("/auth/v1/user/identities/authorize")) {
        // Checked before the bearer, so a project with linking switched off says so even to a
        // caller who isn't signed in.
        if (!m_manualLinking)
            return authError(404, QStringLiteral("manual_linking_disabled"), QStringLiteral("Manual linking is disabled"));
        const auto userID = userOfBearer(request);
        if (!userID)
            return authRefusal(bearerOf(request));
        return authorize(request, *userID);
    }
    if (request.method == "POST" && path == QLatin1String("/auth/v1/logout")) {
        const auto userID = userOfBearer(request);
        if (!userID)
            return authRefusal(bearerOf(request));
        // "global": every session of the account ends.
        endSessionsOf(*userID);
        return ScriptedAnswer{204, {}, {}, 0};
    }
    // Procedure calls go to database() ahead of the test handlers below, so a reply for one of
    // them has to be queued with failNext().
    if (request.method == "POST" && path.startsWith(QLatin1String("/rest/v1/rpc/")))
        return database(request);
    if (Route *route = Routes::match(m_routes, request.method, request.path); route && route->handler)
        return route->handler(request);
    if (request.method == "POST" && path == QLatin1String("/functions/v1/ai"))
        return assistant(request);
    if (request.method == "POST" && path == QLatin1String("/functions/v1/asc-webhook"))
        return webhook(request);
    if (request.method == "GET" && path == QLatin1String("/rest/v1/asc_events"))
        return reviewEvents(request);
    return jsonAnswer(404, {{QStringLiteral("message"), QStringLiteral("not found")}});
}
