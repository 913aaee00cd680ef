// The ordinary asset of the worked example (a personal computer, declining
// balance over four years), as the host hands it over: the writer tests and
// the row benchmark start from it; and the blank records of a row that the
// allocation test and the export fuzz target fill in themselves. Texts are CP932: include this only from
// targets compiled with CP932 literals.
#ifndef QUILL_TESTS_SUPPORT_SAMPLE_RECORDS_H_
#define QUILL_TESTS_SUPPORT_SAMPLE_RECORDS_H_

#include <cstring>

#include "host/domaincodes.h"
#include "host/records.h"

inline StKOTEISHISANINFO ExampleAsset() {
  StKOTEISHISANINFO a;
  std::memset(&a, 0, sizeof a);
  std::strcpy(a.assetCode, "123");
  a.kindNo = Kind_ToolsAndFixtures;
  std::strcpy(a.assetName, "パソコン");
  std::strcpy(a.quantityText, "1台");
  a.method = Method_StraightLine;
  a.usefulLife = 4;
  a.depreciationRate = 250;
  a.acquisitionDate = 20200401;
  a.acquisitionCost = 300000LL * 10000;
  a.depreciationBase = 300000LL * 10000;
  a.openingBookValue = 225000LL * 10000;
  a.closingBookValue = 150000LL * 10000;
  a.accumulatedDepreciation = 150000LL * 10000;
  a.businessUseRatio = 10000;
  a.sgaRatio = 100;
  a.sgaAmount = 75000LL * 10000;
  return a;
}

// Its year: the computed depreciation of the year.
inline StKOTEINENINFO ExampleYear() {
  StKOTEINENINFO y;
  std::memset(&y, 0, sizeof y);
  y.computedDepreciation = 75000LL * 10000;
  return y;
}

// The four records of one data row (the asset, its year, its months, its
// breakdown item), all zero, for a test that fills in its own values:
//   RowRecords row;
//   auto& [asset, year, months, item] = row;
struct RowRecords {
  StKOTEISHISANINFO asset;
  StKOTEINENINFO year;
  StKOTEITSUKIINFO months;
  StIKKATSUINFO item;
  RowRecords() {
    std::memset(&asset, 0, sizeof asset);
    std::memset(&year, 0, sizeof year);
    std::memset(&months, 0, sizeof months);
    std::memset(&item, 0, sizeof item);
  }
};

#endif  // QUILL_TESTS_SUPPORT_SAMPLE_RECORDS_H_
