#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// The only place where a path text of the program ("C:\UT2004\System\ucc.exe", "system\brevlon.ini")
// becomes a real file-system path. On Windows the text is used as it is. Elsewhere "\" and "/" both
// separate components, each component is matched without regard to letter case (an exact-case
// match wins), a drive-letter path is looked up in the Wine prefix, and a leading "~" stands for
// the home folder.
namespace platform {

// The real path that a path text names, for an existing object or for one to be created (its
// folder part resolved, its last component matched when present, else kept as given).
// Empty when the text names nothing (empty text, or a drive letter without a Wine mapping).
QString resolvePath(const QString& pathText);

bool fileExists(const QString& pathText);
bool folderExists(const QString& pathText);

// What lies at the path, links followed: nothing, a regular file, a folder, a device, a named pipe
// (FIFO), or something else (a socket). On Windows only the first three are told apart.
enum class EntryKind { None, File, Folder, Device, Pipe, Other };
EntryKind entryKind(const QString& pathText);

struct ReadResult {
    bool ok = false;
    QByteArray bytes;
    QString error;          // why the read failed, for the user
    bool truncated = false; // a bounded read stopped before the end of the file
    bool missing = false;   // there was nothing at the path to read
};
ReadResult readWholeFile(const QString& pathText);
// Reads the file from start to end, handing each piece read to take as it comes, so that a file of
// any size takes no more memory than one piece, until take returns false; ok and error as for
// readWholeFile, bytes empty.
ReadResult readFileInPieces(const QString& pathText, const std::function<bool(QByteArrayView)>& take);

// Who may read and write a file that the program writes.
enum class FileAccess {
    AsUsual,   // as the system's defaults (the user's umask) or the replaced file say
    OwnerOnly, // the user alone, so that a trusted read (readTrustedFile) takes it back
};

// Replaces the file whole or leaves the old one untouched; on failure error says why. A symbolic
// link in its place is replaced too, never followed (writeFileSafely decides which links to follow).
bool writeFileAtomically(const QString& pathText, const QByteArray& bytes, QString* error,
                         FileAccess access = FileAccess::AsUsual);

bool deleteFile(const QString& pathText, QString* error);

// Names of the regular files directly inside the folder, in the order the listing yields them.
QStringList fileNamesIn(const QString& folderPathText);

// The user's temporary folder in native form, without a trailing separator; empty when unknown.
QString tempFolder();

// Brevlon's folder in the user's configuration folder, in native form without a trailing
// separator: $XDG_CONFIG_HOME/brevlon (default ~/.config/brevlon); on Windows %APPDATA%\Brevlon.
// It may not exist yet.
QString configFolder();

// The home folder under which the native ports of the games keep their preference folders
// ("~/.ut2004/System"); empty on Windows, where the games keep everything in their System folder.
QString gamePreferencesHome();

// Whether the settings file "ucc.ini" lives in the temporary folder, as on Windows, rather than
// in configFolder(), where it outlasts a reboot and belongs to its user alone.
bool settingsFileInTempFolder();

// Creates the folder and any missing folders above it; true when it exists afterwards.
bool createFolders(const QString& folderPathText, QString* error);

// Whether the text is a path written the Linux way, starting with "/" or "~" (the home folder):
// "/" is then its separator. Never on Windows.
bool isUnixPathText(const QString& pathText);

// The path as the user should read it in a message.
QString nativePath(const QString& pathText);

// nativePath, with the file named as its folder lists it ("ut2004.ini" becomes "UT2004.ini"), as
// the lookup outside Windows names every component anyway; unchanged when there is no such file.
QString nativePathAsListed(const QString& pathText);

// The native form of a path text that may be relative, taken from baseFolder when it is.
QString nativePathFrom(const QString& baseFolder, const QString& pathText);

// When the file was last written; invalid when there is no such file.
QDateTime fileModified(const QString& pathText);

} // namespace platform
