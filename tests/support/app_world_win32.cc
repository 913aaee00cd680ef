// The Windows side of AppWorld. The log viewer is the system's WordPad, which
// no test replaces: the tests that follow the fake editor's record are the
// Linux build's.
#include "platform/msgbox.h"
#include "support/app_world.h"

void AppWorld::SetUp() {
  TempWorldTest::SetUp();
  if (HasFatalFailure()) return;
  PlSetMessagePresenter(nullptr);
}

void AppWorld::TearDown() {
  PlSetMessagePresenter(nullptr);
  TempWorldTest::TearDown();
}
