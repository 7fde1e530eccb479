#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class ProjectFolder;

// Listing helpers shared by the scanner's walks (not part of the library's interface).
namespace FolderWalk {

struct Child
{
    enum class Kind { file, folder, link, linkedFolder, other };
    QByteArray name;
    Kind kind = Kind::other;
};

// The folder's entries in code-point name order, without "." and "..".
[[nodiscard]] QList<Child> children(const QByteArray &folder);
// What a link points at: a file or linkedFolder inside the folder, else other (skipped).
[[nodiscard]] Child::Kind linkTarget(const QByteArray &path, const ProjectFolder &folder);
// The text after the last "." of a name or a path's last component ("" for none or a leading dot only).
[[nodiscard]] QString extension(QStringView name);
// Folders shown as single files: listed, never entered by the walk.
[[nodiscard]] bool isPackage(QStringView name);
[[nodiscard]] bool isSkipped(const QString &name, const QString &relative);

} // namespace FolderWalk
