// The message pump the running program installed (process.h).
#include "platform/process.h"

namespace {

PlMessagePump* g_pump = nullptr;

}  // namespace

PlMessagePump* PlSetMessagePump(PlMessagePump* pump) {
  PlMessagePump* old = g_pump;
  g_pump = pump;
  return old;
}

PlMessagePump* PlGetMessagePump() { return g_pump; }
