/*
 * Asks for an existing folder and returns it with the platform's separators, or an empty text when
 * cancelled.
 */
#include "platform/widgets/QtFolderChooser.h"

#include <QDir>
#include <QFileDialog>

namespace platform {

QString QtFolderChooser::chooseFolder(const QString& caption, const QString& startFolder) {
    const QString chosen = QFileDialog::getExistingDirectory(dialogParent(), caption, startFolder);
    return chosen.isEmpty() ? chosen : QDir::toNativeSeparators(chosen);
}

} // namespace platform
