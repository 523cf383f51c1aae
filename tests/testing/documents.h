// Small documents made in memory for the intake tests, benchmarks and fuzz
// seeds: a ZIP archive written with libzip (a DOCX is one with word/*.xml
// parts), zlib-compressed data and a one-page PDF around content streams.
#pragma once

#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vel::testing {

// An archive holding the entries in the given order, deflated.
inline std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &err);
  if (archive == nullptr) throw std::runtime_error("zip_open_from_source failed");
  for (const auto& [name, data] : entries) {
    zip_source_t* part = zip_source_buffer(archive, data.data(), data.size(), 0);
    zip_int64_t index = zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
  zip_source_open(buffer);
  zip_source_seek(buffer, 0, SEEK_END);
  std::string bytes(static_cast<size_t>(zip_source_tell(buffer)), '\0');
  zip_source_seek(buffer, 0, SEEK_SET);
  zip_source_read(buffer, bytes.data(), bytes.size());
  zip_source_close(buffer);
  zip_source_free(buffer);
  return bytes;
}

// A DOCX whose main document part holds the given WordprocessingML body.
inline std::string MakeDOCX(const std::string& body_xml) {
  return MakeZip({{"[Content_Types].xml", "<Types/>"},
                  {"word/document.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document><w:body>" + body_xml +
                       "</w:body></w:document>"}});
}

// One paragraph of WordprocessingML holding one run of text.
inline std::string WordParagraph(const std::string& text) { return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>"; }

// zlib format (header, deflate, Adler-32), as the FlateDecode filter writes.
inline std::string Deflate(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

// A PDF with one content stream per entry; compressed ones carry the
// FlateDecode filter.
inline std::string MakePDF(const std::vector<std::string>& contents, bool compressed) {
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  int object = 1;
  for (const std::string& content : contents) {
    const std::string data = compressed ? Deflate(content) : content;
    pdf += std::to_string(object++) + " 0 obj\n<< /Length " + std::to_string(data.size()) +
           (compressed ? " /Filter /FlateDecode" : "") + " >>\nstream\n" + data + "\nendstream\nendobj\n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(object) + " >>\n%%EOF\n";
  return pdf;
}

}  // namespace vel::testing
