/*
 * Holds the accessibility answers of one device family at a time, fills them from a code scan and
 * saves them to App Store Connect. followProject resets the state when the project changes and
 * starts load, which fetches the declarations; takeValuesOfFamily then copies the current one's
 * answers into m_values, the working copy that rows reads and answer and fillFromCode edit.
 * Publishing goes through askPublish, confirmPublish and save, which loads again at the end. load
 * and save are coroutines, so after a wait they check that the model still exists.
 */
#include "distribution/AccessibilityCardModel.h"

#include "app/AppModel.h"
#include "app/ConnectionLink.h"

#include "CodeLink.h"
#include "Devices.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "text/Phrase.h"

#include <memory>

AccessibilityCardModel::AccessibilityCardModel(QObject *parent)
    : QObject(parent)
{
}

void AccessibilityCardModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    // Without this the previous app's signals would keep driving the card.
    if (m_app)
        disconnect(m_app, nullptr, this, nullptr);
    m_app = app;
    if (m_app) {
        connect(m_app, &AppModel::projectChanged, this, &AccessibilityCardModel::followProject);
        connect(m_app, &AppModel::listingChanged, this, &AccessibilityCardModel::followProject);
        connect(m_app, &AppModel::projectDataChanged, this, &AccessibilityCardModel::stateChanged);
    }
    Q_EMIT appChanged();
    // Forgetting the project makes followProject treat the new app's project as new, and so reset
    // and load, even when it is the same record.
    m_project = nullptr;
    followProject();
}

ProjectRecord *AccessibilityCardModel::project() const
{
    // Null when the app or its listing is missing, so callers have one pointer to test.
    return m_app && m_app->listing() ? m_app->project() : nullptr;
}

// Another project starts at its first family with nothing of the previous one's answers.
void AccessibilityCardModel::followProject()
{
    ProjectRecord *now = project();
    // The signals also arrive when the project is still the same. The answers being edited are
    // then kept and only the views refresh.
    if (now == m_project) {
        Q_EMIT stateChanged();
        return;
    }
    m_project = now;
    // Makes a load still in flight fail its generation check. load raises the number too, but not
    // when it returns early, for instance for a project without an app ID.
    ++m_loadGeneration;
    m_declarations.clear();
    m_values.clear();
    m_fromCode.clear();
    m_confirmPublish = false;
    const QList<AccessibilityFamily> list = families();
    // Set before load, whose result is filtered by this family.
    m_family = list.isEmpty() ? QStringLiteral("IPHONE") : list.first().key;
    Q_EMIT stateChanged();
    // Not awaited: the coroutine reports its result through stateChanged.
    load();
}

QString AccessibilityCardModel::familyKey(DeviceFamily family)
{
    // These keys are compared with the deviceFamily of the fetched declarations and handed back on
    // saving, so their spelling must match exactly.
    switch (family) {
    case DeviceFamily::iPhone:
        return QStringLiteral("IPHONE");
    case DeviceFamily::iPad:
        return QStringLiteral("IPAD");
    case DeviceFamily::mac:
        return QStringLiteral("MAC");
    case DeviceFamily::tv:
        return QStringLiteral("APPLE_TV");
    case DeviceFamily::watch:
        return QStringLiteral("APPLE_WATCH");
    case DeviceFamily::vision:
        return QStringLiteral("VISION");
    }
    return QStringLiteral("IPHONE");
}

QString AccessibilityCardModel::familyLabel(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone:
        return QStringLiteral("iPhone");
    case DeviceFamily::iPad:
        return QStringLiteral("iPad");
    case DeviceFamily::mac:
        return QStringLiteral("Mac");
    case DeviceFamily::tv:
        return QStringLiteral("Apple TV");
    case DeviceFamily::watch:
        return QStringLiteral("Watch");
    case DeviceFamily::vision:
        return QStringLiteral("Vision Pro");
    }
    return QStringLiteral("iPhone");
}

QList<AccessibilityFamily> AccessibilityCardModel::families() const
{
    ProjectRecord *open = project();
    // Without a project or a store the list still offers iPhone, the same family that
    // followProject falls back to.
    if (!open || !m_app || !m_app->store())
        return {{familyKey(DeviceFamily::iPhone), familyLabel(DeviceFamily::iPhone)}};
    QList<AccessibilityFamily> list;
    for (const DeviceFamily family : projectDevices(*open).families)
        list.append({familyKey(family), familyLabel(family)});
    return list;
}

void AccessibilityCardModel::setFamily(const QString &family)
{
    if (family == m_family)
        return;
    // Set first, because takeValuesOfFamily finds its declaration through m_family. Unsaved
    // answers of the previous family are replaced here, and its notes from the code go as well.
    m_family = family;
    takeValuesOfFamily();
    m_fromCode.clear();
    Q_EMIT stateChanged();
}

QStringList AccessibilityCardModel::familyLabels() const
{
    QStringList labels;
    for (const AccessibilityFamily &family : families())
        labels.append(family.label);
    return labels;
}

int AccessibilityCardModel::familyIndex() const
{
    const QList<AccessibilityFamily> list = families();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).key == m_family)
            return int(i);
    }
    // The chosen family is not among the project's devices.
    return -1;
}

void AccessibilityCardModel::chooseFamily(int index)
{
    const QList<AccessibilityFamily> list = families();
    // An index outside the list, such as the -1 that familyIndex can return, changes nothing.
    if (index >= 0 && index < list.size())
        setFamily(list.at(index).key);
}

void AccessibilityCardModel::takeValuesOfFamily()
{
    const std::optional<AccessibilityDeclaration> shown = current();
    // Without a declaration the map is empty, which rows shows as unanswered and not as No.
    m_values = shown ? shown->values : QMap<QString, bool>();
}

// A draft wins wherever it stands in the list: with PUBLISHED before DRAFT, the loop remembers the
// first and returns the second. Without a draft it is the first declaration of the family that is
// not REPLACED.
std::optional<AccessibilityDeclaration> AccessibilityCardModel::current() const
{
    std::optional<AccessibilityDeclaration> first;
    for (const AccessibilityDeclaration &declaration : m_declarations) {
        if (declaration.deviceFamily != m_family || declaration.state == QLatin1String("REPLACED"))
            continue;
        if (declaration.state == QLatin1String("DRAFT"))
            return declaration;
        if (!first)
            first = declaration;
    }
    return first;
}

std::optional<AccessibilityDeclaration> AccessibilityCardModel::publishedDeclaration() const
{
    for (const AccessibilityDeclaration &declaration : m_declarations) {
        if (declaration.deviceFamily == m_family && declaration.state == QLatin1String("PUBLISHED"))
            return declaration;
    }
    return std::nullopt;
}

QString AccessibilityCardModel::status() const
{
    // Tested before current(), so a family with both a published declaration and a draft reads
    // "Published" while the rows start from the draft's answers.
    if (publishedDeclaration())
        return QStringLiteral("Published");
    if (current())
        return QStringLiteral("Draft in App Store Connect");
    return QStringLiteral("Not on the App Store yet");
}

bool AccessibilityCardModel::canFill() const
{
    ProjectRecord *open = project();
    if (!open)
        return false;
    const std::optional<CodeScan> scan = codeScan(*open);
    // The same conditions as in fill, so the action is offered only when it has hints to use.
    return scan && scan->accessibility;
}

QList<AccessibilityRow> AccessibilityCardModel::rows() const
{
    QList<AccessibilityRow> rows;
    for (const AccessibilityDeclaration::Feature &feature : AccessibilityDeclaration::features()) {
        if (!AccessibilityDeclaration::applies(feature.key, m_family))
            continue;
        // Each row joins a feature with its note and its answer. A note from the code takes the
        // place of the feature's own detail text, and the answer is -1 for none, 0 for No and 1
        // for Yes.
        const auto note = m_fromCode.constFind(feature.key);
        const auto value = m_values.constFind(feature.key);
        rows.append(AccessibilityRow{.key = feature.key,
                                     .title = feature.title,
                                     .note = note != m_fromCode.cend() ? *note : feature.detail,
                                     .fromCode = note != m_fromCode.cend(),
                                     .answer = value == m_values.cend() ? -1 : (*value ? 1 : 0)});
    }
    return rows;
}

void AccessibilityCardModel::answer(const QString &key, int value)
{
    // The -1 of an unanswered row is not stored, so a question once answered can't be cleared this
    // way. Any other value but 1 counts as No.
    if (value < 0)
        return;
    m_values.insert(key, value == 1);
    Q_EMIT stateChanged();
}

void AccessibilityCardModel::fillFromCode(const AccessibilityHints &hints)
{
    // Starts from the present answers, so a question the hints say nothing about keeps its answer.
    // The notes start empty and mark only what this fill has set.
    QMap<QString, bool> values = m_values;
    QMap<QString, QString> notes;
    const auto set = [&](const QString &key, bool yes, const QString &text) {
        values.insert(key, yes);
        notes.insert(key, QStringLiteral("From your code: ") + text);
    };
    const QString labels = QString::number(hints.labels);
    // Ten labels or more answer Yes to VoiceOver and Voice Control. With 1 to 9, or none,
    // VoiceOver gets No and Voice Control is left as it was.
    if (hints.labels >= 10) {
        set(QStringLiteral("supportsVoiceover"), true, labels + QStringLiteral(" accessibility labels found. Test with VoiceOver to confirm."));
        set(QStringLiteral("supportsVoiceControl"), true,
            QStringLiteral("labelled controls also work with Voice Control. Try it to confirm."));
    } else if (hints.labels >= 1) {
        set(QStringLiteral("supportsVoiceover"), false, QStringLiteral("only ") + labels + QStringLiteral(" accessibility labels found."));
    } else {
        set(QStringLiteral("supportsVoiceover"), false, QStringLiteral("no accessibility labels found."));
    }
    // A tie counts against the app: 3 styles and 3 fixed sizes give No. With 0 of both, nothing is
    // set.
    if (hints.textStyles > hints.fixedSizes)
        set(QStringLiteral("supportsLargerText"), true,
            Phrase::counted(hints.textStyles, u"Dynamic Type style") + QStringLiteral(" vs ") + Phrase::counted(hints.fixedSizes, u"fixed size") + u'.');
    else if (hints.fixedSizes >= 1)
        set(QStringLiteral("supportsLargerText"), false,
            Phrase::counted(hints.fixedSizes, u"fixed font size") + Phrase::byCount(hints.fixedSizes, u" doesn't", u" don't") + QStringLiteral(" grow with Larger Text."));
    if (hints.forcesLight)
        set(QStringLiteral("supportsDarkInterface"), false, QStringLiteral("the app forces Light appearance."));
    else
        set(QStringLiteral("supportsDarkInterface"), true, QStringLiteral("the app doesn't force Light appearance."));
    // Finding no check is no proof of a No, so here and for color the answer is then left alone.
    if (hints.reduceMotion > 0)
        set(QStringLiteral("supportsReducedMotion"), true,
            QStringLiteral("your code checks Reduce Motion (") + QString::number(hints.reduceMotion) + QStringLiteral("×)."));
    if (hints.withoutColor > 0)
        set(QStringLiteral("supportsDifferentiateWithoutColorAlone"), true,
            QStringLiteral("your code checks Differentiate Without Color."));
    // Video without caption tracks sets neither answer, and audio descriptions are answered only
    // when no video was found.
    if (hints.playsVideo == 0) {
        set(QStringLiteral("supportsCaptions"), false,
            QStringLiteral("no video playback found; answer No unless the app has audio or video."));
        set(QStringLiteral("supportsAudioDescriptions"), false, QStringLiteral("no video playback found."));
    } else if (hints.captions > 0) {
        set(QStringLiteral("supportsCaptions"), true, QStringLiteral("video with legible (caption) tracks found."));
    }
    m_values = values;
    m_fromCode = notes;
    // One note per answer set: hints with every count at zero and no forced Light give 4, for
    // VoiceOver, dark interface, captions and audio descriptions.
    m_message = QStringLiteral("Filled ") + Phrase::counted(notes.size(), u"answer") + QStringLiteral(" from your code. Check the rest yourself.");
    Q_EMIT stateChanged();
}

void AccessibilityCardModel::fill()
{
    ProjectRecord *open = project();
    if (!open)
        return;
    const std::optional<CodeScan> scan = codeScan(*open);
    if (!scan || !scan->accessibility)
        return;
    fillFromCode(*scan->accessibility);
}

bool AccessibilityCardModel::canSave() const
{
    ProjectRecord *open = project();
    // An empty map means no question has been answered, so there is nothing to save.
    return !m_busy && !m_values.isEmpty() && open && open->ascAppID() && m_app && m_app->connection()
           && m_app->connection()->isConnected();
}

QString AccessibilityCardModel::publishTitle() const
{
    return m_busy ? QStringLiteral("Saving…") : QStringLiteral("Publish to the App Store…");
}

QString AccessibilityCardModel::confirmTitle() const
{
    // The bare key stays in the title if the family is not in the list.
    QString label = m_family;
    for (const AccessibilityFamily &family : families()) {
        if (family.key == m_family) {
            label = family.label;
            break;
        }
    }
    return QStringLiteral("Publish accessibility labels for ") + label + QStringLiteral("?");
}

Confirmation AccessibilityCardModel::publishConfirmation() const
{
    return Confirmation{.title = confirmTitle(),
                        .message = QStringLiteral("They appear on your App Store page right away (no app update needed). You can change them later."),
                        .confirmTitle = QStringLiteral("Publish")};
}

void AccessibilityCardModel::askPublish()
{
    if (!canSave())
        return;
    m_confirmPublish = true;
    Q_EMIT stateChanged();
}

void AccessibilityCardModel::confirmPublish()
{
    // Works only after askPublish. The flag is cleared before saving, so a second call finds it
    // off and one question publishes at most once.
    if (!m_confirmPublish)
        return;
    m_confirmPublish = false;
    Q_EMIT stateChanged();
    save(true);
}

void AccessibilityCardModel::cancelPublish()
{
    m_confirmPublish = false;
    Q_EMIT stateChanged();
}

QCoro::Task<> AccessibilityCardModel::load()
{
    // A guarded pointer, since the record may be deleted while the request is under way.
    const QPointer<ProjectRecord> open = project();
    if (!open || !open->ascAppID() || !m_app || !m_app->connection())
        co_return;
    // Owned by the coroutine's frame, so the client lives on through the wait below.
    std::unique_ptr<ASCClient> client = m_app->connection()->client();
    if (!client)
        co_return;
    const quint64 generation = ++m_loadGeneration;
    // The model may be destroyed during the wait. The check on self has to come first afterwards,
    // since the others read members.
    const QPointer<AccessibilityCardModel> self(this);
    Writer writer(*client, m_app->services().sleeper);
    const ASCResult<QList<AccessibilityDeclaration>> read = co_await writer.accessibilityDeclarations(*open->ascAppID());
    // A late answer for another project or an earlier load is dropped.
    if (!self || generation != m_loadGeneration || project() != open)
        co_return;
    m_declarations = read ? *read : QList<AccessibilityDeclaration>();
    takeValuesOfFamily();
    Q_EMIT stateChanged();
}

QCoro::Task<> AccessibilityCardModel::save(bool publish)
{
    const QPointer<ProjectRecord> open = project();
    // A second save is refused while one runs, even if the caller skipped canSave.
    if (!open || !open->ascAppID() || !m_app || !m_app->connection() || m_busy)
        co_return;
    std::unique_ptr<ASCClient> client = m_app->connection()->client();
    if (!client)
        co_return;
    const QPointer<AccessibilityCardModel> self(this);
    m_busy = true;
    m_error.reset();
    m_message.reset();
    Q_EMIT stateChanged();
    // A slot answering the signal may delete the model, so this is checked after signals as well
    // as after waits.
    if (!self)
        co_return;
    Writer writer(*client, m_app->services().sleeper);
    std::optional<AccessibilityDeclaration> existing = current();
    const ASCResult<QString> saved =
        co_await writer.saveAccessibilityDeclaration(*open->ascAppID(), std::move(existing), m_family, m_values, publish);
    if (!self)
        co_return;
    if (!saved) {
        m_error = saved.error().errorDescription();
        // The answers in m_values are left as they are, so the user can try again without filling
        // them in anew.
        m_busy = false;
        Q_EMIT stateChanged();
        co_return;
    }
    m_message = publish ? QStringLiteral("Published to your App Store page.") : QStringLiteral("Draft saved in App Store Connect.");
    Q_EMIT stateChanged();
    if (!self)
        co_return;
    // Still busy during the reload, so no save can start from answers that are about to be
    // replaced by the fetched ones.
    co_await load();
    if (!self)
        co_return;
    m_busy = false;
    Q_EMIT stateChanged();
}
