// The host's records as the system reads them.
//
// Texts are fixed, NUL-terminated CP932 fields. Money is a currency value: a
// 64-bit signed count of ten-thousandths (1.5 is 15000). Dates are yyyymmdd
// integers. Every record is cleared (memset to zero) before a host call fills
// it, so a failed call leaves a cleared record.
#ifndef QUILL_HOST_RECORDS_H_
#define QUILL_HOST_RECORDS_H_

#include <cstdint>

// A currency value in ten-thousandths (the layout of the host's CY).
typedef std::int64_t CY;

// Capacity of the host's text fields (255 bytes and the NUL).
constexpr int kHostTextSize = 256;
constexpr int kHostKindNameSize = 82;  // 81 bytes and the NUL
constexpr int kHostUserIdSize = 65;    // 64 bytes and the NUL
constexpr int kHostAssetKeySize = 16;

// One data set (company and accounting year). dataId is the first member:
// the record's address is the id handed to SetCurDataID.
struct StDATAINFO {
  char dataId[kHostTextSize];
  std::int32_t dataNo;
  char companyName[kHostTextSize];
  std::int32_t periodStart;
  std::int32_t periodEnd;
  std::int16_t dataKind;  // 99 = past results
  std::uint8_t businessForm;
};

// One fixed asset of the depreciation ledger.
struct StKOTEISHISANINFO {
  unsigned char assetKey[kHostAssetKeySize];  // made by the host
  char assetCode[kHostTextSize];
  std::int32_t kindNo;
  char assetName[kHostTextSize];
  char quantityText[kHostTextSize];
  char memo[kHostTextSize];
  std::int16_t disposalKind;  // 4 sold, 5 removed
  char capitalExpenditureOf[kHostTextSize];
  std::int32_t rateRuleDate;
  std::int32_t acquisitionDate;
  CY acquisitionCost;
  CY compressionAmount;
  CY openingBookValue;
  std::int16_t method;  // 1..8; 4 = lump-sum with breakdown items
  std::int16_t usefulLife;
  std::int32_t depreciationRate;  // thousandths
  std::int32_t residualRate;
  std::uint8_t limitIsAmount;
  CY limitValue;
  std::int16_t businessUseRatio;  // hundredths of a percent
  std::int16_t sgaRatio;          // percent
  std::int16_t monthsFactor;
  std::int16_t monthsPeriod;
  CY residualValue;
  CY depreciationBase;
  CY sgaAmount;
  CY manufacturingAmount;
  CY accumulatedDepreciation;
  CY closingBookValue;
  std::int32_t disposalDate;
  CY disposalPrice;
  std::uint8_t monthsInput;
  CY revisedCost;
};

// The asset's figures for the year.
struct StKOTEINENINFO {
  CY computedDepreciation;
  CY specialDepreciation;
  CY additionalDepreciation;
  std::int64_t enteredDepreciation;  // only zero / not zero matters
};

// The asset's monthly figures (handed over by the walk, not read).
struct StKOTEITSUKIINFO {
  CY monthlyDepreciation[12];
};

// One breakdown item of a lump-sum asset.
struct StIKKATSUINFO {
  char itemNo[kHostTextSize];
  char itemName[kHostTextSize];
  std::int32_t itemAcquisitionDate;
  CY itemAcquisitionCost;
  std::int32_t itemQuantity;  // hundredths: 250 = 2.50
};

// One asset kind.
struct StSHISANKUBUNINFO {
  unsigned char kindKey[16];  // not read by the system
  std::int32_t kindNo;
  char kindName[kHostKindNameSize];
  std::int16_t defaultMethod;
  std::int32_t residualRatio;  // percent
};

// A column order kept in the host's text-IO settings store.
struct StTEXTIOSAVEINFO {
  char formatName[10];
  std::int16_t orderCount;
  std::int32_t order[256];
};

// Search condition of the asset walk (the system passes none).
struct StFINDINFO;

#endif  // QUILL_HOST_RECORDS_H_
