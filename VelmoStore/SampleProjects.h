#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

class ProjectRecord;

// FoodCal, the made-up calorie tracker shown before the user's own app is added.
namespace SampleProjects {

extern const QString copyrightLine;

// A new sample project with its two locales and ten screenshot records; not in any store.
[[nodiscard]] std::unique_ptr<ProjectRecord> makeProject(const QDateTime &now);

} // namespace SampleProjects

// The project is the unlinked, unrenamed sample.
[[nodiscard]] bool isSample(const ProjectRecord &project);
