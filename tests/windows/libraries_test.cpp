// The Windows build's libraries at work, run under Wine: each is reached
// through the core where the core uses it (QR pictures, PDF and DOCX text,
// code pages, digests), the rest directly. The pictures and documents are
// made here with the same libraries' writers, so the program needs no tool
// of the build machine.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <png.h>
#include <qrencode.h>
#include <re2/re2.h>
#include <turbojpeg.h>
#include <utf8proc.h>
#include <webp/encode.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "phases/document_text.h"
#include "phases/image_qr.h"
#include "support/charset.h"
#include "support/crypto.h"

namespace {

// Georgian and Latin text in the code, as the terminal's payment QR codes
// carry.
const std::string kQRText =
    "ST00012|Name=\xE1\x83\x95\xE1\x83\x9D\xE1\x83\x95\xE1\x83\x98\xE1\x83\x96\xE1\x83\x90\xE1\x83\x96\xE1\x83\x98"
    "|PersonalAcc=GE29NB0000000101904917|Sum=15000";

// A square picture, so one width serves for both sides. Width 0 with no pixels means that no code
// could be drawn.
struct Gray {
  int width = 0;
  std::vector<uint8_t> pixels;  // width x width, 0 black, 255 white
};

// The QR code of text (byte mode, level M), `scale` pixels a module and a
// quiet zone of four modules.
Gray DrawQRCode(const std::string& text, int scale) {
  // Version 0 lets the library pick the smallest code that holds the text. The length is passed
  // explicitly because the text goes in as raw bytes, Georgian letters included.
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                        QR_ECLEVEL_M),
      QRcode_free);
  EXPECT_NE(code, nullptr);
  Gray g;
  // The check above does not end the function, so this return keeps the null code from being read.
  if (!code) return g;
  // Four quiet modules on both sides add 8. A code 21 modules wide at scale 4 becomes (21 + 8) * 4
  // = 116 pixels.
  const int modules = code->width + 8;
  g.width = modules * scale;
  g.pixels.assign(static_cast<size_t>(g.width) * g.width, 255);
  for (int y = 0; y < code->width; ++y) {
    for (int x = 0; x < code->width; ++x) {
      // Only the lowest bit tells dark from light; the higher bits describe the module's role and
      // must be masked off.
      if ((code->data[y * code->width + x] & 1) == 0) continue;
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          // The quiet zone shifts each module by four: at scale 4, module (0, 0) fills rows and
          // columns 16 to 19.
          g.pixels[static_cast<size_t>((y + 4) * scale + dy) * g.width + (x + 4) * scale + dx] = 0;
        }
      }
    }
  }
  return g;
}

std::string EncodePNG(const Gray& g) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here. The empty string then fails the caller's check
  // for empty bytes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "";
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        // The callback captures nothing, as a C function pointer requires, and reaches the output
        // string through the pointer registered with it.
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
      },
      nullptr);
  png_set_IHDR(png, info, g.width, g.width, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < g.width; ++y) png_write_row(png, &g.pixels[static_cast<size_t>(y) * g.width]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string EncodeJPEG(const Gray& g) {
  tjhandle tj = tjInitCompress();
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // A pitch of 0 means that rows are packed without padding. With buf null the library allocates
  // the output itself, so the bytes are copied out before tjFree.
  const int rc = tjCompress2(tj, g.pixels.data(), g.width, 0, g.width, TJPF_GRAY, &buf, &size, TJSAMP_GRAY, 85, 0);
  std::string out = rc == 0 ? std::string(reinterpret_cast<char*>(buf), size) : "";
  tjFree(buf);
  tjDestroy(tj);
  return out;
}

std::string EncodeWEBP(const Gray& g) {
  std::vector<uint8_t> rgb;
  // The encoder takes RGB, so each gray value is repeated three times, which makes a row width * 3
  // bytes long.
  for (uint8_t v : g.pixels) rgb.insert(rgb.end(), {v, v, v});
  uint8_t* buf = nullptr;
  const size_t size = WebPEncodeLosslessRGB(rgb.data(), g.width, g.width, g.width * 3, &buf);
  std::string out(reinterpret_cast<char*>(buf), size);
  WebPFree(buf);
  return out;
}

TEST(WindowsLibraries, QRCodesReadBackFromEveryPictureKind) {
  const Gray code = DrawQRCode(kQRText, 4);
  const struct {
    const char* kind;
    std::string bytes;
  } pictures[] = {{"png", EncodePNG(code)}, {"jpeg", EncodeJPEG(code)}, {"webp", EncodeWEBP(code)}};
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.kind);
    ASSERT_FALSE(p.bytes.empty());
    // The whole list is compared below, so a code found twice fails the test just as a missing one
    // does.
    const auto texts = vel::phases::readQRCodesFromImage(p.bytes);
    ASSERT_TRUE(texts.ok()) << texts.message();
    EXPECT_EQ(*texts, std::vector<std::string>{kQRText});
  }
}

// A one-page PDF showing `line` in Helvetica, with a correct cross-reference
// table.
std::string OnePagePDF(const std::string& line) {
  // The line goes into a PDF literal string unescaped, so it must not hold backslashes or
  // unbalanced parentheses. Its position is in points from the bottom left corner of the page.
  const std::string content = "BT /F1 14 Tf 72 720 Td (" + line + ") Tj ET";
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
      "/Contents 5 0 R >>",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, so it points at the object's number. The
    // header has 9 bytes, so the first offset is 9. Numbering starts at 1 because entry 0 of the
    // table is the head of the free list.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char entry[24];
    // Each table entry must be exactly 20 bytes, since readers find one by multiplying: 10 digits,
    // a blank, 5 digits, a blank, the letter, a blank and the line feed.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

TEST(WindowsLibraries, PopplerReadsTheTextOfAPDF) {
  const auto text = vel::phases::extractTextWithPoppler(OnePagePDF("Invoice 2024-17 total 150.00 GEL"));
  ASSERT_TRUE(text.ok()) << text.message();
  // The line, then the page's end: what the Linux build reads from it.
  EXPECT_EQ(*text, "Invoice 2024-17 total 150.00 GEL\n\n\n");

  // A valid header with nothing usable after it must come back as an error, not as an empty text.
  const auto broken = vel::phases::extractTextWithPoppler("%PDF-1.4\nnot a document");
  EXPECT_FALSE(broken.ok());
}

TEST(WindowsLibraries, DOCXTextThroughLibzip) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vel-docx-" + std::to_string(std::rand()) + ".docx");
  const std::string xml =
      "<w:document><w:body><w:p><w:r><w:t>Pay 150.00 GEL</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>to Vovizaz Bank</w:t></w:r></w:p></w:body></w:document>";
  int err = 0;
  zip_t* archive = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(archive, nullptr) << err;
  // The last argument, 0, leaves the buffer with the caller. libzip reads it only when the archive
  // is closed, so xml must live until then.
  zip_source_t* part = zip_source_buffer(archive, xml.data(), xml.size(), 0);
  ASSERT_GE(zip_file_add(archive, "word/document.xml", part, ZIP_FL_ENC_UTF_8), 0);
  // The archive is written to disk here, so the file cannot be read back any earlier.
  ASSERT_EQ(zip_close(archive), 0);

  // Binary mode matters on Windows, where text mode would change line ends and could stop early at
  // a 0x1A byte.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Windows normally refuses to delete a file that is still open, so the stream is closed first.
  in.close();
  std::filesystem::remove(path);
  // In the expected text the two blanks after GEL are the closing t and r tags, the line feed is
  // the closing p, and the three blanks are the next opening p, r and t. The blanks of the
  // outermost tags are trimmed at both ends.
  const auto text = vel::phases::extractTextFromDOCXBytes(bytes);
  ASSERT_TRUE(text.ok()) << text.message();
  // Tags read as blanks and paragraph ends as line feeds, as on Linux.
  EXPECT_EQ(*text, "Pay 150.00 GEL  \n   to Vovizaz Bank");
}

// Windows-1251 through the iconv made over the system's code-page calls.
TEST(WindowsLibraries, Windows1251ConvertsBothWays) {
  // The letter ё and the sign № lie outside the run 0xC0 to 0xFF that holds А to я, so a
  // conversion by a fixed offset would fail here.
  const std::string cyrillic = "\xCF\xEB\xE0\xF2\xB8\xE6 \xB9 7";  // "Платёж № 7"
  const std::string utf8 = "\xD0\x9F\xD0\xBB\xD0\xB0\xD1\x82\xD1\x91\xD0\xB6 \xE2\x84\x96 7";
  EXPECT_EQ(vel::support::Windows1251ToUTF8(cyrillic), utf8);
  EXPECT_EQ(vel::support::UTF8ToWindows1251(utf8), cyrillic);
  // The byte the code page leaves undefined, a character it lacks, a bad byte.
  EXPECT_EQ(vel::support::Windows1251ToUTF8("a\x98z"), "a\xEF\xBF\xBDz");
  // Each character that cannot be converted gives one question mark, not one per byte: the
  // three-byte Georgian letter becomes a single "?", and so does the stray 0xFF.
  EXPECT_EQ(vel::support::UTF8ToWindows1251("\xE1\x83\x95=\xFF"), "?=?");
}

TEST(WindowsLibraries, DigestsThroughOpenSSL) {
  // The expected digests are written out, so the library is not merely compared with itself.
  EXPECT_EQ(vel::support::SHA256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(vel::support::HMACSHA256Hex("key", "The quick brown fox jumps over the lazy dog"),
            "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
}

TEST(WindowsLibraries, RE2AndUtf8procOnUnicodeText) {
  std::string word;
  // FullMatch must consume the whole text, yet only the parenthesised Georgian word is stored in
  // the string.
  EXPECT_TRUE(RE2::FullMatch("\xE1\x83\x91\xE1\x83\x90\xE1\x83\x9C\xE1\x83\x99\xE1\x83\x98 GE29", R"((\p{Georgian}+) GE\d+)",
                             &word));
  EXPECT_EQ(word, "\xE1\x83\x91\xE1\x83\x90\xE1\x83\x9C\xE1\x83\x99\xE1\x83\x98");
  // utf8proc allocates the result with malloc, hence std::free. The letter e and its combining
  // accent, three bytes, compose into the two bytes of é.
  std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> nfc(
      utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>("e\xCC\x81")), std::free);
  EXPECT_STREQ(reinterpret_cast<const char*>(nfc.get()), "\xC3\xA9");
}

// Winsock on the loopback: an HTTP server of cpp-httplib asked by libcurl,
// with a JSON body both ways.
TEST(WindowsLibraries, CurlAsksAnHttplibServerOnTheLoopback) {
  httplib::Server server;
  server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
    nlohmann::json body = nlohmann::json::parse(req.body);
    body["seen"] = true;
    res.set_content(body.dump(), "application/json");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  // Checked before the thread starts: leaving the test with an unjoined std::thread would end the
  // whole program.
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.listen_after_bind(); });

  const curl_version_info_data* version = curl_version_info(CURLVERSION_NOW);
  // The request below is plain HTTP, so the version string is the only thing here that shows which
  // TLS library curl was built with.
  EXPECT_NE(std::string(version->ssl_version).find("OpenSSL"), std::string::npos) << version->ssl_version;

  std::string answer;
  CURL* curl = curl_easy_init();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/echo";
  const std::string request = R"({"amount":"150.00"})";
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // curl keeps only the pointer to this body, so request must outlive the transfer. Setting it
  // also makes the request a POST.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  // The plus sign turns the lambda into a plain function pointer, which a variadic call needs.
  // Returning fewer bytes than were offered would make curl abort the transfer.
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
  });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  // Stopping comes first because the thread returns from listening only then. The result is
  // asserted after the join, so a failed request still leaves no running thread behind.
  server.stop();
  serving.join();

  ASSERT_EQ(rc, CURLE_OK) << curl_easy_strerror(rc);
  // Comparing parsed values ignores key order and spacing, and the added "seen" proves that the
  // server read the body and did not just echo it.
  EXPECT_EQ(nlohmann::json::parse(answer), nlohmann::json::parse(R"({"amount":"150.00","seen":true})"));
}

}  // namespace
