#include "ImportedSubmission.h"

#include "ProjectRecord.h"
#include "json/StoredJSON.h"

std::optional<ImportedListing::Submission> importedSubmission(const ProjectRecord &project)
{
    const std::optional<QByteArray> data = project.submissionData();
    if (!data)
        return std::nullopt;
    const std::optional<QJsonObject> object = StoredJSON::decodeObject(*data);
    if (!object)
        return std::nullopt;
    StoredJSON::Decoded<ImportedListing::Submission> submission = ImportedListing::Submission::fromJson(*object);
    if (!submission)
        return std::nullopt;
    return std::move(submission).value();
}
