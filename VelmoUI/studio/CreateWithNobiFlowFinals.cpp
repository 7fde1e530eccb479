#include "studio/CreateWithNobiFlowModel.h"

#include "app/AppModel.h"
#include "app/AssistantLink.h"
#include "app/AuditPayload.h"
#include "listing/ListingModel.h"

#include "ImportMapping.h"
#include "NobiClient.h"
#include "ProjectRecord.h"
#include "ShotComposition.h"

#include <QPointer>

namespace {

// The check sees small JPEG copies of the finals, not the PNG files.
constexpr double checkedSide = 700;
constexpr double checkedQuality = 0.6;

} // namespace

std::optional<ShotComposition> CreateWithNobiFlowModel::composition(int round, int direction, int shot,
                                                                     QSizeF size) const
{
    if (round < 0 || round >= m_rounds.size())
        return std::nullopt;
    const QList<ShotDirection> &list = m_rounds.at(round);
    if (direction < 0 || direction >= list.size() || shot < 0)
        return std::nullopt;
    return ShotComposition(list.at(direction), m_captures, shot, size, m_mascot.value_or(QImage()));
}

double CreateWithNobiFlowModel::targetAspect() const
{
    const ScreenshotTarget target = size();
    return target.height > 0 ? double(target.width) / double(target.height) : 1.0;
}

QStringList CreateWithNobiFlowModel::finalCheckPricing(AppModel *app)
{
    ListingModel *listing = app ? app->listing() : nullptr;
    ProjectRecord *open = listing ? listing->project() : nullptr;
    if (!open)
        return {};
    QStringList names;
    for (const ImportedListing::CommerceItem &item : importedCommerceItems(*open))
        names.append(item.name);
    return names;
}

QStringList CreateWithNobiFlowModel::pricingLines() const
{
    ProjectRecord *open = project();
    if (!open)
        return {};
    QStringList lines = m_app->store() ? finalCheckPricing(m_app) : QStringList();
    lines.append(open->facts());
    return lines;
}

void CreateWithNobiFlowModel::renderFinals()
{
    if (m_running)
        return;
    runFinals();
}

QCoro::Task<void> CreateWithNobiFlowModel::runFinals()
{
    // As the directions do: the check needs the assistant, so without a session ask for a sign-in.
    const std::optional<RequestStart> start = requestStart();
    const std::optional<ShotDirection> chosen = direction();
    if (!start || !chosen)
        co_return;
    const QPointer<CreateWithNobiFlowModel> self(this);
    beginRequest();
    if (!self)
        co_return;

    const ScreenshotTarget target = size();
    const QSizeF canvas(target.width, target.height);
    QList<ShotComposition> compositions;
    for (int i = 0; i < m_captures.size(); ++i)
        compositions.append(ShotComposition(*chosen, m_captures, i, canvas, m_mascot.value_or(QImage())));
    // The set renders a few screenshots at a time; a stand-in renderer is called one by one.
    QList<std::optional<RenderedPNG>> rendered;
    if (m_renderer) {
        for (const ShotComposition &shot : std::as_const(compositions))
            rendered.append(m_renderer(shot, target.width, target.height));
    } else {
        rendered = ShotComposition::renderSetPNG(compositions, target.width, target.height);
    }
    QList<StudioFinal> finals;
    for (int i = 0; i < int(rendered.size()); ++i) {
        if (rendered.at(i))
            finals.append({rendered.at(i)->png, rendered.at(i)->image, i});
    }
    m_finals = finals;
    Q_EMIT finalsChanged();
    if (!self)
        co_return;

    // A final that cannot be sent leaves a gap in the pictures the check numbers: remember which
    // screenshot each sent picture is, so that its verdict lands under that screenshot.
    QStringList pictures;
    QList<int> shots;
    for (const StudioFinal &final : std::as_const(m_finals)) {
        if (const std::optional<QString> url = AuditPayload::jpegDataURL(final.png, checkedSide, checkedQuality)) {
            pictures.append(*url);
            shots.append(final.shot);
        }
    }
    ShotFinalInput input(start->listing->nobiContext(), pictures, pricingLines());

    QCoro::Task<Expected<NobiResponse<ShotFinalResult>, NobiError>> call =
        start->assistant->nobi().run<ShotFinalResult>(QStringLiteral("screenshot_final"), std::move(input),
                                                     NobiClient::newIdempotencyKey());
    const Expected<NobiResponse<ShotFinalResult>, NobiError> reply = co_await call;
    if (!self)
        co_return;
    if (!reply) {
        // The new finals stay; the earlier check stays with the screenshots it named.
        failRequest(reply.error());
        co_return;
    }
    m_checks = reply->result;
    m_checkedShots = shots;
    m_step = 3;
    m_running = false;
    Q_EMIT finalsChanged();
    if (self)
        Q_EMIT stepChanged();
    if (self)
        Q_EMIT stateChanged();
}

std::optional<ShotFinalResult::Check> CreateWithNobiFlowModel::verdict(int finalIndex) const
{
    if (!m_checks || finalIndex < 0 || finalIndex >= m_finals.size())
        return std::nullopt;
    const int shot = m_finals.at(finalIndex).shot;
    for (const ShotFinalResult::Check &check : m_checks->checks) {
        // The index counts the pictures sent, from 1.
        if (check.index >= 1 && check.index <= m_checkedShots.size() && m_checkedShots.at(check.index - 1) == shot)
            return check;
    }
    return std::nullopt;
}
