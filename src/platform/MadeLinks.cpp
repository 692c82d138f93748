/*
 * Writes, finds and deletes JSON records of links, without touching the links themselves. A link's
 * path alone decides its record's file name, so writing, looking up and forgetting reach the same
 * file through recordPath() with no index. A folder cannot be turned into those hashed names, so
 * madeLinksIn() reads the records one by one and compares parent folders instead. Nothing is
 * cached between calls: the files are the only state.
 */
#include "platform/MadeLinks.h"

#include "platform/FileSystem.h"
#include "platform/TrustedFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

namespace {

// A record holds three paths; anything longer is not one of ours.
constexpr qsizetype MaxRecordBytes = 64 * 1024;

const QString LinkKey = QStringLiteral("link");
const QString SourceKey = QStringLiteral("source");
const QString CanonicalKey = QStringLiteral("canonicalSource");

bool samePath(const QString& a, const QString& b) {
    const Qt::CaseSensitivity cs =
#ifdef Q_OS_WIN
        Qt::CaseInsensitive;
#else
        Qt::CaseSensitive;
#endif
    return QDir::fromNativeSeparators(a).compare(QDir::fromNativeSeparators(b), cs) == 0;
}

// The folder with every link on the way resolved, so that each spelling of a game folder is one.
QString canonicalFolder(const QString& folder) {
    // canonicalFilePath() is empty for a path that does not exist; the spelling as given then
    // stands in for it.
    const QString canonical = QFileInfo(QDir::fromNativeSeparators(folder)).canonicalFilePath();
    return canonical.isEmpty() ? QDir::fromNativeSeparators(folder) : canonical;
}

// The link's path in its canonical folder.
QString canonicalLink(const QString& link) {
    // Only the parent is resolved, never the last name: resolving the link itself would give its
    // source folder, and the key would change once the link exists.
    const QFileInfo info(QDir::fromNativeSeparators(link));
    return canonicalFolder(info.path()) + QLatin1Char('/') + info.fileName();
}

// One file for each link, named after the link's path, so that no two runs write the same file;
// empty when the configuration folder is unknown.
QString recordPath(const QString& link) {
    const QString folder = madeLinksFolder();
    if (folder.isEmpty())
        return {};
    QString key = canonicalLink(link);
#ifdef Q_OS_WIN
    key = key.toLower();
#endif
    // The hash turns a path of any length, separators included, into 40 hex digits that can serve
    // as a file name.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return folder + QDir::separator() + QString::fromLatin1(hash) + QStringLiteral(".json");
}

std::optional<LinkedFolder> readRecord(const QString& path) {
    const ReadResult read = readTrustedFile(path, MaxRecordBytes);
    if (!read.ok || read.truncated)
        return std::nullopt;
    // Text that is not a JSON object gives an empty object, so its paths come out empty and the
    // check below rejects it. An empty canonicalSource alone is let through.
    const QJsonObject record = QJsonDocument::fromJson(read.bytes).object();
    LinkedFolder folder{record.value(LinkKey).toString(), record.value(SourceKey).toString(),
                        record.value(CanonicalKey).toString()};
    if (folder.link.isEmpty() || folder.source.isEmpty())
        return std::nullopt;
    return folder;
}

} // namespace

QString madeLinksFolder() {
    const QString folder = configFolder();
    return folder.isEmpty() ? QString() : folder + QDir::separator() + QStringLiteral("links");
}

std::optional<LinkedFolder> madeLink(const QString& link) {
    const std::optional<LinkedFolder> record = readRecord(recordPath(link));
    // The file name is not proof enough: the link named inside must be the one asked for.
    if (!record || !samePath(canonicalLink(record->link), canonicalLink(link)))
        return std::nullopt;
    return record;
}

bool recordMadeLink(const LinkedFolder& folder, QString* message) {
    const QString path = recordPath(folder.link);
    if (path.isEmpty()) {
        *message = QStringLiteral("Unable to record the link %1: the user's configuration folder is unknown.")
                       .arg(folder.link);
        return false;
    }
    const QJsonObject record{
        {LinkKey, folder.link}, {SourceKey, folder.source}, {CanonicalKey, folder.canonicalSource}};
    QString why;
    // The folder must exist before the file is written; whichever step fails first leaves its
    // reason in why.
    if (createFolders(madeLinksFolder(), &why) &&
        writeFileAtomically(path, QJsonDocument(record).toJson(), &why, FileAccess::OwnerOnly))
        return true;
    *message = QStringLiteral("Unable to write %1: %2").arg(nativePath(path), why);
    return false;
}

void forgetMadeLink(const QString& link) {
    QFile::remove(recordPath(link));
}

QList<LinkedFolder> madeLinksIn(const QString& folder) {
    QList<LinkedFolder> links;
    const QString records = madeLinksFolder();
    const QString canonical = canonicalFolder(folder);
    for (const QString& name : fileNamesIn(records)) {
        if (!name.endsWith(QLatin1String(".json")))
            continue;
        const std::optional<LinkedFolder> record = readRecord(records + QDir::separator() + name);
        // Only the direct parent counts: a record of "/games/UT/Foo" matches "/games/UT" but not
        // "/games".
        if (record &&
            samePath(canonicalFolder(QFileInfo(QDir::fromNativeSeparators(record->link)).path()), canonical))
            links.append(*record);
    }
    return links;
}

} // namespace platform
