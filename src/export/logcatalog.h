// The validation log's message catalogue.
//
// Each message is a printf-style template; FormatLogMessage fills it. Every
// entry starts with a line feed and its tag line, so a viewer shows a blank
// line before each entry; lines inside an entry end with a bare LF and only
// the entry itself ends with CR LF (added by the log writer).
#ifndef QUILL_EXPORT_LOGCATALOG_H_
#define QUILL_EXPORT_LOGCATALOG_H_

// Argument: the asset's full code.
inline constexpr char WarnAssetCodeTooLong[] =
    "\n＜WARNING＞\n資産コード｢%s｣は、連携可能最大桁数をオーバーしています。\nデータが、正しく連携されない可能性があります。";
// Argument: the 6-byte code as written.
inline constexpr char ErrAssetCodeNotAlnum[] =
    "\n＜ERROR＞\n資産コード｢%s｣には、半角英数以外の文字が使用されています。";
// Argument: the asset's full code.
inline constexpr char ErrAssetCodeDuplicate[] =
    "\n＜ERROR＞\n資産コード｢%s｣は、他の資産コードと重複してしまいます。";
// Argument: the asset kind number.
inline constexpr char WarnKindCodeTooLong[] =
    "\n＜WARNING＞\n資産種類コード｢%d｣は、連携可能最大桁数をオーバーしています。\nデータが、正しく連携されない可能性があります。";
// Argument: the full asset name.
inline constexpr char WarnAssetNameTooLong[] =
    "\n＜WARNING＞\n資産名称｢%s｣は、\n連携可能最大文字数をオーバーしています。\n超過した文字は、自動的に切り捨てられます。";
// Argument: the full memo.
inline constexpr char WarnMemoTooLong[] =
    "\n＜WARNING＞\nメモ欄｢%s｣は、\n連携可能最大文字数をオーバーしています。\n超過した文字は、自動的に切り捨てられます。";
// Argument: no argument; the item's row is left out.
inline constexpr char WarnTooManyItems[] =
    "\n＜WARNING＞\n連携可能な最大内訳件数は99件です。\n100件目から後の内訳は出力されません。";
// Argument: the full asset code, the full item number.
inline constexpr char WarnItemCodeTooLong[] =
    "\n＜WARNING＞\n資産コード+内訳付番｢%s%s｣は、連携可能最大桁数をオーバーしています。\nデータが、正しく連携されない可能性があります。";
// Argument: the 8-byte code as written.
inline constexpr char ErrItemCodeNotAlnum[] =
    "\n＜ERROR＞\n資産コード｢%08s｣には、半角英数以外の文字が使用されています。";
// Argument: the full asset code, the full item number, the 8-byte code.
inline constexpr char ErrItemCodeDuplicate[] =
    "\n＜ERROR＞\n資産コード｢%s｣と内訳付番｢%s｣から構成される\n資産・内訳コード｢%08s｣は、\n他の資産･内訳コードと重複しています。";
// Argument: the 8-byte code, the full asset code.
inline constexpr char ErrItemCodeCollidesAsset[] =
    "\n＜ERROR＞\n資産コード+内訳付番｢%08s｣は、\n資産コード｢%s｣が他の資産コードと重複してしまいます。";
// Argument: the full item name.
inline constexpr char WarnItemNameTooLong[] =
    "\n＜WARNING＞\n内訳名称｢%s｣は、\n連携可能最大文字数をオーバーしています。\n超過した文字は、自動的に切り捨てられます。";
// Argument: the quantity as read.
inline constexpr char WarnQuantityOverflow[] =
    "\n＜WARNING＞\n数量｢%.2f｣は、連携可能最大桁数をオーバーしています。\n減価償却データが、正しく連携されない可能性があります。";
// Argument: the amount's integer part.
inline constexpr char ErrAmountOverflow[] =
    "\n＜ERROR＞\n金額｢%s｣は、連携可能最大桁数をオーバーしています。";
// Argument: the number part of a quantity text (separators removed) too large to convert.
inline constexpr char ErrQuantityOverflow[] =
    "\n＜ERROR＞\n数量｢%s｣は、連携可能最大桁数をオーバーしています。";

#endif  // QUILL_EXPORT_LOGCATALOG_H_
