/*
 * Loads a package's scripts into memory and judges them by line patterns, without a real grammar.
 * readScriptClasses fills each ScriptClass once; parseError, compileWarnings and statementCount
 * then scan its lines independently, without changing them. Findings number lines from 1, so the
 * list index is raised by one.
 */
#include "DemoScripts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString withoutComment(const QString& line) {
    const qsizetype comment = line.indexOf(QLatin1String("//"));
    return comment < 0 ? line : line.left(comment);
}

QString parentOf(const QStringList& lines) {
    // The declaration must stand on one line up to the parent's name. "class Door extends
    // Engine.Mover;" gives "Engine.Mover", package prefix included.
    static const QRegularExpression declaration(QStringLiteral("^\\s*class\\s+\\w+\\s+extends\\s+([\\w.]+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = declaration.match(line);
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}

qsizetype wordCount(const QStringList& lines, const QString& word) {
    // The word boundaries keep a variable "i" from being found inside "index". Escaping makes the
    // name match literally, whatever characters the declaration held.
    const QRegularExpression pattern(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)),
                                     QRegularExpression::CaseInsensitiveOption);
    qsizetype count = 0;
    for (const QString& line : lines) {
        QRegularExpressionMatchIterator it = pattern.globalMatch(withoutComment(line));
        while (it.hasNext()) {
            it.next();
            ++count;
        }
    }
    return count;
}

} // namespace

QString ScriptFinding::format(const QString& severity) const {
    // Severity and text are filled in by a single call, so a "%" sequence inside one is not
    // replaced by the other.
    return QStringLiteral("%1(%2) : %3, %4").arg(path).arg(line).arg(severity, text);
}

QList<ScriptClass> readScriptClasses(const QString& classesFolder) {
    QList<ScriptClass> classes;
    QDir folder(classesFolder);
    const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : files) {
        if (info.suffix().compare(QLatin1String("uc"), Qt::CaseInsensitive) != 0)
            continue;
        QFile file(info.absoluteFilePath());
        // A file that cannot be opened is left out without a message.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ScriptClass script;
        script.name = info.completeBaseName();
        script.path = QDir::toNativeSeparators(info.absoluteFilePath());
        const QString text = QString::fromLocal8Bit(file.readAll());
        script.lines = text.split(QLatin1Char('\n'));
        // Text ending in a line break leaves an empty last piece that is no line: "a\r\nb\r\n"
        // splits into three pieces and ends as "a" and "b". An empty file ends with no lines.
        if (!script.lines.isEmpty() && script.lines.last().isEmpty())
            script.lines.removeLast();
        for (QString& line : script.lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
        }
        script.parent = parentOf(script.lines);
        classes.append(script);
    }
    return classes;
}

std::optional<ScriptFinding> parseError(const ScriptClass& script) {
    static const QRegularExpression word(QStringLiteral("\\berror\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (qsizetype i = 0; i < script.lines.size(); ++i) {
        // Comments are not stripped here, so the word stops the class even after "//". "errors"
        // does not match.
        const QRegularExpressionMatch match = word.match(script.lines.at(i));
        if (match.hasMatch())
            return ScriptFinding{script.path, int(i + 1),
                                 QStringLiteral("Unexpected '%1'").arg(match.captured(0))};
    }
    return std::nullopt;
}

QList<ScriptFinding> compileWarnings(const ScriptClass& script) {
    // "local int i, Count[4];" captures "i, Count[4]"; splitting at the comma and removing the
    // array size leaves "i" and "Count".
    static const QRegularExpression local(QStringLiteral("^\\s*local\\s+[\\w.<>]+\\s+([^;]+);"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression arraySize(QStringLiteral("\\[.*\\]"));
    QList<ScriptFinding> warnings;
    for (qsizetype i = 0; i < script.lines.size(); ++i) {
        const QRegularExpressionMatch match = local.match(withoutComment(script.lines.at(i)));
        if (!match.hasMatch())
            continue;
        const QStringList names = match.captured(1).split(QLatin1Char(','));
        for (QString name : names) {
            name = name.remove(arraySize).trimmed();
            // A count of 1 is the declaration itself. The whole class is searched, so the same
            // name in another function also counts as a use; mentions in "//" comments do not.
            if (!name.isEmpty() && wordCount(script.lines, name) == 1)
                warnings.append({script.path, int(i + 1),
                                 QStringLiteral("'%1' : unreferenced local variable").arg(name)});
        }
    }
    return warnings;
}

int statementCount(const ScriptClass& script) {
    static const QRegularExpression declaration(QStringLiteral("^(class|var|local|const)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    int count = 0;
    for (const QString& line : script.lines) {
        // Trimming lets the pattern anchor at the first character and finds the ";" before a
        // trailing comment. A line adds at most one: "a = 1; b = 2;" counts once.
        const QString code = withoutComment(line).trimmed();
        if (code.endsWith(QLatin1Char(';')) && !declaration.match(code).hasMatch())
            ++count;
    }
    return count;
}
