// The link, the user and data sets, folders, the settings store, messages.
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>

#include "host/hostapi.h"
#include "host_home.h"
#include "hoststub/hostdb.h"
#include "platform/msgbox.h"
#include "platform/winworld.h"
#include "support/env.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Tests of the link between the application and the host database.
class LinkTest : public HostHomeTest {
 protected:
  // Initiate's result, with what it wrote to standard error.
  long Initiate(std::string* err) {
    // HostReset before each attempt makes every Initiate start over.
    HostReset();
    CaptureStderr();
    long rc = ClAccConnect::Inst()->Initiate();
    *err = GetCapturedStderr();
    // The same explanation stays available for a window to show.
    const std::string failure = ClAccConnect::Inst()->InitiateFailure();
    // A failure writes exactly one line, "quill-host: " plus the explanation, and a success writes
    // nothing.
    EXPECT_EQ(rc != 0 ? "quill-host: " + failure + "\n" : "", *err);
    if (rc != 0) {
      EXPECT_FALSE(failure.empty());
    }
    return rc;
  }
};

// Sets up each failing state in turn: no database, a directory in its place, a file of junk, an
// SQLite database without the host's tables, a host database nobody is logged in to, and a
// database held locked by another connection. Only after all of these does Initiate succeed
// silently.
TEST_F(LinkTest, InitiateFailsWithAnExplanation) {
  std::string db = home_ + "/host.db", err;
  EXPECT_NE(Initiate(&err), 0);
  EXPECT_EQ(err, "quill-host: the host database " + db +
                     " does not exist (create one with: quill-host init, or quill-host demo)\n");

  ASSERT_TRUE(std::filesystem::create_directory(db));
  EXPECT_NE(Initiate(&err), 0);
  EXPECT_EQ(err, "quill-host: the host database " + db + " is not a file\n");
  ASSERT_TRUE(std::filesystem::remove(db));

  std::ofstream(db) << std::string(4096, 'x');
  EXPECT_NE(Initiate(&err), 0);
  EXPECT_NE(err.find("is damaged or not a database"), std::string::npos) << err;

  // A database of some other program.
  std::remove(db.c_str());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE t (x)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_NE(Initiate(&err), 0);
  EXPECT_NE(err.find("is not a host database"), std::string::npos) << err;
  std::remove(db.c_str());

  ASSERT_TRUE(admin_->Init(false).ok());
  Import(Ledger(1, ""));
  EXPECT_NE(Initiate(&err), 0);
  EXPECT_EQ(err,
            "quill-host: nobody is logged in to the host (log a user in with: quill-host login "
            "USER --select DATANO)\n");

  ASSERT_TRUE(admin_->Login("u", 1).ok());
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  // BEGIN EXCLUSIVE on a second connection holds a lock that keeps the host out until the
  // rollback.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_NE(Initiate(&err), 0);
  EXPECT_NE(err.find("is locked by another program"), std::string::npos) << err;
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_EQ(Initiate(&err), 0);
  EXPECT_EQ(err, "");
}

// Records each message as text, caption and style joined by bars, and answers IDYES, so DispMsg's
// return value shows that the call reached it.
class RecordingPresenter : public PlMessagePresenter {
 public:
  int Show(HWND, const char* text, const char* caption, UINT style) override {
    shown += std::string(text) + "|" + (caption ? caption : "(null)") + "|" + std::to_string(style);
    return IDYES;
  }
  std::string shown;
};

// Demo creates the database with user demo logged in and data set 1 selected, as the checks below
// read back.
TEST_F(LinkTest, ARunAgainstTheDemoCompany) {
  ASSERT_TRUE(admin_->Demo().ok());
  ClAccConnect* link = ClAccConnect::Inst();
  link->title = "x";
  EXPECT_EQ(link->SetAppType(AppType_Mir), 0);
  EXPECT_EQ(link->SetUseDataType(3), 0);
  EXPECT_EQ(link->Initiate(), 0) << HostLastError();
  EXPECT_EQ(link->ExpSysLink(), 0);
  EXPECT_EQ(link->appType(), 3);
  EXPECT_EQ(link->useDataType(), 3);

  char user[kHostUserIdSize];
  ASSERT_EQ(ClDataMgr::Inst()->GetSysUserObject()->GetCurUserID(user), 0);
  EXPECT_STREQ(user, "demo");
  std::int32_t no1 = 0, dataNo = 0;
  ASSERT_EQ(ClDataMgr::Inst()->GetSysUserObject()->GetSelectedNo(user, &no1, &dataNo), 0);
  EXPECT_EQ(no1, 1);
  EXPECT_EQ(dataNo, 1);
  // An unknown user fails, and the data number it returns is zeroed.
  EXPECT_NE(ClDataMgr::Inst()->GetSysUserObject()->GetSelectedNo("nobody", &no1, &dataNo), 0);
  EXPECT_EQ(dataNo, 0);

  ClSetData* sets = ClDataMgr::Inst()->GetSetObject(5, 1);
  ASSERT_NE(sets, nullptr);
  // Here GetSetObject gives an object for (5, 1) and null for (4, 1).
  EXPECT_EQ(ClDataMgr::Inst()->GetSetObject(4, 1), nullptr);
  EXPECT_NE(ClDataMgr::Inst()->GetSetMgr(), nullptr);
  EXPECT_NE(ClLinkMgr::Inst()->GetOptLink(), nullptr);
  StDATAINFO* info = sets->GetSelectedInfo();
  EXPECT_STREQ(info->dataId, "1");
  EXPECT_EQ(std::string(info->companyName), Sjis("株式会社クイル商事"));
  EXPECT_EQ(info->periodEnd, 20240331);

  RecordingPresenter presenter;
  PlMessagePresenter* previous = PlSetMessagePresenter(&presenter);
  // Every ES_APRPACKAGENAME is replaced by the package name in CP932; the rest of the text passes
  // through unchanged.
  EXPECT_EQ(link->DispMsg(nullptr, "ES_APRPACKAGENAMEを終了します。ES_APRPACKAGENAME", "cap",
                          MB_OK | MB_ICONEXCLAMATION),
            IDYES);
  // The previous presenter is put back so that later messages go where they did before.
  PlSetMessagePresenter(previous);
  EXPECT_EQ(presenter.shown, Sjis("Quill ホスト") + "を終了します。" + Sjis("Quill ホスト") +
                                 "|cap|" + std::to_string(MB_OK | MB_ICONEXCLAMATION));

  link->LogOut();
  link->Terminate();
  link->Release();
  // Each call on the link is traced by name, in order and comma separated; ResetCallTrace empties
  // the trace.
  EXPECT_STREQ(link->CallTrace(),
               "SetAppType,SetUseDataType,Initiate,ExpSysLink,DispMsg,LogOut,Terminate,Release");
  link->ResetCallTrace();
  EXPECT_STREQ(link->CallTrace(), "");

  // A selection whose data set is gone gives a cleared record.
  Import(Ledger(2, ""));
  // Selecting data set 2 and then forcing a new database leaves a selection that no data set
  // backs.
  ASSERT_TRUE(admin_->Login("demo", 2).ok());
  EXPECT_EQ(sets->GetSelectedInfo()->dataNo, 2);
  ASSERT_TRUE(admin_->Init(true).ok());
  // The selected record is cleared rather than keeping the old set's id.
  EXPECT_EQ(sets->GetSelectedInfo()->dataId[0], 0);
}

// The statements open on the host's connection.
int OpenStatements() {
  // Counts the prepared statements on the host's connection by walking sqlite3_next_stmt.
  int n = 0;
  sqlite3* db = HostDb();
  for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) ++n;
  return n;
}

// Data-set cursors walk in number order each on its own, start over on
// ReadyDat, and hold a statement only until they are released.
TEST_F(LinkTest, DataSetCursorsWalkAndLetGo) {
  ASSERT_TRUE(admin_->Init(false).ok());
  Import(Ledger(3, ""));
  Import(Ledger(2, ""));
  ClSetData* sets = ClDataMgr::Inst()->GetSetObject(5, 1);
  long a = 0, b = 0;
  ASSERT_EQ(sets->GetDatCursor(&a), 0) << HostLastError();
  // Taken after cursor a exists and before b is created or either is readied.
  const int before = OpenStatements();
  ASSERT_EQ(sets->GetDatCursor(&b), 0);
  EXPECT_NE(a, b);
  StDATAINFO info;
  EXPECT_NE(sets->WalkDat(&info, a), 0);  // not ready yet
  ASSERT_EQ(sets->ReadyDat(a, 0), 0) << HostLastError();
  ASSERT_EQ(sets->ReadyDat(b, 0), 0) << HostLastError();
  ASSERT_EQ(sets->WalkDat(&info, a), 0);
  // The walk goes in dataNo order, not in import order: 3 was imported before 2, yet 2 comes
  // first.
  EXPECT_EQ(info.dataNo, 2);
  ASSERT_EQ(sets->ReadyDat(a, 0), 0);  // in place of the walk begun
  // Readying a again replaces its statement instead of adding one, so the two readied cursors
  // account for exactly two.
  EXPECT_EQ(OpenStatements(), before + 2);
  for (int no : {2, 3}) {
    ASSERT_EQ(sets->WalkDat(&info, a), 0);
    EXPECT_EQ(info.dataNo, no);
  }
  // The end of the walk returns 1.
  EXPECT_EQ(sets->WalkDat(&info, a), 1);
  // Cursor b's walk is unaffected by a's restart and still begins at 2.
  ASSERT_EQ(sets->WalkDat(&info, b), 0);
  EXPECT_EQ(info.dataNo, 2);

  EXPECT_EQ(sets->ReleaseDatCursor(a), 0);
  EXPECT_EQ(sets->ReleaseDatCursor(b), 0);
  EXPECT_EQ(OpenStatements(), before);
  // A released cursor can be neither released nor walked again, and the failing walk clears the
  // record to dataNo 0.
  EXPECT_NE(sets->ReleaseDatCursor(a), 0);
  EXPECT_NE(sets->WalkDat(&info, a), 0);
  EXPECT_EQ(info.dataNo, 0);
}

// After PlWorldReload and HostReset the host follows QUILL_HOME, so the selection moves from the
// demo's set 1 to set 8 of the second home. The variable is then restored so TearDown works
// against the fixture's home.
TEST_F(LinkTest, ResetFollowsQuillHomeElsewhere) {
  ASSERT_TRUE(admin_->Demo().ok());
  EXPECT_EQ(ClDataMgr::Inst()->GetSetObject(5, 1)->GetSelectedInfo()->dataNo, 1);
  ClHostAdmin second(home_ + "/second");
  ASSERT_TRUE(second.Init(false).ok());
  ASSERT_TRUE(second.ImportJson(Ledger(8, ""), "x.json").ok());
  ASSERT_TRUE(second.Login("other", 8).ok());
  SetTestEnv("QUILL_HOME", second.home().c_str());
  PlWorldReload();
  HostReset();
  EXPECT_EQ(ClDataMgr::Inst()->GetSetObject(5, 1)->GetSelectedInfo()->dataNo, 8);
  SetTestEnv("QUILL_HOME", home_.c_str());
  PlWorldReload();
  HostReset();
}

TEST_F(LinkTest, FoldersComeFromTheDatabase) {
  ASSERT_TRUE(admin_->Init(false).ok());
  ClFileMgr* files = ClFileMgr::Inst();
  // C:\Quill\Data\ and C:\Quill\Settings\ on Linux, under the home on Windows.
  EXPECT_EQ(files->GetAppFolderPath(FolderType_Data), HostDefaultFolder(PlQuillHome(), FolderType_Data));
  EXPECT_EQ(files->GetAppFolderPath(FolderType_Settings),
            HostDefaultFolder(PlQuillHome(), FolderType_Settings));
  if (WorldHasDriveMap()) {
    EXPECT_STREQ(files->GetAppFolderPath(FolderType_Data), "C:\\Quill\\Data\\");
    EXPECT_STREQ(files->GetAppFolderPath(FolderType_Settings), "C:\\Quill\\Settings\\");
  }
  // Type 2 is no folder the manager knows, so its path is empty.
  EXPECT_STREQ(files->GetAppFolderPath(static_cast<_FolderType>(2)), "");

  const struct {
    int type;
    std::string path;
    std::string stored;  // CP932; empty when refused
  } cases[] = {
      {1, "D:\\設定", Sjis("D:\\設定\\")},
      {0, "C:\\data\\", "C:\\data\\"},
      // 表 ends in the byte 0x5C: a backslash is still added.
      {0, "C:\\表", Sjis("C:\\表") + "\\"},
      {2, "C:\\x\\", ""},
      {0, "", ""},
      {0, "C:\\김", ""},
  };
  // Accepted paths are stored in CP932 ending in one backslash, added when absent. Type 2, an
  // empty path and a character CP932 lacks are refused.
  for (const auto& c : cases) {
    StHostStatus s = admin_->SetFolder(c.type, c.path);
    EXPECT_EQ(s.ok(), !c.stored.empty()) << c.path << ": " << s.message();
    if (s.ok()) {
      EXPECT_EQ(std::string(files->GetAppFolderPath(static_cast<_FolderType>(c.type))), c.stored);
    }
  }
  EXPECT_EQ(files->Release(), 0);
}

// Orders are kept per data id and format name, up to 256 entries each.
TEST_F(LinkTest, TheSettingsStoreKeepsOrdersByDataSetAndFormat) {
  ASSERT_TRUE(admin_->Init(false).ok());
  ClSaveTextIO store;
  store.AttachSetMgr(ClDataMgr::Inst()->GetSetMgr());
  store.SetCurDataID("1");
  StTEXTIOSAVEINFO info;
  std::memset(&info, 0, sizeof info);
  std::strcpy(info.formatName, "G_INFO");
  info.orderCount = 3;
  info.order[0] = 2;
  info.order[1] = 0;
  info.order[2] = 150;
  ASSERT_EQ(store.SetData(&info), 0) << HostLastError();

  StTEXTIOSAVEINFO got;
  std::memset(&got, 0, sizeof got);
  std::strcpy(got.formatName, "G_INFO");
  ASSERT_EQ(store.GetData(&got), 0);
  EXPECT_EQ(got.orderCount, 3);
  EXPECT_EQ(got.order[2], 150);

  // Another data set or format has none: the record stays as it was.
  ClSaveTextIO other;
  other.SetCurDataID("2");
  got.orderCount = 77;
  EXPECT_NE(other.GetData(&got), 0);
  EXPECT_EQ(got.orderCount, 77);
  std::strcpy(got.formatName, "G_SSC");
  EXPECT_NE(store.GetData(&got), 0);

  // Replaced, emptied, and a count beyond 256 refused.
  info.orderCount = 256;
  // The reversed order 255 down to 0 puts 0 in the last slot, which the read then checks.
  for (int i = 0; i < 256; ++i) info.order[i] = 255 - i;
  ASSERT_EQ(store.SetData(&info), 0);
  std::strcpy(got.formatName, "G_INFO");
  ASSERT_EQ(store.GetData(&got), 0);
  EXPECT_EQ(got.orderCount, 256);
  EXPECT_EQ(got.order[255], 0);
  info.orderCount = 0;
  // A count of 0 is stored and read back as an empty order, not as absent.
  ASSERT_EQ(store.SetData(&info), 0);
  ASSERT_EQ(store.GetData(&got), 0);
  EXPECT_EQ(got.orderCount, 0);
  info.orderCount = 257;
  // Counts outside 0 to 256 are refused: 257 and -1.
  EXPECT_NE(store.SetData(&info), 0);
  info.orderCount = -1;
  EXPECT_NE(store.SetData(&info), 0);

  // A format name that fills all 10 bytes is read up to its 9th.
  std::memset(info.formatName, 'N', sizeof info.formatName);
  info.orderCount = 1;
  // The ten N bytes have no terminator; the name is kept as nine N, so a lookup with "NNNNNNNNN"
  // and its NUL, ten bytes in all, finds it.
  ASSERT_EQ(store.SetData(&info), 0);
  std::strcpy(got.formatName, "NNNNNNNNN");
  EXPECT_EQ(store.GetData(&got), 0);
}

TEST(MsgMgrTest, RecordsTheLastError) {
  ClMsgMgr* m = ClMsgMgr::Inst();
  EXPECT_EQ(m->SetLastError(-1000, "TextFile", 42), -1000);
  EXPECT_EQ(m->lastCode(), -1000);
  EXPECT_STREQ(m->lastSource(), "TextFile");
  EXPECT_EQ(m->lastLine(), 42u);
  EXPECT_EQ(m->SetLastError(0, nullptr, 0), 0);
  EXPECT_STREQ(m->lastSource(), "");
  EXPECT_EQ(m->lastLine(), 0u);
}

}  // namespace
