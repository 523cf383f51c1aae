// The PostgreSQL server stops at once and comes back while messages keep
// arriving: the service answers each one booked (200) or "retry" (503),
// never 500, replaces the connections the server closed, and once the
// messages answered 503 are sent again every message is booked exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "officer/officer_fixture.h"

namespace vel {
namespace {

class PostgresRestartTest : public testing::OfficerServiceTest {
 protected:
  officer::Dialect BookKind() const override { return officer::Dialect::kPostgreSQL; }
};

TEST_F(PostgresRestartTest, AnImmediateStopAndRestartUnderSubmissionsGivesNoServerErrorAndBooksEachMessageOnce) {
  constexpr int kMessages = 240;
  constexpr int kSenders = 4;
  constexpr size_t kRestartAfterAcks = 40;
  auto xml = [](int i) {
    return testing::Pain001Of(testing::DomesticGELPayment(), "MSG-RESTART-" + std::to_string(i));
  };
  std::mutex mu;
  std::set<int> acknowledged;
  std::vector<int> retry;                   // answered 503
  std::map<int, std::string> unexpected;   // any other answer
  std::atomic<int> next{0};
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s) {
    senders.emplace_back([&] {
      for (int i = next++; i < kMessages; i = next++) {
        auto r = Submit(xml(i));
        std::lock_guard lock(mu);
        if (r && r->status == 200) {
          acknowledged.insert(i);
        } else if (r && r->status == 503 && r->body.find("retry") != std::string::npos) {
          retry.push_back(i);
        } else {
          unexpected[i] = r ? std::to_string(r->status) + " " + r->body : "no answer";
        }
      }
    });
  }
  while (true) {
    {
      std::lock_guard lock(mu);
      if (acknowledged.size() >= kRestartAfterAcks) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Status restarted = testing::RestartPostgresServer(std::chrono::milliseconds(300));
  for (auto& t : senders) t.join();
  ASSERT_TRUE(restarted.ok()) << restarted.message();
  for (const auto& [i, answer] : unexpected) ADD_FAILURE() << "message " << i << ": " << answer;

  // What was answered "retry" is sent again, as the terminal does.
  for (int i : retry) {
    json::Node r = Answer(Submit(xml(i)), 200);
    EXPECT_EQ(r["ok"], true);
  }
  json::Node list = Answer(Get("/api/payments?limit=5000"), 200);
  std::map<std::string, int> booked;
  for (const auto& p : list) ++booked[p["MsgID"].get<std::string>()];
  EXPECT_EQ(booked.size(), static_cast<size_t>(kMessages));
  for (int i : acknowledged) EXPECT_EQ(booked["MSG-RESTART-" + std::to_string(i)], 1) << i;
  for (const auto& [id, count] : booked) EXPECT_EQ(count, 1) << id;
  json::Node audit = Answer(Get("/api/audit?full=1"), 200);
  EXPECT_EQ(audit["valid"], true);
  EXPECT_EQ(audit["length"], 1 + 2 * kMessages);
}

}  // namespace
}  // namespace vel
