#pragma once

#include "compile/LogSummary.h"
#include "compile/Problems.h"
#include "platform/MessageBoxes.h"

#include <QList>
#include <QString>
#include <QStringList>

// A message of a compile command: a box in the window, one line of standard error on the command
// line. Kept as its lines so that each front end lays them out its own way.
struct Message {
    QStringList lines;
    QStringList commands; // commands that mend the cause, each ready to paste: below the lines, one a line
    QString lineBreak = QStringLiteral("\n"); // between the lines in a box
    platform::MessageIcon icon = platform::MessageIcon::None;
    QString caption = platform::applicationTitle();
    bool reason = false; // says why the command failed: shown even where other messages are not

    // The text of the box.
    QString text() const { return (lines + commands).join(lineBreak); }
    // The lines without the commands, trimmed, one blank between them, empty lines left out.
    QString oneLine() const;
    platform::MessageRequest request() const;
};

Message makeMessage(const QStringList& lines, platform::MessageIcon icon = platform::MessageIcon::None,
                    const QString& caption = platform::applicationTitle());

// What became of one package of a compile.
struct PackageOutcome {
    enum class Status {
        Compiled, // the run wrote its file anew
        UpToDate, // newer than what it is built from, so left as it was
        Skipped,  // the compiler reported success but did not build it
        Failed,   // the compiler reported errors or a failure, and did not build it
        NotBuilt, // the compiler stopped before it got to it, on a failure of a package before it
        Stopped,  // the run was stopped
    };
    QString fileName;
    Status status = Status::Failed;
};

// How a compile command ended, for the front ends to show.
struct CommandResult {
    enum class Status {
        Compiled, // the log reports success without errors
        Failed,   // the compiler reported errors or a failure, gave no success line, or skipped the package
        NotCompiled, // nothing was compiled: bad input, no directory, no compiler, files not usable, or No
        Stopped,     // the user stopped the run
        UpToDate,    // nothing needed building, so no compiler was started
    };
    Status status = Status::NotCompiled;
    QList<Message> messages;  // to show in this order
    QString lastError;        // the new LastError; empty: it stays as it was
    bool compilerRan = false; // a compiler was started, and may have written logs
    QString configuration;    // native path of the configuration named on the command line, if any
    LogReading log;
    ProblemSet problems;            // the log's, then the console's that the log does not hold; each once
    QList<PackageOutcome> packages; // each planned package, in the plan's order

    // The errors and warnings of the run: its problems, or as many as its log counts where that is
    // more, as a line that the log holds twice is one problem.
    qint64 errors() const;
    qint64 warnings() const;
};

// The result of a command that the user stopped, before its compiler or while it ran.
CommandResult stoppedResult();
