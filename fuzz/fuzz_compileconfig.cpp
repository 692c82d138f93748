// The text transform of PrepareCompileConfig: the input's first line is the package name, the rest
// the configuration. When a copy is made it is the configuration with one entry line inserted
// before the line end of one of its entries, plus that line end once more; when none is, a name
// still missing has its reason. Names the game's code page cannot write are refused before any
// text is looked at, and are no input here.
#include "gamefiles/CompileConfig.h"
#include "gamefiles/EditPackages.h"
#include "platform/TextCodec.h"

#include <QByteArray>
#include <QSet>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

// The copy is the source with the entry's line inserted before the line end of one of its entries,
// in that entry's kind of line end (CR LF or LF), and that line end once more at the very end.
bool isSourcePlusEntry(const QByteArray& copy, const QByteArray& source, const QByteArray& entryLine) {
    QSet<qsizetype> lineEnds;
    modUCC::scanEditPackages(source, 1000, [&](const modUCC::PackageEntry& entry) {
        lineEnds.insert(entry.lineEnd - 1);
        return true;
    });
    for (qsizetype at : lineEnds) {
        const QByteArray lineEnd = source.at(at) == '\r' ? "\r\n" : "\n";
        const QByteArray inserted = lineEnd + entryLine + lineEnd;
        if (copy.size() == source.size() + inserted.size() + lineEnd.size() && copy.endsWith(lineEnd) &&
            copy.first(at) == source.first(at) && copy.sliced(at, inserted.size()) == inserted &&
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
    const QString name = platform::fromGameText(nameBytes);
    bool encodable = false;
    const QByteArray nameInGameText = platform::toGameText(name, &encodable);
    if (!encodable)
        return 0;

    const modUCC::ListedConfig listed = modUCC::listPackagesIn(source, QStringLiteral("UT2004.ini"), {name});
    if (listed.copy.isNull()) {
        require(listed.notListed.isEmpty() ||
                listed.notListed.startsWith(QStringLiteral("No EditPackages entries found in UT2004.ini")));
        return 0;
    }
    require(listed.notListed.isEmpty());
    require(isSourcePlusEntry(listed.copy, source, QByteArray(modUCC::EditPackagesKey) + nameInGameText));
    return 0;
}
