/*
 * Manages the host database file under a home folder. It creates the file, imports or generates
 * ledgers, shows ledgers, removes data sets, logs users in and out, sets folders and lists what
 * the file holds. Each change runs inside a Transaction that takes the whole database before
 * writing and rolls back on destruction unless Commit succeeded, so a failed step leaves the file
 * as it was. Init and Demo go through Rebuild, which either rebuilds an existing file in place or
 * builds a new file beside it and renames it over. Every result is a StHostStatus whose message is
 * either the error or a summary for the user.
 */
#include "hoststub/admin.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "hoststub/generate.h"
#include "hoststub/hostdb.h"
#include "hoststub/jsontree.h"
#include "hoststub/ledger.h"
#include "hoststub/ledgerimport.h"
#include "hoststub/ledgerout.h"
#include "hoststub/statement.h"
#include "platform/mbcs.h"
#include "platform/console.h"
#include "platform/sys.h"
#include "platform/winworld.h"

namespace {

bool Exists(const std::string& path) {
  plsys::Status st;
  // Any failure of Stat, not only a missing path, counts as absent.
  return plsys::Stat(path.c_str(), true, &st) == 0;
}

// Creates `path` and its parents.
StHostStatus MakeFolders(const std::string& path) {
  std::string part;
  std::size_t i = 0;
  // Creates each '/'-separated prefix in turn. For "/a/b" the prefixes are "" (skipped), "/a" and
  // "/a/b", and i then reaches 5, which ends the loop. EEXIST is accepted, so folders that already
  // exist do no harm.
  while (i <= path.size()) {
    std::size_t slash = path.find('/', i);
    if (slash == std::string::npos) slash = path.size();
    part = path.substr(0, slash);
    if (part.empty()) {
    } else if (const int err = plsys::Mkdir(part.c_str()); err != 0 && err != EEXIST) {
      return StHostStatus::Error("cannot create the folder " + part + ": " + std::strerror(err));
    }
    i = slash + 1;
  }
  plsys::Status st;
  // The final Stat is needed because EEXIST also comes back when the path names a file rather than
  // a folder.
  if (plsys::Stat(path.c_str(), true, &st) != 0 || !st.isFolder)
    return StHostStatus::Error(path + " is not a folder");
  return StHostStatus::Ok();
}

// Runs `sql`; an error carries SQLite's explanation and result code.
StHostStatus Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (rc == SQLITE_OK) return StHostStatus::Ok();
  // SQLite's exec message is preferred and sqlite3_errmsg is the fallback. The message is copied
  // into the status before it is freed.
  StHostStatus s = StHostStatus::Error(err ? err : sqlite3_errmsg(db), rc);
  sqlite3_free(err);
  return s;
}

// An open host database with one write transaction.
class Transaction {
 public:
  ~Transaction() {
    // A transaction that was begun but not committed is rolled back here. This is how every early
    // return in the callers undoes its writes.
    if (db_ && open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
  }
  // Opens the existing host database at `path` and begins.
  StHostStatus Open(const std::string& path) {
    if (StHostStatus s = HostDbOpenFile(path, &db_); !s.ok()) return s;
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // path_ only feeds the in-use message.
    path_ = path;
    return Begin();
  }
  // Adopts a new database.
  StHostStatus Adopt(sqlite3* db) {
    // Takes ownership of db, so the destructor closes it. No busy timeout is set and path_ stays
    // empty, so the in-use message then names no path.
    db_ = db;
    return Begin();
  }
  StHostStatus Commit() {
    StHostStatus s = Exec(db_, "COMMIT");
    if (!s.ok()) return StHostStatus::Error("saving the changes failed: " + s.message(), s.code());
    // open_ stays true when COMMIT fails, so the destructor still rolls back.
    open_ = false;
    return s;
  }
  sqlite3* db() const { return db_; }

 private:
  // The whole database is taken before anything is written. Were the write
  // lock taken lazily, every page the transaction grows by would wait out
  // the busy timeout again while a reader holds the file, and a large import
  // would never end; this way it waits once and then fails plainly.
  StHostStatus Begin() {
    StHostStatus s = Exec(db_, "BEGIN EXCLUSIVE");
    if (!s.ok())
      return StHostStatus::Error(
          "the host database " + (path_.empty() ? std::string() : path_ + " ") +
              "is in use by another program (an export or another quill-host) and stayed so for " +
              std::to_string(kBusyTimeoutMs / 1000) +
              " seconds; try again when it has finished (" + s.message() + ")",
          s.code());
    open_ = true;
    return s;
  }
  // 5000 ms shows up as "5 seconds" in the in-use message.
  static constexpr int kBusyTimeoutMs = 5000;
  sqlite3* db_ = nullptr;
  std::string path_;
  bool open_ = false;
};

StHostStatus WriteFolder(sqlite3* db, int type, const std::string& cp932) {
  HsStatement stmt(db, "INSERT OR REPLACE INTO folders (type, path) VALUES (?1, ?2)");
  if (!stmt.ok()) return HostSqliteError(db);
  sqlite3_bind_int(stmt, 1, type);
  // The path is bound as a blob, so SQLite stores the CP932 bytes unchanged.
  sqlite3_bind_blob(stmt, 2, cp932.data(), static_cast<int>(cp932.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(stmt) != SQLITE_DONE) return HostSqliteError(db);
  return StHostStatus::Ok();
}

// Lays out an empty host database: the schema and the default folders.
StHostStatus FillSchema(sqlite3* db, const std::string& home) {
  // Creates the tables first, then the two default folders. The settings folder is written only if
  // the data folder was.
  if (StHostStatus s = Exec(db, HostSchemaSql().c_str()); !s.ok())
    return StHostStatus::Error("creating the tables failed: " + s.message(), s.code());
  StHostStatus s = WriteFolder(db, FolderType_Data, HostDefaultFolder(home, FolderType_Data));
  if (s.ok()) s = WriteFolder(db, FolderType_Settings, HostDefaultFolder(home, FolderType_Settings));
  return s;
}

StHostStatus LoginUser(sqlite3* db, std::string_view userId, std::int32_t dataNo,
                       std::int32_t no1) {
  std::string user;
  // Refuses an empty id, then converts the id to host text of at most 64 bytes.
  if (userId.empty()) return StHostStatus::Error("the user id is empty");
  if (StHostStatus s = HostTextFromUtf8(userId, 64, &user); !s.ok())
    return StHostStatus::Error("user id: " + s.message());
  // Checks that the data set exists before anything is written. The reset releases the statement
  // so it can be prepared again below.
  HsStatement stmt(db, "SELECT 1 FROM datasets WHERE dataNo = ?1");
  sqlite3_bind_int(stmt, 1, dataNo);
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (rc == SQLITE_DONE)
    return StHostStatus::Error("there is no data set numbered " + std::to_string(dataNo) +
                               " to select (import one first; quill-host list shows them)");
  if (rc != SQLITE_ROW) return HostSqliteError(db);
  const char* sqls[] = {
      "INSERT OR REPLACE INTO users (userId, selectedNo1, selectedDataNo) VALUES (?1, ?2, ?3)",
      "INSERT OR REPLACE INTO session (id, userId) VALUES (1, ?1)",
  };
  for (const char* sql : sqls) {
    if (!stmt.Prepare(db, sql)) return HostSqliteError(db);
    sqlite3_bind_blob(stmt, 1, user.data(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
    // The same statement object serves both inserts. Only the users insert has more than one
    // parameter, so selectedNo1 and selectedDataNo are bound there alone.
    if (sqlite3_bind_parameter_count(stmt) > 1) {
      sqlite3_bind_int(stmt, 2, no1);
      sqlite3_bind_int(stmt, 3, dataNo);
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) return HostSqliteError(db);
  }
  return StHostStatus::Ok();
}

std::string Utf8(const void* cp932, int bytes) {
  // A negative length counts as 0. If conversion fails, the CP932 bytes are returned unchanged
  // rather than an empty text.
  std::string in(static_cast<const char*>(cp932), bytes > 0 ? bytes : 0), out;
  if (!PlCp932ToUtf8(in, &out)) return in;
  return out;
}

}  // namespace

ClHostAdmin::ClHostAdmin(std::string home) : home_(std::move(home)) {
  while (home_.size() > 1 && home_.back() == '/') home_.pop_back();
}

std::string ClHostAdmin::DefaultHome() { return PlQuillHome(); }

std::string ClHostAdmin::databasePath() const { return home_ + "/host.db"; }

namespace {

// Drops every table of the database, inside the caller's transaction.
StHostStatus DropAll(sqlite3* db) {
  std::vector<std::string> tables;
  {
    HsStatement stmt(db, "SELECT name FROM sqlite_master WHERE type = 'table'"
                         " AND name NOT LIKE 'sqlite_%'");
    if (!stmt.ok()) return HostSqliteError(db);
    while (sqlite3_step(stmt) == SQLITE_ROW)
      tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  }
  for (const std::string& t : tables)
    if (StHostStatus s = Exec(db, ("DROP TABLE \"" + t + "\"").c_str()); !s.ok()) return s;
  return StHostStatus::Ok();
}

// Lays out the host database at `path` afresh with `fill`, all or nothing.
// An existing host database is rebuilt in place in one transaction, so
// programs that have it open see the old content or the new, never a mix.
// A missing or unusable file is replaced by a new database built beside it
// and renamed into place.
StHostStatus Rebuild(const std::string& home, const std::string& path,
                     const std::function<StHostStatus(sqlite3*)>& fill, std::string note) {
  // The home folder is made first so the database file has somewhere to go.
  if (StHostStatus s = MakeFolders(home); !s.ok()) return s;
  if (Exists(path)) {
    sqlite3* db = nullptr;
    const StHostStatus opened = HostDbOpenFile(path, &db);
    if (opened.ok()) {
      sqlite3_busy_timeout(db, 5000);
      // Drop, schema, fill and commit all share one exclusive transaction. Any failure rolls all
      // of them back and leaves the old content.
      if (StHostStatus s = Exec(db, "BEGIN EXCLUSIVE"); !s.ok()) {
        sqlite3_close_v2(db);
        return StHostStatus::Error(
            "the host database " + path + " is in use by another program: " + s.message(),
            s.code());
      }
      StHostStatus s = DropAll(db);
      if (s.ok()) s = FillSchema(db, home);
      if (s.ok()) s = fill(db);
      if (s.ok()) s = Exec(db, "COMMIT");
      if (!s.ok()) {
        (void)Exec(db, "ROLLBACK");
        sqlite3_close_v2(db);
        return s;
      }
      (void)Exec(db, "VACUUM");  // gives the old ledgers' space back
      sqlite3_close_v2(db);
      return StHostStatus::Ok(std::move(note));
    }
    // Held by another program: it is in use, not unusable, so it is never
    // replaced by a new database built past it.
    if (opened.code() == SQLITE_BUSY || opened.code() == SQLITE_LOCKED) return opened;
  }
  std::string fresh = path + ".new";
  // Leftovers from an earlier failed attempt are removed first.
  plsys::Unlink(fresh.c_str());
  plsys::Unlink((fresh + "-journal").c_str());
  sqlite3* db = nullptr;
  // SQLite takes file names in UTF-8.
  std::string name;
  if (!PlSystemTextToUtf8(fresh, &name)) name = fresh;
  int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string why =
        "cannot create " + fresh + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    return StHostStatus::Error(std::move(why), rc);
  }
  {
    Transaction tx;
    StHostStatus s = tx.Adopt(db);
    if (s.ok()) s = FillSchema(db, home);
    if (s.ok()) s = fill(db);
    if (s.ok()) s = tx.Commit();
    if (!s.ok()) {
      // A failed fill or commit deletes the half-built file, and the existing path is left
      // untouched.
      plsys::Unlink(fresh.c_str());
      return s;
    }
  }
  plsys::Unlink((path + "-journal").c_str());  // a stale journal must not meet the new file
  if (const int err = plsys::Rename(fresh.c_str(), path.c_str()); err != 0) {
    std::string why =
        "cannot put the new database in place at " + path + ": " + std::strerror(err);
    // If the rename fails, the new file is deleted too.
    plsys::Unlink(fresh.c_str());
    return StHostStatus::Error(std::move(why));
  }
  return StHostStatus::Ok(std::move(note));
}

}  // namespace

StHostStatus ClHostAdmin::Init(bool force) {
  std::string path = databasePath();
  // An existing file is kept unless force is given. The fill adds nothing, so the result holds
  // only the schema and the default folders.
  if (Exists(path) && !force)
    return StHostStatus::Error("a host database already exists at " + path +
                               " (use init --force to start it afresh)");
  return Rebuild(
      home_, path, [](sqlite3*) { return StHostStatus::Ok(); },
      "created an empty host database at " + path);
}

StHostStatus ClHostAdmin::ImportFile(const std::string& path, bool strict,
                                     std::vector<std::string>* warnings) {
  // Reads the whole file as bytes. The path is also passed on as the name used in error messages.
  std::ifstream in(path, std::ios::binary);
  if (!in) return StHostStatus::Error("cannot read the ledger file " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return StHostStatus::Error("cannot read the ledger file " + path);
  return ImportJson(text.str(), path, strict, warnings);
}

StHostStatus ClHostAdmin::ImportJson(std::string_view json, std::string_view fileName, bool strict,
                                     std::vector<std::string>* warnings) {
  StJsonNode root;
  // The JSON is parsed before the database is opened, so malformed input never takes the lock.
  if (StHostStatus s = HostParseJson(json, &root); !s.ok())
    return StHostStatus::Error(std::string(fileName) + ": " + s.message());
  Transaction tx;
  if (StHostStatus s = tx.Open(databasePath()); !s.ok()) return s;
  StHostStatus imported = HostImportLedger(tx.db(), root, fileName, strict, warnings);
  // A failed import returns without committing, and the transaction's destructor rolls back. On
  // success the import's own status, with its message, is returned.
  if (!imported.ok()) return imported;
  if (StHostStatus s = tx.Commit(); !s.ok()) return s;
  return imported;
}

StHostStatus ClHostAdmin::Show(std::int32_t dataNo, std::string* out) {
  out->clear();
  sqlite3* db = nullptr;
  if (StHostStatus s = HostDbOpenFile(databasePath(), &db); !s.ok()) return s;
  sqlite3_busy_timeout(db, 5000);
  // One read transaction: the ledger comes out as one state of the database.
  StHostStatus s = Exec(db, "BEGIN");
  if (s.ok()) s = HostWriteLedger(db, dataNo, out);
  (void)Exec(db, "COMMIT");  // a read: nothing to save
  sqlite3_close_v2(db);
  if (!s.ok()) {
    // Output is cleared on failure so that a partly written ledger is never returned.
    out->clear();
    return s;
  }
  return StHostStatus::Ok();
}

StHostStatus ClHostAdmin::Remove(std::int32_t dataNo) {
  Transaction tx;
  if (StHostStatus s = tx.Open(databasePath()); !s.ok()) return s;
  HsStatement stmt;
  if (StHostStatus s =
          HostFindDataSet(tx.db(), "id, dataId, companyName, assetCount", dataNo, "", &stmt);
      !s.ok())
    return s;
  // The id, dataId, name and asset count are read before the delete, because the summary and the
  // textio delete need them afterwards.
  const std::int64_t setId = sqlite3_column_int64(stmt, 0);
  const std::string dataId(static_cast<const char*>(sqlite3_column_blob(stmt, 1)),
                           static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
  const std::string company = Utf8(sqlite3_column_blob(stmt, 2), sqlite3_column_bytes(stmt, 2));
  const long long assets = sqlite3_column_int64(stmt, 3);
  // The reset releases the found row so the statement can be prepared again.
  sqlite3_reset(stmt);
  // Deleting the data set and its textio rows happens in one transaction, so either both go or
  // neither does.
  if (StHostStatus s = HostDeleteDataSet(tx.db(), setId); !s.ok()) return s;
  // The column orders the programs kept for it go with it.
  if (!stmt.Prepare(tx.db(), "DELETE FROM textio WHERE dataId = ?1"))
    return HostSqliteError(tx.db());
  sqlite3_bind_blob(stmt, 1, dataId.data(), static_cast<int>(dataId.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(stmt) != SQLITE_DONE) return HostSqliteError(tx.db());
  if (StHostStatus s = tx.Commit(); !s.ok()) return s;
  return StHostStatus::Ok("removed data set " + std::to_string(dataNo) + " \"" + company +
                          "\" (" + std::to_string(assets) + " assets)");
}

StHostStatus ClHostAdmin::Logout() {
  Transaction tx;
  if (StHostStatus s = tx.Open(databasePath()); !s.ok()) return s;
  std::string user;
  {
    HsStatement stmt(tx.db(), "SELECT userId FROM session");
    if (!stmt.ok()) return HostSqliteError(tx.db());
    if (sqlite3_step(stmt) == SQLITE_ROW)
      user = Utf8(sqlite3_column_blob(stmt, 0), sqlite3_column_bytes(stmt, 0));
  }
  // No row in session returns without writing, and the destructor rolls back the unused
  // transaction.
  if (user.empty()) return StHostStatus::Ok("nobody was logged in");
  StHostStatus s = Exec(tx.db(), "DELETE FROM session");
  if (s.ok()) s = tx.Commit();
  if (!s.ok()) return s;
  return StHostStatus::Ok("logged out " + user);
}

StHostStatus ClHostAdmin::Login(std::string_view userId, std::int32_t selectedDataNo,
                                std::int32_t selectedNo1) {
  Transaction tx;
  StHostStatus s = tx.Open(databasePath());
  if (s.ok()) s = LoginUser(tx.db(), userId, selectedDataNo, selectedNo1);
  if (s.ok()) s = tx.Commit();
  // The summary repeats the id as given, in UTF-8.
  if (!s.ok()) return s;
  return StHostStatus::Ok("logged in " + std::string(userId) + " with data set " +
                          std::to_string(selectedDataNo) + " selected (selectedNo1 " +
                          std::to_string(selectedNo1) + ")");
}

StHostStatus ClHostAdmin::SetFolder(int type, std::string_view winPath) {
  // Only type 0 (data) and type 1 (settings) are accepted.
  if (type != 0 && type != 1)
    return StHostStatus::Error("the folder type is 0 (data folder) or 1 (settings folder), not " +
                               std::to_string(type));
  std::string path;
  if (winPath.empty()) return StHostStatus::Error("the folder path is empty");
  // The limit of 254 bytes leaves room for the backslash added below within the host's 255.
  if (StHostStatus s = HostTextFromUtf8(winPath, 254, &path); !s.ok())
    return StHostStatus::Error("folder path: " + s.message());
  // The host reports folders with a trailing backslash; the system appends
  // file names directly.
  std::size_t last = 0;
  // Steps character by character to find where the last character starts, since a CP932 trail byte
  // can be 0x5C. A path ending in such a two-byte character still gets a backslash; "C:\Data"
  // becomes "C:\Data\", and "C:\Data\" stays as it is.
  for (std::size_t i = 0; i < path.size(); i += PlCharLen(path.data(), i, path.size())) last = i;
  if (!(last == path.size() - 1 && path[last] == '\\')) path += '\\';
  Transaction tx;
  StHostStatus s = tx.Open(databasePath());
  if (s.ok()) s = WriteFolder(tx.db(), type, path);
  if (s.ok()) s = tx.Commit();
  if (!s.ok()) return s;
  return StHostStatus::Ok("folder " + std::to_string(type) + " is " + Utf8(path.data(), static_cast<int>(path.size())));
}

StHostStatus ClHostAdmin::Demo() {
  std::string path = databasePath();
  // The demo ledger is parsed before Rebuild, so a bad ledger never touches the file.
  std::string json = DemoLedgerJson();
  StJsonNode root;
  if (StHostStatus s = HostParseJson(json, &root); !s.ok())
    return StHostStatus::Error("demo ledger: " + s.message());
  std::string note;
  StHostStatus s = Rebuild(
      home_, path,
      [&](sqlite3* db) {
        StHostStatus imported = HostImportLedger(db, root, "demo ledger");
        if (!imported.ok()) return imported;
        note = imported.message();
        // The fill imports the ledger, keeps its summary and logs "demo" in with data set 1 and
        // selectedNo1 1, all inside Rebuild's transaction.
        return LoginUser(db, "demo", 1, 1);
      },
      "");
  if (!s.ok()) return s;
  // Rebuild was given an empty note, so the summary is built here from the import's note.
  return StHostStatus::Ok("created the demo host database at " + path + "; " + note +
                          "; user demo logged in with data set 1 selected");
}

StHostStatus ClHostAdmin::Generate(long long assets, std::uint64_t seed, std::int32_t dataNo) {
  // The count is checked before the lock is taken. It must be 0 to 0xFFFFFFFF, which is
  // 4294967295.
  if (assets < 0 || assets > 0xFFFFFFFFLL)
    return StHostStatus::Error("the number of assets must be 0 to 4294967295");
  Transaction tx;
  if (StHostStatus s = tx.Open(databasePath()); !s.ok()) return s;
  // A large batch fits in a larger page cache without spilling mid-way.
  (void)Exec(tx.db(), "PRAGMA cache_size = -65536");
  StHostStatus generated = HostGenerateLedger(tx.db(), assets, seed, dataNo);
  if (!generated.ok()) return generated;
  if (StHostStatus s = tx.Commit(); !s.ok()) return s;
  return generated;
}

StHostStatus ClHostAdmin::List(std::string* out) {
  out->clear();
  sqlite3* db = nullptr;
  // Opens without a transaction or a busy timeout, so each section reads the database separately.
  if (StHostStatus opened = HostDbOpenFile(databasePath(), &db); !opened.ok()) return opened;
  std::string why;
  std::ostringstream s;
  HsStatement stmt;
  bool ok = true;
  // After the first failure run does nothing, so later sections are skipped and the error is kept
  // in why. The reset after each query lets the statement be prepared again.
  auto run = [&](const char* sql, const std::function<void()>& row) {
    if (!ok) return;
    if (!stmt.Prepare(db, sql)) {
      ok = false;
      why = sqlite3_errmsg(db);
      return;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row();
    if (rc != SQLITE_DONE) {
      ok = false;
      why = sqlite3_errmsg(db);
    }
    sqlite3_reset(stmt);
  };
  auto text = [&](int col) {
    return Utf8(sqlite3_column_blob(stmt, col), sqlite3_column_bytes(stmt, col));
  };
  s << "database: " << databasePath() << "\n";
  s << "data sets:\n";
  int sets = 0;
  run("SELECT dataNo, dataId, companyName, periodStart, periodEnd, dataKind, businessForm,"
      " assetCount, (SELECT count(*) FROM kinds WHERE setId = d.id) FROM datasets d"
      " ORDER BY dataNo",
      [&] {
        ++sets;
        s << "  " << sqlite3_column_int(stmt, 0) << "  id " << text(1) << "  \"" << text(2)
          << "\"  " << sqlite3_column_int(stmt, 3) << "-" << sqlite3_column_int(stmt, 4)
          << "  dataKind " << sqlite3_column_int(stmt, 5) << "  businessForm "
          << sqlite3_column_int(stmt, 6) << "  " << sqlite3_column_int64(stmt, 7)
          << " assets  " << sqlite3_column_int64(stmt, 8) << " kinds\n";
      });
  // Empty data-set and user sections print "(none)"; the folder section prints nothing when empty.
  if (sets == 0) s << "  (none)\n";
  s << "users:\n";
  int users = 0;
  run("SELECT u.userId, u.selectedNo1, u.selectedDataNo, s.userId IS NOT NULL,"
      " EXISTS (SELECT 1 FROM datasets WHERE dataNo = u.selectedDataNo)"
      " FROM users u LEFT JOIN session s ON s.userId = u.userId ORDER BY u.userId",
      [&] {
        ++users;
        s << "  " << text(0) << "  selectedNo1 " << sqlite3_column_int(stmt, 1)
          << "  selectedDataNo " << sqlite3_column_int(stmt, 2)
          << (sqlite3_column_int(stmt, 4) ? "" : " (no such data set)")
          << (sqlite3_column_int(stmt, 3) ? "  logged in" : "") << "\n";
      });
  if (users == 0) s << "  (none)\n";
  s << "folders:\n";
  run("SELECT type, path FROM folders ORDER BY type",
      [&] { s << "  " << sqlite3_column_int(stmt, 0) << "  " << text(1) << "\n"; });
  sqlite3_close_v2(db);
  // On failure the text built so far is dropped, and out stays cleared.
  if (!ok) return StHostStatus::Error("listing the host database failed: " + why);
  *out = s.str();
  return StHostStatus::Ok();
}
