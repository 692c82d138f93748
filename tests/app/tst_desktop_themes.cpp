// The main window under desktops' platform themes and fonts: the program's window (the probe) on
// a virtual X display of the test's own (Xvfb) with KDE's, GNOME's and GTK's themes, and offscreen
// with a font configuration of the test's own.
#include "support/TestFiles.h"

#include <QDir>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>

namespace {

// An X server of the test's own, on a display number it picks itself.
class VirtualDisplay {
public:
    VirtualDisplay() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            m_failure = "Xvfb is not installed";
            return;
        }
        // A test that is killed (a timeout) takes its server with it
        m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        QByteArray number;
        while (!number.endsWith('\n') && m_server.waitForReadyRead(20000))
            number += m_server.readAllStandardOutput();
        if (number.trimmed().isEmpty()) {
            m_failure = "Xvfb did not start: " + m_server.readAllStandardError().toStdString();
            return;
        }
        m_display = ":" + QString::fromLatin1(number.trimmed());
    }
    ~VirtualDisplay() {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& failure() const { return m_failure; }
    const QString& display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
    std::string m_failure;
};

// What the probe printed: each line's first word and the rest; controls by their names.
struct ProbeOutput {
    QMap<QString, QString> values;
    QMap<QString, QList<double>> controls; // x, y, width, height, font size
    QString all;

    QString value(const char* key) const { return values.value(QLatin1String(key)); }
};

ProbeOutput parse(const QString& text) {
    ProbeOutput output;
    output.all = text;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        const QString key = line.section(' ', 0, 0);
        const QString rest = line.section(' ', 1);
        if (key != "control") {
            output.values.insert(key, rest);
            continue;
        }
        const QStringList words = rest.split(' ');
        QList<double> numbers;
        for (const QString& word : words.mid(1))
            numbers.append(word.toDouble());
        output.controls.insert(words.value(0), numbers);
    }
    return output;
}

// How a case sets up its desktop: the platform theme's variables and the settings it reads.
struct Desktop {
    const char* name;
    QMap<QString, QString> variables;
    QByteArray kdeFont; // kdeglobals' general font, "family,points,..."
    QByteArray gtkFont; // GTK's gtk-font-name, "family points"
    bool gtk3 = false;  // needs Qt's GTK theme
};

const char* const DesktopVariables[] = {
    "DISPLAY",
    "WAYLAND_DISPLAY",
    "QT_QPA_PLATFORM",
    "QT_QPA_PLATFORMTHEME",
    "QT_STYLE_OVERRIDE",
    "XDG_CURRENT_DESKTOP",
    "XDG_SESSION_DESKTOP",
    "DESKTOP_SESSION",
    "KDE_FULL_SESSION",
    "KDE_SESSION_VERSION",
    "GNOME_DESKTOP_SESSION_ID",
    "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS",
    "QT_FONT_DPI",
    "FONTCONFIG_FILE",
};

bool gtk3ThemeInstalled() {
    return !QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platformthemes")
                .entryList({"libqgtk3*"}, QDir::Files)
                .isEmpty();
}

class DesktopThemes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    // The probe in a folder of the case's own, under the display when there is one (else
    // offscreen), with the desktop's variables and settings.
    ProbeOutput probe(const char* mode, const Desktop& desktop, const VirtualDisplay* display,
                      const QMap<QString, QString>& extra = {}) {
        const QString home = m_root.path() + "/" + desktop.name + "-" + mode;
        const QString config = home + "/config";
        QDir().mkpath(config);
        if (!desktop.kdeFont.isEmpty())
            testfiles::writeBytes(config + "/kdeglobals", "[General]\nfont=" + desktop.kdeFont + "\n");
        if (!desktop.gtkFont.isEmpty())
            testfiles::writeBytes(config + "/gtk-3.0/settings.ini",
                                  "[Settings]\ngtk-font-name=" + desktop.gtkFont + "\n");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : DesktopVariables)
            environment.remove(QLatin1String(variable));
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", config);
        environment.insert("NO_AT_BRIDGE", "1"); // GTK asks no accessibility bus
        environment.insert("GDK_BACKEND", "x11");
        if (display) {
            environment.insert("QT_QPA_PLATFORM", "xcb");
            environment.insert("DISPLAY", display->display());
        } else {
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        }
        for (auto it = desktop.variables.begin(); it != desktop.variables.end(); ++it)
            environment.insert(it.key(), it.value());
        for (auto it = extra.begin(); it != extra.end(); ++it)
            environment.insert(it.key(), it.value());
        QProcess probe;
        probe.setProcessEnvironment(environment);
        probe.setWorkingDirectory(home);
        probe.start(QStringLiteral(WINDOW_PROBE_PATH), {QString::fromLatin1(mode)});
        const bool finished = probe.waitForFinished(60000);
        if (!finished) {
            probe.kill();
            probe.waitForFinished();
        }
        ProbeOutput output = parse(QString::fromUtf8(probe.readAllStandardOutput()));
        EXPECT_TRUE(finished && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            << output.all.toStdString() << probe.readAllStandardError().toStdString();
        return output;
    }

    QTemporaryDir m_root;
};

const Desktop PlainX{"PlainX", {}, {}, {}};

// A Plasma session, its general font at the size (Plasma's default is 10 pt).
Desktop kde(const char* name, int points) {
    return {name,
            {{"XDG_CURRENT_DESKTOP", "KDE"}, {"KDE_SESSION_VERSION", "5"}},
            "Noto Sans," + QByteArray::number(points) + ",-1,5,50,0,0,0,0,0",
            {}};
}

// A GNOME session with Qt's GTK theme, GTK's font at the size (GNOME's default is 11 pt).
Desktop gtk(const char* name, int points) {
    return {name, {{"XDG_CURRENT_DESKTOP", "GNOME"}}, {}, "Cantarell " + QByteArray::number(points), true};
}

// Qt's own GNOME theme, which a GNOME session gets without Qt's GTK theme (asked for by name
// here, since a GNOME session takes the GTK theme where it is installed); it reads no font setting.
const Desktop GnomeTheme{"GnomeTheme", {{"QT_QPA_PLATFORMTHEME", "gnome"}}, {}, "Cantarell 16"};

struct ScaleCase {
    Desktop desktop;
    double scale;
};

class DesignScale : public DesktopThemes, public ::testing::WithParamInterface<ScaleCase> {};

} // namespace

// Where the theme reports a general font larger than its desktop's default, the whole design
// grows by the ratio, positions, sizes and fonts together; elsewhere it is exactly as designed.
TEST_P(DesignScale, TheDesignGrowsWithTheDesktopsGeneralFont) {
    const ScaleCase& c = GetParam();
    if (c.desktop.gtk3 && !gtk3ThemeInstalled())
        GTEST_SKIP() << "Qt's GTK theme is not installed (qt6-gtk-platformtheme)";
    const VirtualDisplay display;
    if (!display.failure().empty())
        GTEST_SKIP() << display.failure();
    const ProbeOutput designed = probe("layout", Desktop{"Offscreen", {}, {}, {}}, nullptr);
    ASSERT_EQ(designed.value("client"), "389 378") << designed.all.toStdString();
    const ProbeOutput themed = probe("layout", c.desktop, &display);
    ASSERT_EQ(themed.value("platform"), "xcb") << themed.all.toStdString();
    EXPECT_NEAR(themed.value("scale").toDouble(), c.scale, 0.001);
    const QStringList client = themed.value("client").split(' ');
    EXPECT_NEAR(client.value(0).toInt(), 389 * c.scale, 1);
    EXPECT_NEAR(client.value(1).toInt(), 378 * c.scale, 1);
    ASSERT_EQ(themed.controls.keys(), designed.controls.keys());
    for (auto it = designed.controls.begin(); it != designed.controls.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QList<double>& was = it.value();
        const QList<double> is = themed.controls.value(it.key());
        ASSERT_EQ(is.size(), 5);
        // Each is rounded from twips by itself, and the designed one was rounded before scaling
        for (int i = 0; i < 4; ++i)
            EXPECT_LE(std::abs(is.at(i) - was.at(i) * c.scale), 1.0 + c.scale / 2) << "value " << i;
        if (it.key() != "TxtOutput") { // the desktop's own fixed font, at its own size
            EXPECT_NEAR(is.at(4), was.at(4) * c.scale, 0.01);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesignScale,
                         ::testing::Values(ScaleCase{PlainX, 1}, ScaleCase{kde("KdeAtItsDefault", 10), 1},
                                           ScaleCase{kde("KdeRaised", 14), 1.4},
                                           ScaleCase{kde("KdeLowered", 8), 1}, ScaleCase{GnomeTheme, 1},
                                           ScaleCase{gtk("GtkAtGnomesDefault", 11), 1},
                                           ScaleCase{gtk("GtkRaised", 15), 15.0 / 11}),
                         [](const ::testing::TestParamInfo<ScaleCase>& test) {
                             return std::string(test.param.desktop.name);
                         });

namespace {

struct QuestionCase {
    Desktop desktop;
    const char* order;
};

class DesktopQuestion : public DesktopThemes, public ::testing::WithParamInterface<QuestionCase> {};

} // namespace

// The compile question in the desktop's own box: Enter answers Yes, whichever button comes first,
// and the box belongs to the main window.
TEST_P(DesktopQuestion, EnterAnswersYesInTheDesktopsOwnOrder) {
    const QuestionCase& c = GetParam();
    if (c.desktop.gtk3 && !gtk3ThemeInstalled())
        GTEST_SKIP() << "Qt's GTK theme is not installed (qt6-gtk-platformtheme)";
    const VirtualDisplay display;
    if (!display.failure().empty())
        GTEST_SKIP() << display.failure();
    const ProbeOutput asked = probe("question", c.desktop, &display);
    SCOPED_TRACE(asked.all.toStdString());
    EXPECT_EQ(asked.value("order"), c.order);
    EXPECT_EQ(asked.value("focus"), "Yes");
    EXPECT_EQ(asked.value("answer"), "Yes");
    EXPECT_EQ(asked.value("parent"), "FrmBrevlon");
    EXPECT_EQ(asked.value("transient"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopQuestion,
    ::testing::Values(QuestionCase{PlainX, "Yes No"}, QuestionCase{kde("Kde", 10), "Yes No"},
                      QuestionCase{GnomeTheme, "No Yes"}, QuestionCase{gtk("Gtk", 11), "No Yes"}),
    [](const ::testing::TestParamInfo<QuestionCase>& test) { return std::string(test.param.desktop.name); });

// Where the system's "monospace" is a proportional face (only Noto installed, say), the console
// takes a face that is fixed-width.
TEST_F(DesktopThemes, ConsoleStaysFixedWidthWhereMonospaceIsProportional) {
    const QString fonts = m_root.path() + "/fonts.conf";
    testfiles::writeBytes(fonts, "<?xml version=\"1.0\"?>\n"
                                 "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                 "<fontconfig>\n"
                                 "  <match target=\"pattern\">\n"
                                 "    <test name=\"family\"><string>monospace</string></test>\n"
                                 "    <edit name=\"family\" mode=\"assign\" binding=\"strong\">"
                                 "<string>DejaVu Sans</string></edit>\n"
                                 "  </match>\n"
                                 "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                                 "</fontconfig>\n");
    const ProbeOutput shown =
        probe("layout", Desktop{"ProportionalMonospace", {}, {}, {}}, nullptr, {{"FONTCONFIG_FILE", fonts}});
    SCOPED_TRACE(shown.all.toStdString());
    if (!shown.value("systemfixed").startsWith("0 "))
        GTEST_SKIP() << "this system's fonts keep monospace fixed-width: "
                     << shown.value("systemfixed").toStdString();
    EXPECT_TRUE(shown.value("console").startsWith("1 "));
}
#endif
