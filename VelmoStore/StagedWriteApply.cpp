// Pushing one staged write to App Store Connect.
#include "StagedWrite.h"

#include "ProjectRecord.h"
#include "SecureStore.h"
#include "Writer.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Year-month-day "T" hours:minutes:seconds and a zone, no fraction: the form a release write stores.
std::optional<QDateTime> earliestDate(const std::optional<QString> &text)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:\\d{2})$"));
    if (!text || !shape.match(*text).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(*text, Qt::ISODate);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QString> value(const QMap<QString, QString> &map, const QString &key)
{
    const auto it = map.constFind(key);
    return it == map.cend() ? std::nullopt : std::optional(*it);
}

} // namespace

// Every request's arguments are prepared in statements of their own before it is awaited (GCC 12
// mishandles some temporaries that live across a suspension).

QString StagedWrite::demoAccountService()
{
    return QStringLiteral("app.velmo.demo");
}

QCoro::Task<ASCResult<void>> StagedWrite::apply(StagedWrite write, Writer writer, const ProjectRecord &project,
                                                SecureStore &secrets)
{
    // Everything of the project is read before the first request.
    const std::optional<QString> versionID = project.ascVersionID();
    const std::optional<QString> appInfoID = project.ascAppInfoID();
    const std::optional<QString> appID = project.ascAppID();

    switch (write.kind) {
    case Kind::reviewInfo: {
        if (!versionID)
            co_return ASCError::decoding(QStringLiteral("No App Store version"));
        QJsonObject attributes;
        for (auto it = write.strings.begin(); it != write.strings.end(); ++it) {
            if (it.key() != QStringLiteral("keychainAccount"))
                attributes.insert(it.key(), it.value());
        }
        for (auto it = write.flags.begin(); it != write.flags.end(); ++it)
            attributes.insert(it.key(), it.value());
        const auto account = value(write.strings, QStringLiteral("keychainAccount"));
        if (write.flags.value(QStringLiteral("demoAccountRequired")) && account) {
            // A missing, unreadable or non-UTF-8 item only leaves the password out.
            QString service = demoAccountService();
            QString item = *account;
            if (const auto bytes = co_await secrets.read(std::move(service), std::move(item))) {
                QStringDecoder decoder(QStringDecoder::Utf8);
                const QString password = decoder.decode(*bytes);
                if (!decoder.hasError() && !password.isEmpty())
                    attributes.insert(QStringLiteral("demoAccountPassword"), password);
            }
        }
        std::optional<QString> detailID;
        const auto updated = co_await writer.updateReviewDetail(*versionID, std::move(detailID), attributes);
        if (!updated)
            co_return updated.error();
        co_return {};
    }
    case Kind::ageRating: {
        std::optional<QString> declarationID;
        if (appInfoID) {
            // A failed look-up falls back to the id the write holds.
            const auto declaration = co_await writer.ageRatingDeclaration(*appInfoID);
            if (declaration && declaration.value())
                declarationID = declaration.value()->id;
        }
        if (!declarationID)
            declarationID = value(write.strings, QStringLiteral("id"));
        if (!declarationID)
            co_return ASCError::decoding(QStringLiteral("No age rating declaration"));
        QMap<QString, QString> texts = write.strings;
        texts.remove(QStringLiteral("id"));
        co_return co_await writer.updateAgeRating(*declarationID, texts, write.flags);
    }
    case Kind::releaseType: {
        const auto releaseVersion = value(write.strings, QStringLiteral("versionID"));
        const auto type = Writer::releaseTypeFromRaw(write.strings.value(QStringLiteral("type")));
        if (!releaseVersion || !type)
            co_return ASCError::decoding(QStringLiteral("No release type"));
        const auto earliest = earliestDate(value(write.strings, QStringLiteral("earliest")));
        const auto set = co_await writer.setReleaseType(*releaseVersion, *type, earliest);
        if (!set)
            co_return set.error();
        const auto phasedID = value(write.strings, QStringLiteral("phasedID"));
        const auto phased = write.flags.constFind(QStringLiteral("phased"));
        if (phased == write.flags.cend() || *phased == phasedID.has_value())
            co_return {};
        co_return co_await writer.setPhasedRelease(*releaseVersion, *phased, phasedID);
    }
    case Kind::availability: {
        if (!appID)
            co_return ASCError::decoding(QStringLiteral("No app"));
        const QStringList availableList = write.lists.value(QStringLiteral("available"));
        const QSet<QString> available(availableList.begin(), availableList.end());
        QList<Territory> territories;
        for (const QString &id : write.lists.value(QStringLiteral("all")))
            territories.append(Territory{id, QString()});
        const bool newTerritories = write.flags.value(QStringLiteral("newTerritories"), true);
        co_return co_await writer.setAppAvailability(*appID, territories, available, newTerritories);
    }
    case Kind::contentRights: {
        // The project's current app, whatever the write itself names.
        if (!appID)
            co_return ASCError::decoding(QStringLiteral("No app"));
        const bool usesThirdPartyContent = write.flags.value(QStringLiteral("usesThirdPartyContent"), false);
        co_return co_await writer.setContentRights(*appID, usesThirdPartyContent);
    }
    case Kind::exportCompliance: {
        const auto buildID = value(write.strings, QStringLiteral("buildID"));
        if (!buildID)
            co_return ASCError::decoding(QStringLiteral("No build"));
        const bool uses = write.flags.value(QStringLiteral("usesNonExemptEncryption"), false);
        co_return co_await writer.setUsesNonExemptEncryption(*buildID, uses);
    }
    }
    co_return {};
}
