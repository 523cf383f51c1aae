// The officer-side service in-process on a free loopback port, over a fresh
// book (a file in a temporary folder, or a new database on the tests'
// PostgreSQL server: the suites run on each), with a known submission key,
// two officers with keys of their own, and a tariff; and messages to send
// it, rendered by the terminal's own pain.001 builder.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "book/book.h"
#include "fixtures/builder_payments.h"
#include "officer/postgres_server.h"
#include "server/officer_server.h"
#include "server/officer_service.h"
#include "support/json.h"
#include "support/settings.h"
#include "xmlbuilder/pain001.h"

namespace vel::officer {

// How gtest names a book's kind in failure messages.
inline void PrintTo(Dialect kind, std::ostream* os) { *os << (kind == Dialect::kSQLite ? "SQLite" : "PostgreSQL"); }

}  // namespace vel::officer

namespace vel::testing {

inline constexpr char kOfficerKey[] = "k3y-officer";  // the terminal's submission key
inline constexpr char kTestTariff[] = "ATS:GEL=1.00, SWIFT:USD=15.21";
// The officers who act in the console.
inline constexpr char kFirstOfficer[] = "Nino Beridze";
inline constexpr char kFirstOfficerKey[] = "k3y-nino";
inline constexpr char kSecondOfficer[] = "Giorgi Kapanadze";
inline constexpr char kSecondOfficerKey[] = "k3y-giorgi";
inline constexpr char kTestOfficers[] = " Nino Beridze : k3y-nino ;Giorgi Kapanadze:k3y-giorgi";

// A folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vel-officer-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The kinds of book the suites run on, named for the test names.
inline const std::vector<officer::Dialect> kEachBook = {officer::Dialect::kSQLite, officer::Dialect::kPostgreSQL};
inline std::string BookKindName(const ::testing::TestParamInfo<officer::Dialect>& info) {
  return ::testing::PrintToString(info.param);
}

// A new empty book: a file in `dir`, or a new database on the tests'
// PostgreSQL server; its checkpoint in `dir`.
inline Result<officer::BookLocation> NewBookLocation(officer::Dialect kind, const TempDir& dir) {
  officer::BookLocation where = officer::BookLocation::File(dir.path() + "/book.sqlite");
  if (kind == officer::Dialect::kPostgreSQL) {
    auto url = NewPostgresDatabase();
    if (!url) return url.error();
    where = officer::BookLocation::Postgres(*url);
  }
  where.CheckpointFile = dir.path() + "/book.checkpoint";
  return where;
}

inline void InstallOfficerSettings(const std::string& key, const std::string& officers = kTestOfficers) {
  support::Settings s;
  s.Set(support::setting::kOfficerAPIKey, key);
  s.Set(support::setting::kOfficerOfficers, officers);
  s.Set(support::setting::kOfficerTariff, kTestTariff);
  support::InstallSettings(std::move(s));
}

// pain.001 of one payment as the terminal renders it, under its own MsgId.
inline std::string Pain001Of(domain::PaymentInstruction p, const std::string& msg_id) {
  p.MessageID = msg_id;
  return xmlbuilder::BuildPain001V09(&p);
}

class OfficerServiceTest : public ::testing::Test {
 protected:
  // The kind of book under the service.
  virtual officer::Dialect BookKind() const { return officer::Dialect::kSQLite; }
  // officer.four_eyes_min of the service.
  virtual std::string FourEyesSetting() const { return ""; }

  void SetUp() override {
    InstallOfficerSettings(kOfficerKey);
    auto where = NewBookLocation(BookKind(), dir_);
    ASSERT_TRUE(where.ok()) << where.message();
    location_ = *where;
    StartService();
  }
  void TearDown() override { StopService(); }

  // Opens the book as a service starting does (its whole chain checked)
  // and serves it.
  void StartService() {
    auto four_eyes = officer::ParseFourEyes(FourEyesSetting());
    ASSERT_TRUE(four_eyes.ok()) << four_eyes.message();
    auto book = officer::Book::Open(location_, *officer::ParseTariff(kTestTariff), *four_eyes);
    ASSERT_TRUE(book.ok()) << book.message();
    book_ = std::move(*book);
    auto chain = book_->VerifyAudit(true);
    ASSERT_TRUE(chain.ok()) << chain.message();
    start_up_check_ = *chain;
    service_ = std::make_unique<officer::OfficerService>(*book_, 8085);
    server_ = officer::NewOfficerServer(*service_);
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::yield();
  }
  void StopService() {
    if (!server_) return;
    server_->stop();
    thread_.join();
    server_.reset();
    service_.reset();
    book_.reset();
  }

  const officer::BookLocation& Location() const { return location_; }

  httplib::Client Client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_keep_alive(false);
    c.set_read_timeout(30, 0);
    return c;
  }

  httplib::Result Submit(const std::string& xml, const std::string& key = kOfficerKey,
                         const std::string& path = "/api/messages?channel=CLIENT") const {
    httplib::Headers h;
    if (!key.empty()) h.emplace("X-VEL-Key", key);
    return Client().Post(path.c_str(), h, xml, "application/xml; charset=utf-8");
  }
  httplib::Result Act(const std::string& id, const std::string& action, const std::string& body = "",
                      const std::string& key = kFirstOfficerKey) const {
    httplib::Headers h;
    if (!key.empty()) h.emplace("X-VEL-Key", key);
    return Client().Post(("/api/payments/" + id + "/" + action).c_str(), h, body, "application/json");
  }
  httplib::Result Get(const std::string& path, const httplib::Headers& h = {}) const {
    return Client().Get(path.c_str(), h);
  }

  // The answer's JSON, failing the test when the status differs.
  static json::Node Answer(const httplib::Result& r, int want_status) {
    EXPECT_TRUE(r) << "no answer";
    if (!r) return {};
    EXPECT_EQ(r->status, want_status) << r->body;
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8");
    return json::Node::parse(r->body, nullptr, false);
  }

  TempDir dir_;
  officer::BookLocation location_;
  officer::ChainReport start_up_check_;
  std::unique_ptr<officer::Book> book_;
  std::unique_ptr<officer::OfficerService> service_;
  std::unique_ptr<app::ConnectionServer> server_;
  int port_ = 0;
  std::thread thread_;
};

// The same on each kind of book: suites of TEST_P instantiated over
// kEachBook.
class OfficerServiceOnEachBookTest : public OfficerServiceTest,
                                     public ::testing::WithParamInterface<officer::Dialect> {
 protected:
  officer::Dialect BookKind() const override { return GetParam(); }
};

}  // namespace vel::testing
