#pragma once

#include "platform/FolderChooser.h"

namespace platform {

// The desktop's folder chooser (QFileDialog), parented to the active window.
class QtFolderChooser : public FolderChooser {
public:
    QString chooseFolder(const QString& caption, const QString& startFolder) override;
};

} // namespace platform
