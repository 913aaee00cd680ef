#include "ui/qt/dlgtemplate.h"

#include <QFont>
#include <QFontMetrics>

#include "dialog/controlids.h"

namespace {

// The conditions dialog.
constexpr StDLGITEM kItems130[] = {
    {1000, kDlgStatic, "事業所名", 7, 7, 35, 12},
    {kDlgNoId, kDlgStaticRight, "：", 46, 7, 8, 12},
    {kIdCompany, kDlgStatic, "Static", 59, 7, 189, 12},
    {1001, kDlgStatic, "会計期間", 7, 26, 35, 12},
    {kDlgNoId, kDlgStaticRight, "：", 46, 26, 8, 12},
    {kIdPeriod, kDlgStatic, "Static", 59, 25, 189, 12},
    {kIdGroupBox, kDlgGroupBox, "出力先(&O)", 7, 47, 241, 35},
    {kIdPath, kDlgEdit, "", 10, 62, 170, 12},
    {kIdBrowse, kDlgPushButton, "参照(&D)...", 186, 61, 57, 14},
    {kIdExecute, kDlgPushButton, "実行(F12)", 129, 86, 57, 14},
    {kIdCancel, kDlgPushButton, "キャンセル(Esc)", 191, 86, 57, 14},
};

constexpr StDLGTEMPLATE kTemplates[] = {
    {130, "減価償却 - 集計条件", "ＭＳ Ｐゴシック", 9, 255, 107, kItems130,
     static_cast<int>(sizeof(kItems130) / sizeof(kItems130[0]))},
};

// a * b / c rounded half away from zero, as the window system scales.
int MulDiv(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  return static_cast<int>(p >= 0 ? (p * 2 + c) / (2LL * c) : -((-p * 2 + c) / (2LL * c)));
}

}  // namespace

const StDLGTEMPLATE* QtFindTemplate(int id) {
  for (const StDLGTEMPLATE& t : kTemplates)
    if (t.id == id) return &t;
  return nullptr;
}

StDLGUNITS QtDialogUnits(const QFont& font) {
  // The average width is taken over the 52 Latin letters and rounded, the
  // way dialog base units have always been measured.
  const QFontMetrics fm(font);
  const int width = fm.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return StDLGUNITS{(width / 26 + 1) / 2, fm.height()};
}

QRect QtMapDialogRect(int x, int y, int cx, int cy, StDLGUNITS units) {
  return QRect(MulDiv(x, units.avgWidth, 4), MulDiv(y, units.height, 8),
               MulDiv(cx, units.avgWidth, 4), MulDiv(cy, units.height, 8));
}
