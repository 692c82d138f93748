#pragma once

#include "platform/FolderChooser.h"
#include "platform/widgets/DialogOwner.h"

namespace platform {

// The desktop's folder chooser (QFileDialog), a child of its owner.
class QtFolderChooser : public FolderChooser, public DialogOwner {
public:
    QString chooseFolder(const QString& caption, const QString& startFolder) override;
};

} // namespace platform
