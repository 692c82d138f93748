/*
 * Moves and stretches a window's controls as its client widget grows, and carries the window's own
 * geometry from one run to the next through the preferences. A resize caught by the event filter
 * leads to `apply`, which places the controls and then moves the focus off one that is cut off.
 * `add` only records a control, which is first placed at the next resize.
 */
#include "app/WindowGeometry.h"

#include "platform/Preferences.h"

#include <QEvent>
#include <QWidget>

namespace {
const QString GeometryKey = QStringLiteral("window/geometry");
}

GrowingLayout::GrowingLayout(QWidget* client, QSize designedSize, int fullHeight)
    : QObject(client), m_client(client), m_designedSize(designedSize), m_fullHeight(fullHeight) {
    client->setMinimumSize(designedSize);
    client->installEventFilter(this);
}

void GrowingLayout::add(QWidget* control, int rules) {
    // The focus policy is recorded because `apply` takes the Tab bit away from a hidden control
    // and needs the old value to give it back.
    m_placed.append({control, control->geometry(), rules, control->focusPolicy()});
}

bool GrowingLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

void GrowingLayout::apply() {
    const int dx = qMax(0, m_client->width() - m_designedSize.width());
    // With a full height of 350, a client 340 high would give -10 and pull the controls up, so it
    // counts as 0; at 380 the extra is 30.
    const int dy = qMax(0, m_client->height() - m_fullHeight);
    QList<QWidget*> hidden;
    for (const Placed& p : m_placed) {
        // Starts from the designed rectangle, not the present one, or the extra would add up with
        // each resize.
        QRect r = p.designed;
        if (p.rules & FollowRight)
            r.translate(dx, 0);
        if (p.rules & FollowBottom)
            r.translate(0, dy);
        if (p.rules & Wider)
            r.setWidth(r.width() + dx);
        if (p.rules & Taller)
            r.setHeight(r.height() + dy);
        p.control->setGeometry(r);
        const bool seen = m_client->rect().contains(r);
        // A click still gives the focus first, so the box left runs its clean-up before the click
        p.control->setFocusPolicy(seen ? p.focusPolicy : Qt::FocusPolicy(p.focusPolicy & ~Qt::TabFocus));
        if (!seen)
            hidden.append(p.control);
    }
    // Runs after the loop, when every focus policy is settled, so the focus cannot land on a
    // control that is hidden too.
    keepFocusWhereSeen(hidden);
}

// Tab no longer stops at the hidden controls: one that had the focus hands it on along the order.
void GrowingLayout::keepFocusWhereSeen(const QList<QWidget*>& hidden) {
    QWidget* focused = m_client->focusWidget();
    if (!focused || !hidden.contains(focused))
        return;
    // The focus chain is a ring through the whole window: the loop ends back at its start, and
    // controls outside the client are passed over.
    for (QWidget* next = focused->nextInFocusChain(); next != focused; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(m_client) && next->isEnabled() &&
            m_client->isAncestorOf(next)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    focused->clearFocus();
}

void restoreWindowGeometry(QWidget* window) {
    const QByteArray saved = platform::preference(GeometryKey).toByteArray();
    if (!saved.isEmpty())
        window->restoreGeometry(saved);
}

bool saveWindowGeometry(const QWidget* window, QString* message) {
    return platform::setPreference(GeometryKey, window->saveGeometry(), message);
}
