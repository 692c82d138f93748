// The path layer on any path text, on a small folder tree that is the current folder, with a Wine
// prefix of its own. Nothing resolves into the program's embedded files, and inside the tree the
// answers agree: a text names a file or a folder or neither, a file is what a read returns, and a
// listed name is a file of that folder. Only reading calls are made: the input may name any path.
// Give libFuzzer absolute folders: the tree becomes the current folder.
#include "platform/FileSystem.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void writeFile(const QString& root, const QString& relative) {
    require(QDir().mkpath(QFileInfo(root + QLatin1Char('/') + relative).absolutePath()));
    QFile file(root + QLatin1Char('/') + relative);
    require(file.open(QIODevice::WriteOnly) && file.write(relative.toUtf8()) > 0);
}

// Every file holds its own path from the root. Letter-case variants are all of one kind, so that
// no text can name both a file and a folder.
struct Tree {
    Tree() {
        require(dir.isValid());
        root = QFileInfo(dir.path()).canonicalFilePath();
        for (const char* file :
             {"System/UT2004.ini", "System/ucc.ini", "System/UCC.ini", "System/Sub/Deep.u",
              "system/Other.ini", ".hidden.ini", "prefix/drive_c/UT2004/System/UT2004.ini"})
            writeFile(root, QLatin1String(file));
        require(QDir().mkpath(root + QStringLiteral("/Maps")) &&
                QDir().mkpath(root + QStringLiteral("/prefix/dosdevices")) &&
                QFile::link(QStringLiteral("missing"), root + QStringLiteral("/dangling")) &&
                QFile::link(QStringLiteral("../drive_c"), root + QStringLiteral("/prefix/dosdevices/c:")));
        qputenv("WINEPREFIX", (root + QStringLiteral("/prefix")).toLocal8Bit());
        require(QDir::setCurrent(root));
    }
    bool contains(const QString& canonicalPath) const {
        return canonicalPath == root || canonicalPath.startsWith(root + QLatin1Char('/'));
    }
    QTemporaryDir dir;
    QString root;
};

void ignoreMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

bool endsWithSeparator(const QString& text) {
    return text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(ignoreMessages); // Qt warns about every path with a NUL in it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Tree tree;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString resolved = platform::resolvePath(text);
    require(!resolved.startsWith(QLatin1Char(':')));
    const bool file = platform::fileExists(text);
    const bool folder = platform::folderExists(text);
    const QStringList names = platform::fileNamesIn(text);
    platform::nativePath(text);
    require(folder || names.isEmpty());

    const QFileInfo info(resolved);
    const QString canonical = info.canonicalFilePath();
    const bool inTree = canonical.isEmpty() ? tree.contains(QDir::cleanPath(info.absoluteFilePath()))
                                            : tree.contains(canonical);
    if (!inTree)
        return 0;
    require(!(file && folder));
    require(file == (!resolved.isEmpty() && !endsWithSeparator(text) && info.isFile()));
    require(folder == (!resolved.isEmpty() && info.isDir()));
    const platform::ReadResult read = platform::readWholeFile(text);
    require(read.ok == file);
    if (read.ok)
        require(read.bytes == QDir(tree.root).relativeFilePath(canonical).toUtf8());
    for (const QString& name : names)
        require(platform::fileExists(text + QLatin1Char('\\') + name));
    return 0;
}
