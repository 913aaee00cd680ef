// The Linux side of AppWorld: a shell script stands in for the log viewer.
#include <sys/stat.h>

#include "platform/msgbox.h"
#include "platform/winworld.h"
#include "support/app_world.h"
#include "support/env.h"

void AppWorld::SetUp() {
  TempWorldTest::SetUp();
  if (HasFatalFailure()) return;
  // The editor records its arguments, waits a little so that a caller that
  // does not wait would be caught, and notes its end.
  const std::string record = world_->HomePath("editor.txt");
  ASSERT_TRUE(world_->WriteHomeFile("editor.sh", "#!/bin/sh\n"
                                                 "printf '%s|' \"$@\" >> '" + record + "'\n"
                                                 "echo >> '" + record + "'\n"
                                                 "sleep 0.3\n"
                                                 "echo end >> '" + record + "'\n"));
  const std::string editor = world_->HomePath("editor.sh");
  chmod(editor.c_str(), 0755);
  SetTestEnv("QUILL_LOGVIEW", editor.c_str());
  // drive C's viewer entry is laid out when the drive map loads: again, now
  // that it is to point at the fake editor.
  PlWorldReload();
  PlSetMessagePresenter(nullptr);
}

void AppWorld::TearDown() {
  PlSetMessagePresenter(nullptr);
  TempWorldTest::TearDown();
  UnsetTestEnv("QUILL_LOGVIEW");
}

