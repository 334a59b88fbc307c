/*
 * Runs keyed jobs on a pool of worker threads started on demand and hands each result to whoever
 * asks for its key. A job enters a map, where a taker finds it, and a queue, from which workers
 * draw; its state, guarded by the pool's one mutex, settles whether worker or taker runs it. The
 * typed functions at the end build the key and wrap the value in std::any, so a Prepare function
 * and its Take partner must agree on both.
 */
#include "content/assets/ArtJobs.h"

#include "content/assets/GameSounds.h"
#include "content/assets/Pictures.h"
#include "engine/core/Compat.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace ww {
namespace {

// The state goes Queued, Running, Done, Taken, or straight from Queued to Taken when the asker
// makes it. After the run, either result or failure is set.
struct Job {
    enum class State { Queued, Running, Done, Taken };
    std::function<std::any()> make;
    State state = State::Queued;
    std::any result;
    std::exception_ptr failure;
};

// A few worker threads working through the queue in order, at the main thread's priority: on a
// busy machine a lower one lets every other process overtake them, and the main thread then
// waits for what they were making.
class ArtPool {
public:
    ~ArtPool() { Stop(); }

    // The threads are swapped out under the lock but joined without it, because a worker needs the
    // mutex to store its result. A second call finds no threads left to join.
    void Stop() {
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stopping_ = true;
            workers.swap(workers_);
        }
        wake_.notify_all();
        for (std::thread& t : workers) t.join();  // a job in the works finishes first
    }

    void Prepare(const std::string& key, std::function<std::any()> make) {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (jobs_.count(key) != 0) return;
            auto job = std::make_shared<Job>();
            job->make = std::move(make);
            jobs_.emplace(key, job);
            queue_.push_back(std::move(job));
            // Without threads a job waits for its asker, who makes it (see Take).
            if (!stopping_ && kThreadsAvailable && workers_.size() < WorkerCount())
                workers_.emplace_back([this] { Work(); });
        }
        wake_.notify_one();
    }

    std::optional<std::any> Take(const std::string& key) {
        std::shared_ptr<Job> job;
        std::unique_lock<std::mutex> lock(mutex_);
        auto it = jobs_.find(key);
        if (it == jobs_.end()) return std::nullopt;
        // Erasing the entry before any wait means a second Take of this key gets nothing, and the
        // key may be prepared again. The queue may still hold the job, which its Taken state makes
        // a worker skip.
        job = std::move(it->second);
        jobs_.erase(it);
        if (job->state == Job::State::Queued) {
            // Not begun: quicker made here than waited for behind the others.
            job->state = Job::State::Taken;
            lock.unlock();
            return job->make();
        }
        done_.wait(lock, [&] { return job->state == Job::State::Done; });
        job->state = Job::State::Taken;
        // An exception from make reaches the taker here, just as it would had the taker run the
        // job itself.
        if (job->failure) std::rethrow_exception(job->failure);
        return std::move(job->result);
    }

private:
    // One core is left for the main thread: 4 cores give 3 workers, 16 give the cap of 6, and an
    // unknown count (0) is treated as 2 and gives 1.
    static std::size_t WorkerCount() {
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        return std::clamp<std::size_t>(cores - 1, 1, 6);
    }

    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            // Tested before the queue, so stopping leaves queued jobs unbegun.
            if (stopping_) return;
            std::shared_ptr<Job> job = std::move(queue_.front());
            queue_.pop_front();
            if (job->state != Job::State::Queued) continue;  // taken by its asker meanwhile
            job->state = Job::State::Running;
            lock.unlock();
            std::any result;
            std::exception_ptr failure;
            // An exception leaving a thread's function would end the program.
            try {
                result = job->make();
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            job->result = std::move(result);
            job->failure = failure;
            job->state = Job::State::Done;
            // Takers of different jobs share this condition, so waking just one could wake the
            // wrong one.
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::map<std::string, std::shared_ptr<Job>> jobs_;  // waiting to be taken
    std::deque<std::shared_ptr<Job>> queue_;            // not yet begun, in order
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

ArtPool& Pool() {
    static ArtPool pool;
    return pool;
}

std::string PictureKey(int tier, int size) {
    return "picture/" + std::to_string(tier) + "/" + std::to_string(size);
}
std::string BadgeKey(int tier, int size) {
    return "badge/" + std::to_string(tier) + "/" + std::to_string(size);
}
std::string SoundKey(AudioManager::AudioEnums sound) {
    return "sound/" + std::to_string(static_cast<int>(sound));
}

}  // namespace

void PrepareArt(const std::string& key, std::function<std::any()> make) {
    Pool().Prepare(key, std::move(make));
}

void StopArtJobs() {
    Pool().Stop();
}

std::optional<std::any> TakePreparedArt(const std::string& key) {
    return Pool().Take(key);
}

void PrepareSound(AudioManager::AudioEnums sound) {
    PrepareArt(SoundKey(sound), [sound] { return std::any(GameSoundSamples(sound)); });
}

void PrepareToolPicture(int tier) {
    PrepareArt(PictureKey(tier, kToolPictureSize),
               [tier] { return std::any(ToolPicturePixels(tier, kToolPictureSize)); });
}

void PrepareTierBadge(int tier) {
    PrepareArt(BadgeKey(tier, kTierBadgeSize), [tier] { return std::any(TierBadgeTexture(tier, kTierBadgeSize)); });
}

// The size is part of the key: after PrepareToolPicture(7), asking for size 128 looks up
// picture/7/128, not picture/7/256, and finds nothing.
std::optional<std::vector<std::uint8_t>> TakePreparedToolPicture(int tier, int size) {
    return TakePrepared<std::vector<std::uint8_t>>(PictureKey(tier, size));
}

std::optional<std::shared_ptr<Texture>> TakePreparedTierBadge(int tier, int size) {
    return TakePrepared<std::shared_ptr<Texture>>(BadgeKey(tier, size));
}

std::optional<SampleBuffer> TakePreparedSound(AudioManager::AudioEnums sound) {
    return TakePrepared<SampleBuffer>(SoundKey(sound));
}

}  // namespace ww
