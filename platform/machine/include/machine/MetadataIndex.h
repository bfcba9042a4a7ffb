// A live index of applications on one volume, for the framework's Spotlight query.
//
// The index gathers the volume once, on its own threads: it stays on the volume's file system and
// never follows a symbolic link, enters application bundles and goes to any depth. It then stays
// live: folders are watched with inotify, and items created, renamed into place or copied in later
// are reported as they come. Changes wait in one queue, in the order they were found, until the
// owner takes them.
//
// A bundle that appears while the index is live (copied in, made, or renamed into place) is reported
// once it is there to be read, not when its folder is made: once nothing inside it has changed for
// settleTime and it holds Contents/Info.plist. Every change inside it (a file or folder made,
// written, closed, renamed or removed) starts that time again. A folder that never gets an
// Info.plist is reported once nothing inside it has changed for bareSettleTime. What the first
// gathering finds is there already and is reported as it is found.
//
// Live watching is bounded: at most WatchBound() folders are watched, the shallowest first (the
// gathering goes level by level). Folders beyond the bound are gathered but not watched; nothing
// fails for it. Stop ends every thread and releases every watch at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace machine {

// What the index looks for; a set of these.
enum ContentKind : unsigned {
  kApplicationBundle = 1,  // a folder whose name ends in ".app", in any case
  kApplicationFile = 2,    // a regular file of type code "APPL" (see TypeCode)
};

// Host paths of items that began to match, changed while matching, or stopped matching (removed,
// renamed away, or no longer of the kind).
struct IndexChanges {
  std::vector<std::string> added, changed, removed;
  std::size_t Size() const noexcept { return added.size() + changed.size() + removed.size(); }
};

class MetadataIndex {
 public:
  struct Options {
    std::string root;  // the volume's root folder
    unsigned kinds = kApplicationBundle | kApplicationFile;
    int gatherThreads = 0;         // 0: the index's choice (up to 4)
    std::size_t maxWatches = 0;    // 0: WatchBound()
    // While gathering, the owner is told of waiting changes at most this often.
    std::chrono::milliseconds notifyInterval{25};
    // How long a bundle that appears must stay unchanged before it is reported (see above).
    std::chrono::milliseconds settleTime{400};
    std::chrono::milliseconds bareSettleTime{5000};
  };
  // Called on one of the index's threads when changes wait and the owner has taken everything
  // since the previous call. It must return at once (post a message to the owner, say).
  using Notify = std::function<void()>;

  MetadataIndex(Options options, Notify notify);
  ~MetadataIndex();  // stops
  MetadataIndex(const MetadataIndex&) = delete;
  MetadataIndex& operator=(const MetadataIndex&) = delete;

  // Starts gathering and returns at once.
  void Start();
  // Ends every thread of the index and releases every watch; no Notify follows. Harmless when repeated.
  void Stop();

  // Moves up to maxItems waiting changes into `out` (which it clears first), oldest first.
  // Answers whether more are waiting; when none are, the next change calls Notify again.
  bool Take(std::size_t maxItems, IndexChanges& out);

  bool Gathered() const;           // the first gathering has ended
  std::size_t Waiting() const;     // changes not yet taken
  std::size_t WatchCount() const;  // folders watched now

  // The default bound of watched folders: 16384, or half the system's inotify limit
  // (/proc/sys/fs/inotify/max_user_watches) when that is less.
  static std::size_t WatchBound();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace machine
