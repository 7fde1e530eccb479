#include "studio/CreateWithNobiFlowModel.h"

#include "app/AppModel.h"
#include "listing/ListingModel.h"
#include "screenshots/ScreenshotThumbnails.h"

#include "Devices.h"
#include "MediaVault.h"
#include "PaintableImage.h"
#include "ProjectRecord.h"
#include "ScreenshotRecord.h"

#include <QFile>
#include <QHash>
#include <QBuffer>
#include <QImageReader>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

using StudioShared::times;

QString sizeText(int width, int height)
{
    return QString::number(width) + times + QString::number(height);
}

// An image read from a chosen file, none when it is not one.
std::optional<QImage> readImage(const QUrl &url)
{
    QImageReader reader(url.isLocalFile() ? url.toLocalFile() : url.toString());
    reader.setAutoTransform(true);
    QImage image = PaintableImage::read(reader);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

CreateWithNobiFlowModel::CreateWithNobiFlowModel(QObject *parent) : QObject(parent) {}

void CreateWithNobiFlowModel::setApp(AppModel *app)
{
    if (m_app == app)
        return;
    m_app = app;
    // The studio starts afresh for its model: the project's own captures, nothing else.
    m_captures = loadScreens(app);
    Q_EMIT appChanged();
    Q_EMIT platformChanged();
    Q_EMIT capturesChanged();
}

ProjectRecord *CreateWithNobiFlowModel::project() const
{
    ListingModel *listing = m_app ? m_app->listing() : nullptr;
    return listing ? listing->project() : nullptr;
}

// --- static tables ---------------------------------------------------------------------------------

QString CreateWithNobiFlowModel::platformName(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone: return QStringLiteral("iPhone");
    case DeviceFamily::iPad: return QStringLiteral("iPad");
    case DeviceFamily::mac: return QStringLiteral("Mac");
    case DeviceFamily::watch: return QStringLiteral("Apple Watch");
    case DeviceFamily::tv: return QStringLiteral("Apple TV");
    case DeviceFamily::vision: return QStringLiteral("Apple Vision Pro");
    }
    return {};
}

QString CreateWithNobiFlowModel::singularNoun(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone: return QStringLiteral("phone");
    case DeviceFamily::iPad: return QStringLiteral("iPad");
    case DeviceFamily::mac: return QStringLiteral("app window");
    case DeviceFamily::watch: return QStringLiteral("watch");
    case DeviceFamily::tv: return QStringLiteral("screen");
    case DeviceFamily::vision: return QStringLiteral("window");
    }
    return {};
}

QString CreateWithNobiFlowModel::pluralNoun(DeviceFamily family)
{
    switch (family) {
    case DeviceFamily::iPhone: return QStringLiteral("phones");
    case DeviceFamily::iPad: return QStringLiteral("iPads");
    case DeviceFamily::mac: return QStringLiteral("app windows");
    case DeviceFamily::watch: return QStringLiteral("watches");
    case DeviceFamily::tv: return QStringLiteral("screens");
    case DeviceFamily::vision: return QStringLiteral("windows");
    }
    return {};
}

QList<InterviewRow> CreateWithNobiFlowModel::lookQuestions(DeviceFamily family)
{
    const QString one = singularNoun(family);
    const QString many = pluralNoun(family);
    // Only the first character is raised: "iPad" becomes "IPad", as the table words it.
    const QString capital = one.left(1).toUpper() + one.mid(1);
    const QStringList frames = family == DeviceFamily::mac
                                   ? QStringList{QStringLiteral("Window frame"), QStringLiteral("No frame")}
                                   : QStringList{QStringLiteral("Framed"), QStringLiteral("No frame")};
    return {
        {QStringLiteral("tone"), QStringLiteral("Tone"), {},
         {QStringLiteral("Calm"), QStringLiteral("Playful"), QStringLiteral("Bold"), QStringLiteral("Premium")}},
        {QStringLiteral("colors"), QStringLiteral("Colours"), {},
         {QStringLiteral("Match my app"), QStringLiteral("Bright"), QStringLiteral("Dark"), QStringLiteral("Pastel")}},
        {QStringLiteral("layout"), QStringLiteral("Layout"), {},
         {capital + QStringLiteral(" bleeds off the edge"), QStringLiteral("Tilted ") + many,
          QStringLiteral("Big bold type"), QStringLiteral("One ") + one + QStringLiteral(" split across two images"),
          QStringLiteral("One message spread across two images"),
          QStringLiteral("One background flowing across the set")}},
        {QStringLiteral("captions"), QStringLiteral("Captions"), {},
         {QStringLiteral("Short benefits"), QStringLiteral("Feature names"), QStringLiteral("Conversational")}},
        {QStringLiteral("frame"), QStringLiteral("Device frame"), {}, frames},
        {QStringLiteral("must_show"), QStringLiteral("Features that must appear"), {}, {}},
        {QStringLiteral("reference"), QStringLiteral("Apps whose screenshots you like"), {}, {}},
    };
}

QString CreateWithNobiFlowModel::pixelSizeText(const QImage &image)
{
    return sizeText(image.width(), image.height());
}

bool CreateWithNobiFlowModel::fits(QSize image, const ScreenshotTarget &target)
{
    if (target.width <= 0 || target.height <= 0)
        return false;
    const double want = double(target.width) / double(target.height);
    const double have = double(image.width()) / double(std::max(1, image.height()));
    return std::abs(have - want) / want < 0.2;
}

// --- loading the project's screenshots ---------------------------------------------------------------

QList<QImage> CreateWithNobiFlowModel::loadScreens(AppModel *app)
{
    ListingModel *listing = app ? app->listing() : nullptr;
    ProjectRecord *project = listing ? listing->project() : nullptr;
    if (!project)
        return {};
    const MediaVault *vault = app->vault();
    if (!vault)
        return {};

    QHash<QString, QList<ScreenshotRecord *>> groups;
    for (ScreenshotRecord *shot : project->screenshots()) {
        if (shot->localeCode() != project->primaryLocale())
            continue;
        const QString name = shot->fileName().value_or(QString());
        if (name.startsWith(QLatin1String("nobi-")) || name.startsWith(QLatin1String("launch-")))
            continue;
        groups[shot->displayType()].append(shot);
    }
    if (groups.isEmpty())
        return {};

    std::optional<DeviceFamily> wanted;
    if (app->store()) {
        const QList<DeviceFamily> families = projectDevices(*project).families;
        if (!families.isEmpty())
            wanted = families.first();
    }
    // Ties go to the display type that comes first in the screens' fixed order.
    const QStringList types = ScreenshotThumbnails::sortedDisplayTypes(QSet<QString>(groups.keyBegin(), groups.keyEnd()));
    QString chosen;
    for (const QString &type : types) {
        if (DeviceFamilies::fromDisplayType(type) == wanted) {
            chosen = type;
            break;
        }
    }
    if (chosen.isNull()) {
        for (const QString &type : types) {
            if (chosen.isNull() || groups.value(type).size() > groups.value(chosen).size())
                chosen = type;
        }
    }

    QList<ScreenshotRecord *> shots = groups.value(chosen);
    std::stable_sort(shots.begin(), shots.end(),
                     [](const ScreenshotRecord *a, const ScreenshotRecord *b) { return a->order() < b->order(); });
    QList<QImage> images;
    for (const ScreenshotRecord *shot : shots) {
        if (images.size() == maxCaptures)
            break;
        if (!shot->originalPath())
            continue;
        const auto bytes = vault->read(*shot->originalPath());
        if (!bytes)
            continue;
        QBuffer buffer;
        buffer.setData(bytes.value());
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage image = PaintableImage::read(reader);
        if (!image.isNull())
            images.append(image);
    }
    return images;
}

// --- steps -----------------------------------------------------------------------------------------

void CreateWithNobiFlowModel::setStep(int step)
{
    if (m_step == step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
    Q_EMIT stateChanged();
}

void CreateWithNobiFlowModel::close()
{
    if (m_app)
        m_app->setFlow(std::nullopt);
}

QStringList CreateWithNobiFlowModel::steps() const
{
    return {QStringLiteral("Captures"), QStringLiteral("Style"), QStringLiteral("Three directions"),
            QStringLiteral("Final set + check")};
}

QStringList CreateWithNobiFlowModel::guardrails() const
{
    return {QStringLiteral("Your real app UI stays visible"), QStringLiteral("No invented features, results or prices"),
            QStringLiteral("Rendered at exact App Store sizes, no transparency"),
            QStringLiteral("Every final passes a visual rejection check")};
}

QString CreateWithNobiFlowModel::mood() const
{
    if (m_running)
        return QStringLiteral("scan");
    return m_step >= 3 ? QStringLiteral("party") : QStringLiteral("clip");
}

// --- platform and size -----------------------------------------------------------------------------

QList<DeviceFamily> CreateWithNobiFlowModel::devices() const
{
    ProjectRecord *open = project();
    if (!open || !m_app->store())
        return {DeviceFamily::iPhone};
    return projectDevices(*open).families;
}

DeviceFamily CreateWithNobiFlowModel::device() const
{
    const QList<DeviceFamily> list = devices();
    if (m_pickedDevice && list.contains(*m_pickedDevice))
        return *m_pickedDevice;
    return list.isEmpty() ? DeviceFamily::iPhone : list.first();
}

ScreenshotTarget CreateWithNobiFlowModel::size() const
{
    const QList<ScreenshotTarget> targets = screenshotTargets(device());
    if (m_sizeIndex >= 0 && m_sizeIndex < targets.size())
        return targets.at(m_sizeIndex);
    return targets.value(0);
}

void CreateWithNobiFlowModel::pickDevice(DeviceFamily family)
{
    // The size index stays: a platform with fewer sizes falls back to its first.
    m_pickedDevice = family;
    Q_EMIT platformChanged();
    Q_EMIT capturesChanged();
}

QStringList CreateWithNobiFlowModel::deviceLabels() const
{
    QStringList labels;
    for (DeviceFamily family : devices()) {
        const ScreenshotTarget main = screenshotTargets(family).value(0);
        labels.append(platformName(family) + QStringLiteral(" \u00B7 ") + sizeText(main.width, main.height));
    }
    return labels;
}

int CreateWithNobiFlowModel::deviceIndex() const
{
    return int(devices().indexOf(device()));
}

void CreateWithNobiFlowModel::setDeviceIndex(int index)
{
    const QList<DeviceFamily> list = devices();
    if (index >= 0 && index < list.size())
        pickDevice(list.at(index));
}

QStringList CreateWithNobiFlowModel::sizeLabels() const
{
    QStringList labels;
    for (const ScreenshotTarget &target : screenshotTargets(device()))
        labels.append(target.title + QStringLiteral(" \u00B7 ") + sizeText(target.width, target.height));
    return labels;
}

void CreateWithNobiFlowModel::setSizeIndex(int index)
{
    if (m_sizeIndex == index)
        return;
    m_sizeIndex = index;
    Q_EMIT platformChanged();
    Q_EMIT capturesChanged();
}

QString CreateWithNobiFlowModel::sizeNote() const
{
    return QStringLiteral("Either size is accepted for ") + platformName(device()) +
           QStringLiteral(". App Store Connect scales the set down for smaller devices.");
}

// --- captures --------------------------------------------------------------------------------------

QImage CreateWithNobiFlowModel::capture(int index) const
{
    return m_captures.value(index);
}

double CreateWithNobiFlowModel::captureAspect(int index) const
{
    const QImage image = m_captures.value(index);
    return image.isNull() ? 1.0 : double(image.width()) / double(std::max(1, image.height()));
}

void CreateWithNobiFlowModel::moveCapture(int index, int offset)
{
    const int other = index + offset;
    if (index < 0 || index >= m_captures.size() || other < 0 || other >= m_captures.size())
        return;
    m_captures.swapItemsAt(index, other);
    Q_EMIT capturesChanged();
}

void CreateWithNobiFlowModel::removeCapture(int index)
{
    if (index < 0 || index >= m_captures.size())
        return;
    m_captures.removeAt(index);
    Q_EMIT capturesChanged();
}

void CreateWithNobiFlowModel::clearCaptures()
{
    m_captures.clear();
    Q_EMIT capturesChanged();
}

QString CreateWithNobiFlowModel::capturesHeading() const
{
    return device() == DeviceFamily::mac ? QStringLiteral("Add clean captures of your app, in the order you want.")
                                         : QStringLiteral("Add clean simulator captures, in the order you want.");
}

QString CreateWithNobiFlowModel::capturesHint() const
{
    if (device() == DeviceFamily::mac)
        return QStringLiteral("Size the app window to 16:10 (1440\u00D7900 or 1280\u00D7800 works), then capture it: "
                              "\u21E7\u23184, Space, \u2325-click the window (no shadow). Best screen first, up to 10. "
                              "Nobi designs around them; your UI is never redrawn.");
    return QStringLiteral("Use ") + platformName(device()) +
           QStringLiteral(" simulator screenshots (\u2318S in Simulator), best screen first. Up to 10. Nobi designs "
                          "around them; your UI is never redrawn.");
}

std::optional<int> CreateWithNobiFlowModel::firstMisfit() const
{
    const ScreenshotTarget target = size();
    for (int i = 0; i < m_captures.size(); ++i) {
        if (!fits(m_captures.at(i).size(), target))
            return i;
    }
    return std::nullopt;
}

QString CreateWithNobiFlowModel::shapeWarning() const
{
    const std::optional<int> misfit = firstMisfit();
    if (!misfit)
        return {};
    const QString one = pixelSizeText(m_captures.at(*misfit));
    const ScreenshotTarget target = size();
    const QString set = sizeText(target.width, target.height);
    if (device() == DeviceFamily::mac)
        return QStringLiteral("Some captures aren't 16:10 (one is ") + one +
               QStringLiteral("), so Nobi would have to crop them. Resize the app window to 16:10, such as "
                              "1440\u00D7900, and capture again for a ") +
               set + QStringLiteral(" set.");
    const QString name = platformName(device());
    return QStringLiteral("Some captures don't match ") + name + QStringLiteral("'s shape (one is ") + one +
           QStringLiteral("). Use full-screen ") + name + QStringLiteral(" captures for a ") + set +
           QStringLiteral(" set.");
}

bool CreateWithNobiFlowModel::canContinue() const
{
    return !m_captures.isEmpty() && !firstMisfit();
}

QString CreateWithNobiFlowModel::continueReason() const
{
    if (m_captures.isEmpty())
        return QStringLiteral("Add at least one capture to continue.");
    if (firstMisfit())
        return QStringLiteral("Every capture needs the set's shape to continue.");
    return {};
}

// --- importer --------------------------------------------------------------------------------------

void CreateWithNobiFlowModel::startImport(ImportTarget target)
{
    m_importTarget = target;
    m_importing = true;
    Q_EMIT importingChanged();
}

void CreateWithNobiFlowModel::importClosed()
{
    m_importing = false;
    Q_EMIT importingChanged();
}

void CreateWithNobiFlowModel::importFiles(const QList<QUrl> &files)
{
    QList<QImage> images;
    for (const QUrl &file : files) {
        if (std::optional<QImage> image = readImage(file))
            images.append(*image);
    }
    switch (m_importTarget) {
    case ImportTarget::captures: {
        const qsizetype room = std::max<qsizetype>(0, maxCaptures - m_captures.size());
        m_captures.append(images.mid(0, room));
        Q_EMIT capturesChanged();
        break;
    }
    case ImportTarget::mascot:
        if (!images.isEmpty())
            m_mascot = images.first();
        Q_EMIT stateChanged();
        Q_EMIT mascotChanged();
        break;
    case ImportTarget::references: {
        const qsizetype room = std::max<qsizetype>(0, maxReferences - m_references.size());
        m_references.append(images.mid(0, room));
        Q_EMIT stateChanged();
        Q_EMIT referencesChanged();
        break;
    }
    }
}

// --- look ------------------------------------------------------------------------------------------

QStringList CreateWithNobiFlowModel::answerTexts() const
{
    QStringList texts;
    for (const InterviewRow &row : questions())
        texts.append(m_prefs.value(row.key));
    return texts;
}

void CreateWithNobiFlowModel::setAnswer(const QString &key, const QString &text)
{
    // An emptied answer stays as an empty entry: it is sent as such.
    m_prefs.insert(key, text);
    Q_EMIT prefsChanged();
}

QString CreateWithNobiFlowModel::directionsTitle() const
{
    if (m_running)
        return QStringLiteral("Designing\u2026");
    return hasRounds() ? QStringLiteral("New directions") : QStringLiteral("Show 3 directions");
}
