#include "app/NobiThread.h"

#include "audit/Scorecard.h"
#include "text/Text.h"

#include <QHash>

#include <algorithm>

namespace {

QString number(qint64 n)
{
    return QString::number(n);
}

// Experiments and findings worth nothing are never named as missing points.
QList<Finding> openFindings(const Scorecard &card, std::optional<ScoreCategory> category = std::nullopt)
{
    QList<Finding> open;
    for (const Finding &finding : card.findings) {
        if (finding.type == FindingType::experiment || finding.points <= 0)
            continue;
        if (category && finding.category != *category)
            continue;
        open.append(finding);
    }
    return open;
}

// The openers' titles differ from the score screen's in places.
QString openerTitle(ScoreCategory category)
{
    switch (category) {
    case ScoreCategory::discoverability:
        return QStringLiteral("Discoverability");
    case ScoreCategory::conversion:
        return QStringLiteral("Conversion assets");
    case ScoreCategory::readiness:
        return QStringLiteral("Readiness + compliance");
    case ScoreCategory::localization:
        return QStringLiteral("Localization");
    case ScoreCategory::measurement:
        return QStringLiteral("Measurement plan");
    }
    return {};
}

NobiThread::Message opening(const QString &text, const QStringList &evidence, std::optional<Confidence> confidence)
{
    NobiThread::Message message;
    message.role = NobiThread::Message::Role::nobi;
    message.text = text;
    message.evidence = evidence;
    message.confidence = confidence;
    return message;
}

bool sameText(const QString &a, const QString &b)
{
    return Text::equal(a, b);
}

bool sameTexts(const QStringList &a, const QStringList &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameText);
}

QSet<QString> composed(const QSet<QString> &texts)
{
    QSet<QString> out;
    for (const QString &text : texts)
        out.insert(text.normalized(QString::NormalizationForm_C));
    return out;
}

} // namespace

bool NobiThread::Subject::operator==(const Subject &other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::finding:
    case Kind::note:
        return sameText(text, other.text);
    case Kind::category:
        return category == other.category;
    case Kind::general:
        return true;
    }
    return false;
}

bool NobiThread::Message::operator==(const Message &other) const
{
    return id == other.id && role == other.role && sameText(text, other.text) && sameTexts(evidence, other.evidence)
        && confidence == other.confidence && delta == other.delta && options == other.options
        && error == other.error;
}

bool NobiThread::operator==(const NobiThread &other) const
{
    return subject == other.subject && sameText(title, other.title) && messages == other.messages
        && sameText(draft, other.draft) && sending == other.sending
        && (error ? other.error && sameText(*error, *other.error) : !other.error)
        && composed(applied) == composed(other.applied) && payload == other.payload;
}

NobiThread NobiThread::forFinding(const Finding &finding)
{
    NobiThread thread;
    thread.subject = Subject::finding(finding.id);
    thread.title = finding.title;
    thread.messages = {opening(finding.why, finding.evidence, finding.confidence)};
    thread.payload = AskNobiInput::Finding(finding.title, finding.detail, finding.evidence, finding.why, finding.points,
                                           rawValue(finding.confidence),
                                           finding.concession ? finding.concession->wouldAccept : QString());
    return thread;
}

NobiThread NobiThread::forCategory(ScoreCategory category, const Scorecard &card)
{
    const QList<Finding> open = openFindings(card, category);
    const int earned = card.points(category);
    const int capped = cap(category);
    const QString score = number(earned) + QLatin1Char('/') + number(capped);

    QString text;
    if (open.isEmpty()) {
        text = score + QStringLiteral(". Nothing open here that I can point to. Nice work.");
    } else {
        // One entry an area, with the points of all its findings, in the order the areas first come.
        QStringList areas;
        QHash<QString, qint64> points;
        for (const Finding &finding : open) {
            if (!points.contains(finding.area))
                areas.append(finding.area);
            points[finding.area] += finding.points;
        }
        QStringList entries;
        for (const QString &area : std::as_const(areas))
            entries.append(area + QStringLiteral(" (+") + number(points.value(area)) + QLatin1Char(')'));
        text = score + QStringLiteral(". The missing points come from: ") + entries.join(QStringLiteral(", "))
            + QStringLiteral(". Open any of them to argue the details.");
    }
    QStringList details;
    QStringList evidence;
    for (const Finding &finding : open) {
        details.append(finding.title + QStringLiteral(": ") + finding.detail);
        evidence.append(finding.evidence);
    }

    NobiThread thread;
    thread.subject = Subject::forCategory(category);
    thread.title = QStringLiteral("Why ") + score + QStringLiteral(" for ") + openerTitle(category) + QLatin1Char('?');
    thread.messages = {opening(text, {}, Confidence::high)};
    thread.payload = AskNobiInput::Finding(openerTitle(category) + QStringLiteral(" score ") + score,
                                           details.join(QLatin1Char(' ')), evidence, text, capped - earned,
                                           QStringLiteral("High"), QString());
    return thread;
}

NobiThread NobiThread::general(const QString &appName, const Scorecard &card)
{
    const QList<Finding> open = openFindings(card);
    const QString score = number(card.score());

    QString text;
    if (open.isEmpty()) {
        text = QStringLiteral("Hoo! ") + appName + QStringLiteral(" scores ") + score
            + QStringLiteral("/100 and nothing big is open. Ask me anything about the listing: names, keywords, "
                             "screenshots, review risks.");
    } else {
        QStringList wins;
        for (const Finding &finding : open.mid(0, 3))
            wins.append(finding.title + QStringLiteral(" (+") + number(finding.points) + QLatin1Char(')'));
        text = QStringLiteral("Hoo! ") + appName + QStringLiteral(" scores ") + score
            + QStringLiteral("/100. Biggest wins: ") + wins.join(QStringLiteral("; "))
            + QStringLiteral(". Ask me anything, or ask for fixes you can apply.");
    }
    QStringList details;
    QStringList evidence;
    for (const Finding &finding : open.mid(0, 5)) {
        details.append(finding.title + QStringLiteral(": ") + finding.detail);
        evidence.append(finding.area + QStringLiteral(": ") + finding.title + QStringLiteral(" (")
                        + number(finding.points) + QStringLiteral(" pts)"));
    }

    NobiThread thread;
    thread.subject = Subject::general();
    thread.title = QStringLiteral("Ask Nobi about ") + appName;
    thread.messages = {opening(text, {}, std::nullopt)};
    thread.payload = AskNobiInput::Finding(QStringLiteral("General question about ") + appName,
                                           QStringLiteral("ASO score ") + score + QStringLiteral("/100. Open findings: ")
                                               + details.join(QLatin1Char(' ')),
                                           evidence, text, 0, QStringLiteral("High"), QString());
    return thread;
}

QList<AskNobiInput::Message> NobiThread::wireMessages() const
{
    QList<AskNobiInput::Message> wire;
    // A question that failed got no answer; the assistant hears it again only when it is sent again.
    QList<Message> answered;
    for (const Message &message : messages) {
        if (!message.error)
            answered.append(message);
    }
    for (const Message &message : answered.mid(std::max<qsizetype>(0, answered.size() - 12))) {
        QString text = message.text;
        if (!message.options.isEmpty()) {
            QStringList lines;
            for (qsizetype k = 0; k < message.options.size(); ++k) {
                const NobiOption &option = message.options[k];
                QStringList changes;
                for (const NobiOption::Change &change : option.changes)
                    changes.append(change.field + QStringLiteral(" = \"") + change.value + QLatin1Char('"'));
                lines.append(QStringLiteral("Option ") + number(k + 1) + QStringLiteral(" \u2014 ") + option.title
                             + QStringLiteral(": ") + changes.join(QStringLiteral("; ")));
            }
            text += QStringLiteral("\n\nOptions offered:\n") + lines.join(QLatin1Char('\n'));
        }
        wire.append(AskNobiInput::Message(message.role == Message::Role::user ? QStringLiteral("user")
                                                                              : QStringLiteral("nobi"),
                                          text));
    }
    return wire;
}
