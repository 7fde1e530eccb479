#include "LookalikeEngine.h"

#include "DeleteLater.h"
#include "TextOverlap.h"
#include "analytics/AnalyticsFormat.h"
#include "text/Text.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

constexpr qsizetype minimumText = 40;
// An image larger than this is not a screenshot or an icon; the rest of it is not read.
constexpr qint64 maxImageBytes = 32 * 1024 * 1024;

using Fingerprinted = QList<std::optional<Fingerprint>>;

// Fingerprints have a pool of their own that leaves one core to the thread that awaits them, so
// the window keeps drawing while dozens of screenshots are decoded.
QThreadPool &fingerprintPool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        return made;
    }();
    return *pool;
}

// One image per task, so that a run with dozens of screenshots uses the cores it may.
QCoro::Task<Fingerprinted> fingerprintsOffThread(QList<QByteArray> images)
{
    if (images.isEmpty())
        co_return Fingerprinted();
    struct Batch {
        QList<QByteArray> images;
        // One slot per image, each written by its own task.
        std::vector<std::optional<Fingerprint>> out;
        std::atomic<qsizetype> left;
        QPromise<Fingerprinted> promise;
    };
    auto batch = std::make_shared<Batch>();
    batch->out.resize(std::size_t(images.size()));
    batch->left = images.size();
    batch->images = std::move(images);
    QFuture<Fingerprinted> future = batch->promise.future();
    batch->promise.start();
    for (qsizetype i = 0; i < batch->images.size(); ++i) {
        fingerprintPool().start([batch, i] {
            batch->out[std::size_t(i)] = Fingerprints::fingerprint(batch->images.at(i));
            // The last one to finish hands the whole list over.
            if (batch->left.fetch_sub(1) == 1) {
                batch->promise.addResult(Fingerprinted(batch->out.begin(), batch->out.end()));
                batch->promise.finish();
            }
        });
    }
    co_return co_await future;
}

// GCC 12 miscompiles a braced list inside a co_await operand ("array used as initializer"), so
// single images go through this.
QCoro::Task<std::optional<Fingerprint>> fingerprintOffThread(QByteArray image)
{
    QList<QByteArray> one;
    one.append(std::move(image));
    co_return (co_await fingerprintsOffThread(std::move(one))).value(0);
}

QList<Fingerprint> kept(const Fingerprinted &all)
{
    QList<Fingerprint> out;
    for (const std::optional<Fingerprint> &one : all) {
        if (one)
            out.append(*one);
    }
    return out;
}

QString number(double value)
{
    return AnalyticsFormat::printf("%.2f", value);
}

TextOverlap::TermBag bagOf(const LookalikeEngine::Subject &subject)
{
    return TextOverlap::terms(subject.name + QStringLiteral(". ") + subject.text);
}

} // namespace

LookalikeEngine::LookalikeEngine(QNetworkAccessManager *session, int timeoutMs)
    : m_session(session)
    , m_timeoutMs(timeoutMs)
{
}

std::optional<LookalikeEngine::Level> LookalikeEngine::level(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return Level(raw);
}

QHash<QString, LookalikeEngine::TextMatch> LookalikeEngine::textMatches(const Subject &app, const QList<Subject> &others)
{
    QList<TextOverlap::TermBag> bags;
    bags.reserve(others.size() + 1);
    bags.append(bagOf(app));
    if (Text::characterCount(app.text) < minimumText || bags.first().empty())
        return {};
    for (const Subject &other : others)
        bags.append(bagOf(other));
    const TextOverlap::IDF idf = TextOverlap::IDF::fromBags(bags);
    const TextOverlap::TermBag mine = idf.weigh(bags.first());
    QHash<QString, TextMatch> matches;
    for (qsizetype i = 0; i < others.size(); ++i) {
        const Subject &other = others[i];
        if (Text::characterCount(other.text) < minimumText)
            continue;
        matches.insert(other.id, TextMatch{.topic = TextOverlap::similarity(mine, idf.weigh(bags[i + 1])),
                                           .copied = TextOverlap::copiedShare(app.text, other.text)});
    }
    return matches;
}

QList<LookalikeEngine::Subject> LookalikeEngine::comparableSubjects(const QList<Subject> &others,
                                                                    const QHash<QString, TextMatch> &matches)
{
    std::optional<double> best;
    for (const Subject &other : others) {
        const auto match = matches.constFind(other.id);
        if (!other.own && match != matches.cend())
            best = std::max(best.value_or(match->topic), match->topic);
    }
    if (!best || !(*best > 0))
        return others;
    const double cut = std::max(0.35 * *best, 0.03);
    QList<Subject> out;
    for (const Subject &other : others) {
        const auto match = matches.constFind(other.id);
        if (other.own || match == matches.cend() || match->topic >= cut || match->copied >= 0.12)
            out.append(other);
    }
    return out;
}

double LookalikeEngine::sameJobLevel(const QList<Subject> &others, const QHash<QString, TextMatch> &matches)
{
    QList<double> topics;
    for (const Subject &other : others) {
        const auto match = matches.constFind(other.id);
        if (!other.own && match != matches.cend())
            topics.append(match->topic);
    }
    if (topics.isEmpty())
        return 0.2;
    std::sort(topics.begin(), topics.end(), std::greater<>());
    const qsizetype k = std::min<qsizetype>(3, topics.size());
    double sum = 0;
    for (qsizetype i = 0; i < k; ++i)
        sum += topics[i];
    return std::max(0.8 * sum / double(k), 0.15);
}

LookalikeEngine::Item LookalikeEngine::compare(const Subject &subject, const std::optional<Fingerprint> &appIcon,
                                               const QList<Fingerprint> &appShots,
                                               const std::optional<Fingerprint> &icon, const QList<Fingerprint> &shots,
                                               double sameJobLevel, const std::optional<TextMatch> &match)
{
    QStringList strong;
    QStringList weak;
    QStringList readings;

    if (match) {
        readings.append(QStringLiteral("description topic ") + number(match->topic)
                        + QStringLiteral(" (doing the same job here ≈ ") + number(sameJobLevel)
                        + QStringLiteral("), copied word for word ") + number(match->copied));
        if (match->copied >= 0.35)
            strong.append(QStringLiteral("Whole passages of the description are the same, word for word"));
        else if (match->copied >= 0.12)
            weak.append(QStringLiteral("Some sentences of the description are the same, word for word"));
        if (subject.own && match->topic >= sameJobLevel) {
            const QString reason = QStringLiteral("Describes the same kind of app as this one");
            (match->topic >= std::max(1.6 * sameJobLevel, 0.35) ? strong : weak).append(reason);
        }
    }

    if (appIcon && icon) {
        const double colours = Fingerprints::colourOverlap(appIcon->palette, icon->palette);
        const double shape = Fingerprints::shapeSimilarity(*appIcon, *icon);
        readings.append(QStringLiteral("icon colours ") + number(colours) + QStringLiteral(", shape ") + number(shape));
        if (colours >= 0.8 && shape >= 0.85)
            strong.append(QStringLiteral("The icons look very alike"));
        else if (colours >= 0.85 && shape >= 0.7)
            weak.append(QStringLiteral("Similar icon colours and shape"));
    }

    if (!appShots.isEmpty() && !shots.isEmpty()) {
        double colourSum = 0;
        double layoutSum = 0;
        for (const Fingerprint &mine : appShots) {
            double colours = 0;
            double layout = 0;
            for (const Fingerprint &theirs : shots) {
                colours = std::max(colours, Fingerprints::colourOverlap(mine.palette, theirs.palette));
                layout = std::max(layout, Fingerprints::shapeSimilarity(mine, theirs));
            }
            colourSum += colours;
            layoutSum += layout;
        }
        const double colours = colourSum / double(appShots.size());
        const double layout = layoutSum / double(appShots.size());
        readings.append(QStringLiteral("screenshot colours ") + number(colours) + QStringLiteral(", layout ")
                        + number(layout));
        if (colours >= 0.88) {
            if (layout >= 0.8)
                strong.append(QStringLiteral("Screenshots share the colour scheme and layout"));
            else
                weak.append(QStringLiteral("Very similar screenshot colours"));
        } else if (layout >= 0.9) {
            weak.append(QStringLiteral("Screenshots are laid out almost the same way"));
        }
    }

    Level level = Level::distinct;
    if (subject.own) {
        if (!strong.isEmpty() || weak.size() >= 2)
            level = Level::close;
        else if (weak.size() == 1)
            level = Level::someOverlap;
    } else {
        if (strong.size() >= 2)
            level = Level::close;
        else if (!strong.isEmpty() || !weak.isEmpty())
            level = Level::someOverlap;
    }

    return Item{.id = subject.id,
                .name = subject.name,
                .seller = subject.seller,
                .own = subject.own,
                .iconURL = subject.iconURL,
                .iconData = subject.own ? subject.icon : std::nullopt,
                .level = level,
                .matches = strong + weak,
                .topic = match ? std::optional<double>(match->topic) : std::nullopt,
                .measured = readings.join(QStringLiteral("; "))};
}

void LookalikeEngine::sort(QList<Item> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        if (a.level != b.level)
            return a.level > b.level;
        if (a.own != b.own)
            return a.own;
        return a.matches.size() > b.matches.size();
    });
}

QCoro::Task<std::optional<QByteArray>> LookalikeEngine::download(QString url) const
{
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!m_session || !address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return std::nullopt;
    QNetworkRequest request(address);
    request.setTransferTimeout(m_timeoutMs);
    std::unique_ptr<QNetworkReply, DeleteLater> reply(m_session->get(request));
    QNetworkReply *raw = reply.get();
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw](qint64 received, qint64 total) {
        if (received > maxImageBytes || total > maxImageBytes)
            raw->abort();
    });
    co_await qCoro(raw).waitForFinished();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (raw->error() != QNetworkReply::NoError || !status.isValid() || status.toInt() != 200)
        co_return std::nullopt;
    co_return raw->readAll();
}

QCoro::Task<LookalikeEngine::Item> LookalikeEngine::measure(Subject subject, std::optional<Fingerprint> appIcon,
                                                            QList<Fingerprint> appShots,
                                                            std::optional<TextMatch> match, double sameJobLevel) const
{
    std::optional<Fingerprint> icon;
    if (subject.icon) {
        icon = co_await fingerprintOffThread(*subject.icon);
    } else if (subject.iconURL) {
        if (const std::optional<QByteArray> data = co_await download(*subject.iconURL))
            icon = co_await fingerprintOffThread(*data);
    }

    QList<Fingerprint> shots = kept(co_await fingerprintsOffThread(subject.screenshots));
    if (shots.isEmpty()) {
        for (const QString &url : subject.screenshotURLs.mid(0, 3)) {
            if (const std::optional<QByteArray> data = co_await download(url))
                if (std::optional<Fingerprint> shot = co_await fingerprintOffThread(*data))
                    shots.append(std::move(*shot));
        }
    }

    co_return compare(subject, appIcon, appShots, icon, shots, sameJobLevel, match);
}

QCoro::Task<LookalikeEngine::Report> LookalikeEngine::run(Subject app, QList<Subject> others) const
{
    const QHash<QString, TextMatch> matches = textMatches(app, others);
    const QList<Subject> comparable = comparableSubjects(others, matches);
    QSet<QString> comparableIDs;
    for (const Subject &subject : comparable)
        comparableIDs.insert(subject.id);

    std::optional<Fingerprint> appIcon;
    if (app.icon)
        appIcon = co_await fingerprintOffThread(*app.icon);
    const QList<Fingerprint> appShots = kept(co_await fingerprintsOffThread(app.screenshots));
    const double level = sameJobLevel(others, matches);

    // Tasks start at once and run side by side; awaiting them in turn only collects them.
    std::vector<QCoro::Task<Item>> children;
    for (const Subject &subject : std::as_const(others)) {
        if (!comparableIDs.contains(subject.id))
            continue;
        const auto match = matches.constFind(subject.id);
        children.push_back(measure(subject, appIcon, appShots,
                                match != matches.cend() ? std::optional<TextMatch>(*match) : std::nullopt, level));
    }
    Report report;
    for (QCoro::Task<Item> &child : children)
        report.items.append(co_await std::move(child));
    sort(report.items);
    for (const Subject &subject : std::as_const(others)) {
        if (!comparableIDs.contains(subject.id))
            report.notComparable.append(subject.name);
    }
    co_return report;
}
