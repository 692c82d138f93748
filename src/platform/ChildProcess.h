#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace platform {

// Why a start failed: no program file (nor a native "ucc-bin" in its stead), no wine on PATH for
// a Windows executable, or a wine that cannot run the 32-bit Windows executable.
enum class StartFailure { None, NoProgram, NoWine, Wine32Missing };

// The words for a start failure, for the user, line by line; an empty line parts two paragraphs.
QStringList startFailureLines(StartFailure failure);

// A hidden child program whose standard output and error arrive joined in one stream, in the
// order written; it gets no standard input and works in the program's current folder, except a
// native port's "ucc-bin", which works in its own folder. Driven by its signals: nothing here waits.
class ChildProcess : public QObject {
    Q_OBJECT

public:
    explicit ChildProcess(QObject* parent = nullptr);
    ~ChildProcess() override;

    // Starts the program named by the path text with the arguments ({"make", "ini=x.ini"}), each
    // handed over as one argument, without a shell: a Windows executable runs through wine from
    // PATH elsewhere (with WINEDEBUG=-all unless the user set WINEDEBUG), and a missing "ucc.exe" is
    // replaced by the native "ucc-bin" beside it or, failing that, in the "System64" folder next to
    // its folder. False when it is clear at once that nothing can start; startFailure() then says
    // why. Otherwise started() or failedToStart() follows.
    bool start(const QString& programPathText, const QStringList& arguments);
    StartFailure startFailure() const { return m_startFailure; }
    // The folder the child works in, native.
    QString workingFolder() const;

    // What the child has written so far; never waits.
    QByteArray readAll();

    // Ends the child and whatever it started; finished() follows.
    void killAll();

signals:
    void started();
    void failedToStart();
    void outputReady();
    // The child has exited and everything it wrote has been read or can be.
    void finished();

private:
    bool fail(StartFailure failure);
    void joinJob();

    QProcess m_process;
    StartFailure m_startFailure = StartFailure::None;
#ifdef Q_OS_WIN
    void* m_job = nullptr;
    // The PROCESS_INFORMATION that QProcess handed CreateProcess for the child, while it runs.
    void* m_created = nullptr;
#endif
};

} // namespace platform
