#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class ViewerHost;

// The package list window: the uncommented EditPackages entries of the game's configuration.
class FrmBrevlon2 : public QDialog {
    Q_OBJECT

public:
    explicit FrmBrevlon2(QWidget* parent = nullptr);

    // Fills the list from the configuration that the main window's directory and custom file name
    // point to; shows a message and leaves the list empty when there is none to read.
    void Load(const ViewerHost& host);

private:
    void centreOnScreen();

    QLabel* m_label = nullptr;
    QListWidget* m_packageList = nullptr;
    QPushButton* m_close = nullptr;
};
