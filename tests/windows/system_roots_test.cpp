// Outgoing HTTPS on Windows: the Windows build's libcurl has no bundle of
// roots, so without roots in the settings a connection takes the roots of the
// Windows certificate store and of the bundle compiled into the program. Under Wine that store holds the host's roots and
// a test cannot add one of its own, so the store's import is checked through
// libcurl's account of the handshake, and the client's verification with a
// test root that is in no store and one named in the settings.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <thread>

#include "resources/resources.h"
#include "testing/files.h"
#include "transport/http_client.h"
#include "transport/system_roots.h"

namespace vel::bank {
namespace {

std::string fixture(const std::string& name) { return std::string(VEL_SOURCE_DIR) + "/tests/fixtures/tls/" + name; }

// A loopback server over TLS whose certificate the test root signed.
class TestRootServer {
 public:
  TestRootServer() : server_(fixture("server.pem").c_str(), fixture("server.key").c_str()) {
    server_.Get("/balance", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"amount":"150.00"})", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    serving_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~TestRootServer() {
    server_.stop();
    serving_.join();
  }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/balance"; }

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  std::thread serving_;
};

Result<HttpResponse> fetch(const std::string& url, const std::string& roots_pem) {
  HttpClientOptions options;
  options.Timeout = std::chrono::seconds(20);
  options.TLS.RootCAsPEM = roots_pem;
  auto request = NewHttpRequest("GET", url);
  if (!request.ok()) return Error{request.message()};
  return HttpClient(options).Do(Context::Background(), *request, 1 << 16);
}

TEST(WindowsSystemRoots, AHandshakeImportsTheWindowsRootStore) {
  TestRootServer server;
  std::string account;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), curl_easy_cleanup);
  curl_easy_setopt(h.get(), CURLOPT_URL, server.url().c_str());
  curl_easy_setopt(h.get(), CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(h.get(), CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(h.get(), CURLOPT_DEBUGDATA, &account);
  curl_easy_setopt(h.get(), CURLOPT_DEBUGFUNCTION, +[](CURL*, curl_infotype kind, char* data, size_t size, void* out) {
    if (kind == CURLINFO_TEXT) static_cast<std::string*>(out)->append(data, size);
    return 0;
  });
  TrustSystemRoots(h.get());
  const CURLcode rc = curl_easy_perform(h.get());

  EXPECT_NE(account.find("successfully imported Windows CA store"), std::string::npos) << account;
  // The test root is in no store: the import adds trust, it does not
  // switch verification off.
  EXPECT_EQ(rc, CURLE_PEER_FAILED_VERIFICATION) << curl_easy_strerror(rc);
}

// Windows adds a root to its store only when its own verification meets
// it: the program brings Debian's roots along.
TEST(WindowsSystemRoots, TheProgramCarriesDebiansRootBundle) {
  const std::string_view bundle = resources::CABundle();
  BIO* in = BIO_new_mem_buf(bundle.data(), static_cast<int>(bundle.size()));
  STACK_OF(X509_INFO)* roots = PEM_X509_INFO_read_bio(in, nullptr, nullptr, nullptr);
  BIO_free(in);
  ASSERT_NE(roots, nullptr);
  int certificates = 0;
  bool isrg = false;
  for (int i = 0; i < sk_X509_INFO_num(roots); ++i) {
    X509* root = sk_X509_INFO_value(roots, i)->x509;
    if (root == nullptr) continue;
    ++certificates;
    char subject[256] = "";
    X509_NAME_oneline(X509_get_subject_name(root), subject, sizeof subject);
    if (std::string(subject).find("CN=ISRG Root X1") != std::string::npos) isrg = true;
  }
  sk_X509_INFO_pop_free(roots, X509_INFO_free);
  EXPECT_GT(certificates, 100);
  EXPECT_TRUE(isrg) << "a widely used root is missing from the bundle";
}

TEST(WindowsSystemRoots, TheClientVerifiesAgainstTheStoreOrTheConfiguredRoots) {
  TestRootServer server;
  EXPECT_FALSE(fetch(server.url(), "").ok()) << "a server whose root is in no store was trusted";

  auto configured = fetch(server.url(), testing::ReadFile(fixture("ca.pem")));
  ASSERT_TRUE(configured.ok()) << configured.message();
  EXPECT_EQ(configured->Status, 200);
  EXPECT_EQ(configured->Body, R"({"amount":"150.00"})");

  // Roots from the settings replace the store: this certificate signed
  // nothing the server shows.
  EXPECT_FALSE(fetch(server.url(), testing::ReadFile(fixture("client.pem"))).ok());
}

}  // namespace
}  // namespace vel::bank
