#pragma once

#include "compile/Problems.h"

#include <QColor>
#include <QObject>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <optional>

class QPalette;
class QPlainTextEdit;
class QTextBlock;

// Draws the compiler's problem lines in the console box in an error or a warning colour, and keeps
// each line's severity in its block's user state for going from one problem to the next. The lines
// marked are those that the run's problems name, as the run read them. The colour is a format of
// the line's layout, as a syntax highlighter sets it: the text and its formats stay as they are,
// so marking splits nothing in the document.
class ConsoleMarks : public QObject {
    Q_OBJECT

public:
    // Becomes a child of the box; problemOn gives the run's problem of a line.
    ConsoleMarks(QPlainTextEdit* box, ProblemLookup problemOn);

    // The marks of the box, if it has any.
    static ConsoleMarks* of(const QPlainTextEdit* box);

    // Appends the text to the box with its problem lines marked. The console feed appends
    // through here.
    void append(const QString& text);
    // Replaces the first count lines with the one line given, unmarked, in one change of the
    // document. The console feed drops old lines through here.
    void replaceFirstLines(int count, const QString& line);
    // Marks the lines changed since the last marking. Changes that nobody marks (the user typing)
    // are marked when the event loop next runs.
    void markChanges();
    // Whether a marking pass is changing the document's formats now.
    bool marking() const { return m_marking; }
    // Whether any line of the box is a problem line.
    bool hasProblems() const { return m_hasProblems; }
    // The problem that a line of the box names, as its run resolved it.
    std::optional<Problem> problemOn(QStringView line) const { return m_problemOn(line); }

    static std::optional<Problem::Severity> severityOf(const QTextBlock& block);
    // The colour of a problem line, readable on the palette's base colour, light or dark.
    static QColor colourOf(Problem::Severity severity, const QPalette& palette);

signals:
    void problemsChanged(bool any);

private:
    int stateOf(QStringView line) const;
    void noteChange(int from, int removed, int added);
    void beginPass();
    void mark(QTextBlock block, int state);
    void endPass(bool textRemoved);
    int countMarkedBlocks() const;
    void setHasProblems(bool any);

    QPlainTextEdit* m_box;
    ProblemLookup m_problemOn;
    QTimer m_later;
    int m_from = -1; // the changed range not marked yet, in positions of the document
    int m_to = -1;
    bool m_removed = false; // text went, maybe with problem lines in it
    bool m_marking = false;
    QTextCursor m_pass;           // holds the changes of one marking pass together
    QTextCharFormat m_formats[2]; // of error and warning lines
    bool m_hasProblems = false;
    int m_marked = 0; // blocks whose user state is a problem's
};
