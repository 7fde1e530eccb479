#include "app/AppModel.h"
#include "app/AppSingleton.h"
#include "app/ConnectionLink.h"
#include "shell/ShellModel.h"

#include "AppPaths.h"
#include "BrandFonts.h"
#include "Clock.h"
#include "InMemorySecureStore.h"
#include "MotionProvider.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "Settings.h"

#include <QDir>
#include <QScopeGuard>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Velmo_UIPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_DesignPlugin)

namespace {

class FakeConnection final : public ConnectionLink
{
public:
    bool isConnected() const override { return true; }
    bool isImporting(const ProjectRecord *) const override { return false; }
    void reimport(ProjectRecord *) override {}
    void setOnImported(ProjectCallback) override {}
    void setOnOpen(ProjectCallback) override {}
};

// A pixel differs when one channel is off by more than this; a picture matches while at most
// `allowedShare` of its pixels differ (text antialiasing moves a little between font builds).
constexpr int channelTolerance = 40;
constexpr double allowedShare = 0.005;

QString goldenDir()
{
    return QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/golden");
}

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name && item->isVisible())
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

double differingShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            if (std::abs(qRed(p[col]) - qRed(q[col])) > channelTolerance
                || std::abs(qGreen(p[col]) - qGreen(q[col])) > channelTolerance
                || std::abs(qBlue(p[col]) - qBlue(q[col])) > channelTolerance)
                ++differing;
        }
    }
    return double(differing) / double(qint64(x.width()) * x.height());
}

} // namespace

class TestRootView : public QObject
{
    Q_OBJECT

    ManualClock m_clock{QDateTime(QDate(2031, 5, 4), QTime(10, 0), Qt::UTC)};
    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<ProjectStore> m_store;
    std::unique_ptr<AppPaths> m_paths;
    InMemorySecureStore m_secrets;
    RecordingSleeper m_sleeper;
    FakeConnection m_connection;
    std::unique_ptr<AppModel> m_app;

    // The window's content over the model, at a size, with animations stopped.
    std::unique_ptr<QQuickView> show(QSize size)
    {
        auto view = std::make_unique<QQuickView>();
        view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Animations stopped before the first view is built: nothing is caught mid-way.
        auto *motion = view->engine()->singletonInstance<MotionProvider *>(
            qmlTypeId("Velmo.Design", 1, 0, "Motion"));
        if (motion)
            motion->setChosen(QStringLiteral("reduced"));
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/UI/shell/RootView.qml")));
        if (!view->errors().isEmpty())
            qWarning() << view->errors();
        view->resize(size);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }

    QImage settle(QQuickView &view)
    {
        // A few frames: the canvas and the loaders finish on later ones.
        for (int i = 0; i < 3; ++i) {
            view.update();
            QTest::qWait(30);
        }
        return view.grabWindow();
    }

    ShellModel *shellOf(QQuickView &view)
    {
        return view.rootObject()->property("shellModel").value<ShellModel *>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        BrandFonts::ensureRegistered();
        m_settings = std::make_unique<Settings>(m_dir.filePath("settings.ini"));
        m_paths = std::make_unique<AppPaths>(m_dir.filePath("data"));
        ProjectStore::Opened opened = ProjectStore::openInMemory(m_clock);
        QVERIFY(opened);
        m_store = std::move(opened).value();
        m_app = std::make_unique<AppModel>(Screen::audit, AppModel::Services{
                                                              .store = m_store.get(),
                                                              .account = nullptr,
                                                              .connection = &m_connection,
                                                              .market = nullptr,
                                                              .paths = m_paths.get(),
                                                              .settings = m_settings.get(),
                                                              .secrets = &m_secrets,
                                                              .clock = &m_clock,
                                                              .sleeper = &m_sleeper,
                                                              .riskLevels = {},
                                                          });
        m_app->addSampleProject();
        m_app->setMotionName(QStringLiteral("reduced"));
        QVERIFY(m_app->project());
        // Linked and read two hours ago, so the top bar shows its pills.
        ProjectRecord *sample = m_app->project();
        sample->setAscAppID(QStringLiteral("6450000000"));
        sample->setAscVersionEditable(true);
        sample->setLastImportedAt(m_clock.now().addSecs(-2 * 3600));
        m_store->save();
        AppSingleton::instance = m_app.get();
    }

    void init()
    {
        m_app->setThemeName(QStringLiteral("light"));
        m_app->navigate(Screen::audit);
        m_settings->remove(Settings::sidebarFoldedKey);
    }

    void windowMatchesGolden_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");

        QTest::newRow("light 1280x800") << "light" << QSize(1280, 800);
        QTest::newRow("dark 1280x800") << "dark" << QSize(1280, 800);
        QTest::newRow("light compact 960x700") << "light" << QSize(960, 700);
        QTest::newRow("dark compact 960x700") << "dark" << QSize(960, 700);
    }

    void windowMatchesGolden()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);

        m_app->setThemeName(theme);
        auto view = show(size);
        QVERIFY(view);
        QVERIFY(view->errors().isEmpty());
        const QImage image = settle(*view);
        QCOMPARE(image.size(), size);

        const QString name = QStringLiteral("shell-%1-%2x%3.png").arg(theme).arg(size.width()).arg(size.height());
        // Every run leaves its pictures beside the test binary.
        QDir().mkpath(QStringLiteral("ui-artifacts"));
        QVERIFY(image.save(QStringLiteral("ui-artifacts/") + name));

        const QString goldenPath = goldenDir() + QLatin1Char('/') + name;
        const QString actualPath = goldenPath + QStringLiteral(".actual");
        const QImage golden(goldenPath);
        const double share = golden.isNull() ? 1 : differingShare(image, golden);
        if (share <= allowedShare) {
            QFile::remove(actualPath);
            return;
        }
        QVERIFY(image.save(actualPath, "PNG"));
        QFAIL(qPrintable(QStringLiteral("%1 differs from its golden in %2 % of its pixels; see %3")
                             .arg(name)
                             .arg(share * 100, 0, 'f', 2)
                             .arg(actualPath)));
    }

    void sidebarFollowsWidthAndSection()
    {
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        ShellModel *shell = shellOf(*view);
        QVERIFY(shell);
        QCOMPARE(shell->width(), 1280.0);
        QCOMPARE(shell->sidebarWidth(), 262.0);

        view->resize(960, 700);
        QTRY_COMPARE(shell->width(), 960.0);
        QVERIFY(shell->compactSidebar());
        QCOMPARE(shell->sidebarWidth(), 98.0);

        m_app->navigate(Screen::home);
        QCOMPARE(shell->sidebarWidth(), 0.0);
        // The top bar keeps the window buttons' room free while the sidebar is hidden.
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/shell-home-960x700.png")));
    }

    void clickingARowShowsItsSection()
    {
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        // The "Keywords" row of the full sidebar: below the switcher, in the "Store listing" group.
        QQuickItem *row = findItem(view->rootObject(), QStringLiteral("navRow Keywords"));
        QVERIFY(row);
        const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(m_app->screen(), Screen::keywords);
    }

    void pillsAndChips_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }

    void pillsAndChips()
    {
        QFETCH(QString, theme);
        m_app->setThemeName(theme);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(QStringLiteral(VELMO_SOURCE_DIR "/tests/ui/PillGallery.qml")));
        QVERIFY(view.errors().isEmpty());
        // The theme follows the model only under the root view; set it as the root view would.
        view.engine()->singletonInstance<QObject *>(qmlTypeId("Velmo.Design", 1, 0, "Theme"))
            ->setProperty("dark", theme == QStringLiteral("dark"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        QQuickItem *glass = findItem(view.rootObject(), QStringLiteral("pill glass"));
        QQuickItem *line = findItem(view.rootObject(), QStringLiteral("pill line"));
        QQuickItem *longer = findItem(view.rootObject(), QStringLiteral("pill long"));
        QVERIFY(glass && line && longer);
        // The glass border lies inside the capsule; padding is 14 and 8 points.
        QCOMPARE(glass->size(), line->size());
        QVERIFY(longer->width() > glass->width());
        QVERIFY(glass->height() > 16);
        QVERIFY(settle(view).save(QStringLiteral("ui-artifacts/pills-%1.png").arg(theme)));
    }

    void compactRowFloatsItsHint()
    {
        auto view = show(QSize(960, 700));
        QVERIFY(view);
        ShellModel *shell = shellOf(*view);
        QQuickItem *row = findItem(view->rootObject(), QStringLiteral("navRow Keywords"));
        QVERIFY(row);
        const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        QTest::mouseMove(view.get(), centre.toPoint());
        QTRY_VERIFY(shell->hintShown());
        QCOMPARE(shell->hint()->title, QStringLiteral("Keywords"));
        // The row's frame in the window: the label floats 8 points right of it.
        QCOMPARE(shell->hint()->frame.center(), centre);
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/shell-hint-960x700.png")));

        QTest::mouseMove(view.get(), QPoint(600, 600));
        QTRY_VERIFY(!shell->hint());
    }

    void switcherMenuOpens()
    {
        auto view = show(QSize(1280, 800));
        QVERIFY(view);
        // The switcher's card sits under the window buttons' strip.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(120, 80));
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/shell-switcher-menu.png")));
        QTest::keyClick(view.get(), Qt::Key_Escape);

        // The help button, third of the top bar's squares.
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(262 + 26 + 2 * 48 + 19, 32));
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/shell-help-menu.png")));
    }

    void updateMenuAndAlert_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light 1280x800") << "light" << QSize(1280, 800);
        QTest::newRow("dark 1280x800") << "dark" << QSize(1280, 800);
        QTest::newRow("light compact 960x700") << "light" << QSize(960, 700);
        QTest::newRow("dark compact 960x700") << "dark" << QSize(960, 700);
    }

    // The direct-download build's menu item and the alert of an update with notes.
    void updateMenuAndAlert()
    {
        QFETCH(QString, theme);
        QFETCH(QSize, size);

        int checks = 0;
        QList<QUrl> opened;
        AppModel direct(Screen::audit, AppModel::Services{
                                           .store = nullptr,
                                           .account = nullptr,
                                           .connection = nullptr,
                                           .market = nullptr,
                                           .paths = m_paths.get(),
                                           .settings = m_settings.get(),
                                           .secrets = &m_secrets,
                                           .clock = &m_clock,
                                           .sleeper = &m_sleeper,
                                           .riskLevels = {},
                                           .openURL = [&opened](const QUrl &url) { opened.append(url); },
                                           .fetchUpdate = [&checks]() -> QCoro::Task<std::optional<AvailableUpdate>> {
                                               ++checks;
                                               co_return AvailableUpdate{
                                                   QStringLiteral("2.0"), 9,
                                                   QUrl(QStringLiteral("https://downloads.example.com/Velmo.tar.gz")),
                                                   QUrl(QStringLiteral("https://velmo.example.com/changelog"))};
                                           },
                                           .runningVersion = QStringLiteral("1.4"),
                                       });
        direct.setMotionName(QStringLiteral("reduced"));
        direct.setThemeName(theme);
        AppSingleton::instance = &direct;
        const auto restore = qScopeGuard([this] { AppSingleton::instance = m_app.get(); });

        auto view = show(size);
        QVERIFY(view);
        QVERIFY(view->errors().isEmpty());
        ShellModel *shell = shellOf(*view);
        QVERIFY(shell->checkForUpdatesShown());
        // Shown once: the quiet check asked once and showed nothing.
        QCOMPARE(checks, 1);
        QVERIFY(!direct.updateAlertShown());

        const QString suffix = QStringLiteral("%1-%2x%3.png").arg(theme).arg(size.width()).arg(size.height());
        QDir().mkpath(QStringLiteral("ui-artifacts"));
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          QPoint(int(shell->sidebarWidth()) + 26 + 2 * 48 + 19, 32));
        settle(*view);
        QQuickItem *item = findItem(view->contentItem(), QStringLiteral("checkForUpdates"));
        QVERIFY(item);
        const QRectF itemRect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        QVERIFY(QRectF(QPointF(), QSizeF(size)).contains(itemRect));
        QVERIFY(settle(*view).save(QStringLiteral("ui-artifacts/update-menu-") + suffix));

        QTest::mouseClick(view.get(), Qt::LeftButton, {}, itemRect.center().toPoint());
        QTRY_VERIFY(direct.updateAlertShown());
        QCOMPARE(checks, 2);
        settle(*view);
        const QImage alert = settle(*view);
        QVERIFY(alert.save(QStringLiteral("ui-artifacts/update-alert-") + suffix));

        // Every button whole and inside the window.
        QQuickItem *download = nullptr;
        for (int i = 0; i < 3; ++i) {
            QQuickItem *button = findItem(view->contentItem(), QStringLiteral("updateAlertButton %1").arg(i));
            QVERIFY(button);
            QVERIFY(button->implicitWidth() <= button->width());
            QVERIFY(QRectF(QPointF(), QSizeF(size))
                        .contains(button->mapRectToScene(QRectF(0, 0, button->width(), button->height()))));
            if (i == 0)
                download = button;
        }
        QTest::mouseClick(view.get(), Qt::LeftButton, {},
                          download->mapToScene(QPointF(download->width() / 2, download->height() / 2)).toPoint());
        QTRY_VERIFY(!direct.updateAlertShown());
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://downloads.example.com/Velmo.tar.gz"))});
    }
};

QTEST_MAIN(TestRootView)
#include "tst_rootview.moc"
