// The Spotlight query: a live query of the boot volume's metadata index.
//
// Run starts the query and returns at once. The index gathers the boot volume ($MACSIM_ROOT, or
// "/") on its own threads; what it finds arrives on the user-interface thread as Changed events,
// in batches, first while it gathers, then whenever items are created, renamed into place, copied
// in, changed or removed. A bundle that arrives is reported once it is there to be read: once it
// holds its Info.plist and nothing inside it has changed for a short while. The query runs until Stop, until its window closes, or until it goes.
//
// Query texts are comparisons of kMDItemContentType with a quoted content type, joined by "or":
//   kMDItemContentType="com.apple.application-bundle" or kMDItemContentType="com.apple.application"
// Content types: "com.apple.application-bundle" (a folder whose name ends in ".app"),
// "com.apple.application-file" (a file of type code "APPL"), "com.apple.application" (either).
#pragma once

#include <string>
#include <vector>

#include "framework/Controls.h"
#include "framework/FolderItem.h"

namespace fw {

namespace detail {
struct SpotlightAccess;
}

class SpotlightItem : public Object {
 public:
  explicit SpotlightItem(Ref<FolderItem> file) : File(std::move(file)) {}
  Property<Ref<FolderItem>> File;
};

class SpotlightQuery : public Control {
 public:
  using Items = std::vector<Ref<SpotlightItem>>;

  SpotlightQuery();
  ~SpotlightQuery() override;

  Property<std::string> Query;
  // Only asynchronous queries are offered: Run raises when this is True.
  Property<bool> Synchronous;

  // Starts the query (a running one starts again). A text that is no query, or names a content
  // type the index does not know, raises RuntimeException.
  void Run();
  // Ends the query: its threads end, its watches go, and no Changed event follows.
  void Stop();
  bool Running() const noexcept;

  // The items added, changed and removed since the previous event.
  Event<void(SpotlightQuery&, const Items&, const Items&, const Items&)> Changed;
  virtual void Event_Changed(const Items& added, const Items& changed, const Items& removed) {
    Changed.Raise(*this, added, changed, removed);
  }

 protected:
  void WindowClosed() override { Stop(); }

 private:
  friend struct detail::SpotlightAccess;
  struct Live;
  std::shared_ptr<Live> live_;
};

}  // namespace fw
