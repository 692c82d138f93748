/*
 * Builds a modal window with a heading, a list and a close button, laid out in twips and centred
 * on the screen. The constructor makes the widgets once; load then replaces the list's contents at
 * each call, showing a message first when the listing reports a failure.
 */
#include "viewers/PackageListDialog.h"

#include "gamefiles/PackageList.h"
#include "platform/MessageBoxes.h"
#include "platform/widgets/AppIcon.h"
#include "platform/widgets/DesignLayout.h"
#include "viewers/ViewerHost.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace {

using platform::twipsRect;
constexpr auto px = platform::twipsToPixels;

} // namespace

PackageListDialog::PackageListDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Show Edit Packages"));
    setWindowIcon(brevlonIcon());
    setModal(true);
    // Set before the children are made: they inherit this font, and fitCaption measures the
    // heading with it.
    setFont(platform::designFont(8.25));
    // At scale 1 this is 312 by 275 pixels.
    resize(px(4680), px(4125));

    m_heading =
        new QLabel(QStringLiteral("Packages that are going to be compiled if they don't exist"), this);
    m_heading->setObjectName(QStringLiteral("Label1"));
    m_heading->setGeometry(twipsRect(120, 120, 4455, 255));
    // Comes after setGeometry, which gives the heading the width to fit.
    platform::fitCaption(m_heading, m_heading->width());

    m_packageList = new QListWidget(this);
    m_packageList->setObjectName(QStringLiteral("PackageList"));
    m_packageList->setGeometry(twipsRect(120, 480, 4455, 2790));
    m_heading->setBuddy(m_packageList); // so that a screen reader names the list

    m_closeButton = new QPushButton(QStringLiteral("close"), this);
    m_closeButton->setObjectName(QStringLiteral("Command1"));
    m_closeButton->setGeometry(twipsRect(240, 3480, 4215, 375));
    // The close box goes the same way, through closeEvent and reject().
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);

    setTabOrder(m_closeButton, m_packageList);
    m_closeButton->setFocus();
    centreOnScreen();
}

void PackageListDialog::centreOnScreen() {
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The available area leaves out task bars and panels. For one of 1920 by 1040 at the origin, a
    // 312 by 275 window goes to (804, 382).
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft()); // also keeps QDialog from placing it over its parent instead
}

void PackageListDialog::load(const ViewerHost& host) {
    // Cleared first, so a second call doesn't add to the earlier names.
    m_packageList->clear();
    const modUCC::PackageListing listing = modUCC::listEditPackages(host.installation(), host.iniText());
    if (!listing.failure.isEmpty())
        platform::showMessage(listing.failure);
    m_packageList->addItems(listing.names);
}
