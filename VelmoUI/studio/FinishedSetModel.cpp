/*
 * Turns the flow's finals and check results into texts and pictures for a view, and writes the
 * finals as PNG files, either into a chosen folder or through a scratch folder into the project
 * store. The getters keep no copy: they read the flow at each call, and its signals are passed on
 * as setChanged and saveErrorChanged. Both ways of writing report failures through the flow's save
 * error, which a success clears.
 */
#include "studio/FinishedSetModel.h"

#include "app/AppModel.h"
#include "listing/ListingModel.h"

#include "LocalScreenshots.h"
#include "MediaVault.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

namespace {

using StudioShared::times;

// Follows flow, app, listing and project, and gives null as soon as one link is missing, so
// callers need to test only the result.
ProjectRecord *openProject(const CreateWithNobiFlowModel *flow)
{
    AppModel *app = flow ? flow->app() : nullptr;
    ListingModel *listing = app ? app->listing() : nullptr;
    return listing ? listing->project() : nullptr;
}

// QSaveFile writes to a temporary file and commit() puts it in place of the target, so a failed or
// short write leaves an existing file of that name as it was.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace

FinishedSetModel::FinishedSetModel(QObject *parent)
    : QObject(parent),
      m_openFolder([](const QString &folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); }),
      m_scratchRoot(QDir::tempPath())
{
}

void FinishedSetModel::setFlow(CreateWithNobiFlowModel *flow)
{
    if (m_flow == flow)
        return;
    if (m_flow)
        disconnect(m_flow, nullptr, this, nullptr);
    m_flow = flow;
    if (flow) {
        for (auto signal : {&CreateWithNobiFlowModel::finalsChanged, &CreateWithNobiFlowModel::platformChanged,
                            &CreateWithNobiFlowModel::appChanged})
            connect(flow, signal, this, &FinishedSetModel::setChanged);
        connect(flow, &CreateWithNobiFlowModel::saveErrorChanged, this, &FinishedSetModel::saveErrorChanged);
    }
    // All three are sent for a null flow too, because the texts, shots and error are read from the
    // flow and change with it.
    Q_EMIT flowChanged();
    Q_EMIT setChanged();
    Q_EMIT saveErrorChanged();
}

// Needs a flow whose checks() holds a result, as neither is tested here: title() and summary()
// test both before they call it. A result with an empty list of checks counts as passed.
bool FinishedSetModel::allPass() const
{
    const std::optional<ShotFinalResult> &result = m_flow->checks();
    return std::all_of(result->checks.cbegin(), result->checks.cend(),
                       [](const ShotFinalResult::Check &check) { return check.passed(); });
}

QString FinishedSetModel::title() const
{
    if (m_flow && m_flow->checks() && allPass())
        return QStringLiteral("Your set passed the visual check.");
    return QStringLiteral("Review the check, then use the set.");
}

QString FinishedSetModel::summary() const
{
    if (!m_flow || !m_flow->checks())
        return {};
    QString text = m_flow->checks()->summary;
    if (!allPass())
        text += QStringLiteral(" Warnings are advice, not App Review's verdict: you can still use the set.");
    return text;
}

QList<FinishedShot> FinishedSetModel::shots() const
{
    QList<FinishedShot> shots;
    if (!m_flow)
        return shots;
    for (qsizetype i = 0; i < m_flow->finals().size(); ++i) {
        const QImage &image = m_flow->finals().at(i).preview;
        // The width is for a height of 320: a picture of 1320×2868 gives 1320 * 320 / 2868, about
        // 147.3. A height of 0 or 1 skips the division, so a null image gives a width of 0.
        FinishedShot shot{
            .image = image,
            .shownWidth = image.height() > 1 ? image.width() * 320.0 / image.height() : image.width() * 320.0,
            .verdict = {},
            .passes = false,
            .help = {},
        };
        // The verdict of the final's own screenshot, wherever the check numbered it.
        if (const std::optional<ShotFinalResult::Check> check = m_flow->verdict(int(i))) {
            // Without a check for this shot the verdict stays empty and passes stays false, so
            // only the verdict tells an unchecked shot from one with warnings. The verdict shows
            // just the first issue, help holds them all.
            shot.passes = check->passed();
            if (shot.passes)
                shot.verdict = QStringLiteral("\u2713 passes");
            else
                shot.verdict = QStringLiteral("! ") +
                               (check->issues.isEmpty() ? QStringLiteral("Worth a second look") : check->issues.first());
            shot.help = check->issues.join(QLatin1Char('\n'));
        }
        shots.append(shot);
    }
    return shots;
}

QString FinishedSetModel::sizeLine() const
{
    if (!m_flow)
        return {};
    const ScreenshotTarget target = m_flow->size();
    const ProjectRecord *project = openProject(m_flow);
    const QString locale = project ? project->primaryLocale() : QStringLiteral("this language");
    return QString::number(target.width) + times + QString::number(target.height) + QStringLiteral(" \u00B7 opaque PNG \u00B7 ") +
           target.title + QStringLiteral(". Replaces the ") + target.title + QStringLiteral(" screenshots in ") + locale +
           QStringLiteral("; ones already on the App Store are removed only when you apply.");
}

QString FinishedSetModel::saveError() const
{
    // No error becomes an empty string, so a view tests for empty text.
    return m_flow ? m_flow->saveError().value_or(QString()) : QString();
}

bool FinishedSetModel::canUse() const
{
    return m_flow && !m_flow->finals().isEmpty();
}

QString FinishedSetModel::exportMessage() const
{
    if (!m_flow)
        return {};
    const ScreenshotTarget target = m_flow->size();
    return QStringLiteral("Choose a folder for ") + QString::number(m_flow->finals().size()) +
           QStringLiteral(" screenshots (") + QString::number(target.width) + times + QString::number(target.height) +
           QStringLiteral(" PNG)");
}

// A slash in the name would act as a path separator in the exported file's path, so "Notes/Tasks"
// becomes "Notes-Tasks".
QString FinishedSetModel::appName() const
{
    const ProjectRecord *project = openProject(m_flow);
    QString name = project ? project->name() : QStringLiteral("App");
    return name.replace(QLatin1Char('/'), QLatin1Char('-'));
}

// The index counts from 0 and the number in the name from 1: for an app "Notes" and a size title
// "Phone 6.9″", index 0 gives "Notes-Phone6.9in-01.png". asprintf() reads %s as UTF-8, hence
// qUtf8Printable for both names.
QString FinishedSetModel::exportFileName(int index) const
{
    QString title = m_flow ? m_flow->size().title : QString();
    title.remove(QLatin1Char(' '));
    // The inch sign is awkward in a file name (shells, archives, other systems): "6.9in".
    title.replace(QChar(0x2033), QStringLiteral("in"));
    return QString::asprintf("%s-%s-%02d.png", qUtf8Printable(appName()), qUtf8Printable(title), index + 1);
}

void FinishedSetModel::backToDirections()
{
    if (m_flow)
        m_flow->setStep(2);
}

void FinishedSetModel::exportFinals(const QUrl &folder)
{
    if (!m_flow || !folder.isValid() || folder.isEmpty())
        return;
    const QString path = folder.isLocalFile() ? folder.toLocalFile() : folder.toString();
    const QDir dir(path);
    const QList<StudioFinal> &finals = m_flow->finals();
    int failed = 0;
    for (int i = 0; i < finals.size(); ++i) {
        // A failed file doesn't end the loop: the others are still written and stay in the folder,
        // and the failures are counted for the message.
        if (!writeFile(dir.filePath(exportFileName(i)), finals.at(i).png))
            ++failed;
    }
    if (failed > 0) {
        m_flow->setSaveError(QString::number(failed) + QStringLiteral(" of ") + QString::number(finals.size()) +
                             QStringLiteral(" files couldn't be written to that folder."));
        return;
    }
    m_flow->setSaveError(std::nullopt);
    // An empty function given to setOpenFolder() turns this step off.
    if (m_openFolder)
        m_openFolder(path);
}

void FinishedSetModel::saveFinals(SaveMode mode)
{
    AppModel *app = m_flow ? m_flow->app() : nullptr;
    ProjectRecord *project = openProject(m_flow);
    if (!app || !app->store() || !project)
        return;
    const MediaVault *vault = app->vault();
    if (!vault)
        return;
    const QList<StudioFinal> &finals = m_flow->finals();
    if (finals.isEmpty())
        return;

    // The random name gives each save a folder of its own, so files left by another save can't mix
    // with these.
    QDir scratch(QDir(m_scratchRoot).filePath(QStringLiteral("velmo-set-") + QUuid::createUuid().toString(QUuid::WithoutBraces)));
    scratch.mkpath(QStringLiteral("."));
    QStringList files;
    for (int i = 0; i < finals.size(); ++i) {
        const QString file = scratch.filePath(QStringLiteral("nobi-") + QString::number(i + 1) + QStringLiteral(".png"));
        if (writeFile(file, finals.at(i).png))
            files.append(file);
    }
    // The set is replaced only by the whole new set: a partial one would lose shots of the old.
    if (files.size() < finals.size()) {
        scratch.removeRecursively();
        const qsizetype failed = finals.size() - files.size();
        m_flow->setSaveError(QString::number(failed) + QStringLiteral(" of ") + QString::number(finals.size()) +
                             QStringLiteral(" screenshots couldn't be written, so nothing was saved and your "
                                            "screenshots are as they were."));
        return;
    }

    const QList<LocalShotError> errors = app->store()->replaceLocalScreenshots(
        files, project, project->primaryLocale(), m_flow->size().displayType, *vault);
    // The files must exist while the store reads them, so the folder goes only after the call, and
    // it goes whether or not there were errors.
    scratch.removeRecursively();
    if (!errors.isEmpty()) {
        QStringList messages;
        for (const LocalShotError &error : errors)
            messages.append(error.message);
        // Returning here skips close(), so the studio stays open with the store's messages.
        m_flow->setSaveError(messages.join(QLatin1Char(' ')));
        return;
    }
    m_flow->setSaveError(std::nullopt);
    // The app was fetched at the top, so the navigation doesn't depend on what the flow holds
    // after close().
    m_flow->close();
    app->navigate(mode == SaveMode::upload ? Screen::preview : Screen::screenshots);
}
