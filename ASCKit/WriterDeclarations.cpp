// Encryption and accessibility declarations.
#include "Writer.h"

#include "RequestBody.h"

#include <algorithm>

// Reads and writes an app's encryption and accessibility declarations. On the encryption side, a
// declaration is created first, and its id is then used to attach a document and to link it to a
// build. On the accessibility side, the feature table supplies the attribute names looked up in
// replies, and applies() decides which answers are sent for a device family. Saving accessibility
// answers can take two requests: one stores the draft, the next publishes it under the same id.
const QList<AccessibilityDeclaration::Feature> &AccessibilityDeclaration::features()
{
    // Built once, on the first call, so the returned reference stays valid for later callers. The
    // first text of each row must match the attribute name in the service's replies exactly; a
    // changed key would no longer find its value. The other two are wording for people.
    static const QList<Feature> table{
        {QStringLiteral("supportsVoiceover"), QStringLiteral("VoiceOver"),
         QStringLiteral("People can use every common task with VoiceOver.")},
        {QStringLiteral("supportsVoiceControl"), QStringLiteral("Voice Control"),
         QStringLiteral("Every common task can be done by voice.")},
        {QStringLiteral("supportsLargerText"), QStringLiteral("Larger Text"),
         QStringLiteral("Text grows to at least 200% without breaking the layout.")},
        {QStringLiteral("supportsDarkInterface"), QStringLiteral("Dark Interface"),
         QStringLiteral("A dark appearance across the app.")},
        {QStringLiteral("supportsDifferentiateWithoutColorAlone"), QStringLiteral("Differentiate Without Color Alone"),
         QStringLiteral("Meaning never depends on colour alone (shapes, labels too).")},
        {QStringLiteral("supportsSufficientContrast"), QStringLiteral("Sufficient Contrast"),
         QStringLiteral("Text and icons have enough contrast with their background.")},
        {QStringLiteral("supportsReducedMotion"), QStringLiteral("Reduced Motion"),
         QStringLiteral("Motion that can cause discomfort is reduced when people ask for it.")},
        {QStringLiteral("supportsCaptions"), QStringLiteral("Captions"), QStringLiteral("Time-synced captions for audio and video.")},
        {QStringLiteral("supportsAudioDescriptions"), QStringLiteral("Audio Descriptions"),
         QStringLiteral("Narration of what's on screen in videos.")},
    };
    return table;
}

// Names only the exceptions: Voice Control is left out for APPLE_TV and APPLE_WATCH, Larger Text
// for MAC. Any other pair gives true, also for a key that isn't in the table. Both texts are
// compared exactly, case included.
bool AccessibilityDeclaration::applies(const QString &key, const QString &deviceFamily)
{
    if (key == QStringLiteral("supportsVoiceControl"))
        return deviceFamily != QStringLiteral("APPLE_TV") && deviceFamily != QStringLiteral("APPLE_WATCH");
    if (key == QStringLiteral("supportsLargerText"))
        return deviceFamily != QStringLiteral("MAC");
    return true;
}

QCoro::Task<ASCResult<QList<EncryptionDeclaration>>> Writer::encryptionDeclarations(QString appID)
{
    const QString list = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/appEncryptionDeclarations");
    const ASCClient::Query query{{QStringLiteral("limit"), QStringLiteral("50")}};
    const auto reply = co_await get(list, query);
    if (!reply)
        co_return reply.error();
    QList<EncryptionDeclaration> declarations;
    for (const Resource &resource : reply->data) {
        // A missing description becomes empty text, while the other attributes stay optional, so a
        // caller can tell "not given" from a value. For exempt this keeps "unknown" apart from
        // false.
        declarations.append(EncryptionDeclaration{
            .id = resource.id,
            .description = resource.string(QStringLiteral("appDescription")).value_or(QString()),
            .state = resource.string(QStringLiteral("appEncryptionDeclarationState")),
            .exempt = resource.boolean(QStringLiteral("exempt")),
            .codeValue = resource.string(QStringLiteral("codeValue")),
            .createdDate = resource.string(QStringLiteral("createdDate")),
        });
    }
    // Newest first by the date's text; undated ones last, in the order they came.
    std::stable_sort(declarations.begin(), declarations.end(), [](const auto &a, const auto &b) {
        // A missing date counts as empty text, which sorts below every other text and so lands
        // last. Comparing text gives time order only while the dates share one year-first format
        // and offset: "2024-05-01" comes before "2023-12-31" in this list. The comparison must
        // stay strict, as the sort requires.
        return a.createdDate.value_or(QString()) > b.createdDate.value_or(QString());
    });
    co_return declarations;
}

// Sends the answers as given, without checking them against each other, and returns the new
// declaration's id, which linkEncryptionDeclaration and uploadEncryptionDocument need.
QCoro::Task<ASCResult<QString>> Writer::createEncryptionDeclaration(QString appID, QString description,
                                                                    bool proprietaryCryptography,
                                                                    bool thirdPartyCryptography, bool availableOnFrenchStore)
{
    const QString target = QStringLiteral("/v1/appEncryptionDeclarations");
    const QJsonObject body = RequestBody::document(
        QStringLiteral("appEncryptionDeclarations"), std::nullopt,
        QJsonObject{{QStringLiteral("appDescription"), description},
                    {QStringLiteral("containsProprietaryCryptography"), proprietaryCryptography},
                    {QStringLiteral("containsThirdPartyCryptography"), thirdPartyCryptography},
                    {QStringLiteral("availableOnFrenchStore"), availableOnFrenchStore}},
        QJsonObject{{QStringLiteral("app"), RequestBody::toOne(QStringLiteral("apps"), appID)}});
    QString missing = QStringLiteral("no declaration");
    co_return co_await createResource(target, body, std::move(missing));
}

// Points a build at an existing declaration. The address is that of the relationship, so the body
// holds just a linkage under "data"; the build is named by the path alone.
QCoro::Task<ASCResult<void>> Writer::linkEncryptionDeclaration(QString buildID, QString declarationID)
{
    const QString target = QStringLiteral("/v1/builds/") + buildID + QStringLiteral("/relationships/appEncryptionDeclaration");
    std::optional<QJsonObject> body =
        QJsonObject{{QStringLiteral("data"), RequestBody::linkage(QStringLiteral("appEncryptionDeclarations"), declarationID)}};
    QByteArray method("PATCH");
    co_return co_await write(std::move(method), target, std::move(body));
}

// Attaches a document to a declaration that must already exist, as its id is the upload's parent.
// The file is moved into the upload, and the upload's own value is dropped: callers learn only
// whether it worked.
QCoro::Task<ASCResult<void>> Writer::uploadEncryptionDocument(QString declarationID, QString fileName, AssetFile file)
{
    const QString type = QStringLiteral("appEncryptionDeclarationDocuments");
    const QString relationship = QStringLiteral("appEncryptionDeclaration");
    const QString relatedType = QStringLiteral("appEncryptionDeclarations");
    const auto uploaded = co_await uploadAsset(type, fileName, std::move(file), relationship, relatedType, declarationID);
    if (!uploaded)
        co_return uploaded.error();
    co_return {};
}

// Returns one entry per declaration that names a device family. Several entries may share a
// family, as nothing here merges them.
QCoro::Task<ASCResult<QList<AccessibilityDeclaration>>> Writer::accessibilityDeclarations(QString appID)
{
    const QString list = QStringLiteral("/v1/apps/") + appID + QStringLiteral("/accessibilityDeclarations");
    const ASCClient::Query query{{QStringLiteral("limit"), QStringLiteral("50")}};
    const auto reply = co_await get(list, query);
    if (!reply)
        co_return reply.error();
    QList<AccessibilityDeclaration> declarations;
    for (const Resource &resource : reply->data) {
        const auto family = resource.string(QStringLiteral("deviceFamily"));
        // Without a family the answers can't be assigned to a device, so the declaration is
        // skipped and the rest are still returned.
        if (!family)
            continue;
        // A missing state is read as DRAFT, which makes saveAccessibilityDeclaration edit that
        // declaration in place and not create another.
        AccessibilityDeclaration declaration{
            .id = resource.id,
            .deviceFamily = *family,
            .state = resource.string(QStringLiteral("state")).value_or(QStringLiteral("DRAFT")),
            .values = {},
        };
        for (const auto &feature : AccessibilityDeclaration::features()) {
            // This tests whether an answer is present, not whether it is true. An explicit false
            // is stored and an unanswered feature gets no entry, so the two stay distinct in
            // values.
            if (const auto value = resource.boolean(feature.key))
                declaration.values.insert(feature.key, *value);
        }
        declarations.append(declaration);
    }
    co_return declarations;
}

// Stores the answers in a draft, publishes it if asked, and returns its id. The two steps aren't
// one unit: when publishing fails the caller gets an error although the draft has already been
// saved.
QCoro::Task<ASCResult<QString>> Writer::saveAccessibilityDeclaration(QString appID,
                                                                     std::optional<AccessibilityDeclaration> existing,
                                                                     QString deviceFamily, QMap<QString, bool> values,
                                                                     bool publish)
{
    const QString type = QStringLiteral("accessibilityDeclarations");
    QJsonObject answers;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Answers that don't fit the family are dropped silently. For MAC, supportsLargerText is
        // left out of the request whatever its value.
        if (AccessibilityDeclaration::applies(it.key(), deviceFamily))
            answers.insert(it.key(), it.value());
    }
    QString id;
    // Only a draft is edited in place; no declaration, or one in any other state, takes the
    // creating branch. The edit sends the answers alone, so deviceFamily here merely filters them
    // and doesn't change the family of the draft.
    if (existing && existing->state == QStringLiteral("DRAFT")) {
        id = existing->id;
        const QString target = QStringLiteral("/v1/") + type + QLatin1Char('/') + id;
        std::optional<QJsonObject> body = RequestBody::document(type, id, answers);
        QByteArray method("PATCH");
        const auto updated = co_await write(std::move(method), target, std::move(body));
        if (!updated)
            co_return updated.error();
    } else {
        // A published declaration is never edited: a new draft replaces it.
        QJsonObject attributes = answers;
        // A new declaration has to carry its family and its app, which an existing draft already
        // has.
        attributes.insert(QStringLiteral("deviceFamily"), deviceFamily);
        const QString target = QStringLiteral("/v1/") + type;
        std::optional<QJsonObject> body = RequestBody::document(
            type, std::nullopt, attributes,
            QJsonObject{{QStringLiteral("app"), RequestBody::toOne(QStringLiteral("apps"), appID)}});
        QByteArray method("POST");
        const auto created = co_await send(std::move(method), target, std::move(body));
        if (!created)
            co_return created.error();
        // A successful send can still bring no document, or one without data. Either must stop
        // here, since the publishing step and the caller both need the id.
        if (!created.value() || created.value()->data.isEmpty())
            co_return ASCError::decoding(QStringLiteral("no accessibility declaration"));
        id = created.value()->data.first().id;
    }
    // Publishing comes after the save has succeeded, and its request holds only the flag, so what
    // gets published is the draft with the answers just stored.
    if (publish) {
        const QString target = QStringLiteral("/v1/") + type + QLatin1Char('/') + id;
        std::optional<QJsonObject> body = RequestBody::document(type, id, QJsonObject{{QStringLiteral("publish"), true}});
        QByteArray method("PATCH");
        const auto published = co_await write(std::move(method), target, std::move(body));
        if (!published)
            co_return published.error();
    }
    co_return id;
}
