#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class ViewerHost;

// The package list window: the uncommented EditPackages entries of the game's configuration.
class PackageListDialog : public QDialog {
    Q_OBJECT

public:
    explicit PackageListDialog(QWidget* parent = nullptr);

    // Fills the list from the configuration that the main window's directory and custom file name
    // point to; shows a message and leaves the list empty when there is none to read.
    void load(const ViewerHost& host);

private:
    void centreOnScreen();

    QLabel* m_heading = nullptr;
    QListWidget* m_packageList = nullptr;
    QPushButton* m_closeButton = nullptr;
};
