#pragma once

#include <QStringList>

struct CodeScan;

// Material about a project for the assistant.
namespace ProjectReader {

// Short labelled lines about a finished scan (name, bundle ID, permissions, products…), each at
// most 300 characters.
[[nodiscard]] QStringList summary(const CodeScan &scan);

} // namespace ProjectReader
