#include "StagedWrite.h"

#include "ProjectRecord.h"
#include "json/StoredJSON.h"
#include "text/Phrase.h"

#include <QJsonArray>

QString StagedWrite::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::reviewInfo: return QStringLiteral("reviewInfo");
    case Kind::ageRating: return QStringLiteral("ageRating");
    case Kind::releaseType: return QStringLiteral("releaseType");
    case Kind::availability: return QStringLiteral("availability");
    case Kind::contentRights: return QStringLiteral("contentRights");
    case Kind::exportCompliance: return QStringLiteral("exportCompliance");
    }
    return {};
}

std::optional<StagedWrite::Kind> StagedWrite::kindFromRaw(const QString &raw)
{
    for (Kind kind : {Kind::reviewInfo, Kind::ageRating, Kind::releaseType, Kind::availability,
                      Kind::contentRights, Kind::exportCompliance}) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString StagedWrite::destination() const
{
    switch (kind) {
    case Kind::reviewInfo:
        return QStringLiteral("appStoreReviewDetails (update)");
    case Kind::ageRating:
        return QStringLiteral("ageRatingDeclarations/") + strings.value(QStringLiteral("id"));
    case Kind::releaseType:
        return QStringLiteral("appStoreVersions/") + strings.value(QStringLiteral("versionID"))
            + QStringLiteral(" (release type)");
    case Kind::availability:
        return QStringLiteral("appAvailabilities (")
            + Phrase::counted(lists.value(QStringLiteral("available")).size(), u"country", u"countries") + u')';
    case Kind::contentRights:
        return QStringLiteral("apps/") + strings.value(QStringLiteral("appID")) + QStringLiteral(" (content rights)");
    case Kind::exportCompliance:
        return QStringLiteral("builds/") + strings.value(QStringLiteral("buildID"))
            + QStringLiteral(" (export compliance)");
    }
    return {};
}

QJsonObject StagedWrite::toJson() const
{
    QJsonObject stringsObject;
    for (auto it = strings.begin(); it != strings.end(); ++it)
        stringsObject.insert(it.key(), it.value());
    QJsonObject flagsObject;
    for (auto it = flags.begin(); it != flags.end(); ++it)
        flagsObject.insert(it.key(), it.value());
    QJsonObject listsObject;
    for (auto it = lists.begin(); it != lists.end(); ++it)
        listsObject.insert(it.key(), QJsonArray::fromStringList(it.value()));

    QJsonObject out;
    out.insert(QStringLiteral("id"), id);
    out.insert(QStringLiteral("kind"), rawValue(kind));
    out.insert(QStringLiteral("label"), label);
    out.insert(QStringLiteral("before"), before);
    out.insert(QStringLiteral("after"), after);
    out.insert(QStringLiteral("strings"), stringsObject);
    out.insert(QStringLiteral("flags"), flagsObject);
    out.insert(QStringLiteral("lists"), listsObject);
    out.insert(QStringLiteral("savedAt"), StoredJSON::fromDate(savedAt));
    return out;
}

StoredJSON::Decoded<StagedWrite> StagedWrite::fromJson(const QJsonValue &value)
{
    StoredJSON::Reader r(value, QStringLiteral("stagedData"));
    const QString id = r.text(QStringLiteral("id"));
    const QString kindText = r.text(QStringLiteral("kind"));
    const QString label = r.text(QStringLiteral("label"));
    const QString before = r.text(QStringLiteral("before"));
    const QString after = r.text(QStringLiteral("after"));
    const auto strings = r.map<QString>(QStringLiteral("strings"), StoredJSON::toText);
    const auto flags = r.map<bool>(QStringLiteral("flags"), StoredJSON::toBoolean);
    const auto lists = r.map<QStringList>(QStringLiteral("lists"), StoredJSON::toTextList);
    const QDateTime savedAt = r.date(QStringLiteral("savedAt"));
    const std::optional<Kind> kind = kindFromRaw(kindText);
    if (!kind && r.ok())
        r.fail(StoredJSON::DecodingError::Kind::dataCorrupted, QStringLiteral("kind"),
               QStringLiteral("Cannot initialize Kind from invalid String value %1").arg(kindText));
    return r.finish(StagedWrite{id, kind.value_or(Kind::reviewInfo), label, before, after, strings, flags, lists, savedAt});
}

StagedWriteList StagedWriteList::decode(const std::optional<QByteArray> &data)
{
    StagedWriteList out;
    if (!data)
        return out;
    const std::optional<QJsonArray> array = StoredJSON::decodeArray(*data);
    if (!array)
        return out;
    for (const QJsonValue &element : *array) {
        if (StoredJSON::Decoded<StagedWrite> write = StagedWrite::fromJson(element))
            out.m_elements.append(std::move(write).value());
        else
            out.m_elements.append(element);
    }
    return out;
}

QList<StagedWrite> StagedWriteList::writes() const
{
    QList<StagedWrite> out;
    for (const Element &element : m_elements) {
        if (const auto *write = std::get_if<StagedWrite>(&element))
            out.append(*write);
    }
    return out;
}

std::optional<StagedWrite> StagedWriteList::find(const QString &id) const
{
    for (const Element &element : m_elements) {
        if (const auto *write = std::get_if<StagedWrite>(&element); write && write->id == id)
            return *write;
    }
    return std::nullopt;
}

qsizetype StagedWriteList::undecodableCount() const
{
    return std::count_if(m_elements.begin(), m_elements.end(),
                         [](const Element &element) { return std::holds_alternative<QJsonValue>(element); });
}

void StagedWriteList::remove(const QString &id)
{
    m_elements.removeIf([&id](const Element &element) {
        const auto *write = std::get_if<StagedWrite>(&element);
        return write && write->id == id;
    });
}

std::optional<QByteArray> StagedWriteList::encode() const
{
    if (m_elements.isEmpty())
        return std::nullopt;
    QJsonArray array;
    for (const Element &element : m_elements) {
        if (const auto *write = std::get_if<StagedWrite>(&element))
            array.append(write->toJson());
        else
            array.append(std::get<QJsonValue>(element));
    }
    return StoredJSON::compact(array);
}

std::optional<StagedWrite> StagedWrite::find(const ProjectRecord &project, const QString &id)
{
    return StagedWriteList::decode(project.stagedData()).find(id);
}

QList<StagedWrite> stagedWrites(const ProjectRecord *project)
{
    return StagedWriteList::decode(project->stagedData()).writes();
}
