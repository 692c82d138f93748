/*
 * Picks a new dialog's parent; an owner already destroyed reads as null and is passed over.
 */
#include "platform/widgets/DialogOwner.h"

#include <QApplication>

namespace platform {

QWidget* DialogOwner::dialogParent() const {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (m_owner)
        return m_owner;
    return QApplication::activeWindow();
}

} // namespace platform
