#include "app/AccountStoreLink.h"
#include "app/AccountAssistant.h"
#include "app/AppModel.h"
#include "checks/LookalikeComparison.h"
#include "checks/RiskScreen.h"
#include "components/ThemedFileDialog.h"
#include "shell/AfterFrame.h"

#include "AppRoot.h"
#include "FontMatchCache.h"
#include "StartTexts.h"

#include "AccountStore.h"
#include "AppPaths.h"
#include "BrandFonts.h"
#include "BundleInfo.h"
#include "Clock.h"
#include "CloudConfig.h"
#include "Market.h"
#include "MediaVault.h"
#include "NetworkAccess.h"
#include "Notifier.h"
#include "SecretServiceStore.h"
#include "Settings.h"
#include "SignInLinkRelay.h"
#include "SystemBrowser.h"
#include "UpdateCheck.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFontDatabase>
#include <QPointer>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QThread>

#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Keeps the font engines' patterns for the next start.
void writeEngineList(const QString &path, const std::vector<std::string> &names)
{
    QByteArray text;
    for (const std::string &name : names)
        text.append(name.data(), qsizetype(name.size())).append('\n');
    StartTexts::keepForNextStart(path, text);
}

// Gets the fonts ready on a thread of its own while the window's QML types load: once fontconfig's
// configuration is in, it registers the brand fonts (from their copies in `cacheFolder`, before Qt
// lists the fonts, so that the list takes them in), begins the fallback prefill and has Qt list
// the installed fonts (which Qt otherwise does at the first text it lays out). No text may be laid
// out before `wait` returns. Before that it also answers ahead, for the font engines the last start
// made before its first frame, what fontconfig will be asked for them. While fontconfig's
// configuration is what it was, the answers the last start wrote down (`answersFile`) stand in
// for those, and for the prefill's, without scoring the installed fonts again.
class FontStart
{
public:
    FontStart(FontMatchCache::ConfigurationLoad &load, std::string textFamily, std::string engineList,
              std::string answersFile, QString cacheFolder)
        : m_thread([this, &load, textFamily = std::move(textFamily), engineList = std::move(engineList),
                    answersFile = std::move(answersFile), cacheFolder = std::move(cacheFolder)]() mutable {
              load.wait();
              BrandFonts::ensureRegistered(cacheFolder);
              // Before the prefill: Qt lists the fonts with no other fontconfig call under way.
              (void)QFontDatabase::families();
              // A file far past what the answers kept can fill is not theirs: it is not read.
              constexpr std::streamoff largestAnswers = 64 << 20;
              std::ifstream answers(answersFile, std::ios::binary | std::ios::ate);
              const std::streamoff size = answers ? std::streamoff(answers.tellg()) : std::streamoff(0);
              m_answers.assign(size > 0 && size <= largestAnswers ? size_t(size) : 0, '\0');
              if (!answers.seekg(0).read(m_answers.data(), std::streamsize(m_answers.size())))
                  m_answers.clear();
              const bool restored = FontMatchCache::restoreAnswers(m_answers);
              // Beside the start, until its first frame: fontconfig's answers for the fallback
              // families that the first page's symbols make Qt try, and the fallbacks of the text
              // and display families. Restored, most are made over their faces, and only a
              // family new since then is scored.
              m_prefill = std::make_unique<FontMatchCache::FamilyPrefill>(
                  std::move(textFamily), std::vector{BrandFonts::displayFamily.toStdString()});
              {
                  const std::lock_guard lock(m_mutex);
                  m_ready = true;
              }
              m_readyChanged.notify_all();
              if (restored) {
                  (void)FontMatchCache::prepareRestored(m_stop);
                  return;
              }
              std::vector<std::string> names;
              std::ifstream list(engineList);
              for (std::string line; std::getline(list, line);) {
                  if (!line.empty())
                      names.push_back(line);
              }
              (void)FontMatchCache::answerAhead(names, m_stop);
          })
    {
    }
    ~FontStart()
    {
        m_stop.store(true, std::memory_order_relaxed);
        (void)wait();
    }
    FontStart(const FontStart &) = delete;
    FontStart &operator=(const FontStart &) = delete;

    // Returns the running prefill (once), with the answers ahead in.
    std::unique_ptr<FontMatchCache::FamilyPrefill> wait()
    {
        {
            std::unique_lock lock(m_mutex);
            m_readyChanged.wait(lock, [this] { return m_ready; });
        }
        if (m_thread.joinable())
            m_thread.join();
        return std::move(m_prefill);
    }

    // The answers file as this start read it; after `wait`.
    std::string takeAnswersRead() { return std::move(m_answers); }

private:
    std::unique_ptr<FontMatchCache::FamilyPrefill> m_prefill;
    std::string m_answers;
    std::mutex m_mutex;
    std::condition_variable m_readyChanged;
    bool m_ready = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The heap the start fills, made in one step: grown in glibc's usual 128 KB steps, it took a
// system call for each. It keeps the kernel's usual pages: 2 MB ones halved the faults before the
// first frame, but where the memory other programs freed had been handed back (as a virtual machine
// gives free memory to its host) each was made anew, some 10 ms more than the faults spared.
// `endStartHeap` at the first frame: from then on the heap grows, and gives back, as usual.
constexpr std::size_t startHeapSize = std::size_t(32) << 20;

void reserveStartHeap()
{
    // glibc's own ceiling for the threshold it otherwise moves by itself (setting the padding below
    // stops that): allocations under it come from the heap, as they would after the first large ones.
    mallopt(M_MMAP_THRESHOLD, int(startHeapSize));
    mallopt(M_TOP_PAD, int(startHeapSize));
    // Volatile, so that the compiler keeps the pair: the allocation grows the heap by the padding.
    void *volatile grow = malloc(startHeapSize / 2);
    free(grow);
}

// glibc's usual padding again; what the start left unused goes back at the next free.
void endStartHeap()
{
    mallopt(M_TOP_PAD, 128 * 1024);
}

} // namespace

int main(int argc, char *argv[])
{
    // Every thread allocates from the one heap, before any thread starts. A thread's own heap grows a
    // page at a time, each step a system call that remaps its memory: the type loader's and the
    // fonts' threads made over a thousand of them before the first frame.
    mallopt(M_ARENA_MAX, 1);
    reserveStartHeap();

    // A sign-in link opened while Velmo runs starts it again: that start hands the link on and ends,
    // before it connects to the display.
    QStringList launchArguments;
    for (int i = 1; i < argc; ++i)
        launchArguments.append(QString::fromLocal8Bit(argv[i]));
    const QList<QUrl> links = SignInLinkRelay::linksIn(launchArguments);
    if (!links.isEmpty() && SignInLinkRelay().handOver(links))
        return 0;

    // fontconfig reads its configuration and font caches on a thread of its own while the
    // application starts.
    FontMatchCache::ConfigurationLoad fontconfigLoad;

    drawUpdatesAtOnce();
    // A widgets application: the trend charts need it. It asks nothing of fontconfig.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmo"));
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    // The font engines' patterns this start asks fontconfig for before its first frame, kept for
    // the next one.
    const QString engineList =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/start-fonts");
    // The fonts and characters of the window's texts at the last start's first frame.
    const QString textList =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/start-texts");
    // fontconfig's answers at the last start's first frame.
    const QString answersFile =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/start-font-answers");
    FontMatchCache::startRecording();
    FontStart fontStart(fontconfigLoad, QGuiApplication::font().family().toStdString(),
                        QFile::encodeName(engineList).toStdString(), QFile::encodeName(answersFile).toStdString(),
                        QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    std::unique_ptr<FontMatchCache::FamilyPrefill> fallbackPrefill;
    preferSoftwareWithoutGraphicsDevice();

    // The services the model is handed; they live as long as the process.
    const QStringList arguments = QCoreApplication::arguments();
    const Screen start = launchScreen(arguments);
    SystemClock clock;
    TimerSleeper sleeper;
    Settings settings;
    SecretServiceStore secrets;
    NetworkAccess network;
    // No backend configuration in this build: no account, and no cloud features.
    const std::unique_ptr<AccountStore> account =
        AccountStore::create(BundleInfo::fromBuild(), secrets, settings, network);
    // Sign in with Apple runs on the backend's Apple page in the browser.
    if (account)
        account->setBrowser([](QUrl url) { return SystemBrowser::open(std::move(url)); });
    SignInLinkRelay relay;
    // The relay is claimed before the window loads, so that a start meanwhile finds this instance;
    // the links it hands over wait until the account listens. While another instance owns the
    // relay this one opens without it (and takes it over once that one has ended).
    QList<QUrl> openedLinks = links;
    bool accountStarted = false;
    if (account) {
        QObject::connect(&relay, &SignInLinkRelay::linkReceived, account.get(), [&](const QUrl &link) {
            if (accountStarted)
                (void)account->handleOpenURL(link);
            else
                openedLinks.append(link);
        });
        (void)relay.listen();
    }
    const std::unique_ptr<AccountStoreLink> accountLink =
        account ? std::make_unique<AccountStoreLink>(*account) : nullptr;
    FreedesktopNotifier notifier(QStringLiteral("Velmo"), QStringLiteral("velmo"));
    const AppPaths paths;

    // The assistant runs through the account; none without a cloud configuration.
    std::unique_ptr<AccountAssistant> assistant;
    if (account)
        assistant = std::make_unique<AccountAssistant>(*account);

    // Only the direct-download build checks for updates, at the build's https manifest address.
    const BundleInfo bundle = BundleInfo::fromBuild();
    std::function<QCoro::Task<std::optional<AvailableUpdate>>()> fetchUpdate;
    if (StoreChannel::isWeb(bundle))
        fetchUpdate = [&network, bundle] { return UpdateCheck::fetch(bundle, network); };

    // The public store: market research and the App Store icons of linked projects.
    const Market publicStore(&network, Market::searchHost(bundle), Market::hintsHost(bundle), &clock);
    // The look-alike check fetches the similar apps' icons and screenshots; it outlives the model.
    LookalikeComparison lookalikes(&network);

    // The model that says an outside link the desktop's opener found no browser for.
    QPointer<AppModel> linkModel;

    AppRoot root(start, AppRoot::Services{
                            .paths = &paths,
                            .settings = &settings,
                            .secrets = &secrets,
                            .network = &network,
                            .clock = &clock,
                            .sleeper = &sleeper,
                            .apiBase = ASCClient::apiBase(),
                            .downloadsFolder = {},
                            .account = accountLink.get(),
                            .accountStore = account.get(),
                            .assistant = assistant.get(),
                            .notifier = &notifier,
                            .publicStore = &publicStore,
                            .lookalikes = &lookalikes,
                            .riskLevels = RiskScreen::levels,
                            // In the theme, where the user last chose a file.
                            .chooseCodeFolder =
                                [] {
                                    return ThemedFileDialog::chooseFolderNow(
                                        QStringLiteral("Link your code folder"),
                                        QStringLiteral("Choose the folder with your .xcodeproj (for Flutter or "
                                                       "React Native, the project root). Velmo reads it on "
                                                       "this computer and never uploads your code."),
                                        QStringLiteral("Link folder"));
                                },
                            .openURL =
                                [&linkModel](const QUrl &url) {
                                    AppModel::openInDesktopBrowser(linkModel, url);
                                    return true;
                                },
                            .fetchUpdate = std::move(fetchUpdate),
                            .runningVersion = bundle.value(BundleInfo::shortVersionKey).value_or(QString()),
                        });
    linkModel = &root.model();
    // After the restore, so the forced theme is also kept for the next launch.
    if (arguments.contains(QStringLiteral("dark")))
        root.model().setThemePreference(ThemePreference::dark);

    // While the window's types load, the fonts get ready; the window is built once they are.
    // Meanwhile the last start's texts are laid out once in their fonts, and the open app's summary
    // that the window's header shows is made. The texts only fill time this thread would spend
    // waiting while another core loads the types: on a single core the loading waits for them
    // instead, and the window's own texts make the same font engines anyway.
    const bool layOutAhead = QThread::idealThreadCount() > 1;
    const bool loaded = root.load([&] {
        fallbackPrefill = fontStart.wait();
        if (layOutAhead)
            (void)StartTexts::layOut(StartTexts::read(textList));
        (void)root.model().openAppSummary();
    });
    if (!loaded)
        return 1;
    // The prefill ends at the first frame; it is freed once its thread has left fontconfig, so the
    // UI thread never waits for the match under way.
    QObject::connect(
        root.window(), &QQuickWindow::frameSwapped, &app,
        [&app, &fallbackPrefill, &root, &paths, &secrets, engineList, textList, answersFile,
         answersRead = fontStart.takeAnswersRead()] {
            // No picture is drawn before the first frame: the media key is read (or made) from here
            // on, off this thread, and the screens showing pictures draw them once it is in. An
            // unlock prompt shows over the window.
            (void)MediaVault::loadSharedKey(paths.root(), secrets);
            endStartHeap();
            writeEngineList(engineList, FontMatchCache::stopRecording());
            // Unchanged, as at most starts, the file stays as it is.
            if (const std::string answers = FontMatchCache::savedAnswers(); answers != answersRead)
                StartTexts::keepForNextStart(answersFile, QByteArray::fromRawData(answers.data(), qsizetype(answers.size())));
            StartTexts::write(textList, StartTexts::collect(root.window()->contentItem()));
            fallbackPrefill->stopThen([&app, &fallbackPrefill] {
                QMetaObject::invokeMethod(&app, [&fallbackPrefill] { fallbackPrefill.reset(); }, Qt::QueuedConnection);
            });
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));

    if (account) {
        account->start();
        accountStarted = true;
        // The store itself refuses every address but its own sign-in callback.
        for (const QUrl &link : std::exchange(openedLinks, {}))
            (void)account->handleOpenURL(link);
    }
    return QApplication::exec();
}
