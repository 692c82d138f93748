/*
 * Leads from a run-time warning to the source line that declares its code. The path of the class
 * file is built from the package and class names, the file is scanned once and the outcome kept,
 * and the line found there goes into a Problem. The second class is a separate store that its
 * caller fills with such problems; it finds them again by the warning's key, whichever object a
 * later line names.
 */
#include "compile/WarningSources.h"

#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/TrustedFiles.h"

namespace {

// No class's source is bigger; a larger file in its place is no source to read whole.
constexpr qsizetype MaxSourceBytes = 16 * 1024 * 1024;

QString inFolder(const QString& folder, const QString& name) {
    return modUCC::NormalizeDir(folder) + name;
}

} // namespace

WarningSources::WarningSources(const QString& directory, const QHash<QString, QString>& outside)
    : m_directory(directory) {
    // Lower-case keys let a warning find its package's folder however either one spells the name.
    for (auto it = outside.cbegin(); it != outside.cend(); ++it)
        m_outside.insert(it.key().toLower(), it.value());
}

QString WarningSources::classFile(const ScriptCode& code) const {
    const QString sources = m_outside.value(code.package.toLower(), inFolder(m_directory, code.package));
    return inFolder(inFolder(sources, QStringLiteral("Classes")), code.className + QStringLiteral(".uc"));
}

// A failed attempt is kept as null, so later warnings of the same class do not touch the disk
// again, and a file that appears afterwards is not noticed. The pointer returned belongs to
// m_files.
const ScriptDeclarations* WarningSources::declarationsOf(const QString& path) {
    const auto found = m_files.constFind(path);
    if (found != m_files.cend())
        return found->get();
    std::shared_ptr<const ScriptDeclarations> declarations;
    if (platform::fileExists(path)) {
        const platform::ReadResult source = platform::readFileStart(path, MaxSourceBytes);
        // A file cut off at the limit is refused whole, since declarations after the cut would
        // seem to be absent.
        if (source.ok && !source.truncated)
            declarations = std::make_shared<const ScriptDeclarations>(source.bytes);
    }
    m_files.insert(path, declarations);
    return declarations.get();
}

std::optional<Problem> WarningSources::problemOf(const ScriptWarning& warning) {
    const QString path = classFile(warning.code);
    const ScriptDeclarations* declarations = declarationsOf(path);
    if (!declarations)
        return std::nullopt;
    Problem problem;
    problem.pathText = path;
    problem.file = platform::nativePath(path);
    problem.line = qMax(1, declarations->lineOf(warning.code.state, warning.code.function));
    problem.severity = warning.critical ? Problem::Severity::Error : Problem::Severity::Warning;
    problem.text = warning.problemText();
    return problem;
}

void FoundWarnings::add(const ScriptWarning& warning, const Problem& problem) {
    m_byKey.insert(warning.key(), problem);
}

std::optional<Problem> FoundWarnings::problemOn(QStringView line) const {
    const std::optional<ScriptWarning> warning = parseScriptWarning(line);
    return warning ? problemOf(*warning) : std::nullopt;
}

std::optional<Problem> FoundWarnings::problemOf(const ScriptWarning& warning) const {
    const auto found = m_byKey.constFind(warning.key());
    if (found == m_byKey.cend())
        return std::nullopt;
    return *found;
}
