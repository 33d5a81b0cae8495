#include "support/thread_pool.h"

#include <utility>

namespace vosk {

unsigned ResolveThreadCount(unsigned requested) {
    if (requested != 0) return requested;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

ThreadPool::ThreadPool(unsigned threads) : size_(ResolveThreadCount(threads)) {
    threads_.reserve(size_ - 1);
    for (unsigned w = 1; w < size_; ++w) threads_.emplace_back([this, w] { work(w); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void ThreadPool::forEach(std::size_t count, const Task& task) {
    if (count == 0) return;
    {
        std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        failure_ = nullptr;
        busy_ = 1;
        ++batch_;
    }
    wake_.notify_all();
    runTasks(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    task_ = nullptr;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void ThreadPool::work(unsigned worker) {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || (batch_ != seen && next_ < count_); });
            if (stopping_) return;
            seen = batch_;
            ++busy_;
        }
        runTasks(worker);
    }
}

// Takes indices until none is left, then leaves the batch (the last one out wakes forEach).
void ThreadPool::runTasks(unsigned worker) {
    std::unique_lock lock(mutex_);
    while (next_ < count_) {
        const std::size_t index = next_++;
        const Task& task = *task_;
        lock.unlock();
        try {
            task(index, worker);
        } catch (...) {
            lock.lock();
            if (!failure_) failure_ = std::current_exception();
            next_ = count_;
            continue;
        }
        lock.lock();
    }
    if (--busy_ == 0) done_.notify_one();
}

}  // namespace vosk
