// What the window does when its page does not load.
#include "window/page_loading.h"

#include <gtest/gtest.h>

namespace vel::app {
namespace {

TEST(PageLoading, APageWithoutItsServerIsAskedForAgainThenExplained) {
  struct Case {
    PageLoad load;
    int failures;
    PageLoadStep step;
  };
  const Case cases[] = {
      {PageLoad::kLoaded, 0, PageLoadStep::kNothing},
      {PageLoad::kLoaded, kPageRetries, PageLoadStep::kNothing},
      // Cancelled or replaced navigations, HTTP errors: the page is there.
      {PageLoad::kOther, 3, PageLoadStep::kNothing},
      {PageLoad::kNoServer, 0, PageLoadStep::kRetry},
      {PageLoad::kNoServer, kPageRetries - 1, PageLoadStep::kRetry},
      {PageLoad::kNoServer, kPageRetries, PageLoadStep::kShowUnreachable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AfterPageLoad(c.load, c.failures), c.step) << static_cast<int>(c.load) << " after " << c.failures;
  }
  // The retries outlast the server's own retries of its port (5 s).
  EXPECT_GT(kPageRetries * kPageRetryMs, 5000);
}

TEST(PageLoading, TheUnreachablePageSaysWhyWithTheTextEscaped) {
  const std::string taken = PageUnreachableHTML("http://127.0.0.1:8085/client-ge", "listen tcp 127.0.0.1:8085: bind: <taken> & \"in use\"");
  EXPECT_NE(taken.find("could not start its local server"), std::string::npos);
  EXPECT_NE(taken.find("bind: &lt;taken&gt; &amp; &quot;in use&quot;</pre>"), std::string::npos) << taken;
  EXPECT_EQ(taken.find("<taken>"), std::string::npos);

  const std::string silent = PageUnreachableHTML("http://127.0.0.1:8085/client-ge?v=1&x=<2>", "");
  EXPECT_NE(silent.find("page does not answer"), std::string::npos);
  EXPECT_NE(silent.find("client-ge?v=1&amp;x=&lt;2&gt;"), std::string::npos) << silent;
  EXPECT_EQ(silent.find("local server"), std::string::npos);
}

}  // namespace
}  // namespace vel::app
