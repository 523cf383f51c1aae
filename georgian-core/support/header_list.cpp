/*
 * Sets and reads headers by walking the list in order. SetHeader moves the entries it keeps into a
 * new list, their order unchanged, then adds the new one.
 */
#include "support/header_list.h"

#include "support/strings.h"

namespace vel::support {

void SetHeader(HeaderList& headers, std::string_view name, std::string value) {
  HeaderList kept;
  for (auto& h : headers) {
    if (!EqualFold(h.first, name)) kept.push_back(std::move(h));
  }
  kept.emplace_back(std::string(name), std::move(value));
  headers = std::move(kept);
}

std::string GetHeader(const HeaderList& headers, std::string_view name) {
  for (const auto& h : headers) {
    if (EqualFold(h.first, name)) return h.second;
  }
  return "";
}

}  // namespace vel::support
