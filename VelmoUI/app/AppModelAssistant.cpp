// The assistant's entry points that every page shares: the general conversation, sign-in on an
// assistant failure, outside links, and the way from a finding to where it is fixed.
#include "app/AppModel.h"

#include "app/AssistantLink.h"
#include "app/ImportMappings.h"
#include "app/MarketLink.h"
#include "listing/ListingModel.h"

#include "LocaleRecord.h"
#include "ProjectRecord.h"
#include "SystemBrowser.h"
#include "VersionLocks.h"

#include <QDesktopServices>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAppModel)

void AppModel::handleNobiError(const NobiError &error)
{
    // The error is "sign in" only where the account has no session: it comes with a sheet to do so.
    if (error.kind == NobiError::Kind::signInRequired)
        setShowSignIn(true);
}

// An open general thread is left as it is, so calling this again does not restart the
// conversation. A thread on another subject is replaced by a new general one that carries the
// project's name and current scorecard.
void AppModel::openGeneralThread()
{
    if (!m_project)
        return;
    const std::optional<NobiThread> &thread = m_assistantSession.thread();
    if (thread && thread->subject == NobiThread::Subject::general())
        return;
    m_assistantSession.setThread(NobiThread::general(m_project->name(), scorecard(m_project)));
    m_assistantSession.setOptionMessage(std::nullopt);
}

bool AppModel::openExternalURL(const QUrl &url)
{
    // Update and help addresses come from a manifest and the build; nothing but a web page opens.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        qCWarning(lcAppModel) << "[Links] Refused to open a link that is not https";
        return false;
    }
    // An opener supplied through the services takes precedence over the desktop's own handler.
    const bool opened = m_services.openURL ? m_services.openURL(url) : QDesktopServices::openUrl(url);
    // Success stores an empty string, which clears the sentence left by an earlier failure.
    setLinkFailure(opened ? QString() : linkFailureSentence(url));
    return opened;
}

// The arguments are taken by value so that they live in the coroutine's frame during the wait. The
// model may be gone when the browser answers, so the guarded pointer is checked before it is used.
QCoro::Task<> AppModel::openInDesktopBrowser(QPointer<AppModel> app, QUrl url, QString opener)
{
    const bool opened = co_await SystemBrowser::open(url, std::move(opener));
    if (!opened && app)
        app->setLinkFailure(linkFailureSentence(url));
}

// Leads from a finding to the screen where its target is edited; a finding without a target does
// nothing.
void AppModel::openFix(const Finding &finding, bool withAssistant)
{
    if (!finding.target)
        return;
    const EditTarget &target = *finding.target;
    switch (target.kind()) {
    case EditTarget::Kind::field: {
        const QString field = rawValue(target.fieldKey());
        if (m_project) {
            setListingLocale(m_project->primaryLocale());
            // The assistant is asked only when the caller wants it and the finding concerns a text
            // field; otherwise the field just opens for editing.
            const bool askAssistant = withAssistant && targetsTextField(finding);
            if (m_listing)
                m_listing->setFixing(ListingModel::Fixing{.rowID = field, .finding = finding, .withAssistant = askAssistant});
            Q_EMIT fixRequested(field, finding, askAssistant);
        }
        setListingFocus(field);
        setScreen(Screen::listing);
        return;
    }
    case EditTarget::Kind::locale: {
        if (m_project) {
            for (LocaleRecord *locale : m_project->locales()) {
                if (locale->code() == target.localeCode()) {
                    setListingLocale(locale->code());
                    // A locale target names no field, so any earlier field focus is cleared.
                    setListingFocus(QString());
                    setScreen(Screen::listing);
                    return;
                }
            }
        }
        // Reached when no project is open or the project has no locale with this code.
        navigate(Screen::languages);
        return;
    }
    case EditTarget::Kind::screenshots:
        setScreen(Screen::screenshots);
        // The create flow starts only for this exact label, so changing the label's text means
        // changing it here too. A project locked until its next version gets the screen without
        // the flow.
        if (finding.fixLabel == QStringLiteral("Design with Nobi")
            && !(m_project && VersionLocks::isLockedUntilNextVersion(*m_project)))
            setFlow(AssistantFlow::create);
        return;
    case EditTarget::Kind::keywordResearch: {
        // The finding "D-gaps" opens tab 1, any other keyword finding tab 0.
        const int tab = finding.id == QLatin1String("D-gaps") ? 1 : 0;
        if (m_services.market && m_services.market->keywordsTab() != tab)
            m_services.market->setKeywordsTab(tab);
        navigate(Screen::keywords);
        return;
    }
    case EditTarget::Kind::code:
        navigate(Screen::code);
        return;
    }
}
