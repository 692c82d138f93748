#pragma once

#include "compile/Problems.h"

#include <QObject>
#include <optional>

class ConsoleMarks;
class QMenu;
class QPlainTextEdit;
class QTextBlock;

// Goes from the console's problem lines to their source: "Go to Next Error" (F8) and "Go to
// Previous Error" (Shift+F8), Enter and a double-click on a problem line. Going to a line selects
// it, scrolls it into view and opens its file at the line in the source editor, as the run that
// printed the line resolved it. F8 and Shift+F8 pass by the lines that name the problem of the line
// they leave, unless no line names another.
class ErrorNavigation : public QObject {
    Q_OBJECT

public:
    // Becomes a child of the box; the menu items are enabled while the marks find problems, whose
    // sources the marks know.
    ErrorNavigation(QPlainTextEdit* box, ConsoleMarks* marks);

    // Appends the two menu items.
    void addActions(QMenu* menu);

    void goToNext();
    void goToPrevious();
    // Selects the first error line and scrolls it into view, without opening it.
    void selectFirstError();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether F8 or Shift+F8 stops at the block: a problem line that names another problem than
    // the line it leaves.
    bool isNextStop(const QTextBlock& block, const std::optional<Problem>& here) const;
    // Goes from the current block to the next (previous) stop, going round; false when there is none.
    bool goToNextStop(const QTextBlock& current, const std::optional<Problem>& here);
    bool goToPreviousStop(const QTextBlock& current, const std::optional<Problem>& here);
    void goTo(const QTextBlock& block);
    void select(const QTextBlock& block);
    void openSource(const QTextBlock& block);

    QPlainTextEdit* m_box;
    // Kept, not asked of the box: the filter also sees events while the box is being destroyed.
    QWidget* m_viewport;
    ConsoleMarks* m_marks;
};
