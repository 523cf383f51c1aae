// A fake of the bank's API gateway on 127.0.0.1: the OAuth token endpoint
// (Basic client credentials) and the BIS v1 REST resources (movements with
// paging, balances, statements, single transfer import answering 207 Multi-
// Status, transfer status). Fill the public data, then Start().
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/encoding.h"
#include "testing/fake_peer.h"

namespace vel::testing {

class FakeBankGateway {
 public:
  // Credentials the token endpoint accepts, and the token it hands out.
  std::string client_id = "gw-client";
  std::string client_secret = "gw-secret";
  std::string access_token = "gw-token-1";
  int expires_in = 3600;

  // Movement records (JSON objects as text) served by the movements resource,
  // a page at a time when PageIndex and PageSize are given.
  std::vector<std::string> movements;
  // Movements served instead when the query asks for LastMovementTimeStamp
  // equal to this day (empty: never).
  std::string other_day;
  std::vector<std::string> other_day_movements;
  // Balance objects by currency code; a currency without one answers 404.
  std::map<std::string, std::string> balances;
  std::string statement = R"({"openingBalance":100.5,"closingBalance":250.25,"creditSum":200,"debitSum":50.25})";
  // The import answer: status and body.
  int import_status = 207;
  std::string import_body =
      R"({"succeeded":[{"position":1,"transferId":880011}],"failed":[{"position":2,"code":"E-IBAN","message":"bad account"}]})";
  std::string transfer_status = R"({"status":"Finished","transferId":880011})";

  void Start() {
    peer_.Post("/oauth/token", [this](const httplib::Request& req, httplib::Response& res) {
      if (req.get_header_value("Authorization") != "Basic " + support::Base64StdEncode(client_id + ":" + client_secret)) {
        res.status = 401;
        res.set_content(R"({"error":"invalid_client"})", "application/json");
        return;
      }
      res.set_content(R"({"access_token":")" + access_token + R"(","token_type":"Bearer","expires_in":)" +
                          std::to_string(expires_in) + R"(,"scope":"bab_accounts bab_transfers"})",
                      "application/json");
    });
    peer_.Get("/bab/v1/accounts/movements", authorized([this](const httplib::Request& req, httplib::Response& res) {
      const bool other = !other_day.empty() && req.get_param_value("LastMovementTimeStamp") == other_day;
      const auto& all = other ? other_day_movements : movements;
      size_t from = 0;
      size_t count = all.size();
      if (req.has_param("PageSize")) {
        size_t size = std::strtoul(req.get_param_value("PageSize").c_str(), nullptr, 10);
        from = std::min(all.size(), size * std::strtoul(req.get_param_value("PageIndex").c_str(), nullptr, 10));
        count = std::min(size, all.size() - from);
      }
      std::string list;
      for (size_t i = from; i < from + count; ++i) list += (list.empty() ? "" : ",") + all[i];
      res.set_content(R"({"total":)" + std::to_string(all.size()) + R"(,"transactions":[)" + list + "]}",
                      "application/json");
    }));
    peer_.Get(R"(/bab/v1/accounts/statements)", authorized([this](const httplib::Request&, httplib::Response& res) {
      res.set_content(statement, "application/json");
    }));
    peer_.Get(R"(/bab/v1/accounts/(.+)/balances/([^/]+))",
              authorized([this](const httplib::Request& req, httplib::Response& res) {
                auto it = balances.find(req.matches[2]);
                if (it == balances.end()) {
                  res.status = 404;
                  res.set_content("no such balance", "text/plain");
                  return;
                }
                res.set_content(it->second, "application/json");
              }));
    peer_.Post("/bab/v1/transfers/single", authorized([this](const httplib::Request&, httplib::Response& res) {
      res.status = import_status;
      res.set_content(import_body, "application/json");
    }));
    peer_.Get(R"(/bab/v1/transfers/single/([^/]+)/status)",
              authorized([this](const httplib::Request&, httplib::Response& res) {
                res.set_content(transfer_status, "application/json");
              }));
    peer_.Start();
  }

  std::string base() const { return peer_.base(); }
  std::vector<RecordedRequest> Requests() const { return peer_.Requests(); }
  RecordedRequest Last() const { return peer_.Last(); }

 private:
  FakePeer::Answer authorized(FakePeer::Answer a) {
    return [this, a = std::move(a)](const httplib::Request& req, httplib::Response& res) {
      if (req.get_header_value("Authorization") != "Bearer " + access_token) {
        res.status = 401;
        res.set_content(R"({"error":"invalid_token"})", "application/json");
        return;
      }
      a(req, res);
    };
  }

  FakePeer peer_;
};

}  // namespace vel::testing
