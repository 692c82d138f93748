#include "gamefiles/CompileConfig.h"

#include "gamefiles/EditPackages.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"

namespace modUCC {

namespace {
constexpr int CompileConfigPassLimit = 999;
}

CompileConfigResult PrepareCompileConfig(const QString& systemFolder, const QString& sourceName,
                                         const QString& packageBaseName) {
    CompileConfigResult result;
    const QString sourcePath = systemFolder + sourceName;
    const platform::ReadResult source = platform::readWholeFile(sourcePath);
    if (!source.ok) {
        result.failure = CompileConfigResult::Failure::ReadSource;
        result.path = platform::nativePath(sourcePath);
        result.reason = source.error;
        return result;
    }
    const QByteArray& text = source.bytes;
    const QByteArray baseName = platform::toSystem8Bit(packageBaseName);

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

    const QByteArray crlf("\r\n");
    QByteArray output;
    output.reserve(text.size() + baseName.size() + EditPackagesKeyLength + 6);
    output.append(text.constData(), lastLineEnd - 1);
    output.append(crlf).append(EditPackagesKey).append(baseName).append(crlf);
    output.append(text.constData() + lastLineEnd - 1, text.size() - (lastLineEnd - 1));
    output.append(crlf);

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
