/*
 * Turns a small query language of content-type comparisons into index kind bits, then runs a
 * MetadataIndex over the boot volume. Index callbacks post Deliver to the user-interface thread,
 * holding only a weak pointer to the shared Live record. Deliver hands the program up to
 * kBatchSize changes per Changed event and queues itself again while more are waiting. Stop drops
 * live_, so deliveries already queued find nothing to act on.
 */
#include "framework/Spotlight.h"

#include <algorithm>

#include "Internal.h"
#include "Native.h"
#include "framework/Runtime.h"
#include "framework/Window.h"
#include "machine/Machine.h"
#include "machine/MetadataIndex.h"

namespace fw {

namespace {

// At most this many items reach the program in one Changed event; the event loop runs between.
constexpr std::size_t kBatchSize = 256;

// Reads comparisons of kMDItemContentType joined by "or" (or "||"), and answers the content kinds
// they ask for.
class QueryReader {
 public:
  explicit QueryReader(const std::string& text) : text_(text) {}

  // This accepts text such as kMDItemContentType == "com.apple.application-bundle" or
  // kMDItemContentType = 'com.apple.application-file', where each clause ORs in its bits.
  unsigned Kinds() {
    unsigned kinds = 0;
    do {
      Blanks();
      Expect("kMDItemContentType");
      Blanks();
      if (!Accept("==")) Expect("=");
      Blanks();
      kinds |= KindOf(Quoted());
      Blanks();
    } while (!AtEnd() && Or());
    // Anything left over that does not start with "or" or "||" is reported. A trailing "or"
    // instead fails on the next Expect.
    if (!AtEnd()) Fail("\"or\"");
    return kinds;
  }

 private:
  bool AtEnd() const { return at_ >= text_.size(); }
  void Blanks() {
    while (!AtEnd() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) ++at_;
  }
  bool Accept(std::string_view word) {
    if (text_.compare(at_, word.size(), word) != 0) return false;
    at_ += word.size();
    return true;
  }
  void Expect(std::string_view word) {
    if (!Accept(word)) Fail("\"" + std::string(word) + "\"");
  }
  bool Or() {
    if (Accept("||")) return true;
    // The word "or" matches in any case, but only when a blank or the end of the text follows it,
    // so "orx" is rejected.
    if (at_ + 2 <= text_.size() && Equals(text_.substr(at_, 2), "or") &&
        (at_ + 2 == text_.size() || text_[at_ + 2] == ' ' || text_[at_ + 2] == '\t')) {
      at_ += 2;
      return true;
    }
    return false;
  }
  std::string Quoted() {
    if (AtEnd() || (text_[at_] != '"' && text_[at_] != '\'')) Fail("ein Text in Anführungszeichen");
    char quote = text_[at_];
    // There is no escaping: the value runs up to the next quote of the same kind.
    size_t end = text_.find(quote, at_ + 1);
    if (end == std::string::npos) Fail("das schließende Anführungszeichen");
    std::string value = text_.substr(at_ + 1, end - at_ - 1);
    at_ = end + 1;
    return value;
  }
  unsigned KindOf(const std::string& type) {
    if (type == "com.apple.application-bundle") return machine::kApplicationBundle;
    if (type == "com.apple.application-file") return machine::kApplicationFile;
    if (type == "com.apple.application") return machine::kApplicationBundle | machine::kApplicationFile;
    throw RuntimeException("Die Spotlight-Abfrage sucht den Inhaltstyp \"" + type +
                           "\", den der Index nicht kennt: \"" + text_ + "\"");
  }
  [[noreturn]] void Fail(const std::string& expected) {
    // Positions are reported from 1. A failure at the start of the text says "an Stelle 1".
    throw RuntimeException("Die Spotlight-Abfrage ist nicht lesbar: an Stelle " + std::to_string(at_ + 1) +
                           " wird " + expected + " erwartet: \"" + text_ + "\"");
  }
  static bool Equals(const std::string& a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             // Setting the 0x20 bit folds ASCII letters to lower case. This is used only for "or".
             return (x | 0x20) == (y | 0x20);
           });
  }

  // This is a reference, so the reader must not outlive the text. In Run, the temporary from
  // Query.Get() lives until the end of that statement.
  const std::string& text_;
  size_t at_ = 0;
};

SpotlightQuery::Items ItemsOf(const std::vector<std::string>& paths) {
  SpotlightQuery::Items items;
  items.reserve(paths.size());
  for (const auto& path : paths) items.push_back(New<SpotlightItem>(FolderItem::FromNativePath(path)));
  return items;
}

}  // namespace

// What a running query shares with the index's threads. The index only ever posts a weak
// reference to the user-interface thread; there, a query that is gone, or has stopped or started
// again since, takes nothing.
struct SpotlightQuery::Live {
  WeakRef<SpotlightQuery> owner;  // user-interface thread only
  std::string where;
  std::unique_ptr<machine::MetadataIndex> index;

  static void Deliver(const std::weak_ptr<Live>& weak) {
    std::shared_ptr<Live> live = weak.lock();
    if (!live) return;
    Ref<SpotlightQuery> owner = live->owner.Lock();  // held: the handler may close the window
    // A different live_ means the query was stopped or run again since this delivery was posted.
    if (!owner || owner->live_ != live) return;
    machine::IndexChanges changes;
    bool more = live->index->Take(kBatchSize, changes);
    // The next batch is queued before the event runs. If the handler then stops the query, the
    // queued delivery fails the check above.
    if (more) Post(weak, live->where);
    if (changes.Size() == 0) return;
    owner->Event_Changed(ItemsOf(changes.added), ItemsOf(changes.changed), ItemsOf(changes.removed));
  }

  static void Post(std::weak_ptr<Live> weak, const std::string& where) {
    Runtime::Post(where.c_str(), [weak = std::move(weak)] { Deliver(weak); });
  }
};

SpotlightQuery::SpotlightQuery() : Control(std::make_unique<detail::ControlNative>(nullptr)) { Visible.Reflect(false); }

SpotlightQuery::~SpotlightQuery() { Stop(); }

void SpotlightQuery::Run() {
  if (Synchronous) throw RuntimeException("Synchrone Spotlight-Abfragen gibt es nicht; die Abfrage läuft nicht.");
  // The query is parsed before Stop, so a text that cannot be read throws and leaves the previous
  // run untouched.
  unsigned kinds = QueryReader(Query.Get()).Kinds();
  Stop();
  if (IsClosed()) return;  // the query of a closed window stays quiet

  auto live = std::make_shared<Live>();
  live->owner = this;
  live->where = detail::Where(*this, "Changed");
  machine::MetadataIndex::Options options;
  options.root = machine::BootVolumeRoot();
  options.kinds = kinds;
  std::weak_ptr<Live> weak = live;
  std::string where = live->where;
  // The callback captures only the weak pointer and a copy of where, so the index never keeps Live
  // alive.
  live->index = std::make_unique<machine::MetadataIndex>(options, [weak, where] { Live::Post(weak, where); });
  // live_ is set before Start, so a delivery that arrives at once passes the owner->live_ == live
  // check.
  live_ = live;
  live->index->Start();
}

void SpotlightQuery::Stop() {
  std::shared_ptr<Live> live = std::move(live_);
  if (!live) return;
  // Dropping the last strong reference here ends Live once Stop returns, unless a Deliver
  // currently holds it.
  live->index->Stop();
}

bool SpotlightQuery::Running() const noexcept { return live_ != nullptr; }

bool detail::SpotlightAccess::Gathered(SpotlightQuery& query) {
  auto& live = query.live_;
  // This is true only once the index has finished gathering and no changes are left to take.
  return live && live->index->Gathered() && live->index->Waiting() == 0;
}

}  // namespace fw
