#include "platform/ChildProcess.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/prctl.h>
#endif
#endif

namespace platform {

namespace {

// A killed child is gone at once; this only bounds the wait for the system to say so.
constexpr int KillWaitMsecs = 5000;

#ifdef Q_OS_LINUX
// The size of the output pipe asked for: Linux's limit for users, unless the administrator set another.
constexpr int PipeBytes = 1024 * 1024;
#endif

#ifdef Q_OS_WIN
// A job whose processes all end when its last handle closes: the compiler's tree ends with
// Brevlon, however Brevlon ends.
HANDLE createKillOnCloseJob() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job && !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}
#endif

} // namespace

void ChildProcess::notStarted(StartFailure failure) {
    m_check.failure = failure;
    ChildEnd end;
    end.startCheck = m_check;
    emit done(end);
}

ChildProcess::ChildProcess(QObject* parent) : QObject(parent) {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::started, this, [this] {
        holdTree();
        emit started();
    });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ChildProcess::outputReady);
    connect(&m_process, &QProcess::finished, this, [this] {
        endLeftovers();
        ChildEnd end;
        end.started = true;
        end.crashed = m_process.exitStatus() == QProcess::CrashExit;
        end.exitCode = m_process.exitCode();
        emit done(end);
    });
    // Important to get a failed start: no finished() follows it
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            notStarted(StartFailure::NoProgram);
    });
}

ChildProcess::~ChildProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        // Nobody listens any more
        m_process.disconnect(this);
        killAll();
        m_process.waitForFinished(KillWaitMsecs);
    }
#ifdef Q_OS_WIN
    if (m_job)
        CloseHandle(m_job);
#endif
}

void ChildProcess::start(const QString& programPathText, const QStringList& arguments,
                         const QString& workingFolder) {
    m_check = ProgramCheck();
#ifdef Q_OS_WIN
    // QProcess quotes each argument as CreateProcess expects; no window of its own. The child starts
    // suspended, so that it is in the job before it can start anything.
    m_created = nullptr;
    m_process.setCreateProcessArgumentsModifier([this](QProcess::CreateProcessArguments* args) {
        args->flags |= CREATE_NO_WINDOW | CREATE_SUSPENDED;
        // A game's window is what it is for; the flag above only keeps a console away
        if (!m_showWindows) {
            args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            args->startupInfo->wShowWindow = SW_HIDE;
        }
        m_created = args->processInformation;
    });
    m_process.setWorkingDirectory(workingFolder.isEmpty() ? QFileInfo(programPathText).absolutePath()
                                                          : workingFolder);
    m_process.start(programPathText, arguments);
#else
    m_check = checkProgramAt(programPathText);
    if (!m_check.ok()) {
        notStarted(m_check.failure);
        return;
    }
    const QString file = m_check.file;
    QStringList childArguments = arguments;
    QString program = file;
    if (m_check.throughWine()) {
        program = m_check.wine;
        childArguments.prepend(file);
        // Wine's own diagnostics stay out of the console.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!environment.contains(QStringLiteral("WINEDEBUG")))
            environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        m_process.setProcessEnvironment(environment);
    }
    // The compilers find their files, and name them in their messages, from the folder they work in.
    m_process.setWorkingDirectory(workingFolder.isEmpty() ? QFileInfo(file).absolutePath() : workingFolder);
    const pid_t parent = ::getpid();
    m_process.setChildProcessModifier([parent] {
        // Its own process group, so that ending the run also ends what the child started.
        ::setpgid(0, 0);
#ifdef Q_OS_LINUX
        // The compiler ends with Brevlon, however Brevlon ends; a parent gone already is missed by it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        // Room for a megabyte of output in the pipe (where the system allows it): the compiler
        // writes on while Brevlon shows what came before, instead of waiting for every 64 KB read.
        ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, PipeBytes);
#endif
    });
    m_process.start(program, childArguments);
#endif
}

void ChildProcess::holdTree() {
#ifndef Q_OS_WIN
    m_group = m_process.processId();
#else
    // QProcess keeps the handles of the information it gave CreateProcess while the child runs.
    const auto* created = static_cast<const PROCESS_INFORMATION*>(m_created);
    if (!created)
        return;
    if (!m_job)
        m_job = createKillOnCloseJob();
    if (m_job)
        AssignProcessToJobObject(m_job, created->hProcess);
    ResumeThread(created->hThread);
#endif
}

void ChildProcess::endLeftovers() {
#ifdef Q_OS_WIN
    if (m_job)
        TerminateJobObject(m_job, 1);
#else
    // The group outlives its leader while anything in it runs, so its number is not given to another
    if (m_group > 0)
        ::kill(-pid_t(m_group), SIGKILL);
    m_group = 0;
#endif
}

QString ChildProcess::workingFolder() const {
    const QString folder = m_process.workingDirectory();
    return QDir::toNativeSeparators(folder.isEmpty() ? QDir::currentPath() : folder);
}

QByteArray ChildProcess::readAll() {
    return m_process.readAll();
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
}

} // namespace platform
