#include "viewers/PackageListWindow.h"

#include "viewers/ViewerHost.h"

void ShowPackageList(ViewerHost&, QWidget*) {}
