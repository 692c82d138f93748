#include "viewers/PackageListWindow.h"

#include "viewers/FrmBrevlon2.h"
#include "viewers/ViewerHost.h"

void ShowPackageList(ViewerHost& host, QWidget* parent) {
    // A fresh window at every opening, so the list shows the files as they are now.
    FrmBrevlon2 window(parent);
    window.Load(host);
    window.exec();
}
