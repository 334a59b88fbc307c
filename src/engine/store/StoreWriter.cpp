#include "engine/store/StoreWriter.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/Compat.h"
#include "engine/store/AtomicFile.h"

namespace ww {
namespace {

namespace fs = std::filesystem;

// Two spellings of one file ("a/../save.json", "./save.json") share one queue.
std::string Key(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal().string();
}

class Writer {
public:
    Writer() {
        // Where no thread can be started (a browser page that is not cross-origin isolated),
        // every write is done where it is queued, as after the end of the process's life.
        if (kThreadsAvailable) {
            thread_ = std::thread([this] { Run(); });
        } else {
            stopped_ = true;
        }
    }

    void Queue(const fs::path& path, std::string contents) {
        std::unique_lock lock(mutex_);
        if (stopped_) {
            // Past the end of the process's normal life (a store destroyed during exit): no
            // thread is left to hand the write to.
            lock.unlock();
            const bool ok = AtomicFile(path).Write(contents);
            lock.lock();
            slots_[Key(path)].lastOk = ok;
            return;
        }
        const std::string key = Key(path);
        Slot& slot = slots_[key];
        slot.path = path;
        const bool alreadyQueued = slot.waiting.has_value();
        slot.waiting = std::move(contents);
        if (!alreadyQueued) order_.push_back(key);
        work_.notify_one();
    }

    bool Wait(const fs::path& path) {
        const std::string key = Key(path);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return Idle(key); });
        const auto it = slots_.find(key);
        return it == slots_.end() || it->second.lastOk;
    }

    bool LastOk(const fs::path& path) {
        const std::string key = Key(path);
        std::lock_guard lock(mutex_);
        const auto it = slots_.find(key);
        return it == slots_.end() || it->second.lastOk;
    }

    void Discard(const fs::path& path) {
        const std::string key = Key(path);
        std::unique_lock lock(mutex_);
        if (const auto it = slots_.find(key); it != slots_.end()) it->second.waiting.reset();
        done_.wait(lock, [&] { return Idle(key); });
    }

    void WaitForAll() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return order_.empty() && writing_ == 0; });
    }

    long WrittenHere() {
        std::lock_guard lock(mutex_);
        return writtenHere_;
    }

    void Hold(bool held) {
        std::lock_guard lock(mutex_);
        held_ = held;
        work_.notify_one();
    }

    // Writes what is queued, then ends the thread.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            if (stopped_) return;
            stopping_ = true;
            held_ = false;
            work_.notify_one();
        }
        thread_.join();
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }

private:
    struct Slot {
        fs::path path;
        std::optional<std::string> waiting;  // the newest snapshot not yet started
        bool writing = false;
        bool lastOk = true;
    };

    [[nodiscard]] bool Idle(const std::string& key) const {
        const auto it = slots_.find(key);
        return it == slots_.end() || (!it->second.waiting && !it->second.writing);
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return (!order_.empty() && !held_) || (stopping_ && order_.empty()); });
            if (order_.empty()) return;  // stopping, and everything is written
            const std::string key = std::move(order_.front());
            order_.pop_front();
            Slot& slot = slots_[key];  // std::map: the reference outlives other insertions
            if (!slot.waiting) {
                done_.notify_all();  // discarded; WaitForAll may be waiting for the queue to empty
                continue;
            }
            const std::string contents = std::move(*slot.waiting);
            slot.waiting.reset();
            slot.writing = true;
            ++writing_;
            const fs::path path = slot.path;
            lock.unlock();
            const bool ok = AtomicFile(path).Write(contents);
            lock.lock();
            slot.writing = false;
            slot.lastOk = ok;
            --writing_;
            ++writtenHere_;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::map<std::string, Slot> slots_;
    std::deque<std::string> order_;  // keys with a waiting snapshot, oldest first
    int writing_ = 0;
    long writtenHere_ = 0;  // by Run, on the thread
    bool held_ = false;
    bool stopping_ = false;
    bool stopped_ = false;
    std::thread thread_;  // last: starts once everything above exists
};

std::atomic<Writer*> g_writer{nullptr};

// Created by the first queued write, so that a process whose stores write synchronously never
// starts the thread.
Writer& Instance() {
    // Never destroyed: stores that live in statics may still ask for it during exit. The
    // thread is stopped (after writing everything queued) by an exit handler registered here,
    // which runs before the statics created earlier, the log among them, are destroyed.
    static Writer* const writer = [] {
        auto* created = new Writer;
        g_writer.store(created, std::memory_order_release);
        std::atexit([] { Instance().Stop(); });
        return created;
    }();
    return *writer;
}

Writer* Existing() {
    return g_writer.load(std::memory_order_acquire);
}

}  // namespace

void StoreWriter::Queue(const fs::path& path, std::string contents) {
    Instance().Queue(path, std::move(contents));
}

bool StoreWriter::Wait(const fs::path& path) {
    Writer* writer = Existing();
    return writer == nullptr || writer->Wait(path);
}

bool StoreWriter::LastWriteSucceeded(const fs::path& path) {
    Writer* writer = Existing();
    return writer == nullptr || writer->LastOk(path);
}

void StoreWriter::Discard(const fs::path& path) {
    if (Writer* writer = Existing()) writer->Discard(path);
}

long StoreWriter::WrittenOnItsThread() {
    Writer* writer = Existing();
    return writer == nullptr ? 0 : writer->WrittenHere();
}

void StoreWriter::WaitForAll() {
    if (Writer* writer = Existing()) writer->WaitForAll();
}

void StoreWriter::HoldForTesting(bool held) {
    Instance().Hold(held);
}

}  // namespace ww
