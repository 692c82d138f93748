/*
 * Plays one compiler call from its arguments to an exit code. runDemo opens the log, finds a
 * configuration and hands it to DemoMake, which takes the packages in their configured order: one
 * that already has its .u file is passed over, another is read, checked and saved by compile. The
 * first failure ends the run. The warning total spans all packages, and every ending goes through
 * finish exactly once, which writes the closing lines.
 */
#include "DemoMode.h"

#include "DemoConfig.h"
#include "DemoOutput.h"
#include "DemoScripts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

// Pauses that let the console be watched while it fills: short for a package that is already
// built, longer for each stage of one that is compiled.
constexpr unsigned long kBuiltPackagePauseMs = 30;
constexpr unsigned long kStagePauseMs = 250;

// FAKEUCC_FAST=1 (the tests) leaves the pauses out.
void pause(unsigned long msecs) {
    // The environment is read once, at the first pause; a later change has no effect in the same
    // process. An unset or non-numeric value counts as 0 and keeps the pauses.
    static const bool fast = qEnvironmentVariableIntValue("FAKEUCC_FAST") == 1;
    if (!fast)
        QThread::msleep(msecs);
}

// The order is the precedence: defaultConfig takes the first of these that exists.
const char* const kDefaultConfigs[] = {"UT2004.ini", "UT2003.ini", "UnrealTournament.ini", "Unreal.ini"};

QString timestamp() {
    return QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yy HH:mm:ss"));
}

// "----...----Core - Release----...----", 70 characters, the name centred.
QString heading(const QString& package) {
    // "Core - Release" has 14 characters, so 28 dashes go on each side. With an odd length such as
    // 15, the left gets 27 and the right the remaining 28. A title over 70 characters is kept
    // whole, without dashes.
    const QString title = package + QStringLiteral(" - Release");
    const qsizetype left = qMax<qsizetype>(0, (70 - title.size()) / 2);
    const qsizetype right = qMax<qsizetype>(0, 70 - title.size() - left);
    return QString(left, QLatin1Char('-')) + title + QString(right, QLatin1Char('-'));
}

struct Arguments {
    QString command;
    QString config; // the ini= value; empty when none was given
};

// The command is the first argument with neither a leading "-" nor a "="; later plain words are
// ignored, while a later ini= replaces an earlier one. "make -silent INI=Demo.ini" gives the
// command "make" and the configuration "Demo.ini".
Arguments parseArguments(const QStringList& arguments) {
    Arguments parsed;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("ini="), Qt::CaseInsensitive))
            parsed.config = argument.mid(4);
        else if (parsed.command.isEmpty() && !argument.startsWith(QLatin1Char('-')) &&
                 !argument.contains(QLatin1Char('=')))
            parsed.command = argument;
    }
    return parsed;
}

class DemoMake {
public:
    // The game folder is the parent of ownFolder: "/Game/System" gives "/Game". ownFolder must
    // come without a trailing slash, since "/Game/System/" would give "/Game/System". The output
    // object is held by reference and must outlive this one.
    DemoMake(const QString& ownFolder, DemoOutput& out)
        : m_ownFolder(ownFolder), m_gameFolder(QFileInfo(ownFolder).absolutePath()), m_out(out) {}

    // The exit code: 0 after success, 1 after a failure or a critical stop.
    int run(const QString& configPath) {
        QFile config(configPath);
        if (!config.open(QIODevice::ReadOnly))
            return critical(QStringLiteral("Can't read configuration file '%1'").arg(configPath));
        m_out.log(QStringLiteral("Log: Executing Class Editor.MakeCommandlet"));
        const QStringList packages = editPackagesOf(config.readAll());
        for (const QString& package : packages) {
            m_out.both(QStringLiteral("Heading"), heading(package));
            // Existence alone decides; timestamps are not compared. A package with changed sources
            // is therefore compiled again only after its .u file has been deleted.
            if (QFileInfo(entryIn(m_ownFolder, package + QStringLiteral(".u"))).isFile()) {
                pause(kBuiltPackagePauseMs);
                continue;
            }
            // A non-zero result means compile has already written the closing lines, so it is
            // passed on without another finish. Packages further down the list stay untouched.
            const int result = compile(package);
            if (result != 0)
                return result;
        }
        m_out.both(QStringLiteral("Log"),
                   QStringLiteral("Success - 0 error(s), %1 warning(s)").arg(m_warnings));
        finish();
        return 0;
    }

    // Public because runDemo also reports the failures that come before run. It returns the exit
    // code, so a caller can report and leave in one statement.
    int critical(const QString& text) {
        m_out.both(QStringLiteral("Critical"), text);
        finish();
        return 1;
    }

private:
    int compile(const QString& package) {
        const QString fileName = package + QStringLiteral(".u");
        // Sources lie beside ownFolder, not in it. The two nested lookups match the package folder
        // and "Classes" separately, each in any letter case.
        const QString classesFolder = entryIn(entryIn(m_gameFolder, package), QStringLiteral("Classes"));
        const QList<ScriptClass> classes = readScriptClasses(classesFolder);
        // An absent folder ends up here just like one without readable .uc files.
        if (classes.isEmpty())
            return critical(QStringLiteral("Can't find files matching ..\\%1\\Classes\\*.uc").arg(package));

        m_out.log(QStringLiteral("Warning: Failed to load '%1': Can't find file '%1'").arg(fileName));
        m_out.log(QStringLiteral("Warning: Failed loading package: Can't find file '%1'").arg(fileName));
        m_out.both(QStringLiteral("Log"), QStringLiteral("Analyzing..."));
        for (const ScriptClass& script : classes) {
            if (!script.parent.isEmpty())
                m_out.log(QStringLiteral("Log: Class: %1 extends %2").arg(script.name, script.parent));
            m_out.log(QStringLiteral("Log: Imported: Class %1.%2").arg(package, script.name));
        }
        pause(kStagePauseMs);

        // All classes are parsed before the first is compiled, so an error in the last one still
        // stops the package ahead of its own warnings. The count in the failure line then holds
        // only warnings from packages compiled earlier in the run.
        for (const ScriptClass& script : classes) {
            m_out.both(QStringLiteral("Log"), QStringLiteral("Parsing %1").arg(script.name));
            if (const std::optional<ScriptFinding> error = parseError(script)) {
                const QString line = error->format(QStringLiteral("Error"));
                m_out.console(line);
                m_out.log(QStringLiteral("Error: ") + line);
                m_out.both(QStringLiteral("Log"), QStringLiteral("Compile aborted due to errors."));
                m_out.both(QStringLiteral("Log"),
                           QStringLiteral("Failure - 1 error(s), %1 warning(s)").arg(m_warnings));
                finish();
                return 1;
            }
        }
        pause(kStagePauseMs);

        // These totals start afresh for each package, unlike m_warnings, which the final success
        // line reports for the whole run.
        int lines = 0;
        int statements = 0;
        for (const ScriptClass& script : classes) {
            m_out.both(QStringLiteral("Log"), QStringLiteral("Compiling %1").arg(script.name));
            for (const ScriptFinding& warning : compileWarnings(script)) {
                const QString line = warning.format(QStringLiteral("Warning"));
                m_out.console(line);
                m_out.log(QStringLiteral("Warning: ") + line);
                ++m_warnings;
            }
            lines += int(script.lines.size());
            statements += statementCount(script);
        }
        pause(kStagePauseMs);

        for (const ScriptClass& script : classes)
            m_out.both(QStringLiteral("Log"), QStringLiteral("Importing Defaults for %1").arg(script.name));
        m_out.log(
            QStringLiteral("Log: Success: Compiled %1 line(s), %2 statement(s).").arg(lines).arg(statements));
        m_out.log(QString());
        if (!save(package, fileName))
            return critical(QStringLiteral("Can't save '%1'").arg(fileName));
        // The move has already succeeded inside save when this line is logged.
        m_out.log(QStringLiteral("Log: Moving 'Save.tmp' to '%1'").arg(fileName));
        return 0;
    }

    // Written under a temporary name and moved into place, so a stopped run leaves no half package.
    bool save(const QString& package, const QString& fileName) {
        // The temporary file sits in the same folder as its target, so the move is a plain rename.
        // Truncating clears whatever an earlier run left under this name.
        const QString temporary = m_ownFolder + QStringLiteral("/Save.tmp");
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QByteArray content = "Brevlon demo package " + package.toLocal8Bit() + "\r\n";
        if (file.write(content) != content.size())
            return false;
        // Closing writes out buffered bytes and releases the file before it is renamed.
        file.close();
        const QString target = entryIn(m_ownFolder, fileName);
        // QFile::rename does not overwrite an existing file, so the target has to go first.
        // Usually there is none, hence the ignored result; if a removal fails, the rename fails
        // too and reports it.
        QFile::remove(target);
        return QFile::rename(temporary, target);
    }

    void finish() {
        m_out.log(QStringLiteral("Exit: Preparing to exit."));
        m_out.log(QStringLiteral("Exit: Exiting."));
        m_out.log(QStringLiteral("Uninitialized: Log file closed, ") + timestamp());
        m_out.console(QStringLiteral("Log file closed, ") + timestamp());
    }

    QString m_ownFolder;
    QString m_gameFolder;
    DemoOutput& m_out;
    int m_warnings = 0;
};

QString defaultConfig(const QString& ownFolder) {
    for (const char* name : kDefaultConfigs) {
        const QString path = findFile(ownFolder, QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

} // namespace

int runDemo(const QString& ownFolder, const QStringList& arguments) {
    // The log is opened before the arguments are looked at, so that a wrong command or a missing
    // configuration is recorded too. entryIn reuses an existing log whose name differs only in
    // case.
    DemoOutput out(entryIn(ownFolder, QStringLiteral("UCC.log")));
    out.log(QStringLiteral("Log: Log file open, ") + timestamp());
    out.log(QStringLiteral("Init: Brevlon demo compiler, a stand-in for the game's ucc"));
    out.log(QStringLiteral("Init: Command line: ") + arguments.join(QLatin1Char(' ')));
    out.log(QStringLiteral("Init: Base directory: ") + QDir::toNativeSeparators(ownFolder) +
            QDir::separator());

    const QString rule(39, QLatin1Char('='));
    out.console(rule);
    out.console(QStringLiteral("ucc.exe: Brevlon demo compiler"));
    out.console(QStringLiteral("Builds the EditPackages of its configuration"));
    out.console(rule);
    out.console(QString());

    const Arguments parsed = parseArguments(arguments);
    DemoMake make(ownFolder, out);
    // A call without a command lands here as well, since an empty text does not equal "make".
    if (parsed.command.compare(QLatin1String("make"), Qt::CaseInsensitive) != 0) {
        out.console(QStringLiteral("Usage: ucc make [ini=<configuration file>]"));
        return make.critical(QStringLiteral("Unknown command '%1'").arg(parsed.command));
    }
    // A relative ini= path is resolved from ownFolder, not from the working directory. An ini=
    // with nothing after it counts as not given.
    const QString configPath =
        parsed.config.isEmpty() ? defaultConfig(ownFolder) : findFile(ownFolder, parsed.config);
    if (configPath.isEmpty())
        return make.critical(
            QStringLiteral("Can't find configuration file '%1'")
                .arg(parsed.config.isEmpty() ? QStringLiteral("UT2004.ini") : parsed.config));
    out.log(QStringLiteral("Init: Ini:%1").arg(QFileInfo(configPath).fileName()));
    return make.run(configPath);
}
