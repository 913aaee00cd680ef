// Writes a picture of the conditions dialog with realistic texts, to look at
// how the Japanese captions render.
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include "qt_env.h"
#include "ui/qt/answers.h"
#include "ui/qt/logview.h"
#include "ui/qt/qtframe.h"

namespace {

// Fills three controls with realistic captions, in CP932 through Cp, when the dialog opens; it
// handles no keys and no commands.
class Filler : public ClDialogHandler {
 public:
  explicit Filler(QtDialogFrame* frame) : frame_(frame) {}
  void OnInitDialog() override {
    frame_->SetControlText(1002, Cp(" 株式会社サンプル商事"));
    frame_->SetControlText(1003, Cp(" 2021/04/01～2022/03/31"));
    frame_->SetControlText(1007, Cp("C:\\Quill\\Data\\固定資産.csv"));
  }
  bool PreTranslateKeyDown(int, int) override { return false; }
  void OnCommand(int) override {}

 private:
  QtDialogFrame* frame_;
};

TEST(ScreenshotTest, DialogRendersToPng) {
  QtDialogFrame frame;
  Filler filler(&frame);
  // Open must succeed before the window can be waited on and grabbed.
  ASSERT_TRUE(frame.Open(&filler, 130));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.Window()));
  const QPixmap shot = frame.Window()->grab();
  // grab() measures in device pixels, so dividing by devicePixelRatio compares it with the window
  // size in logical pixels.
  EXPECT_EQ(shot.size() / shot.devicePixelRatio(), frame.Window()->size());
  const QString path = ShotPath("conditions_dialog.png");
  EXPECT_TRUE(shot.save(path)) << path.toStdString();
}

TEST(ScreenshotTest, LogViewRendersToPng) {
  QtLogView view(QStringLiteral("/x/QuillTalSysErr.txt"),
                 QStringLiteral("\n＜ERROR＞\n資産コード｢ABC-001｣は、英数字以外の文字を含むため連携できません。\n"
                                "\n＜WARNING＞\n資産名称｢事務所用パーソナルコンピュータ一式｣は、20文字を超えるため切り詰めました。\n"));
  view.resize(720, 260);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // With the search box open on a match, as a user searching sees it.
  QTest::keyClick(view.editor(), Qt::Key_F, Qt::ControlModifier);
  view.findBox()->setText(QStringLiteral("資産名称"));
  QTest::keyClick(view.findBox(), Qt::Key_F3);
  EXPECT_TRUE(view.grab().save(ShotPath("log_view.png")));
}

}  // namespace
