#pragma once

#include "studio/CreateWithNobiFlowModel.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

// One final of the finished set as the check view shows it.
struct FinishedShot {
    Q_GADGET
    QML_VALUE_TYPE(finishedShot)
    Q_PROPERTY(QImage image MEMBER image CONSTANT)
    // Width of the picture shown 320 points high.
    Q_PROPERTY(double shownWidth MEMBER shownWidth CONSTANT)
    // "✓ passes", "! …", or empty when no check names this shot.
    Q_PROPERTY(QString verdict MEMBER verdict CONSTANT)
    Q_PROPERTY(bool passes MEMBER passes CONSTANT)
    // The check's issues, one a line.
    Q_PROPERTY(QString help MEMBER help CONSTANT)

public:
    QImage image;
    double shownWidth = 0;
    QString verdict;
    bool passes = false;
    QString help;

    friend bool operator==(const FinishedShot &, const FinishedShot &) = default;
};

// The studio's last step: the finals with the visual check's verdicts, their export as PNG files,
// and their save into the project as the local screenshots of the primary locale and the target's
// display type, which the next apply uploads. Nothing here reaches App Store Connect.
class FinishedSetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(CreateWithNobiFlowModel *flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(QString title READ title NOTIFY setChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY setChanged)
    Q_PROPERTY(QList<FinishedShot> shots READ shots NOTIFY setChanged)
    Q_PROPERTY(QString sizeLine READ sizeLine NOTIFY setChanged)
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
    Q_PROPERTY(bool canUse READ canUse NOTIFY setChanged)
    // The folder chooser's message: "Choose a folder for 5 screenshots (1320×2868 PNG)".
    Q_PROPERTY(QString exportMessage READ exportMessage NOTIFY setChanged)

public:
    enum class SaveMode { draft, upload };
    Q_ENUM(SaveMode)

    explicit FinishedSetModel(QObject *parent = nullptr);

    [[nodiscard]] CreateWithNobiFlowModel *flow() const { return m_flow; }
    void setFlow(CreateWithNobiFlowModel *flow);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString summary() const;
    [[nodiscard]] QList<FinishedShot> shots() const;
    [[nodiscard]] QString sizeLine() const;
    [[nodiscard]] QString saveError() const;
    [[nodiscard]] bool canUse() const;
    [[nodiscard]] QString exportMessage() const;
    // "<project>-<size title without spaces, its inch sign as in>-01.png"; the app name has "/" made "-".
    [[nodiscard]] QString exportFileName(int index) const;

    Q_INVOKABLE void backToDirections();
    // Writes every final into the folder, replacing files of the same names; shows the folder when
    // all were written, else says how many were not.
    Q_INVOKABLE void exportFinals(const QUrl &folder);
    // Replaces the set with the finals, then ends the studio and opens Screenshots (draft) or
    // Preview and apply (upload). The new files are all written before the set is touched: when
    // one cannot be, the set stays as it was and the studio stays open saying so.
    void saveFinals(SaveMode mode);
    Q_INVOKABLE void saveDraft() { saveFinals(SaveMode::draft); }
    Q_INVOKABLE void saveForUpload() { saveFinals(SaveMode::upload); }

    // Shows a folder in the desktop's file manager.
    void setOpenFolder(std::function<void(const QString &)> open) { m_openFolder = std::move(open); }
    // Where the files to save are written first; the system's temporary folder by default.
    void setScratchRoot(const QString &root) { m_scratchRoot = root; }

Q_SIGNALS:
    void flowChanged();
    void setChanged();
    void saveErrorChanged();

private:
    [[nodiscard]] bool allPass() const;
    [[nodiscard]] QString appName() const;

    QPointer<CreateWithNobiFlowModel> m_flow;
    std::function<void(const QString &)> m_openFolder;
    QString m_scratchRoot;
};
