// The shape of a property list (how deeply it nests, how many values it makes), found before libplist sees it.
#pragma once

#include <cstdint>
#include <string_view>

namespace machine::internal {

// True when no path through the property list in `bytes` passes more than `maxNesting` arrays and dictionaries (the
// top level counts as one), and libplist would make no more than `maxValues` values of it. libplist recurses once per
// level while it reads a binary list and while it frees any list, so a list nested far beyond what real ones ever are
// would end the process on its stack; and it copies a binary list's object once for every reference to it, so a few
// hundred bytes of objects that each refer twice to the next make more values than any memory holds. Such a list,
// and anything this reader cannot follow as libplist would, answers false.
//  - Binary form ("bplist00"): the object references are followed iteratively from the top object, every offset and
//    reference checked against the data before it is read. A reference loop answers false (libplist refuses it too).
//  - Any other bytes are read as libplist reads XML, in one streaming pass that counts the open <array> and <dict>
//    elements; comments, CDATA sections, processing instructions, the document type and quoted text are passed over
//    as libplist passes over them. A document libplist would refuse may answer false. Each value takes bytes of its
//    own here, so `maxValues` is not asked.
bool PlistShapeWithin(std::string_view bytes, int maxNesting, uint64_t maxValues);

}  // namespace machine::internal
