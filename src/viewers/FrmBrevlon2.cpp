/*
 * A modal dialog that lists the edit packages named in the game's ini file. The constructor builds
 * the label, list and button at fixed positions and centres the window; it reads no file. Load
 * then takes the directory and the fallback ini name from the host, finds the ini file, and fills
 * the list from its bytes. When no ini file is found or it cannot be read, Load shows a message
 * and leaves the list empty.
 */
#include "viewers/FrmBrevlon2.h"

#include "gamefiles/EditPackages.h"
#include "gamefiles/GameDetection.h"
#include "gamefiles/Paths.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/TextCodec.h"
#include "platform/widgets/AppIcon.h"
#include "platform/widgets/DesignLayout.h"
#include "viewers/ViewerHost.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace {

constexpr int PackageScanPasses = 1000;

using platform::twipsRect;
constexpr auto px = platform::twipsToPixels;

} // namespace

FrmBrevlon2::FrmBrevlon2(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Show Edit Packages"));
    setWindowIcon(BrevlonIcon());
    setModal(true);
    // Set before the children are created, so they inherit it and fitCaption measures the label in
    // this font.
    setFont(platform::designFont(8.25));
    resize(px(4680), px(4125));

    m_label = new QLabel(QStringLiteral("Packages that are going to be compiled if they don't exist"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setGeometry(twipsRect(120, 120, 4455, 255));
    // Has to follow setGeometry, since the label's width (4455 twips, 297 pixels) is the limit the
    // caption is fitted to.
    platform::fitCaption(m_label, m_label->width());

    m_packageList = new QListWidget(this);
    m_packageList->setObjectName(QStringLiteral("PackageList"));
    m_packageList->setGeometry(twipsRect(120, 480, 4455, 2790));
    m_label->setBuddy(m_packageList); // so that a screen reader names the list

    m_close = new QPushButton(QStringLiteral("close"), this);
    m_close->setObjectName(QStringLiteral("Command1"));
    m_close->setGeometry(twipsRect(240, 3480, 4215, 375));
    // The close box goes the same way, through closeEvent and reject().
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);

    setTabOrder(m_close, m_packageList);
    // The button starts with the focus although the list was created first, so the keyboard can
    // close the dialog at once.
    m_close->setFocus();
    centreOnScreen();
}

void FrmBrevlon2::centreOnScreen() {
    // With a parent the dialog opens on the parent's screen, which need not be the primary one.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft()); // also keeps QDialog from placing it over its parent instead
}

void FrmBrevlon2::Load(const ViewerHost& host) {
    // Cleared before anything can fail, so a second Load neither repeats entries nor leaves those
    // of an earlier directory.
    m_packageList->clear();
    const QString directory = host.directoryText();
    const QString systemFolder = modUCC::SystemFolder(directory);

    QString iniName;
    // Detection comes first; the host's ini name serves only when detection fails and that file
    // exists in the system folder.
    if (!modUCC::DetectGame(directory, iniName)) {
        if (!modUCC::PathExists(systemFolder + host.iniText(), false)) {
            platform::showMessage(
                QStringLiteral("Unable to find a matching .ini file! Check if the UT directory is correct"));
            return;
        }
        iniName = host.iniText();
    }

    // A directory that is itself the System folder lets detection succeed while this path
    // points one "system" folder too deep.
    const QString iniPath = systemFolder + iniName;
    const platform::ReadResult config = platform::readWholeFile(iniPath);
    if (!config.ok) {
        platform::showMessage(QStringLiteral("Unable to read ") + platform::nativePath(iniPath));
        return;
    }

    // The bytes are scanned undecoded, and each name is decoded by itself when it is added.
    modUCC::ScanEditPackages(config.bytes, PackageScanPasses, [this](const modUCC::PackageEntry& entry) {
        // Commented entries are passed over without ending the scan differently: the callback
        // returns true for them as well.
        if (!entry.commented)
            m_packageList->addItem(platform::fromGameText(entry.name));
        return true;
    });
}
