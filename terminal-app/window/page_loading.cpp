/*
 * Decides what a window does after a navigation has ended and builds the texts it then shows.
 * AfterPageLoad keeps no state: the caller counts the failures and acts on the step it gets back.
 * For kShowUnreachable there is PageUnreachableHTML, whose styles are inline, so showing the page
 * needs no server. kReloadedNoticeScript covers a page that did load again, and does nothing where
 * that page defines no notice function.
 */
#include "window/page_loading.h"

namespace vel::app {

namespace {

// Escapes in a single pass, so an ampersand it has just written is not escaped again. Single
// quotes stay as they are, which suits text between tags and double-quoted attributes. UTF-8
// letters pass through byte by byte.
std::string escapeHTML(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

PageLoadStep AfterPageLoad(PageLoad load, int failures) {
  if (load != PageLoad::kNoServer) return PageLoadStep::kNothing;
  // The first failure arrives with failures at 0, so 0 to 19 retry and 20 gives up: 21 attempts,
  // with 20 waits of 500 ms, about 10 seconds, between them.
  return failures < kPageRetries ? PageLoadStep::kRetry : PageLoadStep::kShowUnreachable;
}

std::string PageUnreachableHTML(const std::string& page_url, const std::string& listen_error) {
  std::string html =
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>VEL-TIRA</title>"
      "<style>body{font:15px/1.5 system-ui,sans-serif;margin:48px;color:#1d2733}"
      "h1{font-size:20px}pre{background:#f2f4f7;padding:12px;white-space:pre-wrap;max-width:720px}p{max-width:720px}</style>"
      "</head><body data-test=\"page-unreachable\">";
  // A listen error takes precedence, and page_url is then left out of the text.
  if (!listen_error.empty()) {
    html +=
        "<h1>VEL-TIRA could not start its local server</h1>"
        "<p lang=\"ka\">VEL-TIRA-მ ვერ გაუშვა ლოკალური სერვერი.</p>"
        "<p lang=\"ru\">VEL-TIRA не смог запустить локальный сервер.</p>"
        "<pre data-test=\"listen-error\">" +
        escapeHTML(listen_error) +
        "</pre>"
        "<p>Another program holds the port. Close it, or start VEL-TIRA with another port "
        "(<code>vel-terminal.exe -port 8090</code>), then open VEL-TIRA again.</p>"
        "<p lang=\"ka\">პორტი სხვა პროგრამას უკავია. დახურეთ ის ან გაუშვით VEL-TIRA სხვა პორტით "
        "(<code>-port 8090</code>) და გახსენით თავიდან.</p>"
        "<p lang=\"ru\">Порт занят другой программой. Закройте её или запустите VEL-TIRA с другим портом "
        "(<code>-port 8090</code>) и откройте программу снова.</p>";
  } else {
    html +=
        "<h1>VEL-TIRA's page does not answer</h1>"
        "<p lang=\"ka\">VEL-TIRA-ს გვერდი არ პასუხობს.</p>"
        "<p lang=\"ru\">Страница VEL-TIRA не отвечает.</p>"
        "<pre>" +
        escapeHTML(page_url) +
        "</pre><p>Close VEL-TIRA and open it again.</p>"
        "<p lang=\"ka\">დახურეთ VEL-TIRA და გახსენით თავიდან.</p>"
        "<p lang=\"ru\">Закройте VEL-TIRA и откройте снова.</p>";
  }
  return html + "</body></html>";
}

// The page's own notice() shows it the way the page's other messages look.
const char* const kReloadedNoticeScript = R"JS((function () {
  if (typeof notice !== 'function') return;
  const texts = {
    en: 'The page stopped unexpectedly and was reloaded.',
    ka: 'გვერდი მოულოდნელად გაჩერდა და თავიდან ჩაიტვირთა.',
    ru: 'Страница неожиданно остановилась и была перезагружена.',
  };
  const lang = (document.documentElement.lang || 'en').slice(0, 2);
  notice(texts[lang] || texts.en, 'bad');
})();)JS";

}  // namespace vel::app
