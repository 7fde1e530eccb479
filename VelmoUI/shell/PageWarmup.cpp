#include "PageWarmup.h"

#include "app/AppModel.h"
#include "app/LocaleNames.h"
#include "app/Screen.h"
#include "AfterFrame.h"
#include "analytics/AnalyticsModel.h"
#include "languages/LanguagesModel.h"

#include "BackgroundPool.h"
#include "BrandFonts.h"
#include "LocaleRecord.h"
#include "NobiCanvas.h"
#include "ProjectRecord.h"
#include "analytics/AnalyticsFormat.h"

#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>
#include <QtMath>

#include <cmath>

namespace {

// Longest stretch of loading between two returns to the event loop: well inside a frame.
constexpr qint64 warmupSliceNs = 3'000'000;

// Letters and figures for the engine itself; the symbols our texts use that the brand fonts may
// lack, for their fallbacks.
const QString warmupText = QStringLiteral("Ag09 \u203A\u2726\u00B7\u2026\u2192\u2014\u2013\u201C\u201D\u2019\u2713\u00D7\u2022");

// Fonts under this size (32 px) also draw the printable ASCII letters ahead, at each of the four
// sub-pixel offsets Qt keeps a glyph's image for, so that a first page finds the images of its
// glyphs made (otherwise a tenth of a first frame's work). Larger sizes are headings and figures:
// few glyphs each, and each dearer to draw ahead than the page pays for its own.
constexpr double largestDrawnPointSize = 24;
constexpr int subPixelSteps = 4;

QString drawnText()
{
    QString text = warmupText;
    for (char16_t c = u'!'; c <= u'~'; ++c)
        text.append(QChar(c));
    return text;
}

// The app tiles' sizes on the screens (the switcher's, the project cards', the storefront
// previews'): a tile's initial is set at 0.45 of it, a size no screen names.
constexpr double tileSizes[] = {36, 40, 44, 46, 48, 52, 54, 58};

} // namespace

PageWarmup::PageWarmup(QObject *parent)
    : QObject(parent)
{
    m_checkTimer.setSingleShot(true);
    m_checkTimer.setInterval(0);
    connect(&m_checkTimer, &QTimer::timeout, this, &PageWarmup::checkNextLocales);
}

QList<QFont> PageWarmup::screenFonts()
{
    QList<QFont> fonts = {
#include "ScreenFonts.inc"
        BrandFonts::monoCapsLabel(),
    };
    for (double tile : tileSizes)
        fonts.append(BrandFonts::display(tile * 0.45, QFont::Black));
    // Text items round point sizes to half points; an engine is kept per resulting size.
    for (QFont &font : fonts)
        font.setPointSizeF(std::round(font.pointSizeF() * 2.0) / 2.0);
    return fonts;
}

void PageWarmup::startAfterFrame(QQuickWindow *window)
{
    if (!window) {
        start();
        return;
    }
    m_window = window;
    connect(window, &QQuickWindow::frameSwapped, this, [this] {
        if (m_window)
            disconnect(m_window, &QQuickWindow::frameSwapped, this, nullptr);
        // Queued: the signal may come from the render thread.
        QTimer::singleShot(0, this, &PageWarmup::start);
    }, Qt::QueuedConnection);
    window->update();
}

QStringList PageWarmup::pageParts()
{
    return {QStringLiteral("shell/PlaceholderScreen.qml"),
            QStringLiteral("autopilot/LaunchWithNobiCard.qml"),
            QStringLiteral("release/VersionGateCard.qml"),
            QStringLiteral("audit/NobiReadCard.qml"),
            QStringLiteral("audit/CategoryBars.qml"),
            QStringLiteral("audit/BlockingCard.qml"),
            QStringLiteral("audit/ScoreLogCard.qml"),
            QStringLiteral("audit/CategoryCheckCard.qml"),
            QStringLiteral("audit/FindingsList.qml"),
            QStringLiteral("home/ProjectCard.qml"),
            QStringLiteral("listing/editor/ReadinessCard.qml"),
            QStringLiteral("listing/editor/GroupCard.qml"),
            QStringLiteral("checks/StandOutCard.qml"),
            QStringLiteral("screenshots/ScreenshotStrip.qml"),
            QStringLiteral("screenshots/ScreenshotDetail.qml"),
            QStringLiteral("screenshots/AppPreviewSection.qml"),
            QStringLiteral("screenshots/CreativeAssetsSection.qml"),
            QStringLiteral("languages/LocaleCardView.qml"),
            QStringLiteral("languages/LocaleDriftNotes.qml"),
            QStringLiteral("languages/AddLanguageCard.qml"),
            QStringLiteral("preview/ChangesPanel.qml"),
            QStringLiteral("analytics/SalesCard.qml"),
            QStringLiteral("analytics/TrendCard.qml"),
            QStringLiteral("analytics/UsageCard.qml"),
            QStringLiteral("analytics/InsightsCard.qml"),
            QStringLiteral("analytics/TipsCard.qml"),
            QStringLiteral("analytics/SourcesCountriesCards.qml"),
            QStringLiteral("analytics/ImpactCard.qml"),
            QStringLiteral("distribution/AccessibilityCard.qml"),
            QStringLiteral("distribution/AgeRatingSection.qml"),
            QStringLiteral("release/ReviewAlertsCard.qml"),
            QStringLiteral("release/BuildsCard.qml")};
}

QStringList PageWarmup::shellParts()
{
    return {QStringLiteral("drawer/ConversationCard.qml"), QStringLiteral("settings/SignInSheet.qml"),
            QStringLiteral("shell/ShellSheets.qml")};
}

void PageWarmup::start()
{
    if (m_started)
        return;
    m_started = true;
    Background::start([done = m_localeData] {
        for (const QString &code : LanguagesModel::storeLocales()) {
            (void)LocaleNames::displayName(code);
            (void)LocaleNames::englishName(code);
        }
        (void)AnalyticsLocaleFormat::system();
        // Loads the plugins; Qt gives their objects to the GUI thread.
        (void)QImageReader::supportedImageFormats();
        done->store(true);
    });
    m_pending = screenFonts();
    m_mascots = NobiPalette::all();
    if (m_engine) {
        for (Screen screen : allCases<Screen>()) {
            if (const QUrl page = Sections::pageUrl(screen); !page.isEmpty())
                m_pages.append(page);
        }
        for (const QStringList &parts : {pageParts(), shellParts()}) {
            for (const QString &part : parts)
                m_pages.append(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/UI/") + part));
        }
    }
    step();
}

void PageWarmup::step()
{
    QElapsedTimer slice;
    slice.start();
    static const QString drawn = drawnText();
    // The window's scale: Qt keeps a glyph's images per transform.
    const qreal scale = m_window ? m_window->devicePixelRatio() : 1.0;
    QImage canvas;
    while (!m_pending.isEmpty() && slice.nsecsElapsed() < warmupSliceNs) {
        const QFont font = m_pending.takeFirst();
        const bool draws = font.pointSizeF() < largestDrawnPointSize;
        QTextLayout layout(draws ? drawn : warmupText, font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (draws) {
            const QSize size(qCeil((line.naturalTextWidth() + 2) * scale), qCeil((line.height() + 2) * scale));
            if (canvas.width() < size.width() || canvas.height() < size.height()) {
                canvas = QImage(size.expandedTo(canvas.size()), QImage::Format_ARGB32_Premultiplied);
                canvas.fill(Qt::transparent);
            }
            QPainter painter(&canvas);
            painter.scale(scale, scale);
            for (int step = 0; step < subPixelSteps; ++step)
                layout.draw(&painter, QPointF(qreal(step) / (subPixelSteps * scale), 0));
        }
        // Keeping the font keeps its engines in Qt's font cache.
        m_loaded.append(font);
    }
    // Then the still birds of the settings' palette picker (`SettingsScreen.qml`: idle, tight, 54
    // points), a few milliseconds of painting in its first frame otherwise.
    while (m_pending.isEmpty() && !m_mascots.isEmpty() && slice.nsecsElapsed() < warmupSliceNs)
        NobiCanvas::paintStillAhead(NobiMood::idle, m_mascots.takeFirst(), 54, true, scale);
    if (m_pending.isEmpty() && m_mascots.isEmpty()) {
        loadNextPage();
        return;
    }
    QTimer::singleShot(0, this, &PageWarmup::step);
}

void PageWarmup::loadNextPage()
{
    m_loadingPage = false;
    if (!m_engine || m_pages.isEmpty()) {
        m_pages.clear();
        m_pagesDone = true;
        // The sample app's analytics numbers, which its analytics page would otherwise make in
        // the click that shows it (a millisecond or two).
        (void)AnalyticsModel::makeSampleCache();
        // The user's date formats, which the first page that dates something (History's rows,
        // Analytics' changes, Updates' events) would otherwise make in its click; each thread
        // keeps its own.
        const QDateTime now = QDateTime::currentDateTime();
        (void)LocaleNames::mediumDate(now);
        (void)LocaleNames::mediumDateTime(now);
        (void)LocaleNames::relativeDate(now, now);
        checkLocales();
        return;
    }
    // Owned by the engine, so that the types stay loaded as long as it lives and never outlive it.
    auto *component = new QQmlComponent(m_engine, m_pages.takeFirst(), QQmlComponent::Asynchronous, m_engine);
    m_loadingPage = true;
    if (!component->isLoading()) {
        QTimer::singleShot(0, this, &PageWarmup::loadNextPage);
        return;
    }
    connect(component, &QQmlComponent::statusChanged, this, [this, component](QQmlComponent::Status status) {
        if (status == QQmlComponent::Loading)
            return;
        disconnect(component, nullptr, this, nullptr);
        QTimer::singleShot(0, this, &PageWarmup::loadNextPage);
    });
}

void PageWarmup::setApp(AppModel *app)
{
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (!m_app)
        return;
    // Once the warmup is through, a project opened later has its checks made in the same way,
    // after the frame that shows it.
    connect(m_app, &AppModel::projectChanged, this, [this] {
        if (m_pagesDone)
            runAfterNextFrame(this, [this] { checkLocales(); });
    });
}

void PageWarmup::checkLocales()
{
    m_localesToCheck.clear();
    m_checking = m_app && m_app->store() ? m_app->project() : nullptr;
    if (m_checking) {
        for (const LocaleRecord *locale : m_checking->locales())
            m_localesToCheck.append(locale->code());
    }
    if (!m_checkTimer.isActive())
        checkNextLocales();
}

void PageWarmup::checkNextLocales()
{
    // Stops when the project closes or another one opens in the meantime.
    ProjectRecord *project = m_checking;
    const bool stillOpen = project && m_app && m_app->store() && m_app->project() == project;
    QElapsedTimer slice;
    slice.start();
    while (stillOpen && !m_localesToCheck.isEmpty() && slice.nsecsElapsed() < warmupSliceNs) {
        const QString code = m_localesToCheck.takeFirst();
        (void)LanguagesModel::readiness(*m_app->store(), project, code);
        // Its name too, for a code outside the store's list, which the pool thread named ahead.
        (void)LocaleNames::displayName(code);
    }
    if (stillOpen && !m_localesToCheck.isEmpty()) {
        m_checkTimer.start();
        return;
    }
    m_localesToCheck.clear();
    m_checking = nullptr;
    if (!m_doneSent) {
        m_doneSent = true;
        Q_EMIT done();
    }
}
