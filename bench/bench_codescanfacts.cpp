#include "CodeScan.h"
#include "PermissionRules.h"
#include "ProjectReader.h"
#include "SDKCatalog.h"

#include <QtTest>

// What the code screens recompute on every show: facts, App Privacy rows, the label draft and
// the assistant summary of one large scan.
class BenchCodeScanFacts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void factsRowsDraftAndSummary();

private:
    CodeScan m_scan;
};

void BenchCodeScanFacts::initTestCase()
{
    CodeScan &scan = m_scan;
    scan.scannedAt = QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);
    scan.rootPath = QStringLiteral("/home/dev/HabitGarden");
    scan.kind = QStringLiteral("Xcode");
    scan.displayName = QStringLiteral("Habit Garden");
    scan.bundleID = QStringLiteral("com.example.habitgarden");
    scan.platforms = {QStringLiteral("iOS"), QStringLiteral("visionOS")};
    scan.deviceFamilies = {QStringLiteral("iPhone"), QStringLiteral("iPad"), QStringLiteral("Vision")};
    scan.categoryType = QStringLiteral("public.app-category.healthcare-fitness");
    scan.languages = {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fr"), QStringLiteral("ja")};
    scan.entitlements = {QStringLiteral("aps-environment"), QStringLiteral("com.apple.developer.applesignin"),
                         QStringLiteral("com.apple.developer.healthkit"), QStringLiteral("com.apple.developer.icloud-services")};
    scan.extensions = {QStringLiteral("Apple Watch app"), QStringLiteral("Home Screen widget"), QStringLiteral("Live Activities")};

    // 200 dependencies, every tenth one a catalogue SDK.
    const QList<SDKCatalog::Entry> &sdks = SDKCatalog::entries();
    for (int i = 0; i < 200; ++i) {
        const QString name = i % 10 == 0 ? sdks.at((i / 10) % sdks.size()).match.first() + QStringLiteral("-kit")
                                         : QStringLiteral("swift-package-%1").arg(i, 3, 10, QLatin1Char('0'));
        scan.dependencies.append({.name = name, .source = QStringLiteral("SwiftPM")});
    }

    // 17 permissions with 3 evidence texts each.
    for (const PermissionRules::Rule &rule : PermissionRules::rules()) {
        QStringList evidence;
        for (int i = 0; i < 3; ++i)
            evidence.append(rule.tokens.first() + QStringLiteral(" · Feature%1.swift").arg(i));
        scan.permissions.append({.key = rule.key, .label = rule.label,
                                 .text = QStringLiteral("Habit Garden uses this to show your progress 🌱"), .evidence = evidence});
    }

    for (int i = 0; i < 400; ++i)
        scan.uiStrings.append(QStringLiteral("Water your plants, day %1 💧").arg(i));

    const QStringList periods = {QStringLiteral("P1W"), QStringLiteral("P1M"), QStringLiteral("P3M"), QStringLiteral("P1Y"), QStringLiteral("P2W")};
    for (int i = 0; i < 50; ++i) {
        CodeScan::StoreKitProduct product;
        product.id = QStringLiteral("garden.product.%1").arg(i);
        product.type = i % 3 == 0 ? QStringLiteral("NonConsumable") : QStringLiteral("AutoRenewable");
        product.displayName = QStringLiteral("Garden product %1").arg(i);
        product.price = QStringLiteral("4.99");
        if (product.type == u"AutoRenewable") {
            product.period = periods.at(i % periods.size());
            product.introOffer = i % 4 == 0 ? std::optional<QString>(QStringLiteral("P1W free")) : std::nullopt;
        }
        scan.storeKit.append(product);
    }

    // A manifest of 40 entries over a dozen data types.
    const QStringList types = {QStringLiteral("Device ID"), QStringLiteral("User ID"), QStringLiteral("Email Address"), QStringLiteral("Name"), QStringLiteral("Crash Data"),
                               QStringLiteral("Performance Data"), QStringLiteral("Product Interaction"), QStringLiteral("Health"), QStringLiteral("Fitness"),
                               QStringLiteral("Purchase History"), QStringLiteral("Coarse Location"), QStringLiteral("Photos or Videos")};
    const QStringList purposes = {QStringLiteral("App Functionality"), QStringLiteral("Analytics"), QStringLiteral("Product Personalization")};
    CodeScan::PrivacyManifest manifest;
    manifest.path = QStringLiteral("/home/dev/HabitGarden/PrivacyInfo.xcprivacy");
    for (int i = 0; i < 40; ++i) {
        manifest.collected.append({.type = types.at(i % types.size()), .linked = i % 2 == 0, .tracking = false,
                                   .purposes = {purposes.at(i % purposes.size())}});
    }
    scan.privacyManifest = manifest;

    QCOMPARE(scan.dependencies.size(), 200);
    QCOMPARE(scan.permissions.size(), 17);
    QVERIFY(!scan.privacyRows().isEmpty());
}

void BenchCodeScanFacts::factsRowsDraftAndSummary()
{
    qsizetype size = 0;
    QBENCHMARK {
        size += m_scan.facts().size();
        size += m_scan.privacyRows().size();
        size += m_scan.privacyDraft().size();
        size += ProjectReader::summary(m_scan).size();
    }
    QVERIFY(size > 0);
}

QTEST_GUILESS_MAIN(BenchCodeScanFacts)
#include "bench_codescanfacts.moc"
