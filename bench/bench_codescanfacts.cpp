#include "CodeScan.h"
#include "PermissionRules.h"
#include "ProjectReader.h"
#include "SDKCatalog.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// What the code screens recompute on every show: facts, App Privacy rows, the label draft and
// the assistant summary of one large scan.
class BenchCodeScanFacts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void factsRowsDraftAndSummary();

private:
    CodeScan m_scan;
};

void BenchCodeScanFacts::initTestCase()
{
    CodeScan &scan = m_scan;
    scan.scannedAt = QDateTime(QDate(2025, 6, 15), QTime(12, 0), Qt::UTC);
    scan.rootPath = u"/home/dev/HabitGarden"_s;
    scan.kind = u"Xcode"_s;
    scan.displayName = u"Habit Garden"_s;
    scan.bundleID = u"com.example.habitgarden"_s;
    scan.platforms = {u"iOS"_s, u"visionOS"_s};
    scan.deviceFamilies = {u"iPhone"_s, u"iPad"_s, u"Vision"_s};
    scan.categoryType = u"public.app-category.healthcare-fitness"_s;
    scan.languages = {u"de"_s, u"en"_s, u"es"_s, u"fr"_s, u"ja"_s};
    scan.entitlements = {u"aps-environment"_s, u"com.apple.developer.applesignin"_s,
                         u"com.apple.developer.healthkit"_s, u"com.apple.developer.icloud-services"_s};
    scan.extensions = {u"Apple Watch app"_s, u"Home Screen widget"_s, u"Live Activities"_s};

    // 200 dependencies, every tenth one a catalogue SDK.
    const QList<SDKCatalog::Entry> &sdks = SDKCatalog::entries();
    for (int i = 0; i < 200; ++i) {
        const QString name = i % 10 == 0 ? sdks.at((i / 10) % sdks.size()).match.first() + u"-kit"_s
                                         : u"swift-package-%1"_s.arg(i, 3, 10, QLatin1Char('0'));
        scan.dependencies.append({.name = name, .source = u"SwiftPM"_s});
    }

    // 17 permissions with 3 evidence texts each.
    for (const PermissionRules::Rule &rule : PermissionRules::rules()) {
        QStringList evidence;
        for (int i = 0; i < 3; ++i)
            evidence.append(rule.tokens.first() + u" · Feature%1.swift"_s.arg(i));
        scan.permissions.append({.key = rule.key, .label = rule.label,
                                 .text = u"Habit Garden uses this to show your progress 🌱"_s, .evidence = evidence});
    }

    for (int i = 0; i < 400; ++i)
        scan.uiStrings.append(u"Water your plants, day %1 💧"_s.arg(i));

    const QStringList periods = {u"P1W"_s, u"P1M"_s, u"P3M"_s, u"P1Y"_s, u"P2W"_s};
    for (int i = 0; i < 50; ++i) {
        CodeScan::StoreKitProduct product;
        product.id = u"garden.product.%1"_s.arg(i);
        product.type = i % 3 == 0 ? u"NonConsumable"_s : u"AutoRenewable"_s;
        product.displayName = u"Garden product %1"_s.arg(i);
        product.price = u"4.99"_s;
        if (product.type == u"AutoRenewable") {
            product.period = periods.at(i % periods.size());
            product.introOffer = i % 4 == 0 ? std::optional<QString>(u"P1W free"_s) : std::nullopt;
        }
        scan.storeKit.append(product);
    }

    // A manifest of 40 entries over a dozen data types.
    const QStringList types = {u"Device ID"_s, u"User ID"_s, u"Email Address"_s, u"Name"_s, u"Crash Data"_s,
                               u"Performance Data"_s, u"Product Interaction"_s, u"Health"_s, u"Fitness"_s,
                               u"Purchase History"_s, u"Coarse Location"_s, u"Photos or Videos"_s};
    const QStringList purposes = {u"App Functionality"_s, u"Analytics"_s, u"Product Personalization"_s};
    CodeScan::PrivacyManifest manifest;
    manifest.path = u"/home/dev/HabitGarden/PrivacyInfo.xcprivacy"_s;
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
