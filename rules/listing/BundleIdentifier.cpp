#include "listing/BundleIdentifier.h"

#include "text/Text.h"

#include <QStringList>

namespace BundleIdentifier {

const QSet<QString> &companySuffixes()
{
    static const QSet<QString> words{QStringLiteral("llc"),  QStringLiteral("inc"),  QStringLiteral("ltd"),  QStringLiteral("limited"), QStringLiteral("gmbh"),   QStringLiteral("co"),
                                     QStringLiteral("corp"), QStringLiteral("corporation"), QStringLiteral("company"), QStringLiteral("sas"), QStringLiteral("sarl"), QStringLiteral("bv"),
                                     QStringLiteral("pty"),  QStringLiteral("plc"),  QStringLiteral("ag"),   QStringLiteral("ab"),      QStringLiteral("oy"),     QStringLiteral("srl"),
                                     QStringLiteral("spa"),  QStringLiteral("kk"),   QStringLiteral("pvt"),  QStringLiteral("private")};
    return words;
}

QString make(QStringView website, QStringView appName)
{
    return domainPrefix(website) + u'.' + namePart(appName);
}

QString slug(QStringView text)
{
    const QString stripped = Text::strippingDiacritics(Text::lowered(text));
    QString kept;
    kept.reserve(stripped.size());
    for (const QChar c : stripped) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-')
            kept.append(c);
    }
    qsizetype begin = 0;
    qsizetype end = kept.size();
    while (begin < end && kept[begin] == u'-')
        ++begin;
    while (end > begin && kept[end - 1] == u'-')
        --end;
    return kept.mid(begin, end - begin);
}

QString domainPrefix(QStringView websiteOrCompany)
{
    QString text = Text::lowered(Text::trimmed(websiteOrCompany));
    if (text.startsWith(u"https://"))
        text.remove(0, 8);
    if (text.startsWith(u"http://"))
        text.remove(0, 7);
    if (text.startsWith(u"www."))
        text.remove(0, 4);
    if (const qsizetype slash = text.indexOf(u'/'); slash >= 0)
        text.truncate(slash);

    if (text.contains(u'.') && !text.contains(u' ')) {
        QStringList labels;
        for (QStringView piece : QStringView(text).tokenize(u'.', Qt::SkipEmptyParts)) {
            const QString label = slug(piece);
            if (!label.isEmpty())
                labels.prepend(label);
        }
        if (labels.size() >= 2)
            return labels.join(u'.');
    }

    QString joined;
    for (const QString &word : Text::alphanumericWords(text)) {
        if (!companySuffixes().contains(word))
            joined += word;
    }
    QString company = slug(joined);
    if (company.isEmpty())
        company = QStringLiteral("yourcompany");
    return QStringLiteral("com.") + company;
}

QString namePart(QStringView appName)
{
    QStringView head = appName;
    for (qsizetype i = 0; i < appName.size(); ++i) {
        const QChar c = appName[i];
        if (c == u':' || c == u'\u2013' || c == u'\u2014' || c == u'|') {
            head = appName.left(i);
            break;
        }
    }
    if (const qsizetype dash = head.indexOf(u" - "); dash >= 0)
        head = head.left(dash);
    QString part = slug(Text::keepingAlphanumerics(Text::lowered(head)));
    if (part.isEmpty())
        part = QStringLiteral("app");
    if (part.front().isDigit())
        part.prepend(QStringLiteral("app"));
    return part;
}

std::optional<QString> validate(QStringView identifier)
{
    const QString text = Text::trimmedWhitespace(identifier);
    if (text.isEmpty())
        return QStringLiteral("Enter a bundle ID, like com.yourcompany.app.");
    if (Text::characterCount(text) > 155)
        return QStringLiteral("Bundle IDs can be at most 155 characters.");
    if (text.contains(u'*'))
        return QStringLiteral("Wildcard IDs can't be used for an App Store app.");

    // Two or more non-empty dot-separated parts of ASCII letters, digits and hyphens.
    const QList<QStringView> parts = QStringView(text).split(u'.');
    bool wellFormed = parts.size() >= 2;
    for (QStringView part : parts) {
        if (!wellFormed)
            break;
        wellFormed = !part.isEmpty();
        for (const QChar c : part) {
            const char16_t u = c.unicode();
            if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-')) {
                wellFormed = false;
                break;
            }
        }
    }
    if (!wellFormed)
        return QStringLiteral("Use letters, numbers, hyphens and dots, in reverse-domain form like com.yourcompany.app.");
    return std::nullopt;
}

QString registrationName(QStringView appName)
{
    const QString spaced = Text::replacingNonAlphanumerics(appName, u' ');
    const QString collapsed = spaced.split(u' ', Qt::SkipEmptyParts).join(u' ');
    if (collapsed.isEmpty())
        return QStringLiteral("App");
    return Text::prefix(collapsed, 60);
}

QString sku(QStringView appName, qint64 number)
{
    return Text::uppered(namePart(appName)).remove(u'-') + u'-' + QString::number(number);
}

} // namespace BundleIdentifier
