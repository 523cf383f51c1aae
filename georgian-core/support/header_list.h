// An ordered list of header fields (name, value) whose names compare without
// regard to case, as HTTP header names do.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vel::support {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Sets a header, replacing every earlier value of it; it goes last.
void SetHeader(HeaderList& headers, std::string_view name, std::string value);

// The first value of a header, "" when absent.
std::string GetHeader(const HeaderList& headers, std::string_view name);

}  // namespace vel::support
