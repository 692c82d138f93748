#include "platform/FileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace platform {

namespace {

#ifndef Q_OS_WIN
bool startsWithDriveLetter(const QString& text) {
    return text.size() >= 2 && text.at(1) == QLatin1Char(':') && text.at(0).isLetter() &&
           text.at(0).unicode() < 128;
}

QString winePrefix() {
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    return prefix.isEmpty() ? QDir::homePath() + QStringLiteral("/.wine") : prefix;
}

// The entry of folder that matches name: the exact name when it exists, else the first entry
// (in sorted order, so the choice is stable) equal to it without regard to letter case.
QString matchEntry(const QString& folder, const QString& name) {
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact) || QFileInfo(exact).isSymLink())
        return name;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}
#endif

bool endsWithSeparator(const QString& text) {
    return text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/'));
}

} // namespace

QString resolvePath(const QString& pathText) {
    if (pathText.isEmpty())
        return {};
#ifdef Q_OS_WIN
    return QDir::fromNativeSeparators(pathText);
#else
    QString rest = pathText;
    QString resolved;
    if (startsWithDriveLetter(rest)) {
        const QString drive = winePrefix() + QStringLiteral("/dosdevices/") + rest.left(1).toLower() +
                              QLatin1Char(':');
        if (!QFileInfo(drive).isDir())
            return {};
        resolved = drive;
        rest = rest.mid(2);
    } else if (rest.startsWith(QLatin1Char('/')) || rest.startsWith(QLatin1Char('\\'))) {
        resolved = QString();
    } else {
        resolved = QStringLiteral(".");
    }
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList parts = rest.split(separators, Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString folder = resolved.isEmpty() ? QStringLiteral("/") : resolved;
        const QString name = (part == QLatin1String(".") || part == QLatin1String(".."))
                                 ? part
                                 : matchEntry(folder, part);
        resolved += QLatin1Char('/') + name;
    }
    if (resolved.isEmpty())
        return QStringLiteral("/");
    if (resolved.startsWith(QLatin1String("./")))
        resolved.remove(0, 2);
    return resolved;
#endif
}

bool fileExists(const QString& pathText) {
    if (endsWithSeparator(pathText))
        return false;
    const QString path = resolvePath(pathText);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool folderExists(const QString& pathText) {
    const QString path = resolvePath(pathText);
    return !path.isEmpty() && QFileInfo(path).isDir();
}

ReadResult readWholeFile(const QString& pathText) {
    ReadResult result;
    const QString path = resolvePath(pathText);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || endsWithSeparator(pathText)) {
        result.error = QStringLiteral("The file does not exist.");
        return result;
    }
    if (info.isDir()) {
        result.error = QStringLiteral("It is a folder, not a file.");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    result.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        result.bytes.clear();
        return result;
    }
    result.ok = true;
    return result;
}

bool writeFileAtomically(const QString& pathText, const QByteArray& bytes, QString* error) {
    const QString path = resolvePath(pathText);
    if (path.isEmpty() || endsWithSeparator(pathText)) {
        *error = QStringLiteral("The path names no file.");
        return false;
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        *error = QStringLiteral("A folder of that name is in the way.");
        return false;
    }
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir()) {
        *error = QStringLiteral("The folder does not exist.");
        return false;
    }
    // Honour read-only marks even where the user could override them (root, or Windows' attribute).
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner)) {
        *error = QStringLiteral("The file is read-only.");
        return false;
    }
    if (!(folder.permissions() & QFileDevice::WriteOwner)) {
        *error = QStringLiteral("The folder is read-only.");
        return false;
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) { // Important to get error status
        *error = file.errorString();
        return false;
    }
    return true;
}

bool deleteFile(const QString& pathText, QString* error) {
    const QString path = resolvePath(pathText);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        *error = QStringLiteral("The file does not exist.");
        return false;
    }
    if (!(info.permissions() & QFileDevice::WriteOwner)) {
        *error = QStringLiteral("The file is read-only.");
        return false;
    }
    QFile file(path);
    if (!file.remove()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QStringList fileNamesIn(const QString& folderPathText) {
    QStringList names;
    const QString path = resolvePath(folderPathText);
    if (path.isEmpty())
        return names;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    return names;
}

QString tempFolder() {
    const QString path = QDir::tempPath();
    if (path.isEmpty())
        return {};
    QString native = QDir::toNativeSeparators(path);
    while (native.size() > 1 && native.endsWith(QDir::separator()))
        native.chop(1);
    return native;
}

QString nativePath(const QString& pathText) {
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(pathText);
#else
    const QString resolved = resolvePath(pathText);
    return resolved.isEmpty() ? pathText : QFileInfo(resolved).absoluteFilePath();
#endif
}

} // namespace platform
