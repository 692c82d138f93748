#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The settings file "ucc.ini": a header and four values, one a line. It lives in the user's
// configuration folder (~/.config/brevlon/ on Linux), or in the temporary folder on Windows.
namespace settingsfile {

// The values the file remembers, in the order of its lines 2 to 5.
struct StoredValues {
    QString package;     // the Name of Package field
    QString directory;   // the UT Directory field
    QString iniFile;     // the Custom Configuration File field
    QString selectedLog; // SelectedLog
};

// The reader keeps at most this many lines; only the first five are used, so a longer file is read
// no further.
inline constexpr int MaxLines = 101;
// Far more than the program writes (four fields of at most 32767 characters); a huge file in its
// place is not read whole.
inline constexpr qsizetype MaxBytes = 4 * 1024 * 1024;

// What a read of the file found.
struct StoredLines {
    enum class Outcome {
        Read,      // lines holds the file's lines
        NoFile,    // there is no file to take: the defaults apply and may be saved
        Unreadable // a file is there that could not be read: the defaults apply, and it is kept
    };
    Outcome outcome = Outcome::NoFile;
    QStringList lines;
    QString path;  // the file read
    QString error; // why an unreadable file could not be read
};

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

// The lines of the file at the path; a folder there is no file, and where another user could have
// put the file there (a shared folder on the way) only the user's own regular file is read. A file larger
// than MaxBytes is read up to its last line end within them, and is unreadable unless the five lines are
// whole there.
StoredLines readLines(const QString& pathText);

// The lines the window restores: those of readPath(). The temporary folder's file of earlier
// versions, which any user could have planted there, is taken only when it is the user's own
// regular file that nobody else may write and its first line is the header; else standard error
// says in one line why it was ignored, and there is no file to take.
StoredLines readStoredLines();

// The five CR LF lines the program writes.
QByteArray format(const StoredValues& values);

// Replaces the file whole, creating its folder when missing; a link is followed only where no other
// user could have laid it, and what is no regular file is not written. On failure error says why.
bool write(const QString& pathText, const StoredValues& values, QString* error);

} // namespace settingsfile
