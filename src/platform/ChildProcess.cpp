#include "platform/ChildProcess.h"

#include "platform/FileSystem.h"
#include "platform/ProgramStarter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif
#endif

namespace platform {

namespace {

// A killed child is gone at once; this only bounds the wait for the system to say so.
constexpr int KillWaitMsecs = 5000;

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

QByteArray fileStart(const QString& path, qint64 bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

bool isWindowsExecutable(const QString& path) {
    return fileStart(path, 2) == "MZ";
}

quint32 littleEndian(const QByteArray& bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | uchar(bytes.at(at + i));
    return value;
}

// Whether the PE header names the i386 machine: e_lfanew at 0x3C points at "PE\0\0" and the
// machine field after it.
bool is32BitWindowsExecutable(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray dos = file.read(0x40);
    if (dos.size() < 0x40 || !dos.startsWith("MZ"))
        return false;
    if (!file.seek(littleEndian(dos, 0x3C, 4)))
        return false;
    const QByteArray pe = file.read(6);
    return pe.size() == 6 && pe.startsWith(QByteArray("PE\0\0", 4)) && littleEndian(pe, 4, 2) == 0x14C;
}

// Whether the wine found on PATH can run 32-bit programs. Debian's wine is a script that runs its
// 32-bit loader, named as wine32=PATH, when the wine32 package put it there, else wine64, which
// cannot. Wine's own builds name their 32-bit loader wine; a 64-bit wine is a WoW64 build and
// runs 32-bit programs when it has their i386 PE files. Anything else is let through.
bool wineRuns32BitPrograms(const QString& wine) {
    const QString real = QFileInfo(wine).canonicalFilePath();
    const QByteArray start = fileStart(real, 64 * 1024);
    if (start.startsWith("#!")) {
        static const QRegularExpression loader(QStringLiteral("^wine32=(\\S+)\\s*$"),
                                               QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = loader.match(QString::fromLocal8Bit(start));
        return !match.hasMatch() || QFileInfo(match.captured(1)).isExecutable();
    }
    if (!start.startsWith("\x7f"
                          "ELF") ||
        start.size() < 5 || start.at(4) != 2) // ELFCLASS64
        return true;
    const QDir bin = QFileInfo(real).dir();
    for (const char* pe :
         {"../lib/wine/i386-windows", "../lib64/wine/i386-windows",
          "../lib/x86_64-linux-gnu/wine/i386-windows", "../lib/i386-linux-gnu/wine/i386-windows"}) {
        if (QFileInfo(bin.filePath(QString::fromLatin1(pe))).isDir())
            return true;
    }
    return false;
}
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

QStringList startFailureLines(StartFailure failure) {
    switch (failure) {
    case StartFailure::None:
        break;
    case StartFailure::NoProgram:
        return {QStringLiteral("The compiler program was not found.")};
    case StartFailure::NoWine:
        return {QStringLiteral("ucc.exe is a Windows program, and Wine, which runs it here, was not found.")};
    case StartFailure::Wine32Missing:
        return {
            QStringLiteral("ucc.exe is a 32-bit Windows program, and this Wine cannot run 32-bit programs: "
                           "its 32-bit part is missing. Nothing was started."),
            QString(),
            QStringLiteral("On Debian, install it as root with:"),
            QStringLiteral("dpkg --add-architecture i386"),
            QStringLiteral("apt-get update"),
            QStringLiteral("apt-get install wine32")};
    }
    return {};
}

bool ChildProcess::fail(StartFailure failure) {
    m_startFailure = failure;
    return false;
}

ChildProcess::ChildProcess(QObject* parent) : QObject(parent) {
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::started, this, [this] {
        joinJob();
        emit started();
    });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ChildProcess::outputReady);
    connect(&m_process, &QProcess::finished, this, &ChildProcess::finished);
    // Important to get a failed start: no finished() follows it
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            m_startFailure = StartFailure::NoProgram;
            emit failedToStart();
        }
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

bool ChildProcess::start(const QString& programPathText, const QStringList& arguments) {
    m_startFailure = StartFailure::None;
#ifdef Q_OS_WIN
    // QProcess quotes each argument as CreateProcess expects; no window of its own. The child starts
    // suspended, so that it is in the job before it can start anything.
    m_created = nullptr;
    m_process.setCreateProcessArgumentsModifier([this](QProcess::CreateProcessArguments* args) {
        args->flags |= CREATE_NO_WINDOW | CREATE_SUSPENDED;
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = SW_HIDE;
        m_created = args->processInformation;
    });
    m_process.start(programPathText, arguments);
    return true;
#else
    const QString file = programFile(programPathText);
    if (file.isEmpty())
        return fail(StartFailure::NoProgram);
    QStringList childArguments = arguments;
    QString program = file;
    if (isWindowsExecutable(file)) {
        program = findOnPath(QStringLiteral("wine"));
        if (program.isEmpty())
            return fail(StartFailure::NoWine);
        if (is32BitWindowsExecutable(file) && !wineRuns32BitPrograms(program))
            return fail(StartFailure::Wine32Missing);
        childArguments.prepend(file);
        // Wine's own diagnostics stay out of the console.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!environment.contains(QStringLiteral("WINEDEBUG")))
            environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
        m_process.setProcessEnvironment(environment);
    } else if (QFileInfo(file).fileName() == NativeCompilerName) {
        m_process.setWorkingDirectory(
            QFileInfo(file).absolutePath()); // the ports find their files from there
    }
    const pid_t parent = ::getpid();
    m_process.setChildProcessModifier([parent] {
        // Its own process group, so that ending the run also ends what the child started.
        ::setpgid(0, 0);
#ifdef Q_OS_LINUX
        // The compiler ends with Brevlon, however Brevlon ends; a parent gone already is missed by it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
#endif
    });
    m_process.start(program, childArguments);
    return true;
#endif
}

void ChildProcess::joinJob() {
#ifdef Q_OS_WIN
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
