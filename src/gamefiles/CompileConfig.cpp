#include "gamefiles/CompileConfig.h"

#include "gamefiles/EditPackages.h"
#include "platform/FileSystem.h"
#include "platform/TextCodec.h"
#include "platform/TrustedFiles.h"

#include <optional>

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

// The first name that the game's code page cannot write; nothing when it writes them all.
std::optional<QString> unwritableName(const QStringList& names) {
    for (const QString& name : names) {
        bool encodable = false;
        platform::toGameText(name, &encodable);
        if (!encodable)
            return name;
    }
    return std::nullopt;
}

// The text with an entry for each name inserted after the entry whose line ends at lastLineEnd
// (from 1). Every piece ends as that entry does: CR LF after a CR LF entry, LF after an LF one.
QByteArray withEntries(const QByteArray& text, qsizetype lastLineEnd, const QList<QByteArray>& names) {
    const QByteArray lineEnd = text.at(lastLineEnd - 1) == '\r' ? "\r\n" : "\n";
    QByteArray output;
    qsizetype added = 0;
    for (const QByteArray& name : names)
        added += lineEnd.size() + EditPackagesKeyLength + name.size();
    output.reserve(text.size() + added + 2 * lineEnd.size());
    output.append(text.constData(), lastLineEnd - 1);
    for (const QByteArray& name : names)
        output.append(lineEnd).append(EditPackagesKey).append(name);
    output.append(lineEnd);
    output.append(text.constData() + lastLineEnd - 1, text.size() - (lastLineEnd - 1));
    output.append(lineEnd);
    return output;
}

} // namespace

QString noEntriesMessage(const QByteArray& configText, const QString& configName,
                         const QString& packageBaseName) {
    const QString cause = likelyCause(configText);
    return QStringLiteral("No EditPackages entries found in %1%2: %3 could not be added.")
        .arg(configName, cause.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(cause), packageBaseName);
}

CompileConfigResult PrepareCompileConfig(const QString& systemFolder, const QString& sourceName,
                                         const QString& packageBaseName, const QString& sourceFolder) {
    return PrepareCompileConfig(systemFolder, sourceName, QStringList{packageBaseName}, sourceFolder);
}

ListedConfig listPackagesIn(const QByteArray& text, const QString& textName,
                            const QStringList& packageBaseNames) {
    QList<QByteArray> baseNames;
    for (const QString& packageBaseName : packageBaseNames)
        baseNames.append(platform::toGameText(packageBaseName));
    // The names no uncommented entry lists yet, in the order given; the scan ends once all are found.
    QList<QByteArray> missing = baseNames;
    qsizetype lastLineEnd = 0;
    scanEditPackages(text, CompileConfigPassLimit, [&](const PackageEntry& entry) {
        lastLineEnd = entry.lineEnd;
        if (!entry.commented)
            missing.removeAll(entry.name);
        return !missing.isEmpty();
    });
    ListedConfig listed;
    if (missing.isEmpty())
        return listed;
    const qsizetype firstKey = firstKeyPosition(text);
    if (firstKey == 0 || lastLineEnd <= firstKey)
        listed.notListed =
            noEntriesMessage(text, textName, unlistedNames(packageBaseNames, baseNames, missing));
    else
        listed.copy = withEntries(text, lastLineEnd, missing);
    return listed;
}

CompileConfigResult PrepareCompileConfig(const QString& systemFolder, const QString& sourceName,
                                         const QStringList& packageBaseNames, const QString& sourceFolder) {
    CompileConfigResult result;
    if (const std::optional<QString> name = unwritableName(packageBaseNames)) {
        result.failure = CompileConfigResult::Failure::PackageName;
        result.reason =
            QStringLiteral("The package name \"%1\" cannot be written in the game's code page (%2).")
                .arg(*name, platform::gameCodePageName());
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
    const ListedConfig listed = listPackagesIn(source.bytes, sourceName, packageBaseNames);
    if (listed.copy.isNull()) {
        result.configName = sourceName;
        result.notListed = listed.notListed;
        return result;
    }
    const QString outputPath = systemFolder + QLatin1String(CompileConfigName);
    QString error;
    if (!platform::writeFileSafely(outputPath, listed.copy, &error)) {
        result.failure = CompileConfigResult::Failure::WriteOutput;
        result.path = platform::nativePath(outputPath);
        result.reason = error;
        return result;
    }
    result.configName = QLatin1String(CompileConfigName);
    return result;
}

} // namespace modUCC
