// The PDF reader of the intake: poppler first, in a bounded child process,
// the plain operator scan of pdf_text.cpp as the fallback.
#include <chrono>

#include "phases/document_text.h"
#include "support/bounded_child.h"
#include "support/strings.h"

namespace vel::phases {

namespace {

// A one-page invoice takes poppler milliseconds; these bounds only stop
// files crafted to keep it busy or to exhaust memory.
support::ChildLimits popplerLimits() {
  support::ChildLimits limits;
  limits.WallClock = std::chrono::milliseconds(5000);
  limits.CPUSeconds = 4;
  limits.AddressSpaceBytes = size_t{1} << 30;
  limits.OutputBytes = kPartReadLimit;
  return limits;
}

constexpr const char* kPopplerTask = "pdf-text";
const support::ChildTask popplerTask(kPopplerTask, extractTextWithPoppler);

}  // namespace

Result<std::string> extractPDFText(std::string_view bytes) {
  Result<std::string> text = support::RunInBoundedChild(kPopplerTask, bytes, popplerLimits());
  if (!text.ok() && text.message() == kPDFLockedError) return text.error();
  if (text.ok() && !support::TrimSpace(*text).empty()) return text;
  return extractTextFromPDFBytes(bytes);
}

}  // namespace vel::phases
