#include "server/worker_pool.h"

#include <algorithm>
#include <thread>

namespace vel::app {

namespace {
thread_local WorkerPool* current_pool = nullptr;
}  // namespace

size_t WorkerCountFor(unsigned cores) { return std::max<size_t>(16, 8 * size_t{cores}); }

WorkerPool::WorkerPool(size_t workers, size_t long_lane)
    : workers_(workers), long_lane_(long_lane), idle_([this](std::function<void()> fn) { enqueue(std::move(fn)); }) {
  std::lock_guard<std::mutex> lock(mu_);
  for (size_t i = 0; i < workers_; ++i) startWorker();
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::startWorker() {
  ++threads_;
  std::thread([this] { work(); }).detach();
}

void WorkerPool::enqueue(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    jobs_.push_back(std::move(fn));
  }
  ready_.notify_one();
}

void WorkerPool::Park(int fd, std::chrono::steady_clock::duration idle, std::function<void(bool)> wake) {
  idle_.Park(fd, idle, std::move(wake));
}

void WorkerPool::shutdown() {
  // Comes before mu_ is taken, because the idle set hands over jobs through enqueue, which locks
  // it.
  idle_.Stop();
  std::unique_lock<std::mutex> lock(mu_);
  stopping_ = true;
  ready_.notify_all();
  long_slot_.notify_all();
  done_.wait(lock, [this] { return threads_ == 0; });
}

void WorkerPool::work() {
  current_pool = this;
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    ready_.wait(lock, [this] { return stopping_ || !jobs_.empty() || surplus(); });
    // With 16 workers and one long request, 17 - 1 is no surplus; after it ends, 17 > 16. On
    // shutdown, queued jobs still run first.
    if (surplus() || (stopping_ && jobs_.empty())) break;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    job();
    job = nullptr;  // whatever the job held is released outside the lock
    lock.lock();
  }
  current_pool = nullptr;
  // Notifying under mu_ keeps shutdown from returning before the call is done.
  if (--threads_ == 0) done_.notify_all();
}

bool WorkerPool::Quiet() {
  std::lock_guard<std::mutex> lock(mu_);
  return jobs_.empty();
}

WorkerPool* WorkerPool::Current() { return current_pool; }

void WorkerPool::RunLong(const std::function<void()>& work) {
  WorkerPool* pool = current_pool;
  if (pool == nullptr) {
    work();
    return;
  }
  {
    std::unique_lock<std::mutex> lock(pool->mu_);
    pool->long_slot_.wait(lock, [pool] { return pool->long_running_ < pool->long_lane_ || pool->stopping_; });
    ++pool->long_running_;
    if (!pool->stopping_) pool->startWorker();
  }
  work();
  {
    std::lock_guard<std::mutex> lock(pool->mu_);
    --pool->long_running_;
  }
  pool->long_slot_.notify_one();
  pool->ready_.notify_all();  // one worker is now surplus and retires
}

}  // namespace vel::app
