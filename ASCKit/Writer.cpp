#include "Writer.h"

#include "Crypto.h"
#include "RateLimitRetry.h"
#include "RequestBody.h"

#include <QJsonArray>
#include <QUrl>

namespace {

// How much of the file the checksum reads at a time where no part carried the bytes.
constexpr qint64 checksumChunk = 8 * 1024 * 1024;

ASCError clientGone()
{
    return ASCError::offline();
}

// The parts as sent, hashed in file order while they stream: each part extends the digest of the
// file's prefix, and whatever no part covered (gaps, an empty operation list) is read from the
// file at the end, so the file is never held whole for the checksum.
class RunningChecksum
{
public:
    explicit RunningChecksum(const AssetFile &file) : m_file(file) {}

    // Feeds a part that starts at `offset`; false when the file no longer gives the bytes before it.
    [[nodiscard]] bool feed(qint64 offset, const QByteArray &bytes)
    {
        if (offset > m_hashed && !readUpTo(offset))
            return false;
        const qint64 end = offset + bytes.size();
        if (end > m_hashed) {
            m_md5.add(bytes.mid(m_hashed - offset));
            m_hashed = end;
        }
        return true;
    }

    // The digest of the whole file; nothing when the file could not be read to its end.
    [[nodiscard]] std::optional<QString> finish()
    {
        if (!readUpTo(m_file.size()))
            return std::nullopt;
        return m_md5.finishHex();
    }

private:
    bool readUpTo(qint64 end)
    {
        while (m_hashed < end) {
            const auto chunk = m_file.read(m_hashed, std::min(checksumChunk, end - m_hashed));
            if (!chunk)
                return false;
            m_md5.add(*chunk);
            m_hashed += chunk->size();
        }
        return true;
    }

    const AssetFile &m_file;
    Crypto::MD5Stream m_md5;
    qint64 m_hashed = 0;
};

// One element of a reservation's "uploadOperations", checked.
struct UploadPart {
    QUrl url;
    QByteArray method;
    ASCClient::Headers headers;
    qint64 offset = 0;
    qint64 length = 0;
};

std::optional<UploadPart> uploadPart(const JSONValue &operation, qint64 fileSize)
{
    if (operation.kind() != JSONValue::Kind::object)
        return std::nullopt;
    const auto urlText = operation.member(QStringLiteral("url")).value_or(JSONValue()).stringValue();
    const auto offset = operation.member(QStringLiteral("offset")).value_or(JSONValue()).intValue();
    const auto length = operation.member(QStringLiteral("length")).value_or(JSONValue()).intValue();
    if (!urlText || !offset || !length)
        return std::nullopt;
    const QUrl url(*urlText, QUrl::StrictMode);
    // Parts go to web addresses only: a reply naming a local file or another scheme is not obeyed.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    if (*offset < 0 || *length < 0 || *offset > fileSize || *length > fileSize - *offset)
        return std::nullopt;

    UploadPart part{.url = url, .method = "PUT", .headers = {}, .offset = *offset, .length = *length};
    if (const auto method = operation.member(QStringLiteral("method")).value_or(JSONValue()).stringValue())
        part.method = method->toLatin1();
    for (const JSONValue &header : operation.member(QStringLiteral("requestHeaders")).value_or(JSONValue()).arrayValue()) {
        const auto name = header.member(QStringLiteral("name")).value_or(JSONValue()).stringValue();
        const auto value = header.member(QStringLiteral("value")).value_or(JSONValue()).stringValue();
        if (!name || !value)
            continue;
        const QByteArray key = name->toLatin1();
        auto same = std::find_if(part.headers.begin(), part.headers.end(), [&](const auto &entry) {
            return entry.first.compare(key, Qt::CaseInsensitive) == 0;
        });
        if (same != part.headers.end())
            same->second = value->toUtf8();
        else
            part.headers.append({key, value->toUtf8()});
    }
    return part;
}

QString resourcePath(const QString &type)
{
    return QStringLiteral("/v1/") + type;
}

QString resourcePath(const QString &type, const QString &id)
{
    return QStringLiteral("/v1/") + type + QLatin1Char('/') + id;
}

} // namespace

// Every request is built in statements of its own and only then awaited, so that no temporary of
// the call (a QStringLiteral among them) lives across a suspension: GCC 12 mishandles some of them.

Writer::Writer(ASCClient &client, Sleeper *sleeper) : m_client(&client), m_sleeper(sleeper)
{
    if (!m_sleeper) {
        // Stateless, so one serves every writer.
        static ContinuousSleeper continuous;
        m_sleeper = &continuous;
    }
}

QString Writer::rawValue(UploadStage stage)
{
    switch (stage) {
    case UploadStage::reserve:
        return QStringLiteral("Reserve");
    case UploadStage::upload:
        return QStringLiteral("Upload parts");
    case UploadStage::commit:
        return QStringLiteral("Commit");
    case UploadStage::verify:
        return QStringLiteral("Verify");
    }
    return {};
}

std::optional<Writer::UploadStage> Writer::stageFromRaw(const QString &text)
{
    for (UploadStage stage : {UploadStage::reserve, UploadStage::upload, UploadStage::commit, UploadStage::verify}) {
        if (rawValue(stage) == text)
            return stage;
    }
    return std::nullopt;
}

QCoro::Task<ASCResult<std::optional<Document>>> Writer::send(QByteArray method, QString path,
                                                             std::optional<QJsonObject> body)
{
    if (!m_client)
        co_return clientGone();
    co_return co_await m_client->send(method, path, body);
}

QCoro::Task<ASCResult<void>> Writer::write(QByteArray method, QString path, std::optional<QJsonObject> body)
{
    const auto sent = co_await send(method, path, body);
    if (!sent)
        co_return sent.error();
    co_return {};
}

QCoro::Task<ASCResult<std::optional<QString>>> Writer::createOptional(QString path, QJsonObject body)
{
    QByteArray method("POST");
    std::optional<QJsonObject> payload = std::move(body);
    const auto created = co_await send(std::move(method), path, std::move(payload));
    if (!created)
        co_return created.error();
    if (!created.value() || created.value()->data.isEmpty())
        co_return std::optional<QString>();
    co_return std::optional<QString>(created.value()->data.first().id);
}

QCoro::Task<ASCResult<QString>> Writer::createResource(QString path, QJsonObject body, QString missing)
{
    const auto created = co_await createOptional(path, body);
    if (!created)
        co_return created.error();
    if (!created.value())
        co_return ASCError::decoding(missing);
    co_return *created.value();
}

QCoro::Task<ASCResult<Document>> Writer::get(QString path, ASCClient::Query query)
{
    if (!m_client)
        co_return clientGone();
    co_return co_await m_client->get(path, query);
}

QCoro::Task<ASCResult<QString>> Writer::uploadAsset(QString resourceType, QString fileName, AssetFile file,
                                                    QString relationship, QString relatedType, QString relatedID)
{
    const AssetUpload upload{.resourceType = resourceType,
                             .fileName = fileName,
                             .relationship = relationship,
                             .relatedType = relatedType,
                             .relatedID = relatedID};
    StageReport noReport;
    co_return co_await runUpload(upload, std::move(file), std::move(noReport));
}

QCoro::Task<ASCResult<QString>> Writer::runUpload(AssetUpload upload, AssetFile file, StageReport report)
{
    const auto stage = [&report](UploadStage reached) {
        if (report)
            report(reached);
    };

    // Reserve.
    stage(UploadStage::reserve);
    QJsonObject attributes = upload.extraAttributes;
    attributes.insert(QStringLiteral("fileName"), upload.fileName);
    attributes.insert(QStringLiteral("fileSize"), file.size());
    const QJsonObject relationships{{upload.relationship, RequestBody::toOne(upload.relatedType, upload.relatedID)}};
    const QString reservePath = resourcePath(upload.resourceType);
    std::optional<QJsonObject> reservation =
        RequestBody::document(upload.resourceType, std::nullopt, attributes, relationships);
    QByteArray reserveMethod("POST");
    const auto reserved = co_await send(std::move(reserveMethod), reservePath, std::move(reservation));
    if (!reserved)
        co_return reserved.error();
    if (!reserved.value() || reserved.value()->data.isEmpty())
        co_return ASCError::decoding(QStringLiteral("no reservation"));
    const Resource resource = reserved.value()->data.first();
    const QString id = resource.id;
    stage(UploadStage::upload);
    const auto operations = resource.attribute(QStringLiteral("uploadOperations"));
    if (!operations || operations->kind() != JSONValue::Kind::array)
        co_return ASCError::decoding(upload.missingOperationsText.isEmpty() ? QStringLiteral("no reservation")
                                                                             : upload.missingOperationsText);

    // Upload parts, one after another; a part is never repeated.
    RunningChecksum checksum(file);
    for (const JSONValue &operation : operations->arrayValue()) {
        const auto part = uploadPart(operation, file.size());
        if (!part)
            co_return ASCError::decoding(QStringLiteral("bad upload operation"));
        const auto bytes = file.read(part->offset, part->length);
        if (!bytes)
            co_return ASCError::decoding(QStringLiteral("the file changed while it was sent"));
        if (upload.withChecksum && !checksum.feed(part->offset, *bytes))
            co_return ASCError::decoding(QStringLiteral("the file changed while it was sent"));
        if (!m_client)
            co_return clientGone();
        // Started in a statement of its own: GCC 12 at -O2 mishandles a call's by-value arguments
        // awaited inside a loop.
        auto sending = m_client->upload(*bytes, part->url, part->method, part->headers);
        const auto sent = co_await sending;
        if (!sent)
            co_return sent.error();
    }

    // Commit.
    stage(UploadStage::commit);
    QJsonObject committed{{QStringLiteral("uploaded"), true}};
    if (upload.withChecksum) {
        const auto digest = checksum.finish();
        if (!digest)
            co_return ASCError::decoding(QStringLiteral("the file changed while it was sent"));
        committed.insert(QStringLiteral("sourceFileChecksum"), *digest);
    }
    const QString commitPath = resourcePath(upload.resourceType, id);
    std::optional<QJsonObject> commitBody = RequestBody::document(upload.resourceType, id, committed);
    QByteArray commitMethod("PATCH");
    const auto commit = co_await write(std::move(commitMethod), commitPath, std::move(commitBody));
    if (!commit)
        co_return commit.error();
    if (!upload.verifyStateAttribute)
        co_return id;

    // Verify.
    stage(UploadStage::verify);
    const QString stateAttribute = *upload.verifyStateAttribute;
    const auto verified = co_await verifyUpload(upload.resourceType, id, stateAttribute, upload.fileName);
    if (!verified)
        co_return verified.error();
    co_return id;
}

QCoro::Task<ASCResult<void>> Writer::verifyUpload(QString resourceType, QString id, QString stateAttribute,
                                                  QString fileName)
{
    const QString target = resourcePath(resourceType, id);
    const ASCClient::Query query{{QStringLiteral("fields[") + resourceType + QLatin1Char(']'), stateAttribute}};
    for (int attempt = 0;; ++attempt) {
        auto reading = get(target, query);
        const auto read = co_await reading;
        if (!read)
            co_return read.error();
        if (!read->data.isEmpty()) {
            const auto delivery = read->data.first().attribute(stateAttribute);
            const auto state = delivery ? delivery->member(QStringLiteral("state")).value_or(JSONValue()).stringValue()
                                        : std::nullopt;
            if (state == QStringLiteral("COMPLETE"))
                co_return {};
            if (state == QStringLiteral("FAILED")) {
                const auto errors = delivery->member(QStringLiteral("errors"));
                co_return ASCError::server(422, QStringLiteral("Apple couldn't process ") + fileName + QStringLiteral(". ")
                                                    + (errors ? errors->plainText() : QString()));
            }
        }
        const double wait = attempt < shortVerifyWaits ? 1.0 : 3.0;
        auto pause = m_sleeper->sleep(wait);
        co_await pause;
        if (attempt == maxVerifyReads - 1)
            co_return ASCError::server(504, fileName + QStringLiteral(" is still processing at Apple. Refresh later to check it."));
    }
}
