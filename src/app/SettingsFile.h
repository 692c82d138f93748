#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The settings file "ucc.ini" in the user's temporary folder: a header and four values, one a line.
namespace settingsfile {

// The values the file remembers, in the order of its lines 2 to 5.
struct StoredValues {
    QString package;     // TxtCustomU
    QString directory;   // TxtDirectory
    QString iniFile;     // TxtINI
    QString selectedLog; // SelectedLog
};

inline constexpr int MaxLines = 101;

const QString& headerLine();

// GetTempFolder() followed by "ucc.ini".
QString path();

// The lines of the file's bytes, at most MaxLines of them. A line ends at LF; a CR right before
// that LF is part of the line end, so both CR LF files and hand-written LF files read as lines.
// A last line without a line end counts as a line.
QStringList splitLines(const QByteArray& bytes);

// The file's lines, or nothing (false) when there is no readable file at the path.
bool readLines(const QString& pathText, QStringList* lines);

// The five CR LF lines the program writes.
QByteArray format(const StoredValues& values);

// Replaces the file whole; on failure error says why.
bool write(const QString& pathText, const StoredValues& values, QString* error);

} // namespace settingsfile
