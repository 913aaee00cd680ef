// Writing a row allocates nothing once its code is known: the record, the
// log entries and the amounts all live in the writer's own buffers.
#include <cstdlib>
#include <cstring>
#include <new>

#include <gtest/gtest.h>

#include "export/exportwriter.h"
#include "host/domaincodes.h"
#include "export_world.h"
#include "support/sample_records.h"

namespace {
long g_allocations = 0;
}  // namespace

// Counting replacements of the global allocation functions. They stay out of
// line: inlined into a new-expression, the compiler would take the free()
// for a mismatch.
__attribute__((noinline)) void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class AllocationTest : public ExportWorld {};

TEST_F(AllocationTest, RowsAllocateNothing) {
  MakeFolder("C:\\out");
  ClExportWriter writer("QuillTalSysErr.txt");
  ASSERT_EQ(writer.OpenFile(OutFile_Log, "C:\\out\\a.csv"), 1);
  ASSERT_EQ(writer.OpenFile(OutFile_Data, "C:\\out\\a.csv"), 1);
  StDATAINFO info;
  std::memset(&info, 0, sizeof info);
  writer.WriteDataHeader(info);

  RowRecords row;
  auto& [asset, year, months, item] = row;
  std::strcpy(asset.assetCode, "12345678");  // too long: a warning on every row
  std::strcpy(asset.assetName, "0123456789012345678901234567890123456789");
  std::strcpy(asset.quantityText, "1,234,567個");
  std::strcpy(asset.memo, "0123456789012345678901234567890123456789012");
  asset.method = Method_OldDecliningBalance;
  asset.acquisitionCost = 999999999990001LL;
  year.enteredDepreciation = 1;
  year.computedDepreciation = INT64_MAX;
  std::strcpy(item.itemNo, "1");
  std::strcpy(item.itemName, "x");
  StKOTEISHISANINFO lumpSum = asset;
  lumpSum.method = Method_LumpSum;

  // First rows record the codes; the same rows again are duplicates.
  writer.WriteAssetRecord(asset, year, months, item);
  writer.WriteAssetRecord(lumpSum, year, months, item);
  const long before = g_allocations;
  for (int i = 0; i < 1000; ++i) {
    writer.WriteAssetRecord(asset, year, months, item);
    writer.WriteAssetRecord(lumpSum, year, months, item);
  }
  EXPECT_EQ(g_allocations - before, 0);
  EXPECT_GT(writer.logEntries(), 2000);
  EXPECT_FALSE(writer.failed());
}

}  // namespace
