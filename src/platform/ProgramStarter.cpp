#include "platform/ProgramStarter.h"

#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace platform {

namespace {
DetachedProgramStarter g_defaultStarter;
ProgramStarter* g_starter = &g_defaultStarter;

#ifdef Q_OS_WIN
// One argument for a command line that cmd.exe reads: always quoted, so that blanks and its own
// characters (&, |, ^, parentheses) stay inside; quotes and the backslashes before them escaped as
// the C runtime expects.
QString quotedForCmd(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        quoted += QString(c == QLatin1Char('"') ? 2 * backslashes + 1 : backslashes, QLatin1Char('\\'));
        quoted += c;
        backslashes = 0;
    }
    return quoted + QString(2 * backslashes, QLatin1Char('\\')) + QLatin1Char('"');
}

// CreateProcess finds only .exe files for a bare name: the program is looked up through PATH and
// PATHEXT.
QString windowsProgramFile(const QString& program) {
    const bool hasFolder = program.contains(QLatin1Char('\\')) || program.contains(QLatin1Char('/'));
    const QString file = hasFolder ? program : QStandardPaths::findExecutable(program);
    return file.isEmpty() ? program : file;
}

bool isBatchFile(const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == QLatin1String("cmd") || suffix == QLatin1String("bat");
}

// A batch file (VS Code's "code" is code.cmd) runs through cmd.exe.
void setWindowsCommand(QProcess& process, const QString& program, const QStringList& arguments) {
    const QString file = windowsProgramFile(program);
    if (!isBatchFile(file)) {
        process.setProgram(file);
        process.setArguments(arguments);
        return;
    }
    QString line = quotedForCmd(QDir::toNativeSeparators(file));
    for (const QString& argument : arguments)
        line += QLatin1Char(' ') + quotedForCmd(argument);
    const QString shell = qEnvironmentVariable("ComSpec", QStringLiteral("cmd.exe"));
    process.setProgram(shell);
    // /s: cmd.exe drops the outer quotes only and keeps the quoted program path as one argument.
    process.setNativeArguments(QStringLiteral("/d /s /c \"%1\"").arg(line));
}

// The program's first window opens maximised, as ShowWindow's SW_SHOWDEFAULT then reads it.
void openMaximised(QProcess& process) {
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = SW_SHOWMAXIMIZED;
    });
}
#endif

// The first character that cmd.exe would change inside the quotes of its command line; null when none.
QChar characterCmdExeAlters(const QString& text) {
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('!') || c == QLatin1Char('"') || c.unicode() < 0x20)
            return c;
    }
    return {};
}

QString characterName(QChar c) {
    return c.unicode() < 0x20 ? QStringLiteral("control character")
                              : QLatin1Char('"') + QString(c) + QLatin1Char('"');
}

QString commandText(const QString& program, const QStringList& arguments) {
    QStringList words{program};
    for (const QString& argument : arguments)
        words.append(argument.contains(QLatin1Char(' ')) ? QLatin1Char('"') + argument + QLatin1Char('"')
                                                         : argument);
    return words.join(QLatin1Char(' '));
}

} // namespace

ProgramStarter& programStarter() {
    return *g_starter;
}

void installProgramStarter(ProgramStarter* starter) {
    g_starter = starter ? starter : &g_defaultStarter;
}

QString cmdExeRefusal(const QString& batchFile, const QStringList& arguments) {
    for (const QString& text : QStringList{batchFile} + arguments) {
        const QChar altered = characterCmdExeAlters(text);
        if (!altered.isNull())
            return QStringLiteral(
                       "%1 is a batch file, which runs through cmd.exe, and cmd.exe would alter the %2 "
                       "in %3.\nChoose an editor that is a program (.exe) instead.")
                .arg(batchFile, characterName(altered), text);
    }
    return {};
}

QString startRefusal(const QString& program, const QStringList& arguments) {
#ifdef Q_OS_WIN
    const QString file = windowsProgramFile(program);
    return isBatchFile(file) ? cmdExeRefusal(QDir::toNativeSeparators(file), arguments) : QString();
#else
    Q_UNUSED(program);
    Q_UNUSED(arguments);
    return {};
#endif
}

bool DetachedProgramStarter::startDetached(const QString& program, const QStringList& arguments,
                                           StartedWindow window, StartedProgramFailed failed) {
#ifdef Q_OS_WIN
    // A file path is never handed to cmd.exe as a command.
    if (!startRefusal(program, arguments).isEmpty())
        return false;
#endif
    // Never deleted while it runs: QProcess's destructor would end the viewer with Brevlon.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    setWindowsCommand(*process, program, arguments);
    if (window == StartedWindow::Maximised)
        openMaximised(*process);
#else
    Q_UNUSED(window); // the desktop's opener places the window itself
    process->setProgram(program);
    process->setArguments(arguments);
#endif
    process->start();
    if (!process->waitForStarted(-1)) {
        delete process;
        return false;
    }
    const QString command = commandText(program, arguments);
    QObject::connect(process, &QProcess::finished, process,
                     [process, program, command, failed](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status == QProcess::NormalExit && exitCode == 0)
                             return;
                         const QString how = status == QProcess::NormalExit
                                                 ? QStringLiteral("exited with status %1").arg(exitCode)
                                                 : QStringLiteral("crashed");
                         if (failed)
                             failed(how);
                         else
                             showMessage(QStringLiteral("%1 %2:\n%3").arg(program, how, command),
                                         MessageIcon::Critical);
                     });
    return true;
}

QStringList splitCommandLine(const QString& commandLine) {
    return QProcess::splitCommand(commandLine);
}

QString findOnPath(const QString& programName) {
    return QStandardPaths::findExecutable(programName);
}

QString textViewerProgram() {
#ifdef Q_OS_WIN
    static const QString notepad = QStringLiteral("C:\\WINDOWS\\NOTEPAD.EXE");
    return fileExists(notepad) ? notepad : QString();
#else
    return findOnPath(QStringLiteral("xdg-open"));
#endif
}

} // namespace platform
