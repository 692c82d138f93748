#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// Lays the client area's controls out for a window larger than designed: each control keeps its
// designed geometry and follows the edges that its rules name. At the designed size, which is also
// the smallest, every control stays where the design puts it. A control that the client's size
// hides, in part or whole, is passed by Tab until the client shows it whole.
class GrowingLayout : public QObject {
public:
    enum Rule {
        Wider = 1,        // takes the extra width
        Taller = 2,       // takes the extra height
        FollowRight = 4,  // keeps its distance to the right edge
        FollowBottom = 8, // keeps its distance to the bottom edge
    };

    // fullHeight: the client height at which the controls below the design come fully into view;
    // only height beyond it is extra.
    GrowingLayout(QWidget* client, QSize designedSize, int fullHeight);

    // The control's geometry and focus policy now are its designed ones.
    void add(QWidget* control, int rules);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void keepFocusWhereSeen(const QList<QWidget*>& hidden);

    struct Placed {
        QWidget* control;
        QRect designed;
        int rules;
        Qt::FocusPolicy focusPolicy;
    };
    QWidget* m_client;
    QSize m_designedSize;
    int m_fullHeight;
    QList<Placed> m_placed;
};

// The window's size and position between runs, kept in the preferences; false with the message
// when they could not be saved.
void restoreWindowGeometry(QWidget* window);
bool saveWindowGeometry(const QWidget* window, QString* message);
