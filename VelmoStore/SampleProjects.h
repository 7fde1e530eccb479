#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

class ProjectRecord;
class ProjectStore;

// FoodCal, the made-up calorie tracker shown before the user's own app is added.
namespace SampleProjects {

extern const QString copyrightLine;

// A new sample project with its two locales and ten screenshot records; not in any store.
[[nodiscard]] std::unique_ptr<ProjectRecord> makeProject(const QDateTime &now);
// Adds a new sample to the store with its listing as the baseline snapshot.
ProjectRecord *insert(ProjectStore &store);
// The oldest project, or a new sample when the store holds none.
ProjectRecord *firstProjectOrSample(ProjectStore &store);

} // namespace SampleProjects

// The project is the unlinked, unrenamed sample.
[[nodiscard]] bool isSample(const ProjectRecord &project);
