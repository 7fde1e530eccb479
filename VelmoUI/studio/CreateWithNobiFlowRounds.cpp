/*
 * Runs the directions part of the studio: it packs captures, answers and earlier names into an
 * assistant request and files the reply as a new round. requestDirections() starts a coroutine
 * that passes through requestStart() and beginRequest(), waits for the reply, and ends in
 * acceptRound() or failRequest(). The m_running flag, raised before the wait and dropped by both
 * endings, keeps requests from overlapping. Rounds are addressed by m_round and m_chosen, which
 * the accessors read afresh on each call. Signals and the wait can both outlive the model, hence
 * the guarded pointers.
 */
#include "studio/CreateWithNobiFlowModel.h"

#include "app/AppModel.h"
#include "app/AssistantLink.h"
#include "app/AuditPayload.h"
#include "listing/ListingModel.h"

#include "NobiClient.h"
#include "text/Text.h"
#include "text/Phrase.h"

#include <QBuffer>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

// Captures and examples travel as JPEG at most this long on their longer side.
using StudioShared::sentSide;
using StudioShared::sentQuality;
using StudioShared::previousLimit;
// Counts characters of the whole data URL, prefix included. Base64 turns 3 bytes into 4
// characters, so this leaves room for roughly 202,000 bytes of PNG.
constexpr qsizetype mascotTextLimit = 270000;

// The first direction the assistant recommends, else the first.
int recommendedIndex(const QList<ShotDirection> &round)
{
    for (int i = 0; i < round.size(); ++i) {
        if (round.at(i).recommended)
            return i;
    }
    // An empty round also gives 0; direction() then finds nothing at that index and returns none.
    return 0;
}

} // namespace

// A 1000×500 picture with maxSide 384 gets factor 0.384 and becomes 384×192. A very thin one can
// vanish: 4000×3 gets factor 0.096, its height rounds to 0, and the result is none.
std::optional<QString> CreateWithNobiFlowModel::pngDataURL(const QImage &image, double maxSide)
{
    const double longer = std::max(image.width(), image.height());
    // The test on the longer side keeps a null image from dividing by zero; its size stays 0×0 and
    // is turned away below.
    const double factor = std::min(1.0, longer > 1 ? maxSide / longer : maxSide);
    // Halves away from zero, as the sizes are rounded everywhere else.
    const QSize pixels(int(std::lround(image.width() * factor)), int(std::lround(image.height() * factor)));
    if (pixels.isEmpty())
        return std::nullopt;
    QImage bitmap(pixels, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return std::nullopt;
    // A new QImage holds uninitialised pixels, so it must be cleared before a picture with
    // transparency is drawn over it.
    bitmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the bitmap is saved.
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!bitmap.save(&buffer, "PNG"))
        return std::nullopt;
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

std::optional<QString> CreateWithNobiFlowModel::pngDataURLUnderLimit(const QImage &image)
{
    // Largest first, so the sharpest version that fits wins. Each try scales the original again,
    // not the previous result.
    for (const double side : {384.0, 288.0, 192.0}) {
        const std::optional<QString> url = pngDataURL(image, side);
        // The text is ASCII, so its length is its length in UTF-8 bytes.
        if (url && url->size() < mascotTextLimit)
            return url;
    }
    return std::nullopt;
}

QList<ShotDirection> CreateWithNobiFlowModel::directions() const
{
    // QList::value() gives an empty list when there is no such round, as before the first reply.
    return m_rounds.value(m_round);
}

std::optional<ShotDirection> CreateWithNobiFlowModel::direction() const
{
    const QList<ShotDirection> list = directions();
    // choose() stores its index unchecked, so the range is tested here. canRender() relies on the
    // none returned for a bad index.
    if (m_chosen < 0 || m_chosen >= list.size())
        return std::nullopt;
    return list.at(m_chosen);
}

QStringList CreateWithNobiFlowModel::previousNames() const
{
    QStringList names;
    for (const QList<ShotDirection> &round : m_rounds) {
        for (const ShotDirection &direction : round)
            names.append(direction.name);
    }
    // With 14 names the start is 2, which drops the two oldest; with 12 or fewer it is 0 and all
    // are kept.
    return names.mid(std::max<qsizetype>(0, names.size() - previousLimit));
}

// Pictures that cannot be encoded are left out, so a position in the sent captures may differ from
// the one in m_captures.
ShotPreviewsInput CreateWithNobiFlowModel::previewsInput(const NobiAppContext &context) const
{
    QStringList captures;
    for (const QImage &capture : m_captures) {
        if (const std::optional<QString> url = AuditPayload::jpegDataURL(capture, sentSide, sentQuality))
            captures.append(*url);
    }
    QStringList references;
    for (const QImage &reference : m_references) {
        if (const std::optional<QString> url = AuditPayload::jpegDataURL(reference, sentSide, sentQuality))
            references.append(*url);
    }
    return ShotPreviewsInput{
        .context = context,
        .captures = captures,
        .preferences = m_prefs,
        .feedback = Text::trimmed(m_feedback),
        .previous = previousNames(),
        .mascot = m_mascot ? pngDataURLUnderLimit(*m_mascot) : std::nullopt,
        .references = references,
    };
}

QStringList CreateWithNobiFlowModel::roundTitles() const
{
    QStringList titles;
    for (qsizetype i = 0; i < m_rounds.size(); ++i)
        titles.append(QStringLiteral("Set ") + QString::number(i + 1));
    return titles;
}

QStringList CreateWithNobiFlowModel::directionNames() const
{
    QStringList names;
    for (const ShotDirection &direction : directions())
        names.append(direction.name);
    return names;
}

QList<StudioDirectionCard> CreateWithNobiFlowModel::directionCards() const
{
    QList<StudioDirectionCard> cards;
    for (const ShotDirection &direction : directions())
        cards.append({direction.name, direction.summary, direction.recommended});
    return cards;
}

void CreateWithNobiFlowModel::chooseRound(int index)
{
    if (index < 0 || index >= m_rounds.size())
        return;
    m_round = index;
    // The choice made earlier in that round is not remembered; returning to it selects the
    // recommended direction again.
    m_chosen = recommendedIndex(m_rounds.at(index));
    Q_EMIT roundsChanged();
    // canRender depends on the chosen direction but is notified through stateChanged, so both
    // signals are needed.
    Q_EMIT stateChanged();
}

void CreateWithNobiFlowModel::choose(int index)
{
    m_chosen = index;
    Q_EMIT roundsChanged();
    Q_EMIT stateChanged();
}

void CreateWithNobiFlowModel::setFeedback(const QString &feedback)
{
    if (m_feedback == feedback)
        return;
    m_feedback = feedback;
    Q_EMIT feedbackChanged();
}

// Every field is set before the first signal, so a slot reading the model sees the new round, step
// and idle state together.
void CreateWithNobiFlowModel::acceptRound(const QList<ShotDirection> &round)
{
    m_rounds.append(round);
    m_generated.append(round);
    m_round = int(m_rounds.size()) - 1;
    m_chosen = recommendedIndex(round);
    m_selectedShot.reset();
    m_feedback.clear();
    m_step = 2;
    m_running = false;
    // The studio may close as it hears of the round; the rest is then told to nobody.
    const QPointer<CreateWithNobiFlowModel> self(this);
    Q_EMIT roundsChanged();
    if (!self)
        return;
    Q_EMIT feedbackChanged();
    if (!self)
        return;
    Q_EMIT selectedShotChanged();
    if (!self)
        return;
    Q_EMIT stepChanged();
    if (!self)
        return;
    Q_EMIT stateChanged();
}

int CreateWithNobiFlowModel::previewCount() const
{
    const ScreenshotTarget target = size();
    // At a preview height of 132, a 1290×2796 target is 61 wide; 210 / (4 + 61) gives 3. Turned to
    // 2796×1290 it is 286 wide and none fits, yet the result stays 1, as it does with no captures.
    const double width = std::round(132.0 * target.width / target.height);
    const int fitting = int(std::floor(210.0 / (4.0 + width)));
    return std::max(1, std::min({3, int(m_captures.size()), fitting}));
}

QString CreateWithNobiFlowModel::renderTitle() const
{
    if (m_running)
        return QStringLiteral("Rendering\u2026");
    return QStringLiteral("Render ") + Phrase::counted(m_captures.size(), u"final") + QStringLiteral(" + check");
}

void CreateWithNobiFlowModel::requestDirections()
{
    if (m_running)
        return;
    // The coroutine runs at once up to its first wait, so m_running is already set when this
    // returns and a second click is turned away. The discarded task still runs to its end.
    runDirections();
}

std::optional<CreateWithNobiFlowModel::RequestStart> CreateWithNobiFlowModel::requestStart()
{
    if (!m_app)
        return std::nullopt;
    AssistantLink *assistant = m_app->services().assistant;
    // Tested before the listing, so the sign-in sheet opens even when no listing is open.
    if (!assistant || !assistant->hasSession()) {
        m_app->setShowSignIn(true);
        return std::nullopt;
    }
    ListingModel *listing = m_app->listing();
    if (!listing)
        return std::nullopt;
    return RequestStart{.assistant = assistant, .listing = listing};
}

void CreateWithNobiFlowModel::beginRequest()
{
    m_running = true;
    m_error.reset();
    Q_EMIT stateChanged();
}

void CreateWithNobiFlowModel::failRequest(const NobiError &error)
{
    if (m_app)
        m_app->handleNobiError(error);
    m_error = error.sentence();
    // Dropped before the signal, so bindings that re-read canRender see the request as finished.
    m_running = false;
    Q_EMIT stateChanged();
}

QCoro::Task<void> CreateWithNobiFlowModel::runDirections()
{
    const std::optional<RequestStart> start = requestStart();
    if (!start)
        co_return;
    const QPointer<CreateWithNobiFlowModel> self(this);
    beginRequest();
    if (!self)
        co_return;

    // The input is built before the wait, so captures or feedback changed meanwhile do not alter
    // the request under way.
    ShotPreviewsInput input = previewsInput(start->listing->nobiContext());
    QCoro::Task<Expected<NobiResponse<ShotPreviewsResult>, NobiError>> call =
        start->assistant->nobi().run<ShotPreviewsResult>(QStringLiteral("screenshot_previews"), std::move(input),
                                                        NobiClient::newIdempotencyKey());
    const Expected<NobiResponse<ShotPreviewsResult>, NobiError> reply = co_await call;
    // A studio closed while waiting keeps nothing.
    if (!self)
        co_return;
    if (!reply) {
        // The rounds, the choice and the feedback stay, so the same words can be sent again.
        failRequest(reply.error());
        co_return;
    }
    acceptRound(reply->result.directions);
}
