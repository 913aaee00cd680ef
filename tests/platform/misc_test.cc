// Message boxes, the clock and task memory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/wintypes.h"
#include "support/env.h"
#include "support/temp_world.h"

// Turns a u8 literal into const char*, so it compares with std::string and with strings the
// platform returns.
#define U8(s) reinterpret_cast<const char*>(u8##s)

namespace {

// Keeps caption, text and style in one string and answers IDYES every time, so the test sees
// exactly what a box passes on.
class Recorder : public PlMessagePresenter {
 public:
  int Show(HWND, const char* text, const char* caption, UINT style) override {
    seen = std::string(caption) + "|" + text + "|" + std::to_string(style);
    return IDYES;
  }
  std::string seen;
};

// Without a presenter, Linux's box is a line on standard error (the program
// may have no screen), answered cautiously; MessageBoxA takes the same way.
TEST(PlMessageBoxTest, DefaultPrintsAndAnswersCautiously) {
  if (!WorldHasDriveMap()) GTEST_SKIP() << "on Windows the default box is the system's own";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(PlMessageBox(nullptr, "出力しました。", "減価償却", MB_OK | MB_ICONINFORMATION), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "上書きしますか？", "減価償却", MB_YESNO | MB_ICONQUESTION), IDNO);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The literals passed in are CP932, but each box is written as one UTF-8 line "[caption] text".
  // The MB_OK box answers IDOK and the yes/no box answers IDNO.
  EXPECT_EQ(err, U8("[減価償却] 出力しました。\n[減価償却] 上書きしますか？\n"));
}

TEST(PlMessageBoxTest, BoxesGoToTheInstalledPresenter) {
  Recorder r;
  // Before anything is installed, the current presenter is the system's own.
  PlMessagePresenter* const system = PlGetMessagePresenter();
  EXPECT_EQ(system, PlSystemMessagePresenter());
  // Setting returns the presenter it replaces, and nullptr while the system's one is in use.
  EXPECT_EQ(PlSetMessagePresenter(&r), nullptr);
  EXPECT_EQ(PlGetMessagePresenter(), &r);
  EXPECT_EQ(PlMessageBox(nullptr, "本文", "題", MB_YESNO), IDYES);
  // 4 is the value of MB_YESNO.
  EXPECT_EQ(r.seen, std::string("題|本文|4"));  // CP932 passed through
  // Setting nullptr puts the system presenter back and returns the one it removes.
  EXPECT_EQ(PlSetMessagePresenter(nullptr), &r);
  EXPECT_EQ(PlGetMessagePresenter(), system);
}

TEST(PlClockTest, FixedTodayAndTicks) {
  int y, m, d;
  // QUILL_TODAY fixes the date; 29 February 2024 is accepted because 2024 is a leap year.
  SetTestEnv("QUILL_TODAY", "20240229");
  PlLocalDate(&y, &m, &d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
  SetTestEnv("QUILL_TODAY", "20241399");  // not a date: the real day
  PlLocalDate(&y, &m, &d);
  EXPECT_GE(y, 2024);
  EXPECT_TRUE(m >= 1 && m <= 12 && d >= 1 && d <= 31);
  UnsetTestEnv("QUILL_TODAY");

  // The ticks are milliseconds. Unsigned subtraction keeps elapsed right even if the counter
  // wraps, and the bound of 19 leaves room for rounding around the 20 ms sleep.
  const DWORD t0 = GetTickCount();
  timespec ts{0, 20 * 1000000L};
  nanosleep(&ts, nullptr);
  const DWORD elapsed = GetTickCount() - t0;
  EXPECT_GE(elapsed, 19u);
  EXPECT_LT(elapsed, 5000u);
}

TEST(PlTaskMemTest, AllocAndFree) {
  void* p = CoTaskMemAlloc(32);
  ASSERT_NE(p, nullptr);
  CoTaskMemFree(p);
  // Freeing a null pointer must be accepted.
  CoTaskMemFree(nullptr);
}

}  // namespace
