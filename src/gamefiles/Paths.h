#pragma once

#include <QString>

namespace modUCC {

// The directory text with its trailing separator: one trailing "/" becomes "\", empty stays
// empty. For a Linux path ("/home/me/ut2004", "~/ut2004") the roles of "/" and "\" swap.
QString NormalizeDir(const QString& text);

// The slash clean-up of the directory box: every "/" becomes "\", or, in a Linux path, every "\"
// becomes "/".
QString withDirectorySeparators(const QString& text);

// Whether a folder (isFolder) or a regular file exists at the path; one never counts as the other.
// New code asks platform::folderExists or platform::fileExists.
bool PathExists(const QString& path, bool isFolder);

// The separator of paths built from this directory text: "/" for a Linux path (one starting with
// "/" or "~", outside Windows), else "\\" as the games write their paths ("C:\\UT2004\\").
QChar directorySeparator(const QString& directoryText);

// The directory text as it stands followed by "System" and the separator ("C:\\UT2004\\System\\").
QString appendSystemFolder(const QString& directoryText);

// The game's System folder: the normalised directory followed by "System" and the separator.
QString systemFolder(const QString& directoryText);

// The part of text after its last "\" or "/" (the whole text when it has neither).
QString lastPathComponent(const QString& text);

// The path without its trailing separators, for a message ("/" itself stays).
QString withoutTrailingSeparator(const QString& path);

// The user's temporary folder ending in "\", or empty when it is unknown.
QString GetTempFolder();

} // namespace modUCC
