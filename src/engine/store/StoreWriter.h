#pragma once
// The one thread of the process that puts store files on the disk.
//
// A crash-safe write waits for the storage twice (the file's flush and the directory's); on a
// phone that is 10-50 ms, a visible hitch when it happens on the main thread. A store in
// background mode therefore renders its snapshot on the main thread, where it sees one
// consistent state, and hands the finished bytes over here; this thread does the I/O through
// AtomicFile, which also reports its failures (once per directory) from here.
//
// Snapshots of one file reach the disk in the order they were queued. A snapshot still waiting
// when a newer one of the same file arrives is replaced by it: both are whole states the game
// passed through, and only the newer one would survive anyway. So after a kill at any moment
// the file holds one of the queued snapshots (or the file as it was), never a mix.
//
// Anything that reads, moves or removes a file itself waits for its pending writes first (Wait,
// Discard), so that it never races this thread. Whatever is still queued when the process ends
// normally (a return from main, exit) is written before it goes.

#include <filesystem>
#include <string>

namespace ww {

class StoreWriter {
public:
    // Queues `contents` to replace the file at `path`.
    static void Queue(const std::filesystem::path& path, std::string contents);

    // Blocks until every snapshot queued for `path` has been written or has failed. Returns
    // whether the last write of `path` succeeded (true when there was none).
    static bool Wait(const std::filesystem::path& path);

    // Whether the last finished write of `path` succeeded, without waiting.
    [[nodiscard]] static bool LastWriteSucceeded(const std::filesystem::path& path);

    // Drops the snapshots of `path` that have not started and waits for the one being written,
    // so that a file about to be removed cannot be brought back by an older state.
    static void Discard(const std::filesystem::path& path);

    // Blocks until nothing is queued or being written, for any file.
    static void WaitForAll();

    // How many snapshots the writer's own thread has put on the disk so far: 0 where no thread
    // could be started (every write then happens where it is queued). Lets a page tell that its
    // saving really runs beside the frames.
    [[nodiscard]] static long WrittenOnItsThread();

    // While held, the thread starts no new write (one already started completes), so that a
    // test can line snapshots up behind each other. Waiting while held would never return.
    static void HoldForTesting(bool held);
};

}  // namespace ww
