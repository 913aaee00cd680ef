// The four record formats of an export: the data row (G_INFO), the column
// heading line (G_HEAD), a single free line (G_HEADER: header lines of both
// files and every log entry) and the asset kind row (G_SSC), with the names
// of the data row's and the kind row's columns.
//
// The tables are the interchange layout the depreciation application
// imports: column order, widths, slot offsets and sizes are fixed by it, and
// the record buffers below must be at least as long as the largest slot end.
// kHeadingTexts holds the 151 texts of the heading line, which differ from the
// G_INFO row names (the heading line is written from these, not from names).
#ifndef QUILL_EXPORT_FORMATS_H_
#define QUILL_EXPORT_FORMATS_H_

#include "textio/textaccessor.h"

// Number of entries in G_INFO. The static_assert below ties it to InfoColumn_Count, so adding a
// data column means growing this count, the enum, G_INFO, G_HEAD and kHeadingTexts together.
constexpr int kInfoColumnCount = 151;
// Equal to kInfoColumnCount because the heading line and the data row share _InfoColumn: heading
// text i stands over data field i, and kHeadingTexts is sized by this count.
constexpr int kHeadColumnCount = 151;
// A free line is a single field, so G_HEADER has one entry.
constexpr int kHeaderColumnCount = 1;
// Number of entries in G_SSC, checked against SscColumn_Count below.
constexpr int kSscColumnCount = 16;

// The columns of a data row (G_INFO and G_HEAD), in line order. The value is
// the column's index in the tables, in the record's mask and among the
// fields of a written line; the column number users see in the heading line
// is the value plus one (InfoColumn_AssetCode is column 1).
enum _InfoColumn : int {
  // First enumerator, so its value is 0, and every later column's value is its position. A member
  // inserted or removed here shifts the index of every column after it in G_INFO, G_HEAD,
  // kHeadingTexts and the record mask.
  InfoColumn_AssetCode,                               // 1
  InfoColumn_SplitCode,                               // 2
  InfoColumn_KindCode,                                // 3
  InfoColumn_KindName,                                // 4
  InfoColumn_Method,                                  // 5
  InfoColumn_CapitalExpenditure,                      // 6
  InfoColumn_BranchCode,                              // 7
  InfoColumn_DepartmentCode,                          // 8
  InfoColumn_DeclarationAreaCode,                     // 9
  InfoColumn_AssetName,                               // 10
  InfoColumn_StructureName,                           // 11
  InfoColumn_DetailName,                              // 12
  InfoColumn_AcquisitionDate,                         // 13
  InfoColumn_Quantity,                                // 14
  InfoColumn_Unit,                                    // 15
  InfoColumn_UsefulLife,                              // 16
  InfoColumn_LifeShortening,                          // 17
  InfoColumn_LifeShorteningBelowGuarantee,            // 18
  InfoColumn_LocalTaxUsefulLife,                      // 19
  InfoColumn_DepreciationRate,                        // 20
  InfoColumn_TransitionalMeasure,                     // 21
  InfoColumn_DepreciationMonths,                      // 22
  InfoColumn_AcquisitionCost,                         // 23
  InfoColumn_AccountingMethod,                        // 24
  InfoColumn_CompressionAmount,                       // 25
  InfoColumn_OpeningCompressionReserve,               // 26
  InfoColumn_ReserveReversal,                         // 27
  InfoColumn_NetAcquisitionCost,                      // 28
  InfoColumn_ResidualRate,                            // 29
  // Several columns come as a pair, with the name ending in Entered directly before the same name
  // without it (30 and 31 here). Each member of a pair is its own index, so each needs its own
  // entry in G_INFO, G_HEAD and kHeadingTexts.
  InfoColumn_ResidualValueEntered,                    // 30
  InfoColumn_ResidualValue,                           // 31
  InfoColumn_CompressedResidualValueEntered,          // 32
  InfoColumn_CompressedResidualValue,                 // 33
  InfoColumn_LimitRate,                               // 34
  InfoColumn_LimitAmountEntered,                      // 35
  InfoColumn_LimitAmount,                             // 36
  InfoColumn_CompressedLimitAmountEntered,            // 37
  InfoColumn_CompressedLimitAmount,                   // 38
  InfoColumn_MonthsEntered,                           // 39
  InfoColumn_Months,                                  // 40
  InfoColumn_OpeningBookValueEntered,                 // 41
  InfoColumn_OpeningBookValue,                        // 42
  InfoColumn_RevisedOpeningBookValue,                 // 43
  InfoColumn_CompressedRevisedOpeningBookValue,       // 44
  InfoColumn_RemainingBookValueEntered,               // 45
  InfoColumn_RemainingBookValue,                      // 46
  InfoColumn_RevisedCostEntered,                      // 47
  InfoColumn_RevisedCost,                             // 48
  InfoColumn_CompressedRevisedCostEntered,            // 49
  InfoColumn_CompressedRevisedCost,                   // 50
  InfoColumn_DepreciationBase,                        // 51
  InfoColumn_ComputedDepreciationEntered,             // 52
  InfoColumn_ComputedDepreciation,                    // 53
  InfoColumn_OpeningDepreciationDifference,           // 54
  InfoColumn_AdditionalDepreciationRatio,             // 55
  InfoColumn_AdditionalDepreciationEntered,           // 56
  InfoColumn_AdditionalDepreciation,                  // 57
  InfoColumn_SpecialDepreciationKind,                 // 58
  InfoColumn_SpecialArticle,                          // 59
  InfoColumn_SpecialParagraph,                        // 60
  InfoColumn_SpecialDepreciationRate,                 // 61
  InfoColumn_SpecialDepreciationEntered,              // 62
  InfoColumn_SpecialDepreciation,                     // 63
  InfoColumn_SpecialAccounting,                       // 64
  InfoColumn_YearDepreciationLimit,                   // 65
  InfoColumn_YearDepreciationEntered,                 // 66
  InfoColumn_YearDepreciation,                        // 67
  InfoColumn_DepreciationDifference,                  // 68
  InfoColumn_DepreciationExecutionRate,               // 69
  // Numerator and denominator columns sit next to each other, numerator first, here and in the
  // three pairs from 84 to 92.
  InfoColumn_BusinessUseNumerator,                    // 70
  InfoColumn_BusinessUseDenominator,                  // 71
  InfoColumn_DisposalDate,                            // 72
  InfoColumn_DisposalCalculation,                     // 73
  InfoColumn_DisposalKind,                            // 74
  InfoColumn_DisposalPrice,                           // 75
  InfoColumn_InPlaceDisposalDate,                     // 76
  InfoColumn_InPlaceDisposalCalculation,              // 77
  InfoColumn_ExpectedDisposalValue,                   // 78
  InfoColumn_DispositionDate,                         // 79
  InfoColumn_PriorDisposalKind,                       // 80
  InfoColumn_ClosingBookValue,                        // 81
  InfoColumn_ClosingReserve,                          // 82
  InfoColumn_AccumulatedDepreciation,                 // 83
  InfoColumn_SgaNumerator,                            // 84
  InfoColumn_SgaDenominator,                          // 85
  InfoColumn_SgaAmount,                               // 86
  InfoColumn_ManufacturingNumerator,                  // 87
  InfoColumn_ManufacturingDenominator,                // 88
  InfoColumn_ManufacturingAmount,                     // 89
  InfoColumn_NonOperatingNumerator,                   // 90
  InfoColumn_NonOperatingDenominator,                 // 91
  InfoColumn_NonOperatingAmount,                      // 92
  InfoColumn_DeclaredKind,                            // 93
  InfoColumn_AreaMove,                                // 94
  InfoColumn_AreaCode,                                // 95
  InfoColumn_DeclaredAssetCodeEntered,                // 96
  InfoColumn_DeclaredAssetCode,                       // 97
  InfoColumn_DeclaredCostEntered,                     // 98
  InfoColumn_DeclaredCost,                            // 99
  InfoColumn_RemarkAll1,                              // 100
  InfoColumn_RemarkAll2,                              // 101
  InfoColumn_RemarkDecrease1,                         // 102
  InfoColumn_RemarkDecrease2,                         // 103
  InfoColumn_PreviousBookValueEntered,                // 104
  InfoColumn_PreviousBookValue,                       // 105
  InfoColumn_PreviousAssessmentEntered,               // 106
  InfoColumn_PreviousAssessment,                      // 107
  InfoColumn_CurrentBookValueEntered,                 // 108
  InfoColumn_CurrentBookValue,                        // 109
  InfoColumn_CurrentAssessmentEntered,                // 110
  InfoColumn_CurrentAssessment,                       // 111
  InfoColumn_SpecialTaxNumerator,                     // 112
  InfoColumn_SpecialTaxDenominator,                   // 113
  InfoColumn_SpecialTaxEndYear,                       // 114
  InfoColumn_IncreaseReason,                          // 115
  InfoColumn_DecreaseReason,                          // 116
  InfoColumn_DecreaseKind,                            // 117
  InfoColumn_ImpairmentThisYear,                      // 118
  InfoColumn_ImpairmentDate,                          // 119
  InfoColumn_ImpairmentLossAccount,                   // 120
  InfoColumn_PreImpairmentBookValueEntered,           // 121
  InfoColumn_PreImpairmentBookValue,                  // 122
  InfoColumn_ImpairmentLoss,                          // 123
  InfoColumn_PostImpairmentBookValue,                 // 124
  InfoColumn_PostImpairmentLifeEntered,               // 125
  InfoColumn_PostImpairmentLife,                      // 126
  InfoColumn_PostImpairmentRateEntered,               // 127
  InfoColumn_PostImpairmentRate,                      // 128
  InfoColumn_PostImpairmentResidualEntered,           // 129
  InfoColumn_PostImpairmentResidual,                  // 130
  InfoColumn_AccumulatedImpairment,                   // 131
  InfoColumn_ImpairmentPastYears,                     // 132
  InfoColumn_PastLastImpairmentDate,                  // 133
  InfoColumn_PastImpairmentLossAccount,               // 134
  InfoColumn_PastPostImpairmentBookValue,             // 135
  InfoColumn_PastAccumulatedImpairment,               // 136
  InfoColumn_PastPostImpairmentLife,                  // 137
  InfoColumn_PastPostImpairmentRateEntered,           // 138
  InfoColumn_PastPostImpairmentRate,                  // 139
  InfoColumn_PastPostImpairmentResidualEntered,       // 140
  InfoColumn_PastPostImpairmentResidual,              // 141
  InfoColumn_PastPostImpairmentRevisedCost,           // 142
  InfoColumn_PastCalculationBaseEntered,              // 143
  InfoColumn_PastCalculationBase,                     // 144
  InfoColumn_AssetGroupCode,                          // 145
  InfoColumn_ImpairmentTransitionalMeasure,           // 146
  InfoColumn_ImpairmentLifeShortening,                // 147
  InfoColumn_CalculationBookValue,                    // 148
  InfoColumn_CalculationUsefulLife,                   // 149
  // MemoUpper and MemoLower are the last two fields of a written line, values 149 and 150. A
  // column added to the end of the row goes after them and before InfoColumn_Count.
  InfoColumn_MemoUpper,                               // 150
  InfoColumn_MemoLower,                               // 151
  // Not a column: its value, 151, is the number of enumerators above it, and it is what the
  // static_assert compares, so it must stay last.
  InfoColumn_Count
};
// Only the count is checked. Swapping two members keeps the assertion true but gives each one the
// other's slot in every table, so the order must be compared by hand against G_INFO, G_HEAD and
// kHeadingTexts.
static_assert(InfoColumn_Count == kInfoColumnCount, "every data column has a name");

// The columns of an asset kind row (G_SSC), in line order; as with
// _InfoColumn the value is the index in the table and the column number is
// the value plus one (SscColumn_KindCode is column 1).
enum _SscColumn : int {
  // Value 0. The kind row's fields are indexed from here in G_SSC and among the fields of a
  // written kind line, as _InfoColumn indexes the data row.
  SscColumn_KindCode,                // 1
  SscColumn_KindName,                // 2
  SscColumn_AssetClass,              // 3
  SscColumn_DepreciationClass,       // 4
  SscColumn_Method,                  // 5
  SscColumn_DisposalMethod,          // 6
  SscColumn_ResidualRatio,           // 7
  SscColumn_LimitRatio,              // 8
  SscColumn_DeclaredKind,            // 9
  // Three numerator/denominator pairs follow in turn, each numerator at an even column number (10,
  // 12, 14) with its denominator right after it.
  SscColumn_Apportion1Numerator,     // 10
  SscColumn_Apportion1Denominator,   // 11
  SscColumn_Apportion2Numerator,     // 12
  SscColumn_Apportion2Denominator,   // 13
  SscColumn_Apportion3Numerator,     // 14
  SscColumn_Apportion3Denominator,   // 15
  // Last kind column, value 15, so SscColumn_Count after it is 16, matching kSscColumnCount.
  SscColumn_BiologicalClass,         // 16
  SscColumn_Count
};
// As with the data row, only the count is checked, not the order of G_SSC's entries.
static_assert(SscColumn_Count == kSscColumnCount, "every kind column has a name");

// Size of ClDataRecord's buffer. Any slot moved or widened in G_INFO must still end within this
// many bytes.
constexpr int kInfoBufferSize = 1364;
// Size of ClHeadingRecord's buffer. G_HEAD shares column indices with G_INFO but not this size, so
// a slot change is checked against the buffer of its own table.
constexpr int kHeadBufferSize = 3016;
// Size of ClHeaderRecord's buffer. Header lines of both files and every log entry go through that
// one record, so the single G_HEADER slot must end within it.
constexpr int kHeaderBufferSize = 153;
// Size of ClKindRecord's buffer, the bound for every slot end in G_SSC.
constexpr int kSscBufferSize = 150;

// Indexed by _InfoColumn; each entry's slot offset and size place its field inside ClDataRecord's
// buffer.
extern const StTAFORMAT G_INFO[kInfoColumnCount];
// Also indexed by _InfoColumn; its slots are laid against ClHeadingRecord's buffer.
extern const StTAFORMAT G_HEAD[kHeadColumnCount];
// One entry for the single free-line field.
extern const StTAFORMAT G_HEADER[kHeaderColumnCount];
// Indexed by _SscColumn; its slots are laid against ClKindRecord's buffer.
extern const StTAFORMAT G_SSC[kSscColumnCount];

// Table names (at most 9 bytes; never written to an output).
extern const char kInfoFormatName[];
// Each name is passed with its table to the ClTextAccessor base, one name per record class in
// formatters.h.
extern const char kHeadFormatName[];
extern const char kHeaderFormatName[];
extern const char kSscFormatName[];

// The heading line's texts, column 1 (";資産コード") to 151 ("メモ欄下段,").
extern const char* const kHeadingTexts[kHeadColumnCount];

#endif  // QUILL_EXPORT_FORMATS_H_
