// The numbers of the host's records that stand for something: the
// depreciation method codes, the asset kind numbers the export treats
// specially, the disposal kinds, the business forms and the data kinds.
//
// The host stores them as plain integers (StKOTEISHISANINFO::method,
// StSHISANKUBUNINFO::kindNo, StDATAINFO::businessForm ...); these names are
// what the code compares them with. Every other value of a field is legal
// and means "none of these": an unknown method gets no method words, a kind
// number without a name here is an ordinary depreciable kind, a business
// form that is neither a corporation nor an individual leaves the lines
// that would say which empty.
#ifndef QUILL_HOST_DOMAINCODES_H_
#define QUILL_HOST_DOMAINCODES_H_

#include <cstdint>

// Depreciation methods (StKOTEISHISANINFO::method and
// StSHISANKUBUNINFO::defaultMethod).
enum _Method : std::int16_t {
  Method_OldDecliningBalance = 1,  // 旧定率法
  Method_OldStraightLine = 2,      // 旧定額法
  Method_EqualInstalments = 3,     // 均等法 (deferred assets)
  Method_LumpSum = 4,              // lump-sum, exported as its breakdown items
  Method_DecliningBalance = 5,     // 定率法
  Method_StraightLine = 6,         // 定額法
  Method_SmallAmount = 7,          // 少額資産
  // Declining balance too, under the same words as Method_DecliningBalance;
  // the two differ in the rate rules their rateRuleDate selects.
  Method_OtherDecliningBalance = 8,
};

// Asset kind numbers (kindNo) that carry a meaning of their own. Kind
// numbers have two digits; those from Kind_First to Kind_Last are the ones
// the declared-asset words know.
enum _Kind : std::int32_t {
  Kind_First = 1,
  Kind_Structures = 2,        // 構築物
  Kind_Machinery = 3,         // 機械及び装置
  Kind_ToolsAndFixtures = 5,  // 工具器具及び備品
  Kind_Deferred = 9,          // 繰延資産: equal instalments, no residual value
  Kind_LumpSumAsset = 10,     // limited by its residual value
  Kind_NonDepreciable = 11,   // 非償却資産 (land)
  Kind_Last = 11,
};

// Disposal of an asset (StKOTEISHISANINFO::disposalKind); any other value
// means the asset is still held.
enum _Disposal : std::int16_t {
  Disposal_Sold = 4,     // 売却
  Disposal_Removed = 5,  // 除却
};

// Business forms of a data set (StDATAINFO::businessForm): the host has two
// codes each for a corporation and an individual, which the export does not
// tell apart; any other value is neither.
enum _BusinessForm : std::uint8_t {
  BusinessForm_Corporation = 0,
  BusinessForm_Corporation2 = 1,
  BusinessForm_Individual = 3,
  BusinessForm_Individual2 = 4,
};

constexpr bool IsCorporation(std::uint8_t form) {
  return form == BusinessForm_Corporation || form == BusinessForm_Corporation2;
}
constexpr bool IsIndividual(std::uint8_t form) {
  return form == BusinessForm_Individual || form == BusinessForm_Individual2;
}

// Kinds of data set (StDATAINFO::dataKind).
enum _DataKind : std::int16_t {
  DataKind_PastResults = 99,  // past results: the export refuses the data set
};

#endif  // QUILL_HOST_DOMAINCODES_H_
