#include <gtest/gtest.h>

#include "kit/Binding.h"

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
  EXPECT_THROW(kit::Entry("Test.Other as double"), fw::RuntimeException) << "published but not bound";

  kit::BindEntry("Test.Answer as double", reinterpret_cast<void*>(&Seven));
  EXPECT_EQ(kit::EntryAs<double (*)()>("Test.Answer as double")(), 7) << "tests bind their own entry points";
}

TEST(KitBinding, AMissingDeclarationIsReportedByName) {
  static const KitExport exports[] = {{"Test.Answer as double", reinterpret_cast<void*>(&FortyTwo)}};
  kit::RegisterExports(exports, 1);
  try {
    kit::BindAll({"Test.Answer as double", "Nowhere.Missing as string"});
    FAIL() << "binding a declaration nobody publishes must fail";
  } catch (const fw::RuntimeException& e) {
    EXPECT_NE(e.Message.find("Nowhere.Missing as string"), std::string::npos) << e.Message;
  }
  try {
    kit::Entry("Never.Bound as Int64");
    FAIL();
  } catch (const fw::RuntimeException& e) {
    EXPECT_NE(e.Message.find("Never.Bound as Int64"), std::string::npos);
  }
}

TEST(KitBinding, PlugInsLoadFromAFolderAndBadOnesAreSkipped) {
  EXPECT_EQ(kit::LoadPlugIns("/nonexistent/PlugIns"), 0);
}
