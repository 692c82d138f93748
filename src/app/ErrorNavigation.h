#pragma once

#include <QObject>

class ConsoleView;
class QMenu;

// Goes from the console's problem lines to their source: "Go to Next Error" (F8) and "Go to
// Previous Error" (Shift+F8), Enter and a double-click on a problem line. Going to a line selects
// it, scrolls it into view and opens its file at the line in the source editor, as the run that
// printed the line resolved it.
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
    void goTo(qsizetype line);
    void select(qsizetype line);
    void openSource(qsizetype line);

    ConsoleView* m_box;
    // Kept, not asked of the box: the filter also sees events while the box is being destroyed.
    QWidget* m_viewport;
};
