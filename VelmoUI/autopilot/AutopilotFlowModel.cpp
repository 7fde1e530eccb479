/*
 * Presents one launch and its application to a sheet as flat values and setters. Reads take the
 * pilot's interview and settings, with fallbacks when there is no pilot; writes go through
 * editInterview and editSettings, and the pilot's signals come back as this model's own. setApp
 * comes first, because it finds or makes the launch and connects to it. The launch is a child of
 * the application, not of the sheet, so it goes on when the sheet closes. The product editor holds
 * a second copy of the products, which syncLineup and m_syncing keep in step in both directions.
 */
#include "autopilot/AutopilotFlowModel.h"

#include "app/AccountService.h"
#include "app/AppModel.h"
#include "listing/ListingModel.h"
#include "products/ProductLineupEditorModel.h"
#include "studio/CreateWithNobiFlowModel.h"

#include "Devices.h"
#include "PaintableImage.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"

#include <QImageReader>

#include <algorithm>

using Autopilot::Stage;

namespace {

// The key of the one answer the build depends on: questions() stores under it, and canStartBuild
// and footerHint read it, so they must share the same text.
const QString what = QStringLiteral("what");

std::optional<QImage> readImage(const QUrl &url)
{
    QImageReader reader(url.isLocalFile() ? url.toLocalFile() : url.toString());
    // Applies the orientation stored in the picture, so a photo taken sideways arrives upright and
    // its width and height give the right aspect.
    reader.setAutoTransform(true);
    QImage image = PaintableImage::read(reader);
    if (image.isNull())
        return std::nullopt;
    return image;
}

// Nullopt stands for ways of earning without in-app products, such as "free" and "paid";
// setMonetization relies on that.
std::optional<PlannedProduct::Kind> kindOf(const QString &monetization)
{
    if (monetization == QLatin1String("subscription"))
        return PlannedProduct::Kind::subscription;
    if (monetization == QLatin1String("unlock"))
        return PlannedProduct::Kind::unlock;
    if (monetization == QLatin1String("consumables"))
        return PlannedProduct::Kind::consumable;
    return std::nullopt;
}

// Matched by position with ageLevelChoices(): index 1 is "Mild" on screen and INFREQUENT_OR_MILD
// in the settings. Reordering one list without the other changes what a choice stores.
const QStringList levelValues{QStringLiteral("NONE"), QStringLiteral("INFREQUENT_OR_MILD"),
                              QStringLiteral("FREQUENT_OR_INTENSE")};
// Matched by position with releaseLabels().
const QStringList releaseValues{QStringLiteral("AFTER_APPROVAL"), QStringLiteral("MANUAL")};

} // namespace

AutopilotFlowModel::AutopilotFlowModel(QObject *parent)
    : QObject(parent), m_lineup(new ProductLineupEditorModel({}, this))
{
    connect(m_lineup, &ProductLineupEditorModel::lineupChanged, this, [this] {
        // Products set by syncLineup came from the settings and must not be written back to them.
        // An edit by the user passes, reaches the settings, and returns through settingsChanged to
        // syncLineup, which finds both lists equal and stops there.
        if (m_syncing)
            return;
        const QList<PlannedProduct> products = m_lineup->products();
        editSettings([&](AutopilotSettings &settings) { settings.products = products; });
    });
}

// Lets go of the old application and launch, looks up the launch of the new one, connects to both
// and then announces everything. Null is allowed and leaves the model on its fallbacks.
void AutopilotFlowModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    // The old launch may live on under its application, for instance in the middle of a build, and
    // would otherwise keep signalling this sheet.
    if (m_pilot)
        disconnect(m_pilot, nullptr, this, nullptr);
    m_app = app;
    m_pilot = app ? launchOf(*app) : nullptr;
    if (m_app) {
        connect(m_app, &AppModel::listingChanged, this, &AutopilotFlowModel::projectFactsChanged);
        connect(m_app, &AppModel::projectDataChanged, this, &AutopilotFlowModel::projectFactsChanged);
    }
    if (m_pilot) {
        connect(m_pilot, &AutopilotModel::stageChanged, this, &AutopilotFlowModel::stageChanged);
        connect(m_pilot, &AutopilotModel::errorChanged, this, &AutopilotFlowModel::errorChanged);
        connect(m_pilot, &AutopilotModel::interviewChanged, this, [this] {
            Q_EMIT interviewChanged();
            // The pilot signals each interview change, typed text included. Comparing keys keeps
            // the pictures from being announced as changed on every keystroke.
            if (QList<qint64> keys = imageKeys(); keys != m_imageKeys) {
                m_imageKeys = std::move(keys);
                Q_EMIT imagesChanged();
            }
            Q_EMIT readinessChanged();
        });
        connect(m_pilot, &AutopilotModel::settingsChanged, this, [this] {
            // Runs before the signals, so whoever reads the product editor on settingsChanged
            // finds the new products there.
            syncLineup();
            Q_EMIT settingsChanged();
            Q_EMIT readinessChanged();
        });
        // Replaced after another project was opened: the sheet follows the application's launch.
        connect(m_pilot, &QObject::destroyed, this, [this] {
            // setApp returns at once for the application it already holds, so the member is
            // emptied first. The call then finds or makes the launch for the project that is open
            // now.
            AppModel *app = m_app;
            m_app = nullptr;
            setApp(app);
        });
    }
    syncLineup();
    // Taken from the new launch before any signal, so its first interview change is compared with
    // its own pictures and not with those of the launch before.
    m_imageKeys = imageKeys();
    // With another launch behind them, all these values may read differently, so every group of
    // properties is announced.
    Q_EMIT appChanged();
    Q_EMIT imagesChanged();
    Q_EMIT stageChanged();
    Q_EMIT projectFactsChanged();
    Q_EMIT interviewChanged();
    Q_EMIT settingsChanged();
    Q_EMIT errorChanged();
    Q_EMIT readinessChanged();
}

namespace {
// The object name under which an application's current launch is found among its children.
// holdLaunch takes it from the old launch before giving it to the next.
const QString heldLaunch = QStringLiteral("heldLaunch");
}

// Returns the launch held for the open project, or makes one and lets the application hold it.
// Closing and reopening the sheet on the same project therefore finds the same launch, with its
// stage and answers.
AutopilotModel *AutopilotFlowModel::launchOf(AppModel &app)
{
    auto *held = app.findChild<AutopilotModel *>(heldLaunch, Qt::FindDirectChildrenOnly);
    // With no project open this is the null id, which matches a held launch that has no project
    // either.
    const QUuid open = app.project() ? app.project()->id() : QUuid();
    if (held && held->projectID() == open)
        return held;
    holdLaunch(app, AutopilotModel::forApp(app));
    // The pointer was moved into holdLaunch, so the launch is looked up again by its name.
    return app.findChild<AutopilotModel *>(heldLaunch, Qt::FindDirectChildrenOnly);
}

// Makes the given launch the application's current one and retires the one before. A null launch
// only retires.
void AutopilotFlowModel::holdLaunch(AppModel &app, std::unique_ptr<AutopilotModel> launch)
{
    if (auto *held = app.findChild<AutopilotModel *>(heldLaunch, Qt::FindDirectChildrenOnly)) {
        // deleteLater leaves the object among the children until the event loop runs, and a busy
        // launch stays there longer. Without its name, findChild passes over it in both cases.
        held->setObjectName(QString());
        // A build or push awaiting its steps still needs its launch: that one stays a child until
        // the application ends.
        if (held->stage() != Stage::building && held->stage() != Stage::pushing)
            held->deleteLater();
    }
    if (!launch)
        return;
    launch->setObjectName(heldLaunch);
    // Ownership goes from the unique pointer to the application, which deletes its children when
    // it is destroyed itself.
    launch.release()->setParent(&app);
}

// The project of the launch, looked up by the launch's own id and not taken from whichever project
// the application has open. Callers must expect null.
ProjectRecord *AutopilotFlowModel::project() const
{
    if (!m_app || !m_pilot || !m_app->store())
        return nullptr;
    return m_app->store()->project(m_pilot->projectID());
}

// Changes a copy and hands it back whole, so the pilot sees one complete change and can signal it.
// Images and containers are shared until written to, which keeps the copy cheap. Without a pilot
// the change is not run.
void AutopilotFlowModel::editInterview(const std::function<void(AutopilotModel::Interview &)> &change)
{
    if (!m_pilot)
        return;
    AutopilotModel::Interview interview = m_pilot->interview();
    change(interview);
    m_pilot->setInterview(interview);
}

// Works like editInterview, for the settings. The change runs before this returns, so callers may
// capture their arguments by reference.
void AutopilotFlowModel::editSettings(const std::function<void(AutopilotSettings &)> &change)
{
    if (!m_pilot)
        return;
    AutopilotSettings settings = m_pilot->settings();
    change(settings);
    m_pilot->setSettings(settings);
}

// A fingerprint of the pictures that needs no look at the pixels: QImage gives a new cache key
// when its content changes.
QList<qint64> AutopilotFlowModel::imageKeys() const
{
    if (!m_pilot)
        return {};
    const AutopilotModel::Interview &interview = m_pilot->interview();
    // The -1 marks where a list begins, so a picture that moves between lists changes the result:
    // key 7 as a capture gives -1, 7, -1, and as a reference -1, -1, 7.
    QList<qint64> keys{interview.purchaseCapture.cacheKey(), interview.mascot.cacheKey(), -1};
    for (const QImage &image : interview.captures)
        keys.append(image.cacheKey());
    keys.append(-1);
    for (const QImage &image : interview.references)
        keys.append(image.cacheKey());
    return keys;
}

void AutopilotFlowModel::syncLineup()
{
    const QList<PlannedProduct> products = m_pilot ? m_pilot->settings().products : QList<PlannedProduct>();
    // Ends the round trip of a user's edit and leaves the editor alone when other settings
    // changed.
    if (m_lineup->products() == products)
        return;
    // Setting the products can make the editor signal lineupChanged during the call; the flag
    // tells the handler in the constructor not to write them back.
    m_syncing = true;
    m_lineup->setProducts(products);
    m_syncing = false;
}

// --- frame -------------------------------------------------------------------------------------

QStringList AutopilotFlowModel::steps()
{
    return {QStringLiteral("What it does"), QStringLiteral("Interview"), QStringLiteral("Nobi builds it"),
            QStringLiteral("Your review"), QStringLiteral("Push to App Store Connect"), QStringLiteral("What's left for you")};
}

QStringList AutopilotFlowModel::guardrails()
{
    return {QStringLiteral("Everything is a local draft until you push"),
            QStringLiteral("One confirmation before anything goes to Apple"),
            QStringLiteral("Claims Nobi can't verify are flagged"), QStringLiteral("Never submits for review on its own")};
}

int AutopilotFlowModel::stage() const
{
    return int(m_pilot ? m_pilot->stage() : Stage::intro);
}

QString AutopilotFlowModel::mood() const
{
    // There is no default case, so a compiler can point out a stage added later; the last return
    // covers a number outside the enum.
    switch (Stage(stage())) {
    case Stage::building:
    case Stage::pushing:
        return QStringLiteral("scan");
    case Stage::done:
        return QStringLiteral("party");
    case Stage::intro:
    case Stage::interview:
    case Stage::review:
        return QStringLiteral("wave");
    }
    return QStringLiteral("wave");
}

void AutopilotFlowModel::setConfirmPush(bool shown)
{
    if (m_confirmPush == shown)
        return;
    m_confirmPush = shown;
    Q_EMIT confirmPushChanged();
}

// --- intro -------------------------------------------------------------------------------------

int AutopilotFlowModel::platform() const
{
    // The number is a device family, as lookQuestions() casts it back to one, so a fallback has to
    // be a valid family too. Of several families the first decides.
    ProjectRecord *record = project();
    if (!record)
        return 0;
    const QList<DeviceFamily> families = projectDevices(*record).families;
    return families.isEmpty() ? 0 : int(families.first());
}

QString AutopilotFlowModel::serviceMissing() const
{
    // Empty while there is no application yet, so the sentence appears only once an application is
    // known to lack the assistant.
    return m_app && !m_app->services().assistant ? AccountService::missingSentence : QString();
}

QStringList AutopilotFlowModel::nobiBuilds() const
{
    // The language comes from the project of the application's listing and the device from the
    // launch's project. A device 100 wide and 200 high gives "screenshots at 100×200".
    ListingModel *listing = m_app ? m_app->listing() : nullptr;
    ProjectRecord *open = listing ? listing->project() : nullptr;
    const QString language = open ? open->primaryLocale() : QStringLiteral("your main language");
    const Autopilot::Platform device = Autopilot::platform(platform());
    return {QStringLiteral("Name, subtitle, keywords, description and promo text (") + language + u')',
            QStringLiteral("Keyword research and competitor gaps"),
            QStringLiteral("3 ") + device.name + QStringLiteral(" screenshots at ") + QString::number(device.width)
                + QChar(0x00D7) + QString::number(device.height),
            QStringLiteral("In-app purchases or subscriptions with prices, countries and trial"),
            QStringLiteral("Age rating, content rights, countries, release settings"),
            QStringLiteral("A full audit of the result")};
}

QStringList AutopilotFlowModel::youStillDo()
{
    return {QStringLiteral("Upload the build from Xcode"), QStringLiteral("App Privacy answers (only in App Store Connect)"),
            QStringLiteral("Agreements, tax and banking if it's paid"), QStringLiteral("Press Submit")};
}

// --- importer ----------------------------------------------------------------------------------

bool AutopilotFlowModel::importsSeveral() const
{
    // These are the targets to which importFiles appends; the other two hold a single picture.
    return m_importTarget == ImportTarget::captures || m_importTarget == ImportTarget::references;
}

QStringList AutopilotFlowModel::importFilters() const
{
    if (m_importTarget == ImportTarget::mascot)
        return {QStringLiteral("PNG images (*.png)")};
    return {QStringLiteral("Images (*.png *.jpg *.jpeg)")};
}

void AutopilotFlowModel::openImporter(ImportTarget target)
{
    // Set before the signal, since the filters and the single or multiple choice depend on it. The
    // signal is sent even if the importer was open already, because the target may be another one.
    m_importTarget = target;
    m_importing = true;
    Q_EMIT importingChanged();
}

void AutopilotFlowModel::openImporterFor(const QString &target)
{
    // The position of a name is cast to ImportTarget, so this order has to match the enum. An
    // unknown name is ignored.
    static const QStringList names{QStringLiteral("captures"), QStringLiteral("purchase"), QStringLiteral("mascot"),
                                   QStringLiteral("references")};
    if (const qsizetype index = names.indexOf(target); index >= 0)
        openImporter(ImportTarget(index));
}

void AutopilotFlowModel::importClosed()
{
    if (!m_importing)
        return;
    // The target is kept, so importFiles still knows where the pictures go if the close is
    // reported first.
    m_importing = false;
    Q_EMIT importingChanged();
}

void AutopilotFlowModel::importFiles(const QList<QUrl> &files)
{
    QList<QImage> images;
    for (const QUrl &file : files) {
        // A file that cannot be read as an image is left out, and the others are still imported.
        if (std::optional<QImage> image = readImage(file))
            images.append(*image);
    }
    // The target as it is now: the picks belong to the button that opened the importer last.
    editInterview([&](AutopilotModel::Interview &interview) {
        switch (m_importTarget) {
        case ImportTarget::captures:
            // Takes only as many pictures as there is room for: with two places left, the first
            // two of five. The lower bound of 0 matters, because mid() treats a negative length as
            // "everything to the end".
            interview.captures.append(images.mid(0, std::max<qsizetype>(0, maxCaptures - interview.captures.size())));
            break;
        case ImportTarget::references:
            interview.references.append(
                images.mid(0, std::max<qsizetype>(0, maxReferences - interview.references.size())));
            break;
        case ImportTarget::purchase:
            // A single slot takes the first readable picture and ignores the rest.
            interview.purchaseCapture = images.isEmpty() ? QImage() : images.first();
            break;
        case ImportTarget::mascot:
            interview.mascot = images.isEmpty() ? QImage() : images.first();
            break;
        }
    });
}

// --- about the app -------------------------------------------------------------------------------

bool AutopilotFlowModel::byQuestions() const
{
    return m_pilot && m_pilot->interview().byQuestions;
}

void AutopilotFlowModel::setByQuestions(bool byQuestions)
{
    // The argument hides the getter of the same name, hence this->. Writing the value already held
    // sends nothing, so a two-way binding comes to rest.
    if (byQuestions != this->byQuestions())
        editInterview([&](AutopilotModel::Interview &interview) { interview.byQuestions = byQuestions; });
}

QString AutopilotFlowModel::story() const
{
    return m_pilot ? m_pilot->interview().story : QString();
}

void AutopilotFlowModel::setStory(const QString &story)
{
    if (story != this->story())
        editInterview([&](AutopilotModel::Interview &interview) { interview.story = story; });
}

QList<InterviewRow> AutopilotFlowModel::questions()
{
    // Each row has a key, the question, a hint and, for "voice", fixed choices. Answers are stored
    // under the key, so renaming one cuts it off from what was already answered.
    return {
        {what, QStringLiteral("What does the app do?"), QStringLiteral("One or two sentences, like you'd tell a friend."), {}},
        {QStringLiteral("audience"), QStringLiteral("Who is it for?"),
         QStringLiteral("In your own words: who uses it, and when. e.g. \"people cutting sugar who hate counting calories\"."),
         {}},
        {QStringLiteral("features"), QStringLiteral("Main features"), QStringLiteral("Only things the app really does today."), {}},
        {QStringLiteral("difference"), QStringLiteral("What makes it different?"), {}, {}},
        {QStringLiteral("competitors"), QStringLiteral("Apps people compare it to"),
         QStringLiteral("Used for research only; competitor names never go in your listing."), {}},
        {QStringLiteral("voice"), QStringLiteral("Tone"), {},
         {QStringLiteral("Friendly and clear"), QStringLiteral("Playful"), QStringLiteral("Professional"), QStringLiteral("Calm")}},
    };
}

// Runs parallel to questions(): an unanswered question adds an empty text, so both lists keep the
// same length and order.
QStringList AutopilotFlowModel::questionAnswers() const
{
    QStringList texts;
    for (const InterviewRow &row : questions())
        texts.append(answer(row.key));
    return texts;
}

QString AutopilotFlowModel::answer(const QString &key) const
{
    return m_pilot ? m_pilot->interview().answers.value(key) : QString();
}

void AutopilotFlowModel::setAnswer(const QString &key, const QString &text)
{
    if (!m_pilot)
        return;
    const QMap<QString, QString> &answers = m_pilot->interview().answers;
    // An answer that was never given and one stored as empty read alike, so contains() is needed
    // to tell them apart: the first empty text is stored, the second is not.
    if (answers.contains(key) && answers.value(key) == text)
        return;
    editInterview([&](AutopilotModel::Interview &interview) { interview.answers.insert(key, text); });
}

// --- how it makes money --------------------------------------------------------------------------

QStringList AutopilotFlowModel::monetizationLabels()
{
    // Matched by position with monetizationValues(), which holds what is stored.
    return {QStringLiteral("Free"), QStringLiteral("Paid app"), QStringLiteral("Subscription"),
            QStringLiteral("One-time unlock"), QStringLiteral("Credits / packs")};
}

QStringList AutopilotFlowModel::monetizationValues()
{
    return {QStringLiteral("free"), QStringLiteral("paid"), QStringLiteral("subscription"), QStringLiteral("unlock"),
            QStringLiteral("consumables")};
}

int AutopilotFlowModel::monetizationIndex() const
{
    // A stored value that is not in the list gives -1, so nothing is selected; without a pilot the
    // first entry is.
    return m_pilot ? int(monetizationValues().indexOf(m_pilot->settings().monetization)) : 0;
}

void AutopilotFlowModel::setMonetizationIndex(int index)
{
    // Ignores an index outside the list, such as the -1 of a control with nothing selected.
    if (index >= 0 && index < monetizationValues().size())
        setMonetization(monetizationValues().at(index));
}

// Changes the way of earning and keeps the products if at least one fits it. Going from
// "subscription" to "unlock" without an unlock product replaces the list with the starters for
// "unlock"; if one is there, the whole list stays, products of other kinds included.
void AutopilotFlowModel::setMonetization(const QString &value)
{
    editSettings([&](AutopilotSettings &settings) {
        settings.monetization = value;
        const std::optional<PlannedProduct::Kind> kind = kindOf(value);
        // "free" and "paid" have no kind, so nothing counts as kept and the list becomes whatever
        // starterProducts gives for them.
        const bool kept = kind && std::any_of(settings.products.cbegin(), settings.products.cend(),
                                              [&](const PlannedProduct &product) { return product.kind == *kind; });
        if (!kept)
            settings.products = AutopilotProducts::starterProducts(value);
    });
}

bool AutopilotFlowModel::showsPrice() const
{
    return m_pilot && m_pilot->settings().monetization == QLatin1String("paid");
}

QString AutopilotFlowModel::price() const
{
    return m_pilot ? m_pilot->settings().price : QString();
}

void AutopilotFlowModel::setPrice(const QString &price)
{
    // The text is stored as typed; it is neither parsed nor checked here.
    editSettings([&](AutopilotSettings &settings) { settings.price = price; });
}

bool AutopilotFlowModel::showsProductsToggle() const
{
    if (!m_pilot)
        return false;
    const QString &monetization = m_pilot->settings().monetization;
    // Tests for the two values without products, so any other value offers the toggle.
    return monetization != QLatin1String("free") && monetization != QLatin1String("paid");
}

bool AutopilotFlowModel::skipProducts() const
{
    return m_pilot && m_pilot->settings().skipProducts;
}

void AutopilotFlowModel::setSkipProducts(bool skip)
{
    editSettings([&](AutopilotSettings &settings) { settings.skipProducts = skip; });
}

bool AutopilotFlowModel::includesProducts() const
{
    return m_pilot && Autopilot::includesProducts(m_pilot->settings());
}

QString AutopilotFlowModel::paidFeatures() const
{
    return m_pilot ? m_pilot->settings().paidFeatures : QString();
}

void AutopilotFlowModel::setPaidFeatures(const QString &text)
{
    editSettings([&](AutopilotSettings &settings) { settings.paidFeatures = text; });
}

QString AutopilotFlowModel::freeFeatures() const
{
    return m_pilot ? m_pilot->settings().freeFeatures : QString();
}

void AutopilotFlowModel::setFreeFeatures(const QString &text)
{
    editSettings([&](AutopilotSettings &settings) { settings.freeFeatures = text; });
}

QString AutopilotFlowModel::purchaseButtonTitle() const
{
    return m_pilot && !m_pilot->interview().purchaseCapture.isNull()
               ? QStringLiteral("Purchase screen ✓ · replace")
               : QStringLiteral("Add a screenshot of the purchase screen…");
}

// --- screenshots ---------------------------------------------------------------------------------

bool AutopilotFlowModel::skipScreenshots() const
{
    return m_pilot && m_pilot->settings().skipScreenshots;
}

void AutopilotFlowModel::setSkipScreenshots(bool skip)
{
    editSettings([&](AutopilotSettings &settings) { settings.skipScreenshots = skip; });
}

QString AutopilotFlowModel::platformWord(int platform)
{
    return Autopilot::platform(platform).name;
}

QString AutopilotFlowModel::screenshotSentence() const
{
    return QStringLiteral("Add 3 or more full-screen ") + platformWord(platform())
           + QStringLiteral(" screenshots from the simulator (the best screens first). Nobi designs the set around your real UI.");
}

int AutopilotFlowModel::captureCount() const
{
    return m_pilot ? int(m_pilot->interview().captures.size()) : 0;
}

QImage AutopilotFlowModel::capture(int index) const
{
    // An index outside the list gives a null image and not an assertion, so a delegate that
    // outlives its picture for a moment can still ask.
    return m_pilot ? m_pilot->interview().captures.value(index) : QImage();
}

namespace {
// Width divided by height: 300 by 600 gives 0.5. A missing picture counts as square, which avoids
// a division by zero and gives the layout a usable number.
double aspect(const QImage &image)
{
    return image.isNull() || image.height() == 0 ? 1.0 : double(image.width()) / image.height();
}
} // namespace

double AutopilotFlowModel::captureAspect(int index) const
{
    return aspect(capture(index));
}

double AutopilotFlowModel::referenceAspect(int index) const
{
    return aspect(reference(index));
}

double AutopilotFlowModel::mascotAspect() const
{
    return aspect(mascot());
}

void AutopilotFlowModel::removeCapture(int index)
{
    // removeAt() requires an index within the list. The count is 0 without a pilot, so that case
    // ends here too.
    if (index >= 0 && index < captureCount())
        editInterview([&](AutopilotModel::Interview &interview) { interview.captures.removeAt(index); });
}

QList<InterviewRow> AutopilotFlowModel::lookQuestions() const
{
    // Shares its questions with the other creation flow, chosen for the launch's device.
    return CreateWithNobiFlowModel::lookQuestions(DeviceFamily(platform()));
}

// One text for each question asked for this device, in the same order. Answers stored under keys
// that are not asked here stay in the interview but do not appear.
QStringList AutopilotFlowModel::lookAnswers() const
{
    QStringList texts;
    for (const InterviewRow &row : lookQuestions())
        texts.append(m_pilot ? m_pilot->interview().shotPrefs.value(row.key) : QString());
    return texts;
}

void AutopilotFlowModel::setLookAnswer(const QString &key, const QString &text)
{
    if (!m_pilot)
        return;
    const QMap<QString, QString> &prefs = m_pilot->interview().shotPrefs;
    // As in setAnswer, a first empty text is stored and a repeated one is not.
    if (prefs.contains(key) && prefs.value(key) == text)
        return;
    editInterview([&](AutopilotModel::Interview &interview) { interview.shotPrefs.insert(key, text); });
}

bool AutopilotFlowModel::hasMascot() const
{
    return m_pilot && !m_pilot->interview().mascot.isNull();
}

QImage AutopilotFlowModel::mascot() const
{
    return m_pilot ? m_pilot->interview().mascot : QImage();
}

void AutopilotFlowModel::removeMascot()
{
    if (hasMascot())
        editInterview([](AutopilotModel::Interview &interview) { interview.mascot = QImage(); });
}

int AutopilotFlowModel::referenceCount() const
{
    return m_pilot ? int(m_pilot->interview().references.size()) : 0;
}

QImage AutopilotFlowModel::reference(int index) const
{
    return m_pilot ? m_pilot->interview().references.value(index) : QImage();
}

void AutopilotFlowModel::removeReference(int index)
{
    if (index >= 0 && index < referenceCount())
        editInterview([&](AutopilotModel::Interview &interview) { interview.references.removeAt(index); });
}

QString AutopilotFlowModel::referencesButtonTitle() const
{
    const int count = referenceCount();
    // The same limit at which importFiles stops adding; the title is empty once it is reached.
    if (count >= maxReferences)
        return {};
    return count == 0 ? QStringLiteral("Add examples you like (optional)…") : QStringLiteral("Add more…");
}

// The parameter hides the file's constant of the same name.
QString AutopilotFlowModel::decideLaterTitle(const QString &what)
{
    return QStringLiteral("Decide later: leave ") + what + QStringLiteral(" out of this launch");
}

QString AutopilotFlowModel::decideLaterNote(const QString &what)
{
    if (what == QLatin1String("products"))
        return QStringLiteral("No products are drafted or created now. Set them up any time in In-app purchases "
                              "(by hand, free) or with Plan with Nobi.");
    // Any text other than "products" gets the sentence about screenshots.
    return QStringLiteral("No screenshots are designed now. Add your own in Screenshots, or use Create with Nobi later.");
}

// --- App Store settings --------------------------------------------------------------------------

void AutopilotFlowModel::setMoreSettings(bool expanded)
{
    if (m_moreSettings == expanded)
        return;
    m_moreSettings = expanded;
    Q_EMIT moreSettingsChanged();
}

QList<std::pair<QString, QString>> AutopilotFlowModel::ageLevelItems()
{
    // The first part of each pair is the key in the settings, the second the label on screen. The
    // position in the list is the row that setAgeLevel receives.
    return {{QStringLiteral("violenceCartoonOrFantasy"), QStringLiteral("Cartoon or fantasy violence")},
            {QStringLiteral("violenceRealistic"), QStringLiteral("Realistic violence")},
            {QStringLiteral("profanityOrCrudeHumor"), QStringLiteral("Profanity or crude humor")},
            {QStringLiteral("matureOrSuggestiveThemes"), QStringLiteral("Mature or suggestive themes")},
            {QStringLiteral("horrorOrFearThemes"), QStringLiteral("Horror or fear themes")}};
}

QList<std::pair<QString, QString>> AutopilotFlowModel::ageFlagItems()
{
    // Built like ageLevelItems(), with positions that setAgeFlag uses as rows.
    return {{QStringLiteral("unrestrictedWebAccess"), QStringLiteral("Opens any website (in-app browser)")},
            {QStringLiteral("userGeneratedContent"), QStringLiteral("People can post content")},
            {QStringLiteral("messagingAndChat"), QStringLiteral("People can message each other")},
            {QStringLiteral("advertising"), QStringLiteral("Shows ads")},
            {QStringLiteral("gambling"), QStringLiteral("Real-money gambling")}};
}

QStringList AutopilotFlowModel::ageLevelLabels()
{
    QStringList labels;
    for (const auto &item : ageLevelItems())
        labels.append(item.second);
    return labels;
}

QStringList AutopilotFlowModel::ageLevelChoices()
{
    return {QStringLiteral("None"), QStringLiteral("Mild"), QStringLiteral("Frequent")};
}

// One choice per row, in the order of the labels. A row nobody has touched counts as NONE and
// gives 0; a stored level missing from levelValues gives -1.
QList<int> AutopilotFlowModel::ageLevelIndexes() const
{
    QList<int> indexes;
    for (const auto &item : ageLevelItems()) {
        const QString level = m_pilot ? m_pilot->settings().ageLevels.value(item.first, levelValues.first())
                                      : levelValues.first();
        indexes.append(int(levelValues.indexOf(level)));
    }
    return indexes;
}

void AutopilotFlowModel::setAgeLevel(int row, int choice)
{
    // Both numbers come from the view and are used with at(), so each must lie within its list.
    // Row 1 with choice 2 stores FREQUENT_OR_INTENSE under violenceRealistic.
    if (row < 0 || row >= ageLevelItems().size() || choice < 0 || choice >= levelValues.size())
        return;
    editSettings([&](AutopilotSettings &settings) {
        settings.ageLevels.insert(ageLevelItems().at(row).first, levelValues.at(choice));
    });
}

QStringList AutopilotFlowModel::ageFlagLabels()
{
    QStringList labels;
    for (const auto &item : ageFlagItems())
        labels.append(item.second);
    return labels;
}

QList<bool> AutopilotFlowModel::ageFlags() const
{
    QList<bool> flags;
    // A flag that was never set reads as false, so the list has an entry for each label.
    for (const auto &item : ageFlagItems())
        flags.append(m_pilot && m_pilot->settings().ageFlags.value(item.first, false));
    return flags;
}

void AutopilotFlowModel::setAgeFlag(int row, bool on)
{
    if (row < 0 || row >= ageFlagItems().size())
        return;
    editSettings([&](AutopilotSettings &settings) { settings.ageFlags.insert(ageFlagItems().at(row).first, on); });
}

bool AutopilotFlowModel::thirdPartyContent() const
{
    return m_pilot && m_pilot->settings().thirdPartyContent;
}

void AutopilotFlowModel::setThirdPartyContent(bool on)
{
    editSettings([&](AutopilotSettings &settings) { settings.thirdPartyContent = on; });
}

bool AutopilotFlowModel::allCountries() const
{
    // Reads as true without a pilot, unlike the other switches, which then read as false.
    return !m_pilot || m_pilot->settings().allCountries;
}

void AutopilotFlowModel::setAllCountries(bool on)
{
    editSettings([&](AutopilotSettings &settings) { settings.allCountries = on; });
}

QStringList AutopilotFlowModel::releaseLabels()
{
    return {QStringLiteral("Release automatically"), QStringLiteral("I'll release it myself")};
}

int AutopilotFlowModel::releaseIndex() const
{
    // Index 0 is AFTER_APPROVAL and 1 is MANUAL; a stored value outside the two gives -1.
    return m_pilot ? int(releaseValues.indexOf(m_pilot->settings().releaseType)) : 0;
}

void AutopilotFlowModel::setReleaseIndex(int index)
{
    if (index >= 0 && index < releaseValues.size())
        editSettings([&](AutopilotSettings &settings) { settings.releaseType = releaseValues.at(index); });
}

// --- footer and stages ---------------------------------------------------------------------------

QString AutopilotFlowModel::error() const
{
    // An empty text stands for no error.
    return m_pilot ? m_pilot->error().value_or(QString()) : QString();
}

// Needs a sufficient description and either a capture or the choice to skip screenshots. It reads
// both interview and settings, which is why a change to either one also sends readinessChanged.
bool AutopilotFlowModel::canStartBuild() const
{
    if (!m_pilot)
        return false;
    const AutopilotModel::Interview &interview = m_pilot->interview();
    return Autopilot::canBuild(interview.byQuestions, interview.answers.value(what), interview.story)
           && (m_pilot->settings().skipScreenshots || !interview.captures.isEmpty());
}

QString AutopilotFlowModel::footerHint() const
{
    if (!m_pilot || canStartBuild())
        return {};
    // Names only what is still missing, so the line changes as each part is given.
    const AutopilotModel::Interview &interview = m_pilot->interview();
    // The two halves of canStartBuild, tested separately to name the missing one. A condition
    // added there needs a sentence here as well.
    const bool described = Autopilot::canBuild(interview.byQuestions, interview.answers.value(what), interview.story);
    const bool pictured = m_pilot->settings().skipScreenshots || !interview.captures.isEmpty();
    if (!described && !pictured)
        return QStringLiteral("Needs: a description of the app, and at least one screenshot");
    // At least one half is missing at this point and the case of both is done, so a sufficient
    // description means the screenshot is what is missing.
    return described ? QStringLiteral("Needs: at least one screenshot") : QStringLiteral("Needs: a description of the app");
}

void AutopilotFlowModel::startInterview()
{
    if (m_pilot)
        m_pilot->setStage(Stage::interview);
}

void AutopilotFlowModel::back()
{
    if (m_pilot)
        m_pilot->setStage(Stage::intro);
}

void AutopilotFlowModel::startBuild()
{
    // Tested again here, so a call that does not come from an enabled button cannot start a build
    // that lacks its input.
    if (!m_pilot || !canStartBuild())
        return;
    // Saved before the build begins; a retry skips this step and goes straight to the build.
    m_pilot->saveSettings();
    retryBuild();
}

void AutopilotFlowModel::startOver()
{
    if (m_pilot)
        m_pilot->startOver();
}

void AutopilotFlowModel::retryBuild()
{
    // The run holds on to the application's launch, not to this sheet: it goes on after a close.
    if (m_pilot)
        m_pilot->build();
}

void AutopilotFlowModel::startPush()
{
    // The confirmation closes first, so it is gone while the push reports its steps.
    setConfirmPush(false);
    if (m_pilot)
        m_pilot->push();
}

void AutopilotFlowModel::close()
{
    // Sets the flow only if there is one to clear.
    if (m_app && m_app->flow())
        m_app->setFlow(std::nullopt);
}

void AutopilotFlowModel::openNewAppSetup()
{
    // The launch sheet is closed before the setup is shown, so the two are not requested at the
    // same time.
    close();
    if (m_app)
        m_app->setShowAppStoreSetup(true);
}
