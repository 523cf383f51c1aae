// Getting the text out of an uploaded document: the base64 upload itself
// (plain or as a data URL), DOCX word-processing files and PDF files.
//
// Everything here reads outside input, so every part of an archive and every
// compressed stream is read only up to kPartReadLimit, and a whole document
// inflates to at most kDocumentInflateBudget: a small upload can never grow
// into more memory than that, whatever its compression ratio.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "support/result.h"

namespace vel::phases {

// Bytes read from one DOCX part or one decompressed PDF stream.
inline constexpr size_t kPartReadLimit = 4194304;
// Bytes inflated from all parts or streams of one document together.
inline constexpr size_t kDocumentInflateBudget = 8 * kPartReadLimit;

// Standard base64 (line breaks ignored). A data URL ("data:...;base64,...")
// is decoded after its first comma. Errors are the decoder's.
Result<std::string> decodeBase64Payload(std::string_view text);

// The text of every XML part under word/ in archive order: paragraph ends
// and breaks become line feeds, tabs and other tags blanks; entities stay as
// written. Only an archive that cannot be opened is an error
// ("open .docx zip: " and the archive reader's message).
Result<std::string> extractTextFromDOCXBytes(std::string_view bytes);

// The strings shown by the text operators Tj and TJ, from the file as it
// stands and from every Flate-compressed content stream; escapes are not
// decoded. Without any such text the whole file is returned as text.
std::string extractTextFromPDFBytes(std::string_view bytes);

// Pages of a PDF read for text; later pages are ignored.
inline constexpr int kPDFPageLimit = 50;
inline constexpr const char* kPDFLockedError = "PDF is protected by a password";

// The text poppler reads from the first kPDFPageLimit pages: reading order,
// one line per text line, Unicode through the fonts' maps, at most
// kPartReadLimit bytes. It runs in this process with no bound in time, so
// only callers that bound it themselves use it directly. Errors:
// kPDFLockedError, or "PDF cannot be read" and poppler's reason.
Result<std::string> extractTextWithPoppler(std::string_view bytes);

// The text of an uploaded PDF: poppler's, read in a child process bounded
// in time and memory; when poppler finds no text, fails or runs out of time,
// that of extractTextFromPDFBytes. The only error is kPDFLockedError.
Result<std::string> extractPDFText(std::string_view bytes);

}  // namespace vel::phases
