// The update framework's network part: a library of its own beside the framework's, so that Qt
// Network is loaded only when the first fetch starts.
#include "updater/Updater.h"

extern "C" __attribute__((visibility("default"))) updater::FetchStartFunction WendrikUpdaterNetwork(void) {
  return &updater::FeedFetch::Start;
}
