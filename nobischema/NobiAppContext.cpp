#include "NobiAppContext.h"

#include "text/Text.h"

#include <QJsonArray>

namespace {

// Non-empty entries in order, at most `count` of them, each cut to `characters`. Only facts are
// trimmed first, so a keyword of spaces is kept while a fact of spaces is dropped.
QStringList clippedList(const QStringList &entries, qsizetype count, qsizetype characters, bool trim)
{
    QStringList out;
    for (const QString &entry : entries) {
        const QString text = trim ? Text::trimmed(entry) : entry;
        if (text.isEmpty())
            continue;
        if (out.size() >= count)
            break;
        out.append(Text::prefix(text, characters));
    }
    return out;
}

bool endsSentence(QStringView character)
{
    if (character == u"." || character == u"!" || character == u"?" || character == u"\r\n")
        return true;
    if (character.size() != 1)
        return false;
    switch (character.front().unicode()) {
    case u'\n': case u'\v': case u'\f': case u'\r': case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

} // namespace

NobiAppContext::NobiAppContext(const QString &appName, const QString &category, const QString &locale,
                               const QStringList &facts, const QStringList &keywords, const QString &subtitle,
                               const QString &platform, const QString &about, const QStringList &pricing,
                               const QStringList &similar, const QStringList &languages)
    : m_appName(Text::prefix(appName, 60))
    , m_category(Text::prefix(category, 60))
    , m_locale(Text::prefix(locale, 10))
    , m_facts(clippedList(facts, 30, 300, true))
    , m_keywords(clippedList(keywords, 30, 60, false))
    , m_subtitle(Text::prefix(subtitle, 60))
    , m_platform(Text::prefix(platform, 20))
    , m_about(clipAtSentenceEnd(about, 900))
    , m_pricing(clippedList(pricing, 8, 120, false))
    , m_similar(clippedList(similar, 5, 200, false))
    , m_languages(clippedList(languages, 40, 60, false))
{
}

NobiAppContext NobiAppContext::replacing(const std::optional<QStringList> &facts,
                                         const std::optional<QStringList> &keywords) const
{
    return NobiAppContext(m_appName, m_category, m_locale, facts.value_or(m_facts), keywords.value_or(m_keywords),
                          m_subtitle, m_platform, m_about, m_pricing, m_similar, m_languages);
}

QJsonObject NobiAppContext::toJson() const
{
    return {
        {QStringLiteral("appName"), m_appName},
        {QStringLiteral("category"), m_category},
        {QStringLiteral("locale"), m_locale},
        {QStringLiteral("facts"), QJsonArray::fromStringList(m_facts)},
        {QStringLiteral("keywords"), QJsonArray::fromStringList(m_keywords)},
        {QStringLiteral("subtitle"), m_subtitle},
        {QStringLiteral("platform"), m_platform},
        {QStringLiteral("about"), m_about},
        {QStringLiteral("pricing"), QJsonArray::fromStringList(m_pricing)},
        {QStringLiteral("similar"), QJsonArray::fromStringList(m_similar)},
        {QStringLiteral("languages"), QJsonArray::fromStringList(m_languages)},
    };
}

QString NobiAppContext::clipAtSentenceEnd(const QString &text, qsizetype limit)
{
    const QString trimmed = Text::trimmed(text);
    const QList<qsizetype> bounds = Text::characterBoundaries(trimmed);
    const qsizetype count = bounds.size() - 1;
    if (count <= limit)
        return trimmed;
    for (qsizetype i = limit - 1; i >= 0; --i) {
        if (!endsSentence(QStringView(trimmed).sliced(bounds[i], bounds[i + 1] - bounds[i])))
            continue;
        // A sentence end in the first half would throw away too much: keep the full cut then.
        if (i > limit / 2)
            return Text::trimmed(trimmed.left(bounds[i + 1]));
        break;
    }
    return trimmed.left(bounds[limit]);
}
