#pragma once
// Whether a path can be opened as a file at all. A folder or a named pipe is refused before any
// open: a folder throws on the first read of a file stream, and a pipe blocks its opener until a
// writer comes.

#include <string>

// "" when fsPath (file-system form) names a regular file, or nothing when bMayBeMissing; otherwise
// why it cannot be used as a file ("it is a folder, not a file", ...).
std::string strCheckRegularFile(const std::string& fsPath, bool bMayBeMissing);
