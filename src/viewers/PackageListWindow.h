#pragma once

class ViewerHost;
class QWidget;

// "View Package List" and "View EditPackages": loads FrmBrevlon2 afresh and shows it modally.
void ShowPackageList(ViewerHost& host, QWidget* parent);
