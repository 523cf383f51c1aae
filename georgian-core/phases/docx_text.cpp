#include <re2/re2.h>
#include <zip.h>

#include <algorithm>
#include <memory>

#include "phases/document_text.h"
#include "support/strings.h"

namespace vel::phases {

namespace {

struct archiveCloser {
  void operator()(zip_t* za) const { zip_discard(za); }
};
struct entryCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Up to `limit` bytes of the entry; a read error keeps what came before it.
std::string readEntry(zip_file_t* file, size_t limit) {
  std::string data;
  char chunk[65536];
  while (data.size() < limit) {
    const zip_int64_t n = zip_fread(file, chunk, std::min(sizeof chunk, limit - data.size()));
    if (n <= 0) break;
    data.append(chunk, static_cast<size_t>(n));
  }
  return data;
}

bool isWordXMLPart(std::string_view name) {
  return support::HasPrefix(name, "word/") && support::HasSuffix(name, ".xml");
}

// Any markup tag. Latin-1 mode treats every byte as one character, so a
// part that is not valid UTF-8 still has its tags removed.
const RE2& markupTagPattern() {
  static const RE2 pattern("<[^>]+>", RE2::Latin1);
  return pattern;
}

std::string wordXMLToText(std::string xml) {
  xml = support::ReplaceAll(xml, "</w:p>", "\n");
  xml = support::ReplaceAll(xml, "<w:tab/>", " ");
  xml = support::ReplaceAll(xml, "<w:br/>", "\n");
  RE2::GlobalReplace(&xml, markupTagPattern(), " ");
  return xml;
}

}  // namespace

Result<std::string> extractTextFromDOCXBytes(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_t, archiveCloser> archive;
  // libzip opens zero bytes as an empty archive; an upload of nothing is no
  // document.
  zip_source_t* source = nullptr;
  if (bytes.empty()) {
    zip_error_set(&error, ZIP_ER_NOZIP, 0);
  } else {
    source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  }
  if (source != nullptr) {
    archive.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) zip_source_free(source);
  }
  if (!archive) {
    Error cause{zip_error_strerror(&error)};
    zip_error_fini(&error);
    return WrapError("open .docx zip", cause);
  }
  zip_error_fini(&error);

  std::string out;
  size_t budget = kDocumentInflateBudget;
  const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < entries && budget > 0; ++i) {
    const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (name == nullptr || !isWordXMLPart(name)) continue;
    std::unique_ptr<zip_file_t, entryCloser> entry(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0));
    if (!entry) continue;
    std::string xml = readEntry(entry.get(), std::min(kPartReadLimit, budget));
    budget -= xml.size();
    out += wordXMLToText(std::move(xml));
    out.push_back('\n');
  }
  return std::string(support::TrimSpace(out));
}

}  // namespace vel::phases
