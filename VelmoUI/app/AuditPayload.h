#pragma once

#include "FullAudit.h"
#include "NobiAppContext.h"
#include "ImportedListing.h"
#include "audit/Finding.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <optional>

class LocaleRecord;
class MediaVault;
class ProjectRecord;
class ProjectStore;
class Scorecard;

// What the assistant's full audit is sent about a project, and how its findings come back.
namespace AuditPayload {

// `vault` is where the screenshot images are read; without one no image is sent.
[[nodiscard]] FullAuditInput fullAuditPayload(ProjectStore &store, ProjectRecord *project, const NobiAppContext &context,
                                              const Scorecard &card, const MediaVault *vault);
[[nodiscard]] FullAuditInput::LocaleGap localeGap(LocaleRecord &locale);
// The project's products, then (with `pricingFacts`) its facts that mention a trial or a price.
[[nodiscard]] QStringList productLines(const ProjectRecord &project, qsizetype limit, bool pricingFacts);
[[nodiscard]] QString productLine(const ImportedListing::CommerceItem &item);
// The primary locale's screenshots of one display type (the largest iPhone set, else the largest
// set), in their order: the first `limit` of them as JPEG data URLs no larger than 512 pixels.
// One that cannot be read is left out, not replaced.
[[nodiscard]] QStringList screenshots(ProjectRecord *project, qsizetype limit, const MediaVault &vault);

// The picture scaled down to `maxSide` (never up) and drawn onto black, as
// "data:image/jpeg;base64,…" at `quality` (0 to 1); none when the bytes are no picture or it
// comes out empty. Every assistant task that sends pictures uses it.
[[nodiscard]] std::optional<QString> jpegDataURL(const QByteArray &bytes, double maxSide, double quality);
// The same from a picture already in memory.
[[nodiscard]] std::optional<QString> jpegDataURL(const QImage &image, double maxSide, double quality);

[[nodiscard]] Finding finding(const FullAuditResult::Finding &reply);
[[nodiscard]] QList<Finding> findings(const QList<FullAuditResult::Finding> &reply);

// The short description of the app every assistant task carries.
[[nodiscard]] NobiAppContext appContext(ProjectStore &store, ProjectRecord *project);

} // namespace AuditPayload
