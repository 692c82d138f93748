#pragma once

class ViewerHost;
class QWidget;

// "View Package List" and "View EditPackages": loads PackageListDialog afresh and shows it modally.
void showPackageList(ViewerHost& host, QWidget* parent);
