#pragma once
// A small pool of worker threads for work that splits into independent tasks. The pool
// belongs to whoever creates it (a conversion makes one for the step that needs it); the
// calling thread works too, so a pool of one thread starts no thread at all.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <cstdint>
#include <thread>
#include <vector>

namespace vosk {

// The number of threads a request for `requested` threads gets: 0 means one per core.
unsigned ResolveThreadCount(unsigned requested);

class ThreadPool {
public:
    // `threads` counts the calling thread; 0 means one per core.
    explicit ThreadPool(unsigned threads = 0);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    unsigned size() const { return size_; }

    // Runs task(index, worker) for every index below `count`, taking indices in increasing
    // order, and returns when all have finished. `worker` (below size()) names the thread, for
    // state kept per thread. The first exception a task throws is rethrown here; the tasks
    // not yet started are then skipped.
    using Task = std::function<void(std::size_t index, unsigned worker)>;
    void forEach(std::size_t count, const Task& task);

private:
    void work(unsigned worker);
    void runTasks(unsigned worker);

    unsigned size_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    // The batch being run; guarded by mutex_.
    const Task* task_ = nullptr;
    std::size_t count_ = 0, next_ = 0;
    unsigned busy_ = 0;          // workers inside the current batch
    std::uint64_t batch_ = 0;    // increases with every batch
    bool stopping_ = false;
    std::exception_ptr failure_;
};

}  // namespace vosk
