#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace vorna::packtool {

// Runs work(index, worker) for every index below count on `workers` threads (worker numbers them
// from 0), which take the indices in order, and hands each result to report(index, result) on the
// calling thread in index order, as soon as it and all before it are there: the output reads as if
// the work had been done one item after the other. With one worker (or one item) everything runs
// on the calling thread. An exception from work or report stops the run; it is rethrown on the
// calling thread, at its item's turn, once the workers have finished what they were doing.
template <typename Result>
void runInOrder(std::size_t count, unsigned workers, const std::function<Result(std::size_t, unsigned)>& work,
                const std::function<void(std::size_t, Result&)>& report)
{
    if (workers <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            Result result = work(i, 0);
            report(i, result);
        }
        return;
    }

    struct Item {
        std::optional<Result> result;
        std::exception_ptr failure;
        bool done = false;
    };
    std::vector<Item> items(count);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};

    auto worker = [&](unsigned self) {
        while (!stop) {
            const std::size_t i = next++;
            if (i >= count)
                return;
            Item item;
            try {
                item.result.emplace(work(i, self));
            } catch (...) {
                item.failure = std::current_exception();
            }
            item.done = true;
            {
                const std::lock_guard lock(mutex);
                items[i] = std::move(item);
            }
            finished.notify_all();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);
    try {
        for (unsigned w = 0; w < workers; ++w)
            threads.emplace_back(worker, w);
    } catch (const std::system_error&) {
        // Fewer threads than asked for still do all the work; with none, this thread does it.
        if (threads.empty())
            worker(0);
    }

    std::exception_ptr failure;
    for (std::size_t i = 0; i < count && !failure; ++i) {
        Item item;
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return items[i].done; });
            item = std::move(items[i]);
        }
        failure = item.failure;
        if (!failure) {
            try {
                report(i, *item.result);
            } catch (...) {
                failure = std::current_exception();
            }
        }
    }
    stop = true;
    for (std::thread& t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace vorna::packtool
