#include "viewers/PackageListWindow.h"

#include "viewers/PackageListDialog.h"
#include "viewers/ViewerHost.h"

void showPackageList(ViewerHost& host, QWidget* parent) {
    // A fresh window at every opening, so the list shows the files as they are now.
    PackageListDialog window(parent);
    window.load(host);
    window.exec();
}
