// The service as a process of its own, killed with SIGKILL in the middle of
// many concurrent submissions and started again on the same book (its file,
// or its PostgreSQL database): every message it acknowledged is there exactly
// once with all of its payments, nothing else is half there, and the audit
// chain holds.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "book/database.h"
#include "officer/officer_fixture.h"
#include "testing/child_process.h"

namespace vel {
namespace {

using testing::ChildProcess;

// Starts the officer service as a child process on a port the kernel picks (bind to port 0, read
// back with getsockname), lets eight threads post numbered messages, kills it once enough are
// acknowledged, and starts a second process on the same data directory and book. The senders and
// the main thread share the set of acknowledged ids under a mutex, and it is read without the lock
// only after the senders are joined. The check then compares that set with the book, read both
// directly by SQL and through the restarted service.
int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

class OfficerProcess {
 public:
  // Only a PostgreSQL book is passed on by its target. For a file book the process gets just
  // data_dir, so the path the test builds must be the file the service opens there.
  OfficerProcess(const std::string& data_dir, const officer::BookLocation& book, int port)
      : port_(port),
        child_({VEL_OFFICER_BINARY, "-port", std::to_string(port), "-data", data_dir},
               {{"VEL_SETTINGS_FILE", "/nonexistent"},
                {support::SettingEnvName(support::setting::kOfficerAPIKey), testing::kOfficerKey},
                {support::SettingEnvName(support::setting::kOfficerTariff), testing::kTestTariff},
                {support::SettingEnvName(support::setting::kOfficerDatabaseURL),
                 book.Kind == officer::Dialect::kPostgreSQL ? std::optional<std::string>(book.Target)
                                                           : std::nullopt}},
               data_dir + "/stdout.log", data_dir + "/stderr.log") {}

  // Waits until the service answers.
  bool Ready() {
    // Up to 200 tries 25 ms apart, so about five seconds of waiting; the loop ends early if the
    // child has exited.
    for (int i = 0; i < 200 && child_.Running(); ++i) {
      httplib::Client c("127.0.0.1", port_);
      // Only a missing answer is retried. The first answer of any kind decides, so a status other
      // than 200 returns false at once.
      if (auto r = c.Get("/api/audit")) return r->status == 200;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  void Kill() { child_.Kill(); }
  int port() const { return port_; }

 private:
  int port_;
  ChildProcess child_;
};

class CrashSafetyTest : public ::testing::TestWithParam<officer::Dialect> {};

TEST_P(CrashSafetyTest, EveryAcknowledgedMessageSurvivesAKillExactlyOnce) {
  testing::TempDir dir;
  officer::BookLocation book = officer::BookLocation::File(dir.path() + "/officer-book.sqlite");
  if (GetParam() == officer::Dialect::kPostgreSQL) {
    auto database = testing::NewBookLocation(GetParam(), dir);
    ASSERT_TRUE(database.ok()) << database.message();
    book = *database;
  }
  constexpr int kMessages = 1000;
  constexpr int kSenders = 8;
  // Far below kMessages, so that plenty of submissions are still to come when the kill lands.
  constexpr int kKillAfterAcks = 150;
  std::set<std::string> acknowledged;
  std::mutex mu;
  {
    OfficerProcess officer(dir.path(), book, freePort());
    ASSERT_TRUE(officer.Ready());
    std::atomic<int> next{0};
    std::atomic<bool> killed{false};
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s) {
      senders.emplace_back([&] {
        httplib::Client c("127.0.0.1", officer.port());
        c.set_read_timeout(10, 0);
        // The shared counter hands each number to one sender, so no MsgId is posted twice and a
        // duplicate in the book cannot come from the test.
        for (int i = next++; i < kMessages && !killed; i = next++) {
          const std::string msg_id = "MSG-CRASH-" + std::to_string(i);
          auto r = c.Post("/api/messages?channel=CLIENT", {{"X-VEL-Key", testing::kOfficerKey}},
                          testing::Pain001Of(testing::DomesticGELPayment(), msg_id), "application/xml");
          // A request cut off by the kill is not recorded: it may or may not have been booked, and
          // both are allowed.
          if (r && r->status == 200) {
            std::lock_guard lock(mu);
            acknowledged.insert(msg_id);
          }
        }
      });
    }
    while (true) {
      {
        std::lock_guard lock(mu);
        if (acknowledged.size() >= kKillAfterAcks) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The kill comes before the flag. Setting the flag first would let the senders run dry, and
    // the process might die with nothing in flight.
    officer.Kill();
    killed = true;
    for (auto& t : senders) t.join();
  }
  ASSERT_GE(acknowledged.size(), static_cast<size_t>(kKillAfterAcks));

  OfficerProcess restarted(dir.path(), book, freePort());
  ASSERT_TRUE(restarted.Ready());
  httplib::Client c("127.0.0.1", restarted.port());
  auto audit = c.Get("/api/audit");
  ASSERT_TRUE(audit);
  json::Node a = json::Node::parse(audit->body);
  EXPECT_EQ(a["valid"], true);

  auto db = officer::OpenDatabase(book);
  ASSERT_TRUE(db.ok()) << db.message();
  // The LEFT JOIN keeps a message that has no payment, and COUNT(p.ref) gives 0 for it; an inner
  // join would hide just that half-booked case.
  auto st = (*db)->Prepare(
      "SELECT m.msg_id, COUNT(p.ref) FROM messages m LEFT JOIN payments p ON p.msg_id = m.msg_id GROUP BY m.msg_id");
  ASSERT_TRUE(st.ok());
  std::set<std::string> booked;
  while (*st->Step()) {
    EXPECT_EQ(st->Int(1), 1) << st->Text(0);  // each message with its one payment, never without
    booked.insert(st->Text(0));
  }
  // Checked in this direction only: booked may hold more ids than acknowledged, when a commit was
  // made but its answer never arrived.
  for (const auto& id : acknowledged) EXPECT_TRUE(booked.count(id)) << id << " acknowledged but lost";
  // Messages, payments and audit entries agree: genesis, then two per message.
  EXPECT_EQ(a["length"], 1 + 2 * static_cast<int64_t>(booked.size()));
  // The limit is above kMessages, so the list is not cut short and its size can be compared.
  json::Node list = json::Node::parse(c.Get("/api/payments?limit=5000")->body);
  EXPECT_EQ(list.size(), booked.size());
  // Equal sizes of the set and the list show that no payment ID was given out twice, before or
  // after the restart.
  std::set<std::string> refs;
  for (const auto& p : list) refs.insert(p["ID"].get<std::string>());
  EXPECT_EQ(refs.size(), booked.size());
}

INSTANTIATE_TEST_SUITE_P(OnEachBook, CrashSafetyTest, ::testing::ValuesIn(testing::kEachBook),
                         testing::BookKindName);

}  // namespace
}  // namespace vel
