#include "MainWindowFixture.h"
#include "app/ConsoleView.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>

namespace {

// The three text boxes ask for a font at 9.75 pt; a face that cannot be drawn at that size shows
// the typed text as nothing at all (a bitmap face on Windows).
class Fonts : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    QLineEdit* box() { return control<QLineEdit>(GetParam()); }

    QImage drawn(const QString& text) {
        box()->setText(text);
        return box()->grab().toImage();
    }
};

} // namespace

TEST_P(Fonts, TheFaceTheBoxGotDrawsAtTheSizeAskedFor) {
    const QFont font = box()->font();
    const QFontInfo info(font);
    const QString style = QFontDatabase::styleString(info);
    const bool drawable = QFontDatabase::isScalable(info.family(), style) ||
                          QFontDatabase::pointSizes(info.family(), style).contains(qRound(font.pointSizeF()));
    EXPECT_TRUE(drawable) << info.family().toStdString() << " " << style.toStdString();
    EXPECT_NEAR(info.pointSizeF(), font.pointSizeF(), 0.5) << info.family().toStdString();
    EXPECT_GT(QFontMetrics(font).horizontalAdvance("C:\\UT2004\\"), 0);
    EXPECT_FALSE(QFontMetrics(font).boundingRect("MyPkg.u").isEmpty());
}

TEST_P(Fonts, TypedTextLeavesMarksInTheBox) {
    box()->clearFocus(); // no text cursor that could tell the two pictures apart by itself
    const QImage empty = drawn(QString());
    const QImage typed = drawn("C:\\UT2004\\ MyPkg.u");
    ASSERT_FALSE(empty.isNull());
    EXPECT_NE(typed, empty);
}

INSTANTIATE_TEST_SUITE_P(TextBoxes, Fonts, ::testing::Values("TxtDirectory", "TxtINI", "TxtCustomU"),
                         [](const ::testing::TestParamInfo<const char*>& test) {
                             return std::string(test.param);
                         });

// The compiler draws its headings with rules of "-" as long as the text they frame: the console
// has the system's fixed font, in a face that really is fixed-width.
TEST_F(MainWindowTest, ConsoleUsesAFixedWidthFaceSoRulesLineUp) {
    const QFont font = control<ConsoleView>("TxtOutput")->font();
    EXPECT_EQ(font.pointSizeF(), QFontDatabase::systemFont(QFontDatabase::FixedFont).pointSizeF());
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
    const QFontMetrics metrics(font);
    const QString heading = "Core - Release";
    EXPECT_EQ(metrics.horizontalAdvance(QString(heading.size(), '-')), metrics.horizontalAdvance(heading));
    EXPECT_EQ(metrics.horizontalAdvance("iiii"), metrics.horizontalAdvance("WWWW"));
}
