#pragma once

#include <QString>
#include <QStringView>

// How the compiler's process ended, when that is known.
struct CompilerExit {
    bool known = false;
    bool crashed = false; // ended by a signal or a crash rather than by exiting
    int code = 0;
};

// Watches a run's lines, the console's as they arrive and the log's, for the compiler's own stops:
// a ucc make that ended without a "Success" or "Failure -" line because of "Critical: Can't find
// files matching ..\MyPkg\Classes\*.uc", other "Critical:" lines and "Exit: Executing
// UObject::StaticShutdownAfterError", a "General protection fault", a crash's "Signal:" or
// "History:", or a non-zero exit status while the log says nothing. Keeps a few lines at most.
class CompilerStops {
public:
    // One line, without its line end.
    void addLine(QStringView line);
    // Every line of a text, lines parted by LF, the text searched once for what a line may hold
    // anywhere: for the many lines of a console.
    void addLines(QStringView text);
    // What the lines of another watch tell, those lines coming after these.
    void addLater(const CompilerStops& later);

    // "The compiler stopped: " and the compiler's line (for missing sources also the folder it
    // expected, resolved from its working folder); empty when the run did not stop so.
    QString text(const CompilerExit& exit, const QString& workingFolder) const;

private:
    bool m_closed = false; // a closing line was seen: the summary tells how the run ended
    bool m_errors = false;
    QString m_missingSources; // what the files pattern matched: "Can't find files matching ..."
    QString m_crash;
    QString m_signal;
    QString m_critical;
    QString m_history;
    QString m_shutdown;
};
