#include "gamefiles/CompileConfig.h"

#include "gamefiles/EditPackages.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "platform/TrustedFiles.h"

namespace modUCC {

namespace {

// At most this many searches for the EditPackages key, one fewer than the package list makes: a
// package listed further down is not seen, and the copy lists it once more.
constexpr int CompileConfigPassLimit = 999;

// The likeliest reason why the scan found no entry with a line end; empty when the text shows none.
QString likelyCause(const QByteArray& text) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("the file is empty");
    if (text.startsWith("\xff\xfe") || text.startsWith("\xfe\xff") || text.contains('\0'))
        return QStringLiteral("UTF-16?");
    const qsizetype lastKey = text.lastIndexOf(EditPackagesKey);
    if (lastKey >= 0 && text.indexOf('\n', lastKey) < 0)
        return text.indexOf('\r', lastKey) >= 0 ? QStringLiteral("CR-only line ends?")
                                                : QStringLiteral("no line end after the last entry?");
    if (lastKey < 0 && text.toLower().contains("editpackages="))
        return QStringLiteral("\"EditPackages=\" in another letter case?");
    return {};
}

// The packages that no entry lists, as the caller named them: "MyPkg", or "MyPkg, Base".
QString unlistedNames(const QStringList& names, const QList<QByteArray>& encoded,
                      const QList<QByteArray>& missing) {
    QStringList unlisted;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (missing.contains(encoded.at(i)))
            unlisted.append(names.at(i));
    }
    return unlisted.join(QStringLiteral(", "));
}

} // namespace

QString NoEntriesMessage(const QByteArray& configText, const QString& configName,
                         const QString& packageBaseName) {
    const QString cause = likelyCause(configText);
    return QStringLiteral("No EditPackages entries found in %1%2: %3 could not be added.")
        .arg(configName, cause.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(cause), packageBaseName);
}

CompileConfigResult PrepareCompileConfig(const QString& systemFolder, const QString& sourceName,
                                         const QString& packageBaseName, const QString& sourceFolder) {
    return PrepareCompileConfig(systemFolder, sourceName, QStringList{packageBaseName}, sourceFolder);
}

CompileConfigResult PrepareCompileConfig(const QString& systemFolder, const QString& sourceName,
                                         const QStringList& packageBaseNames, const QString& sourceFolder) {
    CompileConfigResult result;
    QList<QByteArray> baseNames;
    for (const QString& packageBaseName : packageBaseNames) {
        bool encodable = false;
        baseNames.append(platform::toGameText(packageBaseName, &encodable));
        if (!encodable) {
            result.failure = CompileConfigResult::Failure::PackageName;
            result.reason =
                QStringLiteral("The package name \"%1\" cannot be written in the game's code page (%2).")
                    .arg(packageBaseName, platform::gameCodePageName());
            return result;
        }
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

    // The names no uncommented entry lists yet, in the order given; the scan ends once all are found.
    QList<QByteArray> missing = baseNames;
    qsizetype lastLineEnd = 0;
    ScanEditPackages(text, CompileConfigPassLimit, [&](const PackageEntry& entry) {
        lastLineEnd = entry.lineEnd;
        if (!entry.commented)
            missing.removeAll(entry.name);
        return !missing.isEmpty();
    });
    const qsizetype firstKey = FirstKeyPosition(text);
    if (missing.isEmpty() || firstKey == 0 || lastLineEnd <= firstKey) {
        result.configName = sourceName;
        if (!missing.isEmpty())
            result.notListed =
                NoEntriesMessage(text, sourceName, unlistedNames(packageBaseNames, baseNames, missing));
        return result;
    }

    // Every piece ends as the entry it follows does: CR LF after a CR LF entry, LF after an LF one.
    const QByteArray lineEnd = text.at(lastLineEnd - 1) == '\r' ? "\r\n" : "\n";
    QByteArray output;
    qsizetype added = 0;
    for (const QByteArray& name : missing)
        added += lineEnd.size() + EditPackagesKeyLength + name.size();
    output.reserve(text.size() + added + 2 * lineEnd.size());
    output.append(text.constData(), lastLineEnd - 1);
    for (const QByteArray& name : missing)
        output.append(lineEnd).append(EditPackagesKey).append(name);
    output.append(lineEnd);
    output.append(text.constData() + lastLineEnd - 1, text.size() - (lastLineEnd - 1));
    output.append(lineEnd);

    const QString outputPath = systemFolder + QLatin1String(CompileConfigName);
    QString error;
    if (!platform::writeFileSafely(outputPath, output, &error)) {
        result.failure = CompileConfigResult::Failure::WriteOutput;
        result.path = platform::nativePath(outputPath);
        result.reason = error;
        return result;
    }
    result.configName = QLatin1String(CompileConfigName);
    return result;
}

} // namespace modUCC
