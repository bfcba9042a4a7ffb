// How deeply a property list nests its arrays and dictionaries, found before libplist sees it.
#pragma once

#include <string_view>

namespace machine::internal {

// True when no path through the property list in `bytes` passes more than `limit` arrays and dictionaries (the top
// level counts as one). libplist recurses once per level while it reads a binary list and while it frees any list,
// so a list nested far beyond what real ones ever are would end the process on its stack; such a list, and anything
// this reader cannot follow as libplist would, answers false.
//  - Binary form ("bplist00"): the object references are followed iteratively from the top object, every offset and
//    reference checked against the data before it is read. A reference loop answers false (libplist refuses it too).
//  - Any other bytes are read as libplist reads XML, in one streaming pass that counts the open <array> and <dict>
//    elements; comments, CDATA sections, processing instructions, the document type and quoted text are passed over
//    as libplist passes over them. A document libplist would refuse may answer false.
bool PlistNestingWithin(std::string_view bytes, int limit);

}  // namespace machine::internal
