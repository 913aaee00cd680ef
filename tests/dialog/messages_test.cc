// The message catalogue: every text pinned byte for byte, once, as the user
// sees it; everywhere else the tests compare against the catalogue.
#include "dialog/messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Each row pairs one catalogue id with its exact text, including placeholders such as %zu and %s
// left unfilled.
TEST(Messages, EveryTextAsShown) {
  struct Case {
    _MessageId id;
    const char* text;
  } cases[] = {
      {Message_None, ""},
      {Message_PastData,
       "過去実績データは、連携の対象として使用できません。\n\nアプリケーションを終了します。"},
      {Message_Cancelled, "｢減価償却｣の集計を中止します。"},
      {Message_NoPath, "データ出力先が指定されていません。\n\n出力先を指定してください。"},
      {Message_PathTooLong,
       "出力先のパスが長すぎます。（%zu バイト超過）\n\n出力先を再入力してください。"},
      {Message_ReservedName,
       "「%s」はWindowsが装置に使う名前のため、使用できません。\n\n出力先を再入力してください。"},
      {Message_InvalidChar,
       "データの出力先に不正な文字が含まれています。\n\n出力先を再入力してください。"},
      {Message_BadDrive, "ドライブ名が有効でありません。\n\n有効なドライブを指定してください。"},
      {Message_NoFileName, "ファイル名が指定されていません。"},
      {Message_AskCreateFolder, "指定されたフォルダは存在しません。\n\n作成してもよろしいですか？"},
      {Message_CreateFailed, "フォルダの作成に失敗しました。\n\n出力先を再入力してください。"},
      {Message_AskOverwrite, "同名のファイルが存在します。\n\n上書きしてもよろしいですか？"},
      {Message_ExportRemarks,
       "減価償却情報の出力が一応終了しました。\n\nアプリケーションを終了します。"},
      {Message_ExportDone,
       "減価償却情報の出力が正常に終了しました。\n\n償却資産データ ⇒ %s    \n資産種類データ ⇒ %s    \n\n"
       "アプリケーションを終了します。"},
      {Message_Leftovers,
       "出力は完了しましたが、次のファイルを削除できませんでした。\n"
       "次回この出力先に出力するときに削除されます。\n"},
      {Message_LevelBroken,
       "動作環境が不正です。\nES_APRPACKAGENAMEが正しくインストールされているか確認してください。"},
      {Message_LevelHostOld,
       "ご利用の連動コンポーネントは、インストールされているES_APRPACKAGENAMEでは使用できません。\n"
       "ES_APRPACKAGENAMEの最新版を入手してインストールしてからご利用ください。"},
      {Message_LevelProgramOld,
       "ご利用の連動コンポーネントは、インストールされているES_APRPACKAGENAMEでは使用できません。\n"
       "連動コンポーネントの最新版を入手してインストールしてからご利用ください。"},
  };
  // The ids go into a set, so a duplicated row counts once and leaves the size short of
  // Message_Count.
  std::set<int> seen;
  for (const Case& c : cases) {
    // On failure, the stream prints the numeric id of the row that differs.
    EXPECT_STREQ(MessageText(c.id), c.text) << c.id;
    seen.insert(c.id);
  }
  // Every id has its row here.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(Message_Count));
  // Message_Count lies past the last id and yields the empty text, just as Message_None does.
  EXPECT_STREQ(MessageText(Message_Count), "");
  EXPECT_STREQ(kMessageCaption, "減価償却");

  // The formatting helpers fill the catalogue's placeholders; for example, 1 replaces %zu, giving
  // "（1 バイト超過）".
  EXPECT_EQ(PathTooLongText(1),
            "出力先のパスが長すぎます。（1 バイト超過）\n\n出力先を再入力してください。");
  // The name is inserted exactly as given, keeping its case and its extension.
  EXPECT_EQ(ReservedNameText("nul.csv"),
            "「nul.csv」はWindowsが装置に使う名前のため、使用できません。\n\n出力先を再入力してください。");
  // The two paths fill the two %s in order, asset data first, then kinds data, each keeping the
  // template's four trailing spaces.
  EXPECT_EQ(ExportDoneText("C:\\out\\a.csv", "C:\\out\\syurui.SSC"),
            "減価償却情報の出力が正常に終了しました。\n\n償却資産データ ⇒ C:\\out\\a.csv    \n"
            "資産種類データ ⇒ C:\\out\\syurui.SSC    \n\nアプリケーションを終了します。");
}

}  // namespace
