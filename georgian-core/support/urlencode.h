// Percent-encoding for URLs with the rules of Go's net/url: query values
// keep only A-Z a-z 0-9 - _ . ~ and write a space as "+"; a path segment also
// keeps $ & + : = @ and writes a space as "%20". Hex digits are upper case.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vel::support {

// One query key or value, application/x-www-form-urlencoded.
std::string QueryEscape(std::string_view s);

// One path segment: "/", "?", ";" and "," are escaped, so the text stays
// within its segment whatever it holds.
std::string PathEscape(std::string_view s);

// "k1=v1&k2=v2" with the parameters in ascending key order (byte order).
std::string EncodeQuery(const std::map<std::string, std::string>& params);

}  // namespace vel::support
