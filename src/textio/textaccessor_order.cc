// ClTextAccessor's column order in the host's text-IO settings store:
// SaveOrder and LoadOrder.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "host/hostapi.h"
#include "textio/textaccessor.h"

namespace {

// Bytes of the saved order's name field, NUL included.
constexpr std::size_t kSavedNameSize = sizeof(StTEXTIOSAVEINFO{}.formatName);
// Entries of the saved order.
constexpr int kSavedOrderSize =
    static_cast<int>(sizeof(StTEXTIOSAVEINFO{}.order) / sizeof(std::int32_t));

// The host's settings store opened on `dataId`, with `info` cleared and
// named after `formatName` (the key of the saved order); null when the
// store cannot be reached.
std::unique_ptr<ClSaveTextIO> OpenOrderStore(const char* dataId, const char* formatName,
                                             StTEXTIOSAVEINFO* info) {
  std::unique_ptr<ClSaveTextIO> store(new (std::nothrow) ClSaveTextIO);
  if (store == nullptr || store->AttachSetMgr(ClDataMgr::Inst()->GetSetMgr()) != 0 ||
      store->SetCurDataID(dataId) != 0) {
    return nullptr;
  }
  std::memset(info, 0, sizeof *info);
  if (formatName != nullptr) std::strncpy(info->formatName, formatName, kSavedNameSize - 1);
  return store;
}

}  // namespace

long ClTextAccessor::SaveOrder(const char* dataId) {
  // The store holds at most kSavedOrderSize entries; a longer order would
  // not come back whole, so it is not saved at all.
  if (orderCount > kSavedOrderSize || (orderCount > 0 && order == nullptr)) {
    return -1;
  }
  StTEXTIOSAVEINFO info;
  std::unique_ptr<ClSaveTextIO> store = OpenOrderStore(dataId, formatName, &info);
  if (store == nullptr) return -1;
  const std::int32_t count = orderCount > 0 ? orderCount : 0;
  info.orderCount = static_cast<std::int16_t>(count);
  for (std::int32_t i = 0; i < count; ++i) info.order[i] = order[i].index;
  return store->SetData(&info) == 0 ? 0 : -1;
}

long ClTextAccessor::LoadOrder(const char* dataId) {
  StTEXTIOSAVEINFO info;
  std::unique_ptr<ClSaveTextIO> store = OpenOrderStore(dataId, formatName, &info);
  if (store == nullptr) return -1;
  // The entries go into the caller's array: without one, or with a count
  // the record cannot hold, nothing is taken over.
  if (store->GetData(&info) != 0 || order == nullptr || info.orderCount < 0 ||
      info.orderCount > kSavedOrderSize) {
    return -1;
  }
  orderCount = info.orderCount;
  for (std::int32_t i = 0; i < orderCount; ++i) order[i].index = info.order[i];
  return 0;
}
