// The export's user-visible texts pinned byte for byte, once, as the user
// sees them: the validation log's catalogue and the lines a failure message
// adds below the file's path. Everywhere else the tests compare against the
// catalogue.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "export/logcatalog.h"
#include "export/outputtransaction.h"

namespace {

// Each catalogue entry is compared byte for byte with its expected text, format specifiers and
// line breaks included. Any change to wording, line breaks or placeholders fails here first.
TEST(LogCatalogue, EveryTextAsWritten) {
  struct Case {
    const char* entry;
    const char* text;
  } cases[] = {
      {WarnAssetCodeTooLong,
       "\n＜WARNING＞\n資産コード｢%s｣は、連携可能最大桁数をオーバーしています。\n"
       "データが、正しく連携されない可能性があります。"},
      {ErrAssetCodeNotAlnum, "\n＜ERROR＞\n資産コード｢%s｣には、半角英数以外の文字が使用されています。"},
      {ErrAssetCodeDuplicate, "\n＜ERROR＞\n資産コード｢%s｣は、他の資産コードと重複してしまいます。"},
      {WarnKindCodeTooLong,
       "\n＜WARNING＞\n資産種類コード｢%d｣は、連携可能最大桁数をオーバーしています。\n"
       "データが、正しく連携されない可能性があります。"},
      {WarnAssetNameTooLong,
       "\n＜WARNING＞\n資産名称｢%s｣は、\n連携可能最大文字数をオーバーしています。\n"
       "超過した文字は、自動的に切り捨てられます。"},
      {WarnMemoTooLong,
       "\n＜WARNING＞\nメモ欄｢%s｣は、\n連携可能最大文字数をオーバーしています。\n"
       "超過した文字は、自動的に切り捨てられます。"},
      {WarnTooManyItems, "\n＜WARNING＞\n連携可能な最大内訳件数は99件です。\n100件目から後の内訳は出力されません。"},
      {WarnItemCodeTooLong,
       "\n＜WARNING＞\n資産コード+内訳付番｢%s%s｣は、連携可能最大桁数をオーバーしています。\n"
       "データが、正しく連携されない可能性があります。"},
      {ErrItemCodeNotAlnum, "\n＜ERROR＞\n資産コード｢%08s｣には、半角英数以外の文字が使用されています。"},
      {ErrItemCodeDuplicate,
       "\n＜ERROR＞\n資産コード｢%s｣と内訳付番｢%s｣から構成される\n資産・内訳コード｢%08s｣は、\n"
       "他の資産･内訳コードと重複しています。"},
      {ErrItemCodeCollidesAsset,
       "\n＜ERROR＞\n資産コード+内訳付番｢%08s｣は、\n資産コード｢%s｣が他の資産コードと重複してしまいます。"},
      {WarnItemNameTooLong,
       "\n＜WARNING＞\n内訳名称｢%s｣は、\n連携可能最大文字数をオーバーしています。\n"
       "超過した文字は、自動的に切り捨てられます。"},
      {WarnQuantityOverflow,
       "\n＜WARNING＞\n数量｢%.2f｣は、連携可能最大桁数をオーバーしています。\n"
       "減価償却データが、正しく連携されない可能性があります。"},
      {ErrAmountOverflow, "\n＜ERROR＞\n金額｢%s｣は、連携可能最大桁数をオーバーしています。"},
      {ErrQuantityOverflow, "\n＜ERROR＞\n数量｢%s｣は、連携可能最大桁数をオーバーしています。"},
  };
  // The set holds each distinct entry text. Two identical entries would collapse into one member.
  std::set<std::string> seen;
  for (const Case& c : cases) {
    EXPECT_STREQ(c.entry, c.text);
    seen.insert(c.entry);
  }
  // With 15 cases, all distinct, the set holds 15. One duplicated text would leave 14 and fail the
  // check.
  EXPECT_EQ(seen.size(), sizeof cases / sizeof cases[0]);  // no two entries alike
}

// Each failure kind maps to the detail text shown on its own line below the failed file's path.
// OutFailure_None and OutFailure_Io map to empty text, and the entries with %s expect a file name
// filled in.
TEST(OutFailureDetail, EveryTextAsShown) {
  struct Case {
    _OutFailure failure;
    const char* text;
  } cases[] = {
      {OutFailure_None, ""},
      {OutFailure_Io, ""},
      {OutFailure_ReadOnly, "ファイルが読み取り専用のため、置き換えられません。"},
      {OutFailure_NameTooLong, "ファイル名が長すぎるため、このコンピュータでは作成できません。"},
      {OutFailure_Busy, "出力先フォルダには別の出力が書き込み中です。終わってから、もう一度実行してください。"},
      {OutFailure_NotFile, "出力先の名前はファイルではないため、置き換えられません。"},
      {OutFailure_Reserved, "この名前は出力中の一時ファイルに使われるため、使用できません。"},
      {OutFailure_SameAsKinds, "資産種類ファイル「%s」と同じ名前のため、使用できません。"},
      {OutFailure_SameAsLog, "検証ログ「%s」と同じ名前のため、使用できません。"},
      {OutFailure_Unfinished,
       "このフォルダで中断された前回の出力を、完了することも取り消すこともできませんでした。"
       "フォルダの記録ファイル「%s」をご確認ください。"},
      {OutFailure_NotRestored, "以前のファイルを元に戻せなかったため、次の名前で残しています。"},
  };
  // Streaming the failure kind prints its enum value when a check fails, so the mismatching kind
  // can be identified.
  for (const Case& c : cases) EXPECT_STREQ(OutFailureDetail(c.failure), c.text) << c.failure;
}

}  // namespace
