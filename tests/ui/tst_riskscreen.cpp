/*
 * Checks how findings become the rows of the risk checklist, how the rows' levels become an
 * estimate, a band and a headline, and how the page shows them. The table tests call RiskScreen's
 * functions directly on made-up findings and levels, with no app. The page tests render
 * RiskStage.qml through ScreenRig, compare pictures and click a Fix button. The last test imports
 * Xcode folders with XcodeImportModel, writes each checklist out as text and compares it with a
 * stored file, which is rewritten first when VELMO_UPDATE_GOLDENS is set.
 */
#include "app/AppModel.h"
#include "checks/RiskScreen.h"
#include "home/XcodeImportModel.h"

#include "ProjectRecord.h"
#include "ScreenRig.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <cmath>

namespace {

QUrl stage()
{
    return QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/RiskStage.qml"));
}

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

// Title and detail are derived from the id, so a test can tell which finding a row took:
// "R-missing-name" gives the detail "R-missing-name detail". The target stays unset.
Finding finding(const QString &id, FindingType type = FindingType::opportunity, const QString &area = QString())
{
    return Finding{.id = id, .type = type, .area = area, .title = id + QStringLiteral(" title"),
                   .detail = id + QStringLiteral(" detail")};
}

// "id:level" for each row, in order.
QStringList shape(const QList<RiskScreen::Row> &rows)
{
    QStringList out;
    for (const RiskScreen::Row &row : rows)
        out.append(row.id + QLatin1Char(':') + QString::number(row.level));
    return out;
}

// The fixed rows in table order, all at level 0. Failing rows sort ahead of them, so expectations
// are written as the failing rows followed by what is left of this list.
const QStringList passing{"required:0", "limits:0", "urls:0",   "placeholder:0",
                          "shots:0",    "alpha:0",  "claims:0", "stuffing:0"};

QStringList passingWithout(const QStringList &ids)
{
    QStringList out;
    for (const QString &row : passing) {
        // Compares the part before the colon, so "shots" removes "shots:0". The remaining rows
        // keep their order.
        if (!ids.contains(row.section(QLatin1Char(':'), 0, 0)))
            out.append(row);
    }
    return out;
}

} // namespace

class TestRiskScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<QList<Finding>>("findings");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("no findings: eight passing rows in table order") << QList<Finding>() << passing;
        // The id also begins like the other screenshot findings, yet it must feed the alpha row
        // alone.
        QTest::newRow("alpha alone leaves the screenshot row passing")
            << QList<Finding>{finding("R-shots-alpha")} << QStringList{"alpha:3"} + passingWithout({"alpha"});
        // Both rows are High, and a tie keeps table order: shots before alpha.
        QTest::newRow("another screenshot finding fails the screenshot row")
            << QList<Finding>{finding("R-shots-iphone67"), finding("R-shots-alpha")}
            << QStringList{"shots:3", "alpha:3"} + passingWithout({"shots", "alpha"});
        QTest::newRow("keyword waste alone is Low, sorted first")
            << QList<Finding>{finding("D-keywords-waste")} << QStringList{"stuffing:1"} + passingWithout({"stuffing"});
        // The findings come in the opposite order, so the result shows sorting by level, not by
        // input.
        QTest::newRow("a link High before a claim Medium")
            << QList<Finding>{finding("D-claim-name"), finding("R-url-support")}
            << QStringList{"urls:3", "claims:2"} + passingWithout({"urls", "claims"});
        QTest::newRow("a missing required link fails the links row as well as the required row")
            << QList<Finding>{finding("R-missing-supportURL"), finding("R-missing-privacyPolicyURL")}
            << QStringList{"required:3", "urls:3"} + passingWithout({"required", "urls"});
        QTest::newRow("the level is the row's whatever the finding's type")
            << QList<Finding>{finding("R-missing-name", FindingType::experiment)}
            << QStringList{"required:3"} + passingWithout({"required"});
        // Neither id matches a row, and an unmatched finding adds no row of its own: the eight
        // passing rows are all there is.
        QTest::newRow("prefixes are case-sensitive")
            << QList<Finding>{finding("r-missing-name"), finding("D-Claim")} << passing;
        // Four findings give three failing rows. AI-1 is blocking, so level 3; AI-2 is an
        // opportunity in Pricing, so 2; AI-3 is an opportunity in Screenshots and gets no row. The
        // placeholder finding comes last but its row leads, because fixed rows win a tie at the
        // same level.
        QTest::newRow("assistant blocker after the fixed High rows, pricing Medium, screenshots none")
            << QList<Finding>{finding("AI-1", FindingType::blocking, "Screenshots"),
                              finding("AI-2", FindingType::opportunity, "Pricing"),
                              finding("AI-3", FindingType::opportunity, "Screenshots"),
                              finding("R-placeholder-description")}
            << QStringList{"placeholder:3", "AI-1:3", "AI-2:2"} + passingWithout({"placeholder"});
        // The area is matched whatever its case, and here an experiment gets level 2 just as the
        // Pricing opportunity does.
        QTest::newRow("claims in capitals still count")
            << QList<Finding>{finding("AI-7", FindingType::experiment, "HEALTH CLAIMS")}
            << QStringList{"AI-7:2"} + passing;
    }
    void rows()
    {
        QFETCH(QList<Finding>, findings);
        QFETCH(QStringList, rows);
        QCOMPARE(shape(RiskScreen::rows(findings)), rows);
    }

    void aRowTakesTheFirstFeedingFindingOnly()
    {
        const QList<Finding> findings{finding("R-missing-name"), finding("R-missing-keywords")};
        const QList<RiskScreen::Row> rows = RiskScreen::rows(findings);
        QCOMPARE(rows.size(), 8);
        // The extra parentheses keep the preprocessor from splitting the braced initializer at its
        // commas into several macro arguments.
        QCOMPARE(rows.first(), (RiskScreen::Row{.id = "required",
                                                .title = "Required fields are filled",
                                                .level = 3,
                                                .detail = "R-missing-name detail",
                                                .finding = findings.first()}));
        // A passing row carries its own reassuring detail and no finding.
        QCOMPARE(rows.last(), (RiskScreen::Row{.id = "stuffing",
                                               .title = "No keyword stuffing",
                                               .level = 0,
                                               .detail = "No repeated or noise words in the keyword field.",
                                               .finding = std::nullopt}));
    }

    void summary_data()
    {
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<double>("estimate");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("headline");
        QTest::newRow("nothing failing") << QList<int>{0, 0} << 0.0 << "Low" << "Looks good to go.";
        // Three High give 3 × 0.28 = 0.84 and the Medium adds 0.1, making 0.94; the two Low rows
        // take the sum to the cap. The headline counts the three High rows only.
        QTest::newRow("capped at 1") << QList<int>{3, 3, 3, 2, 1, 1} << 1.0 << "High"
                                     << "3 things to fix before you ship.";
        QTest::newRow("one High is Medium") << QList<int>{3, 0} << 0.28 << "Medium" << "1 thing to fix before you ship.";
        // 2 × 0.1 = 0.2, and the upper edge still belongs to Low. Medium rows don't count as
        // things to fix, so the headline stays cheerful.
        QTest::newRow("two Medium come to exactly 0.2, Low") << QList<int>{2, 2} << 0.2 << "Low" << "Looks good to go.";
        // 5 × 0.1 = 0.5, the upper edge of Medium; 0.56 in the next row is already High.
        QTest::newRow("exactly 0.5 is Medium") << QList<int>{2, 2, 2, 2, 2} << 0.5 << "Medium" << "Looks good to go.";
        QTest::newRow("two High") << QList<int>{3, 3} << 0.56 << "High" << "2 things to fix before you ship.";
    }
    void summary()
    {
        QFETCH(QList<int>, levels);
        QFETCH(double, estimate);
        QFETCH(QString, band);
        QFETCH(QString, headline);
        QList<RiskScreen::Row> rows;
        // Only the level is filled in, as the summary depends on nothing else in a row.
        for (int level : levels)
            rows.append(RiskScreen::Row{.id = {}, .title = {}, .level = level, .detail = {}, .finding = std::nullopt});
        const RiskScreen::Summary summary = RiskScreen::summary(rows);
        // Sums of fractions such as 0.1 are inexact in binary, hence the tolerance; 17 digits in
        // the message are enough to tell any two doubles apart. The band has no such leeway, so
        // sums at 0.2 and 0.5 must still fall on the right side.
        QVERIFY2(qAbs(summary.estimate - estimate) < 1e-12, qPrintable(QString::number(summary.estimate, 'g', 17)));
        QCOMPARE(summary.band, band);
        QCOMPARE(RiskScreen::headline(summary.toFix()), headline);
    }

    void pageMatchesGolden_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("sample light full") << false << false << 1100 << "risk-sample-light-1100.png";
        QTest::newRow("sample dark full") << false << true << 1100 << "risk-sample-dark-1100.png";
        QTest::newRow("sample light compact") << false << false << 560 << "risk-sample-light-560.png";
        QTest::newRow("linked sample dark compact") << true << true << 560 << "risk-linked-dark-560.png";
    }
    void pageMatchesGolden()
    {
        QFETCH(bool, open);
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, name);
        ScreenRig rig;
        rig.makeApp(open ? Screen::risk : Screen::home);
        if (open)
            rig.openLinkedSample();
        auto view = rig.show(stage(), {width, 800}, dark ? ScreenRig::Scheme::dark : ScreenRig::Scheme::light);
        QVERIFY(view);
        // The content height depends on the width, so the page has to be laid out before it is
        // read below.
        ScreenRig::settle(*view);
        // Grows the window to the whole content so the picture holds the full page. Rounded up,
        // since cutting a fraction would lose the last line of pixels.
        view->resize(width, int(std::ceil(view->rootObject()->property("contentHeight").toDouble())));
        VELMO_COMPARE_GOLDEN(ScreenRig::settle(*view), goldenDir(), name);
    }

    // A failing row offers the assistant only for a text field; a Fix opens the finding's place.
    void fixButtonsFollowTheFindingsTarget()
    {
        ScreenRig rig;
        AppModel &app = rig.makeApp(Screen::risk);
        rig.openLinkedSample();
        auto view = rig.show(stage(), {1100, 800}, ScreenRig::Scheme::light);
        QVERIFY(view);
        ScreenRig::settle(*view);
        // Computed from the open project's scorecard, to be compared row by row with the buttons
        // on the page.
        const QList<RiskScreen::Row> rows = RiskScreen::rows(app.currentScorecard().findings);
        int offered = 0;
        for (const RiskScreen::Row &row : rows) {
            const bool fixable = row.level > 0 && row.finding && row.finding->target;
            QQuickItem *fix = ScreenRig::find(*view, QStringLiteral("fix-") + row.id);
            // A button that was never made and one that is hidden both count as not offered.
            QCOMPARE(fix && fix->isVisible(), fixable);
            offered += fixable ? 1 : 0;
        }
        // Without this the loop could pass with no button at all, and the search below would yield
        // the end iterator, which is then dereferenced.
        QVERIFY2(offered > 0, "the sample has no fixable row");
        const auto fixable = std::find_if(rows.cbegin(), rows.cend(), [](const RiskScreen::Row &row) {
            return row.level > 0 && row.finding && row.finding->target;
        });
        QVERIFY(ScreenRig::click(*view, QStringLiteral("fix-") + fixable->id));
        QVERIFY(app.screen() != Screen::risk);
    }

    // The checklist of projects made from real Xcode folders, as the import sheet makes them.
    void checklistsOfScannedProjects_data()
    {
        QTest::addColumn<QString>("folder");
        // The row's name becomes part of the stored file's name, here risk-Maccy.txt, so renaming
        // a row means renaming its file.
        QTest::newRow("Maccy") << "p0deje__Maccy";
        QTest::newRow("IcySky") << "Dimillian__IcySky";
        QTest::newRow("isowords") << "pointfreeco__isowords";
    }
    void checklistsOfScannedProjects()
    {
        QFETCH(QString, folder);
        ScreenRig rig;
        AppModel::Services services = rig.services();
        // Gives the app the same level function, which the badge check at the end relies on.
        services.riskLevels = RiskScreen::levels;
        AppModel &app = rig.makeApp(Screen::home, services);
        XcodeImportModel sheet;
        sheet.setApp(&app);
        sheet.setFolder(QUrl::fromLocalFile(QDir::cleanPath(QStringLiteral(VELMO_TESTDATA_DIR "/xcode-projects/") + folder)));
        // The folder has to be read to the end before create() can make a project from it.
        QCoro::waitFor(sheet.readFolder());
        QVERIFY(QCoro::waitFor(sheet.create()));
        ProjectRecord *project = app.project();
        QVERIFY(project);

        const QList<RiskScreen::Row> rows = RiskScreen::rows(app.scorecard(project).findings);
        const RiskScreen::Summary summary = RiskScreen::summary(rows);
        QString text;
        // One line per row, with the level word, title and detail parted by tabs; the closing line
        // holds headline, band and estimate.
        for (const RiskScreen::Row &row : rows)
            text += RiskScreen::levelWord(row.level) + QLatin1Char('\t') + row.title + QLatin1Char('\t') + row.detail
                    + QLatin1Char('\n');
        text += QStringLiteral("%1 · %2 · %3\n")
                    .arg(RiskScreen::headline(summary.toFix()), summary.band, QString::number(summary.estimate));
        const QByteArray actual = text.toUtf8();

        const QString name = QStringLiteral("risk-%1.txt").arg(QString::fromLatin1(QTest::currentDataTag()));
        const QString path = goldenDir() + QLatin1Char('/') + name;
        // The block closes the file before it is opened again for reading, so an update run goes
        // on to compare against what it has just written.
        if (qEnvironmentVariableIsSet("VELMO_UPDATE_GOLDENS")) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(actual);
        }
        QFile golden(path);
        QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable("missing golden " + name));
        if (golden.readAll() != actual) {
            // Leaves the new text beside the stored one for comparing; QFAIL then returns, so the
            // badge is not checked.
            QFile out(path + ".actual");
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(actual);
            QFAIL(qPrintable("the checklist differs from " + name + "; see " + name + ".actual"));
        }
        // The sidebar's badge counts the same rows.
        const std::optional<Fixtures::Badge> badge = app.sidebarDetail(Screen::risk);
        // Low rows don't count: a checklist with nothing above level 1 must show no badge. Only
        // the badge's presence is compared, not its text.
        const qsizetype serious = std::count_if(rows.cbegin(), rows.cend(), [](const RiskScreen::Row &row) { return row.level >= 2; });
        QCOMPARE(badge.has_value(), serious > 0);
    }
};

QTEST_MAIN(TestRiskScreen)
#include "tst_riskscreen.moc"
