// Readies the shared services and the tables that the first payment would
// otherwise build while the page waits for its first answer: the catalog, the
// key vault with its RSA key, the BIC look-up index, the agent, and every
// pattern and table on the processing road.
#pragma once

#include <thread>

namespace vel::app {

// Runs one payment through the stateless steps of processing (validation,
// routing, the three documents, QR, purpose ranking, one signature) and
// encodes the answer; nothing is queued or audited, so the terminal's
// state is as it was.
void WarmUpProcessing();

// WarmUpProcessing on a thread of its own; the caller may join it or let it
// run beside serving.
std::thread WarmUpInBackground();

}  // namespace vel::app
