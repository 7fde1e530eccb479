#include "ScreenRig.h"

#include "app/AccountAssistant.h"
#include "app/AppSingleton.h"
#include "app/ConnectionModel.h"

#include "AccountStore.h"
#include "AppPaths.h"
#include "ASCCredentials.h"
#include "BackendClient.h"
#include "BrandFonts.h"
#include "CloudConfig.h"
#include "FakeASCAppModel.h"
#include "FakeAppStoreConnect.h"
#include "FakeBackend.h"
#include "MotionProvider.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "Settings.h"
#include "ThemeProvider.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <cmath>

ScreenRig::ScreenRig(const Clock *clock) : m_clock(clock ? clock : &manualClock)
{
    if (!m_dir.isValid())
        qFatal("ScreenRig: no temporary folder");
    m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("settings.ini")));
    m_paths = std::make_unique<AppPaths>(m_dir.filePath(QStringLiteral("data")));
    if (!m_paths->ensureRoot())
        qFatal("ScreenRig: no media folder");
    ProjectStore::Opened opened = ProjectStore::openInMemory(*m_clock);
    if (!opened)
        qFatal("ScreenRig: the store did not open");
    m_store = std::move(opened).value();
}

ScreenRig::~ScreenRig()
{
    if (AppSingleton::instance == m_app.get())
        AppSingleton::instance = nullptr;
    m_app.reset();
    m_assistant.reset();
    m_accountStore.reset();
    m_connectionModel.reset();
    // Replies still under way finish (or fail) before their peers go.
    (void)QTest::qWaitFor([this] { return network.findChildren<QNetworkReply *>().isEmpty(); }, 10000);
    m_ascApps.reset();
    m_asc.reset();
    m_backend.reset();
    m_store.reset();
}

AppModel::Services ScreenRig::services()
{
    AppModel::Services services{
        .store = m_store.get(),
        .account = nullptr,
        .accountStore = m_accountStore.get(),
        .connection = &connection,
        .market = nullptr,
        .paths = m_paths.get(),
        .settings = m_settings.get(),
        .secrets = &secrets,
        .clock = m_clock,
        .sleeper = &sleeper,
        .riskLevels = {},
        .assistant = m_assistant.get(),
    };
    // A listing that appears checks its links: here it never reaches the network, and a test that
    // wants answers hands in its own checker.
    services.checkLink = [](QString) -> QCoro::Task<std::optional<URLHealth>> { co_return std::nullopt; };
    return services;
}

AppModel &ScreenRig::makeApp(Screen start, AppModel::Services services, AppModel::Options options)
{
    if (AppSingleton::instance == m_app.get())
        AppSingleton::instance = nullptr;
    m_app.reset();
    m_app = std::make_unique<AppModel>(start, std::move(services), options);
    AppSingleton::instance = m_app.get();
    return *m_app;
}

ProjectRecord *ScreenRig::openLinkedSample()
{
    if (!m_app)
        return nullptr;
    m_app->addSampleProject();
    ProjectRecord *sample = m_app->project();
    if (!sample)
        return nullptr;
    sample->setAscAppID(QStringLiteral("6450000000"));
    sample->setAscVersionEditable(true);
    sample->setLastImportedAt(m_clock->now().addSecs(-2 * 3600));
    m_store->save();
    return sample;
}

FakeAppStoreConnect *ScreenRig::startAppStoreConnect()
{
    if (m_asc)
        return m_asc.get();
    auto asc = std::make_unique<FakeAppStoreConnect>();
    if (!asc->start())
        return nullptr;
    m_asc = std::move(asc);
    m_ascApps = std::make_unique<FakeASCAppModel>();
    m_ascApps->install(*m_asc);
    return m_asc.get();
}

ConnectionModel *ScreenRig::connectAppStoreConnect()
{
    if (m_connectionModel)
        return m_connectionModel.get();
    if (!startAppStoreConnect())
        return nullptr;
    const auto credentials =
        ASCCredentials::validated(m_asc->issuerID(), m_asc->keyID(), QString::fromLatin1(m_asc->privateKeyPem()));
    if (!credentials || !QCoro::waitFor(ASCKeychain::save(secrets, credentials.value())))
        return nullptr;
    ConnectionModel::Services services;
    services.store = m_store.get();
    services.keychain = &secrets;
    services.network = &network;
    services.apiBase = m_asc->baseURL();
    services.downloadsFolder = m_dir.filePath(QStringLiteral("Downloads"));
    services.clock = m_clock;
    services.sleeper = &sleeper;
    m_connectionModel = std::make_unique<ConnectionModel>(services, true);
    return m_connectionModel.get();
}

AccountStore *ScreenRig::signInToBackend()
{
    if (m_accountStore)
        return m_accountStore.get();
    m_backend = std::make_unique<FakeBackend>();
    if (!m_backend->start())
        return nullptr;
    m_accountStore = std::make_unique<AccountStore>(CloudConfig(m_backend->baseURL(), FakeBackend::publishableKey),
                                                    QStringLiteral("direct"), QStringLiteral("1.4"), secrets,
                                                    *m_settings, network);
    m_accountStore->client().setTrustedCertificates(m_backend->caCertificates());
    m_accountStore->setBrowser([this](const QUrl &page) {
        m_browserPages.append(page);
        return true;
    });
    m_accountStore->start();
    if (!QTest::qWaitFor([this] { return m_accountStore->phase() == AccountStore::Phase::signedIn; }))
        return nullptr;
    m_assistant = std::make_unique<AccountAssistant>(*m_accountStore);
    return m_accountStore.get();
}

// --- one page, offscreen ---------------------------------------------------------------------------

std::unique_ptr<QQuickView> ScreenRig::show(const QUrl &page, QSize size, Scheme scheme, const QVariantMap &properties)
{
    // Qt 6.4's loader cannot create a component of a file whose components are bound: the sheet
    // or picker it holds never opens, and this warning is all that shows it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Cannot instantiate bound component")));
    BrandFonts::ensureRegistered();
    auto view = std::make_unique<QQuickView>();
    QQmlEngine *engine = view->engine();
    // A warning the page logs (a binding that throws, a property that does not exist, a type it
    // cannot make) is a fault even where the picture looks right: it fails the running test, from
    // building the page until the page goes.
    QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError> &warnings) {
        if (!QTest::currentTestFunction())
            return;
        for (const QQmlError &warning : warnings)
            QTest::qFail(qPrintable(QStringLiteral("The page logged a QML warning: ") + warning.toString()), __FILE__,
                         __LINE__);
    });
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The modules' types are registered on their first import: look them up only after one.
    QQmlComponent imports(engine);
    imports.setData("import Velmo.Design\nimport Velmo.UI\nimport QtQml\nQtObject {}\n", QUrl());
    std::unique_ptr<QObject>(imports.create());
    // The scheme and motion are set on this engine's singletons before the page is built, as the
    // root view would set them, so that nothing is caught mid-animation.
    const bool dark = scheme == Scheme::dark;
    if (auto *theme = engine->singletonInstance<ThemeProvider *>(qmlTypeId("Velmo.Design", 1, 0, "Theme"))) {
        theme->setDark(dark);
        // A page alone has no window background of its own: it lies on the theme's base colour.
        view->setColor(theme->base());
    }
    if (auto *motion = engine->singletonInstance<MotionProvider *>(qmlTypeId("Velmo.Design", 1, 0, "Motion")))
        motion->setChosen(QStringLiteral("reduced"));
    if (m_app) {
        m_app->setThemeName(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        m_app->setMotionName(QStringLiteral("reduced"));
    }
    // The stock controls' palette and tooltips follow the theme, as the application's window sets them.
    QQmlComponent windowTheme(engine, modulePage(QStringLiteral("shell/WindowTheme.qml")));
    QObject *themed = windowTheme.createWithInitialProperties({{QStringLiteral("window"), QVariant::fromValue(view.get())}});
    if (auto *item = qobject_cast<QQuickItem *>(themed)) {
        item->setParent(view.get());
        item->setParentItem(view->contentItem());
    } else {
        qWarning() << "ScreenRig: the window theme did not load:" << windowTheme.errors();
        delete themed;
        return nullptr;
    }
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    if (!properties.isEmpty())
        view->setInitialProperties(properties);
    view->setSource(page);
    if (!view->errors().isEmpty() || !view->rootObject()) {
        qWarning() << "ScreenRig: the page did not load:" << page << view->errors();
        return nullptr;
    }
    view->resize(size);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        return nullptr;
    waitUntilBuilt(*view);
    return view;
}

QUrl ScreenRig::modulePage(const QString &path)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Velmo/UI/") + path);
}

namespace {

// One frame drawn, so the items' polish (positioners, text layout) is done; false when none came.
bool drawFrame(QQuickWindow &window)
{
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.update();
    return swapped.wait(5000);
}

} // namespace

void ScreenRig::fitToContent(QQuickView &view)
{
    // The content's height is known only after a laid-out frame, and a resize may wrap its text
    // anew: fit until two frames in a row leave the window as tall as the content.
    waitUntilBuilt(view);
    int still = 0;
    for (int round = 0; round < 20 && still < 2; ++round) {
        if (!drawFrame(view))
            return;
        const int height = int(std::ceil(view.rootObject()->implicitHeight()));
        if (height > 0 && height != view.height()) {
            view.resize(view.width(), height);
            still = 0;
        } else {
            ++still;
        }
    }
}

namespace {

// Images load off the GUI thread (decoded files, image providers) and asynchronous loaders build
// their content over the frames after the first: a grab waits for every one still loading.
bool anyStillLoading(QQuickItem *item, bool images = true)
{
    constexpr int imageLoading = 2; // QQuickImageBase::Loading
    constexpr int loaderLoading = 2; // QQuickLoader::Loading
    if (images && item->inherits("QQuickImageBase") && item->property("status").toInt() == imageLoading)
        return true;
    if (item->inherits("QQuickLoader") && item->property("status").toInt() == loaderLoading)
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(),
                       [images](QQuickItem *child) { return anyStillLoading(child, images); });
}

} // namespace

void ScreenRig::waitUntilBuilt(QQuickView &view)
{
    const QDeadlineTimer deadline(5000);
    while (anyStillLoading(view.contentItem(), false) && !deadline.hasExpired())
        QTest::qWait(10);
}

QImage ScreenRig::settle(QQuickView &view)
{
    const QDeadlineTimer deadline(5000);
    while (anyStillLoading(view.contentItem()) && !deadline.hasExpired())
        QTest::qWait(10);
    // A few frames: the canvases and loaders finish on later ones.
    for (int i = 0; i < 3; ++i) {
        view.update();
        QTest::qWait(30);
    }
    return view.grabWindow();
}

namespace {

// Items drawn fully transparent (measuring copies, faded-out layers) count as not shown.
QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (!item || !item->isVisible() || item->opacity() == 0)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

QStringList ScreenRig::shownTexts(QQuickItem *item)
{
    QStringList texts;
    if (!item || !item->isVisible())
        return texts;
    if (const QVariant text = item->property("text"); text.isValid())
        texts << text.toString();
    for (QQuickItem *child : item->childItems())
        texts << shownTexts(child);
    return texts;
}

QQuickItem *ScreenRig::find(QQuickView &view, const QString &objectName)
{
    // From the content item, so that popups and overlays over the page are searched too.
    return findIn(view.contentItem(), objectName);
}

void ScreenRig::waitForLayout(QQuickWindow &window)
{
    QQuickTest::qWaitForPolish(&window, 2000);
}

// The named item once the window's layout has settled, waiting a moment for it when it is not
// shown yet: a click often rebuilds a list, whose new rows are placed on the next polish (until
// then a row sits where another one is drawn) or appear only then.
static QQuickItem *findSoon(QQuickView &view, const QString &objectName)
{
    ScreenRig::waitForLayout(view);
    if (QQuickItem *item = ScreenRig::find(view, objectName))
        return item;
    if (!QTest::qWaitFor([&] { return ScreenRig::find(view, objectName) != nullptr; }, 2000))
        return nullptr;
    ScreenRig::waitForLayout(view);
    return ScreenRig::find(view, objectName);
}

bool ScreenRig::click(QQuickView &view, const QString &objectName)
{
    QQuickItem *item = findSoon(view, objectName);
    if (!item)
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    return true;
}

bool ScreenRig::type(QQuickView &view, const QString &objectName, const QString &text)
{
    QQuickItem *item = findSoon(view, objectName);
    if (!item)
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&view, Qt::LeftButton, {}, centre.toPoint());
    item->forceActiveFocus();
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f) {
            QTest::keyClick(&view, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, &view, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, &view, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    return true;
}

double ScreenRig::differingShare(const QImage &a, const QImage &b, int channel)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            if (std::abs(qRed(p[col]) - qRed(q[col])) > channel || std::abs(qGreen(p[col]) - qGreen(q[col])) > channel
                || std::abs(qBlue(p[col]) - qBlue(q[col])) > channel)
                ++differing;
        }
    }
    return double(differing) / double(qint64(x.width()) * x.height());
}

QString ScreenRig::goldenMismatch(const QImage &image, const QString &goldenDir, const QString &name,
                                  Tolerance tolerance)
{
    QDir().mkpath(QStringLiteral("ui-artifacts"));
    image.save(QStringLiteral("ui-artifacts/") + name);

    const QString goldenPath = goldenDir + QLatin1Char('/') + name;
    QString actualPath = goldenPath;
    if (actualPath.endsWith(QStringLiteral(".png")))
        actualPath.chop(4);
    actualPath += QStringLiteral(".actual.png");

    if (qEnvironmentVariableIntValue("VELMO_UPDATE_GOLDENS") == 1) {
        QFile::remove(actualPath);
        if (!image.save(goldenPath, "PNG"))
            return QStringLiteral("%1 could not be written").arg(goldenPath);
        return {};
    }

    const QImage golden(goldenPath);
    if (golden.isNull()) {
        image.save(actualPath, "PNG");
        return QStringLiteral("%1 has no golden; the picture is at %2 (VELMO_UPDATE_GOLDENS=1 makes it the golden)")
            .arg(name, actualPath);
    }
    const double share = differingShare(image, golden, tolerance.channel);
    if (share <= tolerance.share) {
        QFile::remove(actualPath);
        return {};
    }
    image.save(actualPath, "PNG");
    if (image.size() != golden.size()) {
        return QStringLiteral("%1 is %2x%3, its golden %4x%5; see %6")
            .arg(name)
            .arg(image.width())
            .arg(image.height())
            .arg(golden.width())
            .arg(golden.height())
            .arg(actualPath);
    }
    return QStringLiteral("%1 differs from its golden in %2 % of its pixels (allowed %3 %, channel tolerance %4); see %5")
        .arg(name)
        .arg(share * 100, 0, 'f', 2)
        .arg(tolerance.share * 100, 0, 'f', 2)
        .arg(tolerance.channel)
        .arg(actualPath);
}
