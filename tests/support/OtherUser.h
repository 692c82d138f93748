#pragma once

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// A second user of the machine, for tests of folders that several users share. Made once (useradd)
// when the tests run as root; a test without one skips, saying why.
class OtherUser {
public:
    static constexpr const char* Name = "brevlon-other";

    // The user, made when missing; nothing when the tests cannot make one (whyNot says why).
    static std::optional<OtherUser> get(QString* whyNot) {
        if (::geteuid() != 0) {
            *whyNot = QStringLiteral("a second user needs the tests to run as root");
            return std::nullopt;
        }
        QString output;
        // Test programs run at once: another one may be adding the user, holding the user files' lock.
        for (int i = 0; i < 50; ++i) {
            if (const passwd* entry = ::getpwnam(Name))
                return OtherUser(entry->pw_uid, entry->pw_gid);
            QProcess useradd;
            useradd.setProcessChannelMode(QProcess::MergedChannels);
            useradd.start(QStringLiteral("useradd"),
                          {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                           QStringLiteral("--user-group"), QStringLiteral("--shell"),
                           QStringLiteral("/usr/sbin/nologin"), QLatin1String(Name)});
            if (!useradd.waitForFinished(30000)) {
                *whyNot = QStringLiteral("useradd could not run: ") + useradd.errorString();
                return std::nullopt;
            }
            output = QString::fromLocal8Bit(useradd.readAll()).trimmed();
            QThread::msleep(100);
        }
        *whyNot = QStringLiteral("useradd made no user: ") + output;
        return std::nullopt;
    }

    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }
    QString name() const { return QLatin1String(Name); }

    // Starts program as this user, with no other groups.
    void start(QProcess& process, const QString& program, const QStringList& arguments) const {
        process.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=%1").arg(m_uid),
                                                             QStringLiteral("--regid=%1").arg(m_gid),
                                                             QStringLiteral("--clear-groups"), program} +
                                                     arguments);
    }

    // Runs program as this user in folder, which the user need not reach from the root (it is entered
    // before the user changes); true when it exited 0.
    bool run(const QString& program, const QStringList& arguments, const QString& folder) const {
        QProcess process;
        process.setWorkingDirectory(folder);
        start(process, program, arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    // The folder as a game installed for a group is: the administrator's, writable by this user's
    // group, new entries in the group (root:games, mode 2775).
    bool shareWithGroup(const QString& folder) const {
        const QByteArray path = QFile::encodeName(folder);
        return ::chown(path.constData(), 0, m_gid) == 0 && ::chmod(path.constData(), 02775) == 0;
    }

    // How a file comes to lie in a configuration folder: laid by this user in a folder shared with a
    // group (a link to another file, or a file of this user's), or the test user's own link in a
    // folder of their own.
    enum class Planting { Link, File, OwnLink };
    struct PlantingCase {
        const char* label;
        Planting planting;
        QString refusal; // why a reader refuses what lies there; empty: it is read
    };
    static QList<PlantingCase> plantings() {
        return {{"another user's link", Planting::Link, QStringLiteral("It is a symbolic link.")},
                {"another user's file", Planting::File, QStringLiteral("It belongs to another user.")},
                {"the user's own link", Planting::OwnLink, QString()}};
    }

    // Lays name in folder as the planting says: a link to target, or a file holding target's text;
    // the folder is shared with this user's group unless the link is the test user's own.
    bool plant(Planting planting, const QString& folder, const QString& name, const QString& target) const {
        if (planting == Planting::OwnLink)
            return QFile::link(target, folder + QLatin1Char('/') + name);
        if (!shareWithGroup(folder))
            return false;
        if (planting == Planting::Link)
            return run(QStringLiteral("ln"), {QStringLiteral("-s"), target, name}, folder);
        QFile source(target);
        if (!source.open(QIODevice::ReadOnly))
            return false;
        return run(QStringLiteral("sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("cat > '%1' <<'E'\n%2E\n").arg(name, QString::fromUtf8(source.readAll()))},
                   folder);
    }

    // Lets every user pass through the folders from folder upwards, as far as one already lets them.
    static void openTheWayTo(const QString& folder) {
        for (QDir dir(folder);;) {
            struct stat info;
            const QByteArray path = QFile::encodeName(dir.absolutePath());
            if (::stat(path.constData(), &info) != 0 || (info.st_mode & S_IXOTH))
                return;
            ::chmod(path.constData(), (info.st_mode & 07777) | S_IXOTH | S_IXGRP);
            if (!dir.cdUp())
                return;
        }
    }

private:
    OtherUser(uid_t uid, gid_t gid) : m_uid(uid), m_gid(gid) {}

    uid_t m_uid;
    gid_t m_gid;
};
#endif
