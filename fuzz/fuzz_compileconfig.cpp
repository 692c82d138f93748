// PrepareCompileConfig on a System folder of its own: the input's first line is the package name,
// the rest the source configuration. When a copy is written it is the source with one entry line
// inserted before the CR LF of an entry's line end, plus a closing CR LF; a second run writes the
// same bytes, and the source is never changed.
#include "gamefiles/CompileConfig.h"
#include "gamefiles/EditPackages.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Folder {
    Folder() { require(dir.isValid() && QDir().mkpath(real())); }
    QString real() const { return dir.path() + QStringLiteral("/System/"); }
    QString text() const { return QDir::toNativeSeparators(dir.path()) + QStringLiteral("\\System\\"); }
    QTemporaryDir dir;
};

// Whether copy is source with inserted put in before a CR LF that ends an entry's line, then CR LF.
bool isSourcePlusEntry(const QByteArray& copy, const QByteArray& source, const QByteArray& inserted) {
    if (copy.size() != source.size() + inserted.size() + 2 || !copy.endsWith("\r\n"))
        return false;
    QSet<qsizetype> lineEnds;
    modUCC::ScanEditPackages(source, 1000, [&](const modUCC::PackageEntry& entry) {
        lineEnds.insert(entry.lineEnd - 1);
        return true;
    });
    for (qsizetype at : lineEnds) {
        if (copy.first(at) == source.first(at) && copy.sliced(at, inserted.size()) == inserted &&
            copy.sliced(at + inserted.size(), source.size() - at) == source.sliced(at))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    const QByteArray nameBytes = newline < 0 ? input : input.first(newline);
    const QByteArray source = newline < 0 ? QByteArray() : input.sliced(newline + 1);
    const QString name = platform::fromSystem8Bit(nameBytes);

    static const Folder folder;
    const QString sourceReal = folder.real() + QStringLiteral("UT2004.ini");
    const QString copyReal = folder.real() + QLatin1String(modUCC::CompileConfigName);
    QFile::remove(copyReal);
    QFile file(sourceReal);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(source) == source.size());
    file.close();

    const modUCC::CompileConfigResult first =
        modUCC::PrepareCompileConfig(folder.text(), QStringLiteral("UT2004.ini"), name);
    require(first.ok());
    require(readFile(sourceReal) == source);
    if (first.configName == QStringLiteral("UT2004.ini")) {
        require(!QFile::exists(copyReal));
        return 0;
    }
    require(first.configName == QLatin1String(modUCC::CompileConfigName));
    const QByteArray copy = readFile(copyReal);
    const QByteArray inserted =
        "\r\n" + QByteArray(modUCC::EditPackagesKey) + platform::toSystem8Bit(name) + "\r\n";
    require(isSourcePlusEntry(copy, source, inserted));

    const modUCC::CompileConfigResult second =
        modUCC::PrepareCompileConfig(folder.text(), QStringLiteral("UT2004.ini"), name);
    require(second.ok() && second.configName == first.configName);
    require(readFile(copyReal) == copy);
    return 0;
}
