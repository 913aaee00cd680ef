/*
 * Maps kind and method codes to the fixed words of the data row and the kind file, returning
 * static texts that the caller never frees.
 */
#include "export/kindwords.h"

#include "host/domaincodes.h"

const char* MethodText(std::int32_t kindNo, std::int16_t method) {
  // The kind is tested first, so a non-depreciable kind gets this text whatever method it carries.
  if (kindNo == Kind_NonDepreciable) return "非償却資産";
  switch (method) {
    case Method_OldDecliningBalance:
      return "旧定率法";
    case Method_OldStraightLine:
      return "旧定額法";
    case Method_EqualInstalments:
      return "均等法";
    case Method_DecliningBalance:
      return "定率法";
    case Method_StraightLine:
      return "定額法";
    case Method_SmallAmount:
      return "少額資産";
    // Shares its text with Method_DecliningBalance, so the output does not tell these two codes
    // apart.
    case Method_OtherDecliningBalance:
      return "定率法";
    default:
      return "";
  }
}

const char* DeclaredKindText(std::int32_t kindNo) {
  switch (kindNo) {
    case Kind_Structures:
      return "構築物";
    case Kind_Machinery:
      return "機械及び装置";
    case Kind_ToolsAndFixtures:
      return "工具器具及び備品";
    default:
      // Every other kind the words know is declared as none.
      return kindNo >= Kind_First && kindNo <= Kind_Last ? "申告なし" : "";
  }
}
