#include "BenchSupport.h"
#include "KeywordGaps.h"
#include "MeaningModel.h"
#include "SimilarFinder.h"

#include <QRandomGenerator>

#include <cstdio>

// The market research model's pure work for one run: a meaning model over 700 descriptions of
// about 4,000 characters (12 terms × 50 results and 100 chart apps) with the similar-app finder,
// and the keyword gaps over 20 similar apps.
namespace {

const QStringList vocabulary = [] {
    QStringList words{"habit", "tracker", "streak", "routine", "daily", "goals", "journal", "mood",
                      "sleep", "water", "fitness", "workout", "reminder", "planner", "focus", "meditation",
                      "calorie", "counter", "recipe", "budget", "expense", "photo", "editor", "filter",
                      "subscription", "privacy", "the", "and", "your", "with", "for", "app", "free", "best"};
    for (int i = 0; i < 400; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    return words;
}();

QString description(QRandomGenerator &random)
{
    QString text;
    while (text.size() < 4000) {
        const int sentence = 6 + int(random.bounded(10));
        for (int i = 0; i < sentence; ++i)
            text += vocabulary[int(random.bounded(qsizetype(vocabulary.size())))] + QLatin1Char(' ');
        text += random.bounded(8) == 0 ? QStringLiteral("Subscriptions renew monthly. ") : QStringLiteral(". ");
    }
    return text;
}

StoreApp app(qint64 id, QRandomGenerator &random)
{
    StoreApp a;
    a.id = id;
    a.name = QStringLiteral("Habit %1: daily tracker").arg(id);
    a.seller = QStringLiteral("Seller %1").arg(id % 500);
    a.bundleID = QStringLiteral("com.example.%1").arg(id);
    a.genre = id % 3 ? QStringLiteral("Health & Fitness") : QStringLiteral("Productivity");
    a.ratingCount = qint64(random.bounded(200000));
    a.artistID = 10000 + id % 500;
    a.releaseDate = QDateTime(QDate(2020 + int(id % 7), 1 + int(id % 12), 1), QTime(0, 0), Qt::UTC).toString(Qt::ISODate);
    a.description = description(random);
    return a;
}

} // namespace

int main()
{
    QRandomGenerator random(18);
    QList<StoreApp> apps;
    for (int i = 0; i < 700; ++i)
        apps.append(app(i + 1, random));
    QList<SimilarFinder::TermResults> results;
    for (int t = 0; t < 12; ++t)
        results.append({QStringLiteral("term %1").arg(t), apps.mid(t * 50, 50)});
    const QList<StoreApp> chart = apps.mid(600, 100);
    const SimilarFinder::Own own{.name = QStringLiteral("Stride"),
                                 .text = QStringLiteral("Stride. ") + description(random),
                                 .bundleID = QStringLiteral("com.example.stride"),
                                 .seller = QStringLiteral("Stride Labs"),
                                 .category = QStringLiteral("Health & Fitness")};
    const QDateTime now(QDate(2026, 6, 1), QTime(0, 0), Qt::UTC);

    qsizetype found = 0;
    const double research = Bench::medianMs([&] {
        QList<std::pair<qint64, QString>> documents;
        for (const StoreApp &a : apps)
            documents.append({a.id, a.name + QStringLiteral(". ") + a.description});
        const MeaningModel model(own.text, documents);
        const auto meaning = [&model](const StoreApp &a) {
            return model.meaning(a.name + QStringLiteral(". ") + a.description);
        };
        found = SimilarFinder::find(own, results, chart, now, meaning).size();
    }, 5);
    std::printf("meaning model over 700 descriptions + SimilarFinder::find: %.1f ms (median of 5, %lld entries)\n",
                research, qlonglong(found));

    const QList<StoreApp> similar = apps.mid(0, 20);
    qsizetype gaps = 0;
    const double gapTime = Bench::medianMs([&] {
        gaps = KeywordGaps::find(similar, QStringLiteral("Stride habit tracker streak"), own.text.left(1500), 25).size();
    }, 21);
    std::printf("KeywordGaps::find over 20 apps: %.2f ms (median of 21, %lld gaps)\n", gapTime, qlonglong(gaps));
    return 0;
}
