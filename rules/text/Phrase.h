#pragma once

#include <QString>
#include <QStringView>

// Words that must agree with what they stand beside: a count and its noun or verb, an article
// and the word it comes before, a title-cased label inside a sentence. Every sentence that puts a
// number before a noun builds it here, so that "1 finding" and "3 findings" never drift apart.
namespace Phrase {

// `one` when the count is 1, `other` otherwise (also for a verb: "needs" / "need").
[[nodiscard]] QString byCount(qsizetype count, QStringView one, QStringView other);
// The count in digits, a space and the agreeing form: "1 finding", "3 findings", "2 countries".
// Without `other` the plural is `one` followed by "s".
[[nodiscard]] QString counted(qsizetype count, QStringView one, QStringView other = {});

// "a" or "an" by the sound the phrase starts with ("an iPhone 6.9″ size", "a support URL",
// "an 8-bit", "an SDK", "a URL"), a space, then the phrase.
[[nodiscard]] QString withArticle(QStringView phrase);

// A title-cased label as it reads inside a sentence: every word lower-cased except words written
// in capitals, which are initialisms ("Support URL" → "support URL", "What's New" → "what's new").
[[nodiscard]] QString inSentence(QStringView label);

} // namespace Phrase
