#include "export/kindwords.h"

const char* MethodText(std::int32_t kindNo, std::int16_t method) {
  if (kindNo == 11) return "非償却資産";
  switch (method) {
    case 1:
      return "旧定率法";
    case 2:
      return "旧定額法";
    case 3:
      return "均等法";
    case 5:
      return "定率法";
    case 6:
      return "定額法";
    case 7:
      return "少額資産";
    case 8:
      return "定率法";
    default:
      return "";
  }
}

const char* DeclaredKindText(std::int32_t kindNo) {
  switch (kindNo) {
    case 1:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
      return "申告なし";
    case 2:
      return "構築物";
    case 3:
      return "機械及び装置";
    case 5:
      return "工具器具及び備品";
    default:
      return "";
  }
}
