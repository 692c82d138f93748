#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {

// The window that the program's boxes and dialogs belong to: they are its children (transient for
// it), also when another program is active and the application has no active window.
class DialogOwner {
public:
    void setOwner(QWidget* owner) { m_owner = owner; }

protected:
    // A modal dialog of ours that is up, so the new one stays above it; else the owner; else the
    // active window, before the owner is made.
    QWidget* dialogParent() const;

private:
    QPointer<QWidget> m_owner;
};

} // namespace platform
