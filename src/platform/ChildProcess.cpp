#include "platform/ChildProcess.h"

#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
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
const QString NativeCompilerName = QStringLiteral("ucc-bin");

qsizetype lastSeparator(const QString& text) {
    return qMax(text.lastIndexOf(QLatin1Char('\\')), text.lastIndexOf(QLatin1Char('/')));
}

QString existingFile(const QString& pathText) {
    const QString path = resolvePath(pathText);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return QFileInfo(path).absoluteFilePath();
}

// The real file to start for the path text: the file itself, or, for a missing "ucc.exe", the
// Linux ports' "ucc-bin" in the same folder, else in the 64-bit ports' "System64" beside that
// folder. Empty when none is there.
QString programFile(const QString& programPathText) {
    const QString file = existingFile(programPathText);
    if (!file.isEmpty())
        return file;
    const qsizetype cut = lastSeparator(programPathText);
    if (programPathText.mid(cut + 1).compare(QLatin1String("ucc.exe"), Qt::CaseInsensitive) != 0)
        return {};
    const QString folder = programPathText.left(qMax<qsizetype>(cut, 0));
    const QString native = existingFile(programPathText.left(cut + 1) + NativeCompilerName);
    if (!native.isEmpty() || cut < 0)
        return native;
    const QString parent = folder.left(lastSeparator(folder) + 1);
    return existingFile(parent + QStringLiteral("System64/") + NativeCompilerName);
}
#endif

} // namespace

bool ChildProcess::fail(StartFailure failure) {
    m_check.failure = failure;
    return false;
}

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
    m_check = ProgramCheck();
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
        return fail(StartFailure::NoProgram);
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
        return fail(StartFailure::NoProgram);
    QStringList arguments = commandLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString program = file;
    m_check = checkProgram(file);
    if (!m_check.ok())
        return false;
    if (m_check.throughWine()) {
        program = m_check.wine;
        arguments.prepend(file);
        // Wine's own diagnostics stay out of the console.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!environment.contains(QStringLiteral("WINEDEBUG")))
            environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        m_process.setProcessEnvironment(environment);
    }
    // Every compiler finds its files, and names them in its messages, from its own folder.
    m_process.setWorkingDirectory(QFileInfo(file).absolutePath());
    // Its own process group, so that ending the run also ends what the child started.
    m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(-1))
        return fail(StartFailure::NoProgram);
    return true;
#endif
}

QString ChildProcess::workingFolder() const {
    const QString folder = m_process.workingDirectory();
    return QDir::toNativeSeparators(folder.isEmpty() ? QDir::currentPath() : folder);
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
