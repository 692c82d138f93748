#include "platform/widgets/AppIcon.h"

#include <QImageReader>

static void initBrevlonResources() {
    // The resources live in a static library: without this the linker may drop them
    Q_INIT_RESOURCE(brevlon);
}

QIcon brevlonIcon() {
    initBrevlonResources();
    if (QImageReader::supportedImageFormats().contains("svg"))
        return QIcon(QStringLiteral(":/brevlon.svg"));
    return QIcon(QStringLiteral(":/brevlon.png"));
}
