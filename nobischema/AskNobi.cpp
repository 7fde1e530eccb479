#include "AskNobi.h"

#include "text/Text.h"

#include <QHashFunctions>
#include <QJsonArray>

#include <algorithm>

using StoredJSON::Reader;

AskNobiInput::Finding::Finding(const QString &title, const QString &detail, const QStringList &evidence,
                               const QString &why, qint64 points, const QString &confidence,
                               const QString &wouldAccept)
    : title(Text::prefix(title, 200))
    , detail(Text::prefix(detail, 1000))
    , evidence(NobiJSON::firstLines(evidence, 10, 300))
    , why(Text::prefix(why, 1000))
    , points(std::clamp<qint64>(points, 0, 20))
    , confidence(Text::prefix(confidence, 10))
    , wouldAccept(Text::prefix(wouldAccept, 500))
{
}

QJsonObject AskNobiInput::Finding::toJson() const
{
    return {
        {QStringLiteral("title"), title},
        {QStringLiteral("detail"), detail},
        {QStringLiteral("evidence"), QJsonArray::fromStringList(evidence)},
        {QStringLiteral("why"), why},
        {QStringLiteral("points"), points},
        {QStringLiteral("confidence"), confidence},
        {QStringLiteral("wouldAccept"), wouldAccept},
    };
}

AskNobiInput::Message::Message(const QString &role, const QString &text) : role(role), text(Text::prefix(text, 2000))
{
}

QJsonObject AskNobiInput::Message::toJson() const
{
    return {{QStringLiteral("role"), role}, {QStringLiteral("text"), text}};
}

AskNobiInput::AskNobiInput(Finding finding, const QList<Message> &messages, const QMap<QString, QString> &listing,
                           std::optional<NobiAppContext> context, const QStringList &market)
    : finding(std::move(finding))
    , messages(messages.mid(std::max<qsizetype>(0, messages.size() - 12)))
    , context(std::move(context))
    , market(NobiJSON::firstLines(market, 15, 200))
{
    for (auto it = listing.begin(); it != listing.end(); ++it)
        this->listing.insert(it.key(), Text::prefix(it.value(), 1200));
}

QJsonObject AskNobiInput::toJson() const
{
    QJsonObject out{
        {QStringLiteral("finding"), finding.toJson()},
        {QStringLiteral("messages"), NobiJSON::array(messages)},
        {QStringLiteral("listing"), NobiJSON::textMap(listing)},
        {QStringLiteral("market"), QJsonArray::fromStringList(market)},
    };
    if (context)
        out.insert(QStringLiteral("context"), context->toJson());
    return out;
}

NobiJSON::Decoded<NobiOption::Change> NobiOption::Change::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("changes"));
    Change c;
    c.field = r.text(QStringLiteral("field"));
    c.value = r.text(QStringLiteral("value"));
    c.length = r.integer(QStringLiteral("length"));
    c.limit = r.integer(QStringLiteral("limit"));
    c.overLimit = r.boolean(QStringLiteral("over_limit"));
    return r.finish(std::move(c));
}

size_t qHash(const NobiOption::Change &change, size_t seed)
{
    return qHashMulti(seed, change.field, change.value, change.length, change.limit, change.overLimit);
}

QString NobiOption::id() const
{
    QString out = title;
    for (const Change &change : changes)
        out += change.value;
    return out;
}

bool NobiOption::isApplicable() const
{
    return !changes.isEmpty()
        && std::none_of(changes.begin(), changes.end(), [](const Change &change) { return change.overLimit; });
}

NobiJSON::Decoded<NobiOption> NobiOption::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("options"));
    NobiOption o;
    o.title = r.text(QStringLiteral("title"));
    o.why = r.text(QStringLiteral("why"));
    o.changes = NobiJSON::list<Change>(r, QStringLiteral("changes"));
    return r.finish(std::move(o));
}

NobiJSON::Decoded<NobiReply> NobiReply::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("result"));
    NobiReply reply;
    reply.reply = r.text(QStringLiteral("reply"));
    reply.concede = r.boolean(QStringLiteral("concede"));
    reply.remainingPoints = r.integer(QStringLiteral("remaining_points"));
    reply.scoreLogReason = r.optionalText(QStringLiteral("score_log_reason")).value_or(QString());
    reply.confidence = r.optionalText(QStringLiteral("confidence")).value_or(QStringLiteral("Medium"));
    reply.options = NobiJSON::optionalList<NobiOption>(r, QStringLiteral("options")).value_or(QList<NobiOption>());
    return r.finish(std::move(reply));
}
