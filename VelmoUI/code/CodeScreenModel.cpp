/*
 * Turns the scan stored with the open project into the texts and rows of the Xcode project screen,
 * and starts the work behind its buttons. Getters go through project() or scan(), keep no copy of
 * the result, and fall back to an empty value or a fixed text when nothing is there. Linking,
 * scanning, product creation and the screenshot import are handed to m_code, whose busy and error
 * signals are passed on as `changed`. Listing, project data and store revision changes end in the
 * same signal, on which QML reads the properties again. Until setApp is given an app, project() is
 * null and the actions on a project do nothing.
 */
#include "code/CodeScreenModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"
#include "app/LocaleNames.h"
#include "app/NobiThread.h"
#include "code/CodeCards.h"
#include "listing/ListingModel.h"

#include "Clock.h"
#include "CodeLink.h"
#include "ImportMapping.h"
#include "LocaleLinks.h"
#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "VersionLocks.h"
#include "analytics/AnalyticsFormat.h"
#include "text/Phrase.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QUrl>

namespace {

// Has no slash at the end, because privacyURL appends a path that begins with one.
const QString websiteRoot = QStringLiteral("https://appstoreconnect.apple.com");

// The ID goes into the path as it is: "42" gives /apps/42/distribution/privacy below websiteRoot.
// Both the visibility of the link and its opening use this function, so they can't disagree about
// the target.
QUrl privacyURL(const QString &appID)
{
    return QUrl(websiteRoot + QStringLiteral("/apps/") + appID + QStringLiteral("/distribution/privacy"));
}

} // namespace

CodeScreenModel::CodeScreenModel(QObject *parent)
    : QObject(parent)
{
    // `busy` and `error` are read straight from m_code but notify through `changed`. Without these
    // two connections the button titles and the error line would keep their old text while a scan
    // starts, ends or fails.
    connect(&m_code, &CodeModel::busyChanged, this, &CodeScreenModel::changed);
    connect(&m_code, &CodeModel::errorChanged, this, &CodeScreenModel::changed);
}

void CodeScreenModel::setApp(AppModel *app)
{
    // Setting the same app again must not connect a second time, or one change would make QML read
    // everything twice.
    if (m_app == app)
        return;
    // The previous app's connections go first, while their handles are still known; otherwise that
    // app would keep redrawing this screen. std::as_const keeps the range loop from detaching the
    // list.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_app = app;
    // m_code gets the same app before any signal goes out, so a reader woken by appChanged finds
    // both objects on the same app.
    m_code.setApp(app);
    if (m_app) {
        // project() is reached through the app's listing, so a change there can mean a different
        // project and with it a different scan.
        m_connections.append(connect(m_app, &AppModel::listingChanged, this, &CodeScreenModel::changed));
        m_connections.append(connect(m_app, &AppModel::projectDataChanged, this, &CodeScreenModel::changed));
        // The store may be null, and then only the two app signals drive the screen.
        if (ProjectStore *store = m_app->store())
            m_connections.append(connect(store, &ProjectStore::revisionChanged, this, &CodeScreenModel::changed));
    }
    // Emitted last, when the members and connections are in place. The second signal covers the
    // properties other than `app`, which notify through `changed`.
    Q_EMIT appChanged();
    Q_EMIT changed();
}

// Every getter and action that needs the open project comes through here. The result is null
// without an app, a listing, a store or an open project.
ProjectRecord *CodeScreenModel::project() const
{
    ListingModel *listing = m_app ? m_app->listing() : nullptr;
    // The store is required although it isn't returned: a caller with a non-null project may then
    // use m_app and its store without testing them again, as importText does.
    return listing && m_app->store() ? listing->project() : nullptr;
}

// Fetched anew on each call, so callers keep the result in a local and test and read that one
// copy. None means no project is open or codeScan finds no scan for it.
std::optional<CodeScan> CodeScreenModel::scan() const
{
    ProjectRecord *open = project();
    return open ? codeScan(*open) : std::nullopt;
}

bool CodeScreenModel::available() const
{
    return project() != nullptr;
}

// Shows the result line of the last action. It stays until the next action replaces it.
void CodeScreenModel::setMessage(const QString &message)
{
    m_message = message;
    Q_EMIT changed();
}

// --- header ----------------------------------------------------------------------------------

QString CodeScreenModel::folderLine() const
{
    ProjectRecord *open = project();
    const std::optional<QString> path = open ? open->codePath() : std::nullopt;
    // Only the last part of the path is shown: a folder stored as /work/Shop reads "Xcode project
    // · Shop · read on this computer".
    const QString folder = path ? QFileInfo(*path).fileName() : QStringLiteral("not linked");
    return QStringLiteral("Xcode project · ") + folder + QStringLiteral(" · read on this computer");
}

QString CodeScreenModel::title() const
{
    return hasScan() ? QStringLiteral("What your code tells App Review.")
                     : QStringLiteral("Your code knows things your listing doesn't.");
}

QString CodeScreenModel::scanLine() const
{
    // The age is measured against the app's clock, not the system time, so without a clock there
    // is no line at all.
    const std::optional<CodeScan> stored = scan();
    if (!stored || !m_app || !m_app->clock())
        return {};
    return QStringLiteral("Scanned ") + LocaleNames::relativeDate(stored->scannedAt, m_app->clock()->now())
           + QStringLiteral(" · ") + Phrase::counted(stored->filesScanned, u"file") + QStringLiteral(" · ") + stored->kind;
}

QString CodeScreenModel::rescanTitle() const
{
    return busy() ? QStringLiteral("Scanning…") : QStringLiteral("↻ Rescan");
}

QString CodeScreenModel::chooseTitle() const
{
    return busy() ? QStringLiteral("Scanning…") : QStringLiteral("Choose project folder…");
}

void CodeScreenModel::chooseFolder()
{
    // A cancelled dialog gives no folder and changes nothing. The returned task isn't awaited: a
    // QCoro task starts at once and goes on by itself, and progress and failure come back through
    // the signals of m_code.
    if (const std::optional<QUrl> folder = m_code.askForCodeFolder())
        m_code.linkCodeFolder(*folder);
}

void CodeScreenModel::rescan()
{
    // A rescan asked for while another folder operation runs is dropped, not queued.
    if (!busy())
        m_code.rescanCode();
}

void CodeScreenModel::unlink()
{
    m_code.unlinkCodeFolder();
}

// --- the app-target card ---------------------------------------------------------------------

QString CodeScreenModel::appName() const
{
    const std::optional<CodeScan> stored = scan();
    return stored ? CodeCards::appName(*stored) : QString();
}

// Hands the icon to QML as a data URL, so that neither a file nor an image provider is needed.
// Missing bytes, bytes that QImage can't decode and a failed encoding all give an empty string.
QString CodeScreenModel::icon() const
{
    ProjectRecord *open = project();
    const std::optional<QByteArray> bytes = open ? open->codeIconData() : std::nullopt;
    if (!bytes)
        return {};
    // Larger images are shrunk into a 176 by 176 box with their proportions kept: 1024 by 1024
    // becomes 176 by 176, and 352 by 176 becomes 176 by 88. Smaller ones keep their size, so
    // nothing is scaled up.
    QImage image = QImage::fromData(*bytes);
    if (image.isNull())
        return {};
    // Twice the 88-point tile.
    if (image.width() > 176 || image.height() > 176)
        image = image.scaled(176, 176, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Encoded again as PNG whatever the stored format was, so that the media type in the URL is
    // right.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QList<CodeLine> CodeScreenModel::targetRows() const
{
    const std::optional<CodeScan> stored = scan();
    ProjectRecord *open = project();
    if (!stored || !open)
        return {};
    QList<CodeLine> out;
    // The project's own values go along with the scan, so that CodeCards can set the two against
    // each other in a row's note.
    const CodeCards::ProjectSide side{.bundleID = open->bundleID(),
                                      .version = open->version(),
                                      .versionEditable = open->ascVersionEditable()};
    for (const CodeCards::TargetRow &row : CodeCards::targetRows(*stored, side))
        out.append({.title = row.label, .detail = row.value, .extra = row.note, .state = QString(), .tone = QString()});
    return out;
}

QStringList CodeScreenModel::targets() const
{
    // An empty list tells QML to show no picker. CodeCards decides when a choice is worth showing,
    // so a scan with targets can still give an empty list.
    const std::optional<CodeScan> stored = scan();
    return stored && CodeCards::showsTargetPicker(*stored) ? stored->appTargets : QStringList();
}

QString CodeScreenModel::pickedTarget() const
{
    const std::optional<CodeScan> stored = scan();
    ProjectRecord *open = project();
    return stored && open ? CodeCards::pickedTarget(*stored, open->codeTarget()) : QString();
}

void CodeScreenModel::chooseTarget(const QString &target)
{
    // Runs up to its first suspension before returning, so the `changed` below may come before the
    // new scan is stored. The later results arrive through the connected signals.
    m_code.chooseTarget(target);
    Q_EMIT changed();
}

// --- review checks ---------------------------------------------------------------------------

QList<Finding> CodeScreenModel::codeFindings() const
{
    // Picks the findings about the code out of the whole scorecard. Both checks() and askWhy() use
    // this list, and its order has to stay the same for them because a row is known only by its
    // index.
    ProjectRecord *open = project();
    if (!open || !m_app)
        return {};
    QList<Finding> kept;
    for (const Finding &finding : m_app->scorecard(open).findings) {
        // The match is on the start of the ID: one that begins with "R-code" or "L-code" is kept,
        // and the others are left to the rest of the app.
        if (finding.id.startsWith(QLatin1String("R-code")) || finding.id.startsWith(QLatin1String("L-code")))
            kept.append(finding);
    }
    return kept;
}

QList<CodeLine> CodeScreenModel::checks() const
{
    QList<CodeLine> out;
    for (const Finding &finding : codeFindings()) {
        // Blocking is the only type with its own wording; whatever else passes the filter reads
        // "Fix soon" in the warning tone.
        const bool blocking = finding.type == FindingType::blocking;
        QStringList evidence;
        // At most four evidence lines are shown: of six, the last two are left out. mid() stops at
        // the end of a shorter list, so no size check is needed.
        for (const QString &line : finding.evidence.mid(0, 4))
            evidence.append(QStringLiteral("↳ ") + line);
        out.append({.title = finding.title,
                    .detail = finding.detail,
                    .extra = evidence.join(QLatin1Char('\n')),
                    .state = blocking ? QStringLiteral("Blocking") : QStringLiteral("Fix soon"),
                    .tone = blocking ? QStringLiteral("bad") : QStringLiteral("warn")});
    }
    return out;
}

QString CodeScreenModel::checksLabel() const
{
    // Counts the same list that checks() draws, so three rows read "3 to fix".
    const qsizetype count = codeFindings().size();
    return count > 0 ? QString::number(count) + QStringLiteral(" to fix") : QStringLiteral("All clear");
}

QString CodeScreenModel::allClearLine() const
{
    // Names only what the scan had to check. With a manifest and an icon the line reads "Purpose
    // strings, privacy manifest, iPad screenshots, icon, purchases and languages all line up."
    // With neither, those two drop out of the list and a sentence about each follows.
    const std::optional<CodeScan> stored = scan();
    const bool manifest = stored && stored->privacyManifest;
    const bool icon = stored && stored->iconSize;
    QStringList lined{QStringLiteral("Purpose strings")};
    if (manifest)
        lined.append(QStringLiteral("privacy manifest"));
    lined.append(QStringLiteral("iPad screenshots"));
    if (icon)
        lined.append(QStringLiteral("icon"));
    lined.append({QStringLiteral("purchases"), QStringLiteral("languages")});
    // Taken off so that it can follow "and" instead of a comma. The list is never empty here,
    // since four of its entries are added without a condition.
    const QString last = lined.takeLast();
    QString line = lined.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last + QStringLiteral(" all line up.");
    if (!icon)
        line += QStringLiteral(" No app icon was found in the project to check.");
    if (!manifest)
        line += QStringLiteral(" There's no privacy manifest; nothing found in the code needs one yet.");
    return line;
}

// Opens an assistant thread about one finding; the index is the row's place in checks().
void CodeScreenModel::askWhy(int index)
{
    const QList<Finding> findings = codeFindings();
    // The findings are computed again here and may be fewer than when the row was drawn, so an
    // index past the end is ignored.
    if (!m_app || index < 0 || index >= findings.size())
        return;
    m_app->assistantSession().setThread(NobiThread::forFinding(findings[index]));
    // Cleared so that a message left from an earlier thread doesn't show under this one.
    m_app->assistantSession().setOptionMessage(std::nullopt);
}

// --- permissions and the privacy manifest ----------------------------------------------------

QList<CodeLine> CodeScreenModel::permissions() const
{
    const std::optional<CodeScan> stored = scan();
    QList<CodeLine> out;
    if (!stored)
        return out;
    for (const CodeScan::Permission &permission : stored->permissions) {
        // A purpose string that exists but is empty counts as missing, so it gets the bad tone and
        // no pair of empty quotes.
        const bool declared = permission.text && !permission.text->isEmpty();
        out.append({.title = permission.label,
                    .detail = declared ? QStringLiteral("“") + *permission.text + QStringLiteral("”") : QString(),
                    .extra = permission.evidence.isEmpty() ? QString()
                                                           : QStringLiteral("used by ") + permission.evidence.first(),
                    .state = declared ? QStringLiteral("Declared") : QStringLiteral("No purpose string"),
                    .tone = declared ? QStringLiteral("good") : QStringLiteral("bad")});
    }
    return out;
}

QString CodeScreenModel::manifestStatus() const
{
    const std::optional<CodeScan> stored = scan();
    if (!stored)
        return {};
    // Three outcomes: empty without a scan, the "No PrivacyInfo.xcprivacy" line, or
    // "PrivacyInfo.xcprivacy found", with " · declares tracking" put before the full stop when the
    // manifest says so.
    if (!stored->privacyManifest)
        return QStringLiteral("No PrivacyInfo.xcprivacy in your app.");
    return QStringLiteral("PrivacyInfo.xcprivacy found")
           + (stored->privacyManifest->tracking ? QStringLiteral(" · declares tracking") : QString()) + QLatin1Char('.');
}

bool CodeScreenModel::manifestMissing() const
{
    const std::optional<CodeScan> stored = scan();
    // A missing manifest matters only when the code uses an API that needs a declared reason. An
    // app without such calls gives false, although manifestStatus still says that there is no
    // manifest.
    return stored && !stored->privacyManifest && !stored->requiredReasonAPIs.isEmpty();
}

QList<CodeLine> CodeScreenModel::reasonAPIs() const
{
    const std::optional<CodeScan> stored = scan();
    QList<CodeLine> out;
    if (!stored)
        return out;
    // QMap iterates its keys in ascending order.
    for (auto entry = stored->requiredReasonAPIs.cbegin(); entry != stored->requiredReasonAPIs.cend(); ++entry) {
        // Without a manifest nothing can be declared, so all rows are bad. The detail below uses
        // value(0), which gives an empty value for a category with no entries where an index would
        // fail.
        const bool declared = stored->privacyManifest && stored->privacyManifest->accessedAPIs.contains(entry.key());
        out.append({.title = CodeScan::apiCategoryTitle(entry.key()),
                    .detail = entry.value().value(0),
                    .extra = QString(),
                    .state = declared ? QStringLiteral("Declared") : QStringLiteral("Not declared"),
                    .tone = declared ? QStringLiteral("good") : QStringLiteral("bad")});
    }
    return out;
}

QString CodeScreenModel::sdkLine() const
{
    const std::optional<CodeScan> stored = scan();
    const QStringList sdks = stored ? stored->detectedSDKs() : QStringList();
    // Empty without a tracking SDK, so the prefix never stands alone.
    return sdks.isEmpty() ? QString() : QStringLiteral("Tracking SDKs: ") + sdks.join(QStringLiteral(", "));
}

QString CodeScreenModel::dependencyLine() const
{
    const std::optional<CodeScan> stored = scan();
    if (!stored)
        return {};
    QStringList names;
    // Up to twelve names are listed, but the count is of all: with 15 dependencies the line counts
    // 15, names 12 and ends in "…". With exactly 12 there is no "…".
    for (const CodeScan::Dependency &dependency : stored->dependencies.mid(0, 12))
        names.append(dependency.name);
    return Phrase::counted(stored->dependencies.size(), u"dependency", u"dependencies") + QStringLiteral(": ") + names.join(QStringLiteral(", "))
           + (stored->dependencies.size() > 12 ? QStringLiteral("…") : QString());
}

// --- the App Privacy draft -------------------------------------------------------------------

QList<CodeLine> CodeScreenModel::privacyRows() const
{
    const std::optional<CodeScan> stored = scan();
    QList<CodeLine> out;
    if (!stored)
        return out;
    // State and tone are independent: the state tells whether the data is linked to the user,
    // while the warning tone marks tracking. A row can therefore be "Not linked" and still carry
    // the warning.
    for (const CodeScan::PrivacyRow &row : stored->privacyRows())
        out.append({.title = row.type,
                    .detail = row.purposes.join(QStringLiteral(", ")),
                    .extra = row.sources.join(QStringLiteral(", ")),
                    .state = row.linked ? QStringLiteral("Linked") : QStringLiteral("Not linked"),
                    .tone = row.tracking ? QStringLiteral("warn") : QString()});
    return out;
}

QString CodeScreenModel::privacyExplanation() const
{
    const std::optional<CodeScan> stored = scan();
    // Asks for the same rows that privacyRows() draws, so the text about confirming each row
    // appears only when there are rows.
    if (stored && !stored->privacyRows().isEmpty())
        return QStringLiteral("From your privacy manifest and the SDKs you ship. Apple's API can't set these, so confirm "
                              "each row and enter it in App Store Connect.");
    return QStringLiteral("Nothing found that collects data. If no SDK or server of yours receives user data, the answer "
                          "is “Data Not Collected”.");
}

QString CodeScreenModel::copyTitle() const
{
    return m_copied ? QStringLiteral("Copied ✓") : QStringLiteral("Copy checklist");
}

bool CodeScreenModel::privacyLinkShown() const
{
    ProjectRecord *open = project();
    // The app ID exists only once the project is linked to an app in App Store Connect; without it
    // there is no page to open.
    return open && open->ascAppID() && privacyURL(*open->ascAppID()).isValid();
}

void CodeScreenModel::copyChecklist()
{
    const std::optional<CodeScan> stored = scan();
    if (!stored)
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(stored->privacyDraft());
    }
    // Turns copyTitle to "Copied ✓", which QML picks up from the signal below.
    m_copied = true;
    Q_EMIT changed();
}

void CodeScreenModel::openPrivacy()
{
    ProjectRecord *open = project();
    // QML can call this whether or not the link is shown, so it makes its own checks before
    // reading the optional ID.
    if (!open || !open->ascAppID() || !m_app)
        return;
    m_app->openExternalURL(privacyURL(*open->ascAppID()));
}

// --- purchases -------------------------------------------------------------------------------

bool CodeScreenModel::purchasesShown() const
{
    const std::optional<CodeScan> stored = scan();
    return stored && !stored->storeKit.isEmpty();
}

QString CodeScreenModel::storeKitPath() const
{
    const std::optional<CodeScan> stored = scan();
    return stored ? stored->storeKitPath.value_or(QString()) : QString();
}

bool CodeScreenModel::createShown() const
{
    const std::optional<CodeScan> stored = scan();
    ProjectRecord *open = project();
    if (!stored || !open || !open->ascAppID())
        return false;
    // Two steps: the StoreKit products that the imported App Store Connect items lack, then those
    // among them that can be created here. The title, question and action below take the same two
    // steps, so the number on the button matches what the dialog asks.
    return !CodeCards::creatableProducts(CodeCards::missingProducts(stored->storeKit, importedCommerceItems(*open))).isEmpty();
}

bool CodeScreenModel::canCreate() const
{
    // The button can be shown and still be disabled: creating needs a live connection, while
    // listing what is missing needs only the stored data.
    return createShown() && m_app && m_app->connection() && m_app->connection()->isConnected();
}

QString CodeScreenModel::createTitle() const
{
    const std::optional<CodeScan> stored = scan();
    ProjectRecord *open = project();
    if (!stored || !open)
        return {};
    return CodeCards::createTitle(
        CodeCards::creatableProducts(CodeCards::missingProducts(stored->storeKit, importedCommerceItems(*open))).size());
}

QString CodeScreenModel::createQuestion() const
{
    const std::optional<CodeScan> stored = scan();
    ProjectRecord *open = project();
    if (!stored || !open)
        return {};
    return CodeCards::createQuestion(
        CodeCards::creatableProducts(CodeCards::missingProducts(stored->storeKit, importedCommerceItems(*open))).size());
}

QString CodeScreenModel::createAction() const
{
    const std::optional<CodeScan> stored = scan();
    ProjectRecord *open = project();
    if (!stored || !open)
        return {};
    return CodeCards::createAction(
        CodeCards::creatableProducts(CodeCards::missingProducts(stored->storeKit, importedCommerceItems(*open))));
}

QList<CodeLine> CodeScreenModel::products() const
{
    const std::optional<CodeScan> stored = scan();
    ProjectRecord *open = project();
    QList<CodeLine> out;
    if (!stored || !open)
        return out;
    // Read once for all the rows, so that each product is compared with the same items.
    const QList<ImportedListing::CommerceItem> items = importedCommerceItems(*open);
    // Passed on because a project without an app ID has nothing to compare with, which calls for
    // another status than a product missing from a linked app.
    const bool linked = open->ascAppID().has_value();
    for (const CodeScan::StoreKitProduct &product : stored->storeKit) {
        const CodeCards::ProductStatus status = CodeCards::productStatus(product, items, linked);
        // A product without a display name shows its ID as the title, and the detail repeats the
        // ID.
        out.append({.title = product.displayName.isEmpty() ? product.id : product.displayName,
                    .detail = product.id,
                    .extra = CodeCards::productTerms(product),
                    .state = status.text,
                    .tone = status.present ? QStringLiteral("good") : QStringLiteral("bad")});
    }
    return out;
}

QString CodeScreenModel::subscriptionNote() const
{
    const std::optional<CodeScan> stored = scan();
    ProjectRecord *open = project();
    // Uses the full missing list, not the narrowed one behind createTitle, because the
    // subscriptions it speaks of are left out by the narrowing.
    return stored && open ? CodeCards::subscriptionNote(CodeCards::missingProducts(stored->storeKit, importedCommerceItems(*open)))
                          : QString();
}

// Creates the missing products and shows the outcome as the message. The list is built before the
// first suspension, and the project pointer isn't used after it.
QCoro::Task<> CodeScreenModel::createProducts()
{
    const std::optional<CodeScan> stored = scan();
    ProjectRecord *open = project();
    if (!stored || !open)
        co_return;
    // The screen can be closed while the creation waits for the network. The QPointer then turns
    // null and the result is dropped, where a plain `this` would point to a destroyed object.
    const QPointer<CodeScreenModel> self(this);
    // The whole missing list: the creation skips the subscriptions itself.
    QCoro::Task<std::optional<QString>> creating =
        m_code.createStoreKitProducts(CodeCards::missingProducts(stored->storeKit, importedCommerceItems(*open)));
    const std::optional<QString> failure = co_await creating;
    if (self)
        setMessage(CodeCards::createdMessage(failure));
}

// --- languages -------------------------------------------------------------------------------

QList<CodeLine> CodeScreenModel::languages() const
{
    const std::optional<CodeScan> stored = scan();
    ProjectRecord *open = project();
    QList<CodeLine> out;
    if (!stored || !open)
        return out;
    // The listing's codes are collected once, before the loop, and each language of the code is
    // then looked up among them.
    QStringList codes;
    for (const LocaleRecord *locale : open->locales())
        codes.append(locale->code());
    for (const QString &language : stored->languages) {
        // A language the listing lacks keeps an empty state and is marked by its bad tone alone.
        const bool listed = CodeCards::languageListed(language, codes);
        out.append({.title = language,
                    .detail = QString(),
                    .extra = QString(),
                    .state = listed ? QStringLiteral("listed") : QString(),
                    .tone = listed ? QStringLiteral("good") : QStringLiteral("bad")});
    }
    return out;
}

void CodeScreenModel::openLanguages()
{
    if (m_app)
        m_app->navigate(Screen::languages);
}

// --- fastlane --------------------------------------------------------------------------------

bool CodeScreenModel::fastlaneShown() const
{
    const std::optional<CodeScan> stored = scan();
    return stored && stored->fastlane;
}

int CodeScreenModel::fastlaneShots() const
{
    const std::optional<CodeScan> stored = scan();
    // Zero stands both for no fastlane folder and for one without screenshots; fastlaneShown tells
    // them apart.
    return stored && stored->fastlane ? int(CodeCards::screenshotCount(*stored->fastlane)) : 0;
}

QString CodeScreenModel::fastlaneSummary() const
{
    const std::optional<CodeScan> stored = scan();
    return stored && stored->fastlane ? CodeCards::fastlaneSummary(*stored->fastlane) : QString();
}

bool CodeScreenModel::importTextShown() const
{
    const std::optional<CodeScan> stored = scan();
    // A fastlane folder may hold screenshots only. Without locales there is no text to import, so
    // the action stays hidden.
    return stored && stored->fastlane && !stored->fastlane->locales.isEmpty();
}

bool CodeScreenModel::canImportShots() const
{
    ProjectRecord *open = project();
    // Screenshots can't go into a version that is locked until the next one, so the import is off
    // until then.
    return open && !VersionLocks::isLockedUntilNextVersion(*open);
}

QString CodeScreenModel::fastlaneQuestion() const
{
    ProjectRecord *open = project();
    // The lock state and the version go along so that the question can tell the user where the
    // text will end up.
    return open ? CodeCards::fastlaneQuestionMessage(VersionLocks::isLockedUntilNextVersion(*open), open->version())
                : QString();
}

void CodeScreenModel::importText()
{
    const std::optional<CodeScan> stored = scan();
    ProjectRecord *open = project();
    if (!stored || !stored->fastlane || !open)
        return;
    // m_app and its store need no test here, since project() returned a project only because both
    // exist.
    const FastlaneImport imported = importFastlane(*m_app->store(), open, *stored->fastlane);
    setMessage(CodeCards::fastlaneImportedMessage(imported.changes));
}

QCoro::Task<> CodeScreenModel::importShots()
{
    // Guards against the screen going away during the import, as in createProducts.
    const QPointer<CodeScreenModel> self(this);
    QCoro::Task<ScreenshotImport> importing = m_code.importFastlaneScreenshots();
    const ScreenshotImport imported = co_await importing;
    if (self)
        setMessage(imported.message());
}

// --- facts -----------------------------------------------------------------------------------

bool CodeScreenModel::factsOn() const
{
    ProjectRecord *open = project();
    return open && open->codeFactsForNobi();
}

QStringList CodeScreenModel::facts() const
{
    const std::optional<CodeScan> stored = scan();
    return stored ? stored->facts() : QStringList();
}

void CodeScreenModel::setFactsOn(bool on)
{
    ProjectRecord *open = project();
    // An unchanged value ends here, so a QML switch that writes back what it has just read causes
    // neither a save nor another redraw.
    if (!open || open->codeFactsForNobi() == on)
        return;
    open->setCodeFactsForNobi(on);
    // The setter changes only the record; the save is what keeps the choice.
    if (ProjectStore *store = m_app->store())
        store->save();
    Q_EMIT changed();
}

// --- what the app says -----------------------------------------------------------------------

QString CodeScreenModel::stringsLabel() const
{
    const std::optional<CodeScan> stored = scan();
    // Counts all the strings, while strings() shows at most the first 120: with 300 found, the
    // label says 300 and the text stops after 120.
    return QStringLiteral("What your app says · ") + QString::number(stored ? stored->uiStrings.size() : 0)
           + QStringLiteral(" strings (stays on this computer)");
}

QString CodeScreenModel::strings() const
{
    const std::optional<CodeScan> stored = scan();
    return stored ? stored->uiStrings.mid(0, 120).join(QStringLiteral(" · ")) : QString();
}

QStringList CodeScreenModel::warnings() const
{
    const std::optional<CodeScan> stored = scan();
    QStringList out;
    if (stored) {
        for (const QString &warning : stored->warnings)
            out.append(QStringLiteral("! ") + warning);
    }
    return out;
}

// --- questions -------------------------------------------------------------------------------

Confirmation CodeScreenModel::confirmation() const
{
    // Title and button text are worked out on each reading, so an open dialog follows a project
    // that changes under it. An unknown or empty question falls through to an empty Confirmation.
    if (m_asking == QLatin1String("create"))
        return Confirmation{.title = createQuestion(),
                            .message = QStringLiteral("Product IDs can't be changed or reused after creation."),
                            .confirmTitle = createAction()};
    if (m_asking == QLatin1String("fastlane"))
        return Confirmation{.title = QStringLiteral("Import fastlane listing text as drafts?"),
                            .message = fastlaneQuestion(),
                            .confirmTitle = QStringLiteral("Import")};
    return {};
}

void CodeScreenModel::ask(const QString &question)
{
    // The word isn't checked: one that is neither "create" nor "fastlane" gives an empty
    // confirmation, and confirm() then does nothing but clear it.
    m_asking = question;
    Q_EMIT changed();
}

void CodeScreenModel::confirm()
{
    // The question is taken and cleared before its work starts. The dialog closes first, and a
    // second confirm finds an empty question and can't run the same action twice.
    const QString question = std::exchange(m_asking, QString());
    Q_EMIT changed();
    if (question == QLatin1String("create"))
        createProducts();
    else if (question == QLatin1String("fastlane"))
        importText();
}

void CodeScreenModel::cancel()
{
    m_asking.clear();
    Q_EMIT changed();
}
