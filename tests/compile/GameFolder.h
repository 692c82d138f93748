#pragma once

#include "platform/Machine.h"
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

// A game installation in a temporary folder, with the stand-in compiler in its System folder.
class GameFolder {
public:
    GameFolder() { QDir().mkpath(systemPath()); }

    // The directory as the user types it (native separators, no trailing one).
    QString directory() const { return QDir::toNativeSeparators(m_root.path() + "/UT2004"); }
    QString systemPath() const { return m_root.path() + "/UT2004/System"; }
    QString file(const QString& name) const { return systemPath() + '/' + name; }

    // Installs the stand-in compiler under programName (ucc.exe, or ucc-bin) with its script.
    void installCompiler(const QByteArray& script, const QString& programName = "ucc.exe") {
        installCompilerIn(systemPath(), script, programName);
    }
    static void installCompilerIn(const QString& folder, const QByteArray& script,
                                  const QString& programName) {
        QDir().mkpath(folder);
        QFile::remove(folder + '/' + programName);
        if (!QFile::copy(QStringLiteral(FAKEUCC_PATH), folder + '/' + programName))
            qFatal("cannot copy the stand-in compiler");
        testfiles::writeBytes(folder + "/fakeucc-script.txt", script);
    }

    // Installs the stand-in as the game's own program, at the first place this machine's UT2004
    // program is looked for (System/UT2004 on x86-64 Linux), with its script; the program's path.
    QString installGame(const QByteArray& script) {
        const QString relative =
            platform::gameProgramCandidates(platform::GameTitle::UT2004, platform::runningMachine())
                .first()
                .replace('\\', '/');
        const QFileInfo program(m_root.path() + "/UT2004/" + relative);
        QDir().mkpath(program.absolutePath());
        QFile::remove(program.filePath());
        if (!QFile::copy(QStringLiteral(FAKEUCC_PATH), program.filePath()))
            qFatal("cannot copy the stand-in game");
        testfiles::writeBytes(program.absolutePath() + '/' + program.completeBaseName() + "-script.txt",
                              script);
        return program.filePath();
    }

    void write(const QString& name, const QByteArray& bytes) const {
        testfiles::writeBytes(file(name), bytes);
    }
    QByteArray read(const QString& name) const { return testfiles::readBytes(file(name)); }
    // A package's sources, <game>/<package>/Classes/<package>.uc: the old package file may then be
    // deleted, as the compile can build it again.
    void writeSources(const QString& package) const {
        testfiles::writeBytes(m_root.path() + "/UT2004/" + package + "/Classes/" + package + ".uc",
                              "class " + package.toUtf8() + " extends Object;\n");
    }
    bool exists(const QString& name) const { return QFile::exists(file(name)); }

    // The argument lines the stand-in compiler recorded, one per run.
    QStringList recordedRuns() const {
        const QByteArray text = read("args.txt");
        QStringList runs = QString::fromLocal8Bit(text).split('\n', Qt::SkipEmptyParts);
        return runs;
    }

    QString rootPath() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
};

#ifdef Q_OS_UNIX
// Whether the process runs (a zombie counts as ended), waiting a few seconds for it to end.
inline bool processEnds(qint64 pid) {
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (::kill(pid_t(pid), 0) != 0)
            return true;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            const qsizetype close = text.lastIndexOf(')');
            if (close > 0 && text.mid(close + 2, 1) == "Z")
                return true;
        }
        QThread::msleep(20);
    }
    return false;
}
#endif
#ifdef Q_OS_WIN
// Whether the process has ended, waiting up to msecs for it to end.
inline bool processEnds(qint64 pid, int msecs = 5000) {
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return true;
    const bool ended = WaitForSingleObject(process, DWORD(msecs)) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}
#endif
