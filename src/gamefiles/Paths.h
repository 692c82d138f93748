#pragma once

#include <QString>

namespace modUCC {

// The directory text with its trailing "\": one trailing "/" becomes "\", empty stays empty.
QString NormalizeDir(const QString& text);

// Whether text ends with suffix, character for character, optionally ignoring letter case.
bool EndsWith(const QString& text, const QString& suffix, bool ignoreCase);

// Whether a folder (isFolder) or a regular file exists at the path; one never counts as the other.
bool PathExists(const QString& path, bool isFolder);

// The part of text after its last "\" or "/" (the whole text when it has neither).
QString LastPathComponent(const QString& text);

// The user's temporary folder ending in "\", or empty when it is unknown.
QString GetTempFolder();

} // namespace modUCC
