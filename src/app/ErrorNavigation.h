#pragma once

#include "compile/Problems.h"

#include <QObject>

class ConsoleView;
class QMenu;

// Goes from the console's problem lines to their source: "Go to Next Error" (F8) and "Go to
// Previous Error" (Shift+F8), Enter and a double-click on a problem line. Going to a line selects
// it, scrolls it into view and opens its file at the line in the source editor, as the run that
// printed the line resolved it. F8 and Shift+F8 pass by the lines that name the problem of the line
// they leave, unless no line names another.
class ErrorNavigation : public QObject {
    Q_OBJECT

public:
    // Becomes a child of the box; the menu items are enabled while the box shows problems.
    explicit ErrorNavigation(ConsoleView* box);

    // Appends the two menu items.
    void addActions(QMenu* menu);

    void goToNext();
    void goToPrevious();
    // Selects the first error line and scrolls it into view, without opening it.
    void selectFirstError();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isProblem(qsizetype line) const;
    // Whether F8 or Shift+F8 stops at the line: a problem line that names another problem than
    // the line it leaves.
    bool isNextStop(qsizetype line, const Problem* here) const;
    // Goes from the caret's line to the next stop after it (direction 1) or before it (-1).
    void goRound(qsizetype direction);
    void goTo(qsizetype line);
    void select(qsizetype line);
    void openSource(qsizetype line);

    ConsoleView* m_box;
    // Kept, not asked of the box: the filter also sees events while the box is being destroyed.
    QWidget* m_viewport;
};
