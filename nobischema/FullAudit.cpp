#include "FullAudit.h"

#include <QJsonArray>

using StoredJSON::Reader;

QJsonObject FullAuditInput::LocaleGap::toJson() const
{
    return {{QStringLiteral("code"), code}, {QStringLiteral("missing"), QJsonArray::fromStringList(missing)}};
}

QJsonObject FullAuditInput::toJson() const
{
    return {
        {QStringLiteral("context"), context.toJson()},
        {QStringLiteral("fields"), NobiJSON::textMap(fields)},
        {QStringLiteral("locales"), NobiJSON::array(locales)},
        {QStringLiteral("pricing"), QJsonArray::fromStringList(pricing)},
        {QStringLiteral("screenshots"), QJsonArray::fromStringList(screenshots)},
        {QStringLiteral("ruleFindings"), QJsonArray::fromStringList(ruleFindings)},
    };
}

NobiJSON::Decoded<FullAuditResult::Finding> FullAuditResult::Finding::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("findings"));
    Finding f;
    f.key = r.text(QStringLiteral("key"));
    f.type = r.text(QStringLiteral("type"));
    f.category = r.text(QStringLiteral("category"));
    f.area = r.text(QStringLiteral("area"));
    f.field = r.text(QStringLiteral("field"));
    f.title = r.text(QStringLiteral("title"));
    f.detail = r.text(QStringLiteral("detail"));
    f.evidence = r.textList(QStringLiteral("evidence"));
    f.why = r.text(QStringLiteral("why"));
    f.points = r.integer(QStringLiteral("points"));
    f.confidence = r.text(QStringLiteral("confidence"));
    f.fixLabel = r.text(QStringLiteral("fix_label"));
    f.wouldAccept = r.text(QStringLiteral("would_accept"));
    return r.finish(std::move(f));
}

QJsonObject FullAuditResult::Finding::toJson() const
{
    return {
        {QStringLiteral("key"), key},
        {QStringLiteral("type"), type},
        {QStringLiteral("category"), category},
        {QStringLiteral("area"), area},
        {QStringLiteral("field"), field},
        {QStringLiteral("title"), title},
        {QStringLiteral("detail"), detail},
        {QStringLiteral("evidence"), QJsonArray::fromStringList(evidence)},
        {QStringLiteral("why"), why},
        {QStringLiteral("points"), points},
        {QStringLiteral("confidence"), confidence},
        {QStringLiteral("fix_label"), fixLabel},
        {QStringLiteral("would_accept"), wouldAccept},
    };
}

NobiJSON::Decoded<FullAuditResult::ScreenshotStory> FullAuditResult::ScreenshotStory::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("screenshot_story"));
    ScreenshotStory s;
    s.reviewed = r.integer(QStringLiteral("reviewed"));
    s.firstThreeClear = r.boolean(QStringLiteral("first_three_clear"));
    s.notes = r.textList(QStringLiteral("notes"));
    return r.finish(std::move(s));
}

QJsonObject FullAuditResult::ScreenshotStory::toJson() const
{
    return {{QStringLiteral("reviewed"), reviewed},
            {QStringLiteral("notes"), QJsonArray::fromStringList(notes)},
            {QStringLiteral("first_three_clear"), firstThreeClear}};
}

NobiJSON::Decoded<FullAuditResult> FullAuditResult::fromJson(const QJsonValue &value)
{
    Reader r(value, QStringLiteral("result"));
    FullAuditResult a;
    a.summary = r.text(QStringLiteral("summary"));
    a.findings = NobiJSON::list<Finding>(r, QStringLiteral("findings"));
    a.screenshotStory = NobiJSON::object<ScreenshotStory>(r, QStringLiteral("screenshot_story"));
    return r.finish(std::move(a));
}

QJsonObject FullAuditResult::toJson() const
{
    return {{QStringLiteral("summary"), summary},
            {QStringLiteral("findings"), NobiJSON::array(findings)},
            {QStringLiteral("screenshot_story"), screenshotStory.toJson()}};
}
