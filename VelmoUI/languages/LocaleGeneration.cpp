/*
 * Asks the assistant to write one locale's listing texts from the primary locale's, then stores
 * the reply as edits of the project. The result is empty on success and otherwise a sentence
 * saying why the run stopped. One co_await splits the run: the session, project and primary texts
 * are gathered before it, and app and project are checked again after it, since either may be gone
 * by then. The writes follow as one batch with no suspension inside.
 */
#include "languages/LocaleGeneration.h"

#include "app/AccountService.h"
#include "app/AppModel.h"
#include "app/AssistantLink.h"
#include "listing/ListingModel.h"

#include "ChangeRecord.h"
#include "ListingFill.h"
#include "LocaleLinks.h"
#include "LocaleRecord.h"
#include "NobiClient.h"
#include "ProjectRecord.h"
#include "ProjectStore.h"
#include "listing/KeywordField.h"

// Every awaited call is started in a statement of its own first: GCC 12 mishandles some
// temporaries of the call that live across a suspension.

QString LocaleGeneration::note(const QString &mode, const QString &primaryLocale, bool driftUpdate)
{
    // Tested before the mode, so a drift update run in adaptMode still reads "Updated from en-US
    // changes", not "Adapted from en-US".
    if (driftUpdate)
        return QStringLiteral("Updated from ") + primaryLocale + QStringLiteral(" changes");
    if (mode == adaptMode)
        return QStringLiteral("Adapted from ") + primaryLocale;
    return QStringLiteral("Market interview");
}

QCoro::Task<std::optional<QString>> runLocaleGeneration(QPointer<AppModel> app, QString locale, QString task,
                                                        QString mode, QMap<QString, QString> brief,
                                                        std::optional<QSet<ListingFieldKey>> only)
{
    using namespace LocaleGeneration;
    if (!app)
        co_return noProject;
    AssistantLink *assistant = app->services().assistant;
    if (!assistant || !assistant->hasSession()) {
        app->setShowSignIn(true);
        co_return assistant ? signInFirst : AccountService::missingSentence;
    }
    ListingModel *listing = app->listing();
    ProjectStore *store = app->store();
    if (!store || !listing || !listing->project())
        co_return noProject;
    // Held for the whole run, so the reply goes to this project even if the listing shows another
    // by then; the pointer turns null if the record is destroyed.
    const QPointer<ProjectRecord> project = listing->project();

    const QString primary = project->primaryLocale();
    const auto text = [&](ListingFieldKey key) { return store->value(project, key, primary); };
    LocaleGenInput input{
        .context = listing->nobiContext(),
        .base = ListingFields{.name = text(ListingFieldKey::name),
                              .subtitle = text(ListingFieldKey::subtitle),
                              .keywords = text(ListingFieldKey::keywords),
                              .description = text(ListingFieldKey::description),
                              .promotionalText = text(ListingFieldKey::promotionalText),
                              .whatsNew = text(ListingFieldKey::whatsNew)},
        .locale = locale,
        .brief = brief,
    };
    const QString key = NobiClient::newIdempotencyKey();
    QCoro::Task<Expected<NobiResponse<LocaleGenResult>, NobiError>> call =
        assistant->nobi().run<LocaleGenResult>(task, std::move(input), key);
    const Expected<NobiResponse<LocaleGenResult>, NobiError> reply = co_await call;
    if (!app)
        co_return noProject;
    if (!reply) {
        app->handleNobiError(reply.error());
        co_return reply.error().sentence();
    }
    // The project the run was asked for; when it was removed meanwhile the reply has nowhere to go.
    if (!project || project->isDeleted())
        co_return noProject;

    const ListingFields &fields = reply->result.fields;
    store->asOneSave([&] {
        // The locale is created only once a reply has arrived, so a failed run leaves no empty
        // locale behind.
        LocaleRecord *record = store->locale(project, locale);
        if (!record) {
            record = new LocaleRecord(locale, false, {});
            project->appendLocale(record);
        }
        // One change by the user anywhere in the locale's history marks a field as hand-edited,
        // even if the assistant has written it since.
        QSet<QString> handEdited;
        for (ChangeRecord *change : store->history(project)) {
            if (change->localeCode() == locale && change->actor() == u"user")
                handEdited.insert(change->field());
        }
        const QString changeNote = note(mode, primary, only.has_value());
        const QList<std::pair<ListingFieldKey, QString>> written{
            {ListingFieldKey::name, fields.name},
            {ListingFieldKey::subtitle, fields.subtitle},
            {ListingFieldKey::keywords, tidyKeywords(fields.keywords, fields.name, fields.subtitle)},
            {ListingFieldKey::description, fields.description},
            {ListingFieldKey::promotionalText, fields.promotionalText},
            {ListingFieldKey::whatsNew, fields.whatsNew},
        };
        for (const auto &[field, newText] : written) {
            // A field the reply leaves empty keeps its present text.
            if (newText.isEmpty())
                continue;
            if (only) {
                // Hand edits give no protection here: with only = {keywords}, hand-edited keywords
                // are replaced and the name is skipped.
                if (!only->contains(field))
                    continue;
            } else {
                // A hand-edited subtitle stays while it holds text; once the user has cleared it,
                // the reply may fill it again.
                const QString current = record->values().value(rawValue(field));
                if (!current.isEmpty() && handEdited.contains(rawValue(field)))
                    continue;
            }
            store->edit(newText, field, project, locale, QStringLiteral("nobi"), changeNote);
        }
        // From here on the steps run even if the loop skipped every field, so the locale still
        // gets its new base and review mark.
        copyLinksFromPrimary(*store, project, locale);
        record->setGenerationMode(mode);
        project->recordGenerationBase(record);
        record->setNeedsReview(true);
        store->save();
    });
    co_return std::nullopt;
}
