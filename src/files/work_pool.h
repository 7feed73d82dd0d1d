#pragma once
// One set of threads for all the work the program splits: files of a batch and bands of a picture.
// It is as large as the cores the process may run on (its CPU affinity, not the machine's count), so
// a program confined by taskset or a container's cpuset starts no threads it cannot run.

#include <functional>

namespace vok {

// The cores this process may run on now; at least 1.
int usableCores();

// Calls part(i) for every i in 0..parts, on up to `threads` threads (0: usableCores()), the calling
// one among them, and returns when all are done. Parts are handed out one at a time, so a thread
// that gets less time takes fewer. Called again from inside a part, or while another caller holds
// the threads, it runs its parts on the calling thread alone: the cores are busy already.
void forEachPart(int parts, int threads, const std::function<void(int part)>& part);

} // namespace vok
