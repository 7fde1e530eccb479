#include "checks/StandOutModel.h"

#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "checks/StandOutCard.h"
#include "market/MarketModel.h"

#include "Clock.h"
#include "ProjectStore.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QUrl>

namespace {

// An own app's icon bytes as a PNG data URL the view can load; empty when they are no picture.
QString iconDataURL(const QByteArray &bytes)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return {};
    // Twice the 34-point frame is enough for every screen.
    if (image.width() > 68 || image.height() > 68)
        image = image.scaled(68, 68, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString rowIcon(const Lookalike &item)
{
    if (item.iconData) {
        if (QString url = iconDataURL(*item.iconData); !url.isEmpty())
            return url;
    }
    if (item.iconURL) {
        const QUrl url(*item.iconURL);
        if (url.isValid() && !url.scheme().isEmpty())
            return *item.iconURL;
    }
    return {};
}

} // namespace

StandOutModel::StandOutModel(QObject *parent)
    : QObject(parent)
{
}

void StandOutModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_app = app;
    if (MarketModel *research = market()) {
        for (auto signal : {&MarketModel::stateChanged, &MarketModel::lookalikesChanged, &MarketModel::runningChanged,
                            &MarketModel::errorChanged})
            m_connections.append(connect(research, signal, this, &StandOutModel::changed));
    }
    if (ProjectStore *store = m_app ? m_app->store() : nullptr) {
        m_connections.append(connect(store, &ProjectStore::revisionChanged, this, [this] {
            Q_EMIT changed();
            checkLookalikes();
        }));
    }
    Q_EMIT appChanged();
    Q_EMIT changed();
}

MarketModel *StandOutModel::market() const
{
    return m_app ? m_app->market() : nullptr;
}

bool StandOutModel::nothingToCompare() const
{
    const MarketModel *research = market();
    ProjectStore *store = m_app ? m_app->store() : nullptr;
    const bool competitors = research && !research->state().visibleCompetitors().isEmpty();
    return !competitors && (!store || store->projects().size() <= 1);
}

void StandOutModel::checkLookalikes()
{
    // The market model scans again only when its inputs changed.
    if (MarketModel *research = market())
        research->runLookalikeCheck();
}

// --- view flags ------------------------------------------------------------------------------

QString StandOutModel::aboutTitle() const
{
    return m_showAbout ? QStringLiteral("Hide") : QStringLiteral("What's 4.3?");
}

QString StandOutModel::copyTitle() const
{
    return m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy note");
}

void StandOutModel::toggleAbout()
{
    m_showAbout = !m_showAbout;
    Q_EMIT viewChanged();
}

// --- the look-alike section ------------------------------------------------------------------

QString StandOutModel::section() const
{
    if (nothingToCompare())
        return QStringLiteral("empty");
    const MarketModel *research = market();
    return research && research->lookalikes() ? QStringLiteral("report") : QStringLiteral("comparing");
}

QString StandOutModel::summary() const
{
    const MarketModel *research = market();
    if (!research || !research->lookalikes())
        return {};
    const QList<Lookalike> &items = research->lookalikes()->items;
    const qsizetype flagged = StandOutCard::flagged(items).size();
    return flagged > 0 ? StandOutCard::summary(flagged, items.size()) : QString();
}

QString StandOutModel::allClear() const
{
    const MarketModel *research = market();
    if (!research || !research->lookalikes())
        return {};
    const QList<Lookalike> &items = research->lookalikes()->items;
    return StandOutCard::flagged(items).isEmpty() ? StandOutCard::allClear(items.size()) : QString();
}

QString StandOutModel::notCompared() const
{
    const MarketModel *research = market();
    return research && research->lookalikes() ? StandOutCard::notCompared(research->lookalikes()->notComparable)
                                              : QString();
}

QList<StandOutRow> StandOutModel::rows() const
{
    const MarketModel *research = market();
    if (!research || !research->lookalikes())
        return {};
    QList<StandOutRow> out;
    for (const Lookalike &item : StandOutCard::flagged(research->lookalikes()->items).mid(0, 5)) {
        QString button;
        switch (StandOutCard::rowButton(item)) {
        case StandOutCard::Button::screenshots:
            button = QStringLiteral("Screenshots");
            break;
        case StandOutCard::Button::description:
            button = QStringLiteral("Description");
            break;
        case StandOutCard::Button::none:
            break;
        }
        out.append(StandOutRow{.title = StandOutCard::rowTitle(item),
                               .reasons = item.matches.join(QStringLiteral(" · ")),
                               .advice = StandOutCard::advice(item),
                               .button = button,
                               .icon = rowIcon(item)});
    }
    return out;
}

void StandOutModel::appear()
{
    if (MarketModel *research = market())
        research->autoLoad();
    checkLookalikes();
}

void StandOutModel::openSimilar()
{
    if (m_app)
        m_app->navigate(Screen::similar);
}

void StandOutModel::openRow(int index)
{
    const QList<StandOutRow> shown = rows();
    if (!m_app || index < 0 || index >= shown.size())
        return;
    if (shown[index].button == QLatin1String("Screenshots")) {
        m_app->navigate(Screen::screenshots);
    } else if (shown[index].button == QLatin1String("Description")) {
        m_app->setListingFocus(QStringLiteral("description"));
        m_app->navigate(Screen::listing);
    }
}

// --- the assistant section -------------------------------------------------------------------

bool StandOutModel::hasResult() const
{
    const MarketModel *research = market();
    return research && research->similarity();
}

QString StandOutModel::compareTitle() const
{
    const MarketModel *research = market();
    if (research && research->comparing())
        return QStringLiteral("Comparing…");
    return hasResult() ? QStringLiteral("Compare again") : QStringLiteral("✦ Compare with Nobi");
}

bool StandOutModel::canCompare() const
{
    const MarketModel *research = market();
    if (!research || research->comparing())
        return false;
    // The invitation needs something to compare with; a held review can always be redone.
    return hasResult() || !nothingToCompare();
}

QString StandOutModel::reviewDate() const
{
    const MarketModel *research = market();
    const std::optional<QDateTime> date = research ? research->state().similarityDate : std::nullopt;
    if (!date || !m_app || !m_app->clock())
        return {};
    return LocaleNames::relativeDate(*date, m_app->clock()->now());
}

QString StandOutModel::appSummary() const
{
    const MarketModel *research = market();
    const std::optional<SimilarityResult> result = research ? research->similarity() : std::nullopt;
    return result && !result->appSummary.isEmpty() ? QStringLiteral("What Nobi sees: ") + result->appSummary : QString();
}

QString StandOutModel::features() const
{
    const MarketModel *research = market();
    const std::optional<SimilarityResult> result = research ? research->similarity() : std::nullopt;
    return result && !result->ownFeatures.isEmpty()
               ? QStringLiteral("Your features: ") + result->ownFeatures.join(QStringLiteral(" · "))
               : QString();
}

QList<StandOutCheck> StandOutModel::checks() const
{
    const MarketModel *research = market();
    const std::optional<SimilarityResult> result = research ? research->similarity() : std::nullopt;
    QList<StandOutCheck> out;
    if (!result)
        return out;
    for (const SimilarityResult::Check &check : result->checks) {
        const QString status = check.status == QLatin1String("distinct") || check.status == QLatin1String("similar")
                                   ? check.status
                                   : QStringLiteral("other");
        out.append(StandOutCheck{.line = StandOutCard::checkLine(check), .note = check.note, .status = status});
    }
    return out;
}

QString StandOutModel::leftOut() const
{
    const MarketModel *research = market();
    const std::optional<SimilarityResult> result = research ? research->similarity() : std::nullopt;
    if (!result)
        return {};
    const QStringList names = StandOutCard::leftOut(result->notComparable, research->lookalikes());
    return names.isEmpty() ? QString()
                           : QStringLiteral("Nobi left out, they do something different: ") + names.join(QStringLiteral(", "));
}

QString StandOutModel::reviewClean() const
{
    const MarketModel *research = market();
    const std::optional<SimilarityResult> result = research ? research->similarity() : std::nullopt;
    return result && result->flags.isEmpty() ? StandOutCard::reviewClean(result->checks) : QString();
}

QList<StandOutFlag> StandOutModel::flags() const
{
    const MarketModel *research = market();
    const std::optional<SimilarityResult> result = research ? research->similarity() : std::nullopt;
    QList<StandOutFlag> out;
    if (!result)
        return out;
    for (const SimilarityResult::Flag &flag : result->flags) {
        QString fix;
        if (flag.fix == QLatin1String("screenshots"))
            fix = QStringLiteral("screenshots");
        else if (StandOutCard::fixField(flag.fix))
            fix = QStringLiteral("field");
        out.append(StandOutFlag{
            .title = QStringLiteral("Suggestion · ") + flag.whichApp,
            .similar = QStringLiteral("Similar: ") + flag.whatMatches,
            .both = flag.sharedFeatures.isEmpty()
                        ? QString()
                        : QStringLiteral("Both have: ") + flag.sharedFeatures.join(QStringLiteral(" · ")),
            .only = flag.uniqueFeatures.isEmpty()
                        ? QString()
                        : QStringLiteral("Only yours: ") + flag.uniqueFeatures.join(QStringLiteral(" · ")),
            .change = flag.whatCanChange,
            .fix = fix,
        });
    }
    return out;
}

QString StandOutModel::reviewNote() const
{
    const MarketModel *research = market();
    const std::optional<SimilarityResult> result = research ? research->similarity() : std::nullopt;
    return result ? result->reviewNote : QString();
}

QString StandOutModel::error() const
{
    const MarketModel *research = market();
    return research ? research->error().value_or(QString()) : QString();
}

void StandOutModel::compare()
{
    if (MarketModel *research = market(); research && canCompare())
        research->compareWithNobi();
}

void StandOutModel::openFlag(int index, bool withNobi)
{
    const MarketModel *research = market();
    const std::optional<SimilarityResult> result = research ? research->similarity() : std::nullopt;
    if (!m_app || !result || index < 0 || index >= result->flags.size())
        return;
    const SimilarityResult::Flag &flag = result->flags[index];
    if (flag.fix == QLatin1String("screenshots")) {
        m_app->navigate(Screen::screenshots);
        return;
    }
    if (const std::optional<Finding> finding = StandOutCard::finding(flag))
        m_app->openFix(*finding, withNobi);
}

void StandOutModel::copyNote()
{
    const QString note = reviewNote();
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(note);
    }
    if (!m_copied) {
        m_copied = true;
        Q_EMIT viewChanged();
    }
}
