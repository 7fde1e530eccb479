#include "audit/AuditEngine.h"

#include <QTest>

// A full audit of a large listing: 10 locales, 40 screenshots, 50 market terms and code facts.
class BenchAuditEngine : public QObject
{
    Q_OBJECT

    static ListingContext locale(int i, const QDateTime &now)
    {
        const QString n = QString::number(i);
        return ListingContext{
            {
                {ListingFieldKey::name, QStringLiteral("Zen Timer: Focus ") + n},
                {ListingFieldKey::subtitle, QStringLiteral("Meditation & breathing coach")},
                {ListingFieldKey::keywords,
                 QStringLiteral("meditation,calm,sleep,focus,breathe,mindfulness,relax,timer,rain sounds,ocean,pomodoro")},
                {ListingFieldKey::category, QStringLiteral("Health & Fitness")},
                {ListingFieldKey::promotionalText, QStringLiteral("Ten calm minutes a day, with sleep sounds built in.")},
                {ListingFieldKey::description,
                 QStringLiteral("Breathe, focus and unwind with guided sessions, rain sounds and sleep stories. ")
                     .repeated(40)},
                {ListingFieldKey::whatsNew, QStringLiteral("Bug fixes and improvements.")},
                {ListingFieldKey::supportURL, QStringLiteral("https://zentimer.example/support")},
                {ListingFieldKey::privacyPolicyURL, QStringLiteral("https://zentimer.example/privacy")},
                {ListingFieldKey::marketingURL, QStringLiteral("https://zentimer.example")},
                {ListingFieldKey::copyright, QStringLiteral("2024 Zen Labs")},
            },
            false, now};
    }

    static AuditInput largeInput()
    {
        const QDateTime now(QDate(2026, 5, 4), QTime(9, 30), Qt::UTC);
        const QStringList codes{"en-US", "de-DE", "fr-FR", "es-ES", "it", "ja", "ko", "pt-BR", "nl-NL", "sv"};
        QHash<QString, ListingContext> locales;
        for (int i = 0; i < codes.size(); ++i)
            locales.insert(codes.at(i), locale(i, now));

        QList<AuditInput::Shot> shots;
        for (int i = 0; i < 40; ++i)
            shots << AuditInput::Shot{codes.at(i % 4), i % 2 ? QStringLiteral("APP_IPHONE_67") : QStringLiteral("APP_IPAD_PRO_3GEN_129"),
                                      i % 3 ? 1320 : 1242, i % 3 ? 2868 : 2208, i / 4,
                                      QStringLiteral("%1").arg(i % 7), i == 5};

        AuditInput::Market market;
        market.storefront = QStringLiteral("us");
        const QStringList words{"sleep", "rain", "focus", "calm", "ocean", "timer", "breathe", "yoga", "noise", "study"};
        for (int i = 0; i < 50; ++i)
            market.terms << AuditInput::Market::Term{words.at(i % 10) + QStringLiteral(" ") + words.at((i * 3 + 1) % 10),
                                                     i % 4 ? std::optional<int>(i * 2 % 100) : std::nullopt, i,
                                                     i % 5 ? std::optional<int>(i * 4) : std::nullopt, i % 3};
        market.competitorCount = 8;
        market.competitorScreenshotCounts = {4, 6, 8, 10, 10, 9, 7, 5};
        market.gaps = {"white noise", "sleep tracker", "study timer", "focus music", "breathing app"};

        AuditInput::Code code;
        code.missingPurpose = {{"Microphone", "Recorder.swift"}};
        code.vaguePurpose = {{"Photos", "This app needs access"}};
        code.displayName = QStringLiteral("Zen");
        code.versionMismatch = AuditInput::Code::VersionMismatch{"1.2", "1.3"};
        code.languagesMissingFromStore = {"Polish"};
        code.encryptionUndeclared = true;

        AuditInput input(QStringLiteral("en-US"), locales, QStringLiteral("iOS"), shots,
                         {{QStringLiteral("https://zentimer.example/privacy"), {false, QStringLiteral("HTTP 404 \u00B7 HTTPS \u00B7 80 ms")}}},
                         market, code, now);
        input.downloadShare = QHash<QString, double>{{"DE", 0.2}, {"PL", 0.08}, {"MX", 0.03}};
        input.devices = QList<DeviceFamily>{DeviceFamily::iPhone, DeviceFamily::iPad};
        return input;
    }

    static const AuditDateFormat &dates()
    {
        static const AuditDateFormat format{[](const QDateTime &d) { return d.toString(Qt::ISODate); },
                                            [](const QDateTime &d) { return d.toString(Qt::ISODate); }};
        return format;
    }

private Q_SLOTS:
    void run()
    {
        const AuditInput input = largeInput();
        Scorecard card;
        QBENCHMARK {
            card = AuditEngine::run(input, {}, dates());
        }
        QVERIFY(!card.findings.isEmpty());
    }

    // Where the time of one run goes.
    void family_data()
    {
        QTest::addColumn<int>("family");
        const char *names[] = {"readiness", "indexed fields", "search terms", "conversion", "localization",
                               "measurement", "code"};
        for (int i = 0; i < 7; ++i)
            QTest::newRow(names[i]) << i;
    }

    void family()
    {
        QFETCH(int, family);
        const AuditInput input = largeInput();
        const ListingContext primary = input.locales.value(input.primaryLocale);
        QList<Finding> found;
        QBENCHMARK {
            switch (family) {
            case 0: found = AuditEngine::readinessFindings(primary, input, dates()); break;
            case 1: found = AuditEngine::indexedFieldFindings(primary); break;
            case 2: found = AuditEngine::searchTermFindings(primary, input.market, dates()); break;
            case 3: found = AuditEngine::conversionFindings(primary, input); break;
            case 4: found = AuditEngine::localizationFindings(input); break;
            case 5: found = AuditEngine::measurementFindings(primary, input.market); break;
            default: found = AuditEngine::codeFindings(primary, input, *input.code); break;
            }
        }
    }
};

QTEST_GUILESS_MAIN(BenchAuditEngine)
#include "bench_auditengine.moc"
