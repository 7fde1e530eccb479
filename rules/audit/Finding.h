#pragma once

#include "json/StoredJSON.h"
#include "listing/ListingFieldKey.h"
#include "listing/RawValue.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class FindingType { blocking, opportunity, experiment };

enum class Confidence { high, medium, low };

enum class ScoreCategory { discoverability, conversion, readiness, localization, measurement };

[[nodiscard]] QString rawValue(FindingType type);
template<>
[[nodiscard]] std::optional<FindingType> fromRaw<FindingType>(QStringView raw);
template<>
[[nodiscard]] const QList<FindingType> &allCases<FindingType>();
// The raw value with its first letter in upper case.
[[nodiscard]] QString label(FindingType type);

// Raw values are capitalised: "High", "Medium", "Low".
[[nodiscard]] QString rawValue(Confidence confidence);
template<>
[[nodiscard]] std::optional<Confidence> fromRaw<Confidence>(QStringView raw);
template<>
[[nodiscard]] const QList<Confidence> &allCases<Confidence>();
// Three circles, filled for each level of confidence.
[[nodiscard]] QString dots(Confidence confidence);

[[nodiscard]] QString rawValue(ScoreCategory category);
template<>
[[nodiscard]] std::optional<ScoreCategory> fromRaw<ScoreCategory>(QStringView raw);
template<>
[[nodiscard]] const QList<ScoreCategory> &allCases<ScoreCategory>();
[[nodiscard]] QString title(ScoreCategory category);
// The most points the category contributes to the score; the five caps add up to 100.
[[nodiscard]] int cap(ScoreCategory category);

// What the assistant said when the user disputed a finding.
struct Concession
{
    QString acknowledgement{};
    QString wouldAccept{};
    int remainingPoints = 0;
    QString reply{};
    QString reason{};

    bool operator==(const Concession &) const = default;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static StoredJSON::Decoded<Concession> fromJson(const QJsonValue &value);
};

// Where a finding is fixed: a listing field, the screenshot sets, one locale, the keyword
// research or the Xcode project.
class EditTarget
{
public:
    enum class Kind { field, screenshots, locale, keywordResearch, code };

    EditTarget() = default;  // the screenshot sets; containers need a default

    [[nodiscard]] static EditTarget field(ListingFieldKey key);
    [[nodiscard]] static EditTarget screenshots();
    [[nodiscard]] static EditTarget locale(const QString &code);
    [[nodiscard]] static EditTarget keywordResearch();
    [[nodiscard]] static EditTarget code();

    [[nodiscard]] Kind kind() const { return m_kind; }
    // Meaningful only for the matching kind.
    [[nodiscard]] ListingFieldKey fieldKey() const { return m_field; }
    [[nodiscard]] QString localeCode() const { return m_locale; }

    bool operator==(const EditTarget &other) const;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static StoredJSON::Decoded<EditTarget> fromJson(const QJsonValue &value);

private:
    EditTarget(Kind kind, ListingFieldKey field, QString locale);

    Kind m_kind = Kind::screenshots;
    ListingFieldKey m_field = ListingFieldKey::name;
    QString m_locale;
};

// One thing an audit found: a blocker, an opportunity that costs points, or an experiment.
// Written by name; every member has a default so a finding names only the parts it has.
struct Finding
{
    QString id{};
    FindingType type = FindingType::opportunity;
    ScoreCategory category = ScoreCategory::discoverability;
    QString area{};
    QString title{};
    int points = 0;
    Confidence confidence = Confidence::high;
    QString detail{};
    QStringList evidence{};
    QString why{};
    std::optional<QString> fixLabel{};
    std::optional<QString> fixReason{};
    std::optional<QString> hold{};
    std::optional<Concession> concession{};
    std::optional<EditTarget> target{};
    // An assistant finding whose field changed after the assistant's audit: it may no longer hold,
    // so it neither blocks nor costs points until the audit runs again.
    bool outOfDate = false;

    bool operator==(const Finding &) const = default;

    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static StoredJSON::Decoded<Finding> fromJson(const QJsonValue &value);
};

// The finding as out of date: an opportunity (a blocker no longer blocks) worth no points.
[[nodiscard]] Finding outOfDate(Finding finding);

[[nodiscard]] size_t qHash(const Concession &concession, size_t seed = 0);
[[nodiscard]] size_t qHash(const EditTarget &target, size_t seed = 0);
[[nodiscard]] size_t qHash(const Finding &finding, size_t seed = 0);
