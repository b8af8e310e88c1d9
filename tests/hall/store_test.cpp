// The store's cases, each run on SQLite (a scratch file) and on PostgreSQL (a scratch schema
// in the database named by KESTAL_TEST_POSTGRES, a libpq URI; without it those are skipped).
#include "hall/store/store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <latch>
#include <pqxx/pqxx>
#include <thread>

#include "hall/store/postgres_uri.h"
#include "tests/support/scratch_directory.h"

namespace kestal::hall {

void PrintTo(const StoredEntry& entry, std::ostream* out) {
  *out << "#" << entry.id << " " << entry.name << " " << entry.edition << " " << entry.score
       << (entry.victory ? " victory " : " ") << entry.retraces << " " << entry.date;
}

namespace {

using testing::HasSubstr;
using testing::Not;

enum class Backend { Sqlite, Postgres };

void PrintTo(Backend backend, std::ostream* out) {
  *out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL");
}

NewEntry newEntry(std::string name, std::int64_t score, bool victory = false,
                  std::int64_t retraces = 100, std::string date = "2026-12-09T05:12:33Z") {
  const auto digest = name + "/" + std::to_string(score) + "/" + date;
  return NewEntry{.name = std::move(name),
                  .edition = "sound",
                  .score = score,
                  .level = 4,
                  .victory = victory,
                  .minesKilled = 7,
                  .retraces = retraces,
                  .date = std::move(date),
                  .replay = "KESTAL keys\n" + digest + "\n",
                  .recordingDigest = digest};
}

// What openStore says when it fails; nothing when it opens.
std::string openError(const std::string& url) {
  try {
    openStore(url);
  } catch (const StoreError& error) {
    return error.what();
  }
  return {};
}

std::vector<std::string> names(const std::vector<StoredEntry>& entries) {
  std::vector<std::string> result;
  for (const auto& entry : entries) result.push_back(entry.name);
  return result;
}

class StoreTest : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    static int tests = 0;
    const auto unique = std::to_string(getpid()) + "_" + std::to_string(++tests);
    if (GetParam() == Backend::Sqlite) {
      scratch_.emplace("kestal-store");
      directory_ = scratch_->path();
      url_ = "sqlite:" + (directory_ / "hall.sqlite").string();
      return;
    }
    const char* server = std::getenv("KESTAL_TEST_POSTGRES");
    if (server == nullptr) GTEST_SKIP() << "KESTAL_TEST_POSTGRES names no PostgreSQL database";
    server_ = server;
    schema_ = "kestal_store_" + unique;
    postgres("CREATE SCHEMA " + schema_);
    url_ = postgresUrl("");
  }

  // The scratch schema's URL, with more server settings (-cNAME%3DVALUE, %20 between).
  std::string postgresUrl(const std::string& settings) const {
    return server_ + (server_.find('?') == std::string::npos ? "?" : "&") +
           "options=-csearch_path%3D" + schema_ + settings + "&application_name=" + schema_;
  }

  void TearDown() override {
    if (!schema_.empty()) postgres("DROP SCHEMA " + schema_ + " CASCADE");
  }

  // SQL on the store's database behind its back.
  void execute(const std::string& sql) {
    if (GetParam() == Backend::Postgres)
      return postgres("SET search_path = " + schema_ + ";" + sql);
    sqlite3* db = nullptr;
    sqlite3_open((directory_ / "hall.sqlite").c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }

  void postgres(const std::string& sql) {
    pqxx::connection connection(server_);
    pqxx::nontransaction(connection).exec(sql);
  }

  // Another client takes the entries' write lock and keeps it until released: the store's
  // writes wait, its reads need not.
  void holdWriteLock() {
    if (GetParam() == Backend::Postgres) {
      locker_ = std::make_unique<pqxx::connection>(server_);
      pqxx::nontransaction(*locker_).exec("BEGIN; LOCK TABLE " + schema_ +
                                          ".entries IN EXCLUSIVE MODE");
      return;
    }
    sqlite3_open((directory_ / "hall.sqlite").c_str(), &sqliteLocker_);
    ASSERT_EQ(sqlite3_exec(sqliteLocker_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void releaseWriteLock() {
    locker_.reset();
    if (sqliteLocker_) sqlite3_close(sqliteLocker_);
    sqliteLocker_ = nullptr;
  }
  // Until the store's own statement waits for the lock (PostgreSQL shows it; SQLite is
  // given a moment).
  void awaitWaitingWrite() {
    if (GetParam() == Backend::Sqlite)
      return std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int tries = 0; tries < 500; ++tries) {
      pqxx::connection connection(server_);
      const auto waiting =
          pqxx::nontransaction(connection)
              .exec(
                  "SELECT count(*) FROM pg_locks l JOIN pg_stat_activity a USING (pid) "
                  "WHERE NOT l.granted AND a.application_name = '" +
                  schema_ + "'");
      if (waiting[0][0].as<int>() > 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "the store's write never waited for the lock";
  }
  // The store's server processes, by the application name its URL gives them.
  std::vector<int> storeBackends() {
    pqxx::connection connection(server_);
    std::vector<int> pids;
    for (const auto& row :
         pqxx::nontransaction(connection)
             .exec("SELECT pid FROM pg_stat_activity WHERE application_name = '" + schema_ + "'")) {
      pids.push_back(row[0].as<int>());
    }
    return pids;
  }

  std::optional<testsupport::ScratchDirectory> scratch_;
  std::filesystem::path directory_;
  std::string server_, schema_, url_;
  std::unique_ptr<pqxx::connection> locker_;
  sqlite3* sqliteLocker_ = nullptr;
};

TEST_P(StoreTest, AddsARecordingOnce) {
  const auto store = openStore(url_);
  EXPECT_EQ(store->kind(), GetParam() == Backend::Sqlite ? "sqlite" : "postgresql");
  const auto first = store->add(newEntry("first", 1200));
  ASSERT_TRUE(first.created);
  EXPECT_EQ(store->find(first.entry.id), first.entry);
  EXPECT_EQ(store->replay(first.entry.id), newEntry("first", 1200).replay);

  auto again = newEntry("first", 1200);
  again.name = "second";
  const auto second = store->add(again);
  EXPECT_FALSE(second.created);
  EXPECT_EQ(second.entry, first.entry);
  // A hidden recording stays taken.
  store->setHidden(first.entry.id, true);
  EXPECT_EQ(store->add(again).entry.id, first.entry.id);
  EXPECT_EQ(store->list("sound", 100, 0).total, 0);
}

TEST_P(StoreTest, BoardOrderBreaksEveryTie) {
  const auto store = openStore(url_);
  // Added out of board order; "e" and "f" differ only in id.
  for (const auto& entry :
       {newEntry("c", 500, false, 10, "2026-01-01T00:00:00Z"),
        newEntry("d", 500, true, 60, "2026-01-01T00:00:01Z"),
        newEntry("e", 500, true, 50, "2026-01-01T00:00:03Z"), newEntry("g", 100),
        newEntry("b", 500, true, 50, "2026-01-01T00:00:05Z"),
        newEntry("f", 500, true, 50, "2026-01-01T00:00:03Z"), newEntry("a", 900)}) {
    store->add(entry);
  }
  auto silent = newEntry("silent", 5000);
  silent.edition = "silent";
  store->add(silent);

  const std::vector<std::string> order{"a", "e", "f", "b", "d", "c", "g"};
  const auto board = store->list("sound", 100, 0);
  ASSERT_EQ(names(board.entries), order);
  EXPECT_EQ(board.total, 7);
  for (std::size_t i = 0; i < board.entries.size(); ++i) {
    const auto place = store->place(board.entries[i]);
    EXPECT_EQ(place.rank, static_cast<std::int64_t>(i + 1)) << order[i];
    EXPECT_EQ(place.total, 7);
  }
  for (const int limit : {1, 2, 3, 7}) {
    std::vector<std::string> paged;
    for (std::int64_t offset = 0; offset <= 7; offset += limit) {
      const auto page = store->list("sound", limit, offset);
      EXPECT_EQ(page.total, 7);
      for (const auto& name : names(page.entries)) paged.push_back(name);
    }
    EXPECT_EQ(paged, order) << "pages of " << limit;
  }
}

TEST_P(StoreTest, HiddenEntriesLeaveEveryListUntilShownAgain) {
  const auto store = openStore(url_);
  const auto top = store->add(newEntry("top", 300)).entry;
  const auto middle = store->add(newEntry("middle", 200)).entry;
  const auto bottom = store->add(newEntry("bottom", 100)).entry;

  ASSERT_TRUE(store->setHidden(middle.id, true));
  EXPECT_EQ(names(store->list("sound", 10, 0).entries),
            (std::vector<std::string>{"top", "bottom"}));
  EXPECT_EQ(store->find(middle.id), std::nullopt);
  EXPECT_EQ(store->replay(middle.id), std::nullopt);
  EXPECT_EQ(store->place(bottom).rank, 2);
  EXPECT_EQ(store->place(top).total, 2);
  EXPECT_FALSE(store->setHidden(bottom.id + 1000, true));

  ASSERT_TRUE(store->setHidden(middle.id, false));
  EXPECT_EQ(store->find(middle.id), middle);
  EXPECT_EQ(store->place(bottom).rank, 3);
  EXPECT_EQ(store->list("sound", 10, 0).total, 3);
}

TEST_P(StoreTest, TextComesBackExactly) {
  const auto store = openStore(url_);
  for (const std::string name :
       {"Robert'); DROP TABLE entries;--", "<script>alert(\"x\")</script>", "it's \"quoted\"",
        "$1 ?1 :a @a %s \\", "Ünïcødé 🚀👾 中文", "a\tb"}) {
    auto entry = newEntry(name, 10);
    entry.replay = "KESTAL keys\r\n# " + name + "\n";
    const auto added = store->add(entry);
    EXPECT_EQ(store->find(added.entry.id)->name, name);
    EXPECT_EQ(store->replay(added.entry.id), entry.replay);
  }
  EXPECT_EQ(store->list("sound", 100, 0).total, 6);
}

TEST_P(StoreTest, EntriesOutliveTheStore) {
  auto store = openStore(url_);
  const auto kept = store->add(newEntry("kept", 10)).entry;
  const auto hidden = store->add(newEntry("hidden", 20)).entry;
  store->setHidden(hidden.id, true);
  store.reset();

  store = openStore(url_);
  EXPECT_EQ(store->find(kept.id), kept);
  EXPECT_EQ(store->find(hidden.id), std::nullopt);
  EXPECT_GT(store->add(newEntry("later", 5)).entry.id, hidden.id);
}

TEST_P(StoreTest, ConnectsAgainWhenCutOff) {
  if (GetParam() == Backend::Sqlite) GTEST_SKIP() << "a file has no connection to lose";
  const auto store = openStore(url_);
  const auto kept = store->add(newEntry("kept", 10)).entry;
  postgres("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" +
           schema_ + "'");
  EXPECT_EQ(store->find(kept.id), kept);
}

TEST_P(StoreTest, ReadsAreNotHeldBehindAWrite) {
  const auto store = openStore(url_);
  store->add(newEntry("kept", 10));
  holdWriteLock();
  auto adding = std::async(std::launch::async, [&] { return store->add(newEntry("later", 20)); });
  awaitWaitingWrite();
  auto reading = std::async(std::launch::async, [&] { return store->list("sound", 10, 0).total; });
  const bool readInTime = reading.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  releaseWriteLock();
  EXPECT_TRUE(readInTime) << "a board waited for an entry being written";
  EXPECT_EQ(reading.get(), 1);
  EXPECT_TRUE(adding.get().created);
}

TEST_P(StoreTest, ADatabaseThatStopsAnsweringIsGivenUpInTime) {
  if (GetParam() == Backend::Sqlite) GTEST_SKIP() << "a file has no server to stop answering";
  // The statement timeout as a URL may set it (the default is seconds).
  const auto store = openStore(postgresUrl("%20-cstatement_timeout%3D300"));
  const auto kept = store->add(newEntry("kept", 10)).entry;
  holdWriteLock();
  auto blocked = std::async(std::launch::async, [&] { store->add(newEntry("later", 20)); });
  const bool gaveUp = blocked.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  releaseWriteLock();
  EXPECT_TRUE(gaveUp) << "a write waited for a lock beyond the statement timeout";
  EXPECT_THROW(blocked.get(), StoreError);

  // A server that answers nothing at all, not even a cancel.
  const auto frozen = storeBackends();
  ASSERT_FALSE(frozen.empty());
  for (const int pid : frozen) kill(pid, SIGSTOP);
  auto unanswered = std::async(std::launch::async, [&] { store->find(kept.id); });
  const bool noticed = unanswered.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  for (const int pid : frozen) kill(pid, SIGCONT);
  EXPECT_TRUE(noticed) << "a read waited for a server that did not answer";
  EXPECT_THROW(unanswered.get(), StoreError);
  EXPECT_EQ(store->find(kept.id), kept);
}

TEST_P(StoreTest, RefusesANewerSchema) {
  openStore(url_);
  execute("UPDATE schema_version SET version = version + 1");
  EXPECT_THAT(openError(url_), HasSubstr("newer"));
}

TEST_P(StoreTest, NamesADatabaseItCannotOpen) {
  // url, what the error must name, what it must not
  std::vector<std::array<std::string, 3>> cases{
      {"postgresql://kestal:secret@127.0.0.1:1/hall", "postgresql://kestal@127.0.0.1:1/hall",
       "secret"},
      {"postgres://127.0.0.1:1/hall?user=kestal&password=secret&connect_timeout=5",
       "postgres://127.0.0.1:1/hall?user=kestal&connect_timeout=5", "secret"},
      {"postgresql://kestal:secret@[::1/hall", "postgresql://kestal@[::1/hall", "secret"}};
  if (GetParam() == Backend::Sqlite) {
    const auto garbage = directory_ / "garbage.sqlite";
    std::ofstream(garbage) << std::string(4096, 'x');
    cases = {{"sqlite:" + (directory_ / "no/such/dir.sqlite").string(),
              (directory_ / "no/such/dir.sqlite").string(), "\n"},
             {"sqlite:" + garbage.string(), garbage.string() + ": file is not a database", "\n"}};
  }
  for (const auto& [url, named, hidden] : cases) {
    const auto error = openError(url);
    EXPECT_THAT(error, HasSubstr(named));
    EXPECT_THAT(error, Not(HasSubstr(hidden)));
    EXPECT_THAT(error, Not(HasSubstr("\n")));
  }
}

TEST_P(StoreTest, SimultaneousAddsOfOneRecordingMakeOneEntry) {
  // Two stores: two connections, as two servers would have.
  const std::array stores{openStore(url_), openStore(url_)};
  constexpr int kThreads = 8;
  std::vector<AddResult> results(kThreads);
  std::latch start(kThreads);
  std::vector<std::jthread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      auto entry = newEntry("same", 700);
      entry.name += std::to_string(i);
      start.arrive_and_wait();
      results[i] = stores[i % 2]->add(entry);
    });
  }
  threads.clear();
  EXPECT_EQ(std::count_if(results.begin(), results.end(), [](auto& r) { return r.created; }), 1);
  for (const auto& result : results) EXPECT_EQ(result.entry, results[0].entry);
  EXPECT_EQ(stores[0]->list("sound", 100, 0).total, 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& backend) {
                           return backend.param == Backend::Sqlite ? "Sqlite" : "Postgres";
                         });

TEST(PostgresUri, TimeoutsByDefaultUnlessTheUriSetsThem) {
  struct Case {
    const char* uri;
    const char* connected;
    bool setsStatementTimeout;
  };
  for (const Case& c : {
           Case{"postgresql://h/hall", "postgresql://h/hall?connect_timeout=5", false},
           Case{"postgresql://h/hall?sslmode=require",
                "postgresql://h/hall?sslmode=require&connect_timeout=5", false},
           Case{"postgresql://h/hall?connect_timeout=20", "postgresql://h/hall?connect_timeout=20",
                false},
           Case{"postgresql://h/hall?options=-cstatement_timeout%3D800",
                "postgresql://h/hall?options=-cstatement_timeout%3D800&connect_timeout=5", true},
       }) {
    EXPECT_EQ(uriWithConnectTimeout(c.uri, 5), c.connected);
    EXPECT_EQ(uriSetsStatementTimeout(c.uri), c.setsStatementTimeout) << c.uri;
  }
}

TEST(OpenStore, AsksForAUrlItKnows) {
  for (const std::string url : {"mysql://kestal:secret@host/hall", "sqlite:", "hall.sqlite"}) {
    EXPECT_THAT(openError(url), HasSubstr("sqlite:"));
    EXPECT_THAT(openError(url), Not(HasSubstr("secret")));
  }
}

}  // namespace
}  // namespace kestal::hall
