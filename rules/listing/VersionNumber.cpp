#include "listing/VersionNumber.h"

#include "text/Text.h"

namespace VersionNumber {

namespace {

const QString unreadableMessage = QStringLiteral("Use one to three numbers separated by dots, like 1.0.1 or 1.1.");

QList<qint64> completed(QList<qint64> parts)
{
    while (parts.size() < 3)
        parts.append(0);
    return parts;
}

} // namespace

QString rawValue(Kind kind)
{
    switch (kind) {
    case Kind::patch: return QStringLiteral("patch");
    case Kind::minor: return QStringLiteral("minor");
    case Kind::major: return QStringLiteral("major");
    }
    return {};
}

QString title(Kind kind)
{
    switch (kind) {
    case Kind::patch: return QStringLiteral("Patch");
    case Kind::minor: return QStringLiteral("Minor");
    case Kind::major: return QStringLiteral("Major");
    }
    return {};
}

QString detail(Kind kind)
{
    switch (kind) {
    case Kind::patch:
        return QStringLiteral("Bug fixes, small tweaks, or a listing refresh (new subtitle, keywords, screenshots) with the same "
               "app. Most ASO updates are patches.");
    case Kind::minor: return QStringLiteral("New features or noticeable improvements people will see in the app.");
    case Kind::major:
        return QStringLiteral("A redesign, a new direction, or changes big enough that you want customers to notice.");
    }
    return {};
}

std::optional<QList<qint64>> parse(QStringView text)
{
    const QList<QStringView> pieces = text.split(u'.');
    if (pieces.isEmpty() || pieces.size() > 3)
        return std::nullopt;
    QList<qint64> parts;
    for (QStringView piece : pieces) {
        const auto value = Text::parseInt64(piece);
        if (!value || *value < 0)
            return std::nullopt;
        parts.append(*value);
    }
    return parts;
}

std::optional<QString> validate(QStringView proposed, QStringView live)
{
    const auto next = parse(Text::trimmedWhitespace(proposed));
    if (!next)
        return unreadableMessage;
    const QList<qint64> current = completed(parse(live).value_or(QList<qint64>{0}));
    if (completed(*next) > current)
        return std::nullopt;
    return QStringLiteral("It must be higher than ") + live.toString() + u'.';
}

Bump bump(QStringView current, Kind kind)
{
    const QList<qint64> parts = completed(parse(current).value_or(QList<qint64>{1, 0, 0}));
    const auto n = [](qint64 v) { return QString::number(v); };
    const auto refused = [] { return Bump{QString(), unreadableMessage}; };
    switch (kind) {
    case Kind::patch: {
        const auto z = Text::add(parts[2], 1);
        if (!z)
            return refused();
        return {n(parts[0]) + u'.' + n(parts[1]) + u'.' + n(*z), std::nullopt};
    }
    case Kind::minor: {
        const auto y = Text::add(parts[1], 1);
        if (!y)
            return refused();
        return {n(parts[0]) + u'.' + n(*y), std::nullopt};
    }
    case Kind::major: {
        const auto x = Text::add(parts[0], 1);
        if (!x)
            return refused();
        return {n(*x) + QStringLiteral(".0"), std::nullopt};
    }
    }
    return refused();
}

} // namespace VersionNumber

template<>
const QList<VersionNumber::Kind> &allCases<VersionNumber::Kind>()
{
    using K = VersionNumber::Kind;
    static const QList<K> cases{K::patch, K::minor, K::major};
    return cases;
}

template<>
std::optional<VersionNumber::Kind> fromRaw<VersionNumber::Kind>(QStringView raw)
{
    return caseWithRawValue<VersionNumber::Kind>(raw);
}
