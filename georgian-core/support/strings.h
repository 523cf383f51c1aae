// Text helpers with the semantics of Go's strings package: trimming uses
// Unicode white space, case mapping is simple per-code-point mapping, and
// invalid UTF-8 in mapped text becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vel::support {

std::string_view TrimSpace(std::string_view s);
std::string_view TrimLeftSpace(std::string_view s);
std::string_view TrimRightSpace(std::string_view s);
// Removes every leading and trailing byte found in `cutset` (ASCII cutsets only).
std::string_view Trim(std::string_view s, std::string_view cutset);
std::string_view TrimLeft(std::string_view s, std::string_view cutset);
std::string_view TrimRight(std::string_view s, std::string_view cutset);
std::string_view TrimPrefix(std::string_view s, std::string_view prefix);
std::string_view TrimSuffix(std::string_view s, std::string_view suffix);

std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);
// Case-insensitive equality under simple case folding.
bool EqualFold(std::string_view a, std::string_view b);

bool HasPrefix(std::string_view s, std::string_view prefix);
bool HasSuffix(std::string_view s, std::string_view suffix);
bool Contains(std::string_view s, std::string_view sub);
bool ContainsAny(std::string_view s, std::string_view chars);
// True when every byte of s lies from lo to hi, both below 0x80; settled
// eight bytes at a time, for the checks that let plain ASCII skip a general
// path.
bool AllBytesIn(std::string_view s, unsigned char lo, unsigned char hi);

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
// Splits on every occurrence of sep (sep must be non-empty); like Go, an empty
// input yields one empty element.
std::vector<std::string> Split(std::string_view s, std::string_view sep);
// Splits around runs of Unicode white space; never yields empty elements.
std::vector<std::string> Fields(std::string_view s);
std::string Join(const std::vector<std::string>& parts, std::string_view sep);
// Collapses every run of white space to one ASCII space and trims the ends.
std::string CollapseSpaces(std::string_view s);

// Keeps at most n leading code points (never splits a character).
std::string_view HeadRunes(std::string_view s, size_t n);

}  // namespace vel::support
