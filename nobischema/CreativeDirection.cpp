#include "CreativeDirection.h"

#include "text/Text.h"

#include <QJsonArray>

using StoredJSON::Reader;

CreativeDirectionsInput::CreativeDirectionsInput(NobiAppContext context, const QString &description,
                                                 const QStringList &screens, QString screensKind, QString feedback,
                                                 QStringList previous)
    : context(std::move(context))
    , description(Text::prefix(description, 4000))
    , screens(screens.mid(0, 6))
    , screensKind(std::move(screensKind))
    , feedback(std::move(feedback))
    , previous(std::move(previous))
{
}

QJsonObject CreativeDirectionsInput::toJson() const
{
    return {
        {QStringLiteral("context"), context.toJson()},
        {QStringLiteral("description"), description},
        {QStringLiteral("screens"), QJsonArray::fromStringList(screens)},
        {QStringLiteral("screensKind"), screensKind},
        {QStringLiteral("feedback"), feedback},
        {QStringLiteral("previous"), QJsonArray::fromStringList(previous)},
    };
}

QList<qsizetype> CreativeDirection::chosenScreens(qsizetype screenCount) const
{
    QList<qsizetype> out;
    for (qint64 number : shots) {
        if (number >= 1 && number <= screenCount)
            out.append(qsizetype(number - 1));
    }
    if (out.isEmpty() && screenCount > 0)
        out.append(0);
    return out;
}

NobiJSON::Decoded<CreativeDirection> CreativeDirection::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("directions"));
    CreativeDirection c;
    c.name = r.text(QStringLiteral("name"));
    c.summary = r.optionalText(QStringLiteral("summary")).value_or(QString());
    c.headline = r.optionalText(QStringLiteral("headline")).value_or(QString());
    c.subline = r.optionalText(QStringLiteral("subline")).value_or(QString());
    c.highlight = r.optionalText(QStringLiteral("highlight")).value_or(QString());
    c.layout = r.optionalText(QStringLiteral("layout")).value_or(c.layout);
    c.side = r.optionalText(QStringLiteral("side")).value_or(c.side);
    if (const std::optional<QJsonArray> shots = r.optionalArray(QStringLiteral("shots"))) {
        c.shots.clear();
        for (const QJsonValue &shot : *shots) {
            const std::optional<qint64> number = StoredJSON::toInteger(shot);
            if (!number) {
                r.fail(NobiJSON::DecodingError::Kind::typeMismatch, QStringLiteral("shots"),
                       QStringLiteral("Expected to decode an integer but found something else."));
                break;
            }
            c.shots.append(*number);
        }
    }
    c.recommended = r.optionalBoolean(QStringLiteral("recommended")).value_or(false);
    c.problems = r.optionalTextList(QStringLiteral("problems")).value_or(QStringList());
    if (!r.ok())
        return *r.error();
    NobiJSON::Decoded<ShotDirection> look = ShotDirection::fromJson(value);
    if (!look)
        return look.error();
    c.look = std::move(look).value();
    return c;
}

NobiJSON::Decoded<CreativeDirectionsResult> CreativeDirectionsResult::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("result"));
    CreativeDirectionsResult c;
    c.directions = NobiJSON::list<CreativeDirection>(r, QStringLiteral("directions"));
    return r.finish(std::move(c));
}
