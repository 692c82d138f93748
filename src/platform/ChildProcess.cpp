#include "platform/ChildProcess.h"

#include "platform/FileSystem.h"
#include "platform/ProgramStarter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#ifdef Q_OS_WIN
#include <memory>
#include <string>
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

#ifndef Q_OS_WIN
// The real file to start for the path text: the file itself, or, for a missing "ucc.exe", the
// Linux ports' "ucc-bin" in the same folder. Empty when neither is there.
QString programFile(const QString& programPathText) {
    const QString path = resolvePath(programPathText);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return QFileInfo(path).absoluteFilePath();
    const qsizetype cut =
        qMax(programPathText.lastIndexOf(QLatin1Char('\\')), programPathText.lastIndexOf(QLatin1Char('/')));
    const QString name = programPathText.mid(cut + 1);
    if (name.compare(QLatin1String("ucc.exe"), Qt::CaseInsensitive) != 0)
        return {};
    const QString native = resolvePath(programPathText.left(cut + 1) + QStringLiteral("ucc-bin"));
    if (native.isEmpty() || !QFileInfo(native).isFile())
        return {};
    return QFileInfo(native).absoluteFilePath();
}

bool isWindowsExecutable(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "MZ";
}
#endif

} // namespace

ChildProcess::ChildProcess() {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
}

ChildProcess::~ChildProcess() {
    if (m_process.state() != QProcess::NotRunning)
        killAll();
#ifdef Q_OS_WIN
    if (m_job)
        CloseHandle(m_job);
#endif
}

bool ChildProcess::start(const QString& programPathText, const QString& commandLine) {
#ifdef Q_OS_WIN
    // CreateProcess gets the program path and the command line exactly as given, no window.
    auto application = std::make_shared<std::wstring>(programPathText.toStdWString());
    auto line = std::make_shared<std::wstring>(commandLine.toStdWString());
    m_process.setCreateProcessArgumentsModifier([application, line](QProcess::CreateProcessArguments* args) {
        args->applicationName = application->c_str();
        args->arguments = line->data();
        args->flags |= CREATE_NO_WINDOW;
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = SW_HIDE;
    });
    m_process.setProgram(programPathText);
    m_process.setNativeArguments(commandLine);
    m_process.start();
    if (!m_process.waitForStarted(-1))
        return false;
    // A job holds the child and everything it starts, so that all of it can be ended at once.
    m_job = CreateJobObjectW(nullptr, nullptr);
    if (m_job) {
        HANDLE child =
            OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(m_process.processId()));
        if (child) {
            AssignProcessToJobObject(m_job, child);
            CloseHandle(child);
        }
    }
    return true;
#else
    const QString file = programFile(programPathText);
    if (file.isEmpty())
        return false;
    QStringList arguments = commandLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString program = file;
    if (isWindowsExecutable(file)) {
        program = findOnPath(QStringLiteral("wine"));
        if (program.isEmpty())
            return false;
        arguments.prepend(file);
    }
    // Its own process group, so that ending the run also ends what the child started.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process.start(program, arguments);
    return m_process.waitForStarted(-1);
#endif
}

QByteArray ChildProcess::read(qsizetype maxBytes) {
    if (m_process.bytesAvailable() <= 0)
        return {};
    return m_process.read(maxBytes);
}

bool ChildProcess::atEnd() const {
    return m_process.state() == QProcess::NotRunning && m_process.bytesAvailable() <= 0;
}

void ChildProcess::waitForOutput(int maxMsecs) {
    if (m_process.bytesAvailable() > 0 || m_process.state() == QProcess::NotRunning)
        return;
    // The child's output and its exit arrive as events; the timer bounds the wait.
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(qMax(1, maxMsecs));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void ChildProcess::killAll() {
    if (m_process.state() == QProcess::NotRunning)
        return;
#ifdef Q_OS_WIN
    if (m_job)
        TerminateJobObject(m_job, 1);
#else
    const qint64 pid = m_process.processId();
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
#endif
    m_process.kill();
    m_process.waitForFinished(5000);
}

} // namespace platform
