#include "listing/ListingRules.h"

#include "listing/FieldCatalog.h"
#include "listing/KeywordField.h"
#include "text/Text.h"

#include <QChar>
#include <QHash>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace ListingRules {

const QStringList &placeholderWords()
{
    static const QStringList words{QStringLiteral("lorem ipsum"), QStringLiteral("tbd"),
                                   QStringLiteral("todo"),        QStringLiteral("placeholder"),
                                   QStringLiteral("xxx"),         QStringLiteral("your app name")};
    return words;
}

const QStringList &claimWords()
{
    static const QStringList words{QStringLiteral("#1"),       QStringLiteral("no. 1"),
                                   QStringLiteral("number one"), QStringLiteral("best"),
                                   QStringLiteral("free"),     QStringLiteral("cheapest"),
                                   QStringLiteral("top rated"), QStringLiteral("top-rated"),
                                   QStringLiteral("award-winning")};
    return words;
}

const QStringList &genericReleaseNotePhrases()
{
    static const QStringList phrases{QStringLiteral("bug fixes"), QStringLiteral("improvements"),
                                     QStringLiteral("minor fixes"), QStringLiteral("performance improvements")};
    return phrases;
}

namespace {

FieldNote note(FieldStatus status, const QString &text)
{
    return FieldNote{status, text};
}

QString number(qint64 n)
{
    return QString::number(n);
}

QString quotedList(const QStringList &words)
{
    return words.join(QStringLiteral("\u201D, \u201C"));
}

FieldNote claimNote(const QString &word)
{
    return note(FieldStatus::needsWork,
                QStringLiteral("\u201C") + word
                    + QStringLiteral("\u201D is an unverifiable claim. Apple flags superlatives and price words in names and "
                      "subtitles (Guideline 2.3.7)."));
}

bool sameWords(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!Text::equal(a[i], b[i]))
            return false;
    }
    return true;
}

// Every year-like number "(?:19|20)\d{2}" that reads as an integer ("\d" is
// any decimal digit, but only ASCII digits read), scanning left to right
// without overlaps as a regular-expression search would.
QList<qint64> yearsIn(QStringView text)
{
    QList<qint64> years;
    qsizetype i = 0;
    while (i + 1 < text.size()) {
        const bool lead = (text[i] == u'1' && text[i + 1] == u'9') || (text[i] == u'2' && text[i + 1] == u'0');
        if (!lead) {
            ++i;
            continue;
        }
        qsizetype j = i + 2;
        int digits = 0;
        while (digits < 2 && j < text.size()) {
            char32_t c = text[j].unicode();
            qsizetype width = 1;
            if (text[j].isHighSurrogate() && j + 1 < text.size() && text[j + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[j], text[j + 1]);
                width = 2;
            }
            if (QChar::category(c) != QChar::Number_DecimalDigit)
                break;
            j += width;
            ++digits;
        }
        if (digits < 2) {
            ++i;
            continue;
        }
        if (const auto year = Text::parseInt64(text.mid(i, j - i)))
            years.append(*year);
        i = j;
    }
    return years;
}

FieldCheck checkAfresh(ListingFieldKey key, const ListingContext &context);

// What one check reads of its context: the field's own text and, for some fields, the name, the
// subtitle, whether the version is the first, or the year where the listing is edited.
struct CheckInputs {
    ListingFieldKey key = ListingFieldKey::name;
    QString value;
    QString name;
    QString subtitle;
    bool isFirstVersion = false;
    int year = 0;

    friend bool operator==(const CheckInputs &, const CheckInputs &) = default;
};

// Lengths and a few code units at each end: cheap on a long description, and texts that differ
// only inside are told apart by the equality.
size_t sampledHash(QStringView text, size_t seed)
{
    const qsizetype ends = std::min<qsizetype>(text.size(), 8);
    return qHashMulti(seed, text.size(), text.first(ends), text.last(ends));
}

size_t qHash(const CheckInputs &inputs, size_t seed = 0)
{
    seed = qHashMulti(seed, inputs.key, inputs.isFirstVersion, inputs.year);
    seed = sampledHash(inputs.value, seed);
    seed = sampledHash(inputs.name, seed);
    return sampledHash(inputs.subtitle, seed);
}

CheckInputs inputsOf(ListingFieldKey key, const ListingContext &context)
{
    CheckInputs inputs{.key = key, .value = context.value(key), .name = {}, .subtitle = {}, .isFirstVersion = false, .year = 0};
    switch (key) {
    case ListingFieldKey::keywords:
        inputs.subtitle = context.value(ListingFieldKey::subtitle);
        [[fallthrough]];
    case ListingFieldKey::subtitle:
    case ListingFieldKey::description:
        inputs.name = context.value(ListingFieldKey::name);
        break;
    case ListingFieldKey::whatsNew:
        inputs.isFirstVersion = context.isFirstVersion;
        break;
    case ListingFieldKey::copyright:
        if (!inputs.value.isEmpty())
            inputs.year = context.now.toLocalTime().date().year();
        break;
    case ListingFieldKey::name:
    case ListingFieldKey::category:
    case ListingFieldKey::promotionalText:
    case ListingFieldKey::supportURL:
    case ListingFieldKey::privacyPolicyURL:
    case ListingFieldKey::marketingURL:
        break;
    }
    return inputs;
}

// The checks made lately, by what they read: the audit, the listing's cards and the languages'
// readiness check the same texts after every save, and a save changes one of them. Two
// generations, so the checks in use survive while those of texts long gone are dropped.
class RecentChecks
{
public:
    FieldCheck check(ListingFieldKey key, const ListingContext &context)
    {
        CheckInputs inputs = inputsOf(key, context);
        if (const auto kept = m_recent.constFind(inputs); kept != m_recent.cend())
            return *kept;
        const auto older = m_older.constFind(inputs);
        const bool fresh = older == m_older.cend();
        FieldCheck result = fresh ? checkAfresh(key, context) : *older;
        m_fresh += fresh ? 1 : 0;
        if (m_recent.size() >= generationSize)
            m_older = std::exchange(m_recent, {});
        m_recent.insert(std::move(inputs), result);
        return result;
    }

    [[nodiscard]] qint64 freshCount() const { return m_fresh; }

private:
    static constexpr qsizetype generationSize = 1024;
    qint64 m_fresh = 0;
    QHash<CheckInputs, FieldCheck> m_recent;
    QHash<CheckInputs, FieldCheck> m_older;
};

RecentChecks &recentChecks()
{
    thread_local RecentChecks recent;
    return recent;
}

} // namespace

FieldCheck check(ListingFieldKey key, const ListingContext &context)
{
    return recentChecks().check(key, context);
}

qint64 freshCheckCount()
{
    return recentChecks().freshCount();
}

namespace {

FieldCheck checkAfresh(ListingFieldKey key, const ListingContext &context)
{
    const FieldSpec &spec = FieldCatalog::spec(key);
    const QString raw = context.value(key);
    const QString trimmed = Text::trimmed(raw);
    const qint64 length = spec.length(raw);

    QList<FieldNote> notes;
    if (!trimmed.isEmpty()) {
        if (spec.limit && length > *spec.limit) {
            notes.append(note(FieldStatus::blocking,
                              number(length) + QStringLiteral(" / ") + number(*spec.limit) + u' ' + rawValue(spec.unit)
                                  + QStringLiteral(". App Store Connect rejects anything over ") + number(*spec.limit) + u'.'));
        }
        if (looksLikePlaceholder(trimmed)) {
            notes.append(note(FieldStatus::blocking,
                              QStringLiteral("Looks like placeholder text. App Review rejects listings with placeholder content "
                              "(Guideline 2.1).")));
        }
        notes.append(contentNotes(key, trimmed, context));
    } else if (spec.required) {
        notes.append(note(FieldStatus::missing, spec.label + QStringLiteral(" is required before you can submit.")));
    } else if (key == ListingFieldKey::subtitle) {
        notes.append(note(FieldStatus::needsWork,
                          QStringLiteral("Empty. The subtitle is your second indexed line; leaving it blank wastes 30 characters "
                          "of search.")));
    } else if (key == ListingFieldKey::whatsNew) {
        if (context.isFirstVersion) {
            notes.append(note(FieldStatus::ok,
                              QStringLiteral("Not needed: What's New only appears when you submit an update to a released app.")));
        } else {
            notes.append(note(FieldStatus::missing,
                              QStringLiteral("This version is an update, so App Store Connect needs release notes before you "
                              "submit.")));
        }
    }

    FieldStatus status = FieldStatus::ok;
    for (const FieldNote &n : std::as_const(notes))
        status = std::max(status, n.status);
    return FieldCheck{key, status, notes, length, spec.limit};
}

} // namespace

QList<FieldNote> contentNotes(ListingFieldKey key, const QString &trimmed, const ListingContext &context)
{
    QList<FieldNote> notes;
    switch (key) {
    case ListingFieldKey::name:
        if (const auto word = claimWord(trimmed))
            notes.append(claimNote(*word));
        break;
    case ListingFieldKey::subtitle: {
        if (const auto word = claimWord(trimmed))
            notes.append(claimNote(*word));
        if (sameWords(indexWords(trimmed), indexWords(context.value(ListingFieldKey::name)))) {
            notes.append(note(FieldStatus::needsWork,
                              QStringLiteral("Repeats the name. The subtitle is indexed separately, so new words earn more.")));
        }
        const qsizetype count = Text::characterCount(trimmed);
        if (count <= 17) {
            notes.append(note(FieldStatus::needsWork,
                              number(count) + QStringLiteral(" / 30 characters used. The rest is free search space.")));
        }
        break;
    }
    case ListingFieldKey::keywords:
        notes.append(keywordNotes(trimmed, context));
        break;
    case ListingFieldKey::category:
        break;
    case ListingFieldKey::promotionalText: {
        const qsizetype count = Text::characterCount(trimmed);
        if (count <= 39) {
            notes.append(note(FieldStatus::needsWork,
                              QStringLiteral("Your most-seen line has room for a real benefit (") + number(count) + QStringLiteral(" / 170).")));
        }
        break;
    }
    case ListingFieldKey::description: {
        const qsizetype count = Text::characterCount(trimmed);
        if (count <= 299) {
            notes.append(note(FieldStatus::needsWork,
                              QStringLiteral("Only ") + number(count)
                                  + QStringLiteral(" characters. A short description leaves conversion on the table.")));
        }
        const QString name = context.value(ListingFieldKey::name);
        if (!name.isEmpty()
            && Text::hasPrefix(Text::lowered(Text::prefix(trimmed, 170)), Text::lowered(name))) {
            notes.append(note(FieldStatus::needsWork,
                              QStringLiteral("Opens with the app's name. Only the first ~170 characters show before \u201Cmore\u201D; "
                              "lead with the outcome.")));
        }
        break;
    }
    case ListingFieldKey::whatsNew: {
        if (Text::characterCount(trimmed) > 59)
            break;
        const QString lower = Text::lowered(trimmed);
        const bool generic = std::any_of(genericReleaseNotePhrases().cbegin(), genericReleaseNotePhrases().cend(),
                                         [&](const QString &phrase) { return Text::contains(lower, phrase); });
        if (generic) {
            notes.append(note(FieldStatus::needsWork,
                              QStringLiteral("Generic notes tell returning users nothing. Name one or two changes they'll notice.")));
        }
        break;
    }
    case ListingFieldKey::supportURL:
    case ListingFieldKey::privacyPolicyURL:
    case ListingFieldKey::marketingURL:
        notes.append(urlNotes(key, trimmed));
        break;
    case ListingFieldKey::copyright: {
        const int currentYear = context.now.toLocalTime().date().year();
        const QList<qint64> years = yearsIn(trimmed);
        if (!years.isEmpty()) {
            const qint64 largest = *std::max_element(years.cbegin(), years.cend());
            if (largest < currentYear) {
                notes.append(note(FieldStatus::needsWork,
                                  QStringLiteral("Still says ") + number(largest)
                                      + QStringLiteral(". An old year makes an app look abandoned.")));
            }
        }
        break;
    }
    }
    return notes;
}

QList<FieldNote> keywordNotes(const QString &trimmed, const ListingContext &context)
{
    const KeywordFieldAnalysis analysis = KeywordFieldAnalysis::analyze(
        trimmed, context.value(ListingFieldKey::name), context.value(ListingFieldKey::subtitle));
    QList<FieldNote> notes;
    if (!analysis.repeatsIndexed.isEmpty()) {
        notes.append(note(FieldStatus::needsWork,
                          QStringLiteral("\u201C") + quotedList(analysis.repeatsIndexed)
                              + QStringLiteral("\u201D already come from your name or subtitle. Apple indexes those, so repeating "
                                "them here is waste.")));
    }
    if (!analysis.noise.isEmpty()) {
        notes.append(note(FieldStatus::needsWork,
                          QStringLiteral("\u201C") + quotedList(analysis.noise)
                              + QStringLiteral("\u201D are ignored or risky in the keyword field.")));
    }
    if (!analysis.duplicates.isEmpty()) {
        notes.append(note(FieldStatus::needsWork,
                          QStringLiteral("Duplicate: \u201C") + quotedList(analysis.duplicates)
                              + QStringLiteral("\u201D. Each word only needs to appear once.")));
    }
    if (analysis.spaceBytes > 0) {
        notes.append(note(FieldStatus::needsWork,
                          number(analysis.spaceBytes)
                              + QStringLiteral(" bytes spent on spaces after commas. Commas alone separate terms.")));
    }
    if (analysis.wastedBytes() == 0 && analysis.bytes < 85) {
        notes.append(note(FieldStatus::needsWork,
                          number(100 - analysis.bytes)
                              + QStringLiteral(" bytes unused. That's room for 2\u20133 more terms.")));
    }
    return notes;
}

QList<FieldNote> urlNotes(ListingFieldKey key, const QString &trimmed)
{
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return {note(FieldStatus::blocking, QStringLiteral("Not a valid URL. Include https:// and a domain."))};
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http") {
        return {note(key == ListingFieldKey::marketingURL ? FieldStatus::needsWork : FieldStatus::blocking,
                     QStringLiteral("Uses http. Serve it over https so App Review and browsers trust it."))};
    }
    if (scheme != u"https")
        return {note(FieldStatus::blocking, QStringLiteral("Only web links (https://) work here."))};
    return {};
}

} // namespace ListingRules

bool looksLikePlaceholder(QStringView text)
{
    return Text::containsAnyWord(Text::lowered(text), ListingRules::placeholderWords());
}

std::optional<QString> claimWord(QStringView text)
{
    const QString lower = Text::lowered(text);
    for (const QString &word : ListingRules::claimWords()) {
        const bool found = word.startsWith(u'#') ? Text::contains(lower, word) : Text::containsWord(lower, word);
        if (found)
            return word;
    }
    return std::nullopt;
}
