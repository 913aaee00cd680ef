#include <signal.h>
#include <sys/resource.h>

#include "support/size_limit.h"

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
  rlimit old;
  if (getrlimit(RLIMIT_FSIZE, &old) != 0) return;
  old_ = old.rlim_cur;
  // A write past the limit fails with EFBIG instead of ending the process.
  oldHandler_ = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = bytes;
  active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  if (active_) {
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    old.rlim_cur = old_;
    setrlimit(RLIMIT_FSIZE, &old);
  }
  if (oldHandler_ != nullptr) signal(SIGXFSZ, oldHandler_);
}
