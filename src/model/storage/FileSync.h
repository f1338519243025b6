#pragma once

#include <QString>

// Takes what the page cache holds for a path to disk. A rename or an unlink is there only once
// its folder is.
namespace FileSync {

[[nodiscard]] bool file(const QString& path);
[[nodiscard]] bool folderOf(const QString& path);

} // namespace FileSync
