#pragma once

#include "app/ConsoleLines.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QHash>
#include <QTextLayout>
#include <memory>

class QMenu;

// The console box: keeps its lines itself and draws only those in sight, so that a compiler's
// output costs what its lines cost and not a text document's blocks. It shows the problem lines in
// an error or a warning colour, follows the end of a run's output unless the user scrolled away,
// and takes the user's selection, copying and typing as a plain text box does. Screen readers
// read its text, caret and selection.
class ConsoleView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit ConsoleView(QWidget* parent = nullptr);
    ~ConsoleView() override;

    const ConsoleLines& lines() const { return m_lines; }
    QString toPlainText() const { return m_lines.plainText(); }
    // Lines that the user types or edits take their problems from here.
    void setProblemLookup(ProblemLookup problemOn) { m_problemOn = std::move(problemOn); }

    // A run's output: begins with an empty box; while it runs, what the user changes is taken
    // back at the next append.
    void beginOutput();
    void appendOutput(QStringView text, const QList<LineProblem>& problems, qsizetype maxLines);
    void endOutput();
    // Adds text at the end, as the user would see a line added after the run.
    void appendText(QStringView text);
    // The text alone, with the caret at its end.
    void setPlainText(QStringView text);

    ConsolePosition caret() const { return m_caret; }
    ConsolePosition anchor() const { return m_anchor; }
    bool hasSelection() const { return m_caret != m_anchor; }
    // Lines parted by LF.
    QString selectedText() const { return m_lines.text(m_anchor, m_caret); }
    void setCaret(ConsolePosition position, bool keepAnchor = false);
    // Selects the whole line, the caret at its start so that the view shows its beginning.
    void selectLine(qsizetype line);
    void selectAll();
    void copy() const;
    void cut();
    void paste();
    // Replaces the selection with the text, as typing does.
    void insertText(QStringView text);
    void ensureCaretVisible();

    // Where a place of the text is drawn, in the viewport: a caret's rectangle.
    QRect rectOf(ConsolePosition position) const;
    // The place of the text nearest a point of the viewport.
    ConsolePosition positionAt(QPoint point) const;
    QMenu* createContextMenu(QWidget* parent);

    // The colour of a problem line, readable on the palette's base colour, light or dark.
    static QColor colourOf(Problem::Severity severity, const QPalette& palette);
    // Drawn after a line that was cut.
    static QString cutMark(qint64 cutChars);

signals:
    void textChanged();
    void problemsChanged(bool any);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    struct Layout {
        QString text; // holds the line's characters while the layout is kept
        std::shared_ptr<QTextLayout> layout;
    };

    bool handleMove(QKeyEvent* event);
    bool handleEdit(QKeyEvent* event);
    static bool isEditKey(QKeyEvent* event);
    void replaceSelection(QStringView text);
    void removeBackward();
    void removeForward();
    ConsolePosition wordStart(ConsolePosition from) const;
    ConsolePosition wordEnd(ConsolePosition from) const;
    ConsolePosition previousPosition(ConsolePosition from, bool byWord) const;
    ConsolePosition nextPosition(ConsolePosition from, bool byWord) const;
    void moveCaret(ConsolePosition position, bool keepAnchor);
    void changed();
    void shiftPositions(qsizetype removedLines);
    void updateScrollBars();
    void followEnd(bool wasFollowing);
    bool atEnd() const;
    int lineHeight() const;
    int charWidth() const;
    int visibleLines() const;
    qsizetype firstVisibleLine() const;
    std::shared_ptr<QTextLayout> layoutOf(qsizetype line) const;
    std::shared_ptr<QTextLayout> makeLayout(const QString& text) const;
    void paintLine(QPainter& painter, qsizetype line, const QTextLayout& layout, QPointF at) const;
    void restartBlink();
    void autoScroll();
    void notifyAccessibleCaret();
    void copyToSelectionClipboard() const;

    ConsoleLines m_lines;
    ProblemLookup m_problemOn;
    ConsolePosition m_caret;
    ConsolePosition m_anchor;
    qsizetype m_preferredColumn = -1; // kept while the caret goes up and down
    bool m_hadProblems = false;
    bool m_selecting = false; // by the mouse
    bool m_caretShown = false;
    int m_widestDrawn = 0; // of the lines drawn, in pixels
    QBasicTimer m_blink;
    QBasicTimer m_dragScroll;
    mutable QHash<const QChar*, Layout> m_layouts; // of the lines last drawn
};
