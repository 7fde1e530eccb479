#pragma once

#include "settings/SettingsModel.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppModel;
class ConnectionModel;

// One card of the path page: how the user comes to the application.
struct OnboardingPathCard {
    Q_GADGET
    QML_VALUE_TYPE(onboardingPathCard)
    Q_PROPERTY(QString path MEMBER path CONSTANT)
    Q_PROPERTY(QString glyph MEMBER glyph CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)

public:
    QString path;
    QString glyph;
    QString title;
    QString subtitle;

    friend bool operator==(const OnboardingPathCard &, const OnboardingPathCard &) = default;
};

// The first-run guide: three steps (welcome, the path the user comes by, one setup page for that
// path), the mascot's line and mood, the footer's caption and buttons, the usage events of each
// step, and the ways out, which all end in `finish`. It lives as long as the onboarding is shown.
class OnboardingModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    enum class Path { connect, xcode, prePublish };
    Q_ENUM(Path)

    [[nodiscard]] static QString rawValue(Path path);
    // Only the three raw values make a path.
    [[nodiscard]] static std::optional<Path> pathFromRaw(const QString &raw);

private:
    Q_PROPERTY(AppModel *app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    // The raw value of the path.
    Q_PROPERTY(QString path READ pathName WRITE setPathName NOTIFY pathChanged)
    Q_PROPERTY(QString newName READ newName WRITE setNewName NOTIFY newNameChanged)
    Q_PROPERTY(QString newCategory READ newCategory WRITE setNewCategory NOTIFY newCategoryChanged)
    Q_PROPERTY(QStringList names READ names CONSTANT)
    // "welcome", "path", "connect", "xcode" or "draft".
    Q_PROPERTY(QString page READ page NOTIFY changed)
    Q_PROPERTY(QString mascotLine READ mascotLine NOTIFY changed)
    Q_PROPERTY(QString mascotMood READ mascotMood NOTIFY changed)
    Q_PROPERTY(QString footerNote READ footerNote NOTIFY changed)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY changed)
    Q_PROPERTY(bool backShown READ backShown NOTIFY changed)
    // Empty while there is no skip button, or no primary button.
    Q_PROPERTY(QString skipTitle READ skipTitle NOTIFY changed)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY changed)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY changed)
    // The application has an App Store Connect connection for the connect page.
    Q_PROPERTY(bool hasConnection READ hasConnection NOTIFY appChanged)
    // No scroll view and no slide between pages.
    Q_PROPERTY(bool demo READ demo NOTIFY demoChanged)
    Q_PROPERTY(QList<OnboardingPathCard> pathCards READ pathCards CONSTANT)
    Q_PROPERTY(QStringList categoryChoices READ categoryChoices CONSTANT)
    Q_PROPERTY(QList<SettingsChoice> appearanceChoices READ appearanceChoices CONSTANT)
    Q_PROPERTY(QStringList welcomeChips READ welcomeChips CONSTANT)

public:
    explicit OnboardingModel(QObject *parent = nullptr);
    explicit OnboardingModel(AppModel *app, QObject *parent = nullptr);

    [[nodiscard]] AppModel *app() const { return m_app; }
    void setApp(AppModel *app);

    [[nodiscard]] int step() const { return m_step; }
    [[nodiscard]] Path path() const { return m_path; }
    void setPath(Path path);
    [[nodiscard]] QString pathName() const { return rawValue(m_path); }
    void setPathName(const QString &raw);
    [[nodiscard]] QString newName() const { return m_newName; }
    void setNewName(const QString &name);
    [[nodiscard]] QString newCategory() const { return m_newCategory; }
    void setNewCategory(const QString &category);
    [[nodiscard]] std::optional<QUuid> projectBeforeImport() const { return m_projectBeforeImport; }
    [[nodiscard]] static QStringList names();

    [[nodiscard]] QString page() const;
    [[nodiscard]] QString mascotLine() const;
    [[nodiscard]] QString mascotMood() const;
    [[nodiscard]] QString footerNote() const;
    [[nodiscard]] bool canContinue() const;
    [[nodiscard]] bool backShown() const { return m_step >= 1; }
    [[nodiscard]] QString skipTitle() const;
    [[nodiscard]] QString primaryTitle() const;
    [[nodiscard]] bool primaryEnabled() const;
    [[nodiscard]] bool hasConnection() const { return connectionModel() != nullptr; }
    [[nodiscard]] bool demo() const;
    // The process was started with "-demo"; read from the arguments unless set.
    void setLaunchedAsDemo(bool demo);

    [[nodiscard]] static QList<OnboardingPathCard> pathCards();
    [[nodiscard]] static QStringList categoryChoices();
    [[nodiscard]] static QList<SettingsChoice> appearanceChoices();
    [[nodiscard]] static QStringList welcomeChips();

    // The mascot panel's width for the width available to the whole view, and the mascot's size
    // for its height.
    [[nodiscard]] static double mascotPanelWidth(double availableWidth);
    [[nodiscard]] static double mascotSize(double availableHeight);
    Q_INVOKABLE double panelWidthFor(double availableWidth) const { return mascotPanelWidth(availableWidth); }
    Q_INVOKABLE double mascotSizeFor(double availableHeight) const { return mascotSize(availableHeight); }

    // The view is on screen: the first step's event.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void advance();
    Q_INVOKABLE void goBack();
    // The footer's primary button: advance, or finish with the audit once an import has finished.
    Q_INVOKABLE void primary();
    Q_INVOKABLE void skip() { finish(false); }
    // Every way out: the event, the default that keeps the onboarding away, then home or audit.
    Q_INVOKABLE void finish(bool audit);
    // One usage event with the step, its index and the path, the extra properties winning.
    void logStep(const QString &event, const QMap<QString, QString> &extra = {});

    Q_INVOKABLE void choosePalette(const QString &name);
    Q_INVOKABLE void chooseAppearance(const QString &raw);
    Q_INVOKABLE void exploreSample();
    Q_INVOKABLE void chooseProjectFolder();
    // The connect panel's links.
    Q_INVOKABLE void prePublishChosen() { setPath(Path::prePublish); }
    Q_INVOKABLE void laterChosen() { finish(false); }

Q_SIGNALS:
    void appChanged();
    void stepChanged();
    void pathChanged();
    void newNameChanged();
    void newCategoryChanged();
    void demoChanged();
    // Anything the footer, the mascot or the page reads may have changed.
    void changed();

private:
    [[nodiscard]] ConnectionModel *connectionModel() const;
    [[nodiscard]] bool importFinished() const;
    void setStep(int step);
    void watch();
    void importChanged();

    QPointer<AppModel> m_app;
    QList<QMetaObject::Connection> m_watches;
    int m_step = 0;
    Path m_path = Path::connect;
    QString m_newName;
    QString m_newCategory = QStringLiteral("Productivity");
    std::optional<QUuid> m_projectBeforeImport;
    bool m_importPending = false;
    bool m_launchedAsDemo = false;
};
