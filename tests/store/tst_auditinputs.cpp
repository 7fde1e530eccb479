/*
 * Builds a small iOS project in an in-memory store and checks what the audit code derives from it.
 * The draft and baseline inputs come from the same project, but the draft reads its current texts
 * while the baseline needs a snapshot taken first. The other tests cover the text describing the
 * app, the download share per territory, the market input with its rival counts and keyword gaps,
 * and the word splitter. Tests change the project through its setters or the store, then call the
 * free function under test. A manual clock fixes the time, so timestamps can be compared exactly.
 */
#include "AuditInputs.h"
#include "Clock.h"
#include "LocaleRecord.h"
#include "LowercasedWords.h"
#include "ModelContext.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "ScreenshotRecord.h"
#include "listing/FieldCatalog.h"

#include <QTest>

// Qt Test finds the private slots by itself and pairs a slot with its "_data" partner by name. It
// runs init() before and cleanup() after a test function, once per row where there is a data
// table, so no test sees another's project.
class TestAuditInputs : public QObject
{
    Q_OBJECT

    ManualClock m_clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<ProjectStore> m_store;
    // Borrowed from the store's context, so it is valid only while m_store lives.
    ProjectRecord *m_project = nullptr;

    // Passing no ascID stands for a shot without an App Store Connect id. The returned record is
    // already attached to m_project, which lets callers chain further setters such as
    // setRemoveOnApply().
    ScreenshotRecord *addShot(std::optional<QString> ascID, qint64 order, std::optional<qint64> appleOrder = std::nullopt)
    {
        auto *shot = new ScreenshotRecord(std::move(ascID), "en-US", "APP_IPHONE_67", order, 1290, 2796, "s.png", std::nullopt);
        shot->setAppleOrder(appleOrder);
        m_project->appendScreenshot(shot);
        return shot;
    }

private Q_SLOTS:
    void init()
    {
        m_store = ProjectStore::openInMemory(m_clock).value();
        // No LocaleRecord is added here. Tests that need a written en-US locale append one
        // themselves, and draftInput() relies on its absence.
        m_project = m_store->context()->insert(new ProjectRecord("Tally", "iOS", "1.0", "#2F9BFF", "en-US", "prePublish",
                                                                 true, "© 2026 Tally", {}, m_clock.now()));
        m_store->save();
    }

    void cleanup()
    {
        m_project = nullptr;
        m_store.reset();
    }

    void draftInput()
    {
        m_project->appendLocale(new LocaleRecord("de-DE", false, {{"name", "Zähler"}}));
        AuditInput input = auditInput(*m_store, m_project, {{"https://x", {true, "OK"}}});
        QCOMPARE(input.primaryLocale, QStringLiteral("en-US"));
        QCOMPARE(input.locales.size(), 2);
        QCOMPARE(input.locales.value("en-US").value(ListingFieldKey::name), QString());
        QCOMPARE(input.locales.value("en-US").value(ListingFieldKey::copyright), QStringLiteral("© 2026 Tally"));
        QCOMPARE(input.locales.value("de-DE").value(ListingFieldKey::name), QStringLiteral("Zähler"));
        // An empty screenshot list differs from an unset one: the draft knows there are no shots,
        // whereas market, code, devices and download share stay unset.
        QVERIFY(input.screenshots && input.screenshots->isEmpty());
        QVERIFY(!input.market && !input.code && !input.devices && !input.downloadShare);
        QCOMPARE(input.urlHealth.value("https://x").summary, QStringLiteral("OK"));
        QCOMPARE(input.auditedAt, m_clock.now());
        // Without a baseline snapshot there is nothing to compare against, so the result is empty
        // rather than an input with blank texts.
        QVERIFY(!baselineAuditInput(*m_store, m_project));

        addShot(std::nullopt, 0);
        // A shot marked for removal leaves the draft, so of these two only the one without an id
        // is counted.
        addShot("a1", 1, 0)->setRemoveOnApply(true);
        input = auditInput(*m_store, m_project, {});
        QCOMPARE(input.screenshots->size(), 1);
    }

    void baselineInput()
    {
        m_project->setSecondaryCategory(QStringLiteral("Utilities"));
        m_project->appendLocale(new LocaleRecord("en-US", true, {{"name", "Tally"}, {"extra", "ignored"}}));
        // Category and locale texts must be set before this call, since the baseline texts are
        // read from the snapshot. The shots are added after it and still appear below, so they
        // come from the project's current records.
        m_store->snapshot(m_project, "Imported", "baseline");
        addShot(std::nullopt, 0);
        // In the baseline this shot still counts despite its removal mark, and its Apple order 1
        // wins over its local order 3. The next one has no Apple order and keeps its local order
        // 2. The shot without an id is left out, which gives two shots with orders 1 and 2.
        addShot("a1", 3, 1)->setRemoveOnApply(true);
        addShot("a2", 2);

        const std::optional<AuditInput> input = baselineAuditInput(*m_store, m_project);
        QVERIFY(input);
        const ListingContext english = input->locales.value("en-US");
        // Every text field (the snapshot records the unwritten ones empty), category and copyright;
        // "extra" is no field.
        QCOMPARE(english.values.size(), FieldCatalog::all().size());
        QCOMPARE(english.value(ListingFieldKey::name), QStringLiteral("Tally"));
        QCOMPARE(english.value(ListingFieldKey::category), QStringLiteral("Utilities"));
        QVERIFY(input->urlHealth.isEmpty());
        QCOMPARE(input->screenshots->size(), 2);
        QCOMPARE(input->screenshots->at(0).order, 1);
        QCOMPARE(input->screenshots->at(1).order, 2);
    }

    // The rows pin the limit between 39 and 40 characters: below it the app story replaces the
    // description, from 40 on the description stays. A story that is set but empty still replaces
    // it, giving an empty text, while an unset story does not.
    void appDescription_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<std::optional<QString>>("story");
        QTest::addColumn<QString>("expected");
        const QString thirtyNine(39, QLatin1Char('x'));
        const QString long2000(2000, QLatin1Char('y'));
        QTest::newRow("39 characters, story") << thirtyNine << std::optional<QString>("My story") << "My story";
        QTest::newRow("39 characters, empty story") << thirtyNine << std::optional<QString>("") << "";
        QTest::newRow("39 characters, no story") << thirtyNine << std::optional<QString>() << thirtyNine;
        QTest::newRow("40 characters") << thirtyNine + "z" << std::optional<QString>("My story") << thirtyNine + "z";
        QTest::newRow("cut to 1500") << long2000 << std::optional<QString>() << long2000.left(1500);
    }

    void appDescription()
    {
        QFETCH(QString, description);
        QFETCH(std::optional<QString>, story);
        QFETCH(QString, expected);
        m_project->setAppStory(story);
        m_store->edit(description, ListingFieldKey::description, m_project, "en-US", "user");
        QCOMPARE(appDescriptionText(*m_store, m_project), expected);
    }

    void downloadShare_data()
    {
        QTest::addColumn<qint64>("recentDownloads");
        QTest::addColumn<bool>("shared");
        QTest::newRow("49") << qint64(49) << false;
        QTest::newRow("50") << qint64(50) << true;
    }

    // The total over the 28 newest days equals recentDownloads: USA gets the value minus 10, DEU
    // gets 10. At 50 the shares are 40/50 = 0.8 and 10/50 = 0.2; at 49 there is no share at all.
    // If the old day with 1000 downloads were counted, the 49 row would wrongly pass the minimum.
    void downloadShare()
    {
        QFETCH(qint64, recentDownloads);
        QFETCH(bool, shared);
        AnalyticsCache cache;
        cache.territories.insert("2025-01-01", {{"USA", 1000}}); // older than the 28 newest days
        for (int day = 1; day <= 28; ++day)
            cache.territories.insert(QStringLiteral("2026-02-%1").arg(day, 2, 10, QLatin1Char('0')), {{"DEU", 0}});
        cache.territories["2026-02-28"].insert("USA", recentDownloads - 10);
        cache.territories["2026-02-27"].insert("DEU", 10);
        m_project->setAnalyticsCache(cache);
        // The leading :: is needed because this slot has the same name and would otherwise hide
        // the free function.
        const auto share = ::downloadShare(m_project);
        QCOMPARE(share.has_value(), shared);
        if (shared) {
            QCOMPARE(share->value("USA") + share->value("DEU"), 1.0);
            QCOMPARE(share->value("DEU"), 10.0 / 50.0);
        }
    }

    void market()
    {
        // A project with no market state yields no input, not an empty one.
        QVERIFY(!marketInput(*m_store, m_project));
        MarketState state;
        state.keywordSignals.append(KeywordSignal{"calorie", "us", m_clock.now(), 40, 60, 12, {}});
        state.keywordSignals.append(KeywordSignal{"cal", "us", m_clock.now(), std::nullopt, 10, std::nullopt, {}});
        m_project->setMarket(state);
        auto input = marketInput(*m_store, m_project);
        QVERIFY(input);
        QCOMPARE(input->competitorCount, 0);
        QCOMPARE(input->terms.at(0).rivals, 0);

        StoreApp counter;
        counter.id = 1;
        counter.name = QStringLiteral("Calorie Counter: Diet");
        counter.screenshotURLs = {"a", "b", "c"};
        StoreApp hidden;
        hidden.id = 2;
        hidden.name = QStringLiteral("Calorie King");
        StoreApp other;
        other.id = 3;
        other.name = QStringLiteral("Calories+");
        state.competitors = {counter, hidden, other};
        // Excluding id 2 drops "Calorie King" from the competitor count, the screenshot counts and
        // the rivals. Two of the three apps remain, and "calorie" has one rival instead of two.
        state.excluded = {2};
        m_project->setMarket(state);
        input = marketInput(*m_store, m_project);
        QCOMPARE(input->storefront, QStringLiteral("us"));
        QCOMPARE(input->competitorCount, 2);
        QCOMPARE(input->competitorScreenshotCounts, (QList<int>{3, 0}));
        QCOMPARE(input->terms.at(0).term, QStringLiteral("calorie"));
        QCOMPARE(input->terms.at(0).demand, std::optional<int>(40));
        QCOMPARE(input->terms.at(0).rank, std::optional<int>(12));
        QCOMPARE(input->terms.at(0).rivals, 1); // whole words: "calories" does not count
        // "cal" only begins the word "calorie", so it matches no name.
        QCOMPARE(input->terms.at(1).rivals, 0);

        // A term typed with a combining accent still finds the precomposed name.
        StoreApp cafe;
        cafe.id = 4;
        cafe.name = QStringLiteral("Caf\u00e9 Calories");
        state.competitors.append(cafe);
        state.keywordSignals.append(KeywordSignal{"Cafe\u0301", "us", m_clock.now(), std::nullopt, 5, std::nullopt, {}});
        m_project->setMarket(state);
        QCOMPARE(marketInput(*m_store, m_project)->terms.at(2).rivals, 1);

        // Keyword gaps: with no listing text a phrase needs the names of three similar apps.
        QVERIFY(marketInput(*m_store, m_project)->gaps.isEmpty());
        // So far "calories" stands in two names, "Calories+" and "Café Calories". This app is the
        // third and makes it a gap, while "daily" occurs once and stays out.
        StoreApp daily;
        daily.id = 5;
        daily.name = QStringLiteral("Daily Calories");
        state.competitors.append(daily);
        m_project->setMarket(state);
        QCOMPARE(marketInput(*m_store, m_project)->gaps, QStringList{QStringLiteral("calories")});
    }

    // Punctuation, spaces and emoji, including a skin tone modifier, end a word; digits and "½"
    // belong to words. A combining accent stays in its word uncomposed, so this function alone
    // does not make the two spellings of "café" equal.
    void words()
    {
        QCOMPARE(lowercasedWords(QStringLiteral("Calorie-Counter: DIET 2go!")), (QStringList{"calorie", "counter", "diet", "2go"}));
        QCOMPARE(lowercasedWords(QStringLiteral("  ")), QStringList());
        QCOMPARE(lowercasedWords(QStringLiteral("Cafe\u0301 Bar")), (QStringList{QStringLiteral("cafe\u0301"), "bar"}));
        QCOMPARE(lowercasedWords(QStringLiteral("Fit👍🏽Now ½")), (QStringList{"fit", "now", QStringLiteral("½")}));
    }
};

// Runs under a QCoreApplication, without a GUI. The moc output is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestAuditInputs)
#include "tst_auditinputs.moc"
