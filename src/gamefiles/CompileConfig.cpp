#include "gamefiles/CompileConfig.h"

#include "gamefiles/EditPackages.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace modUCC {

namespace {
// At most this many searches for the EditPackages key, one fewer than the package list makes: a
// package listed further down is not seen, and the copy lists it once more.
constexpr int CompileConfigPassLimit = 999;
} // namespace

CompileConfigResult PrepareCompileConfig(const QString& systemFolder, const QString& sourceName,
                                         const QString& packageBaseName, const QString& sourceFolder) {
    CompileConfigResult result;
    bool encodable = false;
    const QByteArray baseName = platform::toGameText(packageBaseName, &encodable);
    if (!encodable) {
        result.failure = CompileConfigResult::Failure::PackageName;
        result.reason =
            QStringLiteral("The package name \"%1\" cannot be written in the game's code page (%2).")
                .arg(packageBaseName, platform::gameCodePageName());
        return result;
    }
    const QString sourcePath = (sourceFolder.isEmpty() ? systemFolder : sourceFolder) + sourceName;
    const platform::ReadResult source = platform::readWholeFile(sourcePath);
    if (!source.ok) {
        result.failure = CompileConfigResult::Failure::ReadSource;
        result.path = platform::nativePath(sourcePath);
        result.reason = source.error;
        return result;
    }
    const QByteArray& text = source.bytes;

    bool found = false;
    qsizetype lastLineEnd = 0;
    ScanEditPackages(text, CompileConfigPassLimit, [&](const PackageEntry& entry) {
        lastLineEnd = entry.lineEnd;
        found = !entry.commented && entry.name == baseName;
        return !found;
    });
    const qsizetype firstKey = FirstKeyPosition(text);
    if (found || firstKey == 0 || lastLineEnd <= firstKey) {
        result.configName = sourceName;
        return result;
    }

    // Every piece ends as the entry it follows does: CR LF after a CR LF entry, LF after an LF one.
    const QByteArray lineEnd = text.at(lastLineEnd - 1) == '\r' ? "\r\n" : "\n";
    QByteArray output;
    output.reserve(text.size() + baseName.size() + EditPackagesKeyLength + 3 * lineEnd.size());
    output.append(text.constData(), lastLineEnd - 1);
    output.append(lineEnd).append(EditPackagesKey).append(baseName).append(lineEnd);
    output.append(text.constData() + lastLineEnd - 1, text.size() - (lastLineEnd - 1));
    output.append(lineEnd);

    const QString outputPath = systemFolder + QLatin1String(CompileConfigName);
    QString error;
    if (!platform::writeFileAtomically(outputPath, output, &error)) {
        result.failure = CompileConfigResult::Failure::WriteOutput;
        result.path = platform::nativePath(outputPath);
        result.reason = error;
        return result;
    }
    result.configName = QLatin1String(CompileConfigName);
    return result;
}

} // namespace modUCC
