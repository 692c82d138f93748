// Cost of resolving very long path texts on a small folder tree.
// Expected: linear in the number of components (100k / 10k time ratio below 20), 100k well under 1 s.
#include "MedianTime.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

struct Shape {
    const char* label;
    const char* component; // repeated after the existing folder "System"
};

// The existing folder, then count copies of the component, then a file name.
QString longPath(const QString& systemFolder, const char* component, int count) {
    QString path = systemFolder;
    path.reserve(path.size() + count * int(qstrlen(component)) + 16);
    for (int i = 0; i < count; ++i)
        path += QLatin1String(component);
    return path + QStringLiteral("\\UT2004.ini");
}

} // namespace

int main() {
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir().mkpath(dir.path() + "/System/Sub"))
        return 1;
    const QString systemFolder = QDir::toNativeSeparators(dir.path() + "/System");
    const Shape shapes[] = {
        {"missing folders", "\\missing"},
        {"down and up again, other case", "\\SUB\\.."},
        {"current folder", "\\."},
    };
    std::printf("fileExists on long paths, median of 5\n");
    for (const Shape& shape : shapes) {
        double times[2] = {};
        const int counts[2] = {10000, 100000};
        for (int i = 0; i < 2; ++i) {
            const QString path = longPath(systemFolder, shape.component, counts[i]);
            times[i] = medianMilliseconds(5, [&] { platform::fileExists(path); });
            std::printf("%-32s %7d components %9.3f ms\n", shape.label, counts[i], times[i]);
        }
        std::printf("%-32s 100k / 10k time ratio %.2f\n", shape.label, times[1] / times[0]);
    }
    return 0;
}
