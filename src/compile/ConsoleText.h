#pragma once

#include <QString>

// The compiler's console output with its line ends as a terminal shows them: CR LF, and the
// CR CR LF that a Windows program's text-mode stream makes of "\r\n", are one line break; a lone
// CR is a line break too. What comes out has "\n" as its only line end. Trailing CRs wait for the
// next piece, which may bring their LF, or for the end of the run.
class ConsoleText {
public:
    // The text of this piece that is ready to show.
    QString append(QString piece);
    // At the end of the run: the line breaks still held back.
    QString finish();

private:
    qsizetype m_heldReturns = 0; // at most 2
};
