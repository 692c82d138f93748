// Cost of the EditPackages scan and of writing the compile configuration on large configurations.
// Expected: linear in the size (8 MiB / 1 MiB time ratio below 10), 1 MiB well under 10 ms.
#include "MedianTime.h"
#include "gamefiles/CompileConfig.h"
#include "gamefiles/EditPackages.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Builds a configuration text at two sizes and times two operations on each: the scan of the text
// in memory, and the preparation of a compile configuration from the same text saved in a
// temporary System folder. main calls measure once for each size; measure takes its text from
// makeConfig, checks both results and returns the two medians. The number of entries is fixed, so
// a larger size adds only other lines between them.
constexpr qsizetype MiB = 1024 * 1024;
// Spread evenly, so the scan runs through the whole text at every size within its pass limits.
constexpr int EntryCount = 600;

// CR LF lines as the games write them: sections of settings, comments, and EditPackages entries
// (some commented out) spread through the whole text.
QByteArray makeConfig(qsizetype size) {
    const QByteArray block = "[Engine.GameEngine]\r\n"
                             "CacheSizeMegs=32\r\n"
                             "UseSound=True\r\n"
                             ";RenderDevice=D3D9Drv.D3D9RenderDevice\r\n"
                             "ServerActors=IpDrv.UdpBeacon\r\n"
                             "ServerPackages=XWeapons\r\n"
                             "// a comment the way some players write them\r\n"
                             "GridSize=(X=4.000000,Y=4.000000,Z=4.000000)\r\n"
                             "\r\n";
    const qsizetype spacing = size / EntryCount;
    QByteArray text;
    // The last pass can overshoot size by one block and one entry line; the extra room spares a
    // reallocation.
    text.reserve(size + block.size() + 64);
    text += "[URL]\r\nProtocol=ut2004\r\nPort=7777\r\n\r\n";
    int entries = 0;
    while (text.size() < size) {
        text += block;
        // Entry n is due once the text reaches n * spacing, with at most one entry after a block.
        // At 1 MiB the spacing is 1048576 / 600 = 1747, so entry 599 is due at 1046453, before the
        // loop ends, and all 600 get in. A spacing shorter than a block would leave entries out.
        if (entries < EntryCount && text.size() >= qsizetype(entries) * spacing) {
            text += (entries % 10 == 9 ? "//EditPackages=Old" : "EditPackages=Pkg") +
                    QByteArray::number(entries) + "\r\n";
            ++entries;
        }
    }
    return text;
}

struct Timing {
    double scanMs;
    double prepareMs;
};

Timing measure(qsizetype size, int repetitions, const QString& systemFolder) {
    const QByteArray config = makeConfig(size);
    const QString realSource = QDir::fromNativeSeparators(systemFolder) + "/ut2004.ini";
    QFile file(realSource);
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(realSource));
        std::exit(1);
    }
    // QFile buffers what it writes, so the file is closed before PrepareCompileConfig needs it on
    // disk.
    file.close();

    int listed = 0;
    const double scanMs = medianMilliseconds(repetitions, [&] {
        // Starts again for each repetition, so that the check below sees the count of one scan,
        // not the sum of them all.
        listed = 0;
        modUCC::scanEditPackages(config, 1000, [&](const modUCC::PackageEntry& entry) {
            listed += entry.commented ? 0 : 1;
            return true;
        });
    });
    bool ok = true;
    const double prepareMs = medianMilliseconds(repetitions, [&] {
        const modUCC::CompileConfigResult result =
            modUCC::PrepareCompileConfig(systemFolder + "\\", "ut2004.ini", "MyPkg");
        ok = ok && result.ok() && result.configName == "brevlon.ini";
    });
    // Entries 9, 19 and so on up to 599 are commented out, which leaves 600 - 60 = 540 to be
    // listed.
    if (!ok || listed != EntryCount - EntryCount / 10) {
        std::fprintf(stderr, "unexpected result (listed %d)\n", listed);
        std::exit(1);
    }
    const double mb = double(config.size()) / MiB;
    std::printf("%5.1f MiB  scan %8.3f ms (%7.0f MB/s)   PrepareCompileConfig %8.3f ms (%7.0f MB/s)\n", mb,
                scanMs, mb / scanMs * 1000.0, prepareMs, mb / prepareMs * 1000.0);
    return {scanMs, prepareMs};
}

} // namespace

int main() {
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir().mkpath(dir.path() + "/System"))
        return 1;
    const QString systemFolder = QDir::toNativeSeparators(dir.path() + "/System");
    std::printf("EditPackages scan and PrepareCompileConfig, median of the repetitions, "
                "%d entries spread through the text\n",
                EntryCount);
    // Odd repetition counts give the median a true middle element. Both calls use the same
    // ut2004.ini, the second replacing the first's text.
    const Timing small = measure(1 * MiB, 21, systemFolder);
    const Timing large = measure(8 * MiB, 11, systemFolder);
    std::printf("8 MiB / 1 MiB time ratio: scan %.2f, PrepareCompileConfig %.2f\n",
                large.scanMs / small.scanMs, large.prepareMs / small.prepareMs);
    return 0;
}
