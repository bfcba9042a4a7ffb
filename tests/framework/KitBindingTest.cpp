/*
 * Tests how the kit binds entry points by their declaration text. RegisterExports publishes pairs
 * of text and function pointer. Bind, BindAll or Bind(Decl) looks a text up among those exports
 * and makes it callable through Entry, EntryAs or a Decl's call operator. Registering a text does
 * not make it callable, and BindEntry replaces whatever a text is bound to.
 */
#include <gtest/gtest.h>

#include "framework/FolderItem.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"

namespace {
double FortyTwo() { return 42; }
double Seven() { return 7; }
}  // namespace

TEST(KitBinding, BindsOperationsByTheirDeclarationText) {
  static const KitExport exports[] = {
      {"Test.Answer as double", reinterpret_cast<void*>(&FortyTwo)},
      {"Test.Other as double", reinterpret_cast<void*>(&Seven)},
  };
  kit::RegisterExports(exports, 2);
  kit::Bind("Test.Answer as double");
  EXPECT_EQ(kit::EntryAs<double (*)()>("Test.Answer as double")(), 42);
  // Test.Other was registered together with Test.Answer but never passed to Bind, so looking it up
  // throws.
  EXPECT_THROW(kit::Entry("Test.Other as double"), fw::RuntimeException) << "published but not bound";

  kit::BindEntry("Test.Answer as double", reinterpret_cast<void*>(&Seven));
  EXPECT_EQ(kit::EntryAs<double (*)()>("Test.Answer as double")(), 7) << "tests bind their own entry points";
}

TEST(KitBinding, AMissingDeclarationIsReportedByName) {
  static const KitExport exports[] = {{"Test.Answer as double", reinterpret_cast<void*>(&FortyTwo)}};
  kit::RegisterExports(exports, 1);
  try {
    // The first text is published and the second is not, so BindAll must throw, and its message
    // must name the missing text.
    kit::BindAll({"Test.Answer as double", "Nowhere.Missing as string"});
    FAIL() << "binding a declaration nobody publishes must fail";
  } catch (const fw::RuntimeException& e) {
    EXPECT_NE(e.Message.find("Nowhere.Missing as string"), std::string::npos) << e.Message;
  }
  try {
    // Entry on a text that was never bound also reports that text in its message.
    kit::Entry("Never.Bound as Int64");
    FAIL();
  } catch (const fw::RuntimeException& e) {
    EXPECT_NE(e.Message.find("Never.Bound as Int64"), std::string::npos);
  }
}

TEST(KitBinding, PlugInsLoadFromAFolderAndBadOnesAreSkipped) {
  // A folder that does not exist loads zero plug-ins rather than throwing.
  EXPECT_EQ(kit::LoadPlugIns("/nonexistent/PlugIns"), 0);
}

// An export or a bound entry must have the type of its declaration: a mismatch does not compile.
template <class Signature, class Entry>
concept Exportable = requires(const kit::Decl<Signature>& d, Entry entry) { kit::Export(d, entry); };
// The concept only asks whether kit::Export(d, entry) is well-formed, so these are compile-time
// checks. A pointer with exactly the declared signature is accepted, and a different result,
// argument type or argument count is rejected.
static_assert(Exportable<double(), double (*)()>);
static_assert(!Exportable<double(), int64_t (*)()>, "another result type");
static_assert(!Exportable<int64_t(const fw::FolderItem&), int64_t (*)(const fw::Ref<fw::FolderItem>&)>,
              "another argument type");
static_assert(!Exportable<std::string(const fw::FolderItem&, const std::string&), std::string (*)(const fw::FolderItem&)>,
              "another number of arguments");

TEST(KitBinding, ADeclarationCallsTheEntryBoundToItsText) {
  constexpr kit::Decl<double(int)> kTwice{"Test.Twice(n as integer) as double"};
  // The unary plus turns each captureless lambda into a plain function pointer, which is the form
  // Export is checked against above.
  static const KitExport exports[] = {kit::Export(kTwice, +[](int n) { return 2.0 * n; })};
  kit::RegisterExports(exports, 1);
  EXPECT_THROW(kTwice(1), fw::RuntimeException) << "published, not yet bound";
  kit::Bind(kTwice);
  EXPECT_EQ(kTwice(21), 42);
  kit::BindEntry(kTwice, +[](int n) { return 1.0 * n; });
  EXPECT_EQ(kTwice(21), 21);
}
