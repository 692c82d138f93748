// The stand-in compiler's script: fakeucc-script.txt beside the program, one command a line, run
// in order. Empty lines and lines beginning with "#" are skipped.
//   out TEXT       writes TEXT to standard output
//   err TEXT       writes TEXT to standard error
//   sleep MS       waits MS milliseconds
//   lines BYTES    writes BYTES bytes of typical compiler lines to standard output, as fast as it can
//   repeat N TEXT  writes TEXT to standard output N times, as fast as it can
//   loglines BYTES as lines, and the same lines to UCC.log, as the compiler logs what it prints
//   varied BYTES   writes BYTES bytes of lines as a large build writes them: CR LF, most of them
//                  the compiler's progress through many classes, one in 50 a warning of its own
//                  (another class's file, another line); the same lines go to UCC.log with the
//                  prefixes the log gives them ("Log: ", "Warning: ")
//   log TEXT       appends TEXT to UCC.log beside the program (the run's first log command starts it anew)
//   logname NAME   names the log NAME instead of UCC.log from then on, as a game names its own
//                  (UT2004.log)
//   both TEXT      writes TEXT to standard output and appends it to the log, as a game prints its log
//   logrepeat N TEXT  appends TEXT to the log N times, as fast as it can
//   logfile PATH   copies the file PATH over UCC.log beside the program
//   build NAME     writes the package file NAME beside the program, as a compile that built it
//   buildmissing NAME  the same unless the file is there already, as the compiler skips a package
//                  whose file exists
//   buildempty NAME  writes the package file NAME beside the program with nothing in it, as a compile
//                  that a full disk cut short leaves it
//   backdate MS    sets the modification time of UCC.log (where it writes it now) MS milliseconds back,
//                  as a file system whose coarse clock stamps a file written just after the start of
//                  the run with a time before it
//   cat PATH       writes the file PATH (relative to the program's folder) to standard output, or
//                  "no such file: PATH" and a line break
//   linger         starts a grandchild that keeps running (for a minute) and waits until its pid is in
//                  grandchild.pid
//   cwd            appends the current folder, as one line, to cwd.txt beside the program
//   showwindow     writes how its starter asked its window to open to showwindow.txt beside the
//                  program: "maximised", "default" (the starter said nothing), or the number
//                  asked for; always "default" outside Windows
//   waitfor PATH   waits until the file PATH exists (a minute at most)
//   prefdir PATH   acts as a native port: writes "WARNING: using preference directory: PATH" and an
//                  LF to standard output, and writes UCC.log into the folder PATH from then on
//   logto PATH     writes UCC.log into the folder PATH from then on, as a port does that names no folder
//   ini            opens the configuration its "ini=PATH" argument names, PATH taken from the current
//                  folder ("\" read as "/" outside Windows); appends the file's absolute path and its
//                  EditPackages names, one a line, to ini.txt beside the program. When it cannot,
//                  stops as "critical" does, naming the path. Without an "ini=" argument it does nothing
//   critical TEXT  stops as the compiler does on an error: "Critical: TEXT" and "Exit: Executing
//                  UObject::StaticShutdownAfterError" to standard output and UCC.log, exit code 1
//   gpf            stops as the compiler does when it crashes: a "General protection fault!" and its
//                  "History:" to standard output and UCC.log, exit code 1
//   exit CODE      ends at once with that exit code
//   crash          ends at once as a crashed program does, by a signal, without a word
//   when WORD      runs the commands that follow (until the next "when") only when the program's first
//                  argument is WORD ("make", "server"); "when *" runs them whatever it is
// TEXT takes the escapes \r, \n, \t, \\ and \xHH, and %CWD% for the current folder (UTF-8, as the
// native compilers write paths). Every write is flushed at once.
// Before the script runs, the program appends its arguments to args.txt beside it, as one line
// with each argument in brackets ("[make] [ini=brevlon.ini]"), and writes its pid to child.pid.
// A copy standing in for a game's program ("UT2004", "ut2004-bin") runs <its name>-script.txt
// beside it when there is one ("UT2004-script.txt", the name without its ".exe").
#include "ScriptMode.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

#ifdef Q_OS_WIN
#include <QProcess>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

const char LingerArgument[] = "--linger";

QByteArray unescape(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '\\' || i + 1 >= text.size()) {
            out.append(c);
            continue;
        }
        const char next = text.at(++i);
        switch (next) {
        case 'r':
            out.append('\r');
            break;
        case 'n':
            out.append('\n');
            break;
        case 't':
            out.append('\t');
            break;
        case 'x':
            out.append(char(text.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 2;
            break;
        default:
            out.append(next);
            break;
        }
    }
    return out;
}

void write(FILE* stream, const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void appendToFile(const QString& path, const QByteArray& bytes, bool replace) {
    QFile file(path);
    if (file.open(replace ? QIODevice::WriteOnly : QIODevice::Append))
        file.write(bytes);
}

QByteArray expand(const QByteArray& text) {
    QByteArray expanded = text;
    expanded.replace("%CWD%", QDir::currentPath().toUtf8());
    return unescape(expanded);
}

QByteArray shutdownAfterError(const QByteArray& criticalLines) {
    return criticalLines + "Exit: Executing UObject::StaticShutdownAfterError\r\n";
}

// The EditPackages names of a configuration, one a line.
QByteArray editPackages(const QByteArray& config) {
    QByteArray names;
    for (QByteArray line : config.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("EditPackages="))
            names.append(line.mid(13)).append('\n');
    }
    return names;
}

// Records the configuration named by the "ini=" argument, read from the current folder. Empty, or
// the compiler's stop lines when it cannot be opened.
QByteArray readConfiguration(const QStringList& arguments, const QString& ownFolder) {
    for (const QString& argument : arguments) {
        if (!argument.startsWith(QLatin1String("ini="), Qt::CaseInsensitive))
            continue;
        QString path = argument.mid(4);
#ifndef Q_OS_WIN
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
        QFile file(QDir::current().absoluteFilePath(path));
        if (!file.open(QIODevice::ReadOnly))
            return shutdownAfterError("Critical: Can't open configuration " + argument.mid(4).toUtf8() +
                                      "\r\n");
        appendToFile(ownFolder + QStringLiteral("/ini.txt"),
                     QFileInfo(file).absoluteFilePath().toUtf8() + '\n' + editPackages(file.readAll()),
                     false);
    }
    return {};
}

// Lines as the compiler writes them while it builds packages, to standard output and to the log
// when there is one.
void writeCompilerLines(qint64 total, FILE* log = nullptr) {
    static const char* const shapes[] = {
        "Log: Parsing MutLumpyJumping\r\n",
        "Log: Compiling LumpyJumpingPawn\r\n",
        "Log: Importing Defaults for LumpyJumpingPlayer\r\n",
        "--------------------------XGame_rc - Release--------------------------\r\n",
        ("Warning: C:\\UT2004\\MyPkg\\Classes\\MyActor.uc(216) : Warning, 'X' : unreferenced local "
         "variable\r\n"),
        "Analyzing...\r\n",
    };
    QByteArray chunk;
    for (int i = 0; chunk.size() < 65536; ++i)
        chunk.append(shapes[i % int(std::size(shapes))]);
    while (total > 0) {
        const qint64 n = qMin<qint64>(total, chunk.size());
        std::fwrite(chunk.constData(), 1, size_t(n), stdout);
        if (log)
            std::fwrite(chunk.constData(), 1, size_t(n), log);
        total -= n;
    }
    std::fflush(stdout);
}

// One line of a large build's output, and the same line as the log writes it.
std::pair<QByteArray, QByteArray> variedLine(qint64 index) {
    // As many classes as a large mod has, in a few packages
    const QByteArray actor = "Actor" + QByteArray::number(index % 997);
    if (index % 50 == 49) {
        // Every package has its warnings, each path as the compiler gives it: from its own folder
        const QByteArray package = "Pkg" + QByteArray::number(index / 50 % 4);
        const QByteArray warning = "..\\" + package + "\\Classes\\" + actor + ".uc(" +
                                   QByteArray::number(index % 4999 + 1) + ") : Warning, 'Local" +
                                   QByteArray::number(index) + "' : unreferenced local variable\r\n";
        return {warning, "Warning: " + warning};
    }
    static const char* const shapes[] = {"Parsing ", "Compiling ", "Importing Defaults for ", "Analyzing "};
    const QByteArray package = "Pkg" + QByteArray::number(index % 4);
    const QByteArray line = shapes[index % 4] + package + "." + actor + "\r\n";
    return {line, "Log: " + line};
}

void writeVariedLines(qint64 total, FILE* log) {
    QByteArray out;
    QByteArray logged;
    for (qint64 index = 0; total > 0; ++index) {
        const auto [line, logLine] = variedLine(index);
        out += line.left(total);
        logged += logLine;
        total -= qMin<qint64>(total, line.size());
        if (out.size() >= 65536 || total == 0) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            if (log)
                std::fwrite(logged.constData(), 1, size_t(logged.size()), log);
            out.clear();
            logged.clear();
        }
    }
    std::fflush(stdout);
}

void writeRepeated(qint64 count, const QByteArray& text) {
    for (; count > 0; --count)
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

void startLingeringGrandchild() {
    const QString self = QCoreApplication::applicationFilePath();
#ifdef Q_OS_WIN
    QProcess::startDetached(self, {QString::fromLatin1(LingerArgument)});
#else
    // Not QProcess::startDetached: that would leave the child's process group.
    const QByteArray path = QFile::encodeName(self);
    if (::fork() == 0) {
        char* const argv[] = {const_cast<char*>(path.constData()), const_cast<char*>(LingerArgument),
                              nullptr};
        ::execv(path.constData(), argv);
        ::_exit(127);
    }
#endif
}

// As the program's starter filled in the STARTUPINFO that its first ShowWindow reads.
QByteArray askedShowWindow() {
#ifdef Q_OS_WIN
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    if (!(startup.dwFlags & STARTF_USESHOWWINDOW))
        return "default";
    return startup.wShowWindow == SW_SHOWMAXIMIZED ? "maximised" : QByteArray::number(startup.wShowWindow);
#else
    return "default";
#endif
}

} // namespace

int runScript(const QString& scriptPath, const QString& ownFolder, const QStringList& arguments) {
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    const QString pid = QString::number(QCoreApplication::applicationPid());
    if (arguments.value(0) == QLatin1String(LingerArgument)) {
        appendToFile(ownFolder + QStringLiteral("/grandchild.pid"), pid.toLatin1(), true);
        QThread::sleep(60);
        return 0;
    }
    QByteArray recorded;
    for (const QString& argument : arguments)
        recorded.append(recorded.isEmpty() ? "" : " ").append('[').append(argument.toLocal8Bit()).append(']');
    appendToFile(ownFolder + QStringLiteral("/args.txt"), recorded + '\n', false);
    appendToFile(ownFolder + QStringLiteral("/child.pid"), pid.toLatin1(), true);

    QFile script(scriptPath);
    if (!script.open(QIODevice::ReadOnly))
        return 2;
    QString logPath = ownFolder + QStringLiteral("/UCC.log");
    bool logStarted = false;
    // To standard output and to the log, as the compiler writes its stops.
    auto both = [&](const QByteArray& bytes) {
        write(stdout, bytes);
        appendToFile(logPath, bytes, !logStarted);
        logStarted = true;
    };
    // To the log alone, as a game writes what it does not print.
    auto toLog = [&](const QByteArray& bytes) {
        appendToFile(logPath, bytes, !logStarted);
        logStarted = true;
    };
    bool skipping = false; // in a "when" for another first argument
    for (QByteArray line : script.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype blank = line.indexOf(' ');
        const QByteArray command = blank < 0 ? line : line.left(blank);
        const QByteArray operand = blank < 0 ? QByteArray() : line.mid(blank + 1);
        if (command == "when") {
            skipping = operand != "*" && operand != arguments.value(0).toLocal8Bit();
            continue;
        }
        if (skipping)
            continue;
        if (command == "out") {
            write(stdout, expand(operand));
        } else if (command == "err") {
            write(stderr, expand(operand));
        } else if (command == "sleep") {
            QThread::msleep(operand.toULong());
        } else if (command == "lines") {
            writeCompilerLines(operand.toLongLong());
        } else if (command == "loglines") {
            FILE* log = std::fopen(QFile::encodeName(logPath).constData(), logStarted ? "ab" : "wb");
            logStarted = true;
            writeCompilerLines(operand.toLongLong(), log);
            if (log)
                std::fclose(log);
        } else if (command == "varied") {
            FILE* log = std::fopen(QFile::encodeName(logPath).constData(), logStarted ? "ab" : "wb");
            logStarted = true;
            writeVariedLines(operand.toLongLong(), log);
            if (log)
                std::fclose(log);
        } else if (command == "repeat") {
            const qsizetype blankAfterCount = operand.indexOf(' ');
            writeRepeated(operand.left(blankAfterCount).toLongLong(),
                          blankAfterCount < 0 ? QByteArray() : unescape(operand.mid(blankAfterCount + 1)));
        } else if (command == "log") {
            toLog(expand(operand));
        } else if (command == "logname") {
            logPath = QFileInfo(logPath).absoluteDir().filePath(QString::fromUtf8(operand));
        } else if (command == "both") {
            both(expand(operand));
        } else if (command == "logrepeat") {
            const qsizetype blankAfterCount = operand.indexOf(' ');
            const QByteArray text =
                blankAfterCount < 0 ? QByteArray() : expand(operand.mid(blankAfterCount + 1));
            QByteArray all;
            for (qint64 n = operand.left(blankAfterCount).toLongLong(); n > 0; --n)
                all.append(text);
            toLog(all);
        } else if (command == "logfile") {
            QFile::remove(logPath);
            QFile::copy(QString::fromLocal8Bit(operand), logPath);
            logStarted = true;
        } else if (command == "build") {
            appendToFile(ownFolder + QLatin1Char('/') + QString::fromLocal8Bit(operand), "package", true);
        } else if (command == "buildempty") {
            appendToFile(ownFolder + QLatin1Char('/') + QString::fromLocal8Bit(operand), {}, true);
        } else if (command == "backdate") {
            QFile log(logPath);
            if (log.open(QIODevice::ReadWrite))
                log.setFileTime(QDateTime::currentDateTime().addMSecs(-operand.toLongLong()),
                                QFileDevice::FileModificationTime);
        } else if (command == "buildmissing") {
            const QString package = ownFolder + QLatin1Char('/') + QString::fromLocal8Bit(operand);
            if (!QFileInfo::exists(package))
                appendToFile(package, "package", true);
        } else if (command == "cat") {
            QFile file(QDir(ownFolder).filePath(QString::fromLocal8Bit(operand)));
            write(stdout,
                  file.open(QIODevice::ReadOnly) ? file.readAll() : "no such file: " + operand + '\n');
        } else if (command == "waitfor") {
            const QString path = QString::fromLocal8Bit(operand);
            for (int i = 0; i < 6000 && !QFileInfo::exists(path); ++i)
                QThread::msleep(10);
        } else if (command == "crash") {
            std::abort();
        } else if (command == "showwindow") {
            appendToFile(ownFolder + QStringLiteral("/showwindow.txt"), askedShowWindow() + '\n', true);
        } else if (command == "cwd") {
            appendToFile(ownFolder + QStringLiteral("/cwd.txt"), QDir::currentPath().toUtf8() + '\n', false);
        } else if (command == "prefdir") {
            const QString folder = QString::fromUtf8(operand);
            QDir().mkpath(folder);
            logPath = QDir(folder).filePath(QStringLiteral("UCC.log"));
            write(stdout, "WARNING: using preference directory: " + operand + '\n');
        } else if (command == "logto") {
            const QString folder = QString::fromUtf8(operand);
            QDir().mkpath(folder);
            logPath = QDir(folder).filePath(QStringLiteral("UCC.log"));
        } else if (command == "linger") {
            // Go on only once the grandchild is up, so that what follows may end it.
            const QString grandchildPid = ownFolder + QStringLiteral("/grandchild.pid");
            QFile::remove(grandchildPid);
            startLingeringGrandchild();
            for (int i = 0; i < 500 && QFileInfo(grandchildPid).size() == 0; ++i)
                QThread::msleep(10);
        } else if (command == "ini") {
            const QByteArray stop = readConfiguration(arguments, ownFolder);
            if (!stop.isEmpty()) {
                both(stop);
                return 1;
            }
        } else if (command == "critical") {
            both(shutdownAfterError("Critical: " + expand(operand) + "\r\n"));
            return 1;
        } else if (command == "gpf") {
            both(shutdownAfterError(
                "Critical: appError called:\r\n"
                "Critical: General protection fault!\r\n"
                "Critical: History: UMakeCommandlet::Main <- UObject::StaticExec <- main\r\n"));
            return 1;
        } else if (command == "exit") {
            return operand.toInt();
        } else {
            std::fprintf(stderr, "fakeucc: unknown script command %s\n", command.constData());
            return 3;
        }
    }
    return 0;
}
