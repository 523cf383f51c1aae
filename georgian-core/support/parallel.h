// Runs one piece of work per index on the machine's cores, for lists of
// independent items (the documents of an export) whose results land in
// their own slots, so the order of the results never depends on timing.
#pragma once

#include <cstddef>
#include <functional>

namespace vel::support {

// Calls work(i) for every i in [0, count): on the calling thread alone when
// count is below min_parallel or the machine has one core, otherwise on one
// thread per core taking small runs of indices in turn. Returns when every
// call has returned. An exception thrown by a call is rethrown here after the
// other threads have stopped.
void ParallelFor(size_t count, size_t min_parallel, const std::function<void(size_t)>& work);

}  // namespace vel::support
