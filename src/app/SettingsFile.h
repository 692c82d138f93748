#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The settings file "ucc.ini": a header and four values, one a line. It lives in the user's
// configuration folder (~/.config/brevlon/ on Linux), or in the temporary folder on Windows.
namespace settingsfile {

// The values the file remembers, in the order of its lines 2 to 5.
struct StoredValues {
    QString package;     // TxtCustomU
    QString directory;   // TxtDirectory
    QString iniFile;     // TxtINI
    QString selectedLog; // SelectedLog
};

// The reader keeps at most this many lines; only the first five are used, so a longer file is read
// no further.
inline constexpr int MaxLines = 101;

const QString& headerLine();

// Where the file is saved: GetTempFolder() followed by "ucc.ini" on Windows, else "ucc.ini" in
// the configuration folder.
QString path();

// Where the file is read from: path(), or, until a file is saved there, the temporary folder's
// "ucc.ini" of earlier versions when it exists.
QString readPath();

// The lines of the file's bytes, at most MaxLines of them. A line ends at LF; a CR right before
// that LF is part of the line end, so both CR LF files and hand-written LF files read as lines.
// A last line without a line end counts as a line.
QStringList splitLines(const QByteArray& bytes);

// The file's lines, or nothing (false) when there is no readable file at the path.
bool readLines(const QString& pathText, QStringList* lines);

// The five CR LF lines the program writes.
QByteArray format(const StoredValues& values);

// Replaces the file whole, creating its folder when missing; on failure error says why.
bool write(const QString& pathText, const StoredValues& values, QString* error);

} // namespace settingsfile
