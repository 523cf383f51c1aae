/*
 * Reads the officers from one line of settings text and finds an officer by key. ParseOfficers
 * stops at the first bad entry and returns no partial list. OfficerOfKey relies on the unique keys
 * it enforces: its loop does not stop at a match, so with a shared key the last officer would win.
 */
#include "server/officer_roster.h"

#include <openssl/crypto.h>

#include <set>

#include "support/crypto.h"
#include "support/strings.h"

namespace vel::officer {

Result<std::vector<OfficerEntry>> ParseOfficers(std::string_view text) {
  std::vector<OfficerEntry> out;
  std::set<std::string> names, keys;
  int position = 0;
  for (const std::string& raw : support::Split(text, ";")) {
    const std::string_view entry = support::TrimSpace(raw);
    if (entry.empty()) continue;
    // Blank entries are not counted: in "A:k1;;B" the faulty entry is reported as number 2.
    ++position;
    // Only the first colon separates, so "A:x:y" gives the name "A" and the key "x:y". Without a
    // colon both fields stay empty and the next check refuses the entry.
    const size_t colon = entry.find(':');
    OfficerEntry e;
    if (colon != std::string_view::npos) {
      e.Name = std::string(support::TrimSpace(entry.substr(0, colon)));
      e.Key = std::string(support::TrimSpace(entry.substr(colon + 1)));
    }
    if (e.Name.empty() || e.Key.empty()) {
      return Error{"officer.officers: entry " + std::to_string(position) + " is not Name:key"};
    }
    if (!names.insert(e.Name).second) return Error{"officer.officers: " + e.Name + " is named twice"};
    if (!keys.insert(e.Key).second) return Error{"officer.officers: " + e.Name + "'s key is another officer's too"};
    out.push_back(std::move(e));
  }
  return out;
}

std::optional<std::string> OfficerOfKey(const std::vector<OfficerEntry>& officers, std::string_view given) {
  // Digests of equal length: neither a key's text nor its length shows in
  // the time taken.
  const std::string digest = support::SHA256(given);
  std::optional<std::string> found;
  for (const OfficerEntry& o : officers) {
    const std::string key = support::SHA256(o.Key);
    if (CRYPTO_memcmp(digest.data(), key.data(), digest.size()) == 0) found = o.Name;
  }
  return found;
}

}  // namespace vel::officer
