#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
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

// Names of the folders directly inside the folder (links to folders too), in the order the listing
// yields them; none when it is no folder. Each entry's kind comes with the listing where the file
// system gives it, so a folder of many files is listed without a look at each.
QStringList folderNamesIn(const QString& folderPathText);

// The folder with every link on its way resolved, native: two paths of one folder give the same
// text. Empty when there is no such folder.
QString realFolder(const QString& folderPathText);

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

// The path as the user should read it in a message. missing, when given, is set when a component
// of the path was looked for and is not there, so that nothing is at the path.
QString nativePath(const QString& pathText, bool* missing = nullptr);

// nativePath, with the file named as its folder lists it ("ut2004.ini" becomes "UT2004.ini"), as
// the lookup outside Windows names every component anyway; unchanged when there is no such file.
QString nativePathAsListed(const QString& pathText);

// The native form of a path text that may be relative, taken from baseFolder when it is.
QString nativePathFrom(const QString& baseFolder, const QString& pathText);

// When the file was last written; invalid when there is no such file.
QDateTime fileModified(const QString& pathText);

// One folder's entries as listed at one moment: a name in it is found as the last component of a
// path text is (letter case ignored, the exact name first, the kind asked for before another)
// without asking the file system again. On Windows, and for a name of several components, "." or
// "..", the file system is asked, as it ignores letter case itself.
class FolderListing {
public:
    // Of no folder: it holds nothing, and its path is empty.
    FolderListing() = default;
    // Lists the folder that the path text names, now; holds nothing when there is no such folder.
    explicit FolderListing(const QString& folderPathText);

    bool exists() const { return m_exists; }
    // The folder as nativePath names it.
    const QString& path() const { return m_path; }

    // The native path of what the name stands for in the folder, as nativePath names it, whether
    // it is there or not.
    QString entry(const QString& name) const;
    // The same for a regular file (links followed) or a folder of that name; empty when there is
    // none of that kind.
    QString file(const QString& name) const;
    QString folder(const QString& name) const;
    // The name as the folder lists it ("UT2004.ini" for "ut2004.ini"), as nativePathAsListed names
    // a file; the name itself when there is no such entry.
    QString listedName(const QString& name) const;
    // The folder of that name in it, listed now.
    FolderListing listing(const QString& name) const;
    // The names of its regular files, in the order the listing yields them, as fileNamesIn gives.
    QStringList fileNames() const;

private:
    struct Entry {
        QString name;
        bool file = false;
        bool folder = false;
    };
    enum class Kind { Any, File, Folder };

    void list();
    bool asksTheFileSystem(const QString& name) const;
    QString joined(const QString& name) const;
    QString find(const QString& name, Kind kind) const;
    const Entry* match(const QString& name, Kind kind) const;

    bool m_exists = false;
    QString m_path;
    QString m_resolved;     // the real path of the folder
    QList<Entry> m_entries; // in the order the listing yields them
};

} // namespace platform
